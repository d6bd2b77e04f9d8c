// The data grid's painting, mouse, scroll bars and cell editor.
#include "datagrid/gridview.h"

#include "datagrid/datagrid.h"
#include "runtime/colors.h"
#include "runtime/keys.h"
#include "runtime/twips.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWheelEvent>
#include <algorithm>

namespace rt {
namespace {

// Draws the grid's visible part and turns mouse, wheel, keyboard and scroll bar input into calls
// on the DataGrid, which keeps the rows, the cursor and the edit text. The geometry functions come
// first: places() works out where each column stands, and painting, hit tests, header captions and
// the editor's position read it, so what is drawn and what is clicked agree. Positions are
// recomputed on each call, not cached, so a changed width or scroll position counts at once. The
// flag syncing_ is shared by syncScrollBars(), syncEditor() and the signal handlers, and keeps
// values set from the grid from coming back as user input.
constexpr int kFrame = 1;
// Reach in pixels on either side of a header border, both ends included: an edge at 150 is caught
// from 147 to 153.
constexpr int kSizingGrip = 3;

// Works on the trimmed text, so a boolean true, the numbers 1 and -1 and "true" in any case all
// count as checked. Anything else, such as "2" or a null value, is unchecked.
bool checkedValue(const QVariant& value)
{
    const QString text = value.toString().trimmed();
    return text == QLatin1String("-1") || text == QLatin1String("1") || text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

Qt::Alignment alignmentOf(int16_t alignment)
{
    switch (alignment) {
    case ssCaptionAlignRight: return Qt::AlignRight | Qt::AlignVCenter;
    case ssCaptionAlignCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

} // namespace

GridView::GridView(DataGrid& grid, QWidget* parent)
    : QWidget(parent), grid_(grid), hbar_(new QScrollBar(Qt::Horizontal, this)), vbar_(new QScrollBar(Qt::Vertical, this))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // Qt no longer clears the background before a paint, so paintEvent() must fill the whole
    // widget itself, and does so first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    hbar_->hide();
    vbar_->hide();
    // Without this a click on a bar would take the keyboard focus from the grid or its editor.
    hbar_->setFocusPolicy(Qt::NoFocus);
    vbar_->setFocusPolicy(Qt::NoFocus);
    // The grid scrolls by a distance, not to a position: with leftCol() at 2, a bar moved to 5
    // gives scroll(3, 0).
    connect(hbar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (!syncing_)
            grid_.scroll(int16_t(value - grid_.leftCol()), 0);
    });
    // The bar only knows a row number. When onUnboundPositionData is set, it turns that number
    // into the bookmark to show; otherwise the number itself serves as the bookmark. onScroll runs
    // after that and can cancel the move, and a target left invalid or null leaves the first row
    // as it was.
    connect(vbar_, &QScrollBar::valueChanged, this, [this](int value) {
        if (syncing_)
            return;
        QVariant target;
        if (grid_.onUnboundPositionData)
            grid_.onUnboundPositionData(QVariant(), value, target);
        else
            target = value;
        int16_t cancel = 0;
        if (grid_.onScroll)
            grid_.onScroll(cancel);
        if (!cancel && target.isValid() && !target.isNull())
            grid_.setFirstRow(target);
    });
}

// --- geometry --------------------------------------------------------------------------------

int GridView::levels() const
{
    return grid_.groups().count() > 0 ? grid_.levelCount() : 1;
}

int GridView::lineHeight() const
{
    // The floor of 1 matters because lineAt() and colAt() divide by this height.
    return std::max(1, pixelsFromTwips(grid_.rowHeight()));
}

int GridView::rowPixels() const
{
    return lineHeight() * levels();
}

int GridView::captionHeight() const
{
    return grid_.caption().isEmpty() ? 0 : fontMetrics().height() + 6;
}

// Each level gets headLines() text lines, and groups add one band above. With a font height of 15,
// 2 head lines, 2 levels and groups: (15 + 4) * 2 = 38 per level, 76 for both, plus 19 for the
// band, 95 in all. headerTexts() divides this back into levels, so the two must change together.
int GridView::headerHeight() const
{
    if (grid_.headLines() <= 0)
        return 0;
    const int line = (fontMetrics().height() + 4) * grid_.headLines();
    return line * levels() + (grid_.groups().count() > 0 ? fontMetrics().height() + 4 : 0);
}

int GridView::selectorWidth() const
{
    return grid_.recordSelectors() ? 14 : 0;
}

// Horizontal and Both modes reserve the bar's height even while the bar is hidden. In a very small
// widget the result can be negative; paintEvent() clamps it before use.
int GridView::dataHeight() const
{
    const int bar = hbar_->isVisible() || grid_.scrollBars() == ssScrollBarsHorizontal || grid_.scrollBars() == ssScrollBarsBoth
                        ? hbar_->sizeHint().height()
                        : 0;
    return height() - 2 * kFrame - dataTop() - bar;
}

// Lays the columns out in blocks from left to right, then decides which blocks are on screen.
// Every column gets one Place, even when hidden or scrolled off, with x set to -1 in those cases,
// so callers must test x before using it.
QList<GridView::Place> GridView::places() const
{
    // Blocks: a group each (with its columns on their levels), else a column each.
    struct Block {
        QList<int16_t> cols;
        int width = 0;
    };
    QList<Block> blocks;
    const Columns& columns = grid_.columns();
    const int16_t groupCount = grid_.groups().count();
    if (groupCount > 0) {
        blocks.resize(groupCount);
        // A column whose group number is out of range is not lost: it becomes a block of its own
        // after the groups.
        for (int16_t c = 0; c < columns.count(); ++c) {
            const Column* col = columns.item(c);
            if (col->group >= 0 && col->group < groupCount)
                blocks[col->group].cols.append(c);
            else
                blocks.append(Block{{c}, 0});
        }
        // A block is as wide as its group says or, without a positive group width, as its widest
        // level. Columns of 40 and 60 pixels on level 0 and one of 80 on level 1 give max(100, 80)
        // = 100. Blocks past groupCount have no Group and take their only column's width.
        for (int16_t g = 0; g < blocks.size(); ++g) {
            QList<int> perLevel(levels(), 0);
            for (int16_t c : blocks[g].cols) {
                const Column* col = columns.item(c);
                if (col->visible)
                    perLevel[std::clamp<int>(col->level, 0, levels() - 1)] += pixelsFromTwips(int32_t(col->width()));
            }
            const Group* group = g < groupCount ? grid_.groups().item(g) : nullptr;
            blocks[g].width = group && group->width > 0 ? pixelsFromTwips(int32_t(group->width))
                                                        : *std::max_element(perLevel.begin(), perLevel.end());
            if (group && !group->visible)
                blocks[g].width = 0;
        }
    } else {
        for (int16_t c = 0; c < columns.count(); ++c) {
            const Column* col = columns.item(c);
            blocks.append(Block{{c}, col->visible ? pixelsFromTwips(int32_t(col->width())) : 0});
        }
    }
    // The block holding LeftCol is the first scrollable one shown.
    int firstScrolled = 0;
    for (int b = 0; b < blocks.size(); ++b)
        if (blocks[b].cols.contains(grid_.leftCol()))
            firstScrolled = b;
    // splitterPos() counts blocks here: groups when there are any, else columns. The scrolled part
    // can't start before the frozen blocks end. With splitterPos 1 and leftCol 3 in a grid without
    // groups, column 0 is shown, 1 and 2 are skipped, and 3 follows directly after 0.
    const int frozen = std::min<int>(grid_.splitterPos(), int(blocks.size()));
    firstScrolled = std::max(firstScrolled, frozen);

    QList<Place> result;
    int x = kFrame + selectorWidth();
    for (int b = 0; b < blocks.size(); ++b) {
        const bool shown = b < frozen || b >= firstScrolled;
        // Each level keeps its own running x from the block's left edge, so columns on different
        // levels stand above one another instead of side by side.
        QList<int> lineX(levels(), x);
        for (int16_t c : blocks[b].cols) {
            const Column* col = columns.item(c);
            const int level = groupCount > 0 ? std::clamp<int>(col->level, 0, levels() - 1) : 0;
            const int w = col->visible ? pixelsFromTwips(int32_t(col->width())) : 0;
            result.append(Place{c, shown && col->visible ? lineX[level] : -1, w, level});
            lineX[level] += w;
        }
        // Skipped blocks don't advance x, which is what pulls the first scrolled block up against
        // the frozen ones.
        if (shown)
            x += blocks[b].width;
    }
    // Grouping may have put the columns out of order; sorting brings back column order for the
    // callers that walk the list.
    std::sort(result.begin(), result.end(), [](const Place& a, const Place& b) { return a.col < b.col; });
    return result;
}

// Counts whole rows below the header. With the rows starting at 51 and 40 pixels a row, y 100
// gives (100 - 51) / 40 = 1. A line past the loaded rows gives -1.
int GridView::lineAt(int y) const
{
    if (y < kFrame + dataTop())
        return -1;
    const int line = (y - kFrame - dataTop()) / rowPixels();
    return line < grid_.loadedRows() ? line : -1;
}

// The level comes from the offset inside the row: with 2 levels of 20 pixels, 70 pixels below the
// first row's top gives 70 % 40 = 30, then 30 / 20 = level 1. Above the rows, level 0 is searched.
int16_t GridView::colAt(int x, int y) const
{
    const int level = y < kFrame + dataTop() ? 0 : ((y - kFrame - dataTop()) % rowPixels()) / lineHeight();
    for (const Place& place : places())
        if (place.x >= 0 && place.level == level && x >= place.x && x < place.x + place.width)
            return place.col;
    return -1;
}

// The order of the tests decides overlaps: each test relies on the earlier ones having failed.
// Below the last loaded row the answer is Empty even in the selector strip, because the line is
// checked before x.
int16_t GridView::areaAt(int x, int y) const
{
    if (x < 0 || y < 0 || x >= width() || y >= height())
        return ssWhereIsOutside;
    if (y < kFrame + captionHeight())
        return ssWhereIsCaption;
    if (y < kFrame + dataTop()) {
        const int groupes = grid_.groups().count() > 0 ? fontMetrics().height() + 4 : 0;
        return y < kFrame + captionHeight() + groupes ? ssWhereIsGroupHeader : ssWhereIsColumnHeader;
    }
    if (lineAt(y) < 0)
        return ssWhereIsEmpty;
    if (x < kFrame + selectorWidth())
        return ssWhereIsRecordSelector;
    return colAt(x, y) >= 0 ? ssWhereIsData : ssWhereIsEmpty;
}

// Only level 0 columns can be caught. Where two edges lie within reach, the lower column number
// wins, since places() is sorted.
int16_t GridView::borderAt(int x) const
{
    for (const Place& place : places())
        if (place.x >= 0 && place.level == 0 && std::abs(x - (place.x + place.width)) <= kSizingGrip)
            return place.col;
    return -1;
}

// An empty rectangle means the column is not on screen. The line is not checked against the loaded
// rows.
QRect GridView::cellRect(int line, int16_t col) const
{
    for (const Place& place : places())
        if (place.col == col && place.x >= 0)
            return QRect(place.x, kFrame + dataTop() + line * rowPixels() + place.level * lineHeight(), place.width,
                         lineHeight());
    return {};
}

// A square at the cell's right end, narrowed when the cell is narrower than it is high.
// QRect::right() is the last pixel inside, hence the + 1: a cell from 100 to 179, 20 high, has its
// button from 160 to 179. Painting and mouse clicks both use this.
QRect GridView::buttonRect(const QRect& cell) const
{
    const int w = std::min(cell.height(), cell.width());
    return QRect(cell.right() - w + 1, cell.top(), w, cell.height());
}

// --- scroll bars and editor ------------------------------------------------------------------

void GridView::syncScrollBars()
{
    // setRange() and setValue() emit valueChanged at once; without the flag the handlers would
    // scroll the grid while it is only being mirrored.
    syncing_ = true;
    const int16_t bars = grid_.scrollBars();
    int total = 0;
    for (const Place& place : places())
        total = std::max(total, place.x + place.width);
    // In automatic mode the leftCol() test keeps the bar once the grid is scrolled right, even if
    // the remaining columns fit; otherwise there would be no bar to scroll back with.
    const bool wantH = bars == ssScrollBarsHorizontal || bars == ssScrollBarsBoth
                       || (bars == ssScrollBarsAutomatic && (total > width() || grid_.leftCol() > grid_.splitterPos()));
    const bool wantV = (bars == ssScrollBarsVertical || bars == ssScrollBarsBoth || bars == ssScrollBarsAutomatic)
                       && grid_.rows() > 0;
    hbar_->setVisible(wantH && grid_.cols() > 0);
    // The range starts at the splitter because frozen columns don't scroll.
    hbar_->setRange(grid_.splitterPos(), std::max<int>(grid_.splitterPos(), grid_.cols() - 1));
    hbar_->setValue(grid_.leftCol());
    vbar_->setVisible(wantV);
    // The last position still fills the screen: 100 rows with 20 visible give a range of 0 to 80.
    vbar_->setRange(0, std::max(0, grid_.rows() - grid_.visibleRows()));
    vbar_->setPageStep(grid_.visibleRows());
    bool numeric = false;
    const int first = grid_.firstRow().toInt(&numeric);
    // A first row bookmark that isn't a number has no known position, so the bar stays where it
    // is.
    if (numeric)
        vbar_->setValue(first);
    // Must follow the setVisible() calls, since the layout reads which bars are visible.
    layoutBars();
    syncing_ = false;
}

void GridView::layoutBars()
{
    const int h = hbar_->sizeHint().height();
    const int w = vbar_->sizeHint().width();
    // Each bar gives up room for the other only while that one is visible, so they don't overlap
    // in the corner.
    const int right = vbar_->isVisible() ? w : 0;
    hbar_->setGeometry(kFrame, height() - kFrame - h, width() - 2 * kFrame - right, h);
    vbar_->setGeometry(width() - kFrame - w, kFrame + dataTop(), w,
                       height() - 2 * kFrame - dataTop() - (hbar_->isVisible() ? h : 0));
}

// Brings the editor widget in line with the grid's editCol_ and editText_. It can be called
// repeatedly during an edit: an existing widget is reused and only moved and refreshed.
void GridView::syncEditor()
{
    const int16_t col = grid_.editCol_;
    const Column* column = grid_.columns().item(col);
    if (col < 0 || !column) {
        // deleteLater() keeps the widget alive until control returns to the event loop, so an edit
        // may end from inside the editor's own handler. The pointers are cleared at once so that
        // editorText() and the others don't read the leftover widget.
        if (edit_)
            edit_->deleteLater();
        if (combo_)
            combo_->deleteLater();
        edit_ = nullptr;
        combo_ = nullptr;
        return;
    }
    const QRect rect = cellRect(grid_.row(), col);
    if (column->style == ssStyleComboBox) {
        if (!combo_) {
            combo_ = new QComboBox(this);
            combo_->setEditable(true);
            // Filling an empty combo box selects its first item and signals the change. Connecting
            // only afterwards keeps that from overwriting editText_.
            combo_->addItems(column->items());
            connect(combo_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
                if (!syncing_)
                    grid_.editText_ = text;
            });
        }
        // setEditText() also emits currentTextChanged, so the flag is needed here. The comparison
        // avoids resetting the cursor and selection when the text already agrees.
        syncing_ = true;
        if (combo_->currentText() != grid_.editText_)
            combo_->setEditText(grid_.editText_);
        syncing_ = false;
        combo_->setGeometry(rect);
        combo_->show();
        return;
    }
    if (!edit_) {
        edit_ = new QLineEdit(this);
        edit_->setFrame(false);
        // textEdited comes only from the user's changes, not from setText(), so no syncing_ test
        // is needed.
        connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) { grid_.editText_ = text; });
    }
    if (column->fieldLen > 0)
        edit_->setMaxLength(column->fieldLen);
    edit_->setAlignment(alignmentOf(column->alignment));
    if (edit_->text() != grid_.editText_)
        edit_->setText(grid_.editText_);
    // Leaves a square at the right end so that the cell's button stays visible and clickable: an
    // 80 by 20 cell gets a 60 pixel editor.
    edit_->setGeometry(column->style == ssStyleEditButton ? rect.adjusted(0, 0, -rect.height(), 0) : rect);
    edit_->show();
}

