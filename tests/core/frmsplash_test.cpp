// The start-up screen: what it shows, its loading strip and the step count kept between
// start-ups, and the progress that the opening of a real database writes on it.
#include "core/frmsplash.h"
#include "core/intro.h"
#include "core/profils.h"
#include "runtime/colors.h"
#include "runtime/controls.h"
#include "runtime/twips.h"
#include "runtime/screen.h"
#include "support/core/logiciel.h"
#include "support/database/moteur.h"

#include <QColor>
#include <QImage>
#include <algorithm>
#include <cmath>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// Runs on a real database engine, as the last tests open a database. The project code is a neutral
// one: VORBAT and VORMNU, set by two of the tests, change what the screen shows.
class Demarrage : public MoteurReel {
protected:
    void SetUp() override
    {
        MoteurReel::SetUp();
        ctx().CodeProjet = s("LOGTST");
    }

    // Runs after every test, so LIB_EffaceIntro is also called when the screen is already cleared
    // or was never shown.
    void TearDown() override
    {
        LIB_EffaceIntro();
        MoteurReel::TearDown();
    }

    // The default "absent" tells a key that was never written from one that holds a value.
    static QString nbItemProjet()
    {
        QString v;
        LIB_LireProfile(s("AFFICHAGE"), s("NbItemProjet"), s("absent"), v);
        return v;
    }

    // To be called only between LIB_AfficheIntro and LIB_EffaceIntro, as the reference needs a
    // live screen.
    static frmSplash& ecran()
    {
        frmSplash* e = frmSplash::instanceExistante();
        EXPECT_NE(e, nullptr);
        return *e;
    }
};

struct CasPas {
    const char* nbItemProjet; // nullptr: no key
    int16_t pas;
};

class PasDeChargement : public Demarrage, public ::testing::WithParamInterface<CasPas> {};

TEST_P(PasDeChargement, ComesFromTheLastStartUpsStepCount)
{
    if (GetParam().nbItemProjet) {
        // Written before the screen opens, because the step is worked out from the saved count at
        // that moment.
        ASSERT_TRUE(LIB_EcrireProfile(s("AFFICHAGE"), s("NbItemProjet"), s(GetParam().nbItemProjet)));
    }
    LIB_AfficheIntro();
    EXPECT_EQ(ecran().pas(), GetParam().pas);
}

// The step is 100 over the last count, kept from 1 to 10: 20 gives 5, 29 gives 3, 250 would give
// less than 1 and is raised to 1, 7 would give 14 and is held at 10. A missing, zero or negative
// count gives 10.
INSTANTIATE_TEST_SUITE_P(Table, PasDeChargement,
                         ::testing::Values(CasPas{nullptr, 10}, CasPas{"0", 10}, CasPas{"-4", 10}, CasPas{"7", 10},
                                           CasPas{"10", 10}, CasPas{"20", 5}, CasPas{"29", 3}, CasPas{"40", 2},
                                           CasPas{"250", 1}));

TEST_F(Demarrage, ShowsABorderlessScreenWithoutWaitingAndClearsIt)
{
    LIB_AfficheIntro(QVariant(false));
    EXPECT_TRUE(ctx().IntroAffichee);
    frmSplash& e = ecran();
    EXPECT_TRUE(e.visible());
    EXPECT_FALSE(e.isModal());
    EXPECT_EQ(e.borderStyle(), rt::vbBSNone);
    EXPECT_FALSE(e.picture().isNull());
    EXPECT_FALSE(e.picInfo->picture().isNull());
    EXPECT_FALSE(e.imgLogicielEnAnglais->visible()); // French
    EXPECT_EQ(e.LblProjet->caption(), s("Initialisation"));
    EXPECT_FALSE(e.LblLogiciel->visible());
    EXPECT_FALSE(e.lblModeDesign->visible());
    // Centred on the screen.
    EXPECT_NEAR(e.left() + e.width() / 2, rt::Screen().width() / 2, 15);

    // Clearing destroys the screen, so the reference e must not be used from here on.
    LIB_EffaceIntro();
    EXPECT_FALSE(ctx().IntroAffichee);
    EXPECT_EQ(frmSplash::instanceExistante(), nullptr);
    EXPECT_EQ(nbItemProjet(), s("1")); // no step shown still records one
}

