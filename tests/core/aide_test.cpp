// Help files, the help target, the help menu, menu checks, module codes and support addresses.
#include "core/aide.h"
#include "core/controles.h"
#include "core/frmBoiteSuggestion.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "runtime/app.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"
#include "support/runtime/separateurs.h"

using namespace vora;

namespace {

// Checks the help side of the library: the stack of help files, the opening of the help target,
// the help menu and its clicks, module codes and support addresses. The tests set the shared state
// that the library reads, ctx(), rt::App() and VORA.INI, then call it and compare the results with
// tables of cases. The Aide fixture puts a recorder in place of the desktop opener, so that opened
// addresses land in ouverts, and empties the help stack before and after each test. MenuAide adds
// a form with one menu item, from which xLIB_ConstruireMenuAide makes the rest.
QString s(const char* t) { return QString::fromUtf8(t); }

// "<index>:<caption>" of the visible items of the form's help menu.
QStringList visiblesDe(const rt::Form& form)
{
    QStringList v;
    // The cast below is unchecked, so the array named mnuAide must hold menus and nothing else.
    for (rt::Control* c : form.controlArray(QStringLiteral("mnuAide")))
        if (LIB_CtrlVisible(c))
            v << QString::number(c->index()) + QStringLiteral(":") + static_cast<rt::Menu*>(c)->caption();
    return v;
}

class Aide : public EnvironnementLibrairie {
protected:
    QStringList ouverts;
    // Holds the opener that was in place before SetUp. The recorder captures this fixture, so it
    // must be taken out again before the fixture is destroyed.
    OuvreurBureau ouvreurAvant;
    // Stays default-constructed; TearDown installs it over readers set by the tests, whose lambdas
    // capture local variables that are gone by then.
    LecteurDroitSuggestions lecteurAvant;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        xLIB_ViderPileAide();
        ouvreurAvant = installerOuvreurBureau([this](const QString& f, const QString&) {
            ouverts << f;
            return 42;
        });
    }

    void TearDown() override
    {
        installerOuvreurBureau(ouvreurAvant);
        installerLecteurDroitSuggestions(lecteurAvant);
        xLIB_ViderPileAide();
        EnvironnementLibrairie::TearDown();
    }

    // Puts the section heading before the given lines, which must bring their own CR LF endings.
    void reglages(const QByteArray& lignes) const { ecrire(s("VORA.INI"), "[REGLAGES]\r\n" + lignes); }
};

} // namespace

TEST_F(Aide, NestedHelpFilesComeBackInTurn)
{
    const QString un = ecrire(s("un.hlp"), "1"), deux = ecrire(s("Générale.hlp"), "2"), trois = ecrire(s("trois.hlp"), "3");
    rt::App().helpFile = s("appli.hlp");
    LIB_Aide(un);
    LIB_Aide(deux);
    // The name is kept in capitals without accents, which the accented second file name puts to
    // the test.
    EXPECT_EQ(rt::App().helpFile, LIB_MajSansAccent(deux));
    LIB_Aide(trois);
    EXPECT_EQ(xLIB_NbFichiersAide(), 3);
    // Each call without a file goes back one step: second file, first file, then the one set
    // before any call. The fourth call finds nothing left and gives an empty name.
    const QString attendus[] = {LIB_MajSansAccent(deux), LIB_MajSansAccent(un), s("APPLI.HLP"), QString()};
    for (const QString& attendu : attendus) {
        LIB_Aide();
        EXPECT_EQ(rt::App().helpFile, attendu);
    }
    EXPECT_EQ(xLIB_NbFichiersAide(), 0);
}

