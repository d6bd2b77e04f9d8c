// A hand-filled grid of 8 columns printed to a 300-dpi PDF printer through the page
// composition (header, column titles, bordered cells with vertical and horizontal separators,
// no pause between pages), against a plain QPainter on a QPrinter writing a PDF of the same
// texts and lines at the same places, in the same run. At 1 k and 10 k rows so growth shows;
// both PDF sizes and page counts are reported as counters.
// The plain program does the composition's work and no more: the same pen (one device pixel,
// flat ends) for lines and texts, the header's date and page number measured to be
// right-aligned, each title cell framed on top, the border under a page's last row, and each
// cell's text measured to be cut to its column (BM_DessinDirect/n/1). BM_DessinDirect/n/0
// leaves that measure out, to show what it costs.
#include "gridprint/compositionMan.h"

#include "grids/clsBrowserMan.h"
#include "grids/clsColonneBrs.h"
#include "print/libimpri.h"

#include "core/catalogue.h"
#include "core/contexte.h"

#include "datagrid/datagrid.h"
#include "printer/fonts.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/form.h"
#include "runtime/msgbox.h"

#include "applihorsecran.h"
#include "support/chemins.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>

namespace {

constexpr int kColonnes = 8;
constexpr float kLargeurTwips = 1224; // 0.85 inch: the 8 columns fit a portrait page
constexpr int kDpi = 300;
const QChar kNul(0);

struct Environnement {
    QTemporaryDir dossier;
    rt::ScriptedMsgBox boites; // a message would stop the run: it is answered and counted

    Environnement()
    {
        bench::appliHorsEcran("bench_gridprint_grille");
        vora::ctx().RepertoireIni = dossier.path() + u'/';
        vora::ctx().RepertoireImpression = dossier.path() + u'/';
        vora::ctx().CodeUsager = QStringLiteral("BENCH");
        vora::ctx().NoTache = QStringLiteral("1");
        vora::ContexteLibrairie& c = vora::ctx();
        c.BaseCatalogueLibrairie = test::chemin("VORA_CATALOGUES_PROGRAMME") + QStringLiteral("/Vuzuze50");
        c.LangueUsager = QStringLiteral("FRA");
        c.CatalogueEnMemoire = true;
        c.NbTextesLibrairie = vora::xLIB_OuvrirEntete(vora::FichierCatalogueLibrairie(), c.BaseCatalogueLibrairie,
                                                      c.LangueUsager, QStringLiteral("VOR"));
        prn::PrinterDevice pdf = prn::pdfPrinter();
        pdf.resolution = kDpi;
        prn::setPrinters({pdf});
        vora::xIMP_PauseEntrePages(0);
        // The font database is read once per program: not in the first measure.
        QPrinter chauffe(QPrinter::HighResolution);
        chauffe.setOutputFormat(QPrinter::PdfFormat);
        chauffe.setOutputFileName(this->pdf("chauffe.pdf"));
        QPainter(&chauffe).drawText(QPointF(100, 100), QStringLiteral("chauffe"));
    }

    QString pdf(const char* nom) const { return dossier.path() + u'/' + QString::fromLatin1(nom); }

    // With BENCH_GARDER_PDF naming a folder, the last PDF of each run is kept there to be
    // looked at (rasterised, compared) after the bench.
    static void garder(const QString& fichier, const char* nom, int lignes)
    {
        const QString dossier = qEnvironmentVariable("BENCH_GARDER_PDF");
        if (dossier.isEmpty())
            return;
        const QString copie = dossier + u'/' + QString::fromLatin1(nom) + QString::number(lignes) + QStringLiteral(".pdf");
        QFile::remove(copie);
        QFile::copy(fichier, copie);
    }
};

Environnement& env()
{
    static Environnement e;
    return e;
}

QString titre(int c)
{
    return QStringLiteral("Colonne %1").arg(c + 1);
}

QString cellule(int r, int c)
{
    return c == 0 ? QStringLiteral("C%1").arg(r, 6, 10, QLatin1Char('0'))
                  : QStringLiteral("Val %1-%2").arg((r * 7919 + c * 104729) % 100000).arg(c);
}

// The grid on its form, filled once per size.
struct Grille {
    rt::Form form{QStringLiteral("frmBench")};
    rt::DataGrid* grid = form.add<rt::DataGrid>(QStringLiteral("grdBench"));
    vora::clsBrowserMan brs;

