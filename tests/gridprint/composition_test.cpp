// The composition of a hand-filled grid's print, read back from the print file of a screen
// job: the order of bands and horizontal pages, fixed columns, widths at the limit, the
// width checks, the end of the job's page range, the extra header lines and the cells.
#include "grille.h"

#include "gridprint/compositionMan.h"
#include "gridprint/entetesImpression.h"

#include "core/catalogue.h"
#include "runtime/colors.h"

#include <QRegularExpression>


using namespace vora;
using testgp::textes;

namespace {

// Tests choose the columns and rows with toutes, build the grid with construire, then call
// imprimer, which opens a job, composes the grid and reads the pages back. Tests that need the job
// or the composition itself call commencer and terminer directly.
class Composition : public testgp::GrilleImpression {
protected:
    OptionsImpression options;
    // Filled by the composition and read by the tests after the print. It belongs to the fixture,
    // so it keeps its values from one print to the next within a test.
    EtatImpressionGrille etat;

    // Selects every column of the grid and the whole row range.
    void toutes(int colonnes, int lignes)
    {
        options.ListeColonnesImp.clear();
        // Each index stands between its own tildes, as in ~0~~1~~2~, so that column 1 cannot be
        // mistaken for part of column 11.
        for (int c = 0; c < colonnes; ++c)
            options.ListeColonnesImp += QStringLiteral("~%1~").arg(c);
        // Columns count from 0, whereas the row range below counts from 1 and includes its end.
        options.DerniereColonne = static_cast<int16_t>(colonnes - 1);
        options.RangeDeb = 1;
        options.RangeFin = lignes;
        options.Sortie = 2;
        options.TitreImpression = QStringLiteral("Clients");
        options.OrganismeImpression = QStringLiteral("VORA");
    }

    // annuler works both ways: true on entry cancels the print, and it comes back true when the
    // job's page range ends first. The return value of ImprimerGrille goes to resultat when the
    // caller gives one.
    std::vector<testgp::Page> imprimer(bool& annuler, bool* resultat = nullptr)
    {
        commencer();
        CompositionGrilleMan composition(*brs, options, etat);
        const bool r = composition.ImprimerGrille(annuler);
        if (resultat != nullptr)
            *resultat = r;
        // Read after the print, because composing is what sets it; a grid refused before any
        // output then gives an empty list of pages.
        return terminer(etat.PageEntamee);
    }

    std::vector<testgp::Page> imprimer()
    {
        bool annuler = false;
        return imprimer(annuler);
    }

