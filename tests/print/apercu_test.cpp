// A screen job from IMP_Initialise to the preview of IMP_fin, and the printer dialog on fake
// printers: paging, the page box, search, printing a page range to PDF, the text export, the
// dialog's lists, its settings and Cancel.
#include "print/frmImp.h"
#include "print/frmImprimante.h"
#include "print/libimpri.h"

#include "core/contexte.h"
#include "core/controles.h"
#include "core/profils.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/controls.h"
#include "runtime/keys.h"
#include "printer/picturecanvas.h"
#include "runtime/toolbar.h"
#include "runtime/twips.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"
#include "support/print/boiteimage.h"
#include "support/print/motspdf.h"

#include <QApplication>
#include <QToolButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QWheelEvent>
#include <cmath>
#include <optional>
#include <QProcess>
#include <QSet>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace vora;

namespace {

// A number box's value without its mask's prompts.
QString nombre(const rt::MaskEdBox* boite)
{
    // Underscores are removed wherever they stand, then outer blanks, so a box reading "4____"
    // compares equal to "4". Without this the expected text would depend on the width of the mask.
    return LIB_LireCtrl(boite).remove(u'_').trimmed();
}

// Starts from the PDF printer's description and replaces its name and capabilities, so whatever is
// not set here, such as the margins, stays that of the PDF printer.
prn::PrinterDevice imprimante(const QString& nom, int32_t copies, bool rectoVerso)
{
    prn::PrinterDevice d = prn::pdfPrinter();
    d.deviceName = nom;
    d.caps.maxCopies = copies;
    d.caps.duplex = rectoVerso;
    // Sizes are in tenths of a millimetre: 2159 by 2794 is 8.5 by 11 inches. The order matters to
    // the dialog tests: A4 comes before Letter and Legal after it, and a Letter request must list
    // the first two.
    d.caps.papers = {prn::PaperFormat{9, QStringLiteral("A4"), QSize(2100, 2970)},
                     prn::PaperFormat{1, QStringLiteral("Letter"), QSize(2159, 2794)},
                     prn::PaperFormat{5, QStringLiteral("Legal"), QSize(2159, 3556)}};
    // The bin numbers are deliberately not in ascending order. Tests reach "Manuel" by its list
    // index 1 and by its number 4, so swapping the entries would break both the dialog tests and
    // the bin list test.
    d.caps.bins = {prn::PaperBinInfo{7, QStringLiteral("Automatique")},
                   prn::PaperBinInfo{4, QStringLiteral("Manuel")}};
    return d;
}

// Fixture for the screen and printer jobs. GoogleTest builds a new object for each test, but the
// context, the printer list, the job state and the two forms are shared by the whole process;
// SetUp puts them in a known state and TearDown releases what a test stopped by a failed ASSERT
// may have left open.
class Apercu : public EnvironnementLibrairie {
protected:
    // Holds the settings files, the print files and the PDFs of one test, and is deleted with the
    // fixture. Settings saved by one test therefore cannot change how the next one opens.
    QTemporaryDir dossier;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        ctx().RepertoireIni = dossier.path() + u'/';
        ctx().RepertoireImpression = dossier.path() + u'/';
        ctx().CodeUsager = QStringLiteral("TEST");
        ctx().NoTache = QStringLiteral("1");
        xIMP_PauseEntrePages(0);
        // The output file is named before the list is built, because the list receives a copy of
        // this description. Setting `pdfFile` later would change only the fixture's member, and
        // jobs would not write to the path the tests read.
        pdf = prn::pdfPrinter();
        pdf.pdfFile = dossier.filePath(QStringLiteral("sortie.pdf"));
        // Index 0 is a duplex printer with up to 99 copies, index 1 a one-copy simplex printer,
        // index 2 the PDF printer. Several tests select by these positions.
        prn::setPrinters({imprimante(QStringLiteral("Bureau"), 99, true),
                          imprimante(QStringLiteral("Etiquettes"), 1, false), pdf});
        // "Bureau" is the current printer at the start of each test. The tests of Cancel and of a
        // job without dialog compare against it.
        prn::setPrinter(0);
    }

    void TearDown() override
    {
        // Asks for the instance only if there is one, so that cleaning up does not create the form
        // it means to unload.
        if (frmImprimante* f = frmImprimante::instanceExistante())
            f->UnloadForm();
        // Drops the job's output object if a test ended before IMP_fin did. Resetting an empty
        // pointer does nothing, so this also suits tests that closed their job normally.
        impression().SortieImpression.reset();
        if (frmImp* f = frmImp::instanceExistante())
            f->UnloadForm();
        // The printer list is global: the fake printers would otherwise stay in place for tests
        // that run after this fixture.
        prn::setPrinters(prn::systemPrinters());
        EnvironnementLibrairie::TearDown();
    }

    // `boutons`: the preview shows its print and export buttons.
    static bool commencer(bool ecran, const QString& pdf = QString(), const QVariant& sansDialogue = {},
                          bool paysage = false, bool boutons = true)
    {
        // No database here: no margin key, so that no offsets are asked of one.
        return IMP_Initialise(ecran, paysage, 1, sansDialogue, {}, {}, {}, QString(), pdf, 0, boutons, 1, boutons, 0,
                              true, QString());
    }

    // Five pages, each with "Page n" and, on page 3 only, "Trésor".
    static void composer(int32_t pages = 5)
    {
        // A break is put between pages and not after the last one, so five pages take four breaks.
        // "Gauche" and "Droite" share the height 2.0 on purpose: the export test expects them on
        // one line of text.
        for (int32_t p = 1; p <= pages; ++p) {
            IMP_Texte(QStringLiteral("Page ") + QString::number(p), 1.0f, 1.0f);
            IMP_Texte(QStringLiteral("Gauche"), 0.5f, 2.0f);
            IMP_Texte(QStringLiteral("Droite"), 3.0f, 2.0f);
            if (p == 3)
                IMP_Texte(QStringLiteral("Trésor"), 1.0f, 3.0f);
            if (p < pages)
                IMP_NouvellePage();
        }
        // Ends the last page, which has no break of its own, and with it the document. A test that
        // needs a file without this ending composes its pages itself.
        IMP_FinDocument();
    }

    // Ends the job; `pendant` runs inside the preview.
    static void apercu(const std::function<void(frmImp&)>& pendant)
    {
        // The hook must exist before IMP_fin, which shows the preview and comes back once it is
        // closed; it stays active until the end of this function. It answers to the form named
        // "frmImp", which is what makes the cast valid.
        const test::PendantAffichage etapes(
            [&](rt::Form& f) { pendant(static_cast<frmImp&>(f)); }, QStringLiteral("frmImp"));
        IMP_fin();
    }

    // Reads the page from the job's output object, not from what the form displays, so a page box
    // showing a wrong number cannot hide an error. Call it while the preview is open: the output
    // object is gone once IMP_fin returns.
    static int32_t page(frmImp& f) { Q_UNUSED(f); return impression().SortieImpression->PageCourante(); }

    // Prints pages `debut` to `fin` from the preview on the PDF printer (sorted last);
    // `avantOk` runs as the dialog is confirmed.
    static void imprimerEnPdf(frmImp& f, int32_t debut, int32_t fin, const std::function<void()>& avantOk = {})
    {
        // Installed before the button is pressed, since the dialog opens and closes within that
        // call. A hook created afterwards would never see it.
        const test::PendantAffichage dialogue(
            [&](rt::Form& form) {
                auto& d = static_cast<frmImprimante&>(form);
                d.cboImprimante->setListIndex(int16_t(d.cboImprimante->listCount() - 1));
                // Pending events are handled before the range is typed, so that whatever follows
                // from choosing the printer is done by the time the two page numbers are set.
                rt::DoEvents();
                d.txtPageDebut->setText(QString::number(debut));
                d.txtPageFin->setText(QString::number(fin));
                if (avantOk)
                    avantOk();
                test::cliquer(d.cmdOk);
            },
            QStringLiteral("frmImprimante"));
        // Calls the toolbar's handler directly with the button's key, which skips the mouse and
        // the button's enabled state. Tests about the buttons themselves click their widgets
        // instead.
        f.tlbImp_ButtonClick(QStringLiteral("IM"));
    }

