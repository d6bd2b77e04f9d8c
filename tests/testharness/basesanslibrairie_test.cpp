// The exercise buttons on a database without the library's tables, on either engine: where
// the program ends, its message names what the database lacks.
#include "support/database/serveur.h"

#include "core/contexte.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "testharness/frmTestLib.h"

using namespace vora;

namespace {

class BaseSansLibrairie : public DeuxMoteurs {
protected:
    QString emplacement;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        if (serveur) {
            loginInstallation();
            emplacement = emplacementServeur(racine.filePath(QStringLiteral("vide")));
        } else {
            emplacement = creerBase(QStringLiteral("VIDE"),
                                    {QStringLiteral("CREATE TABLE AUTRE01 USING 'AUTRE01.MKD' (CLE INTEGER(2)) WITH INDEX (CLE UNIQUE)")});
        }
        for (const char* bouton : {"ChargerMenu", "Dictionnaire"})
            reglage(QStringLiteral("TestLib.BD.") + QString::fromLatin1(bouton), emplacement);
    }

    void TearDown() override
    {
        frmTestLib::liberer();
        DeuxMoteurs::TearDown();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Moteurs, BaseSansLibrairie, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// "VOR_ChargeMenu": the library's requests or the menu's table cannot be read, and the program
// ends on a message naming the table.
TEST_P(BaseSansLibrairie, TheMenuEndsTheProgramNamingTheMissingTable)
{
    frmTestLib& f = frmTestLib::instance();
    EXPECT_THROW(f.cmdChargerMenu->raiseClick(), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    // The first table the opening or the menu reads.
    const QString table = serveur ? QStringLiteral("VORDES01") : QStringLiteral("VORPRO04");
    EXPECT_TRUE(boites.calls().constFirst().prompt.contains(table, Qt::CaseInsensitive)) << textes().join(u'\n').toStdString();
    if (!serveur) {
        EXPECT_TRUE(boites.calls().constFirst().prompt.contains(QStringLiteral("table VORPRO04 absente")))
            << boites.calls().constFirst().prompt.toStdString();
    }
}

// "clsDictionnaire" checks the database's version first: none is recorded, and the message
// says where it was looked for.
TEST_P(BaseSansLibrairie, TheDictionaryEndsTheProgramNamingTheMissingVersion)
{
    frmTestLib& f = frmTestLib::instance();
    EXPECT_THROW(f.cmdDictionnaire->raiseClick(), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    const QString lieu = serveur ? QStringLiteral("VORSYS02, LOGICIEL = 'VOR' : version absente / version missing")
                                 : QStringLiteral("FILE.DDF, yLOGVOR : version absente / version missing");
    EXPECT_TRUE(boites.calls().constFirst().prompt.endsWith(lieu)) << boites.calls().constFirst().prompt.toStdString();
}
