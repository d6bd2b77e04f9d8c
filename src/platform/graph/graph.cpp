// The graph control: a table of values kept as the original kept it, drawn with Qt Charts.
#include "graph/graph.h"

#include "printer/printer.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QAreaSeries>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsSimpleTextItem>
#include <QLineSeries>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QVBoxLayout>
#include <QValueAxis>
#include <algorithm>
#include <memory>

namespace graph {

namespace {

// Holds a table of values by set and point, with labels, legends and extra numbers beside it, and
// makes Qt charts from it. The current set and point count from 1; the data setters write there
// and, unless autoInc_ is 0, step on, so repeated assignment fills the table. Changing the table
// does not redraw: setDrawMode() has a fresh chart built from the present state, then shows,
// prints or saves it. Shape changes go through resizeTable(), which keeps the lists and the
// current position in step with the counts.
bool isPie(int16_t type) { return type == gphPie2D || type == gphPie3D; }

// A title under the plot of a chart without axes, kept centred on the chart's bottom edge.
void addBottomCaption(QChart* chart, const QString& text)
{
    // The chart is the caption's parent and so frees it.
    auto* caption = new QGraphicsSimpleTextItem(text, chart);
    caption->setFont(chart->titleFont());
    const auto place = [chart, caption] {
        const QRectF bounds = caption->boundingRect();
        const QSizeF size = chart->size();
        caption->setPos((size.width() - bounds.width()) / 2, size.height() - bounds.height() - 6);
    };
    // The caption is no part of the chart's own layout, so it is placed again at each change of
    // geometry; the wider bottom margin below keeps the plot off it.
    QObject::connect(chart, &QGraphicsWidget::geometryChanged, chart, place);
    place();
    QMargins margins = chart->margins();
    margins.setBottom(margins.bottom() + static_cast<int>(caption->boundingRect().height()) + 6);
    chart->setMargins(margins);
}

} // namespace

Graph::Graph(QWidget* parent) : QWidget(parent), view_(new QChartView(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    view_->setRenderHint(QPainter::Antialiasing, true);
    // A graph has nothing for the keyboard (the forms' set-up takes every graph out of the
    // tab order): its view would be a stop that shows no focus.
    view_->setFocusPolicy(Qt::NoFocus);
    // Needs view_ to exist already, since setting the border style reaches into it.
    resetProperties();
}

Graph::~Graph() = default;

// --- The table ----------------------------------------------------------------------------

void Graph::resetProperties()
{
    numPoints_ = 5;
    numSets_ = 1;
    thisPoint_ = 1;
    thisSet_ = 1;
    autoInc_ = 1;
    graphType_ = gphBar2D;
    graphStyle_ = 0;
    title_.clear();
    bottomTitle_.clear();
    yAxisStyle_ = gphAutomatic;
    yMin_ = yMax_ = 0;
    yTicks_ = 0;
    setBorderStyle(1);
    values_.clear();
    labels_.clear();
    legends_.clear();
    extra_.clear();
    // An old shape of 0 by 0 copies nothing from the emptied table, and the lists grow to the
    // default counts with blank entries.
    resizeTable(0, 0);
}

// Expects numPoints_ and numSets_ to hold the new shape already, and values_ still the old one
// described by the arguments. Going from 5 points to 3, the first value of the second set moves
// from index 5 to index 3; values outside the new shape are dropped and new cells are 0.
void Graph::resizeTable(int oldPoints, int oldSets)
{
    // Values are kept by (set, point) when the table's shape changes.
    QList<float> values(numSets_ * numPoints_, 0.0f);
    for (int s = 0; s < std::min<int>(oldSets, numSets_); ++s)
        for (int p = 0; p < std::min<int>(oldPoints, numPoints_); ++p)
            values[s * numPoints_ + p] = values_[s * oldPoints + p];
    values_ = values;
    labels_.resize(numPoints_);
    extra_.resize(numPoints_, 0);
    legends_.resize(numSets_);
    // A current position beyond a shrunken table would index past the lists.
    thisPoint_ = std::min(thisPoint_, numPoints_);
    thisSet_ = std::min(thisSet_, numSets_);
}

void Graph::DataReset(int16_t what)
{
    switch (what) {
    case gphGraphData: values_.fill(0.0f); break;
    case gphExtraData: extra_.fill(0); break;
    case gphLabelText: labels_.fill(QString()); break;
    case gphLegendText: legends_.fill(QString()); break;
    // Empties the contents but keeps the counts and the current position, whereas gphAllProperties
    // also goes back to the default shape and look.
    case gphAllData:
        values_.fill(0.0f);
        extra_.fill(0);
        labels_.fill(QString());
        legends_.fill(QString());
        break;
    case gphAllProperties: resetProperties(); break;
    default: break;
    }
}

bool Graph::setNumPoints(int16_t count)
{
    if (count < 2)
        return false;
    const int oldPoints = numPoints_;
    numPoints_ = count;
    resizeTable(oldPoints, numSets_);
    return true;
}

bool Graph::setNumSets(int16_t count)
{
    if (count < 1)
        return false;
    const int oldSets = numSets_;
    numSets_ = count;
    resizeTable(numPoints_, oldSets);
    return true;
}

bool Graph::setThisPoint(int16_t point)
{
    if (point < 1 || point > numPoints_)
        return false;
    thisPoint_ = point;
    return true;
}

bool Graph::setThisSet(int16_t set)
{
    if (set < 1 || set > numSets_)
        return false;
    thisSet_ = set;
    return true;
}

void Graph::advancePoint()
{
    // Wraps within the points alone; moving to the next set is left to setGraphData(), as labels
    // and extra numbers have no set.
    if (++thisPoint_ > numPoints_)
        thisPoint_ = 1;
}

void Graph::advanceSet()
{
    if (++thisSet_ > numSets_)
        thisSet_ = 1;
}

float Graph::GraphData() const { return values_[cell(thisSet_, thisPoint_)]; }

void Graph::setGraphData(float value)
{
    // The last point must be tested before advancePoint() wraps it to 1. With 5 points and 2 sets,
    // set 1 point 5 is followed by set 2 point 1, and set 2 point 5 by set 1 point 1.
    values_[cell(thisSet_, thisPoint_)] = value;
    if (autoInc_ == 0)
        return;
    // Along the set's points, then on to the next set.
    if (thisPoint_ == numPoints_)
        advanceSet();
    advancePoint();
}

QString Graph::LabelText() const { return labels_[thisPoint_ - 1]; }

void Graph::setLabelText(const QString& text)
{
    labels_[thisPoint_ - 1] = text;
    if (autoInc_ != 0)
        advancePoint();
}

QString Graph::LegendText() const { return legends_[thisSet_ - 1]; }

void Graph::setLegendText(const QString& text)
{
    legends_[thisSet_ - 1] = text;
    if (autoInc_ != 0)
        advanceSet();
}

int16_t Graph::ExtraData() const { return extra_[thisPoint_ - 1]; }

void Graph::setExtraData(int16_t value)
{
    extra_[thisPoint_ - 1] = value;
    if (autoInc_ != 0)
        advancePoint();
}

float Graph::value(int16_t set, int16_t point) const
{
    // Reads by explicit position without moving the current one; outside the table the answer is
    // 0.
    if (set < 1 || set > numSets_ || point < 1 || point > numPoints_)
        return 0.0f;
    return values_[cell(set, point)];
}

QString Graph::label(int16_t point) const
{
    return point >= 1 && point <= numPoints_ ? labels_[point - 1] : QString();
}

QString Graph::legend(int16_t set) const
{
    return set >= 1 && set <= numSets_ ? legends_[set - 1] : QString();
}

int16_t Graph::extra(int16_t point) const
{
    return point >= 1 && point <= numPoints_ ? extra_[point - 1] : int16_t(0);
}

// --- Look ---------------------------------------------------------------------------------

bool Graph::setGraphType(int16_t type)
{
    // buildXY() draws whatever is neither bar nor area as lines, so other numbers are refused here
    // and the type before stays.
    switch (type) {
    case gphPie2D: case gphPie3D: case gphBar2D: case gphBar3D: case gphLine: case gphArea:
        graphType_ = type;
        return true;
    default:
        return false;
    }
}

bool Graph::setYAxisStyle(int16_t style)
{
    if (style < gphAutomatic || style > gphUserDefined)
        return false;
    yAxisStyle_ = style;
    return true;
}

void Graph::setBorderStyle(int16_t style)
{
    borderStyle_ = style != 0 ? 1 : 0;
    view_->setFrameShape(borderStyle_ != 0 ? QFrame::Box : QFrame::NoFrame);
}

// --- Building the chart --------------------------------------------------------------------

void Graph::buildPie(QChart* chart) const
{
    // A pie shows the first set; each point is a slice.
    auto* series = new QPieSeries;
    for (int16_t p = 1; p <= numPoints_; ++p) {
        QPieSlice* slice = series->append(labels_[p - 1], value(1, p));
        slice->setLabelVisible(true);
        slice->setExploded(extra_[p - 1] != 0);
    }
    series->setPieSize(0.6);
    chart->addSeries(series);
    chart->legend()->setVisible(false);
    if (!bottomTitle_.isEmpty())
        addBottomCaption(chart, bottomTitle_);
}

void Graph::buildXY(QChart* chart) const
{
    QStringList categories;
    // A point without a label shows its number, so the third one reads "3".
    for (int16_t p = 1; p <= numPoints_; ++p)
        categories << (labels_[p - 1].isEmpty() ? QString::number(p) : labels_[p - 1]);
    auto* xAxis = new QBarCategoryAxis;
    xAxis->append(categories);
    xAxis->setTitleText(bottomTitle_);
    auto* yAxis = new QValueAxis;
    // attachAxis() works only when axis and series both belong to the chart: the axes are added
    // here, and each series below before it is attached.
    chart->addAxis(xAxis, Qt::AlignBottom);
    chart->addAxis(yAxis, Qt::AlignLeft);

    QList<QAbstractSeries*> series;
    if (graphType_ == gphBar2D || graphType_ == gphBar3D) {
        auto* bars = new QBarSeries;
        for (int16_t s = 1; s <= numSets_; ++s) {
            auto* set = new QBarSet(legends_[s - 1]);
            for (int16_t p = 1; p <= numPoints_; ++p)
                set->append(value(s, p));
            bars->append(set);
        }
        series << bars;
    } else {
        for (int16_t s = 1; s <= numSets_; ++s) {
            auto* line = new QLineSeries;
            // Positions on a category axis count from 0, so point 1 lies at x = 0, the middle of
            // the first category.
            for (int16_t p = 1; p <= numPoints_; ++p)
                line->append(p - 1, value(s, p));
            line->setName(legends_[s - 1]);
            if (graphType_ == gphArea) {
                auto* area = new QAreaSeries(line);
                area->setName(legends_[s - 1]);
                series << area;
            } else {
                series << line;
            }
        }
    }
    for (QAbstractSeries* one : series) {
        chart->addSeries(one);
        one->attachAxis(xAxis);
        one->attachAxis(yAxis);
    }

    // A user range whose maximum is not above its minimum falls through to the automatic scale.
    if (yAxisStyle_ == gphUserDefined && yMax_ > yMin_) {
        yAxis->setRange(yMin_, yMax_);
        // Four steps need 5 lines; 0 steps still give 2, the fewest the axis takes.
        yAxis->setTickCount(std::max(2, yTicks_ + 1)); // ticks count the steps between lines
    } else {
        // Automatic: the values and 0, rounded out to round numbers.
        const auto [lo, hi] = std::minmax_element(values_.begin(), values_.end());
        // Including 0 keeps the base line in sight: values from 3 to 12 give 0 to 12, and values
        // from -7 to -2 give -7 to 0. A table of zeros would have no height, so it gets 0 to 1.
        // The iterators can be read because the table has at least 1 set of 2 points.
        double low = std::min(0.0, static_cast<double>(*lo));
        double high = std::max(0.0, static_cast<double>(*hi));
        if (high == low)
            high = low + 1;
        yAxis->setRange(low, high);
        yAxis->applyNiceNumbers();
    }
    const bool anyLegend = std::any_of(legends_.begin(), legends_.end(),
                                       [](const QString& l) { return !l.isEmpty(); });
    chart->legend()->setVisible(anyLegend);
    chart->legend()->setAlignment(Qt::AlignRight);
}

std::unique_ptr<QChart> Graph::makeChart() const
{
    auto chart = std::make_unique<QChart>();
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setTitle(title_);
    if (isPie(graphType_))
        buildPie(chart.get());
    else
        buildXY(chart.get());
    return chart;
}

QChart* Graph::showChart(std::unique_ptr<QChart> chart)
{
    // The view owns the chart it shows but lets go of the one before without freeing it.
    const std::unique_ptr<QChart> old(view_->chart());
    // The former chart is still held by `old` here and is freed on return, once the view has
    // turned to the new one.
    view_->setChart(chart.get());
    return chart.release();
}

QImage Graph::renderImage(QSize size) const
{
    // An empty size is raised to 1 by 1, as a painter cannot open on an image without pixels.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QGraphicsScene scene;
    QChart* chart = makeChart().release();
    scene.addItem(chart); // the scene owns it now
    // No view lays this chart out, so it gets its size by hand; equal source and target rectangles
    // then draw it one to one.
    chart->setGeometry(QRectF(QPointF(0, 0), QSizeF(image.size())));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    scene.render(&painter, QRectF(image.rect()), QRectF(image.rect()));
    return image;
}

bool Graph::print() const
{
    // The chart fills the printable width (or height) of a page of its own, in proportion.
    prn::Printer& p = prn::printer();
    // A document the program has open gets the chart on a page of its own and stays open;
    // otherwise the chart is a document by itself.
    const bool ownDocument = !p.printing();
    if (!ownDocument)
        p.NewPage();
    const double aspect = width() > 0 ? static_cast<double>(height()) / width() : 0.75;
    double w = p.ScaleWidth();
    double h = w * aspect;
    // On a printable area 10000 wide and 6000 high, a control of 400 by 300 first gets 10000 by
    // 7500; that is too high, so it becomes 8000 by 6000.
    if (h > p.ScaleHeight()) {
        h = p.ScaleHeight();
        w = h / aspect;
    }
    QGraphicsScene scene;
    QChart* chart = makeChart().release();
    scene.addItem(chart);
    // Laid out at the control's size so fonts keep their proportion to the plot.
    const QSizeF layout(std::max(width(), 320), std::max(height(), 240));
    // A control of 100 by 50 is laid out at 320 by 240. scene.render() keeps the source's
    // proportions by default, so such a chart is fitted into the box and not stretched.
    chart->setGeometry(QRectF(QPointF(0, 0), layout));
    p.DrawInBox(p.ScaleLeft(), p.ScaleTop(), w, h, [&](QPainter& painter, const QRectF& box) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        scene.render(&painter, box, QRectF(QPointF(0, 0), layout));
    });
    // Taken before EndDoc(), so the result tells the state after drawing and not after closing.
    const bool printed = p.printing();
    if (ownDocument)
        p.EndDoc();
    return printed;
}

bool Graph::setDrawMode(int16_t mode)
{
    // The mode is kept even when the print or save below fails; a mode not listed is kept too and
    // does nothing else.
    drawMode_ = mode;
    switch (mode) {
    case gphClear:
        showChart(std::make_unique<QChart>());
        // showChart() has just freed the chart drawn before, so the pointer to it must go.
        chart_ = nullptr;
        return true;
    case gphDraw:
    case gphBlit:
        chart_ = showChart(makeChart());
        return true;
    case gphPrint:
        return print();
    case gphWrite:
        // Without a file name nothing is rendered and the answer is false; the format is PNG
        // whatever the name's ending.
        return !imageFile_.isEmpty() && renderImage(size()).save(imageFile_, "PNG");
    default:
        return true;
    }
}

} // namespace graph