TEST_F(Aide, MissingHelpFileEmptiesTheHelpFileAndAFullStackIsNeverOverrun)
{
    rt::App().helpFile = s("appli.hlp");
    // The missing file still takes a step on the stack, which is why the next call without a file
    // brings APPLI.HLP back.
    LIB_Aide(windows.path() + s("/absent.hlp"));
    EXPECT_EQ(rt::App().helpFile, QString());
    LIB_Aide();
    EXPECT_EQ(rt::App().helpFile, s("APPLI.HLP"));

    const QString fichier = ecrire(s("f.hlp"), "f");
    // Three calls more than the stack can hold: the count stops at kTaillePileAide and the extra
    // calls must not push out the oldest entry.
    for (int i = 0; i < kTaillePileAide + 3; ++i)
        LIB_Aide(fichier);
    EXPECT_EQ(xLIB_NbFichiersAide(), kTaillePileAide);
    // Taking off all entries but one leaves the bottom one, APPLI.HLP, for the last call.
    for (int i = 0; i < kTaillePileAide - 1; ++i)
        LIB_Aide();
    LIB_Aide();
    EXPECT_EQ(rt::App().helpFile, s("APPLI.HLP")) << "the bottom of the stack is the first help file";
}

TEST_F(Aide, HelpTargetOpensAddressesAndPagesAndNamesHelpFiles)
{
    chargerCatalogueLibrairie();
    rt::Form form{s("frmAide")};
    form.load();
    // avecForm tells whether a form or null is passed, ouvert whether the target reaches the
    // opener unchanged, and messages how many boxes appear.
    struct Cas { const char* cible; bool avecForm; bool ouvert; int messages; };
    const Cas cas[] = {
        {"", true, false, 0},
        {"HTTP://aide.example/page?x", true, true, 0},
        {"http://aide.example/page?x", false, true, 0},   // small letters, no form
        {"/opt/vora/aide/index.html", true, true, 0},
        {"/opt/vora/aide/index.htm", false, false, 0},    // a page needs a form
        {"/opt/vora/aide/VORA.HLP", true, false, 1},
    };
    for (const Cas& c : cas) {
        ouverts.clear();
        boites.clear();
        ctx().CibleAide = s(c.cible);
        rt::App().helpFile = ctx().CibleAide;
        LIB_AfficherAide(c.avecForm ? &form : nullptr);
        EXPECT_EQ(ouverts, c.ouvert ? QStringList{s(c.cible)} : QStringList{}) << c.cible;
        // Stops here on a wrong count, since the next check reads calls()[0].
        ASSERT_EQ(boites.calls().size(), c.messages) << c.cible << (boites.calls().isEmpty() ? QString() : boites.calls().last().prompt).toStdString();
        if (c.messages) {
            EXPECT_TRUE(boites.calls()[0].prompt.contains(s(c.cible))) << boites.calls()[0].prompt.toStdString();
        }
    }
}

namespace {

class MenuAide : public Aide {
protected:
    rt::Form form{s("frmMenu")};
    rt::Menu* aide = nullptr;

    void SetUp() override
    {
        Aide::SetUp();
        chargerCatalogueLibrairie();
        // The parent menu comes first because the item is created inside it; index 0 makes the
        // item the start of a control array that can grow.
        auto* principal = form.add<rt::Menu>(s("mnuAidePrincipal"));
        aide = form.add<rt::Menu>(s("mnuAide"), 0, principal);
        form.load();
    }

    QStringList visibles() const { return visiblesDe(form); }
};

} // namespace

