// The graph wrapper: its scale and pie arithmetic, pages, formats, the combo box, and the
// chart drawn to a picture and printed.
#include "core/clsGraph.h"
#include "core/contexte.h"
#include "graph/graph.h"
#include "printer/printer.h"
#include "runtime/form.h"
#include "runtime/listcontrols.h"
#include "support/core/environnement.h"

#include <QChart>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QScrollBar>

using namespace vora;

TEST(EchelleFixeGraphique, StepsAndBoundsFromTheRange)
{
    struct Cas {
        double min, max;
        double pas, bas, haut;
        int16_t graduations;
    };
    // The step comes from b, a tenth of the range: its leading digit goes up by one, even when b
    // is already round. For -12 to 87, b is 9.9 and the step 10; for 0 to 20, b is 2 and the step
    // 3. A positive maximum goes to the next step strictly above it and a negative minimum to one
    // below, while a bound at 0 stays there. The graduations are the intervals: (90 + 20) / 10 =
    // 11.
    const Cas cas[] = {
        {-12, 87, 10, -20, 90, 11},
        {0, 9.5, 1, 0, 10, 10},
        {0, 2.3, 0.3, 0, 2.4, 8},     // b = 0.23
        {0, 25, 3, 0, 27, 9},         // b = 2.5
        {0, 20, 3, 0, 21, 7},         // b = 2
        {0, 3, 0.4, 0, 3.2, 8},       // b = 0.3 read as 3 tenths, not 2.999...
        {-2340, 0, 300, -2400, 0, 8}, // b = 234
        {0, 9500, 1000, 0, 10000, 10},// b = 950
        {0, 90, 10, 0, 100, 10},      // a maximum on a step still gets one step more
        {-5, 5, 2, -6, 6, 6},         // b = 1
        {0, 0, 1, 0, 0, 0},           // nothing to scale
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(testing::Message() << c.min << " .. " << c.max);
        const EchelleFixe e = xLIB_EchelleFixe(c.min, c.max);
        // Steps such as 0.3 have no exact binary form, so the comparison allows for rounding in
        // the last places.
        EXPECT_DOUBLE_EQ(e.pas, c.pas);
        EXPECT_DOUBLE_EQ(e.minimum, c.bas);
        EXPECT_DOUBLE_EQ(e.maximum, c.haut);
        EXPECT_EQ(e.graduations, c.graduations);
    }
}

TEST(TarteGraphique, PercentagesSlicesAndOthers)
{
    struct Cas {
        QList<float> valeurs;
        QStringList parts; // "name pct", largest first
    };
    const QStringList douze = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"};
    // Shares are cut down to whole percents and what is missing from 100 goes to the largest
    // slice: three equal values give 33 each, and the first becomes 34. Beyond eight slices the
    // rest are added up as "Autres", which takes its place by size: 4 + 3 + 3 + 3 = 13, between 15
    // and 12. Equal slices keep their given order.
    const Cas cas[] = {
        {{1, 1, 1}, {"a 34", "b 33", "c 33"}},
        {{29, 71}, {"b 71", "a 29"}}, // whole shares stay whole
        {{20, 15, 12, 10, 9, 8, 7, 6, 4, 3, 3, 3},
         {"a 20", "b 15", "Autres 13", "c 12", "d 10", "e 9", "f 8", "g 7", "h 6"}},
        // Others under one percent are left out and the largest slice takes the remainder.
        {{12, 12, 12, 12, 12, 12, 12, 12, 0.1f, 0.1f, 0.1f, 0.1f},
         {"a 16", "b 12", "c 12", "d 12", "e 12", "f 12", "g 12", "h 12"}},
        {{3, 9, 1}, {"b 70", "a 23", "c 7"}}, // 69 + 23 + 7 = 99
        {{5}, {"a 100"}},
        {{0, 0}, {"a 0", "b 0"}},
    };
    for (const Cas& c : cas) {
        const QList<PartTarte> parts = xLIB_PartsTarte(c.valeurs, douze);
        QStringList vues;
        int somme = 0;
        for (const PartTarte& p : parts) {
            vues << p.nom + u' ' + QString::number(p.pourcentage);
            somme += p.pourcentage;
        }
        EXPECT_EQ(vues, c.parts);
        // When all the values are zero there is no total to share out, and the percentages stay at
        // 0 instead of adding up to 100.
        if (somme != 0) {
            EXPECT_EQ(somme, 100) << vues.join(u',').toStdString();
        }
    }
    // The label pads the percentage with a space inside each parenthesis; the pie test below
    // expects the same form on the chart.
    EXPECT_EQ((PartTarte{QStringLiteral("Nord"), 34}).libelle(), "Nord ( 34% )");
}

