// The data grid in unbound mode: the window of rows read through the owner's events, moves
// by keys and methods that read only the rows coming into view, edits with their veto, style
// sets and selection, on a form shown on the offscreen platform.
#include "datagrid/datagrid.h"
#include "datagrid/headerrooms.h"
#include "runtime/colors.h"
#include "runtime/form.h"
#include "runtime/system.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// An owner of `count` rows whose bookmarks are their numbers; it counts what the grid asks.
struct Owner {
    int32_t count = 0;
    int reads = 0;
    QList<int> loaded;
    void attach(DataGrid& grid)
    {
        grid.onUnboundReadData = [this](RowBuffer& buf, const QVariant& start, bool prior) {
            ++reads;
            int n = start.isNull() ? (prior ? count - 1 : 0) : start.toInt() + (prior ? -1 : 1);
            int i = 0;
            for (; i < buf.rowCount() && n >= 0 && n < count; ++i, n += prior ? -1 : 1)
                buf.setBookmark(i, n);
            buf.setRowCount(i);
        };
        grid.onUnboundPositionData = [this](const QVariant& start, int32_t rows, QVariant& result) {
            result = (start.isNull() ? (rows >= 0 ? 0 : count - 1) : start.toInt()) + rows;
        };
        grid.onRowLoaded = [this, &grid](const QVariant& bookmark) {
            loaded.append(bookmark.toInt());
            grid.columns()[0]->setValue(QStringLiteral("R%1").arg(bookmark.toInt()));
            grid.columns()[1]->setValue(bookmark.toInt() * 10);
        };
    }
};

class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        grid = form.add<DataGrid>("grdListe");
        ASSERT_NE(grid, nullptr);
        grid->move(0, 0, 6000, 3000);
        grid->columns().add(0)->caption = "Nom";
        grid->columns().add(1)->caption = "Valeur";
        owner.count = 100;
        owner.attach(*grid);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    }
    QList<int> lines() const
    {
        QList<int> result;
        for (int i = 0; i < grid->loadedRows(); ++i)
            result.append(grid->rowBookmark(i).toInt());
        return result;
    }
    QList<int> range(int from, int n) const
    {
        QList<int> result;
        for (int i = 0; i < n; ++i)
            result.append(from + i);
        return result;
    }
    void press(int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !grid->widget()->isAncestorOf(focus)) {
            grid->setFocus();
            DoEvents();
            focus = QApplication::focusWidget();
        }
        QTest::keyClick(focus ? focus : grid->widget(), Qt::Key(key), mods);
    }

    Form form{"frmTest"};
    DataGrid* grid = nullptr;
    Owner owner;
};

TEST_F(DataGridTest, ReBindReadsOneScreenFromTheStartAndLoadsEachRowOnce)
{
    const int n = grid->visibleRows();
    ASSERT_GT(n, 3);
    grid->reBind();
    // The row after the last whole one is read too.
    EXPECT_EQ(lines(), range(0, n + 1));
    EXPECT_EQ(owner.loaded, range(0, n + 1));
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->columns()[0]->value().toString(), "R0");
    grid->setRow(2);
    EXPECT_EQ(grid->columns()[1]->value().toInt(), 20);
    EXPECT_EQ(grid->bookmark().toInt(), 2);
    EXPECT_EQ(grid->getBookmark(1).toInt(), 3);
    EXPECT_EQ(grid->getBookmark(n - 2).toInt(), n);
    EXPECT_TRUE(grid->getBookmark(n - 1).isNull());
}

TEST_F(DataGridTest, ScrollLoadsOnlyTheRowsComingIntoView)
{
    const int n = grid->visibleRows();
    grid->reBind();
    owner.loaded.clear();
    grid->scroll(0, n);
    EXPECT_EQ(lines(), range(n, n + 1));
    EXPECT_EQ(owner.loaded, range(n + 1, n));
    owner.loaded.clear();
    grid->scroll(0, -1);
    EXPECT_EQ(lines(), range(n - 1, n + 1));
    EXPECT_EQ(owner.loaded, QList<int>{n - 1});
    // Backward, the nearest row comes in first.
    owner.loaded.clear();
    grid->scroll(0, -3);
    EXPECT_EQ(owner.loaded, (QList<int>{n - 2, n - 3, n - 4}));
    // Past the end only what exists comes in.
    grid->setFirstRow(95);
    owner.loaded.clear();
    grid->scroll(0, n);
    EXPECT_EQ(lines().last(), 99);
    EXPECT_LE(owner.loaded.size(), n);
}

