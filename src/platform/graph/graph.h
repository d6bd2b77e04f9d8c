// The graph control over Qt Charts: a table of values (sets of points) with point labels,
// set legends and a per-point marker, drawn as a pie, bars or lines, shown on screen, printed
// through the Printer object, or written to a PNG file.
//
// The control keeps its data the way the original did: NumPoints and NumSets size the table,
// ThisPoint and ThisSet (from 1) say which cell GraphData, LabelText, LegendText and ExtraData
// write, and AutoInc moves them on after each write. Nothing is drawn until DrawMode asks.
// Types: 1 pie, 2 3-D pie, 3 bars, 4 3-D bars, 6 lines, 8 area; Qt Charts draws no 3-D, so
// 2 and 4 draw as 1 and 3. The other types of the original (Gantt, log, scatter, polar,
// high-low-close) are refused. Left out: colour, pattern and symbol data, X positions, the
// clipboard and the graph's own fonts and colours.
#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <memory>

class QChart;
class QChartView;

namespace graph {

enum GraphTypeValue : int16_t {
    gphPie2D = 1, gphPie3D = 2, gphBar2D = 3, gphBar3D = 4, gphLine = 6, gphArea = 8,
};

enum DrawModeValue : int16_t {
    gphNoAction = 0, gphClear = 1, gphDraw = 2, gphBlit = 3, gphPrint = 5, gphWrite = 6,
};

enum DataResetValue : int16_t {
    gphGraphData = 1, gphExtraData = 3, gphLabelText = 4, gphLegendText = 5,
    gphAllData = 9, gphAllProperties = 10,
};

enum YAxisStyleValue : int16_t { gphAutomatic = 0, gphVariableOrigin = 1, gphUserDefined = 2 };

class Graph : public QWidget {
    Q_OBJECT
public:
    explicit Graph(QWidget* parent = nullptr);
    ~Graph() override;

    // --- The table ------------------------------------------------------------------------
    // Empties one kind of data (9: all of them; 10: also puts every property back).
    void DataReset(int16_t what);
    int16_t NumPoints() const { return numPoints_; }
    bool setNumPoints(int16_t count); // 2 or more; values already written are kept
    int16_t NumSets() const { return numSets_; }
    bool setNumSets(int16_t count);   // 1 or more
    int16_t ThisPoint() const { return thisPoint_; }
    bool setThisPoint(int16_t point); // 1 to NumPoints
    int16_t ThisSet() const { return thisSet_; }
    bool setThisSet(int16_t set);     // 1 to NumSets
    int16_t AutoInc() const { return autoInc_; }
    void setAutoInc(int16_t on) { autoInc_ = on != 0 ? 1 : 0; }

    float GraphData() const;
    void setGraphData(float value);   // cell (ThisSet, ThisPoint); then point, then set, on
    QString LabelText() const;
    void setLabelText(const QString& text);   // label of ThisPoint; then the next point
    QString LegendText() const;
    void setLegendText(const QString& text);  // legend of ThisSet; then the next set
    int16_t ExtraData() const;
    void setExtraData(int16_t value);         // marker of ThisPoint (pies: slice pulled out)

    // Any cell, for callers and tests (from 1).
    float value(int16_t set, int16_t point) const;
    QString label(int16_t point) const;
    QString legend(int16_t set) const;
    int16_t extra(int16_t point) const;

    // --- Look ----------------------------------------------------------------------------
    int16_t GraphType() const { return graphType_; }
    bool setGraphType(int16_t type);
    int16_t GraphStyle() const { return graphStyle_; }
    void setGraphStyle(int16_t style) { graphStyle_ = style; }
    QString GraphTitle() const { return title_; }
    void setGraphTitle(const QString& title) { title_ = title; }
    QString BottomTitle() const { return bottomTitle_; }
    void setBottomTitle(const QString& title) { bottomTitle_ = title; }
    int16_t YAxisStyle() const { return yAxisStyle_; }
    bool setYAxisStyle(int16_t style);
    double YAxisMin() const { return yMin_; }
    void setYAxisMin(double value) { yMin_ = value; }
    double YAxisMax() const { return yMax_; }
    void setYAxisMax(double value) { yMax_ = value; }
    int16_t YAxisTicks() const { return yTicks_; }
    void setYAxisTicks(int16_t ticks) { yTicks_ = ticks; }
    int16_t BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int16_t style);
    // The PNG file that DrawMode 6 writes.
    QString ImageFile() const { return imageFile_; }
    void setImageFile(const QString& path) { imageFile_ = path; }

    // --- Drawing -------------------------------------------------------------------------
    int16_t DrawMode() const { return drawMode_; }
    // 1 clears the chart, 2 and 3 draw the table, 5 prints it on the Printer object (a
    // document of one page; inside a document the program has open, a new page of it),
    // 6 writes ImageFile; 0 and other values do nothing.
    // False when printing or writing failed.
    bool setDrawMode(int16_t mode);
    void Refresh() { update(); }

    // Geometry in twips (15 a pixel).
    int32_t Width() const { return width() * 15; }
    int32_t Height() const { return height() * 15; }
    void setWidth(int32_t twips) { resize(twips / 15, height()); }
    void setHeight(int32_t twips) { resize(width(), twips / 15); }

    // The drawn chart (null until DrawMode 2), and a picture of it at a size of its own.
    const QChart* chart() const { return chart_; }
    QImage renderImage(QSize size) const;

private:
    void resetProperties();
    void resizeTable(int oldPoints, int oldSets);
    void advancePoint();
    void advanceSet();
    std::unique_ptr<QChart> makeChart() const;
    // Shows the chart in the view, freeing the one it replaces; answers the chart.
    QChart* showChart(std::unique_ptr<QChart> chart);
    void buildPie(QChart* chart) const;
    void buildXY(QChart* chart) const;
    bool print() const;
    int cell(int16_t set, int16_t point) const { return (set - 1) * numPoints_ + (point - 1); }

    QChartView* view_;
    QChart* chart_ = nullptr;
    int16_t numPoints_ = 5;
    int16_t numSets_ = 1;
    int16_t thisPoint_ = 1;
    int16_t thisSet_ = 1;
    int16_t autoInc_ = 1;
    QList<float> values_;
    QStringList labels_;
    QStringList legends_;
    QList<int16_t> extra_;
    int16_t graphType_ = gphBar2D;
    int16_t graphStyle_ = 0;
    QString title_;
    QString bottomTitle_;
    int16_t yAxisStyle_ = gphAutomatic;
    double yMin_ = 0;
    double yMax_ = 0;
    int16_t yTicks_ = 0;
    int16_t borderStyle_ = 1;
    int16_t drawMode_ = gphNoAction;
    QString imageFile_;
};

} // namespace graph