    // A column width (twips) such that `n` columns fill a horizontal page, the last ending
    // `reste` inches before the limit.
    float largeurPour(int n, float reste = 0.2f)
    {
        // This job is opened just to learn the page width and is dropped before the real print.
        commencer();
        const float limite = IMP_LargeurPage() - options.MargeGauche - options.MargeDroite;
        vora::reinitialiserImpression();
        // The left margin is taken off a second time because the columns start there while the
        // limit already excludes it. What remains, less the gaps of 0.025 inch between columns, is
        // shared by n. With a limit of 7.5, a left margin of 0.25, three columns and 0.2 left
        // over, that is 6.9 / 3 = 2.3 inches, or 3312 twips.
        const float w = (limite - options.MargeGauche - 0.1f - reste - (n - 1) * 0.025f) / n;
        return w * 1440;
    }
};

// Three columns fill a page and column 0 is repeated, so seven columns take three horizontal
// pages: 3, then 2 new ones, then 2. The 90 rows need two bands, and all the horizontal pages of a
// band come out before the next band starts.
TEST_F(Composition, ThreeHorizontalPagesAndTwoBands_SixPagesBandByBand)
{
    options.ColonneFixe = 1;
    const float w = largeurPour(3);
    toutes(7, 90);
    construire(std::vector<float>(7, w), 90);
    const std::vector<testgp::Page> pages = imprimer();
    ASSERT_EQ(pages.size(), 6u);
    for (size_t p = 0; p < pages.size(); ++p)
        EXPECT_TRUE(textes(pages[p]).contains(QStringLiteral("Page %1").arg(p + 1))) << p;
    // Band 1: columns 0-2, then 0 repeated with 3-4, then 0 with 5-6; band 2 the same.
    const auto colonnes = [](const testgp::Page& page) {
        // Lists the column numbers of a page in print order, taken from its titles: "Titre 3"
        // gives 3.
        QStringList c;
        for (const QString& t : textes(page))
            if (t.startsWith(QStringLiteral("Titre ")))
                c << t.mid(6);
        return c.join(u',');
    };
    const QStringList attendu{"0,1,2", "0,3,4", "0,5,6"};
    for (size_t p = 0; p < 6; ++p)
        EXPECT_EQ(colonnes(pages[p]), attendu[int(p % 3)]) << p;
    const QStringList p1 = textes(pages[0]);
    const QStringList p4 = textes(pages[3]);
    EXPECT_TRUE(p1.contains(QStringLiteral("r00c0")));
    EXPECT_FALSE(p1.contains(QStringLiteral("r00c3")));
    EXPECT_TRUE(textes(pages[1]).contains(QStringLiteral("r00c3")));
    EXPECT_TRUE(textes(pages[1]).contains(QStringLiteral("r00c0")));   // the fixed column again
    // Page 4 opens the second band, so it goes on after the rows of the first and ends with row
    // 89, the last of the 90.
    EXPECT_FALSE(p4.contains(QStringLiteral("r00c0")));
    EXPECT_TRUE(p4.contains(QStringLiteral("r89c0")));
    // The same rows on every horizontal page of a band.
    const QString dernierBande1 = textes(pages[0]).filter(QRegularExpression(QStringLiteral("^r\\d\\dc0$"))).last();
    EXPECT_TRUE(textes(pages[2]).contains(dernierBande1));
    EXPECT_EQ(etat.NbPagesTotal, 6);
}

struct CasLargeur {
    const char* nom;
    int colonnesParPage;   // columns that fill a page
    float reste;           // inches left before the limit (negative: past it)
    int colonnes;
    int fixes;
    int pagesAttendues;
};

class Largeurs : public Composition, public ::testing::WithParamInterface<CasLargeur> {};

// Three rows make a single band, so the number of pages printed equals the number of horizontal
// pages. The calculated count must agree with what the print really produced.
TEST_P(Largeurs, PrintedPagesMatchTheHorizontalCount)
{
    const CasLargeur& cas = GetParam();
    options.ColonneFixe = static_cast<int16_t>(cas.fixes);
    const float w = largeurPour(cas.colonnesParPage, cas.reste);
    toutes(cas.colonnes, 3);
    construire(std::vector<float>(size_t(cas.colonnes), w), 3);
    // The grid keeps whole pixels: the right margin takes up the difference.
    commencer();
    const float page = IMP_LargeurPage();
    vora::reinitialiserImpression();
    // The width the grid really kept, read back in twips and turned into inches.
    const float reel = brs->LargeurCol(QVariant(0)) / 1440;
    const int n = cas.colonnesParPage;
    // The sum of largeurPour solved for the right margin instead of the width. The cases at the
    // limit differ by 0.001 inch, less than the rounding to whole pixels, so without this
    // correction they could fall on the wrong side.
    options.MargeDroite = page - 2 * options.MargeGauche - n * reel - (n - 1) * 0.025f - 0.1f - cas.reste;
    const std::vector<testgp::Page> pages = imprimer();
    EXPECT_EQ(int(pages.size()), cas.pagesAttendues);
    commencer();
    // A second composition on its own job asks for the count alone, once the page layout has been
    // prepared.
    CompositionGrilleMan composition(*brs, options, etat);
    composition.xPreparerMiseEnPage(false);
    EXPECT_EQ(composition.xCalculerNbPagesHorizontales(), cas.pagesAttendues);
}

// The first two cases enclose the limit: two columns ending 0.001 inch before it share a page, and
// 0.001 past it the second one moves to the next. With one fixed column, five columns give 0,1,2
// then 0,3,4. The case names become test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cas, Largeurs,
    ::testing::Values(CasLargeur{"JustInsideTheLimitFits", 2, 0.001f, 2, 0, 1},
                      CasLargeur{"JustPastTheLimitBreaks", 2, -0.001f, 2, 0, 2},
                      CasLargeur{"FourColumnsTwoAPage", 2, 0.2f, 4, 0, 2},
                      CasLargeur{"FixedColumnTakesRoomOnContinuationPages", 3, 0.2f, 5, 1, 2},
                      CasLargeur{"OneWideColumnAPage", 1, 0.2f, 3, 0, 3}),
    [](const ::testing::TestParamInfo<CasLargeur>& i) { return std::string(i.param.nom); });

