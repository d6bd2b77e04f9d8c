// The same pages composed straight on the printer and composed for the screen, then replayed
// from the print file on the printer: both PDF files rasterise to the same images.
#include "travail.h"

#include "print/libimpri.h"

#include "runtime/msgbox.h"
#include "support/print/motspdf.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>

using namespace vora;

namespace {

// Every test here prints through one simulated set-up: a single PDF printer at a fixed 300 dots an
// inch, installed before each test. Pages go to it directly or by way of a print file, and outside
// tools then read the finished PDF. A PDF must therefore be ended before it is read.
class PdfTest : public testprint::PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        prn::PrinterDevice pdf = prn::pdfPrinter();
        pdf.resolution = 300;
        // With this one device in the list, index 0 in imprimanteVers is the PDF printer, whatever
        // printers the machine has.
        prn::setPrinters({pdf});
    }
    void TearDown() override
    {
        // The list is global to the process, so the system's printers are put back for the tests
        // that follow.
        prn::setPrinters(prn::systemPrinters());
        PrintTest::TearDown();
    }

    // A fresh printer writing to that file.
    static void imprimanteVers(const QString& pdf)
    {
        // A failed ASSERT leaves this helper only, not the test that called it; the file name is
        // then not set.
        ASSERT_TRUE(prn::setPrinter(0));
        prn::printer().setOutputFileName(pdf);
    }

    // Both routes run this same sequence, so a difference between the two PDFs comes from the
    // recording and replay, not from the drawing calls. Anything added here is compared on both
    // routes at once.
    static void composer(clsVorSortieImp& s, const QString& image)
    {
        s.setOrientation(1);
        s.InitFontName(QStringLiteral("Arial"));
        s.setFontSize(12);
        s.setFontBold(true);
        s.setCurrentX(1440);
        s.setCurrentY(1440);
        s.ImprimeTexte(QStringLiteral("Titre de la page"), false);
        s.setFontBold(false);
        s.ImprimeTexte(QStringLiteral(" suite"), false);
        s.setCurrentX(10000);
        s.setCurrentY(2000);
        s.ImprimeTexte(QStringLiteral("à droite"), true);
        s.setDrawWidth(6); // 2 on the screen, 6 on paper
        s.Ligne(1440, 2600, 10800, 2600, 0, 0);
        s.setFillStyle(0);
        s.setFillColor(0xC0C0C0);
        s.Ligne(1440, 3000, 5000, 4500, 0, 1);
        s.Ligne(6000, 3000, 9000, 4500, 0xFF, 2);
        s.setDrawWidth(1);
        s.Cercle(3000, 6500, 720, 0xFF0000, -1);
        s.ChargerImage(QStringLiteral("logo"), image);
        s.ImprimerImage(QStringLiteral("logo"), 4, 4.2f, 2, 1.5f, 0, 0, -1, -1);
        s.setFillStyle(1);
        s.RectangleArrondi(1, 8, 4, 9, 0.3f, 0.3f);
        s.ImprimeTexteVertical(QStringLiteral("Vertical"), 7, 10, 90, QStringLiteral("Arial"),
                               14, true, false, false);
        s.ImprimerTexteRTF(QStringLiteral("{\\rtf1 \\b Gras\\b0  normal\\par \\i italique}"),
                           1440, 13000, 14500, 8000, -1);
        // Page two sets no font and does not load the logo again: it relies on what page one left
        // behind, which the replay has to reproduce as well.
        s.NewPage();
        s.setForeColor(0x008000);
        s.setCurrentX(2000);
        s.setCurrentY(2000);
        s.ImprimeTexte(QStringLiteral("Deuxième page"), false);
        s.ImprimerImage(QStringLiteral("logo"), 1, 3, 1, 1, 0, 0, -1, -1);
        s.NewPage();
        s.EndDoc();
    }

    // The pages of a PDF file as PNG images at 50 dots an inch.
    QList<QImage> pages(const QString& pdf, const QString& prefixe)
    {
        // Both documents' images land in the same folder, so each call needs its own prefix or it
        // would pick up the other's pages.
        const QString base = chemin(prefixe);
        QProcess p;
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"),
                                              QStringLiteral("-png"), pdf, base});
        // EXPECT rather than ASSERT, because a function that returns a value cannot use ASSERT.
        // After a failure the list may be short or empty, which the caller's size check catches.
        EXPECT_TRUE(p.waitForFinished(60000));
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        QList<QImage> images;
        const QStringList noms = QDir(dossier.path()).entryList({prefixe + QStringLiteral("-*.png")},
                                                                QDir::Files, QDir::Name);
        for (const QString& nom : noms)
            images.append(QImage(chemin(nom)));
        return images;
    }
};