    // What a poppler tool says of the PDF file: its output, and nothing on its error stream.
    QString poppler(const QString& outil) const
    {
        // pdftotext would write a text file beside the PDF unless told "-" for its standard
        // output; pdfinfo writes there anyway and takes no such argument.
        QStringList arguments{pdf.pdfFile};
        if (outil == QStringLiteral("pdftotext"))
            arguments << QStringLiteral("-");
        QProcess p;
        p.start(outil, arguments);
        // Also false when the tool could not be started. EXPECT is used because ASSERT needs a
        // function returning void; after a failure the text returned is whatever was read,
        // possibly nothing.
        EXPECT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    static void touche(frmImp& f, int16_t code, int16_t shift = 0)
    {
        // Focus goes to the picture behind the page first, as the same keys mean something else in
        // the page box. The key is then given straight to the form's handler, so this tests the
        // key table and not the delivery by the keyboard, which other tests cover with QTest.
        f.picArriere->setFocus();
        // The handler takes the code by reference and may change it, so it gets a local variable.
        int16_t k = code;
        f.onKeyDown(k, shift);
    }

    // Description of the PDF printer with its output file, kept so that tests know which file to
    // read back. Tests that name another file, or none, do not use it.
    prn::PrinterDevice pdf;
};

// Follows a screen job to its end. On page 1 of 5 the button to the first page is off and the one
// to the last page is on; closing the preview deletes the print file and releases the output
// object.
TEST_F(Apercu, ScreenJobEndsInThePreviewAndDeletesItsFile)
{
    ASSERT_TRUE(commencer(true));
    EXPECT_TRUE(impression().ImpressionInitialisee);
    composer();
    // Read now because the output object no longer exists after the preview, when the file's
    // absence is checked.
    const QString fichier = impression().SortieImpression->NomFichierImpression();
    bool montre = false;
    apercu([&](frmImp& f) {
        montre = true;
        EXPECT_EQ(page(f), 1);
        EXPECT_EQ(f.pnlNbPage->caption(), QStringLiteral(" / 5"));
        EXPECT_FALSE(f.tlbImp->buttons().item(QStringLiteral("PP"))->enabled());
        EXPECT_TRUE(f.tlbImp->buttons().item(QStringLiteral("DP"))->enabled());
    });
    // Without this flag a preview that never opened would pass, as none of the expectations inside
    // the callback would have run.
    EXPECT_TRUE(montre);
    EXPECT_FALSE(QFile::exists(fichier));
    EXPECT_EQ(impression().SortieImpression, nullptr);
}

TEST_F(Apercu, EveryKeyOfTheTableAndEveryPagingButtonMoveThroughThePages)
{
    ASSERT_TRUE(commencer(true));
    composer();
    apercu([&](frmImp& f) {
        struct Cas {
            int16_t code;
            int16_t shift;
            int32_t attendue;
        };
        // Each row starts from the page the row before it left: from 1 the keys lead to 2, 3, 2,
        // 5, 1, 5 and 1. With Ctrl, PageDown and PageUp act as End and Home do. Inserting or
        // moving a row changes the pages expected after it.
        const Cas cas[] = {
            {rt::vbKeyPageDown, 0, 2}, {rt::vbKeyPageDown, 0, 3}, {rt::vbKeyPageUp, 0, 2},
            {rt::vbKeyEnd, 0, 5},      {rt::vbKeyHome, 0, 1},     {rt::vbKeyPageDown, rt::vbCtrlMask, 5},
            {rt::vbKeyPageUp, rt::vbCtrlMask, 1},
        };
        for (const Cas& c : cas) {
            touche(f, c.code, c.shift);
            EXPECT_EQ(page(f), c.attendue) << c.code << " " << c.shift;
        }
        // From page 1, where the table ended, the buttons lead to the last page 5, back one to 4,
        // to the first page and on to 2; the page box must then show 2 as well.
        f.tlbImp_ButtonClick(QStringLiteral("DP"));
        EXPECT_EQ(page(f), 5);
        f.tlbImp_ButtonClick(QStringLiteral("PR"));
        EXPECT_EQ(page(f), 4);
        f.tlbImp_ButtonClick(QStringLiteral("PP"));
        EXPECT_EQ(page(f), 1);
        f.tlbImp_ButtonClick(QStringLiteral("PS"));
        EXPECT_EQ(page(f), 2);
        EXPECT_EQ(nombre(f.txtNoPage), QStringLiteral("2"));
        // The zoom keys change the factor (what it does to the page is tested below).
        f.setZoom(1.0f);
        // The factor divides the page's size: minus raises it from 1 to 1.2 and makes the page
        // smaller, plus brings it back. Reading it as a magnification turns each zoom test upside
        // down.
        touche(f, rt::vbKeySubtract);
        EXPECT_FLOAT_EQ(f.zoom(), 1.2f);
        touche(f, rt::vbKeyAdd);
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
    });
}

// PageDown and PageUp typed on the keyboard move one page at a time wherever the focus is
// but in the page box, where the page stays.
TEST_F(Apercu, RealPageKeysMoveOnePageFromThePageAndTheScrollBarButNotFromThePageBox)
{
    ASSERT_TRUE(commencer(true));
    composer();
    apercu([&](frmImp& f) {
        struct Cas {
            const char* nom;
            rt::Control* focus;
            QList<int32_t> pages; // after PageDown, PageDown, PageUp
        };
        const Cas cas[] = {
            {"picImpression", f.picImpression, {2, 3, 2}},
            {"vsbImpression", f.vsbImpression, {2, 3, 2}},
            {"txtNoPage", f.txtNoPage, {1, 1, 1}},
        };
        for (const Cas& c : cas) {
            // Returns to page 1 before each row, since the scroll bar and page rows leave the
            // preview on page 2.
            f.tlbImp_ButtonClick(QStringLiteral("PP"));
            ASSERT_EQ(page(f), 1);
            ASSERT_TRUE(c.focus->setFocus()) << c.nom;
            rt::DoEvents();
            // The keys are sent to the widget Qt says has the focus, so this must be the control
            // under test; otherwise a row would pass or fail for another control.
            ASSERT_EQ(QApplication::focusWidget(), c.focus->widget()) << c.nom;
            QList<int32_t> vues;
            for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_PageUp}) {
                QTest::keyClick(QApplication::focusWidget(), k);
                rt::DoEvents();
                vues << page(f);
            }
            EXPECT_EQ(vues, c.pages) << c.nom;
        }
    });
}

// With a single page there is nothing to turn to, so the four paging buttons are off and PageDown
// and PageUp scroll instead. Page 1 stays current throughout.
TEST_F(Apercu, OnAOnePageJobPagingIsOffAndPageDownScrollsThePage)
{
    ASSERT_TRUE(commencer(true));
    composer(1);
    apercu([&](frmImp& f) {
        for (const char* cle : {"PP", "PR", "PS", "DP"})
            EXPECT_FALSE(f.tlbImp->buttons().item(QString::fromLatin1(cle))->enabled()) << cle;
        f.move(0, 0, 6000, 5000); // a frame smaller than the page
        rt::DoEvents();
        ASSERT_TRUE(f.vsbImpression->enabled());
        const int16_t max = f.vsbImpression->max();
        const int32_t haut = f.picImpression->top();
        touche(f, rt::vbKeyPageDown);
        // The first PageDown goes to half of the bar's range and the second to its end. Rounding
        // follows lround, halves away from zero: a range of 101 gives 51.
        EXPECT_EQ(f.vsbImpression->value(), int16_t(std::lround(max / 2.0)));
        EXPECT_LT(f.picImpression->top(), haut);
        touche(f, rt::vbKeyPageDown);
        EXPECT_EQ(f.vsbImpression->value(), max);
        touche(f, rt::vbKeyPageUp);
        // One PageUp from the bottom comes back to 1 directly, without stopping half way, and to 1
        // rather than 0.
        EXPECT_EQ(f.vsbImpression->value(), 1);
        EXPECT_EQ(page(f), 1);
    });
}

// Covers both ways a typed page takes effect: at once with Return, or when the box's timer ticks.
// A number outside 1 to 5 leaves the page alone and is replaced in the box by the current page.
TEST_F(Apercu, PageBoxShowsAPageInRangeAndPutsTheCurrentOneBackOtherwise)
{
    ASSERT_TRUE(commencer(true));
    composer();
    apercu([&](frmImp& f) {
        f.txtNoPage->setFocus();
        rt::DoEvents();
        // Emptied before typing, so that the digits do not join the number already shown.
        f.txtNoPage->setText(QString());
        test::taper(f.txtNoPage, QStringLiteral("4"));
        int16_t entree = rt::vbKeyReturn;
        f.txtNoPage->onKeyPress(entree);
        EXPECT_EQ(page(f), 4);
        f.txtNoPage->setText(QString());
        test::taper(f.txtNoPage, QStringLiteral("12"));
        EXPECT_TRUE(f.tmrAffichePage->enabled());
        // Runs the timer's handler now instead of waiting for its interval. "12" is beyond the
        // fifth page, so page 4 stays, the box shows 4 again and the timer stops itself.
        EXPECT_TRUE(f.tmrAffichePage->tick());
        EXPECT_EQ(page(f), 4);
        EXPECT_EQ(nombre(f.txtNoPage), QStringLiteral("4"));
        EXPECT_FALSE(f.tmrAffichePage->enabled());
    });
}

TEST_F(Apercu, SearchGoesForwardBackwardAndFromTheStart)
{
    ASSERT_TRUE(commencer(true));
    composer();
    apercu([&](frmImp& f) {
        // Typed without its accent or capital, the word must still find "Trésor", which only page
        // 3 holds.
        f.txtRechercher->setText(QStringLiteral("tresor"));
        f.tlbImp_ButtonClick(QStringLiteral("RE"));
        EXPECT_EQ(page(f), 3);
        // The count is kept because message boxes add up over the test; the failed search must add
        // exactly one.
        const qsizetype avant = boites.calls().size();
        f.tlbImp_ButtonClick(QStringLiteral("RS"));
        EXPECT_EQ(page(f), 3) << "no page after 3 holds the word";
        ASSERT_EQ(boites.calls().size(), avant + 1);
        EXPECT_TRUE(boites.calls().back().prompt.startsWith(QStringLiteral("tresor : ")));
        // From the last page, searching backward must come to page 3 again, which shows that the
        // direction is followed from the current page.
        f.tlbImp_ButtonClick(QStringLiteral("DP"));
        f.tlbImp_ButtonClick(QStringLiteral("RP"));
        EXPECT_EQ(page(f), 3);
        // The preview is on page 3, so a search that merely went forward would miss "Page 2". A
        // changed word makes "next" begin at the first page.
        f.txtRechercher->setText(QStringLiteral("Page 2"));
        f.tlbImp_ButtonClick(QStringLiteral("RS")); // a new word starts again from page 1
        EXPECT_EQ(page(f), 2);
    });
}

TEST_F(Apercu, ExportWritesEachPagesTextsByPositionOneLineAPosition)
{
    ASSERT_TRUE(commencer(true));
    composer(2);
    const QString chemin = dossier.filePath(QStringLiteral("export.txt"));
    apercu([&](frmImp& f) { EXPECT_TRUE(f.xExporterVers(chemin)); });
    QFile fichier(chemin);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    // A text is followed by ";" and a line ends with CR LF. "Page 1" is alone at its height, while
    // "Gauche" and "Droite" share theirs and so share a line, from left to right.
    EXPECT_EQ(fichier.readAll(), QByteArray("Page 1;\r\nGauche;Droite;\r\nPage 2;\r\nGauche;Droite;\r\n"));
    // The export must leave text capture off again, or later drawing of pages would still run in
    // that mode.
    EXPECT_FALSE(impression().CaptureTextes);
}