TEST_F(Composition, ColumnPassingTheWidthCheckButNotThePage_PrintedAloneOnItsPage)
{
    // Wider than the limit from the left margin, narrower than the page less the margins.
    commencer();
    const float page = IMP_LargeurPage();
    vora::reinitialiserImpression();
    // The terms taken off add up to 0.7 inch, which is all the page keeps beside the column.
    const float w = (page - 0.35f - 0.1f - 0.05f - 0.2f) * 1440;
    toutes(2, 2);
    construire({w, w}, 2);
    const std::vector<testgp::Page> pages = imprimer();
    // Exactly two pages: a column that does not fit even at the start of a page is printed there
    // all the same, with no empty page before it.
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(textes(pages[0]).contains(QStringLiteral("Titre 0")));
    EXPECT_TRUE(textes(pages[1]).contains(QStringLiteral("Titre 1")));
}

TEST_F(Composition, SplitterPastTheColumns_FixedColumnsEndAtTheLastColumn)
{
    options.TypeColonneFixe = 1;
    toutes(2, 2);
    construire({1440, 1440}, 2, true);
    // The columns are 0 and 1, so position 2 lies just past the last one.
    brs->setSplitterPos(2);
    commencer();
    CompositionGrilleMan composition(*brs, options, etat);
    composition.xPreparerMiseEnPage(true);
    EXPECT_LE(etat.NbColonnesFixes, 2);
    vora::reinitialiserImpression();
    // With every column fixed nothing is left to continue, so the print must stop after one page.
    EXPECT_EQ(imprimer().size(), 1u);
}

TEST_F(Composition, FixedColumnsWiderThanThePage_RefusedBeforeAnyOutput)
{
    options.ColonneFixe = 2;
    toutes(3, 2);
    // The two fixed columns take 12000 twips, about 8.33 inches, before any margin or gap.
    construire({6000, 6000, 1000}, 2);
    bool annuler = false;
    // Starts as the opposite of what is expected, so a result that was not written would fail the
    // test.
    bool resultat = true;
    const std::vector<testgp::Page> pages = imprimer(annuler, &resultat);
    EXPECT_FALSE(resultat);
    EXPECT_TRUE(pages.empty());
    // Stops the test here if no message was recorded, since last() may not be called on an empty
    // list.
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_EQ(boites.calls().last().prompt, EntLib(2704) + QStringLiteral("\r\n") + EntLib(2705));
}

TEST_F(Composition, ColumnWiderThanThePage_NamedByTheLastLineOfItsTitle)
{
    options.MargeGauche = 3;
    options.MargeDroite = 3;
    commencer();
    const float page = IMP_LargeurPage();
    vora::reinitialiserImpression();
    toutes(2, 2);
    construire({1000, 1000}, 2);
    brs->EnteteCol(QStringLiteral("C1"), QStringLiteral("Montant\r\ndu mois"));
    // The column is 0.1 inch narrower than the page less its two margins of 3, and it is still
    // refused: the width check counts more than the margins.
    brs->setLargeurCol(QVariant(1), (page - 6.1f) * 1440);
    bool annuler = false;
    bool resultat = true;
    imprimer(annuler, &resultat);
    EXPECT_FALSE(resultat);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_EQ(boites.calls().last().prompt, EntLib(1775) + QStringLiteral(" du mois ") + EntLib(2702)
                                                 + QStringLiteral("\r\n") + EntLib(2703));
}

// A fixed column more than half the page wide fits on its own: it is not measured beside itself.
TEST_F(Composition, WideFixedColumn_PrintedFirstAndRepeated)
{
    options.ColonneFixe = 1;
    commencer();
    const float page = IMP_LargeurPage();
    vora::reinitialiserImpression();
    toutes(2, 2);
    // The second column fits beside the fixed one only on a page of its own.
    const float fixe = (page - 0.5f) * 0.6f;
    // Together the columns take the page less 0.7 inch, plus their gap. On a page of 8.5 inches
    // that is 4.8 and 3.0. Column 0 is printed alone first, then again with column 1. Counting the
    // fixed column twice would ask for 9.6 inches and refuse the grid.
    construire({fixe * 1440, (page - fixe - 0.7f) * 1440}, 2);
    bool annuler = false;
    bool resultat = false;
    const std::vector<testgp::Page> pages = imprimer(annuler, &resultat);
    EXPECT_TRUE(resultat);
    EXPECT_TRUE(boites.calls().isEmpty());
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(testgp::textes(pages[0]).contains(QStringLiteral("Titre 0")));
    EXPECT_TRUE(testgp::textes(pages[1]).contains(QStringLiteral("Titre 0"))) << "repeated";
    EXPECT_TRUE(testgp::textes(pages[1]).contains(QStringLiteral("Titre 1")));
}