// An image without pixels, such as a PNG that failed to load, counts as blank. That matters
// because two null images compare equal.
bool blanche(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return false;
    return true;
}

TEST_F(PdfTest, PrinterJobAndReplayedScreenJob_GiveTheSamePages)
{
    const QString image = ecrireImage(QStringLiteral("logo.png"));
    const QString direct = chemin(QStringLiteral("direct.pdf"));
    const QString rejoue = chemin(QStringLiteral("rejoue.pdf"));
    {
        // The output file is named before anything is drawn, since this route composes straight
        // onto the printer.
        imprimanteVers(direct);
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
        composer(sortie, image);
    }
    {
        prn::PictureCanvas ecran;
        clsVorSortieImp sortie;
        sortie.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
        // From here the same calls are recorded in the print file; the printer is chosen only once
        // that file is closed and reopened.
        sortie.setSortieEcran(true);
        QString nom;
        ASSERT_TRUE(sortie.OuvrirFicImpression(nom, 2));
        composer(sortie, image);
        sortie.FermerFicImpression();
        ASSERT_TRUE(rouvrir(sortie, ecran));
        ASSERT_EQ(sortie.NbPage(), 2);
        imprimanteVers(rejoue);
        sortie.setSortieEcran(false);
        for (int32_t page = 1; page <= sortie.NbPage(); ++page)
            sortie.ImprimerPage(page);
        // The replay never calls EndDoc itself, and the PDF has to be complete before it is
        // rasterised below.
        EXPECT_FALSE(prn::printer().printing()); // the last page ended the document
    }
    const QList<QImage> a = pages(direct, QStringLiteral("a"));
    const QList<QImage> b = pages(rejoue, QStringLiteral("b"));
    // The sizes are asserted first because the loop below indexes both lists up to 2.
    ASSERT_EQ(a.size(), 2); // no blank sheet after the last NewPage
    ASSERT_EQ(b.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_FALSE(blanche(a[i]));
        EXPECT_TRUE(a[i] == b[i]);
    }
}

// The value 1e30 fits a float but is far beyond a 32-bit integer's range of about 2.1e9, so it
// cannot simply be converted to a device coordinate.
TEST_F(PdfTest, AFarCoordinateRecordedAndReplayed_StillGivesAReadablePdf)
{
    const QString pdf = chemin(QStringLiteral("loin.pdf"));
    prn::PictureCanvas ecran;
    clsVorSortieImp sortie;
    commencerEcran(sortie, ecran);
    sortie.setCurrentX(1440);
    sortie.setCurrentY(1440);
    sortie.ImprimeTexte(QStringLiteral("Visible"), false);
    sortie.Ligne(1440, 2880, 1e30f, 2880, 0, 0);
    sortie.Ligne(-1e30f, -1e30f, 1e30f, 1e30f, 0, 1);
    sortie.Cercle(1e30f, 1e30f, 1e30f, -1, -1);
    sortie.setCurrentX(1e30f);
    sortie.ImprimeTexte(QStringLiteral("loin"), false);
    sortie.NewPage();
    // The print file holds the coordinate as text at its full size, so the replay meets the
    // extreme value itself.
    EXPECT_TRUE(terminer(sortie).contains("1E+30\x01"));

    ASSERT_TRUE(rouvrir(sortie, ecran));
    imprimanteVers(pdf);
    sortie.setSortieEcran(false);
    sortie.ImprimerPage(1);
    EXPECT_FALSE(prn::printer().printing());
    struct Outil {
        QString nom;
        QStringList arguments;
        QByteArray attendu;
    };
    const Outil outils[] = {
        {QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, "Visible"},
        {QStringLiteral("pdfinfo"), {pdf}, "Pages:"},
    };
    for (const Outil& o : outils) {
        SCOPED_TRACE(o.nom.toStdString());
        QProcess p;
        p.start(o.nom, o.arguments);
        ASSERT_TRUE(p.waitForFinished(30000));
        EXPECT_EQ(p.exitCode(), 0);
        // Such tools can complain about a damaged file here and still exit with 0, so the exit
        // code alone proves too little.
        EXPECT_EQ(p.readAllStandardError(), QByteArray());
        EXPECT_TRUE(p.readAllStandardOutput().contains(o.attendu));
    }
}

} // namespace

