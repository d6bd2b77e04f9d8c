// The data grid's window of rows, its moves, its keys and its edits.
#include "datagrid/datagrid.h"

#include "busy/busy.h"
#include "datagrid/gridview.h"
#include "runtime/colors.h"
#include "runtime/keys.h"
#include "runtime/twips.h"
#include "winapi/vbformat.h"

#include <QKeyEvent>
#include <QPointer>
#include <algorithm>

namespace rt {

// Shows a window of rows read from the owner through onUnboundReadData, and moves and edits the
// current cell in it. read fetches lines, and load then raises onRowLoaded so that the owner can
// complete each one. row_ is an index into window_, so its meaning shifts when rows scroll; a
// bookmark is what identifies a row across reads. An edit under way is therefore committed before
// the window moves, and a refused commit stops the move. Keys come in through eventFilter, pass
// the owner's KeyDown handler and end in actOnKey.
DataGrid::DataGrid(Form& form, Control* container)
    : Control(form, container), columns_(*this), backEven_(vbWindowBackground), backOdd_(vbWindowBackground),
      foreEven_(vbWindowText), foreOdd_(vbWindowText)
{
    setDefaultColors(vbWindowText, vbWindowBackground);
    view_ = new GridView(*this, parentWidget());
    setWidget(view_);
}

DataGrid::~DataGrid() = default;

// --- look ------------------------------------------------------------------------------------

void DataGrid::repaint()
{
    // While redraw_ is off nothing is painted; setRedraw(true) asks again, so the changes made
    // meanwhile show together.
    if (view_ && redraw_) {
        view_->syncScrollBars();
        view_->update();
    }
}

void DataGrid::setCaption(const QString& caption)
{
    caption_ = caption;
    // fitWindow rather than repaint: the room left for rows may have changed, and it repaints at
    // its end anyway.
    fitWindow();
}

void DataGrid::setHeadLines(int16_t lines)
{
    headLines_ = std::max<int16_t>(0, lines);
    fitWindow();
}

void DataGrid::setLevelCount(int16_t levels)
{
    levelCount_ = std::max<int16_t>(1, levels);
    fitWindow();
}

void DataGrid::setRowHeight(int32_t twips)
{
    // Zero or a negative height keeps the former one.
    if (twips > 0)
        rowHeight_ = twips;
    fitWindow();
}

void DataGrid::setRecordSelectors(bool on)
{
    recordSelectors_ = on;
    repaint();
}

void DataGrid::setScrollBars(int16_t bars)
{
    if (bars >= ssScrollBarsNone && bars <= ssScrollBarsAutomatic)
        scrollBars_ = bars;
    fitWindow();
}

namespace {
// A colour that isValidColor refuses leaves the field as it was; the setters pass the false on to
// their caller.
bool setColor(int32_t& field, int32_t vbColor)
{
    if (!isValidColor(vbColor))
        return false;
    field = vbColor;
    return true;
}
} // namespace

bool DataGrid::setBackColorEven(int32_t c) { const bool ok = setColor(backEven_, c); repaint(); return ok; }
bool DataGrid::setBackColorOdd(int32_t c) { const bool ok = setColor(backOdd_, c); repaint(); return ok; }
bool DataGrid::setForeColorEven(int32_t c) { const bool ok = setColor(foreEven_, c); repaint(); return ok; }
bool DataGrid::setForeColorOdd(int32_t c) { const bool ok = setColor(foreOdd_, c); repaint(); return ok; }

void DataGrid::setStyleSet(const QString& name)
{
    styleSet_ = name;
    repaint();
}

void DataGrid::setActiveRowStyleSet(const QString& name)
{
    activeRowStyleSet_ = name;
    repaint();
}

void DataGrid::setActiveCellStyleSet(const QString& name)
{
    activeCellStyleSet_ = name;
    repaint();
}

void DataGrid::setMultiLine(bool on)
{
    multiLine_ = on;
    repaint();
}

void DataGrid::setSplitterVisible(bool on)
{
    splitterVisible_ = on;
    repaint();
}

bool DataGrid::setSplitterPos(int16_t pos)
{
    // The position counts groups when the grid has some, else columns. It may equal the count,
    // which puts everything before the splitter.
    const int16_t blocks = groups_.count() > 0 ? groups_.count() : cols();
    if (pos < 0 || pos > blocks)
        return false;
    splitterPos_ = pos;
    // Columns before the splitter do not scroll, so the first scrolled one cannot lie among them:
    // leftCol_ 0 with a position of 2 becomes 2. With groups the position is not a column index,
    // so leftCol_ is left alone.
    if (leftCol_ < pos && groups_.count() == 0)
        leftCol_ = pos;
    repaint();
    return true;
}

void DataGrid::setRedraw(bool on)
{
    // Set before anything else, as the repaint below tests it.
    redraw_ = on;
    if (!view_)
        return;
    if (on) {
        view_->releasePicture();
        repaint();
    } else {
        view_->holdPicture();
    }
}

void DataGrid::setRows(int32_t rows)
{
    rows_ = std::max(0, rows);
    repaint();
}

// --- the window ------------------------------------------------------------------------------

int16_t DataGrid::whereIs(float x, float y) const
{
    return view_->areaAt(pixelsFromTwips(int32_t(x)), pixelsFromTwips(int32_t(y)));
}

int16_t DataGrid::colContaining(float x, float y) const
{
    return view_->colAtPoint(pixelsFromTwips(int32_t(x)), pixelsFromTwips(int32_t(y)));
}

int32_t DataGrid::rowContaining(float y) const
{
    return view_->lineAtPoint(pixelsFromTwips(int32_t(y)));
}

int32_t DataGrid::visibleRows() const
{
    if (!view_)
        return 1;
    // Counts whole rows, and at least one: a data height of 95 pixels with rows of 20 gives 4. The
    // inner max keeps a row height of 0 from dividing by zero.
    return std::max(1, view_->dataHeight() / std::max(1, view_->rowPixels()));
}

int16_t DataGrid::visibleCols() const
{
    if (!view_)
        return 0;
    int16_t n = 0;
    // A column counts by its left edge: one cut off at the right border is included, one that
    // starts left of the view is not.
    for (const auto& place : view_->places())
        if (place.x >= 0 && place.x < view_->width())
            ++n;
    return n;
}

QVariant DataGrid::rowBookmark(int32_t line) const
{
    return line >= 0 && line < window_.size() ? window_[line].bookmark : QVariant();
}

// Asks the owner for up to count rows next to start, going backwards when prior is set. The
// callers rely on start itself being left out, on an invalid start meaning the first row (the last
// when prior), and on prior rows coming nearest first. Fewer lines than asked means that the data
// ended.
QList<DataGrid::Line> DataGrid::read(const QVariant& start, bool prior, int32_t count)
{
    QList<Line> lines;
    if (count <= 0 || !onUnboundReadData)
        return lines;
    RowBuffer buffer(count, cols());
    onUnboundReadData(buffer, start, prior);
    const int32_t n = std::min(buffer.rowCount(), count);
    lines.reserve(n);
    for (int32_t i = 0; i < n; ++i) {
        Line line;
        line.bookmark = buffer.bookmark(i);
        // The first row without a bookmark ends the read, whatever the buffer holds after it: such
        // a row could not be found again.
        if (line.bookmark.isNull() || !line.bookmark.isValid())
            break;
        // Both lists get one entry per column now, so that a handler can later write a cell or its
        // style by column index.
        line.values.resize(cols());
        line.styles.resize(cols());
        for (int16_t c = 0; c < cols(); ++c)
            line.values[c] = buffer.value(i, c);
        lines.append(line);
    }
    return lines;
}

void DataGrid::load(int32_t line)
{
    if (line < 0 || line >= window_.size())
        return;
    // The former value is put back rather than -1, so that a load started from inside a handler
    // leaves the outer row addressed when it returns.
    const int32_t before = loading_;
    loading_ = line;
    // A copy, because the handler may change window_ while it still holds the bookmark.
    const QVariant bookmark = window_[line].bookmark;
    if (onRowLoaded)
        onRowLoaded(bookmark);
    loading_ = before;
}

// Drops an edit without storing it, so a caller that wants it kept commits first. The selected
// bookmarks stay, and row_ is -1 until the caller places it.
void DataGrid::clearWindow()
{
    if (editing())
        cancelEdit();
    window_.clear();
    row_ = -1;
}


// One line more than the whole rows, for the row cut off at the bottom: 4 whole rows give 5.
int32_t DataGrid::capacity() const
{
    return visibleRows() + 1;
}

// Starts again from the first row and discards an edit. onRowColChange is not raised here;
// moveFirst compares bookmarks and raises it itself.
void DataGrid::reBind()
{
    clearWindow();
    window_ = read(QVariant(), false, capacity());
    for (int32_t i = 0; i < window_.size(); ++i)
        load(i);
    row_ = window_.isEmpty() ? -1 : 0;
    selectCurrent();
    repaint();
}

// Refills the window so that the row of bookmark is its first line. row_ is left at -1 for the
// caller to set.
void DataGrid::fillFrom(const QVariant& bookmark)
{
    if (editing() && !commitEdit())
        return;
    // A read starts after its bookmark, so the row before is looked up first: to begin at row 10,
    // it finds 9 and reads on from there. With nothing before, the read starts at the beginning of
    // the data. This must come before clearWindow, since refresh passes a reference to a bookmark
    // inside window_.
    const QList<Line> before = read(bookmark, true, 1);
    clearWindow();
    window_ = read(before.isEmpty() ? QVariant() : before.first().bookmark, false, capacity());
    for (int32_t i = 0; i < window_.size(); ++i)
        load(i);
}

void DataGrid::refresh()
{
    if (window_.isEmpty())
        return;
    const int32_t keep = row_;
    fillFrom(window_.first().bookmark);
    row_ = window_.isEmpty() ? -1 : std::min<int32_t>(keep, int32_t(window_.size()) - 1);
    repaint();
}

// The screen grew or shrank: read the rows that now fit, or drop those that no longer do.
void DataGrid::fitWindow()
{
    if (!window_.isEmpty()) {
        const int32_t want = capacity();
        if (window_.size() > want) {
            // The current row stays the one the user went to: when it would fall below the
            // screen, the rows above it leave instead.
            if (const int32_t below = row_ - (visibleRows() - 1); below > 0) {
                // With 4 whole rows, 10 lines and row_ at 7, below is 7 - 3 = 4: four lines leave
                // at the top, row_ becomes 3, and the 6 lines left are then cut to 5 from the
                // bottom.
                window_.remove(0, below);
                row_ -= below;
            }
            if (window_.size() > want)
                window_.resize(want);
        } else if (window_.size() < want && busy::inWaitEvents()) {
            // The rows that now fit are asked of the owner once the library's wait is over:
            // in the middle of it, what they come from may be what waits.
            if (!fitPending_) {
                // One request is enough however often the size changes during the wait, since the
                // put-off call measures again.
                fitPending_ = true;
                // The grid is the context, so the action is dropped if the grid is destroyed
                // first.
                busy::afterWait(this, [this] {
                    // Cleared before the call, so that a later wait can put off a fit again.
                    fitPending_ = false;
                    fitWindow();
                });
            }
        } else if (window_.size() < want) {
            const int32_t first = int32_t(window_.size());
            // Continues after the last line held. At the end of the data fewer rows come, or none,
            // and the window stays short.
            window_.append(read(window_.last().bookmark, false, want - first));
            for (int32_t i = first; i < window_.size(); ++i)
                load(i);
        }
    }
    repaint();
}

// Moves the window by up to that many rows, down when positive, and returns how many the owner
// gave; 0 means that the data ended. row_ is not touched, so the caller commits an edit before and
// places row_ after.
int32_t DataGrid::scrollRows(int32_t rows)
{
    if (rows == 0 || window_.isEmpty())
        return 0;
    const int32_t want = capacity();
    if (rows > 0) {
        QList<Line> more = read(window_.last().bookmark, false, rows);
        const int32_t got = int32_t(more.size());
        const int32_t first = int32_t(window_.size());
        window_.append(more);
        const int32_t drop = std::max(0, int32_t(window_.size()) - want);
        window_.remove(0, drop);
        // The start can be negative when more rows were read than fit; load ignores such lines.
        for (int32_t i = first - drop; i < window_.size(); ++i)
            load(i);
        return got;
    }
    QList<Line> more = read(window_.first().bookmark, true, -rows);
    // Prior rows come nearest first, so above row 10 the read gives 9, 8, 7; the window needs them
    // as 7, 8, 9.
    std::reverse(more.begin(), more.end());
    const int32_t got = int32_t(more.size());
    window_ = more + window_;
    // Scrolling up, the surplus leaves at the bottom.
    if (window_.size() > want)
        window_.resize(want);
    // The rows come in as read: the nearest first.
    for (int32_t i = std::min<int32_t>(got, int32_t(window_.size())) - 1; i >= 0; --i)
        load(i);
    return got;
}

void DataGrid::scroll(int16_t cols, int32_t rows)
{
    int16_t cancel = 0;
    if (onScroll)
        onScroll(cancel);
    if (cancel)
        return;
    // Before the rows shift: commitEdit writes to window_[row_], which would be another row
    // afterwards.
    if (editing() && !commitEdit())
        return;
    const QVariant last = bookmark();
    // The sum is made as int and clamped before it is narrowed, so a large step cannot wrap round.
    if (cols != 0)
        setLeftCol(int16_t(std::clamp<int>(leftCol_ + cols, 0, std::max(0, this->cols() - 1))));
    if (rows != 0) {
        scrollRows(rows);
        // The current line keeps its place on the screen while the rows move under it, so another
        // row becomes current; the bookmark comparison below detects that.
        if (!window_.isEmpty())
            row_ = std::clamp<int32_t>(row_ < 0 ? 0 : row_, 0, int32_t(window_.size()) - 1);
        else
            row_ = -1;
    }
    if (bookmark() != last && onRowColChange)
        onRowColChange(last, col_);
    repaint();
}

bool DataGrid::setRow(int32_t row)
{
    // A row cut off at the bottom is in window_ but is refused here, as only whole rows count.
    if (row < 0 || row >= window_.size() || row >= visibleRows())
        return false;
    moveTo(row, col_, false);
    return true;
}

bool DataGrid::setCol(int16_t col)
{
    if (col < 0 || col >= cols())
        return false;
    moveTo(row_, col, false);
    return true;
}

bool DataGrid::setBookmark(const QVariant& bookmark)
{
    if (!bookmark.isValid() || bookmark.isNull())
        return false;
    // A row already in the window is reached without a new read. Any other makes the window start
    // at that row.
    for (int32_t i = 0; i < window_.size(); ++i)
        if (window_[i].bookmark == bookmark) {
            moveTo(i, col_, false);
            return true;
        }
    // Taken before fillFrom replaces the lines; afterwards the old row could no longer be named to
    // the handler.
    const QVariant last = this->bookmark();
    fillFrom(bookmark);
    row_ = window_.isEmpty() ? -1 : 0;
    selectCurrent();
    if (this->bookmark() != last && onRowColChange)
        onRowColChange(last, col_);
    repaint();
    return !window_.isEmpty();
}

bool DataGrid::setFirstRow(const QVariant& bookmark)
{
    if (!bookmark.isValid() || bookmark.isNull())
        return false;
    if (!window_.isEmpty() && window_.first().bookmark == bookmark)
        return true;
    const QVariant current = this->bookmark();
    fillFrom(bookmark);
    row_ = window_.isEmpty() ? -1 : 0;
    // The current row keeps its bookmark when it is still in the window; otherwise the first line
    // becomes current.
    for (int32_t i = 0; i < window_.size(); ++i)
        if (window_[i].bookmark == current)
            row_ = i;
    repaint();
    return !window_.isEmpty();
}

bool DataGrid::setLeftCol(int16_t col)
{
    if (col < 0 || col >= cols())
        return false;
    leftCol_ = col;
    repaint();
    return true;
}

void DataGrid::moveFirst()
{
    // reBind would discard the edit, so it is stored first, and a refusal keeps the user on the
    // cell.
    if (editing() && !commitEdit())
        return;
    const QVariant last = bookmark();
    reBind();
    if (bookmark() != last && onRowColChange)
        onRowColChange(last, col_);
}

void DataGrid::moveLast()
{
    if (editing() && !commitEdit())
        return;
    const QVariant last = bookmark();
    clearWindow();
    // Reads whole rows only, without capacity's extra line, so that the last row of the data is
    // not cut off. They come last row first and are turned into screen order.
    window_ = read(QVariant(), true, visibleRows());
    std::reverse(window_.begin(), window_.end());
    // Loads from the bottom up, the order in which the rows were read.
    for (int32_t i = int32_t(window_.size()) - 1; i >= 0; --i)
        load(i);
    row_ = int32_t(window_.size()) - 1;
    selectCurrent();
    if (bookmark() != last && onRowColChange)
        onRowColChange(last, col_);
    repaint();
}

void DataGrid::moveNext()
{
    if (row_ < 0)
        return;
    // The next line may be the one cut off at the bottom; moveTo scrolls it into view. Past the
    // last line held, a row has to be read first.
    if (row_ + 1 < window_.size())
        moveTo(row_ + 1, col_, false);
    else if (editing() && !commitEdit())
        return;
    else if (scrollRows(1) > 0) {
        const QVariant last = bookmark();
        row_ = std::min<int32_t>(int32_t(window_.size()), visibleRows()) - 1;
        selectCurrent();
        repaint();
        if (onRowColChange)
            onRowColChange(last, col_);
    }
}

void DataGrid::movePrevious()
{
    // moveTo commits an edit itself. On the first line the commit has to come here, before
    // scrollRows puts another row in that place.
    if (row_ > 0)
        moveTo(row_ - 1, col_, false);
    else if (editing() && !commitEdit())
        return;
    else if (scrollRows(-1) > 0) {
        const QVariant last = bookmark();
        row_ = 0;
        selectCurrent();
        repaint();
        if (onRowColChange)
            onRowColChange(last, col_);
    }
}

void DataGrid::selectCurrent()
{
    // In single selection the selected row follows the current one, and without a current row
    // nothing is selected. Other selection types are left as they are.
    if (selectTypeRow == ssSelectionTypeSingleSelect) {
        selBookmarks_.removeAll();
        if (row_ >= 0)
            selBookmarks_.add(bookmark());
    }
}

void DataGrid::moveTo(int32_t row, int16_t col, bool byUser)
{
    Q_UNUSED(byUser);
    if (row >= window_.size())
        row = int32_t(window_.size()) - 1;
    // The line below the last whole one comes into view first.
    if (row >= visibleRows() && (!editing() || commitEdit())) {
        const QVariant target = rowBookmark(row);
        scrollRows(row - visibleRows() + 1);
        row = visibleRows() - 1;
        for (int32_t i = 0; i < window_.size(); ++i)
            if (window_[i].bookmark == target)
                row = i;
    }
    if (col >= cols())
        col = int16_t(cols() - 1);
    // Also catches a grid without columns, where the limit above gives -1.
    if (col < 0)
        col = 0;
    if (row == row_ && col == col_)
        return;
    if (editing() && !commitEdit())
        return;
    const QVariant last = bookmark();
    const int16_t lastCol = col_;
    row_ = row;
    col_ = col;
    selectCurrent();
    // Bring the column into view.
    if (view_ && col_ >= 0 && col_ < cols()) {
        // A column partly or wholly out of view becomes the first scrolled one. Those before the
        // splitter do not scroll, so they change nothing.
        for (const auto& place : view_->places())
            if (place.col == col_ && (place.x < 0 || place.x + place.width > view_->width()) && col_ >= splitterPos_)
                leftCol_ = col_;
    }
    repaint();
    // Raised last, so that the handler finds the new cell current, selected and in view.
    if (onRowColChange)
        onRowColChange(last, lastCol);
}

void DataGrid::columnsChanged()
{
    // The lines were sized for the former columns, so none can be kept; the owner has to bind
    // again to see rows.
    clearWindow();
    editCol_ = -1;
    if (col_ >= cols())
        col_ = 0;
    if (leftCol_ >= cols())
        leftCol_ = 0;
    repaint();
}

QVariant DataGrid::cell(int32_t line, int16_t col) const
{
    if (line < 0 || line >= window_.size() || col < 0 || col >= window_[line].values.size())
        return {};
    return window_[line].values[col];
}

// The text as drawn. A blank format gives the plain value; the stored value is never changed by
// formatting.
QString DataGrid::lineText(int32_t line, int16_t col) const
{
    const QVariant value = cell(line, col);
    const Column* column = col >= 0 && col < cols() ? columns_.item(col) : nullptr;
    if (column == nullptr || column->numberFormat.trimmed().isEmpty())
        return value.toString();
    return winapi::format(value, column->numberFormat);
}

void DataGrid::setCell(int32_t line, int16_t col, const QVariant& value)
{
    if (line < 0 || line >= window_.size() || col < 0 || col >= window_[line].values.size())
        return;
    window_[line].values[col] = value;
    // A write to the cell being edited shows in the editor too. During a load it does not, because
    // the write then fills in a row rather than answering the edit. editOld_ stays, so a later
    // commit still compares with the value the edit began with.
    if (loading_ < 0 && line == row_ && col == editCol_)
        setEditText(value.toString());
    repaint();
}

// --- editing ---------------------------------------------------------------------------------

bool DataGrid::canEdit(int16_t col) const
{
    // item gives null for an index out of range, so callers may use the column without a check of
    // their own once this is true.
    const Column* column = columns_.item(col);
    return allowUpdate && column && !column->locked && column->visible && row_ >= 0 && row_ < window_.size();
}

bool DataGrid::beginEdit(const QString& text, bool selectAll)
{
    // An edit already under way goes on, and the text passed is ignored.
    if (editing())
        return true;
    // Check boxes have no text to edit; toggleCheck changes them.
    if (!canEdit(col_) || columns_.item(col_)->style == ssStyleCheckBox)
        return false;
    editCol_ = col_;
    // The cell's value and not text, which a caller may pass different from it: commitEdit tells a
    // change by comparing the two.
    editOld_ = cell(row_, col_);
    editText_ = text;
    if (view_) {
        view_->syncEditor();
        view_->focusEditor();
        if (selectAll)
            view_->selectEditorText(0, int(editText_.size()));
    }
    return true;
}

void DataGrid::setEditText(const QString& text)
{
    editText_ = text;
    if (view_)
        view_->syncEditor();
}

// Ends the edit and stores its text. True also when there was nothing to commit; false when the
// owner cancelled or the grid was destroyed, and callers then give up their move.
bool DataGrid::commitEdit()
{
    // An Update from inside BeforeColUpdate (the owner storing the value) commits nothing more.
    if (!editing() || committing_)
        return true;
    const int16_t col = editCol_;
    int16_t cancel = 0;
    // The handler may destroy the grid, for instance with its form; after that no member may be
    // touched.
    QPointer<DataGrid> self(this);
    // An unchanged text skips this question but still reaches onAfterColUpdate below: a cell of 5
    // with the text "5" raises that one alone.
    if (editText_ != editOld_.toString() && onBeforeColUpdate) {
        committing_ = true;
        onBeforeColUpdate(col, editOld_, cancel);
        if (!self)
            return false;
        committing_ = false;
    }
    // The handler may have ended the edit itself, as reBind does through clearWindow; there is
    // then no text left to store.
    if (!editing())
        return cancel == 0;
    // Cancelled: the cell keeps what the handler left there (the old value unless it wrote).
    if (!cancel && row_ >= 0 && row_ < window_.size())
        window_[row_].values[col] = editText_;
    // Cleared before the view takes the focus, so that whatever the focus change sets off finds no
    // edit under way.
    editCol_ = -1;
    if (view_) {
        view_->syncEditor();
        if (view_->isVisible())
            view_->setFocus();
    }
    repaint();
    // A cancelled commit closes the editor too; the false only tells the caller not to move on.
    if (cancel)
        return false;
    if (onAfterColUpdate)
        onAfterColUpdate(col);
    return true;
}

// The cell in window_ was not touched during typing, so leaving the edit is enough to keep the old
// value. No update event is raised.
void DataGrid::cancelEdit()
{
    if (!editing())
        return;
    editCol_ = -1;
    if (view_) {
        view_->syncEditor();
        if (view_->isVisible())
            view_->setFocus();
    }
    repaint();
}

bool DataGrid::update()
{
    return commitEdit();
}

void DataGrid::toggleCheck()
{
    if (!canEdit(col_) || columns_.item(col_)->style != ssStyleCheckBox)
        return;
    const QVariant old = cell(row_, col_);
    const QString now = old.toString();
    // Three spellings count as checked: -1, 1 and True in any case. Anything else, an empty cell
    // included, is unchecked, so "1" becomes "0" and an empty cell "-1".
    const bool checked = now == QLatin1String("-1") || now == QLatin1String("1")
                         || now.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
    editCol_ = col_;
    editOld_ = old;
    editText_ = checked ? QStringLiteral("0") : QStringLiteral("-1");
    // Made as a short edit without an editor, so that the owner gets the same events as for typed
    // text and can refuse the change.
    commitEdit();
}

int32_t DataGrid::activeCellSelStart() const
{
    return editing() && view_ ? view_->editorSelStart() : 0;
}

void DataGrid::setActiveCellSelStart(int32_t start)
{
    // Selecting text needs an edit, so one is begun with the cell's own text. It can be refused,
    // on a locked column for instance, hence the second test.
    if (!editing())
        beginEdit(cell(row_, col_).toString(), false);
    // Setting the start empties the selection, so a caller sets the start first and the length
    // after it.
    if (editing() && view_)
        view_->selectEditorText(start, 0);
}

int32_t DataGrid::activeCellSelLength() const
{
    return editing() && view_ ? view_->editorSelLength() : 0;
}

void DataGrid::setActiveCellSelLength(int32_t length)
{
    if (!editing())
        beginEdit(cell(row_, col_).toString(), false);
    if (editing() && view_)
        view_->selectEditorText(view_->editorSelStart(), length);
}

// --- keys ------------------------------------------------------------------------------------

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // Takes keys pressed in the view or in a widget inside it, such as the cell's editor.
    if (event->type() == QEvent::KeyPress && view_ && (watched == view_ || view_->isAncestorOf(qobject_cast<QWidget*>(watched))))
        return keyDownEvent(watched, event);
    return Control::eventFilter(watched, event);
}

