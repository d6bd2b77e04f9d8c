// The query grid's search on both engines: the condition with its values bound (never in the
// statement), the restriction codes and the descending exchange, values holding an
// apostrophe, a percent sign or a "~" finding exactly their rows, the "*" clearing and the
// saved search read back, checked and bound.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/profils.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowser.h"
#include "grids/frmLIBRecherche.h"
#include "grids/rechercheRequete.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"
#include "runtime/controls.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "support/grids/crochetsgrilles.h"

#include <QTest>
#include <functional>

using namespace vora;

namespace {

// Exercises the search of a query grid at three levels: AnalyseRequete alone, which builds the
// statement and its parameters; Recherche with given values, which needs no dialog; and the dialog
// itself, driven while it shows. Each test calls ouvrir to create the tables, the form and the
// grid, may call grille to put other sorts on the same form, and then needs Affiche to open the
// request before it can search. Results are judged by the request's text, the names on screen, the
// grid's header and the search saved in the user's profile, which outlives a single grid.
QString s(const char* t) { return QString::fromUtf8(t); }

// CLE 1..n with the names given.
TableTest clients(const QStringList& noms)
{
    TableTest t{s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12)"), {s("CLE")}, {}};
    // Keys follow the order of the list, so DUBOIS is CLE 1, the row that the "CLE > 1" queries
    // leave out. Apostrophes are doubled for the SQL literal, and the name is put in last so that
    // a "%" in it is not taken for a place marker.
    for (qsizetype i = 0; i < noms.size(); ++i)
        t.lignes << s("(%1, '%2')").arg(i + 1).arg(QString(noms[i]).replace(u'\'', s("''")));
    return t;
}

// No rows: the dialog only reads the date field's dictionary.
TableTest evenements()
{
    return {s("EVENT01"), s("CLE INTEGER(4), LE DATE(4)"), {s("CLE")}, {}};
}

// Made of the form's name, the grid's name and "Recherche", so it must follow the names given in
// ouvrir; otherwise the tests would read and write another profile entry than the grid does.
const QString kCle = QStringLiteral("frmClients.grdClients.Recherche");

// The names are close on purpose: taken as a wildcard, the "%" of "D%" would also find DX, DUBOIS
// and the others in D, and an apostrophe left undoubled would break "D'ARC".
const QStringList kNoms{s("DUBOIS"), s("DUPONT"), s("D'ARC"), s("D'ARC%~X"), s("D'ARCHE"), s("D%"), s("DX"),
                        s("MARTIN")};

} // namespace