TEST_F(Apercu, ExportToAFolderThatCannotBeWrittenShowsAMessageAndStaysOpen)
{
    ASSERT_TRUE(commencer(true));
    composer(1);
    bool ouvert = false;
    apercu([&](frmImp& f) {
        // The folder "absent" does not exist, so the file cannot be created. The call has to
        // report this by its result and a message, and not by closing the preview.
        EXPECT_FALSE(f.xExporterVers(dossier.filePath(QStringLiteral("absent/export.txt"))));
        // Taken inside the callback, because the preview is closed by the time IMP_fin returns.
        ouvert = f.visible();
    });
    EXPECT_TRUE(ouvert);
    EXPECT_FALSE(boites.calls().empty());
}

// Prints a part of the job from the preview, checks that the page on screen is restored, then
// counts the pages of the PDF by having them turned into images.
TEST_F(Apercu, PrintingPagesTwoToThreeOfFiveGivesATwoPagePdf)
{
    ASSERT_TRUE(commencer(true));
    composer();
    apercu([&](frmImp& f) {
        imprimerEnPdf(f, 2, 3);
        EXPECT_EQ(page(f), 1) << "the page shown comes back";
    });
    EXPECT_EQ(impression().ChoixImprimante.Imprimante, prn::kPdfPrinterName);
    ASSERT_TRUE(QFile::exists(pdf.pdfFile));
    QProcess pdftoppm;
    // pdftoppm writes one image a page, named from the prefix "p", so counting the files counts
    // the pages. Ten dots an inch is enough, as the pictures themselves are not looked at.
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("10"), QStringLiteral("-png"),
                                                  pdf.pdfFile, dossier.filePath(QStringLiteral("p"))});
    ASSERT_TRUE(pdftoppm.waitForFinished(30000));
    EXPECT_EQ(QDir(dossier.path()).entryList({QStringLiteral("p-*.png")}).size(), 2);
}

// Printing from the preview draws pages while the window can still receive events. A resize at
// that moment must neither add the redrawn page to the PDF nor be lost: the screen has to fit the
// new width once printing ends.
TEST_F(Apercu, AWindowResizedWhilePagesPrintAddsNoPageAndThePageFitsItAfterwards)
{
    ASSERT_TRUE(commencer(true));
    composer();
    apercu([&](frmImp& f) {
        const float ouverture = f.zoom();
        // A timer of zero queues the move just before OK is clicked, so it runs when events are
        // next handled, after the dialog is confirmed, and not during the dialog's own set-up.
        imprimerEnPdf(f, 2, 3, [&f] { QTimer::singleShot(0, &f, [&f] { f.move(0, 0, 15000, 9000); }); });
        EXPECT_EQ(f.width(), 15000) << "resized while the pages printed";
        // A wider window leaves room for a larger page, hence a smaller factor than at opening.
        EXPECT_LT(f.zoom(), ouverture);
        EXPECT_EQ(page(f), 1);
        EXPECT_EQ(LIB_LireCtrl(f.txtNoPage).trimmed(), QStringLiteral("1"));
    });
    const QString texte = poppler(QStringLiteral("pdftotext"));
    // The text is counted in the whole PDF: a page redrawn for the screen that slipped into the
    // print would make three, or bring "Page 1" in.
    EXPECT_EQ(texte.count(QStringLiteral("Page ")), 2) << texte.toStdString();
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 2")));
    EXPECT_TRUE(texte.contains(QStringLiteral("Page 3")));
}

TEST_F(Apercu, PrintingEveryPageEndsTheDocumentThoughTheFileLacksItsEndRecord)
{
    ASSERT_TRUE(commencer(true));
    for (int32_t p = 1; p <= 3; ++p) {
        IMP_Texte(QStringLiteral("Page ") + QString::number(p), 1.0f, 1.0f);
        IMP_NouvellePage();
    }
    // No IMP_FinDocument: the file's last page ends with its page break alone.
    apercu([&](frmImp& f) {
        // Three pages with three breaks count as three: the final break does not open an empty
        // fourth page. This is checked first, as the range printed below relies on it.
        ASSERT_EQ(impression().SortieImpression->NbPage(), 3);
        imprimerEnPdf(f, 1, 3);
        // Checked while the preview is still open: the print job must be ended by the printing
        // itself and not by the closing of the preview, or the PDF would be incomplete at this
        // point.
        EXPECT_FALSE(prn::printer().printing());
        ASSERT_TRUE(QFile::exists(pdf.pdfFile));
        // The number must follow the blanks and end its line, so 13 or 30 pages do not match.
        static const QRegularExpression troisPages(QStringLiteral("Pages:\\s+3\\n"));
        EXPECT_TRUE(poppler(QStringLiteral("pdfinfo")).contains(troisPages));
        EXPECT_EQ(poppler(QStringLiteral("pdftotext")).count(QStringLiteral("Page ")), 3);
    });
}

TEST_F(Apercu, PrintingFromThePreviewKeepsTextsWindows1252Lacks)
{
    // The fonts of the test machine draw these; "日本" is followed through the file elsewhere.
    const QString texte = QStringLiteral("Łódź Ωμέγα Привет");
    ASSERT_TRUE(commencer(true));
    IMP_Texte(texte, 1.0f, 1.0f);
    IMP_FinDocument();
    apercu([&](frmImp& f) { imprimerEnPdf(f, 1, 1); });
    // It is the job's only text, so the whole output must equal it once trimmed; pdftotext adds a
    // line end and a form feed after the page.
    EXPECT_EQ(poppler(QStringLiteral("pdftotext")).trimmed(), texte);
}

// Naming a PDF file selects the PDF printer as the job starts, before any text, though "Bureau"
// was current. No hook for the dialog is set, since none may appear on this path.
TEST_F(Apercu, PdfFileNameSendsAPrinterJobToThePdfPrinter)
{
    const QString fichier = dossier.filePath(QStringLiteral("direct.pdf"));
    ASSERT_TRUE(commencer(false, fichier));
    EXPECT_EQ(prn::printer().DeviceName(), prn::kPdfPrinterName);
    composer(2);
    IMP_fin();
    EXPECT_TRUE(QFile::exists(fichier));
}

// Two jobs that skip the dialog. With no earlier choice the current printer is kept and the range
// is 1 to 32000; with a recorded choice its printer, bin and range are taken.
TEST_F(Apercu, WithoutDialogueTheLastChoiceIsTakenOrTheCurrentPrinterKept)
{
    ASSERT_TRUE(commencer(false, QString(), true));
    EXPECT_EQ(prn::printer().DeviceName(), QStringLiteral("Bureau"));
    EXPECT_EQ(impression().PremierePage, 1);
    EXPECT_EQ(impression().DernierePage, 32000);
    // Ends the first job before the recorded choice is replaced and another job begins, since both
    // use the same shared job state.
    IMP_fin();

    // Bin 4 and pages 5 to 7 differ from the defaults, so each value found below can only come
    // from this record.
    impression().ChoixImprimante = EnrChoixImprimante{QStringLiteral("Etiquettes"), 4, 1, 1, 5, 7};
    ASSERT_TRUE(commencer(false, QString(), true));
    EXPECT_EQ(prn::printer().DeviceName(), QStringLiteral("Etiquettes"));
    EXPECT_EQ(prn::printer().PaperBin(), 4);
    EXPECT_EQ(impression().PremierePage, 5);
    EXPECT_EQ(impression().DernierePage, 7);
    IMP_fin();
}

// The dialog switches the current printer as soon as one is selected in its list, before OK.
// Cancelling therefore has to put the earlier one back, as well as refuse the job.
TEST_F(Apercu, CancelledDialogGivesFalseAndLeavesThePrinterAsItWas)
{
    const test::PendantAffichage dialogue(
        [&](rt::Form& form) {
            auto& d = static_cast<frmImprimante&>(form);
            d.cboImprimante->setListIndex(1); // Etiquettes
            rt::DoEvents();
            // Makes sure the switch did happen; otherwise finding "Bureau" after Cancel would
            // prove nothing.
            EXPECT_EQ(prn::printer().DeviceName(), QStringLiteral("Etiquettes"));
            test::cliquer(d.cmdAnnuler);
        },
        QStringLiteral("frmImprimante"));
    EXPECT_FALSE(commencer(false));
    EXPECT_FALSE(impression().ImpressionInitialisee);
    EXPECT_EQ(prn::printer().DeviceName(), QStringLiteral("Bureau"));
    IMP_fin();
}

TEST_F(Apercu, ADialogThatCannotLoadBeforeAnyChoiceGivesNoJob)
{
    // No database: the offsets of a margin key cannot be read, the dialog is not shown, and no
    // printer choice was ever confirmed, so no page would be printed.
    EXPECT_FALSE(IMP_Initialise(false, false, 1, {}, {}, {}, {}, QString(), QString(), 0, true, 1, true, 0, true,
                                QStringLiteral("CLE")));
    // Stops the test if no message was shown, because back() on an empty list is undefined.
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls().back().prompt.startsWith(QStringLiteral("L819 "))) << boites.calls().back().prompt.toStdString();
    IMP_fin();
}

TEST_F(Apercu, MarginKeyIsTrimmedAndTooLongOnlyInDevelopmentMode)
{
    // Thirty characters, beyond what development mode accepts. Outside that mode the key is kept
    // whole and only the blanks around it are removed, without a message.
    const QString longue = QString(30, u'K');
    ASSERT_TRUE(IMP_Initialise(true, {}, {}, {}, {}, {}, {}, QString(), QString(), 0, false, 1, false, 0, true,
                               QStringLiteral("  ") + longue + QStringLiteral(" ")));
    EXPECT_EQ(impression().SortieImpression->CleSauvegardeMarges(), longue);
    EXPECT_TRUE(boites.calls().empty());
    IMP_fin();
    ctx().ModeDeveloppement = true;
    ASSERT_TRUE(IMP_Initialise(true, {}, {}, {}, {}, {}, {}, QString(), QString(), 0, false, 1, false, 0, true,
                               longue));
    // In development mode the same key is dropped, leaving an empty one, and one message is shown.
    // The job starts all the same, so the result of IMP_Initialise does not reveal it.
    EXPECT_EQ(impression().SortieImpression->CleSauvegardeMarges(), QString());
    ASSERT_EQ(boites.calls().size(), 1);
    IMP_fin();
}