TEST_F(DataGridTest, RefreshLoadsTheScreenAgainWithoutMoving)
{
    grid->reBind();
    grid->scroll(0, 5);
    grid->setRow(1);
    owner.loaded.clear();
    grid->refresh();
    EXPECT_EQ(owner.loaded, range(5, grid->visibleRows() + 1));
    EXPECT_EQ(grid->row(), 1);
}

TEST_F(DataGridTest, BookmarkOffScreenStartsTheScreenWithIt)
{
    grid->reBind();
    EXPECT_TRUE(grid->setBookmark(50));
    EXPECT_EQ(grid->firstRow().toInt(), 50);
    EXPECT_EQ(grid->row(), 0);
    EXPECT_TRUE(grid->setBookmark(52));
    EXPECT_EQ(grid->firstRow().toInt(), 50);
    EXPECT_EQ(grid->row(), 2);
    EXPECT_FALSE(grid->setBookmark(QVariant()));
}

TEST_F(DataGridTest, NavigationKeysReadOnlyWhatTheyMove)
{
    const int n = grid->visibleRows();
    grid->reBind();
    press(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 1);
    grid->setRow(n - 1);
    owner.loaded.clear();
    press(Qt::Key_Down);
    EXPECT_EQ(owner.loaded, QList<int>{n + 1});
    EXPECT_EQ(grid->bookmark().toInt(), n);
    EXPECT_EQ(grid->row(), n - 1);
    owner.loaded.clear();
    press(Qt::Key_PageDown);
    EXPECT_EQ(owner.loaded, range(n + 2, n));
    press(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(lines(), range(100 - n, n));
    EXPECT_EQ(grid->bookmark().toInt(), 99);
    press(Qt::Key_Home, Qt::ControlModifier);
    EXPECT_EQ(grid->bookmark().toInt(), 0);
    owner.loaded.clear();
    press(Qt::Key_Up);
    EXPECT_TRUE(owner.loaded.isEmpty());
    EXPECT_EQ(grid->bookmark().toInt(), 0);
}

TEST_F(DataGridTest, KeyDownSeesVbCodesAndCanEatOrChangeTheKey)
{
    grid->reBind();
    QList<int> codes;
    grid->onKeyDown = [&](int16_t& code, int16_t shift) {
        codes.append(code * 10 + shift);
        if (code == vbKeyDown)
            code = 0;
        else if (code == vbKeyReturn)
            code = vbKeyDown;
    };
    press(Qt::Key_Down);
    EXPECT_EQ(grid->row(), 0);
    press(Qt::Key_Return);
    EXPECT_EQ(grid->row(), 1);
    press(Qt::Key_PageDown, Qt::ShiftModifier);
    // Shift's own key comes first, as on Windows.
    EXPECT_EQ(codes, (QList<int>{400, 130, 161, 341}));
}

TEST_F(DataGridTest, RowColChangeGivesTheRowAndColumnLeft)
{
    grid->reBind();
    QList<QString> seen;
    grid->onRowColChange = [&](const QVariant& last, int16_t lastCol) {
        seen.append(QStringLiteral("%1/%2->%3/%4").arg(last.toInt()).arg(lastCol).arg(grid->bookmark().toInt()).arg(grid->col()));
    };
    grid->setRow(3);
    grid->setCol(1);
    EXPECT_EQ(seen, (QList<QString>{"0/0->3/0", "3/0->3/1"}));
}

TEST_F(DataGridTest, StyleSetsRefuseADuplicateNameInAnyCase)
{
    QString error;
    StyleSet* set = grid->styleSets().add("BROWSER", &error);
    ASSERT_NE(set, nullptr);
    EXPECT_TRUE(set->setBackColor(vbWindowBackground));
    EXPECT_FALSE(set->setBackColor(0x7F000000));
    set->setBold(true);
    EXPECT_EQ(grid->styleSets().add("browser", &error), nullptr);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(grid->styleSets().item("Browser"), set);
    EXPECT_TRUE(set->apply(QFont()).bold());
    EXPECT_EQ(grid->styleSets().count(), 1);
}

TEST_F(DataGridTest, CellStylesBelongToTheRowBeingLoaded)
{
    grid->onRowLoaded = [&](const QVariant& bookmark) {
        grid->columns()[0]->setValue(bookmark);
        if (bookmark.toInt() == 2)
            grid->columns()[1]->setCellStyleSet("GRAS");
    };
    grid->reBind();
    grid->setRow(2);
    EXPECT_EQ(grid->columns()[1]->cellStyleSet(), "GRAS");
    grid->setRow(1);
    EXPECT_EQ(grid->columns()[1]->cellStyleSet(), "");
}

TEST_F(DataGridTest, BeforeColUpdateCancelKeepsTheOldValueAndTheCursor)
{
    grid->allowUpdate = true;
    grid->reBind();
    grid->setCol(0);
    QString typed;
    grid->onBeforeColUpdate = [&](int16_t col, const QVariant& old, int16_t& cancel) {
        typed = grid->columns()[col]->text();
        if (typed == "bad") {
            grid->columns()[col]->setValue(old);
            cancel = -1;
        } else {
            grid->columns()[col]->setValue(typed.toUpper());
            grid->update();   // the owner storing the value commits again: no second event
        }
    };
    press(Qt::Key_B);
    press(Qt::Key_A);
    press(Qt::Key_D);
    EXPECT_TRUE(grid->editing());
    press(Qt::Key_Down);
    EXPECT_EQ(typed, "bad");
    EXPECT_EQ(grid->row(), 0);
    EXPECT_EQ(grid->columns()[0]->value().toString(), "R0");
    press(Qt::Key_O);
    press(Qt::Key_K);
    EXPECT_TRUE(grid->update());
    EXPECT_EQ(grid->columns()[0]->value().toString(), "OK");
    EXPECT_FALSE(grid->editing());
}

TEST_F(DataGridTest, LockedColumnsAndReadOnlyGridsDoNotEdit)
{
    grid->reBind();
    press(Qt::Key_X);
    EXPECT_FALSE(grid->editing());
    grid->allowUpdate = true;
    grid->columns()[0]->locked = true;
    press(Qt::Key_X);
    EXPECT_FALSE(grid->editing());
}

TEST_F(DataGridTest, CheckBoxCellsToggleThroughBeforeColUpdate)
{
    grid->allowUpdate = true;
    grid->columns()[1]->style = ssStyleCheckBox;
    grid->onRowLoaded = [&](const QVariant&) { grid->columns()[1]->setValue("0"); };
    grid->reBind();
    grid->setCol(1);
    int events = 0;
    grid->onBeforeColUpdate = [&](int16_t, const QVariant&, int16_t&) { ++events; };
    press(Qt::Key_Space);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(grid->columns()[1]->value().toString(), "-1");
}

TEST_F(DataGridTest, SingleSelectionFollowsTheCurrentRowAndMultipleCollects)
{
    grid->reBind();
    grid->setRow(4);
    ASSERT_EQ(grid->selBookmarks().count(), 1);
    EXPECT_EQ(grid->selBookmarks().item(0).toInt(), 4);
    grid->selectTypeRow = ssSelectionTypeMultiSelectRange;
    grid->selBookmarks().removeAll();
    EXPECT_TRUE(grid->selBookmarks().add(7));
    EXPECT_FALSE(grid->selBookmarks().add(7));
    EXPECT_TRUE(grid->selBookmarks().add(9));
    grid->setRow(1);
    EXPECT_EQ(grid->selBookmarks().count(), 2);
    EXPECT_TRUE(grid->selBookmarks().remove(0));
    EXPECT_EQ(grid->selBookmarks().item(0).toInt(), 9);
}

TEST_F(DataGridTest, TheThumbMovesThroughThePositionEvent)
{
    grid->setRows(100);
    grid->reBind();
    auto* bar = grid->widget()->findChild<QScrollBar*>();
    ASSERT_NE(bar, nullptr);
    for (auto* b : grid->widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_TRUE(bar->isVisible());
    bar->setValue(40);
    EXPECT_EQ(grid->firstRow().toInt(), 40);
}

TEST_F(DataGridTest, WidthsAreTwipsAndColumnsKnowWhereTheyStand)
{
    grid->setRecordSelectors(false);
    grid->columns()[0]->setWidth(1500);
    grid->columns()[1]->setWidth(900);
    EXPECT_EQ(grid->columns()[0]->left(), 15);  // the frame's pixel
    EXPECT_EQ(grid->columns()[1]->left(), 15 + 1500);
    grid->columns()[0]->visible = false;
    EXPECT_EQ(grid->columns()[0]->left(), -1);
    // Frozen columns stay while the others scroll.
    grid->columns()[0]->visible = true;
    grid->columns().add(2)->setWidth(900);
    ASSERT_TRUE(grid->setSplitterPos(1));
    grid->setLeftCol(2);
    EXPECT_EQ(grid->columns()[0]->left(), 15);
    EXPECT_EQ(grid->columns()[1]->left(), -1);
    EXPECT_EQ(grid->columns()[2]->left(), 15 + 1500);
}

TEST_F(DataGridTest, MoreRowHeightMeansFewerRowsOnScreen)
{
    grid->reBind();
    const int before = grid->visibleRows();
    grid->setRowHeight(450);
    EXPECT_LT(grid->visibleRows(), before);
    EXPECT_EQ(grid->loadedRows(), grid->visibleRows() + 1);
    grid->setRowHeight(225);
    EXPECT_EQ(grid->loadedRows(), before + 1);
    EXPECT_EQ(grid->lineValue(before, 0).toString(), QStringLiteral("R%1").arg(before));
}

// What the window shows of the grid's rows (left of its vertical bar, above its horizontal
// one), as the window system has it.
QImage shownRows(const QWidget* view, QSize size)
{
    const QPoint at = view->mapTo(view->window(), QPoint());
    const QSize rows(size.width() - 2 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                     size.height() - 2 * QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    return view->screen()->grabWindow(view->window()->winId(), at.x(), at.y(), rows.width(), rows.height()).toImage();
}

// A wait may run the window manager's paints while the grid's drawing is held in the middle
// of a change: the rows on screen stay those of before the hold, never an unpainted area
// nor the half-made rows, and the rows of now come when the hold ends.
TEST_F(DataGridTest, HeldDrawingKeepsShowingTheRowsOfBeforeTheHold)
{
    grid->reBind();
    DoEvents();
    QWidget* view = grid->widget();
    const QSize size = view->size();
    const QImage before = shownRows(view, size);
    ASSERT_FALSE(before.isNull());
    grid->setRedraw(false);
    grid->scroll(0, 5);
    form.window()->resize(form.window()->size() + QSize(80, 60));
    grid->move(0, 0, 7000, 4000);
    ASSERT_NE(view->size(), size);
    DoEvents();
    EXPECT_EQ(shownRows(view, size).copy(before.rect()), before);
    grid->setRedraw(true);
    DoEvents();
    EXPECT_NE(shownRows(view, size).copy(before.rect()), before);
    EXPECT_EQ(grid->firstRow().toInt(), 5);
}

TEST_F(DataGridTest, TheWheelScrollsThreeRowsAndRaisesScroll)
{
    grid->reBind();
    int scrolls = 0;
    grid->onScroll = [&](int16_t&) { ++scrolls; };
    QWheelEvent down(QPointF(50, 80), grid->widget()->mapToGlobal(QPointF(50, 80)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(grid->widget(), &down);
    EXPECT_EQ(grid->firstRow().toInt(), 3);
    EXPECT_EQ(scrolls, 1);
    grid->onScroll = [&](int16_t& cancel) { cancel = -1; };
    QApplication::sendEvent(grid->widget(), &down);
    EXPECT_EQ(grid->firstRow().toInt(), 3);
}

TEST_F(DataGridTest, DraggingAHeaderBorderResizesTheColumn)
{
    grid->setRecordSelectors(false);
    grid->columns()[0]->setWidth(1500);
    grid->reBind();
    QWidget* w = grid->widget();
    const int border = 1 + 100;   // the frame, then 1500 twips
    const int y = 5;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(border, y));
    QTest::mouseMove(w, QPoint(border + 20, y));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(border + 20, y));
    EXPECT_EQ(grid->columns()[0]->width(), 1500 + 20 * 15);
    grid->allowColumnSizing = false;
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(border + 20, y));
    QTest::mouseMove(w, QPoint(border + 60, y));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(border + 60, y));
    EXPECT_EQ(grid->columns()[0]->width(), 1500 + 20 * 15);
}

TEST_F(DataGridTest, AClickMakesTheRowCurrentAndRaisesClick)
{
    grid->reBind();
    int clicks = 0;
    grid->onClick = [&] { ++clicks; };
    // Half-way down the grid lies a row below the first.
    QWidget* w = grid->widget();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(40, w->height() / 2));
    EXPECT_GT(grid->row(), 0);
    EXPECT_EQ(clicks, 1);
}

