// The print routines in inches, checked through what the print output records of each call.
#include "travail.h"

#include "print/libimpri.h"
#include "print/printfile.h"

#include "runtime/msgbox.h"
#include "winapi/codepage.h"
#include "winapi/vberror.h"

using namespace vora;

namespace {

// The messages shown (the library catalogue is not loaded here: its title lookups complain
// in boxes of their own, which are left out).
QStringList affiches(const rt::ScriptedMsgBox& boites)
{
    QStringList textes;
    for (const rt::MsgBoxCall& appel : boites.calls())
        if (!appel.prompt.startsWith(QStringLiteral("EntLib(")))
            textes.append(appel.prompt);
    return textes;
}

class RoutinesTest : public testprint::PrintTest {
protected:
    // The base class is set up first, then the state shared by the print routines is reset and
    // given an output. The IMP_ routines find that output through impression(), so it must be
    // there before any of them is called.
    void SetUp() override
    {
        PrintTest::SetUp();
        reinitialiserImpression();
        EtatImpression& e = impression();
        e.SortieImpression = std::make_unique<clsVorSortieImp>();
        commencerEcran(*e.SortieImpression, ecran);
    }
    // The state is reset first because the output it owns draws on this fixture's canvas, which is
    // destroyed with the fixture after this method.
    void TearDown() override
    {
        reinitialiserImpression();
        PrintTest::TearDown();
    }

    // Valid only while the job exists: after an error that ends the job, the pointer is null and
    // this must not be called.
    clsVorSortieImp& sortie() { return *impression().SortieImpression; }

    // The records of the job so far, fields joined by "|", without the page's own
    // orientation record and the header.
    QStringList enregistrements()
    {
        // Reading the records ends the page and closes the job, so a test calls this once, after
        // its last drawing call.
        sortie().NewPage();
        const QByteArray octets = terminer(sortie());
        // Cuts off the index of a one-page job: the size field and three integers, 16 bytes in
        // all. With more pages, bytes of the index would remain in the text.
        const QString texte = winapi::fromWindows1252(octets.left(octets.size() - 4 - 4 * 3));
        QStringList liste;
        for (QString r : texte.split(QChar(u'\x02'), Qt::SkipEmptyParts)) {
            // The last separator goes before the others are replaced, so a record reads "07|720"
            // and not "07|720|".
            if (r.endsWith(QChar(u'\x01')))
                r.chop(1);
            r.replace(QChar(u'\x01'), u'|');
            // Only orientation 1 is left out; a job set to another orientation would show its
            // record 16 in the list.
            if (!r.startsWith(QStringLiteral("00|")) && r != QStringLiteral("16|1")
                && r != QStringLiteral("23") && r != QStringLiteral("21"))
                liste.append(r);
        }
        return liste;
    }

