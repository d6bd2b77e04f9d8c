// rt::DataGrid: the data grid control in unbound mode, a run-time control over a Qt view
// that paints only the rows on screen. It never knows how many rows there are: it asks its
// owner for the bookmarks of the rows it needs through the read event (a RowBuffer of
// VisibleRows rows after, or before, a bookmark), then raises the row-loaded event once for
// each row it takes in, while the Columns' Value and CellStyleSet address that row. Rows
// that leave the screen are dropped; nothing outside the visible window is read or kept, so
// a move costs the same over ten rows or a million.
//
// Moves: ReBind reads the first screen from the start; Scroll(cols, rows) reads only the rows
// that come into view (the rows already on screen are not loaded again; rows read backward
// are loaded nearest first); Refresh loads the
// rows on screen again; Bookmark and FirstRow let, and the thumb of the vertical scroll bar
// (shown when the owner gives Rows), start the screen at a bookmark. A grid that grows in the
// middle of one of the library's waits (busy/busy.h) reads the rows that now fit after it. Row is the current row's
// place on screen (0 for the top line); Bookmark its bookmark; GetBookmark(n) the bookmark n
// rows from it; RowBookmark(i) the bookmark of screen line i.
//
// Keys: KeyDown and KeyPress come with VB key codes first (the owner may change the code or
// set it to 0 to keep the grid from acting on it; a changed code is acted on as the new key),
// then the grid moves: Up, Down, Page Up, Page Down, Home and End (first and last rows), Left,
// Right and Tab between cells, F2 or a typed character to edit, Enter to commit, Escape to
// undo. The mouse wheel scrolls three rows; column borders in the header drag to resize.
// While the grid has the focus a dotted frame marks its current cell, or its current row in
// a grid that moves by rows (byCell). A grid that shrinks keeps its current row on screen.
//
// Editing (AllowUpdate, column not Locked): an edit box, or a drop-down list (Style 3); a
// check box (Style 2) toggles with a click or the space bar; a button (Style 1) raises
// BtnClick. Leaving the cell, Update or Enter raise BeforeColUpdate with the old value and a
// Cancel flag: Cancel keeps the value the handler left in the cell (the old one by default)
// and stops the move.
//
// Layout: columns in column order; with groups, each group is a block whose columns stand on
// LevelCount lines by their Level; the first SplitterPos columns (groups when there are
// groups) stay frozen left of the splitter while the others scroll by LeftCol. Twips convert
// to pixels as the run time does (15 a pixel).
//
// Left out: bound and add-item data modes (DataMode is kept; the grid works unbound), adding
// and deleting rows through the grid, column and group moving and swapping, drag and drop,
// balloon help, printing by the control.
#pragma once

#include "datagrid/columns.h"
#include "datagrid/rowbuffer.h"
#include "datagrid/stylesets.h"
#include "runtime/control.h"

#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>

namespace rt {

enum GridDataMode : int16_t { ssDataModeBound = 0, ssDataModeUnbound = 1, ssDataModeAddItem = 2 };
enum GridScrollBars : int16_t {
    ssScrollBarsNone = 0, ssScrollBarsHorizontal = 1, ssScrollBarsVertical = 2, ssScrollBarsBoth = 3,
    ssScrollBarsAutomatic = 4,
};
enum GridSelectType : int16_t {
    ssSelectionTypeNone = 0, ssSelectionTypeSingleSelect = 1, ssSelectionTypeMultiSelect = 2,
    ssSelectionTypeMultiSelectRange = 3,
};
// Tab: between the grid's cells, or on to the form's next control.
enum GridTabNavigation : int16_t { ssTabNavigationGrid = 0, ssTabNavigationControl = 1 };

// WhereIs: the area of the grid under a point.
enum GridWhereIs : int16_t {
    ssWhereIsOutside = 0,         // outside the grid
    ssWhereIsData = 1,            // a cell of a row
    ssWhereIsColumnHeader = 2,    // a column's header
    ssWhereIsRecordSelector = 3,  // a row's record selector
    ssWhereIsCaption = 4,         // the grid's caption
    ssWhereIsGroupHeader = 5,     // a group's header
    ssWhereIsEmpty = 6,           // inside the grid, past the last row or column
};

class GridView;

class DataGrid : public Control {
    Q_OBJECT

public:
    DataGrid(Form& form, Control* container);
    ~DataGrid() override;
    QString typeName() const override { return QStringLiteral("SSDBGrid"); }

    Columns& columns() { return columns_; }
    const Columns& columns() const { return columns_; }
    Groups& groups() { return groups_; }
    const Groups& groups() const { return groups_; }
    StyleSets& styleSets() { return styleSets_; }
    const StyleSets& styleSets() const { return styleSets_; }
    SelBookmarks& selBookmarks() { return selBookmarks_; }
    const SelBookmarks& selBookmarks() const { return selBookmarks_; }
    int16_t cols() const { return columns_.count(); }

