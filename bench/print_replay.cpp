// The print file: a document of text, lines, boxes and a picture per page recorded by a screen
// job and replayed page by page on a 300-dpi PDF printer; the word search over every page.
// At 100 and 1,000 pages so growth shows. Like is compared with like:
// - the replay (Rejouer) against the same strokes made straight with QPainter on a 300-dpi
//   QPrinter (DessinDirect);
// - the screen job without its print file (EcranSansFichier) against the same strokes made
//   straight with QPainter on the screen's 96-dpi picture (EcranDirect);
// - the recorder itself is what Enregistrer costs above EcranSansFichier, so record + replay
//   over the direct print is (Enregistrer - EcranSansFichier + Rejouer) / DessinDirect.
// Each benchmark sets up what it needs, so any of them runs alone or in any order.
#include "print/clsVorSortieImp.h"

#include "core/contexte.h"

#include "printer/fonts.h"
#include "printer/picturecanvas.h"
#include "printer/printer.h"
#include "printer/printers.h"

#include "applihorsecran.h"

#include <QApplication>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

namespace {

constexpr int kLignes = 40;
constexpr double kDpi = 300.0;

struct Environnement {
    QTemporaryDir dossier;
    QString image;

    Environnement()
    {
        bench::appliHorsEcran("bench_print_replay");
        vora::ctx().RepertoireIni = dossier.path() + u'/';
        vora::ctx().RepertoireImpression = dossier.path() + u'/';
        vora::ctx().CodeUsager = QStringLiteral("BENCH");
        QImage logo(300, 200, QImage::Format_RGB32);
        logo.fill(Qt::white);
        QPainter(&logo).fillRect(20, 20, 260, 160, QColor(30, 90, 200));
        image = dossier.path() + QStringLiteral("/logo.png");
        logo.save(image);
        prn::PrinterDevice pdf = prn::pdfPrinter();
        pdf.resolution = static_cast<int>(kDpi);
        prn::setPrinters({pdf});
        // The font database is read once per program: not in the first measure.
        QPrinter chauffe(QPrinter::HighResolution);
        chauffe.setOutputFormat(QPrinter::PdfFormat);
        chauffe.setOutputFileName(this->pdf("chauffe.pdf"));
        QPainter(&chauffe).drawText(QPointF(100, 100), QStringLiteral("chauffe"));
    }