TEST_F(Apercu, WronglyTypedOptionalParameterEndsTheProgramNamingTheRoutine)
{
    // The parameter takes any variant, so the compiler accepts a string where a Boolean is meant
    // and the check happens at run time, by an exception after the message.
    EXPECT_THROW(IMP_Initialise(QStringLiteral("oui"), {}, {}, {}, {}, {}, {}, QString(), QString(), 0, false, 1,
                                false, 0, false, QString()),
                 rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().empty());
    EXPECT_TRUE(boites.calls().front().title.startsWith(QStringLiteral("IMP_Initialise")));
}

// --- The printer dialog ----------------------------------------------------------------------

class DialogueImprimante : public Apercu {
protected:
    // Loads the dialog for a letter portrait page; `pendant` runs inside it.
    bool montrer(const std::function<void(frmImprimante&)>& pendant, float& gauche, float& haut,
                 int32_t rectoVerso = 0, float largeur = 8.5f, float hauteur = 11.0f)
    {
        // Loads the form, shows it with the hook in place, then unloads it, so that a second call
        // in the same test reads the saved settings and not controls left filled. `gauche` and
        // `haut` are references: a confirmed dialog returns its offsets in them, in twips.
        frmImprimante& f = frmImprimante::instance();
        EXPECT_TRUE(f.LoadForm(false, largeur, hauteur, true, rectoVerso, QString(), false, 99999));
        const test::PendantAffichage etapes([&](rt::Form&) { pendant(f); }, QStringLiteral("frmImprimante"));
        const bool ok = f.ShowForm(gauche, haut);
        f.UnloadForm();
        return ok;
    }
};

// The page asked for is 8.5 by 11 inches, which Letter matches, so that format is selected and
// locked. Legal, after it in the printer's list, is left out; A4, before it, is shown even though
// it is taller than 11 inches.
TEST_F(DialogueImprimante, LetterRequestFixesTheFormatAndListsTheFormatsUpToIt)
{
    float g = 0, h = 0;
    montrer([](frmImprimante& f) {
        ASSERT_EQ(f.cboFormatPapier->listCount(), 2);
        // The sizes come from millimetres: 210 / 25.4 gives 8.3 and 297 / 25.4 gives 11.7, each to
        // one decimal.
        EXPECT_EQ(f.cboFormatPapier->list(0), QStringLiteral("A4 - (") + xFormaterPouce(8.3) + QStringLiteral(" x ")
                                                  + xFormaterPouce(11.7) + QStringLiteral(" L1842)"));
        // The label above is built with the same function, so a plain four-decimal result would go
        // unnoticed there. This pins down that the function shortens the number.
        EXPECT_NE(xFormaterPouce(8.3), QStringLiteral("8.3000"));
        EXPECT_EQ(f.cboFormatPapier->text(), QStringLiteral("Letter - (8½ x 11 L1842)"));
        EXPECT_FALSE(f.cboFormatPapier->enabled());
        EXPECT_EQ(f.cboSourceDePapier->listCount(), 2);
        EXPECT_TRUE(f.cboSourceDePapier->enabled());
        // A duplex printer offers three choices here; the simplex printer in a later test offers
        // one.
        EXPECT_EQ(f.cboRectoVerso->listCount(), 3);
        EXPECT_TRUE(f.txtNbCopies->enabled());
        EXPECT_FALSE(f.txtPageDebut->enabled());
        EXPECT_TRUE(f.cmdOk->enabled());
    }, g, h);
}

// No paper measures 7 by 9 inches. With no match, all three formats are listed, the first is
// selected and the list stays open to the user.
TEST_F(DialogueImprimante, CustomSizeNoFormatMatchesSelectsTheFirstAndLetsTheUserChoose)
{
    float g = 0, h = 0;
    montrer([](frmImprimante& f) {
        EXPECT_EQ(f.cboFormatPapier->listCount(), 3);
        EXPECT_EQ(f.cboFormatPapier->listIndex(), 0);
        EXPECT_TRUE(f.cboFormatPapier->enabled());
    }, g, h, 0, 7.0f, 9.0f);
}

// The job asks for two-sided printing (value 2) and the user picks a printer that has neither
// duplex nor multiple copies. The dialog tells the user, reduces the choices and still lets OK
// through.
TEST_F(DialogueImprimante, OneCopyPrinterAndTwoSidedRequirementOnASimplexPrinter)
{
    float g = 0, h = 0;
    const bool ok = montrer([](frmImprimante& f) {
        f.cboImprimante->setListIndex(1); // Etiquettes
        rt::DoEvents();
        EXPECT_EQ(nombre(f.txtNbCopies), QStringLiteral("1"));
        EXPECT_FALSE(f.txtNbCopies->enabled());
        EXPECT_EQ(f.cboRectoVerso->listCount(), 1);
        EXPECT_TRUE(f.cmdOk->enabled());
        test::cliquer(f.cmdOk);
    }, g, h, 2);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(boites.calls().empty()) << "the simplex-only message";
    QString copies;
    // Reads the settings file rather than the form, which is already unloaded, to see that the
    // number of copies was written when OK was clicked.
    LIB_LireProfile(QStringLiteral("frmImprimante"), QStringLiteral("NombreDeCopie"), QString(), copies,
                    QStringLiteral("VORAUSR.INI"));
    EXPECT_EQ(copies, QStringLiteral("1"));
    EXPECT_EQ(impression().ChoixImprimante.Imprimante, QStringLiteral("Etiquettes"));
}

TEST_F(DialogueImprimante, ArrowsMoveTheOffsetsWithinTheirLimits)
{
    float g = 0, h = 0;
    const bool ok = montrer([](frmImprimante& f) {
        for (int i = 0; i < 3; ++i)
            f.cmdDroite->onClick();
        // One click moves 45 twips, so three give 135.
        EXPECT_FLOAT_EQ(f.decalageGauche(), 135);
        // The end of the travel is known by the button switching itself off. From 135 down to -360
        // it takes eleven clicks of 45; a button that stayed enabled would make this loop endless.
        while (f.cmdGauche->enabled())
            f.cmdGauche->onClick();
        EXPECT_FLOAT_EQ(f.decalageGauche(), -f.margeHorizontale());
        f.cmdBas->onClick();
        test::cliquer(f.cmdOk);
    }, g, h);
    EXPECT_TRUE(ok);
    // The limit is the printer's horizontal margin, 360 twips or a quarter of an inch: the page
    // can move left by no more than that. The single click down gives 45 for the other offset.
    EXPECT_FLOAT_EQ(g, -360);
    EXPECT_FLOAT_EQ(h, 45);
}

// Three openings in a row. The first saves bin and copies with the printer, the second finds them
// and is confirmed with the box unticked, the third must show the defaults again while remembering
// that the box was unticked.
TEST_F(DialogueImprimante, KeptPrinterBinAndCopiesComeBackUnlessUnticked)
{
    float g = 0, h = 0;
    montrer([](frmImprimante& f) {
        f.cboImprimante->setListIndex(0); // Bureau
        f.cboSourceDePapier->setListIndex(1);
        f.txtNbCopies->setText(QStringLiteral("3"));
        test::cliquer(f.cmdOk);
    }, g, h);
    montrer([](frmImprimante& f) {
        EXPECT_EQ(f.cboSourceDePapier->text(), QStringLiteral("Manuel"));
        EXPECT_EQ(nombre(f.txtNbCopies), QStringLiteral("3"));
        f.chkSavePrinter->setValue(rt::vbUnchecked);
        test::cliquer(f.cmdOk);
    }, g, h);
    montrer([](frmImprimante& f) {
        EXPECT_EQ(f.chkSavePrinter->value(), rt::vbUnchecked);
        EXPECT_EQ(nombre(f.txtNbCopies), QStringLiteral("1"));
        EXPECT_EQ(f.cboSourceDePapier->listIndex(), 0);
    }, g, h);
}

TEST_F(DialogueImprimante, APageRangeEndingBeforeItStartsIsRefused)
{
    float g = 0, h = 0;
    frmImprimante& f = frmImprimante::instance();
    // Loaded directly instead of through `montrer`, since this test needs the page range boxes
    // enabled and `montrer` opens the dialog with them off. 99999 is the last page offered.
    ASSERT_TRUE(f.LoadForm(false, 8.5f, 11.0f, false, 0, QString(), true, 99999));
    const test::PendantAffichage etapes([&](rt::Form&) {
        // The boxes are checked when the focus leaves them, so the test moves the focus and lets
        // events run after each text. Setting the texts alone would not start the check.
        f.txtPageDebut->setFocus();
        rt::DoEvents();
        f.txtPageDebut->setText(QStringLiteral("5"));
        f.txtPageFin->setFocus();
        rt::DoEvents();
        f.txtPageFin->setText(QStringLiteral("3"));
        f.txtNbCopies->setFocus();
        rt::DoEvents();
        // An end of 3 before a start of 5 is refused: the end returns to 99999 and a message is
        // shown.
        EXPECT_EQ(nombre(f.txtPageFin), QStringLiteral("99999"));
        ASSERT_FALSE(boites.calls().isEmpty());
        EXPECT_EQ(boites.calls().back().prompt, QStringLiteral("L4092"));
    }, QStringLiteral("frmImprimante"));
    // No button is clicked in this dialog, and closing it that way counts as a refusal.
    EXPECT_FALSE(f.ShowForm(g, h));
    f.UnloadForm();
}

TEST_F(DialogueImprimante, AKeptPrinterThatIsGoneGivesWayToTheCurrentOne)
{
    ctx().RepertoireIni = dossier.path() + u'/';
    ASSERT_TRUE(LIB_EcrireProfile(QStringLiteral("frmImprimante"), QStringLiteral("NomImprimante"),
                                  QStringLiteral("Disparue"), QStringLiteral("VORAUSR.INI")));
    // Printer 1 is made current because the dialog would otherwise fall back to the first of the
    // list, and the test could not tell "current printer" from "first printer".
    prn::setPrinter(1);
    float g = 0, h = 0;
    montrer([](frmImprimante& f) { EXPECT_EQ(f.cboImprimante->text(), QStringLiteral("Etiquettes")); }, g, h);
}

