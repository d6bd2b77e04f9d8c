// The main test form's start-up screen test ("AffciheIntro" of the frame "Type"): the splash
// over a database being read, the about box, and the long-text window, as the option says.
#include "testharness/frmTestLib.h"

#include "core/contexte.h"
#include "core/intro.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "runtime/controls.h"
#include "testharness/testlib/basetest.h"
#include "testharness/testlib/reglagestestlib.h"

#include <array>

namespace vora {

namespace {

const QString kEnteteTexte = QStringLiteral("Entete de texte");

// Thirty numbered lines of fifty "x".
QString texteLong()
{
    QString texte;
    for (int d = 1; d <= 30; ++d)
        texte += QString::number(d) + u' ' + QString(50, u'x') + LIB_SautLigne(1);
    return texte;
}

// Twenty requests read while the splash shows, half a second each.
void lireSousIntro()
{
    std::array<int16_t, 20> requetes;
    requetes.fill(REQNULL);
    for (int16_t& req : requetes) {
        LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VORADR01 ORDER BY VORADR01_P"), true);
        LIB_LireSQL(req, SQL_PREMIER);
        LIB_Attendre(0.5f);
    }
    for (int16_t& req : requetes)
        LIB_FermerSQL(req);
}

} // namespace

void frmTestLib::Command1_Click()
{
    ContexteLibrairie& c = ctx();
    c.CodeUsager = QStringLiteral("0001");
    c.CodeProjet = QStringLiteral("QWDFAC");
    c.NomLogiciel = QStringLiteral("Finance");
    c.TitreLong = QStringLiteral("Entrée de facture");
    c.CheminBD = testlib::dossierBouton(QStringLiteral("Intro"));
    c.PrefixeProduit = QStringLiteral("QWA");
    testlib::fixerVersionProgramme({"5", "0", "20"});
    c.LangueUsager = QStringLiteral("FRA");
    c.ModeDeveloppement = chkModeDesign->value() == rt::vbChecked;

    if (Option1->value()) {
        hide();
        if (chkAnglais->value() == rt::vbChecked)
            c.LangueUsager = QStringLiteral("ENG");
        LIB_AfficheIntro();
        {
            testlib::BaseTest base(testlib::kNomBaseTest, c.CheminBD, testlib::kDrapeauxExercice);
            if (base.ouverte())
                lireSousIntro();
        }
        LIB_EffaceIntro();
    } else if (Option2->value()) {
        testlib::BaseTest base(testlib::kNomBaseTest, c.CheminBD, testlib::kDrapeauxExercice);
        if (base.ouverte())
            LIB_AfficheIntro(true);
    } else if (Option3->value()) {
        LIB_AfficheTexte(texteLong(), kEnteteTexte);
    } else if (Option5->value()) {
        hide();
        LIB_AfficheIntro();
        LIB_AfficheTexte(texteLong(), kEnteteTexte);
        LIB_EffaceIntro();
    }
    // "Chemin" and "A propos VORA": nothing more.
}

} // namespace vora