QString GridView::editorText() const
{
    return combo_ ? combo_->currentText() : edit_ ? edit_->text() : QString();
}

void GridView::focusEditor()
{
    if (combo_)
        combo_->setFocus();
    else if (edit_)
        edit_->setFocus();
}

void GridView::selectEditorText(int start, int length)
{
    QLineEdit* line = combo_ ? combo_->lineEdit() : edit_.data();
    if (line)
        line->setSelection(start, length);
}

int GridView::editorSelStart() const
{
    const QLineEdit* line = combo_ ? combo_->lineEdit() : edit_.data();
    if (!line)
        return 0;
    // QLineEdit gives -1 as the selection start when nothing is selected, so the cursor position
    // stands in.
    return line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
}

int GridView::editorSelLength() const
{
    const QLineEdit* line = combo_ ? combo_->lineEdit() : edit_.data();
    return line ? line->selectedText().size() : 0;
}

// Builds the captions as data, and paintEvent() draws exactly this list. The caller passes in the
// places so they are not worked out again. Without a header the list holds at most the caption
// bar.
QList<GridView::HeaderText> GridView::headerTexts(const QList<Place>& placesNow) const
{
    QList<HeaderText> texts;
    const int top = kFrame;
    if (const int h = captionHeight()) {
        const QRect bar(kFrame, top, width() - 2 * kFrame, h);
        texts.append({QStringLiteral("Caption"), grid_.caption(), font(), bar, bar, int(Qt::AlignCenter), false});
    }
    if (headerHeight() <= 0)
        return texts;
    const int y = top + captionHeight();
    const int groupLine = grid_.groups().count() > 0 ? fontMetrics().height() + 4 : 0;
    // Reverses headerHeight(): a height of 95 with a 19 pixel group band and 2 levels gives (95 -
    // 19) / 2 = 38 per level.
    const int capLine = (headerHeight() - groupLine) / levels();
    for (int16_t g = 0; g < grid_.groups().count() && groupLine; ++g) {
        // A group's box spans its columns now on screen, so it shrinks as they scroll off. If
        // right is still -1, none is shown and the group gets no caption.
        int left = INT_MAX, right = -1;
        for (const Place& place : placesNow)
            if (place.x >= 0 && grid_.columns().item(place.col)->group == g) {
                left = std::min(left, place.x);
                right = std::max(right, place.x + place.width);
            }
        if (right < 0)
            continue;
        const QRect r(left, y, right - left, groupLine);
        texts.append({QStringLiteral("Groups(%1)").arg(g), grid_.groups().item(g)->caption, font(), r,
                      r.adjusted(3, 0, -3, 0), int(Qt::AlignCenter), true});
    }
    for (const Place& place : placesNow) {
        if (place.x < 0 || place.width <= 0)
            continue;
        const Column* col = grid_.columns().item(place.col);
        const QRect r(place.x, y + groupLine + place.level * capLine, place.width, capLine);
        QFont captionFont = font();
        if (const StyleSet* set = grid_.styleSets().item(col->headStyleSet))
            captionFont = set->apply(captionFont);
        texts.append({QStringLiteral("Columns(%1)").arg(place.col), col->caption, captionFont, r, r.adjusted(3, 0, -3, 0),
                      int(alignmentOf(col->captionAlignment) | Qt::TextWordWrap), true});
    }
    return texts;
}