TEST(RowBuffer, RowCountIsOnlyLoweredAndOutOfRangeIsIgnored)
{
    RowBuffer buf(5, 2);
    buf.setRowCount(9);
    EXPECT_EQ(buf.rowCount(), 5);
    buf.setRowCount(3);
    EXPECT_EQ(buf.rowCount(), 3);
    buf.setBookmark(7, 1);
    EXPECT_TRUE(buf.bookmark(7).isNull());
    buf.setValue(1, 1, "x");
    EXPECT_EQ(buf.value(1, 1).toString(), "x");
    EXPECT_TRUE(buf.value(1, 2).isNull());
}

} // namespace

// A column's NumberFormat is how its cells are drawn; the values stay as the owner wrote them.
TEST_F(DataGridTest, CellsAreShownThroughTheirColumnsNumberFormat)
{
    struct Cas {
        const char* format;
        const char* valeur;
        const char* affiche;
    };
    const Cas cas[] = {
        {"#,##0.00", "1234.5", "1,234.50"},
        {"#,##0.00", "-1234.567", "-1,234.57"},
        {"0.0", "-3", "-3.0"},
        {"000", "7", "007"},
        {"0%", "0.25", "25%"},
        {"#,##0.00;(#,##0.00)", "-2", "(2.00)"},
        {"(@@@/@@@/@@@)", "123456789", "(123/456/789)"},
        {"#,##0.00", "", ""},
        {"#,##0.00", "abc", "abc"},
        {"", "1234.5", "1234.5"},
        {"  ", "1234.5", "1234.5"},
    };
    for (const Cas& c : cas) {
        grid->columns()[1]->numberFormat = QString::fromUtf8(c.format);
        grid->onRowLoaded = [&](const QVariant&) { grid->columns()[1]->setValue(QString::fromUtf8(c.valeur)); };
        grid->reBind();
        EXPECT_EQ(grid->lineText(0, 1), QString::fromUtf8(c.affiche)) << c.format << " " << c.valeur;
        EXPECT_EQ(grid->lineValue(0, 1).toString(), QString::fromUtf8(c.valeur)) << c.format;
        grid->setRow(0);
        EXPECT_EQ(grid->columns()[1]->value().toString(), QString::fromUtf8(c.valeur)) << c.format;
    }
    // A column without a format shows its value as text.
    EXPECT_EQ(grid->lineText(0, 0), grid->lineValue(0, 0).toString());
}