// The first page breaks between two fixed columns: the next horizontal page prints the fixed
// columns once, titles and cells alike, and nothing is left for a third page.
TEST_F(Composition, PageBreakingInsideTheFixedColumns_FixedColumnsPrintedOnceOnTheNext)
{
    options.ColonneFixe = 3;
    commencer();
    const float page = IMP_LargeurPage();
    vora::reinitialiserImpression();
    toutes(3, 2);
    // Columns 0 and 1 pass the width check together but not the fit test from the margin.
    const float deux = page - 0.8f;
    construire({deux * 0.4f * 1440, deux * 0.6f * 1440, 0.15f * 1440}, 2);
    const std::vector<testgp::Page> pages = imprimer();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(boites.calls().isEmpty());
    // Three titles and three cells a row, the narrow third one cut.
    const QStringList t = textes(pages[1]);
    // Leaves out the page's heading texts, which come before the first column title.
    const QStringList grille = t.mid(t.indexOf(QStringLiteral("Titre 0")));
    // One title row and two grid rows of three cells each. Fixed columns printed twice would give
    // more, and a missing one fewer.
    ASSERT_EQ(grille.size(), 9) << t.join(u',').toStdString();
    for (int r = 0; r < 3; ++r) {
        // Row 0 of the loop is the title row, so grid rows are shifted by one: r = 1 expects texts
        // starting with "r00c".
        const QString debut = r == 0 ? QStringLiteral("Titre ") : QStringLiteral("r%1c").arg(r - 1, 2, 10, QChar(u'0'));
        EXPECT_EQ(grille[3 * r], debut + u'0');
        EXPECT_EQ(grille[3 * r + 1], debut + u'1');
        // The third column is 0.15 inch wide and its text is cut, so just the first two characters
        // are compared, "Ti" or "r0".
        EXPECT_TRUE(grille[3 * r + 2].startsWith(debut.left(2))) << grille[3 * r + 2].toStdString();
    }
}

// A row taller than the room under the header is printed on the first page anyway: no page
// holds the header alone.
TEST_F(Composition, RowTallerThanTheRoomUnderTheHeader_NoPageWithTheHeaderAlone)
{
    toutes(1, 2);
    construire({1440}, 2);
    commencer();
    const float hauteur = IMP_HauteurPage();
    vora::reinitialiserImpression();
    // Two rows of this height cannot share a page, and neither fits under the header. Two rows
    // must still give two pages, each with its row.
    brs->setRowHeight(static_cast<int32_t>((hauteur - 0.5f) * 1440));
    const std::vector<testgp::Page> pages = imprimer();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_TRUE(textes(pages[0]).contains(QStringLiteral("r00c0")));
    EXPECT_TRUE(textes(pages[1]).contains(QStringLiteral("r01c0")));
}

TEST_F(Composition, EndOfTheJobsPageRange_StopsLikeACancel)
{
    const float w = largeurPour(2);
    toutes(6, 3);
    construire(std::vector<float>(6, w), 3);
    commencer();
    // The range belongs to the open job, so this test opens the job itself: a call to imprimer
    // would start another one. Six columns at two a page need three pages, one more than allowed.
    impression().DernierePage = 2;
    CompositionGrilleMan composition(*brs, options, etat);
    bool annuler = false;
    EXPECT_TRUE(composition.ImprimerGrille(annuler));
    EXPECT_TRUE(annuler);
    EXPECT_LE(terminer(etat.PageEntamee).size(), 2u);
}

TEST_F(Composition, CancelBeforeTheFirstRow_ReturnsTrueWithTheHeaderOnly)
{
    toutes(2, 5);
    construire({1440, 1440}, 5);
    bool annuler = true;
    bool resultat = false;
    const std::vector<testgp::Page> pages = imprimer(annuler, &resultat);
    // A cancel is not a failure: false is kept for a grid that is refused, as in the width tests.
    EXPECT_TRUE(resultat);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(textes(pages[0]).contains(QStringLiteral("Titre 0")));
    EXPECT_FALSE(textes(pages[0]).contains(QStringLiteral("r00c0")));
}