// --- painting --------------------------------------------------------------------------------

void GridView::holdPicture()
{
    // A second hold keeps the first picture. grab() paints through paintEvent() while held_ is
    // still null, so it captures the real grid.
    if (held_.isNull() && isVisible())
        held_ = grab();
}

void GridView::releasePicture()
{
    // Only drops the picture; it asks for no repaint, so the old image stays until the next paint.
    held_ = QPixmap();
}

void GridView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    // Fills everything, which also covers any area the held picture doesn't reach after the widget
    // has grown.
    p.fillRect(rect(), colorFromVb(grid_.backColor()).isValid() ? colorFromVb(grid_.backColor()) : pal.color(QPalette::Base));
    // While held, the paint ends here, before anything reads the grid's rows.
    if (!held_.isNull()) {
        p.drawPixmap(0, 0, held_);
        return;
    }
    const int top = kFrame;
    if (const int h = captionHeight())
        p.fillRect(QRect(kFrame, top, width() - 2 * kFrame, h), pal.color(QPalette::Button));
    if (headerHeight() > 0)
        p.fillRect(QRect(kFrame, top + captionHeight(), width() - 2 * kFrame, headerHeight()), pal.color(QPalette::Button));
    const QList<Place> placesNow = places();
    for (const HeaderText& h : headerTexts(placesNow)) {
        p.setFont(h.font);
        if (h.framed) {
            p.setPen(pal.color(QPalette::Mid));
            // A one pixel pen draws just past the right and bottom of the rectangle given, so it
            // is made one smaller to stay inside the box.
            p.drawRect(h.box.adjusted(0, 0, -1, -1));
        }
        p.setPen(pal.color(QPalette::ButtonText));
        p.drawText(h.textRect, h.flags, h.text);
    }
    p.setFont(font());
    p.save();
    // Keeps a partly visible last row off the horizontal bar's strip. restore() lifts the clip for
    // the splitter and the outer frame.
    p.setClipRect(QRect(0, kFrame + dataTop(), width(), std::max(0, dataHeight())));
    for (int line = 0; line < grid_.loadedRows(); ++line)
        paintRow(p, line);
    p.restore();
    // Splitter.
    if (grid_.splitterVisible() && grid_.splitterPos() > 0) {
        // Looks for the right edge of the frozen columns; x stays -1 if none is on screen, and no
        // splitter is drawn.
        int x = -1;
        for (const Place& place : placesNow) {
            const bool frozen = grid_.groups().count() > 0 ? grid_.columns().item(place.col)->group < grid_.splitterPos()
                                                           : place.col < grid_.splitterPos();
            if (frozen && place.x >= 0)
                x = std::max(x, place.x + place.width);
        }
        if (x >= 0)
            p.fillRect(QRect(x - 1, top + captionHeight(), 3, height()), pal.color(QPalette::Dark));
    }
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void GridView::paintRow(QPainter& p, int line)
{
    const QPalette& pal = palette();
    const int y = kFrame + dataTop() + line * rowPixels();
    const QVariant bookmark = grid_.rowBookmark(line);
    bool numeric = false;
    const qlonglong n = bookmark.toLongLong(&numeric);
    // A numeric bookmark decides the stripe, so a row keeps its colour while scrolling: bookmark 7
    // is odd on whichever line it stands. Other bookmarks fall back on the screen line.
    const bool even = (numeric ? n : line) % 2 == 0;
    const bool current = line == grid_.row();
    const bool selected = grid_.selBookmarks().contains(bookmark)
                          && (grid_.selectTypeRow == ssSelectionTypeMultiSelect || grid_.selectTypeRow == ssSelectionTypeMultiSelectRange);
    if (const int w = selectorWidth()) {
        const QRect r(kFrame, y, w, rowPixels());
        p.fillRect(r, pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (current) {
            p.setPen(pal.color(QPalette::ButtonText));
            p.drawText(r, Qt::AlignCenter, QStringLiteral("\u25B8"));
        }
    }
    const StyleSet* gridSet = grid_.styleSets().item(grid_.styleSet());
    const StyleSet* rowSet = current ? grid_.styleSets().item(grid_.activeRowStyleSet()) : nullptr;
    const StyleSet* cellSet = grid_.styleSets().item(grid_.activeCellStyleSet());
    const bool focusFrame = current && hasFocus();
    QRect rowRect;
    for (const Place& place : places()) {
        if (place.x < 0 || place.width <= 0)
            continue;
        const Column* col = grid_.columns().item(place.col);
        QColor back = colorFromVb(even ? grid_.backColorEven() : grid_.backColorOdd());
        QColor fore = colorFromVb(even ? grid_.foreColorEven() : grid_.foreColorOdd());
        QFont font = this->font();
        // Lays one style set over what came before: colours the set leaves out are kept, and the
        // font builds on the previous one.
        auto apply = [&](const StyleSet* set) {
            if (!set)
                return;
            if (set->backColor())
                back = colorFromVb(*set->backColor());
            if (set->foreColor())
                fore = colorFromVb(*set->foreColor());
            font = set->apply(font);
        };
        // Later layers win: grid, column, single cell, selection highlight, current row, current
        // cell. An active row set with colours therefore shows even on a selected row.
        apply(gridSet);
        apply(grid_.styleSets().item(col->styleSet));
        // The list of cell styles may be shorter than the columns, or missing for the line; both
        // cases mean no cell style.
        const QString cellStyle = line < grid_.window_.size() && place.col < grid_.window_[line].styles.size()
                                      ? grid_.window_[line].styles[place.col]
                                      : QString();
        apply(grid_.styleSets().item(cellStyle));
        if (selected) {
            back = pal.color(QPalette::Highlight);
            fore = pal.color(QPalette::HighlightedText);
        }
        apply(rowSet);
        const bool currentCell = current && place.col == grid_.col();
        if (currentCell)
            apply(cellSet);
        const QRect r(place.x, y + place.level * lineHeight(), place.width, lineHeight());
        p.fillRect(r, back);
        p.setPen(pal.color(QPalette::Midlight));
        p.drawLine(r.topRight(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.bottomRight());
        const QVariant value = grid_.cell(line, place.col);
        if (col->style == ssStyleCheckBox) {
            QStyleOptionButton box;
            box.rect = QRect(0, 0, 13, 13);
            box.rect.moveCenter(r.center());
            box.state = QStyle::State_Enabled | (checkedValue(value) ? QStyle::State_On : QStyle::State_Off);
            style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &p, this);
        } else {
            p.setFont(font);
            p.setPen(fore);
            QRect textRect = r.adjusted(3, 0, -3, 0);
            // The same condition draws the button further down; change both together, or text runs
            // under the button. With a button starting at 160, the text ends at 158.
            if ((col->style == ssStyleEditButton && (currentCell || col->buttonsAlways)) || (col->style == ssStyleComboBox && currentCell))
                textRect.setRight(buttonRect(r).left() - 2);
            p.drawText(textRect, alignmentOf(col->alignment) | (grid_.multiLine() ? Qt::TextWordWrap : Qt::TextSingleLine),
                       grid_.lineText(line, place.col));
        }
        if ((col->style == ssStyleEditButton && (currentCell || col->buttonsAlways)) || (col->style == ssStyleComboBox && currentCell)) {
            QStyleOptionButton button;
            button.rect = buttonRect(r);
            button.state = QStyle::State_Enabled | QStyle::State_Raised;
            button.text = col->style == ssStyleEditButton ? QStringLiteral("\u2026") : QString();
            style()->drawControl(QStyle::CE_PushButton, &button, &p, this);
            if (col->style == ssStyleComboBox) {
                QStyleOption arrow;
                arrow.rect = button.rect.adjusted(3, 3, -3, -3);
                arrow.state = QStyle::State_Enabled;
                style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, &p, this);
            }
        }
        if (focusFrame && currentCell && grid_.byCell()) {
            p.setPen(QPen(fore, 1, Qt::DotLine));
            p.drawRect(r.adjusted(1, 1, -2, -2));
        }
        rowRect |= r;
    }
    // A grid that moves by rows frames its whole current row while it has the focus, on the
    // lines around the row (the line above it and its own lines): the row's colours stay whole.
    if (focusFrame && !grid_.byCell() && !rowRect.isEmpty()) {
        p.setPen(QPen(pal.color(QPalette::Text), 1, Qt::DotLine));
        p.drawRect(QRect(rowRect.left(), rowRect.top() - 1, rowRect.width() - 1, rowRect.height()));
    }
}

