// The Printer object and the printers collection, on PDF printers written to a temporary folder.
#include "printer/printer.h"
#include "pdf.h"
#include "support/processes/fourche.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <vector>

using namespace prn;

namespace {

// Prints through made-up PDF devices and checks what reaches the file on disk: page sizes, box
// corners and text, besides the values the Printer object reports. The collection and the current
// printer are shared by the whole program, so the fixture installs its own two devices before each
// test and gives the system's back afterwards. A document begins with the first real drawing and
// becomes a file at EndDoc, which is why tests end it before reading the file. The later tests
// leave the file unnamed, so that each document gets its own in a folder, even when several
// processes print together.
PrinterDevice pdfDevice(const QString& name, const QString& file, bool duplex)
{
    // Starting from the real PDF printer keeps its papers and custom sizes, which the tests count
    // on; only the fields set below differ.
    PrinterDevice device = pdfPrinter();
    device.deviceName = name;
    device.pdfFile = file;
    device.caps.duplex = duplex;
    // Copies follow the duplex flag, 99 or 1, so the two devices show both a count that is kept
    // and one that is cut down.
    device.caps.maxCopies = duplex ? 99 : 1;
    // Bin 2 is listed and bin 4 is not: the tests of accepted and refused bins depend on it, as
    // does the count of two.
    device.caps.bins = {PaperBinInfo{7, "Automatic"}, PaperBinInfo{2, "Lower tray"}};
    return device;
}

// A collection of two fake PDF printers; the second prints on both sides.
class PrinterObject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The order gives the indexes the tests use: Office is 0, Duplex is 1.
        setPrinters({pdfDevice("Office", path("office.pdf"), false),
                     pdfDevice("Duplex", path("duplex.pdf"), true)});
        // Chosen explicitly, so a test does not depend on which printer was current before it.
        ASSERT_TRUE(setPrinter(0));
    }
    // The collection outlives the fixture; left in place, it would offer later tests devices whose
    // files lie in a removed folder.
    void TearDown() override { setPrinters(systemPrinters()); }
    QString path(const QString& name) const { return dir.filePath(name); }

    // Removed with its files when the fixture is destroyed, which comes after TearDown, so each
    // test starts with an empty folder.
    QTemporaryDir dir;
};

} // namespace

TEST_F(PrinterObject, CollectionAndCurrentPrinter)
{
    ASSERT_EQ(Printers().size(), 2);
    EXPECT_EQ(printer().DeviceName(), "Office");
    EXPECT_EQ(findPrinter("Duplex"), 1);
    EXPECT_EQ(findPrinter("Nobody"), -1);
    ASSERT_TRUE(setPrinter(1));
    EXPECT_EQ(printer().DeviceName(), "Duplex");
    // With two devices the last index is 1, so 2 is refused and the current printer must stay the
    // one chosen before.
    EXPECT_FALSE(setPrinter(2));
    EXPECT_EQ(printer().DeviceName(), "Duplex");
    // A new collection without the current device moves the Printer object.
    setPrinters({pdfDevice("Other", path("other.pdf"), false)});
    EXPECT_EQ(printer().DeviceName(), "Other");
}

// Devices are asked by name, whichever printer is current.
TEST_F(PrinterObject, CapabilitiesAnswerAsTheSpoolerDid)
{
    struct Case {
        const char* device;
        int16_t capability;
        int32_t expected;
    };
    // Bins and bin names both answer with their count. An unknown device and an unknown capability
    // both give -1, which keeps them apart from a true 0 such as Office's duplex.
    const Case cases[] = {
        {"Office", DC_COPIES, 1},   {"Duplex", DC_COPIES, 99},  {"Office", DC_DUPLEX, 0},
        {"Duplex", DC_DUPLEX, 1},   {"Office", DC_BINS, 2},     {"Office", DC_BINNAMES, 2},
        {"Office", DC_PAPERS, 7},   {"Office", DC_PAPERSIZE, 7}, {"Nobody", DC_COPIES, -1},
        {"Office", 99, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.capability);
        EXPECT_EQ(DeviceCapabilities(c.device, c.capability), c.expected);
    }
    const auto caps = deviceCapabilities("Office");
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->papers.first().code, 1);
    // Letter in tenths of a millimetre: 8.5 x 254 = 2159 and 11 x 254 = 2794.
    EXPECT_EQ(caps->papers.first().tenthsOfMm, QSize(2159, 2794));
    EXPECT_EQ(caps->bins[1].name, "Lower tray");
}