class QueryGridSearch : public DeuxMoteurs {
protected:
    const test::CrochetsGrilles crochets;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ctx().CodeProjet = s("VORTST");
        ctx().OrdreDate = s("0");
        ctx().SeparateurDate = s("/");
        ctx().MasqueDate = s("99/99/9999");
        frmLIBRecherche::Installer();
    }

    void TearDown() override
    {
        // The browser works on the form's controls and holds an open request, so it goes first,
        // then the form, and only then the engine beneath them.
        brs.reset();
        form.reset();
        DeuxMoteurs::TearDown();
    }

    void ouvrir(bool croissant = true, bool sauve = false)
    {
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {clients(kNoms), evenements()})), 0) << textes().join(u'\n').toStdString();
        form = std::make_unique<rt::Form>(s("frmClients"));
        grid = form->add<rt::DataGrid>(s("grdClients"));
        bar = form->add<rt::VScrollBar>(s("vsbClients"));
        grid->move(0, 0, 9000, 3000);
        bar->move(9000, 0, 255, 3000);
        grille(croissant, sauve);
        form->show();
        // The tests read the rows on screen and click on controls, so they wait until the window
        // is really displayed.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
    }

    // A new grid on the same form (its request closed first): a sort by name searched on
    // `champs`, then a sort of the dated table searched on its date and key.
    void grille(bool croissant, bool sauve, const QString& champs = s("NOM"),
                const QString& texte = s("SELECT NOM FROM CLIENT01 ORDER BY NOM"))
    {
        // The grid's events still name the old grid object until they are bound again: unbound
        // first, or showing the new one would call into the old one after its end.
        grid->onUnboundReadData = nullptr;
        grid->onRowLoaded = nullptr;
        grid->onKeyDown = nullptr;
        bar->onChange = nullptr;
        // Emptied before the new browser is made: a direct assignment would build the new one
        // while the old still exists.
        brs.reset();
        brs = std::make_unique<clsBrowser>();
        brs->Initialise(*form, *grid, *bar, s("CLE"), sauve);
        relierEvenements(*brs, *grid, *bar);
        brs->SauveRecherche = sauve;
        // Sorts are numbered from 0 in the order they are added: this one is Tri(0), and the dated
        // one below is reached by setNoTri(1).
        brs->AjouterTri(champs, texte, croissant);
        brs->AjouterTri(s("LE,CLE"), s("SELECT LE FROM EVENT01 ORDER BY LE"));
    }

    // Names of the rows on screen, sorted (the engines collate punctuation differently).
    QStringList noms() const
    {
        QStringList r;
        for (int i = 0; i < grid->loadedRows(); ++i) {
            const QString nom = grid->lineValue(i, 1).toString().trimmed();
            // Lines of the grid that carry no name are passed over, so a short result compares
            // equal to its list of names.
            if (!nom.isEmpty())
                r << nom;
        }
        // The expected lists must be written in this order, by character code: "D'ARC%~X" comes
        // before "D'ARCHE" because "%" precedes "H".
        r.sort();
        return r;
    }
    QString requete() const { return LIB_InfoReq(brs->NoRequete(), s("REQUETE")).toString(); }
    QString sauvee() const
    {
        // The default handed over is empty, so an empty answer means that nothing was saved, which
        // differs from the "*" left by a cleared search.
        QString v;
        LIB_LireProfile(s("VORTST"), kCle, QString(), v, s("VORAUSR.INI"));
        return v;
    }
    void chercher(const QString& valeur, int16_t code)
    {
        // No typed key but a value and a code: the search runs straight away, without the dialog.
        brs->Recherche(std::nullopt, QStringList{valeur}, QList<int16_t>{code});
    }

    // The dialog's answer for the current sort and `touche`, `etapes` run inside its display
    // (nullptr: it must not show); `vu` tells whether it showed.
    bool dialogue(int16_t& touche, const std::function<void(frmLIBRecherche&)>& etapes, bool* vu = nullptr,
                  bool forcerEgaleA = false, bool rechDateAnterieure = true)
    {
        bool montre = false;
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                montre = true;
                frmLIBRecherche* f = frmLIBRecherche::instanceExistante();
                ASSERT_NE(f, nullptr);
                if (etapes)
                    etapes(*f);
            },
            s("frmLIBRecherche"));
        // The arguments are built by hand from the current sort and request, because
        // brs->Recherche offers no way to see the key code that comes back.
        DescTri tri = brs->Tri(brs->NoTri());
        int16_t req = brs->NoRequete();
        QString message;
        bool sauve = false;
        clsBrowser::ArgumentsRecherche a{*brs, req, tri, tri.Requete, touche, message, s("grdClients"), *form,
                                         sauve, 0, QString(), QString(), std::nullopt, std::nullopt, forcerEgaleA,
                                         rechDateAnterieure};
        const bool r = frmLIBRecherche::ShowForm(a);
        // The caller learns from the key what happened to it: 0 once the dialog has shown,
        // unchanged when the key did not open it.
        touche = a.KeyAscii;
        // A caller that passes no `vu` still gets the check: the dialog must show exactly when
        // steps were given for it.
        if (vu != nullptr)
            *vu = montre;
        else
            EXPECT_EQ(montre, etapes != nullptr);
        return r;
    }

    std::unique_ptr<rt::Form> form;
    rt::DataGrid* grid = nullptr;
    rt::VScrollBar* bar = nullptr;
    std::unique_ptr<clsBrowser> brs;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, QueryGridSearch, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(QueryGridSearch, TheExampleSearchBindsItsValueInsteadOfWritingIt)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    chercher(s("DU"), kRestAPartirDe);
    EXPECT_TRUE(requete().endsWith(s(" FROM CLIENT01 WHERE NOM >= @RECH0  ORDER BY NOM"))) << requete().toStdString();
    EXPECT_FALSE(requete().contains(s("DU"))) << "the value never enters the statement";
    // In the order of the sort, D'ARC, D% and their like come before "DU", while DX and MARTIN
    // follow it: "from DU" is not "beginning with DU".
    EXPECT_EQ(noms(), (QStringList{s("DUBOIS"), s("DUPONT"), s("DX"), s("MARTIN")}));
    EXPECT_EQ(brs->EnteteGrid(), LIB_InfoReq(brs->NoRequete(), s("DESCRIPTION"), s("NOM")).toString() + s(" >= 'DU' "));
    // The saved form is the sort's fields, then a value and a code for each field, parted by "~";
    // 1 is the code for "from".
    EXPECT_EQ(sauvee(), s("NOM~DU~1"));
}