// --- events ----------------------------------------------------------------------------------

void GridView::resizeEvent(QResizeEvent*)
{
    layoutBars();
    grid_.fitWindow();
    // Comes last, so that cellRect() sees the grid's row and columns as fitWindow() left them.
    syncEditor();
}

void GridView::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (event->button() != Qt::LeftButton)
        return;
    // A press in the header can only start a column drag and never moves the cursor. The drag
    // remembers the starting point and width.
    if (at.y() < kFrame + dataTop() && at.y() >= kFrame + captionHeight()) {
        const int16_t border = borderAt(at.x());
        if (border >= 0 && grid_.allowColumnSizing) {
            sizing_ = border;
            sizingFrom_ = at.x();
            sizingWidth_ = grid_.columns().item(border)->width();
        }
        return;
    }
    const int line = lineAt(at.y());
    const int16_t col = colAt(at.x(), at.y());
    if (line < 0)
        return;
    // Read before the move, so the selection uses the row that was under the mouse at the press.
    const QVariant bookmark = grid_.rowBookmark(line);
    // A press outside any column, such as on the selector strip, has col -1 and keeps the current
    // column.
    grid_.moveTo(line, col >= 0 ? col : grid_.col(), true);
    if (grid_.row() != line)
        return;   // a refused edit kept the cursor
    if (grid_.selectTypeRow == ssSelectionTypeMultiSelect || grid_.selectTypeRow == ssSelectionTypeMultiSelectRange) {
        SelBookmarks& sel = grid_.selBookmarks();
        // Ctrl toggles the clicked row and leaves the others; a row is added only below
        // maxSelectedRows, where 0 means no limit.
        if (event->modifiers() & Qt::ControlModifier) {
            const int32_t i = sel.indexOf(bookmark);
            if (i >= 0)
                sel.remove(i);
            else if (grid_.maxSelectedRows == 0 || sel.count() < grid_.maxSelectedRows)
                sel.add(bookmark);
        } else if (event->modifiers() & Qt::ShiftModifier && sel.count() > 0) {
            int anchor = -1;
            for (int l = 0; l < grid_.loadedRows(); ++l)
                if (grid_.rowBookmark(l) == sel.item(sel.count() - 1))
                    anchor = l;
            if (anchor >= 0)
                for (int l = std::min(anchor, line); l <= std::max(anchor, line); ++l)
                    sel.add(grid_.rowBookmark(l));
        } else {
            sel.removeAll();
            sel.add(bookmark);
        }
        update();
    }
    const Column* column = grid_.columns().item(col);
    // Acts only if the clicked column really became current; the move may have left the cursor in
    // another one.
    if (column && col == grid_.col()) {
        const QRect cell = cellRect(line, col);
        if (column->style == ssStyleCheckBox)
            grid_.toggleCheck();
        else if (column->style == ssStyleEditButton && buttonRect(cell).contains(at)) {
            if (grid_.onBtnClick)
                grid_.onBtnClick();
        } else if (column->style == ssStyleComboBox && buttonRect(cell).contains(at)) {
            // The popup needs the combo box, which exists only once the edit has begun, and
            // beginEdit() can refuse.
            if (grid_.beginEdit(grid_.cell(line, col).toString(), true) && combo_)
                combo_->showPopup();
        }
    }
}