namespace {

TEST_F(PdfTest, RoutinesInInches_PlaceTheirTextsOnThePaper)
{
    const QString pdf = chemin(QStringLiteral("routines.pdf"));
    rt::ScriptedMsgBox boites;
    imprimanteVers(pdf);
    // The IMP_ routines take no output argument and work on this shared state, so it is reset
    // before and after. The reference s only borrows the object that e owns and is not used after
    // the last reset.
    reinitialiserImpression();
    EtatImpression& e = impression();
    e.SortieImpression = std::make_unique<clsVorSortieImp>();
    clsVorSortieImp& s = *e.SortieImpression;
    s.Initialise(nullptr, 1, 0, 0, 1, 0, false, QString());
    s.setOrientation(1);
    IMP_Police(12, QStringLiteral("NORMAL"), false);
    IMP_Texte(QStringLiteral("Gauche"), 1, 1);
    IMP_Texte(QStringLiteral("Droite"), 4, 2, 0, QStringLiteral("DROITE"));
    IMP_Entete(QStringLiteral("Titre"), QStringLiteral("Organisme"), std::nullopt, 0.5f, nullptr,
               false, false);
    s.NewPage();
    s.EndDoc();
    reinitialiserImpression();

    const QList<test::Mot> mots = test::motsDuPdf(pdf, chemin(QStringLiteral("mots.html")));
    // Returns the first word that matches exactly, so each text looked up should occur once on the
    // page. A missing word records a failure and yields an empty rectangle, letting the other
    // checks run.
    const auto trouver = [&](const QString& texte) {
        for (const test::Mot& m : mots)
            if (m.texte == texte)
                return m.boite;
        ADD_FAILURE() << "word not found: " << texte.toStdString();
        return QRectF();
    };
    // Page coordinates run from the paper's edge: 72 points an inch.
    EXPECT_NEAR(trouver(QStringLiteral("Gauche")).left(), 72, 1.5);
    EXPECT_NEAR(trouver(QStringLiteral("Gauche")).top(), 72, 3);
    // Right alignment makes 4 inches the position of the word's right edge: 4 × 72 = 288 points,
    // and its top is at 2 × 72 = 144.
    EXPECT_NEAR(trouver(QStringLiteral("Droite")).right(), 288, 1.5);
    EXPECT_NEAR(trouver(QStringLiteral("Droite")).top(), 144, 3);
    EXPECT_NEAR(trouver(QStringLiteral("Organisme")).left(), 36, 1.5);
    EXPECT_NEAR(trouver(QStringLiteral("Organisme")).top(), 0, 3);
    // Y grows downwards, so the title must start below the organisation's line, with one point of
    // overlap tolerated.
    EXPECT_GT(trouver(QStringLiteral("Titre")).top(), trouver(QStringLiteral("Organisme")).bottom() - 1);
}

} // namespace
