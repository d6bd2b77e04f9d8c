// The form's system menu, its window handle and its replaceable window procedure.
#include "formtest.h"
#include "runtime/sysmenu.h"
#include "runtime/windowproc.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <gtest/gtest.h>

using namespace rt;

namespace {

// Drives a form's system menu and window procedure from both ends: by direct calls on the model,
// and by keys, context-menu events and messages sent to the form. A Recorder takes the place of
// the form's own procedure, so a test can see which message a menu choice becomes before anything
// acts on it. Items are compared as flat strings, text with id for the model and text alone for
// the open QMenu. Tests that open the menu or change the window state show the form first.
struct Message { int32_t hWnd, message, wParam, lParam; };

// A window procedure that records what it gets and answers `answer`.
struct Recorder {
    QList<Message> seen;
    int32_t answer = 0;
    // The lambda holds `this`, so a Recorder must not be copied or moved: the registered number
    // would go on writing into the first object. `answer` is read at the time of the call, so a
    // test may set it after registration.
    int32_t number = registerWindowProc(
        [this](int32_t h, int32_t m, int32_t w, int32_t l) { seen.append({h, m, w, l}); return answer; });
};

// Flattens the items in menu order so that a whole menu compares as one list: "&Close:61536" for
// an item, "-" for a separator, whose id is left out.
QStringList texts(const SystemMenu& menu)
{
    QStringList out;
    for (const SystemMenu::Item& item : menu.items())
        out.append(item.separator ? QStringLiteral("-") : QStringLiteral("%1:%2").arg(item.text).arg(item.id));
    return out;
}

QStringList actionTexts(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions())
        out.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return out;
}

} // namespace

TEST(SystemMenuModel, StartsWithTheRunTimeItems)
{
    Form form("frmMenu");
    // The ids are the Windows system commands in decimal: 61728 is 0xF120, SC_RESTORE, and 61536
    // is 0xF060, SC_CLOSE.
    EXPECT_EQ(texts(form.systemMenu()),
              QStringList({"&Restore:61728", "&Move:61456", "&Size:61440", "Mi&nimize:61472", "Ma&ximize:61488", "-",
                           "&Close:61536"}));
}

TEST(SystemMenuModel, AppendAndInsertByPosition)
{
    struct Step { int32_t position; uint32_t flags; int32_t id; const char* text; bool done; const char* first; const char* last; };
    // The steps build on one another in a single menu. Five succeed, taking the 7 items to 12, and
    // the two refused ones must leave count, first and last as they were. Position 500 lies past
    // the end and so means the end.
    const Step steps[] = {
        {-1, MF_SEPARATOR, 0, "", true, "&Restore:61728", "-"},
        {-1, MF_STRING, 998, "Note personnel", true, "&Restore:61728", "Note personnel:998"},
        {0, MF_BYPOSITION | MF_STRING, 997, "Premier", true, "Premier:997", "Note personnel:998"},
        {0, MF_BYPOSITION | MF_SEPARATOR, 0, "", true, "-", "Note personnel:998"},
        {500, MF_BYPOSITION | MF_STRING, 999, "Note globale", true, "-", "Note globale:999"},
        {-1, MF_STRING, 996, "", false, "-", "Note globale:999"},   // a string item needs a text
        {-2, MF_BYPOSITION | MF_STRING, 995, "X", false, "-", "Note globale:999"},
    };
    Form form("frmMenu");
    SystemMenu& menu = form.systemMenu();
    qsizetype count = menu.items().size();
    for (const Step& s : steps) {
        // Only a negative position without MF_BYPOSITION goes to append. The last step has -2 with
        // the flag, so it reaches insert, which must refuse it.
        const bool done = s.position < 0 && !(s.flags & MF_BYPOSITION) ? menu.append(s.flags, s.id, s.text)
                                                                        : menu.insert(s.position, s.flags, s.id, s.text);
        EXPECT_EQ(done, s.done) << s.text;
        if (done)
            ++count;
        ASSERT_EQ(menu.items().size(), count) << s.text;
        EXPECT_EQ(texts(menu).first(), QString::fromUtf8(s.first)) << s.text;
        EXPECT_EQ(texts(menu).last(), QString::fromUtf8(s.last)) << s.text;
    }
}

TEST(WindowProcedures, HandlesAreUniqueAndFindTheirForm)
{
    auto a = std::make_unique<Form>("frmA");
    Form b("frmB");
    EXPECT_NE(a->hWnd(), 0);
    EXPECT_NE(a->hWnd(), b.hWnd());
    EXPECT_EQ(formOfWindow(b.hWnd()), &b);
    // The handle is copied out while the form exists. Once the form is destroyed the lookup must
    // give null, not a pointer to a dead form.
    const int32_t gone = a->hWnd();
    a.reset();
    EXPECT_EQ(formOfWindow(gone), nullptr);
}

TEST(WindowProcedures, ReplacedProcedureGetsTheMessagesAndCanHandThemOn)
{
    Form form("frmProc");
    Recorder recorder;
    recorder.answer = 42;
    EXPECT_EQ(form.windowProc(), defaultWindowProc());
    // The setter returns the procedure it replaced, which is what a replacement needs in order to
    // hand messages on.
    EXPECT_EQ(form.setWindowProc(recorder.number), defaultWindowProc());
    EXPECT_EQ(form.sendMessage(0x000F, 1, 2), 42);
    ASSERT_EQ(recorder.seen.size(), 1);
    EXPECT_EQ(recorder.seen[0].hWnd, form.hWnd());
    EXPECT_EQ(recorder.seen[0].message, 0x000F);
    EXPECT_EQ(recorder.seen[0].wParam, 1);
    EXPECT_EQ(recorder.seen[0].lParam, 2);
    // This call goes by the procedure's number and not through the form, so the recorder answers
    // 42 for a handle that was not taken from the form.
    EXPECT_EQ(callWindowProc(recorder.number, 7, 8, 9, 10), 42);
    EXPECT_EQ(callWindowProc(0, form.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0), 0) << "no procedure 0";
    EXPECT_EQ(callWindowProc(1 << 30, form.hWnd(), WM_SYSCOMMAND, SC_CLOSE, 0), 0);
}