void GridView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (sizing_ >= 0) {
        // Measured from the press, not from the last move, so rounding doesn't add up. If 20
        // pixels are 300 twips, a drag 20 pixels left takes 1440 to 1140, or leaves it at 1440
        // when shrinking is not allowed.
        float width = sizingWidth_ + float(twipsFromPixels(at.x() - sizingFrom_));
        if (!grid_.allowColumnShrinking)
            width = std::max(width, sizingWidth_);
        grid_.columns().item(sizing_)->setWidth(std::max(0.0f, width));
        syncEditor();
        return;
    }
    const bool onBorder = at.y() < kFrame + dataTop() && at.y() >= kFrame + captionHeight() && borderAt(at.x()) >= 0
                          && grid_.allowColumnSizing;
    setCursor(onBorder ? Qt::SplitHCursor : Qt::ArrowCursor);
}

void GridView::mouseReleaseEvent(QMouseEvent* event)
{
    // Ending a column drag is not a click, so onClick is skipped.
    if (sizing_ >= 0) {
        sizing_ = -1;
        return;
    }
    if (event->button() == Qt::LeftButton && lineAt(event->position().toPoint().y()) >= 0 && grid_.onClick)
        grid_.onClick();
}

void GridView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (grid_.onDblClick)
        grid_.onDblClick();
    // Edits the current cell, not the one under the pointer: the first press of the double click
    // has already tried to move the cursor there.
    if (lineAt(event->position().toPoint().y()) >= 0)
        grid_.beginEdit(grid_.cell(grid_.row(), grid_.col()).toString(), true);
}