TEST_F(DialogueImprimante, PaperBinsListedWithTheirSixDigitNumber)
{
    QStringList bacs;
    EXPECT_EQ(IMP_RetourneMatSourceDePapier(bacs), 2);
    // Number 7 becomes "000007" followed by the name, so a reader can cut the text after six
    // characters. The printer's own order is kept, not that of the numbers.
    EXPECT_EQ(bacs, (QStringList{QStringLiteral("000007Automatique"), QStringLiteral("000004Manuel")}));
}

} // namespace

namespace {

using test::boiteDes;

// Dark pixels of any colour. Pure blue counts as well, its grey level being 39, so highlighted
// text is included.
bool encre(QRgb c) { return qGray(c) < 128; }
// Strong blue with little red and green, which leaves out black text, white paper and the grey
// frame.
bool bleu(QRgb c) { return qBlue(c) > 150 && qRed(c) < 110 && qGreen(c) < 110; }

TEST_F(Apercu, EveryToolbarButtonShowsAnIcon)
{
    ASSERT_TRUE(commencer(true));
    composer(1);
    apercu([&](frmImp& f) {
        for (const char* cle : {"PP", "PR", "PS", "DP", "ZA", "ZR", "IM", "EX", "RE", "RP", "RS"}) {
            const rt::ToolbarButton* b = f.tlbImp->buttons().item(QString::fromLatin1(cle));
            ASSERT_NE(b, nullptr) << cle;
            const QIcon icone = b->widget()->icon();
            ASSERT_FALSE(icone.isNull()) << cle;
            const QImage image = icone.pixmap(16, 16).toImage();
            // An icon that is not null can still be fully transparent; one visible pixel at 16 by
            // 16 is required.
            EXPECT_FALSE(boiteDes(image, [](QRgb c) { return qAlpha(c) > 0; }).isEmpty()) << cle << " is blank";
        }
        // The pictures differ: each button says what it does.
        const auto image = [&](const char* cle) {
            return f.tlbImp->buttons().item(QString::fromLatin1(cle))->widget()->icon().pixmap(16, 16).toImage();
        };
        EXPECT_NE(image("PP"), image("PS"));
        EXPECT_NE(image("PR"), image("PS"));
        EXPECT_NE(image("IM"), image("RE"));
        EXPECT_NE(image("ZA"), image("ZR"));
    });
}

// The wheel moves the scroll bars, up and down by itself and across with Shift, over the page and
// over the frame alike. Values stay within the bar's range however far the wheel is turned.
TEST_F(Apercu, WheelOverThePageScrollsItAndShiftWheelScrollsAcross)
{
    ASSERT_TRUE(commencer(true));
    composer(2);
    apercu([&](frmImp& f) {
        f.move(0, 0, 6000, 5000); // a frame smaller than the page both ways
        rt::DoEvents();
        f.setZoom(1.0f);
        ASSERT_TRUE(f.vsbImpression->enabled());
        ASSERT_TRUE(f.hsbImpression->enabled());
        // Qt counts 120 for a notch, negative towards the user. sendEvent delivers the event
        // before it returns, so the bars can be read straight after.
        const auto roue = [&](QWidget* cible, int crans, Qt::KeyboardModifiers touches) {
            QWheelEvent e(QPointF(20, 20), cible->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 120 * crans),
                          Qt::NoButton, touches, Qt::NoScrollPhase, false);
            QApplication::sendEvent(cible, &e);
        };
        const int32_t haut = f.picImpression->top();
        roue(f.picImpression->widget(), -1, Qt::NoModifier); // one notch towards the user
        EXPECT_GT(f.vsbImpression->value(), 0);
        EXPECT_LT(f.picImpression->top(), haut);
        // Fifty notches go far past the end on purpose: the value must stop at the maximum, and at
        // 0 on the way back.
        roue(f.picArriere->widget(), -50, Qt::NoModifier); // the grey frame round the page too
        EXPECT_EQ(f.vsbImpression->value(), f.vsbImpression->max());
        roue(f.picImpression->widget(), 50, Qt::NoModifier);
        EXPECT_EQ(f.vsbImpression->value(), 0);
        EXPECT_EQ(f.picImpression->top(), haut);
        const int32_t gauche = f.picImpression->left();
        roue(f.picImpression->widget(), -2, Qt::ShiftModifier);
        EXPECT_GT(f.hsbImpression->value(), 0);
        EXPECT_LT(f.picImpression->left(), gauche);
        // Shift redirects the movement: the vertical bar must not move along with the horizontal
        // one.
        EXPECT_EQ(f.vsbImpression->value(), 0);
        EXPECT_EQ(page(f), 1) << "the wheel scrolls, it does not turn pages";
    });
}

// Measures the picture itself at factor 1, at 2 and at 1 again, comparing its size, the place of
// its text and the scroll bars.
TEST_F(Apercu, ZoomKeysScaleThePageShownAndTheScrollBarsFollow)
{
    ASSERT_TRUE(commencer(true));
    composer(2);
    apercu([&](frmImp& f) {
        f.move(0, 0, 9000, 7000);
        f.setZoom(1.0f);
        rt::DoEvents();
        const QSize entiere = f.picImpression->drawing().image().size();
        const int32_t hauteur = f.picImpression->height();
        const QRect texte = boiteDes(f.picImpression->drawing().image(), encre);
        ASSERT_FALSE(texte.isEmpty());
        ASSERT_TRUE(f.vsbImpression->enabled());
        ASSERT_TRUE(f.hsbImpression->enabled());
        const int16_t max = f.vsbImpression->max();

        // Steps of 0.2 lead from 1 to 2 in five presses: 1.2, 1.4, 1.6, 1.8, 2.0.
        for (int i = 0; i < 6; ++i) // the sixth press finds the factor at its bound
            touche(f, rt::vbKeySubtract);
        EXPECT_FLOAT_EQ(f.zoom(), 2.0f);
        const QSize moitie = f.picImpression->drawing().image().size();
        EXPECT_NEAR(moitie.width(), entiere.width() / 2.0, 1.5);
        EXPECT_NEAR(moitie.height(), entiere.height() / 2.0, 1.5);
        EXPECT_NEAR(f.picImpression->height(), hauteur / 2.0, 2 * 15);
        // The page is drawn again at its new size, not cut.
        const QRect petit = boiteDes(f.picImpression->drawing().image(), encre);
        // At half size each edge of the text must lie at half its distance. The tolerances cover
        // pixel rounding and the different shape of small letters; a page merely cropped would
        // keep its left and top edges.
        EXPECT_NEAR(petit.left(), texte.left() / 2.0, 2);
        EXPECT_NEAR(petit.top(), texte.top() / 2.0, 2);
        EXPECT_NEAR(petit.right(), texte.right() / 2.0, 4);
        EXPECT_NEAR(petit.bottom(), texte.bottom() / 2.0, 3);
        // The page now fits across the frame, not down it: the bars follow.
        EXPECT_FALSE(f.hsbImpression->enabled());
        // A letter page is 12240 by 15840 twips; halved, 6120 by 7920, it fits a window 9000 wide
        // but not one 7000 high.
        ASSERT_TRUE(f.vsbImpression->enabled());
        EXPECT_LT(f.vsbImpression->max(), max);
        touche(f, rt::vbKeyDown);
        EXPECT_LT(f.picImpression->top(), 250);
        EXPECT_EQ(page(f), 1);

        for (int i = 0; i < 6; ++i)
            touche(f, rt::vbKeyAdd);
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
        // Back at factor 1 the picture must have exactly its first size, and its text the same
        // place: repeated zooming may not pile up rounding errors.
        EXPECT_EQ(f.picImpression->drawing().image().size(), entiere);
        EXPECT_EQ(boiteDes(f.picImpression->drawing().image(), encre), texte);
        EXPECT_TRUE(f.hsbImpression->enabled());
        EXPECT_EQ(f.vsbImpression->max(), max);
    });
}

// Two pages, each with its number against the paper's right edge, as a report's heading has.
void composerJusquAuBord(bool paysage)
{
    // The number starts 1.3 inches before the edge, at 7.2 inches in portrait and 9.7 in
    // landscape. A preview that cut off the right of the page would lose it.
    const float largeur = paysage ? 11.0f : 8.5f;
    for (int32_t p = 1; p <= 2; ++p) {
        IMP_Texte(QStringLiteral("Gauche"), 0.5f, 0.5f);
        IMP_Texte(QStringLiteral("Page ") + QString::number(p), largeur - 1.3f, 0.5f);
        if (p < 2)
            IMP_NouvellePage();
    }
    IMP_FinDocument();
}

// The page lies whole across the frame, its right-hand text too, and no smaller than it needs
// (never bigger than its natural size).
void attendrePleineLargeur(frmImp& f)
{
    // First the geometry: no horizontal scrolling, a left margin of 250 twips and a right edge
    // inside the frame.
    EXPECT_FALSE(f.hsbImpression->enabled());
    EXPECT_EQ(f.picImpression->left(), 250);
    EXPECT_LE(f.picImpression->left() + f.picImpression->width(), f.picArriere->width());
    // Only a shrunk page is tested for filling the frame: with 250 twips on each side it must take
    // over 97% of the width. At factor 1 the page is at its natural size and may rightly be
    // narrower.
    if (f.zoom() > 1.0f) {
        EXPECT_GT(f.picImpression->width() + 500, f.picArriere->width() * 0.97);
    }
    const QImage& image = f.picImpression->drawing().image();
    const QRect encreVue = boiteDes(image, encre);
    ASSERT_FALSE(encreVue.isEmpty());
    EXPECT_GT(encreVue.right(), image.width() * 0.8) << "the page number is drawn";
    // Turns the last inked column into frame twips; one is added because right() is the index of
    // that column and not the edge after it.
    EXPECT_LE(f.picImpression->left() + (encreVue.right() + 1) * rt::TwipsPerPixel, f.picArriere->width());
}