TEST(WindowProcedures, RunTimeProcedureClosesThroughQueryUnload)
{
    Form form("frmClose");
    rttest::EventLog log;
    // The handler captures this by reference, so setting it to 0 later lets the same handler
    // accept the second close.
    int16_t refuse = 1;
    form.onQueryUnload = [&](int16_t& cancel, int16_t mode) {
        log("QueryUnload(" + QString::number(mode) + ")");
        cancel = refuse;
    };
    form.onUnload = [&](int16_t&) { log("Unload"); };
    ASSERT_TRUE(rttest::showActive(form));
    // The answer is 0 even though the close was refused. The refusal shows only in the log, which
    // has no Unload, and in the form staying loaded.
    EXPECT_EQ(form.sendMessage(WM_SYSCOMMAND, SC_CLOSE, 0), 0);
    EXPECT_EQ(log.joined(), "QueryUnload(0)");
    EXPECT_TRUE(form.isLoaded());
    refuse = 0;
    form.sendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(log.joined(), "QueryUnload(0) QueryUnload(0) Unload");
    EXPECT_FALSE(form.isLoaded());
}

TEST(WindowProcedures, RunTimeProcedureChangesTheWindowState)
{
    Form form("frmState");
    ASSERT_TRUE(rttest::showActive(form));
    // Each command starts from the state the one before it left, so the two restores come back
    // once from maximized and once from minimized.
    const struct { int32_t command; int16_t state; } cases[] = {
        {SC_MAXIMIZE, vbMaximized}, {SC_RESTORE, vbNormal}, {SC_MINIMIZE, vbMinimized}, {SC_RESTORE, vbNormal},
    };
    for (const auto& c : cases) {
        form.sendMessage(WM_SYSCOMMAND, c.command, 0);
        EXPECT_EQ(form.windowState(), c.state) << c.command;
    }
    form.sendMessage(WM_SYSCOMMAND, SC_MOVE, 0);
    EXPECT_TRUE(form.isLoaded());
    EXPECT_TRUE(form.visible());
}

TEST(SystemMenuModel, OpensWithAltSpaceAndTheContextMenu)
{
    Form form("frmOpen");
    form.systemMenu().append(MF_STRING, 998, "Note personnel");
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_EQ(form.systemMenu().openMenu(), nullptr);

    QTest::keyClick(form.window(), Qt::Key_Space, Qt::AltModifier);
    QMenu* menu = form.systemMenu().openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(actionTexts(*menu), QStringList({"&Restore", "&Move", "&Size", "Mi&nimize", "Ma&ximize", "-", "&Close",
                                               "Note personnel"}));
    EXPECT_FALSE(menu->actions()[0]->isEnabled()) << "Restore while normal";
    menu->close();
    // Lets the close take effect before openMenu() is read again; `menu` is not used past this
    // point.
    DoEvents();
    EXPECT_EQ(form.systemMenu().openMenu(), nullptr);

    // The second way in: the event goes straight to the client area, with the menu closed
    // beforehand so that a non-null openMenu() can only come from this event.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(5, 5), form.window()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.clientArea(), &click);
    ASSERT_NE(form.systemMenu().openMenu(), nullptr);
    form.systemMenu().openMenu()->close();
    DoEvents();
}

TEST(SystemMenuModel, NoControlBoxNoMenu)
{
    Form form("frmNoBox");
    form.setControlBox(false);
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_FALSE(form.systemMenu().popup());
    QTest::keyClick(form.window(), Qt::Key_Space, Qt::AltModifier);
    EXPECT_EQ(form.systemMenu().openMenu(), nullptr);
    // This form keeps its control box but is not shown, which is reason enough for popup() to
    // refuse.
    Form hidden("frmHidden");
    EXPECT_FALSE(hidden.systemMenu().popup());
}

TEST(SystemMenuModel, ChoosingAnItemSendsItsCommand)
{
    Form form("frmChoose");
    Recorder recorder;
    form.setWindowProc(recorder.number);
    form.systemMenu().append(MF_STRING, 998, "Note personnel");
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_TRUE(form.systemMenu().popup());
    QMenu* menu = form.systemMenu().openMenu();
    ASSERT_NE(menu, nullptr);
    // The appended item is the last action, and triggering it stands for the user's click.
    menu->actions().last()->trigger();
    DoEvents();
    ASSERT_EQ(recorder.seen.size(), 1);
    EXPECT_EQ(recorder.seen[0].message, WM_SYSCOMMAND);
    EXPECT_EQ(recorder.seen[0].wParam, 998);
    EXPECT_EQ(recorder.seen[0].hWnd, form.hWnd());

    EXPECT_TRUE(form.systemMenu().choose(SC_CLOSE));
    // No item has the id 12345, so nothing is sent: the recorder holds 2 messages after both
    // calls, not 3.
    EXPECT_FALSE(form.systemMenu().choose(12345));
    ASSERT_EQ(recorder.seen.size(), 2);
    EXPECT_EQ(recorder.seen[1].wParam, SC_CLOSE);
    EXPECT_TRUE(form.isLoaded()) << "the replacement did not hand the close on";
}