TEST_F(PrinterObject, SheetAndPrintableAreaInTwips)
{
    Printer& p = printer();
    EXPECT_EQ(p.PaperSize(), 1);
    EXPECT_EQ(p.Orientation(), vbPRORPortrait);
    EXPECT_NEAR(p.Width(), 12240, 0.5);   // 8.5 inches
    EXPECT_NEAR(p.Height(), 15840, 0.5);  // 11 inches
    // A quarter inch cannot be printed on each side.
    EXPECT_NEAR(p.ScaleWidth(), 12240 - 720, 0.5);
    // The margin is 360 twips at the top and as much at the bottom, 720 in all.
    EXPECT_NEAR(p.ScaleHeight(), 15840 - 720, 0.5);
    ASSERT_TRUE(p.setOrientation(vbPRORLandscape));
    EXPECT_NEAR(p.Width(), 15840, 0.5);
    // Lying, the height comes from the short side: 12240 less the two margins.
    EXPECT_NEAR(p.ScaleHeight(), 12240 - 720, 0.5);
    // A change of paper keeps the orientation, so the 14-inch side of this sheet becomes its
    // width: 14 x 1440 = 20160.
    ASSERT_TRUE(p.setPaperSize(5));
    EXPECT_NEAR(p.Width(), 20160, 0.5);   // 14 inches, lying
    EXPECT_FALSE(p.setOrientation(3));
    EXPECT_EQ(p.Orientation(), vbPRORLandscape);
}

// Unsupported paper, duplex and bin values are refused with false and change nothing, while a
// number of copies out of range is brought to the nearest one allowed.
TEST_F(PrinterObject, RefusedSettingsLeaveThePrinterAsItWas)
{
    Printer& office = printer();
    EXPECT_FALSE(office.setPaperSize(70));       // not offered
    EXPECT_EQ(office.PaperSize(), 1);
    EXPECT_FALSE(office.setDuplex(vbPRDPHorizontal));
    EXPECT_EQ(office.Duplex(), vbPRDPSimplex);
    // Simplex is accepted even by a printer that cannot print on both sides.
    EXPECT_TRUE(office.setDuplex(vbPRDPSimplex));
    EXPECT_FALSE(office.setPaperBin(4));
    EXPECT_TRUE(office.setPaperBin(2));
    EXPECT_EQ(office.PaperBin(), 2);
    office.setCopies(5);
    EXPECT_EQ(office.Copies(), 1);               // this printer makes one copy at a time

    ASSERT_TRUE(setPrinter(1));
    Printer& duplex = printer();
    EXPECT_TRUE(duplex.setDuplex(vbPRDPVertical));
    EXPECT_EQ(duplex.Duplex(), vbPRDPVertical);
    EXPECT_FALSE(duplex.setDuplex(4));
    duplex.setCopies(5);
    EXPECT_EQ(duplex.Copies(), 5);
    // Zero is raised to one copy, the lower bound; the device's maxCopies is the upper one.
    duplex.setCopies(0);
    EXPECT_EQ(duplex.Copies(), 1);
}

TEST_F(PrinterObject, CustomSizeFollowsTheOrientation)
{
    Printer& p = printer();
    // Setting one side is enough to leave the named paper; the height then completes a sheet of
    // 7200 by 10080 twips.
    ASSERT_TRUE(p.setWidth(5 * 1440));
    ASSERT_TRUE(p.setHeight(7 * 1440));
    EXPECT_EQ(p.PaperSize(), kPaperUser);
    EXPECT_NEAR(p.Width(), 7200, 0.5);
    // Turning swaps the sides of a custom sheet as it does for a named one: 10080 wide, 7200 high.
    ASSERT_TRUE(p.setOrientation(vbPRORLandscape));
    EXPECT_NEAR(p.Width(), 10080, 0.5);
    EXPECT_NEAR(p.Height(), 7200, 0.5);
    PrinterDevice fixed = pdfDevice("Fixed", path("fixed.pdf"), false);
    fixed.caps.customSizes = false;
    // Office is not in this list, so the Printer object moves to Fixed, and the next calls to
    // printer() speak to it.
    setPrinters({fixed});
    EXPECT_FALSE(printer().setWidth(5 * 1440));
    EXPECT_EQ(printer().PaperSize(), 1);
}

