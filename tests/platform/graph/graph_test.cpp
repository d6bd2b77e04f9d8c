// The graph control: its table, the chart it draws, its pictures and its printing.
#include "graph/graph.h"
#include "printer/printer.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QLineSeries>
#include <QPieSeries>
#include <QPieSlice>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QValueAxis>
#include <gtest/gtest.h>

using namespace graph;

namespace {

// The way a form loads a chart: points, sets, labels, values, then legends with AutoInc.
void load(Graph& g, const QStringList& labels, const QList<QList<float>>& sets,
          const QStringList& legends = {})
{
    // Reshaping keeps cells by position, so without this reset the former legends would survive a
    // load that names none.
    g.DataReset(gphAllData);
    ASSERT_TRUE(g.setNumPoints(static_cast<int16_t>(labels.size())));
    ASSERT_TRUE(g.setNumSets(static_cast<int16_t>(sets.size())));
    // The loops place both cursors themselves. With AutoInc on, setLabelText() would move the
    // point cursor before the value of that point is written.
    g.setAutoInc(0);
    for (int p = 0; p < labels.size(); ++p) {
        // The table's cursors count from 1 while the lists count from 0, hence the + 1 here and
        // for the sets.
        ASSERT_TRUE(g.setThisPoint(static_cast<int16_t>(p + 1)));
        g.setLabelText(labels[p]);
        for (int s = 0; s < sets.size(); ++s) {
            ASSERT_TRUE(g.setThisSet(static_cast<int16_t>(s + 1)));
            g.setGraphData(sets[s][p]);
        }
    }
    if (!legends.isEmpty()) {
        // The loops above left the set cursor on the last set, so it goes back to 1. AutoInc then
        // moves it on after each legend.
        ASSERT_TRUE(g.setThisSet(1));
        g.setAutoInc(1);
        for (const QString& legend : legends)
            g.setLegendText(legend);
        g.setAutoInc(0);
    }
}

// Returns null when the chart has no vertical axis, as for a pie, or when the first one is not a
// value axis, so callers check the result before using it.
QValueAxis* yAxis(const QChart* chart)
{
    const auto axes = chart->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.first());
}

// Counts the pixels whose whole QRgb equals the colour, so blended edge pixels are left out. The
// loops use <= because bottom() and right() of a QRect are the last row and column inside it. The
// area must lie within the image.
int countColour(const QImage& image, QRgb colour, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) == colour)
                ++n;
    return n;
}

} // namespace

TEST(GraphTable, AutoIncWalksPointsThenSets)
{
    Graph g;
    ASSERT_TRUE(g.setNumPoints(2));
    ASSERT_TRUE(g.setNumSets(2));
    g.setAutoInc(1);
    for (float v : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f})
        g.setGraphData(v);
    // The fifth value wrapped round to the first cell.
    EXPECT_EQ(g.value(1, 1), 5.0f);
    // value() takes the set first and then the point: with two points, the third number written
    // lands in set 2, point 1.
    EXPECT_EQ(g.value(1, 2), 2.0f);
    EXPECT_EQ(g.value(2, 1), 3.0f);
    EXPECT_EQ(g.value(2, 2), 4.0f);
    // Writing the fifth value to set 1, point 1 moved the cursor on by one point.
    EXPECT_EQ(g.ThisPoint(), 2);
    EXPECT_EQ(g.ThisSet(), 1);
    // Labels move along the points, legends along the sets.
    g.setLabelText("b");
    EXPECT_EQ(g.ThisPoint(), 1);
    g.setLegendText("first");
    g.setLegendText("second");
    // Two legends walk the set cursor from 1 to 2 and round to 1 again.
    EXPECT_EQ(g.ThisSet(), 1);
    EXPECT_EQ(g.legend(2), "second");
    EXPECT_EQ(g.label(2), "b");
    // Without AutoInc nothing moves.
    g.setAutoInc(0);
    g.setGraphData(9);
    g.setExtraData(1);
    EXPECT_EQ(g.ThisPoint(), 1);
    // The cursor stayed on the cell just written, so reading it back gives the same value. With
    // AutoInc on, this would read the next cell.
    EXPECT_EQ(g.GraphData(), 9.0f);
    EXPECT_EQ(g.ExtraData(), 1);
}