    // --- look ---------------------------------------------------------------------------
    QString caption() const { return caption_; }
    void setCaption(const QString& caption);
    int16_t headLines() const { return headLines_; }
    void setHeadLines(int16_t lines);
    int16_t levelCount() const { return levelCount_; }
    void setLevelCount(int16_t levels);
    // Twips; the rows on screen follow a change.
    int32_t rowHeight() const { return rowHeight_; }
    void setRowHeight(int32_t twips);
    bool recordSelectors() const { return recordSelectors_; }
    void setRecordSelectors(bool on);
    int16_t scrollBars() const { return scrollBars_; }
    void setScrollBars(int16_t bars);
    // VB colour numbers of even and odd rows (bookmark parity, screen line when not numeric).
    int32_t backColorEven() const { return backEven_; }
    int32_t backColorOdd() const { return backOdd_; }
    int32_t foreColorEven() const { return foreEven_; }
    int32_t foreColorOdd() const { return foreOdd_; }
    bool setBackColorEven(int32_t vbColor);
    bool setBackColorOdd(int32_t vbColor);
    bool setForeColorEven(int32_t vbColor);
    bool setForeColorOdd(int32_t vbColor);
    // The grid's style set, the current row's (empty: the highlight colours), the active
    // cell's in cell mode.
    QString styleSet() const { return styleSet_; }
    void setStyleSet(const QString& name);
    QString activeRowStyleSet() const { return activeRowStyleSet_; }
    void setActiveRowStyleSet(const QString& name);
    QString activeCellStyleSet() const { return activeCellStyleSet_; }
    void setActiveCellStyleSet(const QString& name);
    bool multiLine() const { return multiLine_; }
    void setMultiLine(bool on);
    bool splitterVisible() const { return splitterVisible_; }
    void setSplitterVisible(bool on);
    // Columns (groups when there are groups) left of the splitter; refused (false) outside
    // 0 to the count.
    int16_t splitterPos() const { return splitterPos_; }
    bool setSplitterPos(int16_t pos);
    // False holds all drawing until True (reads and loads still happen).
    bool redraw() const { return redraw_; }
    void setRedraw(bool on);

    // --- behaviour flags, read when they act --------------------------------------------
    int16_t dataMode = ssDataModeUnbound;
    bool allowUpdate = false;
    bool allowAddNew = false;
    bool allowDelete = false;
    bool allowRowSizing = false;
    bool allowColumnSizing = true;
    bool allowColumnShrinking = true;
    bool allowColumnMoving = false;
    bool allowColumnSwapping = false;
    bool allowGroupSizing = true;
    bool allowGroupShrinking = true;
    bool allowGroupMoving = false;
    bool allowGroupSwapping = false;
    bool allowDragDrop = false;
    bool balloonHelp = false;
    int16_t tabNavigation = ssTabNavigationGrid;
    int16_t selectTypeRow = ssSelectionTypeSingleSelect;
    int16_t selectTypeCol = ssSelectionTypeNone;
    bool selectByCell = false;
    int16_t rowSelectionStyle = 0;
    // 0: no limit.
    int32_t maxSelectedRows = 0;
    // The number of rows the owner says it has (0: unknown); with it the grid shows a
    // vertical scroll bar whose thumb moves through UnboundPositionData.
    int32_t rows() const { return rows_; }
    void setRows(int32_t rows);

    // --- the rows on screen -------------------------------------------------------------
    // How many whole rows the grid's height holds (at least 1). The grid also holds the row
    // after them, partly shown, so that the next row is known before it comes into view.
    int32_t visibleRows() const;
    // How many rows it holds now (VisibleRows + 1; fewer at the end, or before ReBind).
    int32_t loadedRows() const { return int32_t(window_.size()); }
    int16_t visibleCols() const;
    // Place of the current row on screen; -1 when none. Let moves within the screen only.
    int32_t row() const { return row_; }
    bool setRow(int32_t row);
    int16_t col() const { return col_; }
    bool setCol(int16_t col);
    QVariant bookmark() const { return rowBookmark(row_); }
    // Makes the row of that bookmark current, starting the screen with it when it is not on
    // screen; false for Null.
    bool setBookmark(const QVariant& bookmark);
    QVariant firstRow() const { return rowBookmark(0); }
    bool setFirstRow(const QVariant& bookmark);
    int16_t leftCol() const { return leftCol_; }
    bool setLeftCol(int16_t col);
    QVariant rowBookmark(int32_t line) const;
    // The value a screen line holds in a column (Null outside), whatever the current row.
    QVariant lineValue(int32_t line, int16_t col) const { return cell(line, col); }
    // The text a screen line shows in a column: its value through the column's NumberFormat
    // (the run time's Format) when it has one, else the value as text. Values stay as given.
    QString lineText(int32_t line, int16_t col) const;
    QVariant getBookmark(int32_t offset) const { return row_ < 0 ? QVariant() : rowBookmark(row_ + offset); }
    // The column shown at display position `position` (columns are never moved).
    int16_t colPosition(int16_t position) const { return position >= 0 && position < cols() ? position : -1; }