TEST_F(Demarrage, NamesTheSoftwareOfAnotherProductAndTheDevelopersDatabase)
{
    ContexteLibrairie& c = ctx();
    // The context is filled in before LIB_AfficheIntro, which takes the names, the language and
    // the mode from it.
    decrireLogicielPaie(c);
    c.LangueUsager = s("ENG");
    c.ModeDeveloppement = true;
    c.CheminBD = s("/Donnees/PAIE/");
    c.CodeOrganisme = s("ORG1");
    LIB_AfficheIntro();
    frmSplash& e = ecran();
    EXPECT_TRUE(e.LblLogiciel->visible());
    EXPECT_EQ(e.LblLogiciel->caption(), s("Paie 5.2"));
    EXPECT_EQ(e.LblVersion->caption(), s("revision 17"));
    EXPECT_EQ(e.LblProjet->caption(), s("Gestion de la paie"));
    EXPECT_EQ(e.caption(), s("Gestion de la paie"));
    EXPECT_TRUE(e.imgLogicielEnAnglais->visible());
    EXPECT_TRUE(e.lblModeDesign->visible());
    // The path is shown in lower case, with the organisation code on a second line followed by two
    // spaces.
    EXPECT_EQ(e.lblModeDesign->caption(), s("/donnees/paie/\r\nORG1  "));
}

// Relative luminance and contrast ratio of two colours, as the accessibility guides count them.
double luminance(const QColor& c)
{
    // Takes a channel from 0 to 1 and undoes the sRGB curve, since the weights below apply to
    // linear light only.
    const auto lineaire = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * lineaire(c.redF()) + 0.7152 * lineaire(c.greenF()) + 0.0722 * lineaire(c.blueF());
}