TEST_F(Composition, ExtraLinesAndBoldLastLine)
{
    options.LignesSup = 3;
    options.ImpLigneTotal = true;
    toutes(1, 10);
    construire({1440}, 10);
    const std::vector<testgp::Page> pages = imprimer();
    ASSERT_EQ(pages.size(), 1u);
    // The three extra lines add no cell text, so the pattern still finds the ten rows of the grid.
    EXPECT_EQ(textes(pages[0]).filter(QRegularExpression(QStringLiteral("^r\\d\\dc0$"))).size(), 10);
    // Only the 13th row is printed bold: one switch to bold after the title row.
    const testgp::Page& p = pages[0];
    const qsizetype dernier = p.lastIndexOf(QStringLiteral("22|r09c0|0"));
    ASSERT_GE(dernier, 0);
    EXPECT_FALSE(p.mid(0, dernier).mid(p.indexOf(QStringLiteral("22|r00c0|0"))).contains(QStringLiteral("25|1")));
    EXPECT_TRUE(p.mid(dernier).contains(QStringLiteral("25|1")));
}

TEST_F(Composition, ExtraHeaderLines_BoldFirstTextCutBeforeTheNextAndCounted)
{
    options.ImprimerEntetesSup = true;
    toutes(1, 2);
    construire({1440}, 2);
    brs->ImprimerGrilleViderEntete();
    brs->ImprimerGrilleAjouterEntete(1, 0, QStringLiteral("A"), true);
    brs->ImprimerGrilleAjouterEntete(1, 3, QStringLiteral("B"));
    brs->ImprimerGrilleAjouterEntete(2, 0, QStringLiteral("C"));
    const std::vector<testgp::Page> pages = imprimer();
    ASSERT_EQ(pages.size(), 1u);
    const testgp::Page& p = pages[0];
    const qsizetype a = p.indexOf(QStringLiteral("22|A|0"));
    ASSERT_GE(a, 0);
    // The column titles are printed further down, so a switch to bold found before A belongs to A
    // and not to them.
    EXPECT_TRUE(p.mid(0, a).contains(QStringLiteral("25|1")));
    EXPECT_EQ(etat.NbLignesEntetesSup, 2);
    const QStringList t = textes(p);
    EXPECT_LT(t.indexOf(QStringLiteral("A")), t.indexOf(QStringLiteral("B")));
    EXPECT_LT(t.indexOf(QStringLiteral("B")), t.indexOf(QStringLiteral("C")));
    EXPECT_LT(t.indexOf(QStringLiteral("C")), t.indexOf(QStringLiteral("Titre 0")));
}

TEST_F(Composition, ShadingAndSeparatorsFollowTheOptions)
{
    toutes(2, 4);
    construire({1440, 1440}, 4);
    const int sans = testgp::boitesGrises(imprimer().front());
    EXPECT_EQ(sans, 0);
    options.OmbragerEntete = true;
    options.ImpIntervalleOmbrage = true;
    options.IntervalleOmbrage = 2;
    // The second print starts from a fresh state instead of the one left by the first.
    etat = EtatImpressionGrille{};
    // Titles (2 cells) and rows 2 and 4 (2 cells each).
    EXPECT_EQ(testgp::boitesGrises(imprimer().front()), 6);
}

// The cell printer on one cell, its records read back.
struct CasCellule {
    const char* nom;
    const char* texte;
    // May be below 1, for a row too low to hold one line of text.
    float lignesRangee;   // the row height in text lines
    bool droite;
    // Regular expressions matched against the whole text, so the dots of an ellipsis are escaped.
    QStringList attendus; // patterns of the texts printed
    // Counts the lines the cell takes up, empty ones included: one word in a row of two lines
    // gives 2.
    int16_t lignes;
};

class Cellules : public Composition, public ::testing::WithParamInterface<CasCellule> {};