TEST_F(MenuAide, ItemsFollowTheHelpTargetAndTheSuggestionRight)
{
    // droit is what the reader returns for the user: only "0" shows items 2 and 3, while "2" and
    // nullopt hide them. A separator goes with its item, so without a help target both 0 and 1
    // disappear.
    struct Cas { const char* nom; const char* cible; const char* usager; std::optional<QString> droit; QStringList attendu; };
    const QStringList fin{s("4:L3569"), s("5:-"), s("6:L285 VORA Gestion des lots")};
    const QStringList aideEt{s("0:L3552"), s("1:-")};
    const QStringList suggestion{s("2:L3502"), s("3:-")};
    const Cas cas[] = {
        {"full access", "http://aide.example/", "JOREL", s("0"), aideEt + suggestion + fin},
        {"right 2", "http://aide.example/", "JOREL", s("2"), aideEt + fin},
        {"no group or right", "http://aide.example/", "JOREL", std::nullopt, aideEt + fin},
        {"no user", "http://aide.example/", "", s("0"), aideEt + fin},
        {"no help target", "", "JOREL", s("0"), suggestion + fin},
    };
    for (const Cas& c : cas) {
        // A fresh form for each case, as building the menu adds items to the array.
        rt::Form f{s("frmCas")};
        auto* principal = f.add<rt::Menu>(s("mnuAidePrincipal"));
        rt::Menu* menu = f.add<rt::Menu>(s("mnuAide"), 0, principal);
        f.load();
        QStringList demandes;
        // Records who is asked about. It refers to demandes and c, so it has to be installed anew
        // on each pass.
        installerLecteurDroitSuggestions([&](const QString& usager) {
            demandes << usager;
            return c.droit;
        });
        ctx().CibleAide = s(c.cible);
        ctx().CodeUsager = s(c.usager);
        ctx().TitreLong = s("Gestion des lots");
        xLIB_ConstruireMenuAide(*menu);
        EXPECT_EQ(visiblesDe(f), c.attendu) << c.nom;
        // All seven items exist in every case; the unwanted ones are hidden, not left out.
        EXPECT_EQ(f.controlArray(s("mnuAide")).size(), 7) << c.nom;
        // An empty user must not reach the reader at all; any other is asked about exactly once,
        // even without a help target.
        EXPECT_EQ(demandes, *c.usager ? QStringList{s(c.usager)} : QStringList{}) << c.nom;
    }
}

TEST_F(MenuAide, WithoutAnOpenDatabaseTheSuggestionItemsStayHidden)
{
    // No reader is installed here, so the right comes from the library's own lookup. Item 6 ends
    // in a blank because this test sets no TitreLong.
    ctx().CodeUsager = s("JOREL");
    ctx().CibleAide = s("http://aide.example/");
    xLIB_ConstruireMenuAide(*aide);
    EXPECT_EQ(visibles(), (QStringList{s("0:L3552"), s("1:-"), s("4:L3569"), s("5:-"), s("6:L285 VORA ")}));
}

// Each of the three separators shows as a line alone, with no "-" left of it.
TEST_F(MenuAide, SeparatorsShowAsALineAlone)
{
    // Right "0" is needed for a count of three: without it separator 3 would be hidden and only 1
    // and 5 drawn.
    installerLecteurDroitSuggestions([](const QString&) { return s("0"); });
    ctx().CodeUsager = s("JOREL");
    ctx().CibleAide = s("http://aide.example/");
    xLIB_ConstruireMenuAide(*aide);
    const test::BilanSeparateurs bilan = test::separateursDessines(*aide->parentMenu()->subMenu());
    EXPECT_EQ(bilan.nets, 3);
    EXPECT_TRUE(bilan.fautes.isEmpty()) << bilan.fautes.join(u'\n').toStdString();
}