double contraste(const QColor& a, const QColor& b)
{
    // The lighter colour always goes on top, so the order of the arguments does not matter. White
    // on black gives 1.05 / 0.05 = 21, the highest ratio, and equal colours give 1.
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Every text of the screen reads on the background picture where it stands: the white lines
// on the dark part, the dark-blue long title and the "English version" strip on the light part.
TEST_F(Demarrage, EveryTextReadsOnTheBackgroundWhereItStands)
{
    LIB_AfficheIntro();
    frmSplash& e = ecran();
    const QImage fond = e.picture().toImage();
    // The loops below read pixels at the controls' positions, so the picture must have the size
    // those positions were laid out for.
    ASSERT_EQ(fond.size(), QSize(397, 265));
    struct Cas {
        const rt::Control* texte;
        QColor couleur;
    };
    const QColor bleuFonce(0, 0, 128);
    const Cas cas[] = {
        {e.lblIntroTraitement, Qt::white}, {e.lblModeDesign, Qt::white}, {e.LblLogiciel, Qt::white},
        {e.LblVersion, Qt::white},         {e.LblProjet, bleuFonce},      {e.imgLogicielEnAnglais, bleuFonce},
    };
    for (const Cas& c : cas) {
        // The "English version" strip is not a label and has no text colour to compare; only its
        // contrast is checked, with the dark blue given in the table.
        if (auto* etiquette = qobject_cast<const rt::Label*>(c.texte)) {
            EXPECT_EQ(rt::colorFromVb(etiquette->foreColor()), c.couleur) << c.texte->name().toStdString();
        }
        const QRect place(rt::pixelsFromTwips(c.texte->left()), rt::pixelsFromTwips(c.texte->top()),
                          rt::pixelsFromTwips(c.texte->width()), rt::pixelsFromTwips(c.texte->height()));
        // Starts above the highest possible ratio of 21, so the first pixel replaces it. The worst
        // pixel under the text decides, not the average.
        double pire = 100;
        for (int y = place.top(); y <= place.bottom(); ++y)
            for (int x = place.left(); x <= place.right(); ++x)
                pire = std::min(pire, contraste(c.couleur, fond.pixelColor(x, y)));
        // 4.5 is the minimum the accessibility guides ask for text of normal size.
        EXPECT_GE(pire, 4.5) << c.texte->name().toStdString();
    }
}

TEST_F(Demarrage, TheProductLinesOwnProgramsShowOnlyTheirLongTitle)
{
    ctx().CodeProjet = s("VORBAT");
    ctx().TitreApplication = s("Lots");
    ctx().TitreLong = s("Traitements en lots");
    LIB_AfficheIntro();
    // The short title is set too but does not show, unlike for the payroll product above, which
    // gets its software line.
    EXPECT_FALSE(ecran().LblLogiciel->visible());
    EXPECT_EQ(ecran().LblProjet->caption(), s("Traitements en lots"));
}

TEST_F(Demarrage, TheStripAdvancesOneStepAtATimeAndStartsAgainPast100)
{
    LIB_AfficheIntro(); // steps of 10 %
    frmSplash& e = ecran();
    // A report with a text only changes the line: the strip stays hidden and no step is counted. A
    // report without text is a step and puts back "Chargement".
    LIB_AfficheTraitement(s("Lecture des réglages"));
    EXPECT_EQ(e.lblIntroTraitement->caption(), s("Lecture des réglages"));
    EXPECT_FALSE(e.picInfo->visible());
    for (int i = 1; i <= 10; ++i)
        LIB_AfficheTraitement();
    EXPECT_EQ(e.position(), 100);
    // The strip grows by 45 twips per percent, so 100 would need 4500.
    EXPECT_EQ(e.picInfo->width(), 4440); // 4500 is cut to the strip's width
    EXPECT_EQ(e.lblIntroTraitement->caption(), s("Chargement"));
    // The eleventh step would reach 110, so the strip starts again at 1, not at 10: one percent,
    // 45 twips. The step count goes on, and 11 is saved for the next start-up.
    LIB_AfficheTraitement();
    EXPECT_EQ(e.position(), 1);
    EXPECT_EQ(e.picInfo->width(), 45);
    EXPECT_TRUE(e.picInfo->visible());
    LIB_EffaceIntro();
    EXPECT_EQ(nbItemProjet(), s("11"));
}

TEST_F(Demarrage, TheMenuProgramsScreenNeverChanges)
{
    ctx().CodeProjet = s("VORMNU");
    LIB_AfficheIntro();
    LIB_AfficheTraitement(s("texte"));
    LIB_AfficheTraitement();
    // The screen is there, as ecran() finds it, but neither the text nor the step reached it.
    EXPECT_TRUE(ecran().lblIntroTraitement->caption().isEmpty());
    EXPECT_EQ(ecran().nombreEtapes(), 0);
}

TEST_F(Demarrage, ReportsWithoutAScreenDoNothing)
{
    LIB_AfficheTraitement();
    EXPECT_EQ(frmSplash::instanceExistante(), nullptr);
}

TEST_F(Demarrage, OpeningADatabaseWritesOnTheScreenAndEachLibraryRequestIsAStep)
{
    const QString dossier = creerBase(s("demarrage"));
    LIB_AfficheIntro();
    ASSERT_EQ(ouvrir(s("Demarrage"), dossier), 0);
    const int16_t requetes = int16_t(LIB_InfoBD(s("NBREQLIB")).toInt());
    // Without this, a database that reported no requests would let the comparison below pass with
    // 0 on both sides. The number is read from the database, so the test does not depend on how
    // many requests the library has.
    ASSERT_GT(requetes, 0);
    EXPECT_EQ(ecran().nombreEtapes(), requetes);
    EXPECT_EQ(ecran().lblIntroTraitement->caption(), s("Chargement"));
    LIB_EffaceIntro();
    EXPECT_EQ(nbItemProjet(), QString::number(requetes));
}

TEST_F(Demarrage, ADatabaseWithoutLibraryRequestsShowsItsOpeningInTheUsersLanguage)
{
    const QString dossier = creerBase(s("anglais"));
    ctx().LangueUsager = s("ENG");
    LIB_AfficheIntro();
    ASSERT_EQ(ouvrir(s("Anglais"), dossier, true), 0); // the reduced opening: no library requests
    // No step follows to replace the text with "Chargement", so the opening message is still there
    // to read.
    EXPECT_EQ(ecran().lblIntroTraitement->caption(), s("Opening database"));
    EXPECT_EQ(ecran().nombreEtapes(), 0);
}

TEST_F(Demarrage, AnOpeningAfterTheScreenWritesNothing)
{
    const QString dossier = creerBase(s("apres"));
    LIB_AfficheIntro();
    LIB_EffaceIntro();
    ASSERT_EQ(ouvrir(s("Apres"), dossier), 0);
    EXPECT_EQ(frmSplash::instanceExistante(), nullptr);
    // The 1 was saved when the screen was cleared; the requests of the later opening are not added
    // to it.
    EXPECT_EQ(nbItemProjet(), s("1"));
}

} // namespace