TEST_P(Cellules, PrintsItsPieces)
{
    const CasCellule& cas = GetParam();
    toutes(1, 1);
    construire({1000}, 1);
    commencer();
    IMP_Police(8, QStringLiteral("NORMAL"));
    // Measured after the font is set, because the height depends on it. The cell printer is called
    // directly here, so the test fills in this part of the state itself.
    etat.HauteurTexte = IMP_TexteHeight();
    brs->setRowHeight(static_cast<int32_t>(cas.lignesRangee * etat.HauteurTexte * 1440));
    CompositionGrilleMan composition(*brs, options, etat);
    float x = 1;
    // Starts at -1, a value no case expects, so a count that was not written would show.
    int16_t lignes = -1;
    StyleCellule style;
    style.BackColor = rt::vbWindowBackground;
    composition.xImprimerCellule(QString::fromUtf8(cas.texte), 0, x, style, lignes, false, false, true, true, false);
    // The cell moves x past its width and the gap to the next column: 1 + 0.694 + 0.025.
    EXPECT_FLOAT_EQ(x, 1 + 1000.0f / 1440 + 0.025f);
    EXPECT_EQ(lignes, cas.lignes);
    // A closing text that gives the page a known last entry; it is left out of the comparisons
    // below.
    IMP_Texte(QStringLiteral("fin"));
    const QStringList t = textes(terminer(true).front());
    ASSERT_EQ(t.size() - 1, cas.attendus.size()) << t.join(u'|').toStdString();
    for (qsizetype i = 0; i < cas.attendus.size(); ++i)
        EXPECT_TRUE(QRegularExpression(u'^' + cas.attendus[i] + u'$').match(t[i]).hasMatch()) << t[i].toStdString();
}

// The ellipsis marks a piece too long for the width, not lines dropped for lack of height: "A" and
// "deux" come out bare although text follows them. The pattern for the long text leaves the
// cutting point free but has no z, so the uncut alphabet cannot match it.
INSTANTIATE_TEST_SUITE_P(
    Cas, Cellules,
    ::testing::Values(
        CasCellule{"LineBreakInAOneLineRow_FirstPieceWithoutEllipsis", "A\r\nB", 1, false, {"A"}, 1},
        CasCellule{"LongTextInAOneLineRow_CutWithEllipsis", "abcdefghijklmnopqrstuvwxyz", 1, false,
                   {"abcdef[a-y]*\\.\\.\\."}, 1},
        CasCellule{"RowBelowHalfALine_TextStillPrintedOnOneLine", "court", 0.3f, false, {"court"}, 1},
        CasCellule{"TwoLineRow_TextThenAnEmptyLine", "court", 2, false, {"court"}, 2},
        CasCellule{"ThreePiecesInTwoLines_SecondWithoutEllipsis", "un\r\ndeux\r\ntrois", 2, false,
                   {"un", "deux"}, 2}),
    [](const ::testing::TestParamInfo<CasCellule>& i) { return std::string(i.param.nom); });

TEST_F(Composition, CheckBoxCell_DrawsATickedSquareThickerOnPaper)
{
    toutes(1, 1);
    // The grid is set up by hand because this test needs a check box column, declared and added
    // before Affiche.
    brs->Initialise(form, *grid);
    auto col = std::make_unique<clsColonneBrs>();
    col->NomChamp = QStringLiteral("COCHE");
    col->TypeChamp = kColCase;
    col->chkSelection = true;
    col->LongChamp = 4;
    ASSERT_TRUE(brs->AjouterCol(col));
    brs->AjouterTri(QStringLiteral("COCHE"), QString());
    brs->Affiche();
    for (const bool ecran : {true, false}) {
        commencer();
        IMP_Police(8, QStringLiteral("NORMAL"));
        etat.HauteurTexte = IMP_TexteHeight();
        // The two passes differ by this flag alone; the job is opened in the same way for both.
        etat.ImpressionEcran = ecran;
        CompositionGrilleMan composition(*brs, options, etat);
        float x = 1;
        int16_t lignes = 0;
        StyleCellule style;
        style.BackColor = rt::vbWindowBackground;
        composition.xImprimerCellule(QStringLiteral("-1"), 0, x, style, lignes, false, false, true, true, false);
        const testgp::Page page = terminer(true).front();
        // The same square is drawn with thickness 2 for the screen and 6 for paper.
        EXPECT_TRUE(page.contains(QStringLiteral("11|%1").arg(ecran ? 2 : 6))) << ecran;
        EXPECT_GE(page.filter(QRegularExpression(QStringLiteral("^32\\|"))).size(), 3) << ecran;
    }
}

} // namespace