    QString pdf(const char* nom) const { return dossier.path() + u'/' + QString::fromLatin1(nom); }
};

Environnement& env()
{
    static Environnement e;
    return e;
}

QString texteLigne(int page, int ligne)
{
    return QStringLiteral("Page %1, ligne %2 : texte d'exemple de la composition").arg(page).arg(ligne);
}

// One page through the print output's members (twips, inches for the picture).
void composerPage(vora::clsVorSortieImp& s, int page)
{
    s.setForeColor(0);
    for (int l = 0; l < kLignes; ++l) {
        s.setCurrentX(1440);
        s.setCurrentY(static_cast<float>(1440 + l * 300));
        s.ImprimeTexte(texteLigne(page, l), false);
    }
    for (int l = 0; l < 10; ++l)
        s.Ligne(1440, static_cast<float>(1700 + l * 1200), 10800, static_cast<float>(1700 + l * 1200), 0, 0);
    for (int b = 0; b < 5; ++b)
        s.Ligne(static_cast<float>(1440 + b * 1800), 14000, static_cast<float>(2880 + b * 1800), 15000, 0, 1);
    s.ImprimerImage(QStringLiteral("logo"), 6, 1, 1.5f, 1, 0, 0, -1, -1);
    s.NewPage();
}

void enregistrer(int pages, bool avecFichier, prn::PictureCanvas& ecran, vora::clsVorSortieImp& s)
{
    s.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
    s.setSortieEcran(true);
    QString nom;
    if (avecFichier)
        s.OuvrirFicImpression(nom, 2);
    s.setOrientation(1);
    s.InitFontName(QStringLiteral("Arial"));
    s.ChargerImage(QStringLiteral("logo"), env().image);
    for (int p = 1; p <= pages; ++p)
        composerPage(s, p);
    s.EndDoc();
    s.FermerFicImpression();
}

// One page's strokes straight with QPainter on a device of `dpi` dots an inch whose drawable
// corner lies `marge` twips from the sheet's.
void dessinerPage(QPainter& painter, const QFontMetricsF& metrics, const QImage& logo, int page, double dpi,
                  double marge)
{
    const auto px = [dpi](double twips) { return twips * dpi / 1440.0; };
    const QPointF origine(px(marge), px(marge));
    painter.setPen(Qt::black);
    for (int l = 0; l < kLignes; ++l)
        painter.drawText(QPointF(px(1440), px(1440 + l * 300)) - origine + QPointF(0, metrics.ascent()),
                         texteLigne(page, l));
    for (int l = 0; l < 10; ++l)
        painter.drawLine(QPointF(px(1440), px(1700 + l * 1200)) - origine,
                         QPointF(px(10800), px(1700 + l * 1200)) - origine);
    painter.setBrush(Qt::NoBrush);
    for (int b = 0; b < 5; ++b)
        painter.drawRect(QRectF(QPointF(px(1440 + b * 1800), px(14000)) - origine,
                                QPointF(px(2880 + b * 1800), px(15000)) - origine));
    painter.drawImage(QRectF(QPointF(px(6 * 1440), px(1440)) - origine, QSizeF(px(1.5 * 1440), px(1440))), logo);
}

QFont policeDirecte()
{
    QFont font(prn::resolveFontFamily(QStringLiteral("Arial")).value_or(QStringLiteral("Arial")));
    font.setPointSizeF(10);
    return font;
}

// The baseline of the replay: the same strokes with QPainter on a 300-dpi QPrinter writing a
// PDF file.
void BM_DessinDirect(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const QImage logo(env().image);
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(static_cast<int>(kDpi));
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(env().pdf("direct.pdf"));
        printer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&printer);
        const QFont font = policeDirecte();
        painter.setFont(font);
        const QFontMetricsF metrics(font, &printer);
        for (int p = 1; p <= pages; ++p) {
            if (p > 1)
                printer.newPage();
            dessinerPage(painter, metrics, logo, p, kDpi, 360); // the printable area's corner
        }
        painter.end();
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

// The baseline of the screen job: the same strokes with QPainter on the screen's picture, a
// 96-dpi image of the sheet that every page draws over, as the screen job's picture is.
void BM_EcranDirect(benchmark::State& state)
{
    const int pages = static_cast<int>(state.range(0));
    const QImage logo(env().image);
    constexpr double kDpiEcran = 96.0;
    for (auto _ : state) {
        QImage ecran(816, 1056, QImage::Format_ARGB32_Premultiplied); // 8.5 by 11 inches
        ecran.setDotsPerMeterX(3780);
        ecran.setDotsPerMeterY(3780);
        ecran.fill(Qt::white);
        const QFont font = policeDirecte();
        const QFontMetricsF metrics(font, &ecran);
        for (int p = 1; p <= pages; ++p) {
            QPainter painter(&ecran);
            painter.setFont(font);
            dessinerPage(painter, metrics, logo, p, kDpiEcran, 0);
        }
        benchmark::DoNotOptimize(ecran.constBits());
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

// The screen job as composed, without its print file (what the recorder comes on top of).
void BM_EcranSansFichier(benchmark::State& state)
{
    env(); // before the first drawing object: it reads the font database
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        prn::PictureCanvas ecran;
        vora::clsVorSortieImp s;
        enregistrer(pages, false, ecran, s);
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

// The screen job with its print file: the difference with the previous one is the recorder.
void BM_Enregistrer(benchmark::State& state)
{
    env(); // before the first drawing object: it reads the font database
    const int pages = static_cast<int>(state.range(0));
    for (auto _ : state) {
        prn::PictureCanvas ecran;
        vora::clsVorSortieImp s;
        enregistrer(pages, true, ecran, s);
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

// Every page of the recorded file replayed on the 300-dpi PDF printer, as the preview prints.
void BM_Rejouer(benchmark::State& state)
{
    env(); // before the first drawing object: it reads the font database
    const int pages = static_cast<int>(state.range(0));
    prn::PictureCanvas ecran;
    vora::clsVorSortieImp s;
    enregistrer(pages, true, ecran, s);
    std::vector<double> parPage;
    for (auto _ : state) {
        QString nom = s.NomFichierImpression();
        s.Initialise(&ecran, 1, 0, 0, 1, 0, false, QString());
        s.setSortieEcran(true);
        s.OuvrirFicImpression(nom, 1);
        prn::setPrinter(0);
        prn::printer().setOutputFileName(env().pdf("rejoue.pdf"));
        s.setSortieEcran(false);
        for (int p = 1; p <= s.NbPage(); ++p) {
            const auto t0 = std::chrono::steady_clock::now();
            s.ImprimerPage(p);
            parPage.push_back(std::chrono::duration<double, std::micro>(
                                  std::chrono::steady_clock::now() - t0).count());
        }
        s.FermerFicImpression();
    }
    std::sort(parPage.begin(), parPage.end());
    state.counters["page_median_us"] = parPage[parPage.size() / 2];
    state.counters["page_p95_us"] = parPage[parPage.size() * 95 / 100];
    state.SetItemsProcessed(state.iterations() * pages);
}

// A word that only the last page prints: every page is read and checked.
void BM_Rechercher(benchmark::State& state)
{
    env(); // before the first drawing object: it reads the font database
    const int pages = static_cast<int>(state.range(0));
    prn::PictureCanvas ecran;
    vora::clsVorSortieImp s;
    enregistrer(pages, true, ecran, s);
    QString nom = s.NomFichierImpression();
    s.OuvrirFicImpression(nom, 1);
    const QString mot = QStringLiteral("Page %1, ligne 7 ").arg(pages);
    for (auto _ : state) {
        int32_t trouvee = 0;
        benchmark::DoNotOptimize(s.RechercherUnMot(mot, 3, trouvee));
        if (trouvee != pages)
            state.SkipWithError("word not found on the last page");
    }
    state.SetItemsProcessed(state.iterations() * pages);
}

} // namespace

BENCHMARK(BM_DessinDirect)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EcranDirect)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EcranSansFichier)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Enregistrer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rejouer)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Rechercher)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);