TEST_F(Apercu, OpensShowingThePagesWholeWidthOnceTheWindowHasItsSize)
{
    // The window as built (its smallest); as wide as the user left it the time before, which it
    // takes only as it shows; made wider by the window system once shown.
    enum class Ouverture { Construite, PositionSauvee, RetailleeParLeSysteme };
    for (const bool paysage : {false, true}) {
        for (const Ouverture ouverture : {Ouverture::Construite, Ouverture::PositionSauvee,
                                          Ouverture::RetailleeParLeSysteme}) {
            SCOPED_TRACE(testing::Message() << (paysage ? "landscape " : "portrait ") << int(ouverture));
            // Clears the saved window position, or a width stored by the case before would be used
            // and the window would not open at its design size.
            LIB_EcrireProfile(QStringLiteral("AFFICHAGE"), QStringLiteral("frmImp.Format"), QString());
            // A first job is run only to close its preview at 15000 twips wide, which saves that
            // width for the preview tested next.
            if (ouverture == Ouverture::PositionSauvee) {
                ASSERT_TRUE(commencer(true, QString(), {}, paysage));
                composerJusquAuBord(paysage);
                apercu([](frmImp& f) { f.move(300, 300, 15000, 9000); });
            }
            ASSERT_TRUE(commencer(true, QString(), {}, paysage));
            composerJusquAuBord(paysage);
            apercu([&](frmImp& f) {
                if (ouverture == Ouverture::RetailleeParLeSysteme) {
                    // A twip is a fifteenth of a pixel here, so 200 pixels add 3000 twips to the
                    // 12000 of the design width.
                    f.window()->resize(f.window()->size() + QSize(200, 0));
                    rt::DoEvents();
                }
                EXPECT_EQ(f.width(), ouverture == Ouverture::Construite ? 12000 : 15000);
                attendrePleineLargeur(f);
                // The next page keeps the size.
                const float zoom = f.zoom();
                f.tlbImp_ButtonClick(QStringLiteral("PS"));
                EXPECT_EQ(page(f), 2);
                EXPECT_FLOAT_EQ(f.zoom(), zoom);
                attendrePleineLargeur(f);
            });
        }
    }
}

// Until the user zooms, the factor follows the window's width; after the first zoom it is the
// user's and a resize leaves it alone.
TEST_F(Apercu, TheUsersZoomIsKeptWhenTheWindowIsResizedAfterwards)
{
    ASSERT_TRUE(commencer(true));
    composerJusquAuBord(false);
    apercu([&](frmImp& f) {
        // Before any zoom the page follows the frame's width.
        const float etroit = f.zoom();
        f.move(0, 0, 12600, 9000);
        rt::DoEvents();
        attendrePleineLargeur(f);
        EXPECT_LT(f.zoom(), etroit);
        EXPECT_GT(f.zoom(), 1.0f);
        f.tlbImp_ButtonClick(QStringLiteral("ZA")); // a step bigger, held to the natural size
        // The fitted factor is between 1 and 1.2 here, so a full step of 0.2 would pass below 1.
        // It stops at 1, the page's natural size.
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
        f.move(0, 0, 12000, 9000);
        rt::DoEvents();
        // Fitting again would have raised the factor to its earlier value. It stays at 1, and the
        // horizontal bar comes on instead.
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
        EXPECT_TRUE(f.hsbImpression->enabled()) << "the page is now wider than the frame";
    });
}