TEST_P(QueryGridSearch, AConditionIsAddedToAnExistingWhereClause)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    QString msg;
    ParametresSQL p;
    // T is not a table of the test database. Only the text is worked out here and nothing is
    // opened, so the query can be any that shows where the condition goes.
    LignesRecherche l{{s("NOM")}, {s("DU")}, {kRestAPartirDe}};
    EXPECT_EQ(AnalyseRequete(brs->NoRequete(), s("SELECT * FROM T WHERE A = 1 ORDER BY K"), l, msg, p),
              s("SELECT * FROM T WHERE A = 1 AND NOM >= @RECH0  ORDER BY K"));
    // The statement writes "@RECH0" but the parameter is named without the "@".
    EXPECT_EQ(p, (ParametresSQL{{s("RECH0"), s("DU")}}));
}

TEST_P(QueryGridSearch, EachCodeGivesItsOperatorAndDescendingExchangesOneAndFour)
{
    const bool serveur = GetParam() == Moteur::Serveur;
    struct Cas {
        int16_t code;
        bool decroissant;
        QString condition;   // "" : the query is left unchanged
    };
    // The one operator that depends on the engine: the server gets LIKE with "!" as escape
    // character, the other engine has BEGINS WITH.
    const QString debute = serveur ? s("NOM LIKE @RECH0 ESCAPE '!' ") : s("NOM BEGINS WITH @RECH0 ");
    // On a descending sort code 1 turns from ">=" into "<=" and code 4 the other way round;
    // equality and "begins with" have no direction and stay the same.
    const Cas cas[] = {
        {kRestEgal, false, s("NOM = @RECH0 ")},      {kRestEgal, true, s("NOM = @RECH0 ")},
        {kRestAPartirDe, false, s("NOM >= @RECH0 ")}, {kRestAPartirDe, true, s("NOM <= @RECH0 ")},
        {kRestDebutePar, false, debute},             {kRestDebutePar, true, debute},
        {kRestAucune, false, QString()},             {kRestJusqua, false, s("NOM <= @RECH0 ")},
        {kRestJusqua, true, s("NOM >= @RECH0 ")},
    };
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    int16_t req = brs->NoRequete();
    const QString base = s("SELECT NOM FROM CLIENT01 ORDER BY NOM");
    for (const Cas& c : cas) {
        // The direction is read from the request itself, so one open request serves both
        // directions once this entry is changed.
        LIB_ModifierInfoReq(req, s("BRSDECROISSANT"), c.decroissant);
        // A starting text that the function would not produce itself, to see whether the
        // description was written or left alone.
        QString msg = s("avant");
        ParametresSQL p;
        const QString r = AnalyseRequete(req, base, {{s("NOM")}, {s("DU")}, {c.code}}, msg, p);
        // The condition ends with a blank and " ORDER BY" starts with one, hence the two spaces in
        // the statement expected.
        const QString attendu =
            c.condition.isEmpty() ? base : s("SELECT NOM FROM CLIENT01 WHERE ") + c.condition + s(" ORDER BY NOM");
        EXPECT_EQ(r, attendu) << c.code << (c.decroissant ? " descending" : "");
        if (c.condition.isEmpty()) {
            EXPECT_EQ(msg, s("avant")) << "code 3 leaves the description alone";
            EXPECT_TRUE(p.isEmpty());
        } else {
            EXPECT_TRUE(msg.contains(xOperateur(c.code, c.decroissant).description)) << c.code;
        }
    }
}