namespace {

// Numbered from 1, so the label "R16" belongs to row 16, at index 15 of the list.
QStringList noms(int n, const char* prefixe = "R")
{
    QStringList l;
    for (int i = 1; i <= n; ++i)
        l << QLatin1String(prefixe) + QString::number(i);
    return l;
}

// n rows of one or more series: row i, series s holds i * s, spread so that the whole
// range runs from -12 to 87.
QList<QList<float>> valeurs(int n, int series = 1)
{
    QList<QList<float>> v;
    for (int i = 1; i <= n; ++i) {
        QList<float> ligne;
        for (int s = 1; s <= series; ++s)
            ligne << float(i * s);
        v << ligne;
    }
    // Only the first series is changed, and only with two rows or more, since with one row the
    // same cell would be both the minimum and the maximum. With 40 rows the others run from 2 to
    // 39, inside these two.
    if (n >= 2) {
        v[0][0] = -12;
        v[n - 1][0] = 87;
    }
    return v;
}

} // namespace

class Graphique : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        form = std::make_unique<rt::Form>(QStringLiteral("frmGraph"));
        combo = form->add<rt::ComboBox>(QStringLiteral("cboFormat"));
        combo->setStyle(rt::vbComboDropdownList);
        graphe = new graph::Graph(form->clientArea());
        graphe->resize(600, 400);
        barre = new QScrollBar(Qt::Horizontal, form->clientArea());
        // The form forwards the bar's changes and the combo box's clicks, as a form does.
        QObject::connect(barre, &QScrollBar::valueChanged, [this] { g.ScrollChange(); });
        combo->onClick = [this] { g.ComboClick(); };
    }

    // The combo box counts its entries from 0, whereas the graph counts its points from 1.
    QStringList entrees() const
    {
        QStringList l;
        for (int16_t i = 0; i < combo->listCount(); ++i)
            l << combo->list(i);
        return l;
    }

    // The labels of the points now in the chart, so of the current page only and not of all the
    // loaded rows.
    QStringList etiquettes() const
    {
        QStringList l;
        for (int16_t p = 1; p <= graphe->NumPoints(); ++p)
            l << graphe->label(p);
        return l;
    }

    std::unique_ptr<rt::Form> form;
    rt::ComboBox* combo = nullptr;
    graph::Graph* graphe = nullptr;
    QScrollBar* barre = nullptr;
    // Declared last, hence destroyed first, while the form and the controls it was given still
    // exist.
    clsGraph g;
};

