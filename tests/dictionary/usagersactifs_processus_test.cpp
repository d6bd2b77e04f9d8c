// The clean-up of ended programs against real programs: a second program that runs keeps its
// task row (and its project is named), the rows of a killed one and of one that ended long ago
// are removed; while a program runs, the exclusive load is refused.
#include "dictionary/frmLIBGestionBD.h"
#include "support/processes/deuxprocessus.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

class UsagersActifs : public DeuxProcessusDeuxMoteurs {
protected:
    void TearDown() override
    {
        if (frmLIBGestionBD* f = frmLIBGestionBD::instanceExistante())
            f->UnloadForm();
        DeuxProcessusDeuxMoteurs::TearDown();
    }

    // The upkeep program opens the database without the library's requests (its exclusive
    // load wants none open).
    int16_t ouvrirAdministration()
    {
        const adotest::PgEnv& env = adotest::PgEnv::get();
        QString nom = s("BASE"), usager = serveur ? env.value("PGUSER") : QString(),
                secret = serveur ? env.value("PGPASSWORD") : QString(), e = emplacement, c = emplacement, code, chemin;
        return LIB_OuvrirBD(nom, usager, secret, e, c, false, false, false, false, code, chemin);
    }

    // Starts a program as station `station`, task 1, holding its task row.
    std::unique_ptr<Enfant> programme(int station)
    {
        auto e = std::make_unique<Enfant>();
        QString ordre = s("ouvrir ") + emplacement + u' ' + QString::number(station) + s(" 1");
        if (serveur) {
            const adotest::PgEnv& env = adotest::PgEnv::get();
            ordre += u' ' + env.value("PGUSER") + u' ' + env.value("PGPASSWORD");
        }
        EXPECT_EQ(e->commande(ordre), s("0"));
        return e;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, UsagersActifs, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(UsagersActifs, ARunningProgramKeepsItsRowAKilledOnesAreRemoved)
{
    ASSERT_EQ(ouvrirAdministration(), 0) << textes().join(u'\n').toStdString();
    for (const char* x : {"CREATE TABLE VORPRO01 USING 'VORPRO01.MKD' (PROJETDEV CHARACTER(8), LANGUE CHARACTER(3), "
                          "DESCRIPTION CHARACTER(40))",
                          "CREATE UNIQUE INDEX VORPRO01_P ON VORPRO01 (PROJETDEV, LANGUE)",
                          "INSERT INTO VORPRO01 VALUES ('VORBAT', 'FRA', 'Traitements en lot')",
                          "INSERT INTO VORUSA04 VALUES (3, 1, 'VOR', 'VORBAT', '20261214', '080000')",
                          "INSERT INTO VORUSA04 VALUES (4, 1, 'VOR', 'VORBAT', '20261214', '080000')"})
        ASSERT_EQ(sql(s(x)), 0) << x;
    // This program (station 1, task 1) keeps no lock of its own; nobody else runs yet.
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true)) << textes().join(u'\n').toStdString();

    demarrerEnfant();
    std::unique_ptr<Enfant> tue = programme(3);
    ASSERT_EQ(sonderTache(3, 1), s("0 84"));
    tue->tuer();
    // The server frees a killed program's lock once it notices the program is gone.
    ASSERT_EQ(sonderTacheJusqua(3, 1, s("0 0")), s("0 0"));

    QString ouverts;
    f.UtilisteurActif(QString(), QString(), QString(), ouverts);
    EXPECT_EQ(ouverts, s("Traitements en lot\r\n"));
    // Station 2 runs on; the rows of 1 (this program holds no lock), 3 (killed) and 4 are gone.
    EXPECT_EQ(lignes(s("SELECT NOSTATION, TACHE FROM VORUSA04 ORDER BY VORUSA04_P")), QStringList{s("2|1")});
    EXPECT_EQ(sonderTache(2, 1), s("0 84"));

    // While it runs the database is in use.
    boites.clear();
    EXPECT_FALSE(f.LoadForm(true));
    EXPECT_EQ(textes(), QStringList{s("Base de données en utilisation")});
}