// The headers' texts in their painted boxes: a caption wider than its column, or two lines
// under a one-line header, is found; the others show whole.
TEST_F(DataGridTest, HeaderCaptionsThatDoNotShowWholeAreFound)
{
    struct Cas {
        const char* caption;
        float width;
        int16_t headLines;
        bool cut;
    };
    const Cas cas[] = {{"Langue", 900, 1, false},
                       {"Langue", 450, 1, true},
                       {"Description de la langue", 900, 1, true},
                       {"Description de la langue", 1500, 2, false}};
    for (const Cas& c : cas) {
        grid->columns()[1]->caption = QString::fromUtf8(c.caption);
        grid->columns()[1]->setWidth(c.width);
        grid->setHeadLines(c.headLines);
        DoEvents();
        QStringList cut;
        for (const CutText& t : cutTexts(form, gridTextRooms))
            cut << t.where;
        EXPECT_EQ(cut, c.cut ? QStringList{QStringLiteral("frmTest.grdListe.Columns(1)")} : QStringList{})
            << c.caption << ' ' << c.width << ' ' << c.headLines;
    }
}

// The grid as painted, with or without the focus.
QImage painted(DataGrid& grid, bool focus)
{
    QWidget* view = grid.widget();
    if (focus) {
        view->activateWindow();
        view->setFocus();
    } else {
        view->clearFocus();
    }
    DoEvents();
    EXPECT_EQ(view->hasFocus(), focus);
    return view->grab().toImage();
}