TEST_F(PrinterObject, DocumentReachesThePdfFileAtEndDoc)
{
    Printer& p = printer();
    EXPECT_FALSE(p.printing());
    EXPECT_EQ(p.Page(), 1);
    p.setCurrentX(1440);
    p.setCurrentY(1440);
    p.Print("Page one");
    EXPECT_TRUE(p.printing());
    p.NewPage();
    EXPECT_EQ(p.Page(), 2);
    EXPECT_DOUBLE_EQ(p.CurrentY(), 0);
    p.Line(0, 0, 1440, 1440, 0, LineKind::Box);
    // Ends the document and writes the file; page and printing state go back to those of an idle
    // printer.
    p.EndDoc();
    EXPECT_FALSE(p.printing());
    EXPECT_EQ(p.Page(), 1);
    ASSERT_TRUE(testpdf::isPdf(path("office.pdf")));
    const QList<QSizeF> pages = testpdf::pageSizes(path("office.pdf"));
    ASSERT_EQ(pages.size(), 2);
    // In points, 72 to the inch: 8.5 x 72 = 612 and 11 x 72 = 792. It is the whole sheet, not the
    // printable area.
    EXPECT_EQ(pages[0], QSizeF(612, 792));
}

// A page opened by NewPage is dropped if EndDoc comes before anything is drawn on it, but an empty
// page followed by another NewPage is kept.
TEST_F(PrinterObject, EndDocRightAfterNewPageSendsNoBlankSheet_TwoNewPagesLeaveOne)
{
    Printer& p = printer();
    p.Print("one");
    p.NewPage();
    p.EndDoc();
    EXPECT_EQ(testpdf::pageSizes(path("office.pdf")).size(), 1);
    p.Print("one");
    p.NewPage();
    p.NewPage();
    p.Print("three");
    p.NewPage();
    p.EndDoc();
    // "one", the blank page and "three" make 3. The last NewPage adds none, and the first
    // document's page is gone because this one replaced the file.
    EXPECT_EQ(testpdf::pageSizes(path("office.pdf")).size(), 3);
}

TEST_F(PrinterObject, OrientationAndPaperSetDuringADocumentApplyFromTheNextPage)
{
    Printer& p = printer();
    p.Print("portrait letter");
    // The first page already holds a text, so it keeps its portrait sheet; the new orientation
    // waits for NewPage.
    ASSERT_TRUE(p.setOrientation(vbPRORLandscape));
    p.NewPage();
    p.Print("landscape letter");
    ASSERT_TRUE(p.setOrientation(vbPRORPortrait));
    ASSERT_TRUE(p.setPaperSize(5));
    p.NewPage();
    p.Print("portrait legal");
    p.EndDoc();
    const QList<QSizeF> pages = testpdf::pageSizes(path("office.pdf"));
    ASSERT_EQ(pages.size(), 3);
    EXPECT_EQ(pages[0], QSizeF(612, 792));
    EXPECT_EQ(pages[1], QSizeF(792, 612));
    // Both changes made on page two apply together: upright again, and 14 x 72 = 1008 points high.
    EXPECT_EQ(pages[2], QSizeF(612, 1008));
}

TEST_F(PrinterObject, DrawingStartsAtThePrintableCorner)
{
    // At 600 dots an inch the quarter-inch margin is 150 dots; 1440 twips are 600 dots and a
    // filled box covers its far edge.
    Printer& p = printer();
    p.Line(0, 0, 1440, 720, 0, LineKind::FilledBox);
    ASSERT_TRUE(p.setOrientation(vbPRORLandscape));
    p.NewPage();
    // 720 twips are 300 dots and 1440 are 600, so with the margin the corner lies at 450,750; each
    // side is 300 dots plus the far edge, 301.
    p.Line(720, 1440, 1440, 2160, 0, LineKind::FilledBox);
    p.EndDoc();
    const QString drawn = QString::fromLatin1(testpdf::contents(path("office.pdf")));
    // Each box's corner on the sheet, whether the page moves its origin first or not.
    const QRegularExpression box(
        QStringLiteral("(?:1 0 0 1 (\\d+) (\\d+) cm\\s+)?(\\d+) (\\d+) (\\d+) (\\d+) re"));
    QStringList boxes;
    for (auto it = box.globalMatch(drawn); it.hasNext();) {
        const auto m = it.next();
        // When no origin move precedes the box, the first two captures are empty and count as 0,
        // so both ways of writing a corner give the same sum.
        boxes << QStringLiteral("%1,%2 %3x%4")
                     .arg(m.captured(1).toInt() + m.captured(3).toInt())
                     .arg(m.captured(2).toInt() + m.captured(4).toInt())
                     .arg(m.captured(5), m.captured(6));
    }
    EXPECT_EQ(boxes.join(" | ").toStdString(), "150,150 601x301 | 450,750 301x301");
}