// Where a widget lies in its window, in the window's pixels.
QRect dansFenetre(const QWidget* w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

TEST_F(Apercu, EveryToolbarButtonShowsAtAnyWindowSizeBesideABoundedSearchBox)
{
    // With the print and export buttons, and without them (the search moves left).
    for (const bool boutons : {true, false}) {
        SCOPED_TRACE(boutons ? "print and export buttons" : "no print or export button");
        LIB_EcrireProfile(QStringLiteral("AFFICHAGE"), QStringLiteral("frmImp.Format"), QString()); // its design size
        ASSERT_TRUE(commencer(true, QString(), {}, false, boutons));
        composer(3);
        apercu([&](frmImp& f) {
            EXPECT_EQ(f.tlbImp->buttons().item(QStringLiteral("IM"))->visible(), boutons);
            const QSize conception = f.window()->size();
            QList<int> largeursRecherche;
            // The opening size, larger as a user drags it, very wide, back, and dragged smaller
            // than the window allows: it holds its least size, its design size.
            const QSize minuscule(40, 30);
            // The order is used after the loop: entries 0 and 4 are the design size, 1 and 2 the
            // two large ones, 5 the refused tiny one.
            for (const QSize demandee :
                 {conception, QSize(1200, 900), QSize(3200, 900), QSize(1000, 700), conception, minuscule}) {
                SCOPED_TRACE(testing::Message() << demandee.width() << "x" << demandee.height());
                f.window()->resize(demandee);
                rt::DoEvents();
                const QSize taille = f.window()->size();
                ASSERT_EQ(taille, demandee == minuscule ? conception : demandee);
                // Cut to the window's own area, so a button lying on the toolbar but beyond the
                // window's edge is counted as outside.
                const QRect barre = dansFenetre(f.tlbImp->widget()) & f.window()->rect();
                const QRect recherche = dansFenetre(f.txtRechercher->widget());
                EXPECT_TRUE(barre.contains(recherche));
                largeursRecherche << recherche.width();
                QStringList montres;
                const rt::ToolbarButtons& liste = f.tlbImp->buttons();
                for (int i = 1; i <= liste.count(); ++i) {
                    const rt::ToolbarButton* b = liste.item(i);
                    // Hidden buttons and placeholders, which only reserve room, have nothing to
                    // click.
                    if (!b->visible() || b->style() == rt::tbrPlaceholder)
                        continue;
                    const QRect place = dansFenetre(b->widget());
                    EXPECT_TRUE(b->widget()->isVisible()) << b->key().toStdString();
                    EXPECT_TRUE(barre.contains(place)) << b->key().toStdString();
                    EXPECT_FALSE(place.intersects(recherche)) << b->key().toStdString();
                    // Nothing lies over it: a click at its middle reaches it.
                    EXPECT_EQ(f.window()->childAt(place.center()), b->widget()) << b->key().toStdString();
                    montres << b->key();
                }
                for (const char* cle : {"PP", "PR", "PS", "DP", "RE", "RP", "RS", "ZA", "ZR"})
                    EXPECT_TRUE(montres.contains(QLatin1String(cle))) << cle;
            }
            // The search box grows with the window, up to a bound.
            ASSERT_EQ(largeursRecherche.size(), 6);
            EXPECT_EQ(largeursRecherche[4], largeursRecherche[0]);
            EXPECT_EQ(largeursRecherche[5], largeursRecherche[0]);
            EXPECT_GT(largeursRecherche[1], largeursRecherche[0]);
            // The box is as wide at 3200 pixels as at 1200, so its bound is already reached at the
            // smaller of the two.
            EXPECT_EQ(largeursRecherche[2], largeursRecherche[1]);
            // At the very wide size, the search still goes by its button.
            f.window()->resize(QSize(3200, 900));
            rt::DoEvents();
            f.txtRechercher->setText(QStringLiteral("Page 3"));
            // A real click on the widget, unlike the direct calls to the handler elsewhere: it
            // fails if the button is covered or has moved away.
            QTest::mouseClick(f.tlbImp->buttons().item(QStringLiteral("RE"))->widget(), Qt::LeftButton);
            EXPECT_EQ(page(f), 3);
        });
    }
}

// The zoom keys as the keyboard sends them: through the window to whatever has the focus,
// with the window system's shortcut round first.
struct ToucheZoom {
    const char* nom;
    Qt::Key touche;
    Qt::KeyboardModifiers etat;
    int sens; // > 0 the page smaller
};
// The order counts: entries 2 and 3, the plain keys, are used for the bounds, and the four typed
// in turn must read "-+-+" in the search box.
constexpr ToucheZoom kTouchesZoom[] = {
    {"numeric-pad minus", Qt::Key_Minus, Qt::KeypadModifier, 1},
    {"numeric-pad plus", Qt::Key_Plus, Qt::KeypadModifier, -1},
    {"minus", Qt::Key_Minus, Qt::NoModifier, 1},
    {"plus", Qt::Key_Plus, Qt::ShiftModifier, -1},
};

void presser(frmImp& f, const ToucheZoom& t)
{
    // Sent to the native window and not to a widget, so Qt chooses the receiver by focus and
    // offers the key as a shortcut first. The window must be shown already, as it has no handle
    // before.
    QTest::keyClick(f.window()->windowHandle(), t.touche, t.etat);
}

TEST_F(Apercu, EachZoomKeyZoomsOneStepWhereverTheFocusIsButInTheSearchBox)
{
    ASSERT_TRUE(commencer(true));
    composer(2);
    apercu([&](frmImp& f) {
        // First where the focus is as the preview opens (the page box), then elsewhere.
        ASSERT_EQ(f.activeControl(), f.txtNoPage);
        // The empty entry means "leave the focus where the preview put it" and has to come first,
        // before any other entry moves it.
        const std::optional<rt::Control*> ailleurs[] = {std::nullopt, f.picArriere, f.vsbImpression,
                                                        f.hsbImpression, f.txtNoPage};
        for (const std::optional<rt::Control*>& controle : ailleurs) {
            for (const ToucheZoom& t : kTouchesZoom) {
                // Room for two steps; at 1 the page is wider than the frame, so both bars are on.
                const float depart = t.sens > 0 ? 1.0f : 1.4f;
                // Set before the control is tested, because the factor decides whether the scroll
                // bars are enabled: at 1.4 a bar may have nothing to scroll and is then skipped.
                f.setZoom(depart);
                if (controle && !(*controle)->enabled())
                    continue; // a bar with nothing to scroll takes no focus
                if (controle)
                    (*controle)->setFocus();
                rt::DoEvents();
                const rt::Control* focus = f.activeControl();
                ASSERT_EQ(focus, controle ? *controle : f.txtNoPage);
                SCOPED_TRACE(testing::Message() << t.nom << " in " << focus->name().toStdString());
                const QString pageVue = LIB_LireCtrl(f.txtNoPage);
                // Minus goes from 1 to 1.2 and 1.4, plus from 1.4 to 1.2 and 1. The second press
                // shows that the first did not move the focus or swallow the key.
                const float attendus[] = {depart + 0.2f * t.sens, depart + 0.4f * t.sens};
                for (const float attendu : attendus) {
                    presser(f, t);
                    EXPECT_FLOAT_EQ(f.zoom(), attendu);
                }
                EXPECT_EQ(LIB_LireCtrl(f.txtNoPage), pageVue) << "the page box is left as it was";
                EXPECT_EQ(page(f), 1);
            }
        }
        // The bounds hold: five steps from 1 reach 2, the sixth does nothing.
        f.setZoom(1.0f);
        for (int i = 0; i < 6; ++i)
            presser(f, kTouchesZoom[2]);
        EXPECT_FLOAT_EQ(f.zoom(), 2.0f);
        for (int i = 0; i < 6; ++i)
            presser(f, kTouchesZoom[3]);
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
        // The search box keeps them: a word may hold them.
        f.txtRechercher->setFocus();
        rt::DoEvents();
        for (const ToucheZoom& t : kTouchesZoom)
            presser(f, t);
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
        // In the search box the keys are ordinary characters: all four arrive as text and the
        // factor stays at 1.
        EXPECT_EQ(f.txtRechercher->text(), QStringLiteral("-+-+"));
    });
}

// Tab and Shift+Tab as the keyboard sends them leave the page (the picture behind it and the
// page itself) for the page box, the search box and the rest, whose controls the user sees;
// they turn no page.
TEST_F(Apercu, TabAndShiftTabLeaveThePageForTheBoxesAroundIt)
{
    ASSERT_TRUE(commencer(true));
    composer(2);
    apercu([&](frmImp& f) {
        const QRect fenetre = f.window()->rect();
        for (rt::Control* depart : {static_cast<rt::Control*>(f.picArriere), static_cast<rt::Control*>(f.picImpression)}) {
            for (const Qt::Key touche : {Qt::Key_Tab, Qt::Key_Backtab}) {
                SCOPED_TRACE(testing::Message() << depart->name().toStdString() << (touche == Qt::Key_Tab ? " Tab" : " Shift+Tab"));
                // A picture that refuses the focus cannot be left by Tab, so there is nothing to
                // test for it.
                if (!depart->setFocus())
                    continue;
                rt::DoEvents();
                ASSERT_EQ(f.activeControl(), depart);
                QSet<const rt::Control*> vus;
                // Twelve presses are meant to go round the controls of the form; the set gathers
                // those reached, whatever their order.
                for (int i = 0; i < 12; ++i) {
                    // A keyboard sends Shift together with Backtab, so the modifier is given too.
                    QTest::keyClick(QApplication::focusWidget(), touche,
                                    touche == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
                    rt::DoEvents();
                    const rt::Control* c = f.activeControl();
                    ASSERT_NE(c, nullptr);
                    vus.insert(c);
                    const QWidget* w = c->widget();
                    // Guards against the focus going to a control placed out of sight, where the
                    // user would lose track of it.
                    EXPECT_TRUE(fenetre.intersects(QRect(w->mapTo(f.window(), QPoint(0, 0)), w->size())))
                        << c->name().toStdString() << " is out of the window";
                }
                EXPECT_TRUE(vus.contains(f.txtNoPage));
                EXPECT_TRUE(vus.contains(f.txtRechercher));
                EXPECT_EQ(page(f), 1);
            }
        }
    });
}

TEST_F(Apercu, ZoomButtonsAndCtrlWheelZoomWithinTheKeysBoundsAndThePlainWheelScrolls)
{
    ASSERT_TRUE(commencer(true));
    composer(2);
    apercu([&](frmImp& f) {
        f.setZoom(1.0f);
        rt::ToolbarButtons& b = f.tlbImp->buttons();
        ASSERT_NE(b.item(QStringLiteral("ZA")), nullptr);
        ASSERT_NE(b.item(QStringLiteral("ZR")), nullptr);
        // After the toolbar's own buttons.
        EXPECT_EQ(b.item(QStringLiteral("ZA"))->index(), b.item(QStringLiteral("RS"))->index() + 1);
        EXPECT_EQ(b.item(QStringLiteral("ZR"))->index(), b.item(QStringLiteral("RS"))->index() + 2);
        // Items are numbered from 1, so the index of the last one equals the count: nothing
        // follows the two zoom buttons.
        EXPECT_EQ(b.count(), b.item(QStringLiteral("ZR"))->index());
        const auto cliquer = [&](const char* cle) { b.item(QString::fromLatin1(cle))->widget()->click(); };
        const auto actif = [&](const char* cle) { return b.item(QString::fromLatin1(cle))->enabled(); };
        // At factor 1 the page has its greatest size, so the enlarging button is off; at 2 it is
        // the reducing one's turn.
        EXPECT_FALSE(actif("ZA"));
        EXPECT_TRUE(actif("ZR"));
        for (const float attendu : {1.2f, 1.4f, 1.6f, 1.8f, 2.0f}) {
            cliquer("ZR");
            EXPECT_FLOAT_EQ(f.zoom(), attendu);
        }
        EXPECT_TRUE(actif("ZA"));
        EXPECT_FALSE(actif("ZR"));
        cliquer("ZA");
        EXPECT_FLOAT_EQ(f.zoom(), 1.8f);

        // Ctrl+wheel: away from the user the page grows, a notch a step; half notches add up;
        // nothing scrolls.
        const int16_t v = f.vsbImpression->value(), h = f.hsbImpression->value();
        const auto roue = [&](int delta, Qt::KeyboardModifiers touches = Qt::ControlModifier) {
            QWidget* cible = f.picImpression->widget();
            QWheelEvent e(QPointF(20, 20), cible->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, touches, Qt::NoScrollPhase, false);
            QApplication::sendEvent(cible, &e);
        };
        struct Cran {
            int delta;
            float attendu;
        };
        // Starting from 1.8: a notch gives 1.6, half a notch nothing yet, the second half 1.4. Two
        // notches back give 1.8, five more would pass 2 and stop there, and ten forward stop at 1.
        // The rows depend on each other, also through the half notch carried over.
        for (const Cran c : {Cran{120, 1.6f}, Cran{60, 1.6f}, Cran{60, 1.4f}, Cran{-240, 1.8f}, Cran{-600, 2.0f},
                             Cran{1200, 1.0f}}) {
            roue(c.delta);
            EXPECT_FLOAT_EQ(f.zoom(), c.attendu) << c.delta;
        }
        // Zooming with Ctrl must not be passed on to the bars as well, even after so many notches.
        EXPECT_EQ(f.vsbImpression->value(), v);
        EXPECT_EQ(f.hsbImpression->value(), h);
        // Without Ctrl the wheel scrolls as before.
        roue(-120, Qt::NoModifier);
        EXPECT_FLOAT_EQ(f.zoom(), 1.0f);
        EXPECT_GT(f.vsbImpression->value(), v);
        EXPECT_EQ(page(f), 1);
    });
}

// The word lies 6.5 inches across and 9.5 down, outside a window of 6000 by 5000 twips in both
// directions. Finding it has to turn the page and also move both bars.
TEST_F(Apercu, ASearchHitFarDownAnotherPageIsScrolledIntoTheFrame)
{
    ASSERT_TRUE(commencer(true));
    for (int32_t p = 1; p <= 3; ++p) {
        IMP_Texte(QStringLiteral("Page ") + QString::number(p), 1.0f, 1.0f);
        if (p == 3)
            IMP_Texte(QStringLiteral("Trésor"), 6.5f, 9.5f);
        if (p < 3)
            IMP_NouvellePage();
    }
    IMP_FinDocument();
    apercu([&](frmImp& f) {
        f.move(0, 0, 6000, 5000);
        rt::DoEvents();
        for (const double zoom : {1.0f, 1.6f}) {
            // Back to page 1 with both bars at 0, so that the second pass does not inherit the
            // position found by the first.
            f.tlbImp_ButtonClick(QStringLiteral("PP"));
            f.setZoom(float(zoom));
            f.vsbImpression->setValue(0);
            f.hsbImpression->setValue(0);
            // Small letters without accent in one pass, capitals with accent in the other; both
            // must find the same word.
            f.txtRechercher->setText(zoom == 1.0 ? QStringLiteral("tresor") : QStringLiteral("TRÉSOR"));
            f.tlbImp_ButtonClick(QStringLiteral("RE"));
            ASSERT_EQ(page(f), 3);
            // The word, drawn in blue, lies inside the grey frame.
            const QRect mot = boiteDes(f.picImpression->drawing().image(), bleu);
            ASSERT_FALSE(mot.isEmpty()) << zoom;
            // From a pixel of the picture to a place in the frame: the picture's own offset,
            // negative once scrolled, plus the pixels turned into twips.
            const int32_t haut = f.picImpression->top() + mot.top() * rt::TwipsPerPixel;
            const int32_t gauche = f.picImpression->left() + mot.left() * rt::TwipsPerPixel;
            EXPECT_GE(haut, 0) << zoom;
            EXPECT_LE(haut + mot.height() * rt::TwipsPerPixel, f.picArriere->height()) << zoom;
            EXPECT_GE(gauche, 0) << zoom;
            EXPECT_LE(gauche + mot.width() * rt::TwipsPerPixel, f.picArriere->width()) << zoom;
        }
        // A hit already in the frame moves nothing.
        f.tlbImp_ButtonClick(QStringLiteral("PP"));
        f.setZoom(1.0f);
        f.vsbImpression->setValue(0);
        f.hsbImpression->setValue(0);
        f.txtRechercher->setText(QStringLiteral("Page 2"));
        // "Page 2" is one inch from the top and left, already visible with the bars at 0, so
        // neither may move.
        f.tlbImp_ButtonClick(QStringLiteral("RE"));
        ASSERT_EQ(page(f), 2);
        EXPECT_EQ(f.vsbImpression->value(), 0);
        EXPECT_EQ(f.hsbImpression->value(), 0);
    });
}

// With no file named, the PDF printer writes each job as a new file of the print folder and
// says where; an earlier file is never replaced.
TEST_F(Apercu, PdfPrinterWritesEachJobAsANewFileOfThePrintFolderAndSaysWhere)
{
    const QString impressions = dossier.filePath(QStringLiteral("impressions")); // made when needed
    ctx().RepertoireImpression = impressions; // without its final "/"
    // A fresh description without `pdfFile` replaces the fixture's list; with its named file no
    // new name would be made up. It is also the only printer, hence the last in the dialog's list.
    prn::setPrinters({prn::pdfPrinter()});
    prn::setPrinter(0);
    const QString annonce = QStringLiteral("Fichier PDF / PDF file : ");
    QStringList fichiers;
    for (const QString& mot : {QStringLiteral("Premier"), QStringLiteral("Second")}) {
        const qsizetype avant = boites.calls().size();
        ASSERT_TRUE(commencer(false, QString(), true));
        IMP_Texte(mot, 1.0f, 1.0f);
        IMP_FinDocument();
        IMP_fin();
        // One message a job, no more; its text after the fixed beginning is the path of the file,
        // which the test then opens.
        ASSERT_EQ(boites.calls().size(), avant + 1) << mot.toStdString();
        const QString message = boites.calls().back().prompt;
        ASSERT_TRUE(message.startsWith(annonce)) << message.toStdString();
        fichiers << message.mid(annonce.size());
    }
    EXPECT_NE(fichiers[0], fichiers[1]);
    // Eight and six digits, then an optional number. Both jobs can end within the same second, and
    // the number is what keeps their names apart.
    static const QRegularExpression nom(QStringLiteral("^VORA-\\d{8}-\\d{6}(-\\d+)?\\.pdf$"));
    const QStringList mots{QStringLiteral("Premier"), QStringLiteral("Second")};
    for (int i = 0; i < 2; ++i) {
        const QFileInfo info(fichiers[i]);
        EXPECT_EQ(info.absolutePath(), QDir(impressions).absolutePath());
        EXPECT_TRUE(nom.match(info.fileName()).hasMatch()) << info.fileName().toStdString();
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {fichiers[i], QStringLiteral("-")});
        ASSERT_TRUE(p.waitForFinished(30000));
        // Each file holds its own word, so the second job did not write over the first.
        EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(), mots[i]);
    }
    EXPECT_EQ(QDir(impressions).entryList({QStringLiteral("*.pdf")}).size(), 2);

    // Printed from the preview through the printer dialog: a third file, announced the same way.
    ASSERT_TRUE(commencer(true));
    composer(2);
    apercu([&](frmImp& f) { imprimerEnPdf(f, 1, 2); });
    ASSERT_TRUE(boites.calls().back().prompt.startsWith(annonce));
    EXPECT_EQ(QDir(impressions).entryList({QStringLiteral("*.pdf")}).size(), 3);
    EXPECT_FALSE(fichiers.contains(boites.calls().back().prompt.mid(annonce.size())));
}