TEST(GraphTable, RefusesCursorsAndCountsOutOfRange)
{
    Graph g;
    ASSERT_TRUE(g.setNumPoints(3));
    // One point is too few and so are zero sets. A refused call returns false and changes nothing,
    // which is why NumPoints() is still 3 below.
    EXPECT_FALSE(g.setNumPoints(1));
    EXPECT_FALSE(g.setNumSets(0));
    EXPECT_FALSE(g.setThisPoint(0));
    EXPECT_FALSE(g.setThisPoint(4));
    // A new graph has a single set, so set 2 is already outside the table.
    EXPECT_FALSE(g.setThisSet(2));
    EXPECT_EQ(g.NumPoints(), 3);
    EXPECT_TRUE(g.setThisPoint(3));
    // Shrinking the table pulls the cursor back inside it.
    ASSERT_TRUE(g.setNumPoints(2));
    // The cursor stood on point 3, which no longer exists, and moves to the last point left.
    EXPECT_EQ(g.ThisPoint(), 2);
}

TEST(GraphTable, ReshapingKeepsValuesByCellAndResetEmpties)
{
    Graph g;
    load(g, {"a", "b"}, {{1, 2}, {3, 4}}, {"x", "y"});
    ASSERT_TRUE(g.setNumPoints(3));
    ASSERT_TRUE(g.setNumSets(3));
    // A value stays with its set and point, not with its running position: 4 was the fourth of 4
    // cells and would be found elsewhere if the cells were simply renumbered for 3 points. New
    // cells start at 0.
    EXPECT_EQ(g.value(2, 2), 4.0f);
    EXPECT_EQ(g.value(2, 3), 0.0f);
    EXPECT_EQ(g.label(1), "a");
    struct Case {
        int16_t what;
        bool valuesKept, labelsKept, legendsKept;
    };
    // Each row says which of the values, labels and legends must outlive that kind of reset.
    const Case cases[] = {{gphGraphData, false, true, true},
                          {gphLabelText, true, false, true},
                          {gphLegendText, true, true, false},
                          {gphAllData, false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The table is filled afresh for each case, since the reset of the case before emptied
        // part of it.
        load(g, {"a", "b"}, {{1, 2}, {3, 4}}, {"x", "y"});
        g.DataReset(c.what);
        // Comparing two truth values checks both directions: a kept value must still be 4, and a
        // cleared one must not be.
        EXPECT_EQ(g.value(2, 2) == 4.0f, c.valuesKept);
        EXPECT_EQ(g.label(1) == "a", c.labelsKept);
        EXPECT_EQ(g.legend(1) == "x", c.legendsKept);
    }
    g.setGraphTitle("T");
    g.DataReset(gphAllProperties);
    // This reset also undoes the shape: the table loaded with 2 points and 2 sets goes back to 5
    // points and 1 set.
    EXPECT_EQ(g.NumPoints(), 5);
    EXPECT_EQ(g.NumSets(), 1);
    EXPECT_TRUE(g.GraphTitle().isEmpty());
}

TEST(GraphLook, TypesOfTheOriginalWithoutAChartAreRefused)
{
    Graph g;
    for (int16_t type : {gphPie2D, gphPie3D, gphBar2D, gphBar3D, gphLine, gphArea})
        EXPECT_TRUE(g.setGraphType(type)) << type;
    for (int16_t type : {0, 5, 7, 9, 10, 11})
        EXPECT_FALSE(g.setGraphType(type)) << type;
    // The refused types left the last accepted one in place, which is gphArea from the loop
    // before.
    EXPECT_EQ(g.GraphType(), gphArea);
    EXPECT_FALSE(g.setYAxisStyle(3));
}

TEST(GraphChart, BarsCarryTheTableLabelsAndLegends)
{
    for (int16_t type : {gphBar2D, gphBar3D}) { // 3-D bars draw as flat ones
        Graph g;
        // The -4 forces the automatic scale to reach below zero, which positive values alone would
        // not test.
        load(g, {"Jan", "Feb", "Mar"}, {{1, 2, 3}, {-4, 5, 6}}, {"North", "South"});
        ASSERT_TRUE(g.setGraphType(type));
        g.setGraphTitle("Sales");
        g.setBottomTitle("Month");
        ASSERT_TRUE(g.setDrawMode(gphDraw));
        const QChart* chart = g.chart();
        ASSERT_NE(chart, nullptr);
        EXPECT_EQ(chart->title(), "Sales");
        // All sets of a bar chart share one series and differ by bar set, unlike a line chart,
        // which has a series for each set.
        ASSERT_EQ(chart->series().size(), 1);
        auto* bars = qobject_cast<QBarSeries*>(chart->series().first());
        ASSERT_NE(bars, nullptr);
        ASSERT_EQ(bars->count(), 2);
        EXPECT_EQ(bars->barSets()[1]->label(), "South");
        // Chart indexes start at 0, so barSets()[1] is the table's set 2 and at(0) its point 1.
        EXPECT_EQ(bars->barSets()[1]->at(0), -4);
        auto* x = qobject_cast<QBarCategoryAxis*>(chart->axes(Qt::Horizontal).first());
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(x->categories(), QStringList({"Jan", "Feb", "Mar"}));
        EXPECT_EQ(x->titleText(), "Month");
        EXPECT_TRUE(chart->legend()->isVisible());
        // The automatic scale holds every value and 0.
        QValueAxis* y = yAxis(chart);
        ASSERT_NE(y, nullptr);
        // The bounds may lie beyond the data, so only the extremes -4 and 6 are required to fit.
        EXPECT_LE(y->min(), -4);
        EXPECT_GE(y->max(), 6);
    }
}

TEST(GraphChart, UserDefinedScaleSetsBoundsAndTicks)
{
    Graph g;
    load(g, {"a", "b"}, {{-12, 87}});
    ASSERT_TRUE(g.setYAxisStyle(gphUserDefined));
    g.setYAxisMin(-20);
    g.setYAxisMax(90);
    // From -20 to 90 is a span of 110, so 11 steps are 10 units each.
    g.setYAxisTicks(11);
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    QValueAxis* y = yAxis(g.chart());
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(y->min(), -20);
    EXPECT_EQ(y->max(), 90);
    EXPECT_EQ(y->tickCount(), 12); // 11 steps, 12 lines
    EXPECT_FALSE(g.chart()->legend()->isVisible()); // no legend text
    // Back to automatic on the next drawing.
    ASSERT_TRUE(g.setYAxisStyle(gphAutomatic));
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    // This shows only that the 90 set by hand no longer applies; the automatic maximum itself is
    // left open.
    EXPECT_NE(yAxis(g.chart())->max(), 90);
}

TEST(GraphChart, LinesDrawOneSeriesASet)
{
    Graph g;
    load(g, {"a", "b", "c"}, {{1, 2, 3}, {3, 2, 1}, {0, 0, 1}});
    ASSERT_TRUE(g.setGraphType(gphLine));
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    ASSERT_EQ(g.chart()->series().size(), 3);
    auto* line = qobject_cast<QLineSeries*>(g.chart()->series()[1]);
    ASSERT_NE(line, nullptr);
    // The horizontal position is the point number less one: point 3 of set 2 holds 1 and lies at x
    // = 2.
    EXPECT_EQ(line->at(2), QPointF(2, 1));
}

TEST(GraphChart, PieShowsTheFirstSetWithTheMarkedSlicePulledOut)
{
    for (int16_t type : {gphPie2D, gphPie3D}) {
        Graph g;
        load(g, {"A ( 50% )", "B ( 30% )", "C ( 20% )"}, {{50, 30, 20}});
        // load() leaves the cursor on the last point. The extra value belongs to the cursor's
        // point, so the cursor must return to 1 before slice A is marked.
        ASSERT_TRUE(g.setThisPoint(1));
        g.setExtraData(1);
        ASSERT_TRUE(g.setGraphType(type));
        ASSERT_TRUE(g.setDrawMode(gphDraw));
        auto* pie = qobject_cast<QPieSeries*>(g.chart()->series().first());
        ASSERT_NE(pie, nullptr);
        ASSERT_EQ(pie->count(), 3);
        EXPECT_EQ(pie->slices()[0]->label(), "A ( 50% )");
        EXPECT_TRUE(pie->slices()[0]->isExploded());
        EXPECT_EQ(g.extra(1), 1);
        EXPECT_EQ(g.extra(2), 0);
        EXPECT_EQ(g.extra(4), 0); // outside the table
        EXPECT_FALSE(pie->slices()[1]->isExploded());
        // The share comes from the values and not from the label text: 20 / (50 + 30 + 20) = 0.2.
        EXPECT_DOUBLE_EQ(pie->slices()[2]->percentage(), 0.2);
        EXPECT_TRUE(g.chart()->axes().isEmpty());
    }
}

TEST(GraphChart, ClearRemovesTheChart)
{
    Graph g;
    // A new graph can be drawn without any table loaded.
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    ASSERT_NE(g.chart(), nullptr);
    ASSERT_TRUE(g.setDrawMode(gphClear));
    EXPECT_EQ(g.chart(), nullptr);
}

TEST(GraphChart, EachDrawingFreesTheChartItReplaces)
{
    Graph g;
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    // A QPointer turns null when its object is destroyed. Comparing addresses would not do, as a
    // new chart could be placed where the old one was.
    const QPointer<const QChart> first(g.chart());
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    // No events are processed in between, so the old chart must be gone by the time setDrawMode()
    // returns; a deferred deletion would fail here.
    EXPECT_TRUE(first.isNull());
    const QPointer<const QChart> second(g.chart());
    ASSERT_TRUE(g.setDrawMode(gphClear));
    EXPECT_TRUE(second.isNull());
}

TEST(GraphPicture, BarsAreDrawnInProportionToTheirValues)
{
    Graph g;
    g.resize(400, 300);
    load(g, {"low", "high"}, {{1, 4}});
    // With the scale fixed at 0 to 4, the bars reach a quarter and the whole of the plot height.
    // Their widths are equal, so their areas stand as 1 to 4.
    ASSERT_TRUE(g.setYAxisStyle(gphUserDefined));
    g.setYAxisMin(0);
    g.setYAxisMax(4);
    g.setYAxisTicks(4);
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    // The colour is read from the bar set itself, so the test does not depend on the chart's
    // theme.
    const QRgb barColour =
        qobject_cast<QBarSeries*>(g.chart()->series().first())->barSets()[0]->color().rgb();
    const QImage image = g.renderImage(QSize(400, 300));
    // Two categories share the width, so cutting the picture at x = 200 leaves one bar in each
    // half.
    const int left = countColour(image, barColour, QRect(0, 0, 200, 300));
    const int right = countColour(image, barColour, QRect(200, 0, 200, 300));
    // This guards the division below and makes sure the smaller bar has enough pixels for a
    // meaningful ratio.
    ASSERT_GT(left, 50);
    EXPECT_NEAR(static_cast<double>(right) / left, 4.0, 0.5);
}

TEST(GraphPicture, TheWindowShowsWhatWasLastDrawn)
{
    Graph g;
    g.resize(400, 300);
    load(g, {"a", "b"}, {{1, 2}});
    g.show();
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    QCoreApplication::processEvents();
    // The colour is copied, so it stays usable after the chart it came from has been replaced and
    // then cleared.
    const QRgb barColour =
        qobject_cast<QBarSeries*>(g.chart()->series().first())->barSets()[0]->color().rgb();
    EXPECT_GT(countColour(g.grab().toImage(), barColour, QRect(0, 0, 400, 300)), 1000);
    // New values show only when drawn again.
    load(g, {"a", "b"}, {{1, 20}});
    // Taken after the new values are loaded but before they are drawn, so this count still belongs
    // to the old chart. Against 20 the bar of value 1 becomes much lower, which changes the
    // coloured area.
    const int before = countColour(g.grab().toImage(), barColour, QRect(0, 0, 400, 300));
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    QCoreApplication::processEvents();
    EXPECT_NE(countColour(g.grab().toImage(), barColour, QRect(0, 0, 400, 300)), before);
    ASSERT_TRUE(g.setDrawMode(gphClear));
    QCoreApplication::processEvents();
    EXPECT_EQ(countColour(g.grab().toImage(), barColour, QRect(0, 0, 400, 300)), 0);
}

TEST(GraphPicture, PieSlicesCoverTheirShare)
{
    Graph g;
    load(g, {"big", "small"}, {{75, 25}});
    ASSERT_TRUE(g.setGraphType(gphPie2D));
    ASSERT_TRUE(g.setDrawMode(gphDraw));
    auto* pie = qobject_cast<QPieSeries*>(g.chart()->series().first());
    const QImage image = g.renderImage(QSize(400, 400));
    // Each slice has its own colour, so counting over the whole picture measures its area: 75 to
    // 25 gives a ratio of 3.
    const int big = countColour(image, pie->slices()[0]->brush().color().rgb(), image.rect());
    const int small = countColour(image, pie->slices()[1]->brush().color().rgb(), image.rect());
    ASSERT_GT(small, 100);
    EXPECT_NEAR(static_cast<double>(big) / small, 3.0, 0.4);
}

TEST(GraphPicture, WriteModeSavesAPng)
{
    QTemporaryDir dir;
    Graph g;
    g.resize(320, 200);
    load(g, {"a", "b", "c"}, {{3, 1, 2}});
    g.setGraphTitle("Written");
    EXPECT_FALSE(g.setDrawMode(gphWrite)); // no file named
    g.setImageFile(dir.filePath("chart.png"));
    ASSERT_TRUE(g.setDrawMode(gphWrite));
    QImage written(g.ImageFile());
    ASSERT_FALSE(written.isNull());
    // The file takes the size of the control, as set by resize() above.
    EXPECT_EQ(written.size(), QSize(320, 200));
    int drawn = 0;
    // Any pixel that is not pure white counts as drawn, whatever its colour.
    for (int y = 0; y < written.height(); ++y)
        for (int x = 0; x < written.width(); ++x)
            drawn += written.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
    EXPECT_GT(drawn, 2000); // bars, axes and title on the white page
}

TEST(GraphPrint, PrintModeSendsOnePageToThePrinter)
{
    QTemporaryDir dir;
    prn::PrinterDevice device = prn::pdfPrinter();
    device.deviceName = "Chart printer";
    device.pdfFile = dir.filePath("chart.pdf");
    // Replaces the printer list with a single PDF device, so index 0 is that device and the output
    // goes to a file in the temporary folder.
    prn::setPrinters({device});
    ASSERT_TRUE(prn::setPrinter(0));
    Graph g;
    g.resize(400, 300);
    load(g, {"a", "b"}, {{1, 2}});
    // With no document open, this call starts one, prints the chart and ends it, so the file can
    // be read right after.
    ASSERT_TRUE(g.setDrawMode(gphPrint));
    EXPECT_FALSE(prn::printer().printing()); // the document was ended
    QFile pdf(device.pdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QByteArray bytes = pdf.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    // Each page in the file carries one /MediaBox entry, so counting them counts pages.
    EXPECT_EQ(bytes.count("/MediaBox"), 1);
    // The printer list outlives this test, so the system's own list is put back for those that
    // follow.
    prn::setPrinters(prn::systemPrinters());
}

TEST(GraphPrint, InsideAnOpenDocumentTheChartTakesANewPage)
{
    QTemporaryDir dir;
    prn::PrinterDevice device = prn::pdfPrinter();
    device.deviceName = "Chart printer";
    device.pdfFile = dir.filePath("report.pdf");
    prn::setPrinters({device});
    ASSERT_TRUE(prn::setPrinter(0));
    // This opens the document and its first page, so the chart has to go to page 2.
    prn::printer().Print("Report page one");
    Graph g;
    load(g, {"a", "b"}, {{1, 2}});
    ASSERT_TRUE(g.setDrawMode(gphPrint));
    EXPECT_TRUE(prn::printer().printing()); // the program's document stays open
    EXPECT_EQ(prn::printer().Page(), 2);
    // The file is complete only once the document ends, so EndDoc() must come before reading it.
    prn::printer().EndDoc();
    QFile pdf(device.pdfFile);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/MediaBox"), 2);
    prn::setPrinters(prn::systemPrinters());
}

// Tab passes the graph by: it has nothing for the keyboard, and no part of it would show
// the focus.
TEST(GraphFocus, TabPassesTheGraphBy)
{
    QWidget window;
    // Qt's tab order follows the order in which the widgets are created, so the graph stands
    // between the two edits and would take the focus if it accepted it.
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    auto* g = new Graph(&window);
    auto* after = new QLineEdit(&window);
    layout->addWidget(before);
    layout->addWidget(g);
    layout->addWidget(after);
    window.show();
    // QApplication::focusWidget() reports a widget only while its window is active, so the test
    // waits for that before sending keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after);
    // The way back is checked as well, because it also leads past the graph.
    QTest::keyClick(after, Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), before);
}