TEST_F(Graphique, PagesOfRowsKeepOneScale)
{
    g.Initialise(*form, *graphe, combo, barre, 15);
    g.ChargeDonnees(40, 1, valeurs(40), noms(40));
    ASSERT_TRUE(g.GraphiqueValide());
    EXPECT_EQ(barre->minimum(), 1);
    // The maximum is the last row, not the start of the last full page, so the bar can go past row
    // 26 and leave part of the page empty.
    EXPECT_EQ(barre->maximum(), 40);
    EXPECT_EQ(barre->pageStep(), 15);
    EXPECT_EQ(barre->singleStep(), 1);
    EXPECT_EQ(barre->value(), 1);
    EXPECT_EQ(barre->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(barre->isHidden());
    // The first page, the second, the last full one (rows 26 to 40) and one holding a single row.
    // Setting 1 changes nothing and sends no signal, so that turn checks the page drawn by the
    // load itself.
    for (const int debut : {1, 16, 26, 40}) {
        SCOPED_TRACE(debut);
        barre->setValue(debut);
        ASSERT_EQ(graphe->NumPoints(), 15);
        EXPECT_EQ(graphe->label(1), "R" + QString::number(debut));
        // Series comes first, then the point within the page, both from 1.
        EXPECT_EQ(graphe->value(1, 1), valeurs(40)[debut - 1][0]);
        // Past the last row the page is empty.
        EXPECT_EQ(graphe->label(15), debut + 14 <= 40 ? "R" + QString::number(debut + 14) : QString());
        EXPECT_EQ(graphe->YAxisStyle(), graph::gphUserDefined);
        // The bounds worked out for -12 to 87, taken over all 40 rows: a page such as 16 to 30
        // keeps them although its own values never go below zero.
        EXPECT_EQ(graphe->YAxisMin(), -20);
        EXPECT_EQ(graphe->YAxisMax(), 90);
        EXPECT_EQ(graphe->YAxisTicks(), 11);
        EXPECT_EQ(graphe->DrawMode(), graph::gphDraw);
    }
}

TEST_F(Graphique, RowsThatFitHideTheBarAndKeepTheAutomaticScale)
{
    // The combo box is optional, and no number of items is given here.
    g.Initialise(*form, *graphe, nullptr, barre);
    g.ChargeDonnees(4, 2, valeurs(4, 2), noms(4), {"Nord", "Sud"});
    EXPECT_TRUE(barre->isHidden());
    EXPECT_EQ(graphe->NumPoints(), 4);
    EXPECT_EQ(graphe->NumSets(), 2);
    EXPECT_EQ(graphe->YAxisStyle(), graph::gphAutomatic);
    EXPECT_EQ(etiquettes(), noms(4));
    // Series 2 of row 3 holds 3 * 2.
    EXPECT_EQ(graphe->value(2, 3), 6.0f);
    EXPECT_EQ(graphe->legend(1), "Nord");
    EXPECT_EQ(graphe->legend(2), "Sud");
    // One series: the legend is not written.
    g.ChargeDonnees(1, 1, {{5}}, {"seul"}, {"Nord"});
    EXPECT_EQ(graphe->NumPoints(), 2); // a single point is sent as two
    EXPECT_EQ(graphe->label(1), "seul");
    EXPECT_TRUE(graphe->legend(1).isEmpty());
}

TEST_F(Graphique, AllZeroValuesLeaveTheScaleAutomatic)
{
    g.Initialise(*form, *graphe, nullptr, barre, 5);
    // The 12 rows do need pages of 5, but a range of zero yields no graduations to set.
    g.ChargeDonnees(12, 1, QList<QList<float>>(12, {0.0f}), noms(12));
    EXPECT_EQ(graphe->YAxisStyle(), graph::gphAutomatic);
    g.setAutoAffiche(false);
    g.ChargeDonnees(12, 1, valeurs(12), noms(12));
    // AutoAffiche is off at this point, and the load still writes the scale to the graph.
    EXPECT_EQ(graphe->YAxisStyle(), graph::gphUserDefined);
    // Without the fixed scale every page scales itself.
    clsGraph libre;
    // The last argument turns the fixed scale off. The bar's signal still goes to g and not to
    // this second wrapper, so nothing here may rely on scrolling.
    libre.Initialise(*form, *graphe, nullptr, barre, 5, QString(), false);
    libre.ChargeDonnees(12, 1, valeurs(12), noms(12));
    EXPECT_EQ(graphe->YAxisStyle(), graph::gphAutomatic);
}

TEST_F(Graphique, APieGroupsTheSmallSlicesAndPullsOutTheLargest)
{
    g.Initialise(*form, *graphe, combo, barre, 5);
    const QList<QList<float>> v = {{20}, {15}, {12}, {10}, {9}, {8}, {7}, {6}, {4}, {3}, {3}, {3}};
    g.ChargeDonnees(12, 1, v, noms(12));
    // As bars, 12 rows at 5 per page need the bar; the switch to a pie below must hide it.
    EXPECT_FALSE(barre->isHidden());
    g.setFormat(3);
    EXPECT_EQ(g.Format(), 3);
    EXPECT_TRUE(barre->isHidden()); // no pages in a pie
    // Twelve rows become eight slices and "Autres", whatever the number of items per page.
    ASSERT_EQ(graphe->NumPoints(), 9);
    EXPECT_EQ(graphe->NumSets(), 1);
    EXPECT_EQ(graphe->label(1), "R1 ( 20% )");
    EXPECT_EQ(graphe->label(3), "Autres ( 13% )");
    // In a pie the graph receives the rounded percentage, not the sum of the raw values.
    EXPECT_EQ(graphe->value(1, 3), 13.0f);
    // An extra of 1 pulls a slice out. Only point 1 has it, since the slices are sorted with the
    // largest first.
    for (int16_t p = 1; p <= 9; ++p)
        EXPECT_EQ(graphe->extra(p), p == 1 ? 1 : 0) << p;
    EXPECT_EQ(combo->text(), "Pie 2D");
    g.setFormat(4);
    EXPECT_EQ(graphe->GraphType(), graph::gphPie3D);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Graphique, SeveralSeriesRefuseThePieSilently)
{
    g.Initialise(*form, *graphe, combo, barre);
    g.ChargeDonnees(3, 2, valeurs(3, 2), noms(3), {"x", "y"});
    // With two series both pies leave the list, and the remaining entries close up.
    EXPECT_EQ(entrees(), QStringList({"Bar 2D", "Bar 3D", "Line"}));
    // The refused format leaves the current one in place. No message here, unlike a format missing
    // from the allowed list, which the next test covers.
    g.setFormat(3);
    EXPECT_EQ(g.Format(), 1);
    EXPECT_EQ(graphe->NumSets(), 2);
    EXPECT_TRUE(boites.calls().isEmpty());
    // One series again: the pies are offered.
    g.ChargeDonnees(3, 1, valeurs(3), noms(3));
    EXPECT_EQ(entrees(), QStringList({"Bar 2D", "Bar 3D", "Pie 2D", "Pie 3D", "Line"}));
}

TEST_F(Graphique, OnlyAllowedFormatsAreOfferedAndApplied)
{
    // The text lists the allowed format numbers. The 40 items asked for are not accepted either:
    // the page takes 15.
    g.Initialise(*form, *graphe, combo, barre, 40, QStringLiteral("1,5"));
    EXPECT_EQ(g.ItemParPage(), 15);
    g.ChargeDonnees(3, 1, valeurs(3), noms(3));
    EXPECT_EQ(entrees(), QStringList({"Bar 2D", "Line"}));
    EXPECT_EQ(combo->text(), "Bar 2D");
    // The pie would suit a single series, but 3 is not in "1,5", so the user is told and format 1
    // stays.
    g.setFormat(3);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, "Format Invalide : 3");
    EXPECT_EQ(boites.calls()[0].title, "Erreur / Error ( LIBUT110 )");
    EXPECT_EQ(g.Format(), 1);
    // The user's choice in the combo box applies its format.
    ASSERT_TRUE(combo->setListIndex(1));
    EXPECT_EQ(g.Format(), 5);
    EXPECT_EQ(graphe->GraphType(), graph::gphLine);
    // A format set by code moves the combo box without applying it twice.
    g.setFormat(1);
    EXPECT_EQ(combo->text(), "Bar 2D");
    EXPECT_EQ(g.Format(), 1);
    // Still only the message from format 3: neither the choice nor the change by code added one.
    EXPECT_EQ(boites.calls().size(), 1);
}