    prn::PictureCanvas ecran;
};

TEST_F(RoutinesTest, OutsideThePageRange_NothingIsDrawnButMeasuresWork)
{
    // The current page is 1, so a first page of 2 puts every routine outside the range. The move
    // on the next line goes straight to the output and is recorded all the same.
    impression().PremierePage = 2;
    sortie().setCurrentX(720);
    IMP_Texte(QStringLiteral("x"), 1, 1);
    IMP_Ligne(0, 0, 1, 1);
    IMP_Rectangle(0, 0, 1, 1);
    IMP_Cercle(1, 1, 1);
    EXPECT_EQ(IMP_XCourant(2), 0);
    EXPECT_FLOAT_EQ(sortie().CurrentX(), 720);
    EXPECT_TRUE(IMP_Police(0, QString(), true));
    EXPECT_GT(IMP_TexteWidth(QStringLiteral("abc")), 0);
    // The move made on the output itself is the only record: the routines wrote neither drawing
    // nor position, and the font call left no trace although it returned true.
    EXPECT_EQ(enregistrements(), QStringList({QStringLiteral("07|720")}));
}

TEST_F(RoutinesTest, Positions_ReadAndMove)
{
    IMP_XCourant(2);
    // A value of -1 reads the position without moving, as the next call still finds 2.
    EXPECT_FLOAT_EQ(IMP_XCourant(-1), 2);
    // Zero is a real position: the call returns the place before the move, 2, and the following
    // one finds 0.
    EXPECT_FLOAT_EQ(IMP_XCourant(0), 2);
    EXPECT_FLOAT_EQ(IMP_XCourant(), 0);
    IMP_YCourant(1.5f);
    EXPECT_FLOAT_EQ(IMP_YCourant(), 1.5f);
}

TEST_F(RoutinesTest, Texte_MovesAlignsAndWarnsOfAnUnknownAlignment)
{
    rt::ScriptedMsgBox boites;
    // With no text to print, the call still moves and sets up the output: one inch is 1440 twips,
    // so 1 and 2 become 07|1440 and 08|2880, but no record 22 is written.
    IMP_Texte(QString(), 1, 2);
    IMP_Texte(QStringLiteral("fin"), 4, std::nullopt, 0, QStringLiteral("DROITE"));
    // Alignment names are matched with their case: "droite" is unknown, brings up the message, and
    // the text is printed from the left, as 22|gauche|0 shows.
    IMP_Texte(QStringLiteral("gauche"), std::nullopt, std::nullopt, 0, QStringLiteral("droite"));
    EXPECT_EQ(affiches(boites), QStringList({"Alignment ERROR / ERREUR de justification"}));
    const QStringList r = enregistrements();
    EXPECT_EQ(r.mid(0, 4), QStringList({"07|1440", "08|2880", "30|1", "20|0"}));
    EXPECT_TRUE(r.contains(QStringLiteral("07|5760")));
    EXPECT_TRUE(r.contains(QStringLiteral("22|fin|1")));
    EXPECT_TRUE(r.contains(QStringLiteral("22|gauche|0")));
    // QStringList::filter keeps strings that contain the text anywhere, not just at the start, so
    // a value ending in 22 would be counted too.
    EXPECT_EQ(r.filter(QStringLiteral("22|")).size(), 2);
}

TEST_F(RoutinesTest, Police_ChangesOnlyWhatItIsGiven)
{
    EXPECT_TRUE(IMP_Police(0, QString(), true));
    EXPECT_TRUE(IMP_Police(0, QStringLiteral("GRAS")));
    EXPECT_TRUE(IMP_Police(12));
    // NORMAL clears bold, italic, underline and strikethrough before the other words apply, which
    // is why italic is recorded as 26|0 and then 26|1.
    EXPECT_TRUE(IMP_Police(0, QStringLiteral("NORMAL ITALIQUE")));
    // The colour is only remembered in the shared state here; no record 20 is written.
    IMP_Police(0, QString(), std::nullopt, QString(), 255);
    EXPECT_EQ(impression().CouleurCourante, 255);
    EXPECT_EQ(enregistrements(), QStringList({"29|Courier New", "25|1", "24|12", "25|0", "26|0",
                                              "27|0", "28|0", "26|1"}));
}

TEST_F(RoutinesTest, TexteWidth_TakesTheWidestLineInPiecesOf100)
{
    EXPECT_FLOAT_EQ(IMP_TexteWidth(QStringLiteral("ab\r\nabcdef")),
                    sortie().TextWidth(QStringLiteral("abcdef")) / 1440);
    // 250 characters are measured as 100, 100 and 50 and the widths added. The expected value is
    // built the same way, as the sum may differ from the width of the whole string.
    const QString longue = QString(250, u'm');
    const float attendu = (2 * sortie().TextWidth(QString(100, u'm'))
                           + sortie().TextWidth(QString(50, u'm'))) / 1440;
    EXPECT_FLOAT_EQ(IMP_TexteWidth(longue), attendu);
    EXPECT_FLOAT_EQ(IMP_LargeurPage(), sortie().ScaleWidth() / 1440);
}

TEST_F(RoutinesTest, LinesInBoxLinesModeAreFilledBoxes_OtherwisePens)
{
    // The line runs from 1 for 2 inches, to 3 * 1440 = 4320, and its thickness is in inches: 0.02
    // * 1440 = 28.8, so the filled box ends at 1468.8.
    IMP_LigneHorizontale(1, 1, 2, 0.02f);
    IMP_LigneVerticale(1, 1, 2);
    impression().LignesEnBoites = false;
    // Without box lines the thickness is a pen width, recorded as 11|3 ahead of a plain line.
    IMP_LigneHorizontale(1, 1, 2, 3);
    IMP_Ligne(0, 0, 1, 1, 0, 255, 2); // a thickness of 0 draws with 1
    EXPECT_EQ(enregistrements(),
              QStringList({"32|1440|1440|4320|1468.8|-1|2", "32|1440|1440|1440|4320|-1|0", "11|3",
                           "32|1440|1440|4320|1440|-1|0", "11|1", "10|2", "32|0|0|1440|1440|255|0",
                           "10|6"}));
}

TEST_F(RoutinesTest, Rectangles_InTheirCases)
{
    // Half an inch is 720 twips, laid inside the rectangle: the top runs from 1440 to 2160. The
    // bottom is drawn upwards from 2880 and reaches 2159, one twip beyond 2880 - 720.
    IMP_Rectangle(1, 1, 1, 1, 0.5f); // box-lines mode: four filled sides
    impression().LignesEnBoites = false;
    IMP_Rectangle(1, 1, 2, 1, 0, 12632256); // grey box, grey outline
    IMP_Rectangle(1, 1, 2, 1, 2, -1, 4);    // a hatched box
    IMP_Rectangle(1, 1, 1, 1, 1, -1, -1, true, 0.25f); // rounded, no outline
    const QStringList r = enregistrements();
    EXPECT_EQ(r.filter(QStringLiteral("32|")).mid(0, 4),
              QStringList({"32|1440|1440|2880|2160|-1|2", "32|1440|2880|2880|2159|-1|2",
                           "32|1440|1440|2160|2880|-1|2", "32|2880|1440|2160|2880|-1|2"}));
    EXPECT_TRUE(r.contains(QStringLiteral("19|12632256")));
    // Width and height are added to the corner: (1 + 2) * 1440 = 4320 and (1 + 1) * 1440 = 2880.
    EXPECT_TRUE(r.contains(QStringLiteral("32|1440|1440|4320|2880|12632256|1")));
    EXPECT_TRUE(r.contains(QStringLiteral("12|4")));
    EXPECT_TRUE(r.contains(QStringLiteral("32|1440|1440|4320|2880|-1|1")));
    EXPECT_TRUE(r.contains(QStringLiteral("10|5")));
    EXPECT_TRUE(r.contains(QStringLiteral("36|1|1|2|2|.25|.25")));
    // The fill style is put back to 1 at the end, so what is drawn next is not filled by accident.
    EXPECT_EQ(r.last(), QStringLiteral("12|1"));
}

TEST_F(RoutinesTest, OutlineOfFourSides_EndsAtTheBottomRight)
{
    impression().LignesEnBoites = false;
    IMP_Rectangle(1, 1, 2, 1);
    // The fourth side finishes at the top left, at 1440, 1440, yet the position read is the
    // opposite corner, 1 + 2 and 1 + 1. It has to be read before enregistrements closes the job.
    EXPECT_FLOAT_EQ(IMP_XCourant(), 3);
    EXPECT_FLOAT_EQ(IMP_YCourant(), 2);
    const QStringList r = enregistrements().filter(QStringLiteral("32|"));
    EXPECT_EQ(r, QStringList({"32|1440|1440|4320|1440|-1|0", "32|4320|1440|4320|2880|-1|0",
                              "32|4320|2880|1440|2880|-1|0", "32|1440|2880|1440|1440|-1|0"}));
}

TEST_F(RoutinesTest, Circle_IsBlackUnlessAColourIsGiven_FilledThenOutlined)
{
    // Sets the current colour to 255, yet both circles below are recorded with 0: a circle does
    // not take the text's colour.
    IMP_Police(0, QString(), std::nullopt, QString(), 255);
    IMP_Cercle(1, 1, 0.5f, 1, 1, 0xFF);
    const QStringList r = enregistrements();
    EXPECT_EQ(r.filter(QStringLiteral("31|")),
              QStringList({"31|1440|1440|720|0|-1", "31|1440|1440|720|0|-1"}));
    // Solid for the fill, then back to transparent for the outline and after.
    EXPECT_EQ(r.filter(QStringLiteral("12|")), QStringList({"12|1", "12|0", "12|1"}));
    EXPECT_EQ(sortie().FillStyle(), 1);
}

TEST_F(RoutinesTest, Image_FittedIntoABoxIsCentred)
{
    QImage deuxSurUn(192, 96, QImage::Format_RGB32);
    deuxSurUn.fill(Qt::blue);
    // 3780 dots per metre is about 96 per inch, so 192 by 96 pixels measure 2 by 1 inches, within
    // the tolerance used below.
    deuxSurUn.setDotsPerMeterX(3780);
    deuxSurUn.setDotsPerMeterY(3780);
    ASSERT_TRUE(deuxSurUn.save(chemin(QStringLiteral("large.png"))));
    ASSERT_TRUE(IMP_ChargerImage(QStringLiteral("large"), chemin(QStringLiteral("large.png"))));
    float ln = 0;
    float hn = 0;
    IMP_InfoImage(QStringLiteral("large"), ln, hn);
    EXPECT_NEAR(ln, 2, 1e-3);
    EXPECT_NEAR(hn, 1, 1e-3);
    // Fitted into a one-inch square, the picture is scaled by a half to 1 by .5, and the spare
    // height is shared: 1 + (1 - .5) / 2 = 1.25.
    IMP_Image(QStringLiteral("large"), 1, 1, 1, 1, 3, 5);
    // Here the picture keeps its size and is cropped: the record takes one square inch starting at
    // ln - 1, hn - 1, its bottom right part.
    IMP_Image(QStringLiteral("large"), 1, 1, 1, 1, 2, 4);
    rt::ScriptedMsgBox boites;
    IMP_Image(QStringLiteral("absente"), 1, 1, 1, 1, 1, 1);
    EXPECT_EQ(affiches(boites), QStringList({"Image non chargée"}));
    const QStringList r = enregistrements().filter(QStringLiteral("33|"));
    ASSERT_EQ(r.size(), 2);
    EXPECT_EQ(r[0], QStringLiteral("33|large|1|1.25|1|.5|0|0|-1|-1"));
    EXPECT_EQ(r[1], QStringLiteral("33|large|1|1|1|1|") + valeurSingle(ln - 1) + u'|'
                        + valeurSingle(hn - 1) + QStringLiteral("|1|1"));
}

TEST_F(RoutinesTest, ShadedText_WidensItsBoxOnTheScreen)
{
    // Starts narrower than the text and is passed by address, so the routine can return the width
    // it used: the text's width plus three per cent.
    float largeur = 0.1f;
    const float texte = IMP_TexteWidth(QStringLiteral("Un texte assez long"));
    IMP_TexteGrise(QStringLiteral("Un texte assez long"), 1, 1, 0, QStringLiteral("GAUCHE"), -1,
                   0xC0C0C0, &largeur);
    EXPECT_FLOAT_EQ(largeur, texte * 1.03f);
    const QStringList r = enregistrements();
    EXPECT_TRUE(r.contains(QStringLiteral("22|Un texte assez long|0")));
}

TEST_F(RoutinesTest, Capture_KeepsPositionsAndTexts)
{
    impression().CaptureTextes = true;
    IMP_Texte(QStringLiteral("a"), 1, 2);
    IMP_Texte(QString(), 0.5f, 0);
    EXPECT_EQ(impression().NbTextesCaptures, 2);
    // Seven digits for the vertical position, seven for the horizontal, then the text: 2 inches
    // give 0002880 and 1 inch gives 0001440. With the vertical part first and the zeros in front,
    // sorting the strings puts them in reading order.
    EXPECT_EQ(impression().TextesCaptures[0], QStringLiteral("00028800001440a"));
    EXPECT_EQ(impression().TextesCaptures[1], QStringLiteral("00000000000720"));
}

TEST_F(RoutinesTest, Header_PrintsOrganisationTitleDateAndPage)
{
    impression().NoPageCourante = 3;
    IMP_Entete(QStringLiteral("Liste"), QStringLiteral("Société"), std::nullopt, 0.35f, nullptr,
               true, true, QStringLiteral("14 décembre"));
    EXPECT_EQ(impression().DescriptionImp, QStringLiteral("Liste"));
    const QStringList r = enregistrements().filter(QStringLiteral("22|"));
    // The right-aligned date and page number are written before the organisation and the title,
    // which start from the left.
    EXPECT_EQ(r, QStringList({"22|14 décembre|1", "22|Page 3|1", "22|Société|0", "22|Liste|0"}));
}

TEST_F(RoutinesTest, TexteDecoupe_CutsInInchesOnTheJobsOutput)
{
    // The list arrives with three places for the lines, and the width of 0.5 inch is 720 twips,
    // the limit checked on each line.
    QStringList lignes(3);
    const int16_t nb = IMP_TexteDecoupe(QStringLiteral("un deux trois quatre cinq six"), lignes, 0.5f);
    EXPECT_EQ(nb, 3);
    for (const QString& ligne : lignes)
        EXPECT_LE(sortie().TextWidth(ligne), 720);
}

} // namespace