// The print file of a screen job lies in the print folder: the one the program set (with or
// without its final "/"), else "VORA/Impressions" of the user's documents; never the current
// folder.
TEST_F(Apercu, PrintFileLiesInThePrintFolderAndNeverInTheCurrentOne)
{
    // An empty home of the test's own, so that the default folder is predictable and nothing is
    // written among the documents of whoever runs the tests.
    const QTemporaryDir maison;
    fixer("HOME", maison.path().toUtf8());
    fixer("XDG_CONFIG_HOME", (maison.path() + QStringLiteral("/config")).toUtf8());
    struct Cas {
        QString repertoire;
        QString attendu;
    };
    const Cas cas[] = {
        // A home without a documents folder holds the print folder itself.
        {QString(), maison.path() + QStringLiteral("/VORA/Impressions")},
        {dossier.path(), dossier.path()},
        {dossier.path() + u'/', dossier.path()},
    };
    for (const Cas& c : cas) {
        ctx().RepertoireImpression = c.repertoire;
        ASSERT_TRUE(commencer(true));
        composer(1);
        const QString fichier = impression().SortieImpression->NomFichierImpression();
        EXPECT_EQ(QFileInfo(fichier).absolutePath(), QDir(c.attendu).absolutePath()) << c.repertoire.toStdString();
        EXPECT_TRUE(QFile::exists(fichier));
        // Looks for the same file name in the current folder, where a path built without a folder
        // would have put it.
        EXPECT_FALSE(QFile::exists(QDir::current().filePath(QFileInfo(fichier).fileName())));
        // The callback does nothing: opening and closing the preview is enough to end the job and
        // delete its file.
        apercu([](frmImp&) {});
        EXPECT_FALSE(QFile::exists(fichier)) << "deleted when the preview closes";
    }
}

} // namespace

namespace {

// Where "Texte", printed at one inch by one inch, lands on the PDF's page, in points.
QPointF placeDuTexte(const QString& pdf, const QString& html)
{
    // The first matching word is taken, its top left corner in points, 72 to the inch. With no
    // match a failure is recorded and the result is the origin, which the caller's comparison
    // refuses too.
    for (const test::Mot& m : test::motsDuPdf(pdf, html))
        if (m.texte == QStringLiteral("Texte"))
            return m.boite.topLeft();
    ADD_FAILURE() << "no text in " << pdf.toStdString();
    return {};
}

// The same job placed the same with or without the printer dialog: page coordinates from the
// printable area's corner when the job leaves the margins alone, from the paper's edge when it
// asks for them (a quarter of an inch apart on the PDF printer), moved by the offsets chosen
// in the dialog's margin tab.
TEST_F(Apercu, PlacementIsTheSameWithOrWithoutThePrinterDialogAndFollowsItsOffsets)
{
    // The ways a job can reach the PDF printer: through the dialog, without it, by a file name,
    // from the preview, and through the dialog with offsets.
    enum Chemin { Dialogue, SansDialogue, FichierPdf, DepuisApercu, DialogueDecale };
    struct Cas {
        Chemin chemin;
        int32_t marges; // GestionDesMarges
        QPointF attendu;
    };
    // One inch is 72 points. From the paper's edge the text is at 72; from the printable area it
    // is a quarter of an inch further, 72 + 18 = 90. With offsets, 135 twips are 6.75 points and
    // 90 twips 4.5, giving 96.75 and 94.5, or 78.75 and 76.5.
    const Cas cas[] = {
        {Dialogue, 0, {90, 90}},      {SansDialogue, 0, {90, 90}},      {FichierPdf, 0, {90, 90}},
        {DepuisApercu, 0, {90, 90}},  {Dialogue, 1, {72, 72}},          {SansDialogue, 1, {72, 72}},
        {FichierPdf, 1, {72, 72}},    {DepuisApercu, 1, {72, 72}},
        // Three steps right and two down: 135 and 90 twips.
        {DialogueDecale, 0, {96.75, 94.5}}, {DialogueDecale, 1, {78.75, 76.5}},
    };
    // Gives each case its own file, so a job that wrote nothing cannot be judged on the result of
    // the one before, and names the failing case.
    int n = 0;
    for (const Cas& c : cas) {
        const QString fichier = dossier.filePath(QStringLiteral("place%1.pdf").arg(++n));
        const auto choisirPdf = [&](rt::Form& form) {
            auto& d = static_cast<frmImprimante&>(form);
            d.cboImprimante->setListIndex(int16_t(d.cboImprimante->listCount() - 1));
            rt::DoEvents();
            // Set after the PDF printer is selected, since it applies to the current printer, and
            // before OK lets the job go on.
            prn::printer().setOutputFileName(fichier);
            if (c.chemin == DialogueDecale) {
                for (int i = 0; i < 3; ++i)
                    test::cliquer(d.cmdDroite);
                for (int i = 0; i < 2; ++i)
                    test::cliquer(d.cmdBas);
            }
            test::cliquer(d.cmdOk);
        };
        const bool ecran = c.chemin == DepuisApercu;
        // Filled only where the dialog should open as the job starts, and kept until the end of
        // the pass. For the preview the hook is made later, inside it.
        std::optional<test::PendantAffichage> dialogue;
        if (c.chemin == Dialogue || c.chemin == DialogueDecale)
            dialogue.emplace(choisirPdf, QStringLiteral("frmImprimante"));
        // Recorded before each case: the job without dialog takes its printer from here, and the
        // earlier case's choice is overwritten.
        impression().ChoixImprimante = EnrChoixImprimante{prn::kPdfPrinterName, 7, 1, 1, 1, 99999};
        prn::setPrinter(0); // "Bureau": the job's own choice must bring the PDF printer
        ASSERT_TRUE(IMP_Initialise(ecran, false, 1, c.chemin == SansDialogue, {}, {}, {}, QString(),
                                   c.chemin == FichierPdf ? fichier : QString(), 0, true, c.marges, true, 0,
                                   true, QString()));
        // IMP_Initialise brings in the PDF printer on this path, so the file can be named only
        // after it; before, the name would go to "Bureau".
        if (c.chemin == SansDialogue)
            prn::printer().setOutputFileName(fichier);
        IMP_Texte(QStringLiteral("Texte"), 1.0f, 1.0f);
        IMP_FinDocument();
        if (ecran)
            apercu([&](frmImp& f) {
                const test::PendantAffichage imprimer(choisirPdf, QStringLiteral("frmImprimante"));
                f.tlbImp_ButtonClick(QStringLiteral("IM"));
            });
        else
            IMP_fin();
        const QPointF place = placeDuTexte(fichier, dossier.filePath(QStringLiteral("mots.html")));
        // A third of a point allows for rounding, yet is far below the smallest shift tested, 4.5
        // points, so a lost margin or offset cannot pass.
        EXPECT_NEAR(place.x(), c.attendu.x(), 0.3) << n;
        EXPECT_NEAR(place.y(), c.attendu.y(), 0.3) << n;
    }
}

} // namespace
