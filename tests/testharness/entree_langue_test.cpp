// The test program speaks French whatever language its user set in VORAUSR.INI: it starts
// without a box and shows the captions of a French session.
#include "legendes.h"

#include "core/contexte.h"
#include "runtime/buttons.h"
#include "runtime/menu.h"
#include "runtime/system.h"
#include "support/core/environnement.h"
#include "testharness/entree.h"
#include "testharness/frmTestLib.h"

#include <QLocale>

using namespace vora;

namespace {

class LangueProgramme : public EnvironnementLibrairie {
protected:
    void TearDown() override
    {
        frmTestLib::liberer();
        EnvironnementLibrairie::TearDown();
    }

    // The program started as its entry routine starts it, its main window shown: the captions
    // of its controls, by name.
    QStringList demarrer(const QByteArray& usager)
    {
        rt::resetAll();
        if (!usager.isEmpty())
            ecrire(QStringLiteral("VORAUSR.INI"), usager);
        DemarrerProgramme(test::chemin("VORA_CATALOGUES_PROGRAMME") + u'/');
        frmTestLib& f = frmTestLib::instance();
        f.show();
        rt::DoEvents();
        QStringList captions;
        for (const rt::Control* c : f.controls()) {
            QString texte;
            if (const auto* menu = qobject_cast<const rt::Menu*>(c))
                texte = menu->caption();
            else if (const auto* bouton = qobject_cast<const rt::ButtonControl*>(c))
                texte = bouton->caption();
            captions << c->name() + u'=' + texte;
        }
        captions << QStringLiteral("SeparateurDecimal=") + QString(ctx().SeparateurDecimal)
                 << QStringLiteral("SeparateurMille=") + QString(ctx().SeparateurMille);
        frmTestLib::liberer();
        return captions;
    }
};

} // namespace

TEST_F(LangueProgramme, EnglishChosenByTheUserStartsTheProgramInFrenchWithoutABox)
{
    // The separators as the program's locale gives them, not fixed by the environment.
    for (const char* nom : {"VORA_LOCALE_SDECIMAL", "VORA_LOCALE_SMONTHOUSANDSEP"}) {
        fixer(nom, {});
        qunsetenv(nom);
    }
    const QStringList francais = demarrer({});
    ASSERT_TRUE(boites.calls().isEmpty());
    for (const char* usager : {"[VORAMENU]\r\nLangue=ENG\r\n", "[VORAMENU]\nLangue=ENG\n"}) {
        SCOPED_TRACE(usager);
        const QStringList vus = demarrer(usager);
        EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).title.toStdString() << ": "
                                              << boites.calls().value(0).prompt.toStdString();
        EXPECT_EQ(ctx().LangueUsager, QStringLiteral("FRA"));
        EXPECT_EQ(vus.join(u'\n').toStdString(), francais.join(u'\n').toStdString());
        EXPECT_TRUE(vus.filter(QStringLiteral("=Err ")).isEmpty()) << vus.filter(QStringLiteral("=Err ")).join(u'\n').toStdString();
        EXPECT_EQ(QLocale().language(), QLocale::French);
        EXPECT_EQ(ctx().ListeOuiNon, QStringLiteral("Oui   Non   "));
        boites.clear();
    }
}