TEST_F(Graphique, TooManyRowsOrSeriesKeepThePreviousChart)
{
    g.Initialise(*form, *graphe, combo, barre);
    g.ChargeDonnees(3, 1, valeurs(3), noms(3));
    // Each pair goes over one limit alone: 501 rows where 500 are allowed, then 7 series where 6
    // are. The data always matches the counts, so only the limit can cause the refusal.
    for (const auto& [sections, series] : {std::pair{501, 1}, std::pair{3, 7}}) {
        boites.clear();
        g.ChargeDonnees(int16_t(sections), int16_t(series), valeurs(sections, series), noms(sections));
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, "Valeur > MAX");
        // The three rows loaded before the loop are still there, and the chart still counts as
        // valid.
        EXPECT_EQ(graphe->NumPoints(), 3);
        EXPECT_EQ(graphe->label(1), "R1");
        EXPECT_TRUE(g.GraphiqueValide());
    }
    // Exactly at both limits the load is accepted. The list of messages is not cleared first, so
    // the 1 below is the one left from the loop's last turn.
    g.ChargeDonnees(500, 6, valeurs(500, 6), noms(500));
    EXPECT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(graphe->NumPoints(), 15);
}

TEST_F(Graphique, NoDataHidesTheChartAndDisablesItsControls)
{
    g.Initialise(*form, *graphe, combo, barre);
    // Zero rows is a normal load and not an error: the chart is hidden, its controls are disabled
    // and the list of formats is emptied.
    g.ChargeDonnees(0, 1, {}, {});
    EXPECT_FALSE(g.GraphiqueValide());
    EXPECT_TRUE(graphe->isHidden());
    EXPECT_FALSE(combo->enabled());
    EXPECT_FALSE(barre->isEnabled());
    EXPECT_EQ(combo->listCount(), 0);
    // A later load with rows must undo all of this without another Initialise.
    g.ChargeDonnees(2, 1, valeurs(2), noms(2));
    EXPECT_FALSE(graphe->isHidden());
    EXPECT_TRUE(combo->enabled());
    EXPECT_TRUE(barre->isEnabled());
}