TEST_P(QueryGridSearch, ADescendingSortSearchesFromTheOtherSideButSavesTheCodeAsChosen)
{
    ouvrir(false);
    ASSERT_EQ(brs->Affiche(), 0);
    ASSERT_TRUE(LIB_InfoReq(brs->NoRequete(), s("BRSDECROISSANT")).toBool());
    chercher(s("DU"), kRestAPartirDe);
    EXPECT_TRUE(requete().contains(s("NOM <= @RECH0")));
    EXPECT_TRUE(brs->EnteteGrid().contains(s(" <= 'DU' ")));
    // The code is saved as chosen, 1, although the statement holds "<=". Had the exchanged code 4
    // been saved, reading it back on this descending sort would exchange it again and give ">=".
    EXPECT_EQ(sauvee(), s("NOM~DU~1"));
}

TEST_P(QueryGridSearch, AnApostropheAPercentAndATildeFindExactlyTheirRows)
{
    struct Cas {
        QString valeur;
        int16_t code;
        QStringList trouves;
    };
    // "D_" begins no name, so it must find nothing, though as a wildcard it would match every name
    // in D. "D'ARC%" finds only the name that really holds a "%". The last value would change the
    // condition if it were written between quotes in the statement; bound, it is just a name
    // nobody has.
    const Cas cas[] = {
        {s("D'ARC"), kRestEgal, {s("D'ARC")}},
        {s("D'ARC"), kRestDebutePar, {s("D'ARC"), s("D'ARC%~X"), s("D'ARCHE")}},
        {s("D'ARC%"), kRestDebutePar, {s("D'ARC%~X")}},
        {s("D%"), kRestEgal, {s("D%")}},
        {s("D%"), kRestDebutePar, {s("D%")}},
        {s("D_"), kRestDebutePar, {}},
        {s("D'ARC%~X"), kRestEgal, {s("D'ARC%~X")}},
        {s("X' OR 'A'='A"), kRestEgal, {}},
    };
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    for (const Cas& c : cas) {
        // Each search starts again from the sort's own query: the first case leaves one row on
        // screen, yet the second finds three.
        chercher(c.valeur, c.code);
        EXPECT_FALSE(requete().contains(c.valeur)) << c.valeur.toStdString();
        EXPECT_EQ(noms(), c.trouves) << c.valeur.toStdString() << " code " << c.code;
    }
}

TEST_P(QueryGridSearch, TheStarClearsTheSearchAndSavesAStar)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    chercher(s("DU"), kRestAPartirDe);
    // Given some text beforehand so that the empty message checked below shows it was cleared.
    QString message = s("ancien");
    DescTri tri = brs->Tri(0);
    int16_t req = brs->NoRequete();
    bool sauve = false;
    // 42 is the character code of "*", the key that clears the search without opening the dialog.
    clsBrowser::ArgumentsRecherche a{*brs, req, tri, tri.Requete, 42, message, s("grdClients"), *form, sauve, 0,
                                     QString(), QString(), std::nullopt, std::nullopt, false, true};
    EXPECT_TRUE(frmLIBRecherche::ShowForm(a));
    EXPECT_EQ(a.KeyAscii, 42);
    EXPECT_EQ(message, QString());
    EXPECT_EQ(LIB_InfoReq(req, s("REQUETE")).toString(), tri.Requete);
    // A star is written over "NOM~DU~1", so the old search can't come back on the next grid;
    // reading "*" applies no condition.
    EXPECT_EQ(sauvee(), s("*"));
}

TEST_P(QueryGridSearch, ASavedSearchIsReadBackCheckedAndBound)
{
    struct Cas {
        QString texte;
        QStringList trouves;   // empty: the saved search is not applied
    };
    // Doubled apostrophes are read back as one. Turned away in turn: the code 5, a code followed
    // by other text, a value without a code, two lines for a sort of one field, the fields of
    // another sort, and the star. A refused entry leaves all the rows, with no condition.
    const Cas cas[] = {
        {s("NOM~D''ARC~2"), {s("D'ARC"), s("D'ARC%~X"), s("D'ARCHE")}},
        {s("NOM~DX~0"), {s("DX")}},
        {s("NOM~DX~5"), {}},
        {s("NOM~DX~1 OR 1=1"), {}},
        {s("NOM~DX"), {}},
        {s("NOM~DX~0~DY~0"), {}},
        {s("CLE~1~0"), {}},
        {s("*"), {}},
    };
    ouvrir();
    for (const Cas& c : cas) {
        // Written before the grid is rebuilt, since the saved search is applied on a new grid's
        // first display.
        ASSERT_TRUE(LIB_EcrireProfile(s("VORTST"), kCle, c.texte, s("VORAUSR.INI")));
        grille(true, true);
        ASSERT_EQ(brs->Affiche(), 0) << c.texte.toStdString();
        QStringList attendus = c.trouves.isEmpty() ? kNoms : c.trouves;
        attendus.sort();
        EXPECT_EQ(noms(), attendus) << c.texte.toStdString();
        // The rows alone would not show a condition that happens to match everything, so the
        // statement is checked as well.
        EXPECT_EQ(requete().contains(s("@RECH0")), !c.trouves.isEmpty()) << c.texte.toStdString();
    }
}