    // Hit tests at a point of the grid in twips: its area (GridWhereIs), the column under it
    // (-1 when none) and the screen line under it (-1 when no row is there).
    int16_t whereIs(float x, float y) const;
    int16_t colContaining(float x, float y) const;
    int32_t rowContaining(float y) const;

    // --- methods ------------------------------------------------------------------------
    // Drops every row and reads the first screen from the start; the top row is current.
    void reBind();
    // Loads the rows on screen again (a read from the row before the first).
    void refresh();
    // Commits an edit under way (BeforeColUpdate); false when cancelled.
    bool update();
    // Scrolls by columns (LeftCol) and rows, reading only the rows that come into view;
    // raises Scroll. The current row keeps its screen line.
    void scroll(int16_t cols, int32_t rows);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // The active cell's edit (in cell mode): selection of its text, and its text.
    bool editing() const { return editCol_ >= 0; }
    int32_t activeCellSelStart() const;
    void setActiveCellSelStart(int32_t start);
    int32_t activeCellSelLength() const;
    void setActiveCellSelLength(int32_t length);

    // --- events -------------------------------------------------------------------------
    std::function<void(RowBuffer& rowBuf, const QVariant& startLocation, bool readPriorRows)> onUnboundReadData;
    std::function<void(const QVariant& startLocation, int32_t numberOfRowsToMove, QVariant& newLocation)> onUnboundPositionData;
    std::function<void(const QVariant& bookmark)> onRowLoaded;
    std::function<void(int16_t colIndex, const QVariant& oldValue, int16_t& cancel)> onBeforeColUpdate;
    std::function<void(int16_t colIndex)> onAfterColUpdate;
    Handler onBtnClick;
    std::function<void(const QVariant& lastRow, int16_t lastCol)> onRowColChange;
    std::function<void(int16_t& cancel)> onScroll;
    // Also: onClick, onDblClick, onKeyDown, onKeyPress, onKeyUp, onGotFocus, onLostFocus.

    // The grid acting on a key as if typed (after the KeyDown event): true when used.
    bool actOnKey(int16_t keyCode, int16_t shift);
    // The grid moves by cells (editable, selecting cells, or no style set for its current
    // row), else by rows: Home and End, and the focus frame (the cell's, else the row's).
    bool byCell() const { return allowUpdate || selectByCell || activeRowStyleSet_.isEmpty(); }

private:
    friend class Column;
    friend class Columns;
    friend class GridView;

    struct Line {
        QVariant bookmark;
        QList<QVariant> values;
        QStringList styles;
    };

    // Bookmarks the owner supplies after (before) `start`, in reading order.
    QList<Line> read(const QVariant& start, bool prior, int32_t count);
    void load(int32_t line);
    int32_t capacity() const;
    void fillFrom(const QVariant& bookmark);
    void clearWindow();
    void fitWindow();
    int32_t scrollRows(int32_t rows);
    void moveTo(int32_t row, int16_t col, bool byUser);
    void selectCurrent();
    void columnsChanged();
    void repaint();
    // The line whose cells Column::Value addresses: the one being loaded, else the current.
    int32_t addressedLine() const { return loading_ >= 0 ? loading_ : row_; }
    QVariant cell(int32_t line, int16_t col) const;
    void setCell(int32_t line, int16_t col, const QVariant& value);
    bool canEdit(int16_t col) const;
    bool beginEdit(const QString& text, bool selectAll);
    bool commitEdit();
    void cancelEdit();
    void setEditText(const QString& text);
    void toggleCheck();
    bool keyDownEvent(QObject* watched, QEvent* event);
    bool eventFilter(QObject* watched, QEvent* event) override;

    Columns columns_;
    Groups groups_;
    StyleSets styleSets_;
    SelBookmarks selBookmarks_;
    GridView* view_ = nullptr;

    QList<Line> window_;
    int32_t row_ = -1;
    int16_t col_ = 0;
    int16_t leftCol_ = 0;
    int32_t loading_ = -1;
    bool fitPending_ = false; // the rows that fit are read after the library's wait
    int32_t rows_ = 0;

    int16_t editCol_ = -1;
    QString editText_;
    QVariant editOld_;
    bool committing_ = false;

    QString caption_;
    int16_t headLines_ = 1;
    int16_t levelCount_ = 1;
    int32_t rowHeight_ = 225;
    bool recordSelectors_ = true;
    int16_t scrollBars_ = ssScrollBarsAutomatic;
    int32_t backEven_, backOdd_, foreEven_, foreOdd_;
    QString styleSet_;
    QString activeRowStyleSet_;
    QString activeCellStyleSet_;
    bool multiLine_ = false;
    bool splitterVisible_ = false;
    int16_t splitterPos_ = 0;
    bool redraw_ = true;
};

} // namespace rt