TEST_F(Graphique, ResizeSetsTheItemsPerPageFromTheWidth)
{
    g.Initialise(*form, *graphe, nullptr, barre, 10);
    g.ChargeDonnees(40, 1, valeurs(40), noms(40));
    struct Cas {
        int32_t largeur;
        int16_t items;
    };
    // One item per 400 units of width, rounded down and never fewer than 5: 15000 / 400 = 37.5
    // gives 37, while 1500 / 400 = 3.75 and a width of 0 both give 5.
    for (const Cas c : {Cas{12000, 30}, Cas{6000, 15}, Cas{1500, 5}, Cas{0, 5}, Cas{15000, 37}}) {
        SCOPED_TRACE(c.largeur);
        graphe->setWidth(c.largeur);
        g.Resize();
        EXPECT_EQ(g.ItemParPage(), c.items);
        EXPECT_EQ(barre->pageStep(), c.items);
        EXPECT_EQ(graphe->NumPoints(), c.items);
        EXPECT_EQ(barre->isHidden(), false);
    }
    // Wide enough for every row: the bar goes and every row shows.
    graphe->setWidth(41 * 400);
    g.Resize();
    EXPECT_TRUE(barre->isHidden());
    EXPECT_EQ(graphe->NumPoints(), 40);
}

TEST_F(Graphique, ANarrowerControlPagesRowsThatFittedAtTheLoad)
{
    // A page of 30 holds all 20 rows at the load, so the bar starts hidden and its range has to be
    // set later by Resize.
    g.Initialise(*form, *graphe, nullptr, barre, 30);
    g.ChargeDonnees(20, 1, valeurs(20), noms(20));
    EXPECT_TRUE(barre->isHidden());
    // 6000 / 400 = 15 items, fewer than the 20 rows.
    graphe->setWidth(6000);
    g.Resize();
    EXPECT_FALSE(barre->isHidden());
    EXPECT_EQ(barre->minimum(), 1);
    EXPECT_EQ(barre->maximum(), 20);
    EXPECT_EQ(barre->pageStep(), 15);
    EXPECT_EQ(graphe->label(1), "R1");
    // Row 6 starts the last full page, 6 to 20. This also shows that the bar brought back by
    // Resize really turns the pages.
    barre->setValue(6);
    EXPECT_EQ(graphe->label(1), "R6");
    EXPECT_EQ(graphe->label(15), "R20");
}