// A grid with the focus shows it, around the cell it moves by or around its current row;
// nothing outside that row and the line above it changes.
TEST_F(DataGridTest, TheFocusIsFramedOnTheCurrentRowOrCell)
{
    StyleSet* courante = grid->styleSets().add(QStringLiteral("LIGNECOURANTE"));
    ASSERT_NE(courante, nullptr);
    courante->setBackColor(0x800000);
    courante->setForeColor(0xFFFFFF);
    const struct {
        const char* mode;
        QString rowSet;
        bool allowUpdate;
    } cases[] = {
        {"by rows, the current row in its style set", QStringLiteral("LIGNECOURANTE"), false},
        {"by cells, editable", QStringLiteral("LIGNECOURANTE"), true},
        {"by cells, no style set for the row", QString(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        grid->setActiveRowStyleSet(c.rowSet);
        grid->allowUpdate = c.allowUpdate;
        grid->reBind();
        ASSERT_TRUE(grid->setRow(3));
        const QImage without = painted(*grid, false);
        const QImage with = painted(*grid, true);
        ASSERT_EQ(with.size(), without.size());
        // Where the two pictures differ: inside the current row only.
        QRect changed;
        for (int y = 0; y < with.height(); ++y)
            for (int x = 0; x < with.width(); ++x)
                if (with.pixel(x, y) != without.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        ASSERT_FALSE(changed.isEmpty()) << "the focus shows";
        // The changed area lies on the grid's line 3 and the line drawn above it, nowhere else.
        for (int y : {changed.top() + 1, changed.bottom()})
            EXPECT_EQ(grid->rowContaining(float(y * 15)), 3) << y;
    }
}

// At the end of a long list (the thumb dragged to the bottom, the last row chosen), a window
// that grows then shrinks (below its first size) leaves the row the user went to current, on
// screen; Down then moves nothing and Up goes to the row before it. In the middle of the
// list, the row on the screen's last line stays current too.
TEST_F(DataGridTest, GrowingThenShrinkingKeepsTheRowTheUserWentTo)
{
    owner.count = 3001;
    grid->setRows(3001);
    grid->reBind();
    QScrollBar* bar = nullptr;
    for (auto* b : grid->widget()->findChildren<QScrollBar*>())
        if (b->orientation() == Qt::Vertical)
            bar = b;
    ASSERT_NE(bar, nullptr);
    const struct {
        const char* where;
        int thumb; // -1: the bottom
        int chosen;
    } cases[] = {{"the end of the list", -1, 3000}, {"the middle of the list", 1500, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.where);
        grid->move(0, 0, 6000, 3000);
        DoEvents();
        bar->setValue(c.thumb < 0 ? bar->maximum() : c.thumb);
        DoEvents();
        // The last row, or the row on the screen's last whole line.
        const int chosen = c.chosen >= 0 ? c.chosen : grid->rowBookmark(grid->visibleRows() - 1).toInt();
        ASSERT_TRUE(grid->setBookmark(chosen));
        ASSERT_EQ(grid->bookmark().toInt(), chosen);
        grid->move(0, 0, 6000, 4500);
        DoEvents();
        grid->move(0, 0, 6000, 2000);
        DoEvents();
        EXPECT_EQ(grid->bookmark().toInt(), chosen);
        EXPECT_GE(grid->row(), 0);
        EXPECT_LT(grid->row(), grid->visibleRows()) << "on screen";
        EXPECT_EQ(grid->selBookmarks().item(0).toInt(), chosen);
        press(Qt::Key_Down);
        EXPECT_EQ(grid->bookmark().toInt(), c.chosen == 3000 ? 3000 : chosen + 1);
        EXPECT_LT(grid->row(), grid->visibleRows());
        press(Qt::Key_Up);
        EXPECT_EQ(grid->bookmark().toInt(), c.chosen == 3000 ? 2999 : chosen);
    }
}