void GridView::wheelEvent(QWheelEvent* event)
{
    // A wheel notch is 120 units. Two notches up, 240, give 2 steps and a scroll of -6 rows; a
    // movement under 120 rounds to 0 and is dropped.
    const int steps = event->angleDelta().y() / 120;
    if (steps != 0)
        grid_.scroll(0, -3 * steps);
    // Accepted even when nothing scrolled, so the wheel doesn't pass on to the parent.
    event->accept();
}

void GridView::keyPressEvent(QKeyEvent* event)
{
    // A typed character starts an edit of the current cell with it.
    const QString text = event->text();
    // Control characters such as Enter or Escape aren't printable and go to the base class, as do
    // Ctrl combinations and characters for which beginEdit() refuses the edit.
    if (!text.isEmpty() && text.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier)
        && grid_.beginEdit(text, false))
        return;
    QWidget::keyPressEvent(event);
}

// In twips from the grid's left edge, frame and record selectors included. The answer is -1
// without a view or when the column is hidden or scrolled off.
int32_t Column::left() const
{
    if (!grid_.view_)
        return -1;
    for (const auto& place : grid_.view_->places())
        if (place.col == index_)
            return place.x < 0 ? -1 : twipsFromPixels(place.x);
    return -1;
}

} // namespace rt