// The form's key pipeline raises KeyDown and KeyPress; the grid then acts on the key code the
// KeyDown handler left (the owner may turn Enter into Down, say).
bool DataGrid::keyDownEvent(QObject* watched, QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    const int16_t shift = vbShift(key->modifiers());
    // Stays -1 when no KeyDown is raised for this event, and the grid then does not act.
    int16_t acted = -1;
    KeyHandler own = onKeyDown;
    // For this one event the owner's handler is wrapped, so that the code it leaves can be read
    // after it ran. Enter changed to Down by the owner arrives here as Down.
    onKeyDown = [&acted, own](int16_t& code, int16_t s) {
        if (own)
            own(code, s);
        acted = code;
    };
    QPointer<DataGrid> self(this);
    const bool used = Control::eventFilter(watched, event);
    // A handler destroyed the grid: the event is reported as used and onKeyDown is not put back.
    if (!self)
        return true;
    onKeyDown = own;
    if (used)
        return true;
    // An owner that sets the code to 0 stops the grid from acting. The shift state is that of the
    // real key press.
    if (acted > 0)
        return actOnKey(acted, shift);
    return false;
}

// True means that the key is used up. During an edit, keys outside the first switch go to the
// editor, so Left, Right, Home and End move in its text and not between cells.
bool DataGrid::actOnKey(int16_t keyCode, int16_t shift)
{
    const bool ctrl = (shift & vbCtrlMask) != 0;
    const bool cellMode = byCell();
    if (editing()) {
        switch (keyCode) {
        case vbKeyReturn:
            commitEdit();
            return true;
        case vbKeyEscape:
            cancelEdit();
            return true;
        case vbKeyUp: case vbKeyDown: case vbKeyPageUp: case vbKeyPageDown: case vbKeyTab:
            // A refused commit uses up the key and the cell stays current; otherwise the second
            // switch makes the move.
            if (!commitEdit())
                return true;
            break;
        default:
            return false;
        }
    }
    switch (keyCode) {
    case vbKeyUp:
        movePrevious();
        return true;
    case vbKeyDown:
        moveNext();
        return true;
    case vbKeyPageDown: {
        const int32_t line = row_;
        if (scrollRows(visibleRows()) == 0 && !window_.isEmpty())
            moveTo(int32_t(window_.size()) - 1, col_, true);
        else {
            row_ = std::clamp<int32_t>(line, 0, int32_t(window_.size()) - 1);
            selectCurrent();
            repaint();
        }
        return true;
    }
    case vbKeyPageUp: {
        const int32_t line = row_;
        // The same upwards; at the start of the data the first line becomes current.
        if (scrollRows(-visibleRows()) == 0 && !window_.isEmpty())
            moveTo(0, col_, true);
        else {
            row_ = std::clamp<int32_t>(line, 0, int32_t(window_.size()) - 1);
            selectCurrent();
            repaint();
        }
        return true;
    }
    case vbKeyHome:
        // Home and End stay in the row only when the grid moves by cell and Ctrl is up; otherwise
        // they go to the first or last row of the data.
        if (ctrl || !cellMode)
            moveFirst();
        else
            moveTo(row_, 0, true);
        return true;
    case vbKeyEnd:
        if (ctrl || !cellMode)
            moveLast();
        else
            moveTo(row_, int16_t(cols() - 1), true);
        return true;
    case vbKeyLeft:
    case vbKeyRight: {
        const int step = keyCode == vbKeyLeft ? -1 : 1;
        // Hidden columns are stepped over. With no visible one left on that side the cell stays,
        // but the key is still used up.
        for (int c = col_ + step; c >= 0 && c < cols(); c += step)
            if (columns_.item(int16_t(c))->visible) {
                moveTo(row_, int16_t(c), true);
                break;
            }
        return true;
    }
    case vbKeyTab: {
        // Not used here, so that Tab can leave the grid for another control.
        if (tabNavigation == ssTabNavigationControl)
            return false;
        const int step = (shift & vbShiftMask) ? -1 : 1;
        for (int c = col_ + step; c >= 0 && c < cols(); c += step)
            if (columns_.item(int16_t(c))->visible) {
                moveTo(row_, int16_t(c), true);
                return true;
            }
        // No visible column is left in this row: Tab goes on in the next row from the first
        // column, Shift+Tab in the previous one from the last.
        if (step > 0) {
            moveNext();
            moveTo(row_, 0, true);
        } else {
            movePrevious();
            moveTo(row_, int16_t(cols() - 1), true);
        }
        return true;
    }
    case vbKeySpace:
        // Space is the grid's own key on an editable check box alone; elsewhere it is passed on
        // unused.
        if (canEdit(col_) && columns_.item(col_)->style == ssStyleCheckBox) {
            toggleCheck();
            return true;
        }
        return false;
    case vbKeyF1 + 1: // F2
        return beginEdit(cell(row_, col_).toString(), true);
    default:
        return false;
    }
}

} // namespace rt