    explicit Grille(int lignes)
    {
        grid->move(0, 0, 12000, 6000);
        brs.Initialise(form, *grid, false, false, false, false, false, false, true);
        QString noms;
        for (int c = 0; c < kColonnes; ++c) {
            auto col = std::make_unique<vora::clsColonneBrs>();
            col->NomChamp = QStringLiteral("C%1").arg(c);
            col->NomEntete = titre(c);
            col->LongChamp = 12;
            noms += col->NomChamp + kNul;
            brs.AjouterCol(col);
        }
        brs.AjouterTri(QStringLiteral("C0"), QString());
        for (int r = 0; r < lignes; ++r) {
            QString valeurs;
            for (int c = 0; c < kColonnes; ++c)
                valeurs += cellule(r, c) + kNul;
            brs.AddRow(kColonnes, noms, valeurs);
        }
        brs.Affiche();
        for (int c = 0; c < kColonnes; ++c)
            brs.setLargeurCol(QVariant(c), kLargeurTwips);
    }
};

double hauteurRangee()
{
    static const double h = Grille(1).brs.RowHeight() / 1440.0;
    return h;
}

vora::OptionsImpression options(int lignes)
{
    vora::OptionsImpression o;
    o.Sortie = 1;
    o.ImprimerBordure = true;
    o.LignesVerticales = true;
    o.LignesHorizontales = true;
    o.RangeDeb = 1;
    o.RangeFin = lignes;
    for (int c = 0; c < kColonnes; ++c)
        o.ListeColonnesImp += u'~' + QString::number(c) + u'~';
    o.DerniereColonne = kColonnes - 1;
    o.TitreImpression = QStringLiteral("Liste des clients");
    o.OrganismeImpression = QStringLiteral("Organisme de test");
    return o;
}

void BM_ImprimerGrille(benchmark::State& state)
{
    const int lignes = static_cast<int>(state.range(0));
    const QString fichier = env().pdf("grille.pdf");
    Grille g(lignes);
    const vora::OptionsImpression o = options(lignes);
    int32_t pages = 0;
    for (auto _ : state) {
        prn::setPrinter(0);
        prn::printer().setOutputFileName(fichier);
        if (!vora::IMP_Initialise(QVariant(false), QVariant(false), QVariant(1), QVariant(true), QVariant(),
                                  QVariant(), QVariant(false), QString(), QString(), 0, true, 0, false, 0, false,
                                  QString())) {
            state.SkipWithError("no print job");
            break;
        }
        vora::EtatImpressionGrille etat;
        vora::CompositionGrilleMan composition(g.brs, o, etat);
        bool annuler = false;
        if (!composition.ImprimerGrille(annuler) || !env().boites.calls().isEmpty()) {
            state.SkipWithError("the print stopped on a message");
            break;
        }
        if (etat.PageEntamee)
            vora::IMP_NouvellePage();
        pages = vora::impression().NoPageCourante - 1;
        vora::IMP_FinDocument();
        vora::IMP_fin();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(fichier).size());
    state.SetItemsProcessed(state.iterations() * lignes);
    Environnement::garder(fichier, "grille", lignes);
}

// The baseline: the same header, titles, cells and lines straight on a QPrinter.
void BM_DessinDirect(benchmark::State& state)
{
    const int lignes = static_cast<int>(state.range(0));
    const bool couper = state.range(1) != 0;
    const QString fichier = env().pdf("direct.pdf");
    const auto px = [](double pouces) { return pouces * kDpi; };
    const double marge = 0.35, hauteurPage = 10.5; // inside the quarter-inch unprintable edge
    const double largeur = kLargeurTwips / 1440.0;
    int pages = 0;
    for (auto _ : state) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(kDpi);
        printer.setFullPage(true);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(fichier);
        printer.setPageSize(QPageSize(QPageSize::Letter));
        QPainter painter(&printer);
        // The composition's pen: one device pixel, flat ends, for the lines and the texts.
        QPen plume(Qt::black, 1);
        plume.setCapStyle(Qt::FlatCap);
        plume.setJoinStyle(Qt::MiterJoin);
        painter.setPen(plume);
        const QString famille = prn::resolveFontFamily(QStringLiteral("Arial")).value_or(QStringLiteral("Arial"));
        QFont normal(famille), gras(famille), grand(famille), moyen(famille);
        normal.setPointSizeF(8);
        gras.setPointSizeF(8);
        gras.setBold(true);
        grand.setPointSizeF(12);
        grand.setBold(true);
        moyen.setPointSizeF(10);
        moyen.setBold(true);
        const double h = QFontMetricsF(normal, &printer).height() / kDpi;
        // The grid's row height in whole text lines, as the composition advances.
        const double rangee = std::max(1.0, std::round(hauteurRangee() / h)) * h;
        const double ascent = QFontMetricsF(normal, &printer).ascent();
        const QFontMetricsF mesuresNormal(normal, &printer), mesuresGras(gras, &printer);
        // A text too wide for its column is cut, as the cells cut theirs: one measure a text.
        const auto ajuste = [&](const QFontMetricsF& mesures, const QString& texte) {
            const double place = px(largeur - 0.025);
            if (!couper)
                return texte;
            return mesures.horizontalAdvance(texte) > place ? mesures.elidedText(texte, Qt::ElideRight, place) : texte;
        };
        const double droite = marge + kColonnes * (largeur + 0.025);
        const double bordPage = 8.25; // the right edge of the printable area
        pages = 0;
        int r = 0;
        while (r < lignes) {
            if (pages++ > 0)
                printer.newPage();
            // Date and page number right-aligned, as the page header measures them.
            painter.setFont(moyen);
            const QFontMetricsF mesures(moyen, &printer);
            const auto aDroite = [&](const QString& texte, double y) {
                painter.drawText(QPointF(px(bordPage) - mesures.horizontalAdvance(texte), px(y) + mesures.ascent()),
                                 texte);
            };
            aDroite(QStringLiteral("lundi, le 14 décembre 2026, 19h35"), 0.3);
            aDroite(QStringLiteral("Page %1").arg(pages), 0.3 + mesures.height() / kDpi);
            painter.setFont(grand);
            painter.drawText(QPointF(px(marge), px(0.3) + ascent), QStringLiteral("Organisme de test"));
            painter.drawText(QPointF(px(marge), px(0.3 + 2 * h) + ascent), QStringLiteral("Liste des clients"));
            double y = 0.3 + 4 * h;
            const auto ligneCellules = [&](const auto& texte, double hauteur, bool titres) {
                const QFontMetricsF& mesures = titres ? mesuresGras : mesuresNormal;
                painter.drawLine(QPointF(px(marge + 0.025), px(y)), QPointF(px(marge + 0.025), px(y + h)));
                for (int c = 0; c < kColonnes; ++c) {
                    const double x = marge + c * (largeur + 0.025);
                    if (titres) // the titles' cells are framed on top, one cell at a time
                        painter.drawLine(QPointF(px(x + 0.025), px(y)), QPointF(px(x + largeur + 0.05), px(y)));
                    painter.drawText(QPointF(px(x + 0.075), px(y) + ascent), ajuste(mesures, texte(c)));
                    painter.drawLine(QPointF(px(x + largeur + 0.05), px(y)), QPointF(px(x + largeur + 0.05), px(y + h)));
                    painter.drawLine(QPointF(px(x + 0.025), px(y + h)), QPointF(px(x + largeur + 0.05), px(y + h)));
                }
                y += hauteur;
            };
            painter.setFont(gras);
            ligneCellules([](int c) { return titre(c); }, h, true);
            painter.setFont(normal);
            for (; r < lignes && y + rangee + h <= hauteurPage; ++r)
                ligneCellules([r](int c) { return cellule(r, c); }, rangee, false);
            // The border closes the page under its last row.
            painter.drawLine(QPointF(px(marge + 0.025), px(y)), QPointF(px(droite), px(y)));
        }
        painter.end();
    }
    state.counters["pages"] = pages;
    state.counters["pdf_bytes"] = static_cast<double>(QFileInfo(fichier).size());
    state.SetItemsProcessed(state.iterations() * lignes);
    Environnement::garder(fichier, "direct", lignes);
}

} // namespace

BENCHMARK(BM_ImprimerGrille)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DessinDirect)
    ->Args({100, 1})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Args({10000, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