TEST_P(QueryGridSearch, ASavedSearchComesBackWithItsValuesOnAGridWithSubstitutionValues)
{
    ouvrir();
    ASSERT_TRUE(LIB_EcrireProfile(s("VORTST"), kCle, s("NOM~D''ARC~2"), s("VORAUSR.INI")));
    grille(true, true, s("NOM"), s("SELECT NOM FROM CLIENT01 WHERE NOM <> @EXCLU ORDER BY NOM"));
    // Built from a QChar because s() reads a C string, which would stop at the null character.
    const QString nul(QChar(u'\0'));
    // Names and values go in two parallel lists, each item ended by a null character. The search
    // must add its own parameter to these instead of replacing them.
    ASSERT_EQ(brs->Affiche(1, s("EXCLU") + nul, s("D'ARC") + nul), 0);
    // The saved search would find three names; the grid's own condition takes D'ARC away, so both
    // sets of values were bound.
    EXPECT_EQ(noms(), (QStringList{s("D'ARC%~X"), s("D'ARCHE")}));
    EXPECT_TRUE(requete().contains(s("@RECH0"))) << requete().toStdString();
    EXPECT_FALSE(brs->EnteteGrid().isEmpty());
    // No message box: the reopening with both sets of values raised no error.
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    // The next search keeps the grid's substitution values too.
    chercher(s("DU"), kRestAPartirDe);
    EXPECT_EQ(noms(), (QStringList{s("DUBOIS"), s("DUPONT"), s("DX"), s("MARTIN")}));
}

TEST_P(QueryGridSearch, AQueryWrittenInLowerCaseIsSearched)
{
    ouvrir();
    grille(true, false, s("NOM"), s("select NOM from CLIENT01 where CLE > 1 order by NOM"));
    ASSERT_EQ(brs->Affiche(), 0) << textes().join(u'\n').toStdString();
    chercher(s("D'ARC"), kRestDebutePar);
    EXPECT_EQ(noms(), (QStringList{s("D'ARC"), s("D'ARC%~X"), s("D'ARCHE")}));
    // The existing clause is recognised in lower case, so the condition joins it with AND; a
    // second WHERE would make the statement invalid.
    EXPECT_TRUE(requete().contains(s("where CLE > 1 AND NOM "))) << requete().toStdString();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A sort's query without ORDER BY that ends with a comment is still read in the order of the
// sort's fields, and searched with its own condition kept.
TEST_P(QueryGridSearch, ASortsQueryEndingWithACommentIsOrderedAndSearched)
{
    ouvrir();
    // Anything added on the same line after "--" would belong to the comment, and the ORDER BY or
    // the condition would be lost without an error.
    for (const char* texte : {"SELECT NOM FROM CLIENT01 WHERE CLE > 1 -- sans le premier",
                              "SELECT NOM FROM CLIENT01 WHERE CLE > 1 /* sans le premier */"}) {
        SCOPED_TRACE(texte);
        grille(true, false, s("NOM"), s(texte));
        ASSERT_EQ(brs->Affiche(), 0) << textes().join(u'\n').toStdString();
        EXPECT_TRUE(requete().endsWith(s(" ORDER BY NOM"))) << requete().toStdString();
        chercher(s("DU"), kRestAPartirDe);
        // "CLE > 1" removes DUBOIS and "from DU" removes the names before it, so this list holds
        // only if both conditions are in force.
        EXPECT_EQ(noms(), (QStringList{s("DUPONT"), s("DX"), s("MARTIN")}));
        EXPECT_TRUE(requete().endsWith(s(" ORDER BY NOM"))) << requete().toStdString();
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    }
}

TEST_P(QueryGridSearch, ASearchThatCannotBeReopenedAnswersFalseAndIsNotSaved)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    // A search saved earlier, to see that neither of the failing ones replaces it.
    ASSERT_TRUE(LIB_EcrireProfile(s("VORTST"), kCle, s("NOM~DX~0"), s("VORAUSR.INI")));
    struct Cas {
        const char* nom;
        int16_t touche;
        std::optional<QStringList> valeurs;
    };
    const Cas cas[] = {{"given values", 0, QStringList{s("DU")}}, {"star", 42, std::nullopt}};
    for (const Cas& c : cas) {
        // The table does not exist, so the request can't be reopened whichever way the search
        // comes in: by given values or by the star.
        DescTri tri{s("NOM"), s("SELECT NOM FROM PASDETABLE ORDER BY NOM")};
        int16_t req = brs->NoRequete();
        QString message;
        bool sauve = false;
        clsBrowser::ArgumentsRecherche a{*brs, req, tri, tri.Requete, c.touche, message, s("grdClients"), *form, sauve,
                                         0, QString(), QString(), c.valeurs, QList<int16_t>{kRestEgal}, false, true};
        // Cleared for each case, so that a message counted below comes from this call.
        boites.clear();
        EXPECT_FALSE(frmLIBRecherche::ShowForm(a)) << c.nom;
        EXPECT_FALSE(boites.calls().isEmpty()) << c.nom << ": the data layer shows its error";
        EXPECT_EQ(sauvee(), s("NOM~DX~0")) << c.nom;
    }
}