TEST_F(Graphique, TitlesDrawnToAPictureAndPrinted)
{
    QTemporaryDir dossier;
    prn::PrinterDevice pdf = prn::pdfPrinter();
    pdf.deviceName = QStringLiteral("Graph PDF");
    pdf.pdfFile = dossier.filePath(QStringLiteral("graph.pdf"));
    // Replaces the whole list of printers, which is why the test puts the system's own back at the
    // end.
    prn::setPrinters({pdf});
    ASSERT_TRUE(prn::setPrinter(0));

    g.Initialise(*form, *graphe, combo, barre);
    g.setAutoAffiche(false);
    g.ChargeDonnees(3, 1, {{3}, {1}, {2}}, {"a", "b", "c"});
    EXPECT_EQ(graphe->chart(), nullptr); // nothing drawn while AutoAffiche is off
    // Both titles are set while nothing is drawn; turning AutoAffiche back on draws the chart with
    // them, without a new load.
    g.setTitre(QStringLiteral("Ventes"));
    g.setTitreDuBas(QStringLiteral("Mois"));
    g.setAutoAffiche(true);
    ASSERT_NE(graphe->chart(), nullptr);
    EXPECT_EQ(graphe->chart()->title(), "Ventes");
    EXPECT_EQ(graphe->BorderStyle(), 0);

    const QString png = dossier.filePath(QStringLiteral("graph.png"));
    ASSERT_TRUE(graphe->renderImage(QSize(400, 300)).save(png, "PNG"));
    // Read back from the disk, so the size and the pixels checked are those of the saved file.
    const QImage relue(png);
    ASSERT_EQ(relue.size(), QSize(400, 300));
    // Counts the pixels that are not white. A blank picture would give 0; the threshold of 2000 is
    // under two percent of the 120000 pixels.
    int dessines = 0;
    for (int y = 0; y < relue.height(); ++y)
        for (int x = 0; x < relue.width(); ++x)
            dessines += relue.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(dessines, 2000);

    g.Imprimer();
    // Printing must leave the graph in its drawing mode, so that the chart on screen goes on as
    // before.
    EXPECT_EQ(graphe->DrawMode(), graph::gphDraw);
    // The job has to be over before the PDF is read, or the file could be incomplete.
    EXPECT_FALSE(prn::printer().printing());
    QFile fichier(pdf.pdfFile);
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QByteArray octets = fichier.readAll();
    EXPECT_TRUE(octets.startsWith("%PDF-"));
    // One page box in the file, so the chart took a single page.
    EXPECT_EQ(octets.count("/MediaBox"), 1);
    prn::setPrinters(prn::systemPrinters());
}

// A chart printed on the PDF printer with no file named goes to the print folder as a new
// file, and the user is told where, as after any print job.
TEST_F(Graphique, OnThePdfPrinterTheChartSaysWhereItsFileWent)
{
    QTemporaryDir dossier;
    // The test names this folder without creating it, yet the files are expected in it after the
    // first print.
    ctx().RepertoireImpression = dossier.filePath(QStringLiteral("impressions"));
    prn::setPrinters({prn::pdfPrinter()});
    ASSERT_TRUE(prn::setPrinter(0));
    g.Initialise(*form, *graphe, combo, barre);
    g.ChargeDonnees(3, 1, {{3}, {1}, {2}}, {"a", "b", "c"});

    const QString annonce = QStringLiteral("Fichier PDF / PDF file : ");
    QStringList fichiers;
    // Printed twice, to compare the two file names after the loop.
    for (int fois = 0; fois < 2; ++fois) {
        // Counted before each print, so that exactly one new message is required for each.
        const qsizetype avant = boites.calls().size();
        g.Imprimer();
        ASSERT_EQ(boites.calls().size(), avant + 1);
        const QString message = boites.calls().back().prompt;
        ASSERT_TRUE(message.startsWith(annonce)) << message.toStdString();
        // What follows the fixed text is the file's path, used below to find and open it.
        fichiers << message.mid(annonce.size());
        const QFileInfo info(fichiers.back());
        EXPECT_EQ(info.absolutePath(), QDir(ctx().RepertoireImpression).absolutePath());
        QFile f(info.filePath());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith("%PDF-"));
    }
    // The second print must take a new name and not overwrite the first file.
    EXPECT_NE(fichiers[0], fichiers[1]);
    prn::setPrinters(prn::systemPrinters());
}