TEST_F(MenuAide, ClicksOpenTheHelpAndTheWebSiteAndSeparatorsDoNothing)
{
    reglages("AdresseSiteWeb=https://vora.example/\r\n");
    ctx().CibleAide = s("http://aide.example/page");
    xLIB_ConstruireMenuAide(*aide);
    struct Cas { int16_t index; QStringList ouverts; };
    // The clicks go straight to the handler, so an item answers by its index even when hidden.
    // Item 2 has its own test because it opens a window.
    const Cas cas[] = {{0, {s("http://aide.example/page")}}, {1, {}}, {3, {}}, {4, {s("https://vora.example/")}}, {5, {}}};
    for (const Cas& c : cas) {
        ouverts.clear();
        // A separate variable, so that a change made by the handler would show in the check below.
        int16_t index = c.index;
        LIB_MenuAideClick(form, *aide, index);
        EXPECT_EQ(ouverts, c.ouverts) << c.index;
        EXPECT_EQ(index, c.index);
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(MenuAide, TheSuggestionItemOpensTheSuggestionBox)
{
    QStringList montrees;
    const test::PendantAffichage etapes([&](rt::Form& f) { montrees << f.name(); });
    int16_t index = 2;
    LIB_MenuAideClick(form, *aide, index);
    EXPECT_EQ(montrees, QStringList{s("frmBoiteSuggestion")});
    EXPECT_EQ(frmBoiteSuggestion::instanceExistante(), nullptr) << "unloaded after use";
}

TEST_F(MenuAide, CheckingOneItemClearsTheOthers)
{
    // Items 1 to 3 are loaded by hand, giving four with item 0. All are then checked, so that the
    // clearing of the others is really put to the test.
    for (int16_t i = 1; i < 4; ++i)
        form.load(*aide, i);
    for (rt::Control* c : form.controlArray(s("mnuAide")))
        static_cast<rt::Menu*>(c)->setChecked(true);
    LIB_CocherMenu(*aide, 2);
    QList<bool> coches;
    for (rt::Control* c : form.controlArray(s("mnuAide")))
        coches << static_cast<rt::Menu*>(c)->checked();
    EXPECT_EQ(coches, (QList<bool>{false, false, true, false}));
}

TEST_F(Aide, ModuleCodesFromTheTable)
{
    // Rows are prefix=module, separated by semicolons. The table mixes in blanks, small letters,
    // an accent and an empty last row: " D*=dev " must work as D*=DEV.
    reglages("TableModules=ABC=VOR; D*=dev ;ABD=ZZZ;GES=Gén;\r\n");
    struct Cas { const char* code; const char* module; const char* sousCode; };
    // DKLMNO matches row D*: the module is DEV and the two letters after D, KL, become the
    // sub-code. In the other cases the sub-code comes back empty.
    const Cas cas[] = {
        {"ABCDEF", "VOR", ""},
        {"abc", "VOR", ""},          // the prefix is compared in capitals
        {"DKLMNO", "DEV", "KL"},     // a letter row gives the sub-code
        {"ABD", "", ""},             // a module from X on is no module
        {"GESLOT", "GEN", ""},       // capitals without accents
        {"QRS123", "QRS", ""},       // unlisted: itself
        {"XYZ", "", ""},
        {"Yak", "", ""},
        {"zed", "", ""},
        {"", "", ""},
    };
    for (const Cas& c : cas) {
        // Starts with an old value so that a sub-code left unset would fail the test.
        QString sousCode = s("ancien");
        EXPECT_EQ(xLIB_CodeModule(s(c.code), sousCode), s(c.module)) << c.code;
        EXPECT_EQ(sousCode, s(c.sousCode)) << c.code;
    }
}

TEST_F(Aide, SupportAddressOfTheModuleAndSubCode)
{
    reglages("TableModules=ABC=GES;D*=DEV;XAB=ZZZ\r\n"
             "CourrielsSupport.GES=ges@vora.example\r\n"
             "CourrielsSupport.DEV=dev@vora.example\r\n"
             "CourrielsSupport.DEV.KL=kl@vora.example\r\n"
             "CourrielsSupport.VOR=vora@vora.example\r\n");
    struct Cas { const char* exe; const char* adresse; };
    // The sub-code's own address wins over the module's. DKLPAI gives DEV and KL and finds the
    // DEV.KL line; DMNPAI gives DEV and MN, has no DEV.MN line and takes the DEV address.
    const Cas cas[] = {
        {"ABCLOT", "ges@vora.example"},
        {"DKLPAI", "kl@vora.example"},
        {"DMNPAI", "dev@vora.example"},
        {"XABOUT", "vora@vora.example"},   // no module: the library's own
    };
    for (const Cas& c : cas) {
        rt::App().setExeName(s(c.exe));
        EXPECT_EQ(xLIB_CourrielSupport(), s(c.adresse)) << c.exe;
    }
    EXPECT_TRUE(boites.calls().isEmpty());

    // QRS counts as a module, being unlisted, but has no address line. The library's own address
    // does not step in here: the result is empty, with one message.
    rt::App().setExeName(s("QRSLOT"));
    EXPECT_EQ(xLIB_CourrielSupport(), QString());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("xLIB_CourrielSupport = Null"));
}