TEST_P(QueryGridSearch, NoSearchFieldOrMoreThanTenIsRefused)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    // The two sides of the limits: no field at all, and eleven, one more than the ten allowed.
    for (const char* liste : {"", "A,B,C,D,E,F,G,H,I,J,K"}) {
        DescTri tri{s(liste), s("SELECT NOM FROM CLIENT01 ORDER BY NOM")};
        int16_t req = brs->NoRequete();
        QString message;
        bool sauve = false;
        // Even the star, which asks for no value, is refused when the number of fields is wrong.
        clsBrowser::ArgumentsRecherche a{*brs, req, tri, tri.Requete, 42, message, s("grdClients"), *form, sauve, 0,
                                         QString(), QString(), std::nullopt, std::nullopt, false, true};
        boites.clear();
        EXPECT_FALSE(frmLIBRecherche::ShowForm(a)) << liste;
        ASSERT_EQ(boites.calls().size(), 1) << liste;
        EXPECT_EQ(boites.calls()[0].prompt, s("Le nombre d'élément doit être entre 1 et 10 dans frmRecherche.ShowForm"));
        EXPECT_EQ(req, brs->NoRequete()) << "the request is left alone";
    }
}

TEST_P(QueryGridSearch, LinesUpToTheLastUsedOneAreJoinedWithAnd)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    QString msg;
    ParametresSQL p;
    // The second line is the last used one, as a date of zeros counts as empty. The first is empty
    // but comes before it, so it is kept and bound as an empty value: two conditions, two
    // parameters, and the third line dropped.
    const LignesRecherche l{{s("NOM"), s("CLE"), s("NOM")}, {QString(), s("3"), s("00/00/0000")}, {0, 1, 0}};
    const QString r = AnalyseRequete(brs->NoRequete(), s("SELECT NOM FROM CLIENT01 ORDER BY NOM"), l, msg, p);
    EXPECT_EQ(r, s("SELECT NOM FROM CLIENT01 WHERE NOM = @RECH0 AND CLE >= @RECH1  ORDER BY NOM"));
    EXPECT_EQ(p, (ParametresSQL{{s("RECH0"), QString()}, {s("RECH1"), s("3")}}));
    // The joining word appears once in the description, for two conditions.
    EXPECT_EQ(msg.count(s(" ") + EntLib(32) + s(" ")), 1) << msg.toStdString();
}