TEST_F(PrinterObject, NothingDrawnNoDocument)
{
    // Without any drawing there is no document to end, so EndDoc must not create a file.
    printer().EndDoc();
    EXPECT_FALSE(QFileInfo::exists(path("office.pdf")));
    // An empty text only moves the position: no document starts.
    printer().Print("");
    EXPECT_FALSE(printer().printing());
}

TEST_F(PrinterObject, KillDocAbandonsTheDocument)
{
    printer().Print("never printed");
    printer().KillDoc();
    EXPECT_FALSE(printer().printing());
    EXPECT_FALSE(QFileInfo::exists(path("office.pdf")));
    printer().Print("printed");
    printer().EndDoc();
    // A single page shows that nothing of the abandoned document is carried into the next one.
    EXPECT_EQ(testpdf::pageSizes(path("office.pdf")).size(), 1);
}

TEST_F(PrinterObject, OutputFileCanBeChosenBeforeTheDocument)
{
    // The chosen name takes the place of the device's own file, which must then not appear.
    printer().setOutputFileName(path("chosen.pdf"));
    EXPECT_EQ(printer().outputFileName(), path("chosen.pdf"));
    printer().Circle(1440, 1440, 720);
    printer().EndDoc();
    EXPECT_TRUE(testpdf::isPdf(path("chosen.pdf")));
    EXPECT_FALSE(QFileInfo::exists(path("office.pdf")));
}

TEST_F(PrinterObject, FarCoordinatesStillMakeAFileThatPopplerReads)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // Huge, infinite and not-a-number values, each passed below to the drawing methods as
    // position, size or both.
    const double far[] = {1e30, -1e30, 1e12, inf, -inf, nan};
    const QImage picture = [] {
        QImage i(8, 8, QImage::Format_RGB32);
        i.fill(Qt::red);
        return i;
    }();
    Printer& p = printer();
    p.setCurrentX(1440);
    p.setCurrentY(1440);
    // Printed at an ordinary place first: finding this word again proves that the far drawings did
    // not spoil the page.
    p.Print("Visible", false);
    for (const double v : far) {
        SCOPED_TRACE(v);
        p.Line(1440, 2880, v, 2880);
        p.Line(1440, 2880, v, v, 0, LineKind::Box);
        p.Line(v, 1440, 2880, v, 0, LineKind::FilledBox);
        p.Circle(v, 2880, 720);
        p.Circle(2880, 2880, v);
        p.setCurrentX(v);
        p.setCurrentY(v);
        p.Print("far", false);
        p.RoundRectPixels(10, 10, v, v, v, 20);
        p.TextOutRotated("far", v, v, 90, "Arial", 12, false, false, false);
        p.PaintPicture(picture, v, 1440, v, 720, 0, 0, v, v);
    }
    p.EndDoc();

    const QString pdf = path("office.pdf");
    const testpdf::Poppler text = testpdf::poppler("pdftotext", {pdf, "-"});
    EXPECT_EQ(text.exitCode, 0);
    // The exit code alone is not enough, since poppler can report damage and still succeed; its
    // error output must be empty too.
    EXPECT_EQ(text.errors, QByteArray());
    EXPECT_TRUE(text.out.contains("Visible")) << text.out.toStdString();
    const testpdf::Poppler info = testpdf::poppler("pdfinfo", {pdf});
    EXPECT_EQ(info.exitCode, 0);
    EXPECT_EQ(info.errors, QByteArray());
    // Ten dots an inch keep the image small; what matters is that the page can be drawn without
    // complaint.
    const testpdf::Poppler image = testpdf::poppler("pdftoppm", {"-r", "10", "-png", pdf, path("p")});
    EXPECT_EQ(image.exitCode, 0);
    EXPECT_EQ(image.errors, QByteArray());
}