namespace {

TEST_F(RoutinesTest, NouvellePage_BreaksOnlyInsideTheRange_FinPastItsEnd)
{
    // Removes the wait between pages for this test; the last line sets it to 0.1.
    xIMP_PauseEntrePages(0);
    impression().PremierePage = 2;
    impression().DernierePage = 3;
    // Starts as true so that the first check proves the routine wrote false.
    bool fin = true;
    IMP_Texte(QStringLiteral("un"), 1, 1);
    IMP_NouvellePage(&fin); // page 1 is outside: no break
    EXPECT_FALSE(fin);
    EXPECT_EQ(sortie().NbPage(), 0);
    IMP_Texte(QStringLiteral("deux"), 1, 1);
    IMP_NouvellePage(&fin);
    EXPECT_FALSE(fin);
    EXPECT_EQ(sortie().NbPage(), 1);
    // This ends page 3, the last of the range. The page number moves on to 4, past the limit, and
    // the caller is told to stop.
    IMP_NouvellePage(&fin);
    EXPECT_TRUE(fin);
    EXPECT_EQ(impression().NoPageCourante, 4);
    IMP_FinDocument();
    EXPECT_EQ(impression().NoPageCourante, 1);
    // Pages 2 and 3 of the document are the file's only two; page 1 was counted but never written.
    EXPECT_EQ(sortie().NbPage(), 2);
    xIMP_PauseEntrePages(0.1f);
}

TEST_F(RoutinesTest, Erreur_OffersToRetryPrinterErrorsAndEndsTheJobOtherwise)
{
    rt::ScriptedMsgBox boites;
    winapi::Err().raise(483);
    // The answer has to be queued before IMP_Erreur shows its box. Retry makes it return false and
    // keeps the job.
    boites.queue(4); // retry
    EXPECT_FALSE(IMP_Erreur());
    EXPECT_NE(impression().SortieImpression, nullptr);
    winapi::Err().raise(5);
    // Another kind of error returns true and destroys the output, so sortie() can no longer be
    // used in this test.
    EXPECT_TRUE(IMP_Erreur());
    EXPECT_EQ(impression().SortieImpression, nullptr);
    // The error object is reached through a global call, so it is cleared to keep this error out
    // of later tests.
    winapi::Err().clear();
}

} // namespace