TEST_P(QueryGridSearch, TheDialogStartedByATypedKeyFindsTheRowsOfTheLineTyped)
{
    ouvrir();
    grille(true, false, s("NOM,CLE"));
    ASSERT_EQ(brs->Affiche(), 0);
    bool vu = false;
    test::PendantAffichage pendant(
        [&](rt::Form&) {
            frmLIBRecherche* f = frmLIBRecherche::instanceExistante();
            ASSERT_NE(f, nullptr);
            vu = true;
            ASSERT_EQ(f->txtRecherche.size(), 2);
            EXPECT_EQ(f->txtRecherche[0]->text().trimmed(), s("D"));
            EXPECT_EQ(f->lblRecherche[1]->top() - f->lblRecherche[0]->top(), 375);
            EXPECT_EQ(f->txtRecherche[1]->top(), f->lblRecherche[1]->top());
            EXPECT_EQ(f->cboRecherche[1]->top(), f->lblRecherche[1]->top());
            EXPECT_EQ(f->lblRecherche[0]->caption(),
                      LIB_InfoReq(brs->NoRequete(), s("DESCRIPTION"), s("NOM")).toString());
            // A text line offers =, >= and "begins with"; a number line = and >=; both start on >=.
            EXPECT_EQ(f->cboRecherche[0]->listCount(), 3);
            EXPECT_EQ(f->cboRecherche[1]->listCount(), 2);
            EXPECT_EQ(f->codeLigne(0), kRestAPartirDe);
            EXPECT_EQ(f->codeLigne(1), kRestAPartirDe);
            EXPECT_TRUE(f->txtRecherche[1]->enabled()) << "the typed key fills line 0";
            EXPECT_GT(f->CmdOk->top(), f->lblRecherche[1]->top());
            test::cliquer(f->txtRecherche[0]);
            // The box already holds the "D" that opened the dialog, so typing "'ARC" makes
            // "D'ARC".
            test::taper(f->txtRecherche[0], s("'ARC"));
            f->cboRecherche[0]->setListIndex(2);   // begins with
            test::cliquer(f->CmdOk);
        },
        s("frmLIBRecherche"));
    // The callback above runs inside this call, so the rows and the saved text can be checked as
    // soon as it returns.
    brs->Recherche(int16_t{'D'});
    EXPECT_TRUE(vu);
    EXPECT_EQ(noms(), (QStringList{s("D'ARC"), s("D'ARC%~X"), s("D'ARCHE")}));
    EXPECT_FALSE(requete().contains(s("ARC"))) << requete().toStdString();
    // One value and code for each field: "D''ARC" with 2, "begins with", then an empty value with
    // 1, the choice the untouched second line started on.
    EXPECT_EQ(sauvee(), s("NOM,CLE~D''ARC~2~~1"));
    EXPECT_TRUE(brs->EnteteGrid().contains(s("'D''ARC'"))) << brs->EnteteGrid().toStdString();

    // The saved search comes back on the grid's next first display.
    grille(true, true, s("NOM,CLE"));
    // The apostrophe was doubled when saved; the same three rows show that it was turned back into
    // one before being bound.
    ASSERT_EQ(brs->Affiche(), 0);
    EXPECT_EQ(noms(), (QStringList{s("D'ARC"), s("D'ARC%~X"), s("D'ARCHE")}));
    EXPECT_TRUE(brs->EnteteGrid().contains(s("'D''ARC'"))) << brs->EnteteGrid().toStdString();
}

TEST_P(QueryGridSearch, TheLinesOpenAsTheyAreFilledAndOnlyTheLastKeepsItsChoice)
{
    ouvrir();
    grille(true, false, s("NOM,CLE"));
    ASSERT_EQ(brs->Affiche(), 0);
    int16_t touche = 6;   // Ctrl+F: an empty first box
    const bool r = dialogue(touche, [](frmLIBRecherche& f) {
        EXPECT_EQ(f.txtRecherche[0]->text().trimmed(), QString());
        EXPECT_FALSE(f.txtRecherche[1]->enabled());
        f.cboRecherche[0]->setListIndex(0);   // "=" on an empty text line counts as filled
        EXPECT_TRUE(f.txtRecherche[1]->enabled());
        f.cboRecherche[0]->setListIndex(1);
        EXPECT_FALSE(f.txtRecherche[1]->enabled());
        f.txtRecherche[0]->setText(s("DUPONT"));
        EXPECT_TRUE(f.txtRecherche[1]->enabled());
        // Once a later line is filled, the earlier one is held to equality and its list is closed,
        // as only the last line used may be a range.
        f.txtRecherche[1]->setText(s("9"));
        EXPECT_FALSE(f.cboRecherche[0]->enabled());
        EXPECT_EQ(f.codeLigne(0), kRestEgal);
        f.txtRecherche[1]->setText(QString());
        EXPECT_TRUE(f.cboRecherche[0]->enabled());
        EXPECT_EQ(f.codeLigne(0), kRestAPartirDe) << "line 0 gets its choice back";
        f.txtRecherche[0]->setText(QString());
        EXPECT_FALSE(f.txtRecherche[1]->enabled()) << "emptying a line closes the later ones";
        EXPECT_EQ(f.txtRecherche[1]->text().trimmed(), QString());
        f.txtRecherche[0]->setText(s("DUPONT"));
        f.txtRecherche[1]->setText(s("2"));
        test::cliquer(f.CmdOk);
    });
    EXPECT_TRUE(r);
    EXPECT_EQ(touche, 0);
    EXPECT_TRUE(requete().contains(s("NOM = @RECH0 AND CLE >= @RECH1"))) << requete().toStdString();
    EXPECT_EQ(sauvee(), s("NOM,CLE~DUPONT~0~2~1"));
}