// A PDF printer given no file names one for each document in its folder, never an existing
// one, and gives the name once the document has ended; an abandoned document leaves no file.
TEST_F(PrinterObject, WithoutAFileEachDocumentGoesToANewFileOfTheFolder)
{
    // With no file name, the output folder set next decides where documents go.
    printer().setOutputFileName(QString());
    printer().setOutputFolder(path("sortie/pdf")); // made when the first document starts
    EXPECT_EQ(printer().takeWrittenFile(), QString());
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        printer().Print(QStringLiteral("document %1").arg(i));
        EXPECT_EQ(printer().takeWrittenFile(), QString()) << "not before the document ends";
        printer().EndDoc();
        // Taking the name also clears it, so a second call gives an empty string until another
        // document ends.
        files << printer().takeWrittenFile();
        EXPECT_EQ(printer().takeWrittenFile(), QString()) << "given once";
    }
    static const QRegularExpression name(QStringLiteral("^VORA-\\d{8}-\\d{6}(-\\d+)?\\.pdf$"));
    for (const QString& file : files) {
        EXPECT_EQ(QFileInfo(file).absolutePath(), QFileInfo(path("sortie/pdf")).absoluteFilePath());
        EXPECT_TRUE(name.match(QFileInfo(file).fileName()).hasMatch()) << file.toStdString();
        EXPECT_TRUE(testpdf::isPdf(file)) << file.toStdString();
    }
    // removeDuplicates returns how many entries it removed, so 0 means three different names; it
    // works on a copy because it alters the list.
    EXPECT_EQ(QStringList(files).removeDuplicates(), 0);
    EXPECT_EQ(QDir(path("sortie/pdf")).entryList(QDir::Files).size(), 3);

    printer().Print(QStringLiteral("abandoned"));
    printer().KillDoc();
    EXPECT_EQ(printer().takeWrittenFile(), QString());
    // Still the three finished documents: KillDoc leaves no partial or empty file behind.
    EXPECT_EQ(QDir(path("sortie/pdf")).entryList(QDir::Files).size(), 3);
    EXPECT_FALSE(QFileInfo::exists(path("office.pdf")));
}

// Programs printing at the same moment to the PDF printer without a file, in one folder: each
// document gets a file of its own, which holds it whole.
TEST_F(PrinterObject, ProgramsPrintingAtOnceEachGetAFileOfTheirOwn)
{
    constexpr int kPrograms = 8;
    constexpr int kDocuments = 5;
    const QString folder = path("sortie/pdf");
    printer().setOutputFileName(QString());
    printer().setOutputFolder(folder);
    test::Tube go;
    std::vector<std::unique_ptr<test::Fourche>> programs;
    for (int p = 0; p < kPrograms; ++p) {
        programs.push_back(std::make_unique<test::Fourche>([&, p] {
            // Each process gives up its own writing end before waiting, so that the parent's
            // closing is what releases them all.
            go.fermerEcriture();
            if (go.attendre() != 0)
                return 100;
            for (int d = 0; d < kDocuments; ++d) {
                printer().Print(QStringLiteral("Program%1Document%2").arg(p).arg(d));
                printer().EndDoc();
            }
            return 0;
        }));
        ASSERT_TRUE(programs.back()->ok());
    }
    go.fermerEcriture(); // all of them start at once
    for (auto& program : programs)
        EXPECT_EQ(program->attendreFin(), 0);

    const QStringList files = QDir(folder).entryList(QDir::Files);
    // 8 programs x 5 documents = 40 files; two programs taking the same name would leave fewer.
    EXPECT_EQ(files.size(), kPrograms * kDocuments) << files.join(u' ').toStdString();
    QStringList documents;
    for (const QString& file : files) {
        const testpdf::Poppler text = testpdf::poppler("pdftotext", {QDir(folder).filePath(file), "-"});
        EXPECT_EQ(text.errors, QByteArray()) << file.toStdString();
        documents << QString::fromUtf8(text.out).trimmed();
    }
    // The folder's order says nothing of who printed when, so both lists are sorted; equality then
    // rules out a lost, doubled or mixed document.
    documents.sort();
    QStringList expected;
    for (int p = 0; p < kPrograms; ++p)
        for (int d = 0; d < kDocuments; ++d)
            expected << QStringLiteral("Program%1Document%2").arg(p).arg(d);
    expected.sort();
    EXPECT_EQ(documents, expected);
}

TEST(PrinterCollection, AlwaysHoldsThePdfPrinter)
{
    const QList<PrinterDevice> devices = systemPrinters();
    // Stops the test here, since last() must not be called on an empty list.
    ASSERT_FALSE(devices.isEmpty());
    EXPECT_EQ(devices.last().deviceName, kPdfPrinterName);
    EXPECT_TRUE(devices.last().pdf);
    // Each document a new file of the documents folder's "VORA/Impressions", none named.
    EXPECT_EQ(devices.last().pdfFile, QString());
    EXPECT_EQ(devices.last().pdfFolder, defaultPdfFolder());
    EXPECT_TRUE(defaultPdfFolder().endsWith(QStringLiteral("/VORA/Impressions")));
    EXPECT_GE(defaultPrinterIndex(), 0);
}