TEST_P(QueryGridSearch, TheFirstKeyDecidesWhetherTheDialogShows)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    brs->setNoTri(1);   // LE (a date), then CLE
    struct Cas {
        const char* nom;
        int16_t touche;
        bool montre;
        int16_t toucheApres;
        bool forcerEgaleA;
        bool rechDateAnterieure;
        QString texte;      // box 0 as shown
        int16_t codes[2];   // the lines' first codes
    };
    // A key that can't start a search on a date is left for the caller and the dialog stays
    // closed, so those cases have no codes to compare. rechDateAnterieure decides whether the date
    // line starts on "up to" or on "from"; forcerEgaleA touches the second line only.
    const Cas cas[] = {
        {"a letter on a date", 'a', false, 'a', false, true, {}, {}},
        {"a control key", 3, false, 3, false, true, {}, {}},
        {"a digit on a date, up to", '1', true, 0, false, true, s("1"), {kRestJusqua, kRestAPartirDe}},
        {"Ctrl+R, from", 18, true, 0, false, false, QString(), {kRestAPartirDe, kRestAPartirDe}},
        {"equality forced on later lines", 6, true, 0, true, true, QString(), {kRestJusqua, kRestEgal}},
    };
    for (const Cas& c : cas) {
        int16_t touche = c.touche;
        bool vu = false;
        const bool r = dialogue(
            touche,
            [&](frmLIBRecherche& f) {
                EXPECT_EQ(f.txtRecherche[0]->text().trimmed(), c.texte) << c.nom;
                EXPECT_EQ(f.codeLigne(0), c.codes[0]) << c.nom;
                EXPECT_EQ(f.codeLigne(1), c.codes[1]) << c.nom;
                EXPECT_EQ(f.cboRecherche[0]->listCount(), 3) << c.nom << ": =, >= and up to";
                test::cliquer(f.CmdAnnuler);
            },
            &vu, c.forcerEgaleA, c.rechDateAnterieure);
        // False in every case, cancelled or never shown; the returned key is what tells the two
        // apart.
        EXPECT_FALSE(r) << c.nom;
        EXPECT_EQ(vu, c.montre) << c.nom;
        EXPECT_EQ(touche, c.toucheApres) << c.nom;
    }
    EXPECT_EQ(sauvee(), QString()) << "nothing confirmed, nothing saved";
}

TEST_P(QueryGridSearch, OkWithEveryValueEmptyOrTheCloseBoxChangeNothing)
{
    ouvrir();
    ASSERT_EQ(brs->Affiche(), 0);
    // Taken before the dialog opens, to check that the request's text is the same after each way
    // out.
    const QString avant = requete();
    for (const bool fermer : {false, true}) {
        int16_t touche = 6;
        // The box is empty and its list stands on ">=", which counts as no search: OK then answers
        // false just as the close box does.
        EXPECT_FALSE(dialogue(touche, [&](frmLIBRecherche& f) {
            if (fermer)
                f.window()->close();
            else
                test::cliquer(f.CmdOk);
        })) << fermer;
        // The key was used up by showing the dialog, even though no search came of it.
        EXPECT_EQ(touche, 0);
        EXPECT_EQ(requete(), avant);
    }
    EXPECT_EQ(sauvee(), QString());
}
