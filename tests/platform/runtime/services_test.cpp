// The clock (Timer, Now, Sleep), App, Screen, the clipboard, DoEvents and Beep.
#include "formtest.h"

#include "runtime/app.h"
#include "runtime/clock.h"
#include "runtime/screen.h"
#include "runtime/textbox.h"
#include "support/processes/fourche.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QTimer>
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace rt;

namespace {

// Puts every test on the same fixed day, so that a case only has to give its time of day.
QDateTime at(int h, int m, int s, int ms = 0)
{
    return QDateTime(QDate(2026, 12, 14), QTime(h, m, s, ms));
}

TEST(Clock, TimerGivesSecondsSinceMidnightFromTheInstalledClock)
{
    FakeClockScope fake(at(10, 0, 0, 500));
    // 10 hours are 36000 seconds, and the 500 ms show that fractions are kept.
    EXPECT_FLOAT_EQ(TimerSeconds(), 36000.5f);
    fake.clock().advance(61000);
    // 61000 ms later is 61 seconds more: 36000.5 + 61 = 36061.5.
    EXPECT_FLOAT_EQ(TimerSeconds(), 36061.5f);
    EXPECT_EQ(Now(), at(10, 1, 1, 500));
}

TEST(Clock, SleepAdvancesAFakeClockWithoutWaiting)
{
    // Starts 20 ms before midnight, so that the second Sleep(10) lands exactly on it.
    FakeClockScope fake(at(23, 59, 59, 980));
    Sleep(10);
    EXPECT_FLOAT_EQ(TimerSeconds(), 86399.99f);
    Sleep(10);
    // The date moves on with the time, while the Timer count falls back to 0.
    EXPECT_EQ(Now(), QDateTime(QDate(2026, 12, 15), QTime(0, 0)));
    EXPECT_FLOAT_EQ(TimerSeconds(), 0.0f) << "past midnight the count starts again";
    Sleep(10);
    EXPECT_FLOAT_EQ(TimerSeconds(), 0.01f);
}

TEST(Clock, WaitsAndSleepsOnAFakeClockMoveTheMonotonicTimeAndRunEvents)
{
    FakeClockScope fake(at(10, 0, 0));
    // The monotonic count has no promised starting point, so only differences from this value are
    // compared.
    const int64_t debut = ElapsedMs();
    bool ran = false;
    // A zero timer fires only when events are processed, so ran shows whether the wait did that.
    QTimer::singleShot(0, [&ran] { ran = true; });
    WaitEvents(25000); // a 25-second time-out passes at once
    EXPECT_TRUE(ran) << "a wait lets events run";
    Sleep(500);
    // 25000 ms waited and 500 ms slept both count, though hardly any real time has passed.
    EXPECT_EQ(ElapsedMs() - debut, 25500);
    EXPECT_EQ(Now(), at(10, 0, 25, 500));
}

TEST(Clock, TheSystemClockIsMonotonicAndAWaitLetsEventsRun)
{
    const int64_t debut = ElapsedMs();
    bool ran = false;
    QTimer::singleShot(0, [&ran] { ran = true; });
    WaitEvents(30);
    EXPECT_TRUE(ran);
    // Only a lower bound is checked: a busy machine may take longer than 30 ms.
    EXPECT_GE(ElapsedMs() - debut, 30);
}

TEST(Clock, ScopesRestoreTheClockTheyReplaced)
{
    {
        FakeClockScope outer(at(8, 0, 0));
        {
            FakeClockScope inner(at(9, 0, 0));
            EXPECT_EQ(Now(), at(9, 0, 0));
        }
        // Leaving the inner scope brings back the outer fake clock, not the system clock.
        EXPECT_EQ(Now(), at(8, 0, 0));
    }
    // The margin of 5 seconds, either way, allows for the time between the two readings.
    EXPECT_LE(qAbs(Now().secsTo(QDateTime::currentDateTime())), 5) << "the system clock is back";
}

TEST(AppObject, NamesAndVersionOfTheProgram)
{
    EXPECT_EQ(App().exeName(), "test_platform_runtime");
    EXPECT_EQ(App().path(), QDir::cleanPath(QCoreApplication::applicationDirPath()));
    EXPECT_FALSE(App().path().endsWith('/'));
    EXPECT_EQ(App().title(), "test_platform_runtime");
    App().setTitle("Paie");
    EXPECT_EQ(App().title(), "Paie");
    App().setTitle(QString());
    App().setVersion(7, 2, 31);
    EXPECT_EQ(App().major(), 7);
    EXPECT_EQ(App().minor(), 2);
    EXPECT_EQ(App().revision(), 31);
}

TEST(AppObject, SecondHolderOfAnInstanceLockSeesAPreviousInstance)
{
    // The process number in the name keeps test runs going on at the same time from seeing each
    // other's locks.
    const QString name = QStringLiteral("vora-test-%1").arg(QCoreApplication::applicationPid());
    // Held by pointer so that it can be released in the middle of the test.
    auto first = std::make_unique<InstanceLock>(name);
    EXPECT_FALSE(first->previousInstance());
    {
        InstanceLock second(name);
        EXPECT_TRUE(second.previousInstance());
    }
    // The second lock has already gone out of scope, so this releases the last one under the name.
    first.reset();
    InstanceLock third(name);
    EXPECT_FALSE(third.previousInstance()) << "the first one is gone";
}

// One user's copies meet however each was started: from a desktop (its session's
// XDG_RUNTIME_DIR and a TMPDIR of its own) or from a terminal (neither). Each is a program of
// its own; the one started second sees the first, whichever it is.
TEST(AppObject, CopiesStartedFromADesktopAndFromATerminalSeeOneAnother)
{
    QTemporaryDir session, tmp;
    ASSERT_EQ(::chmod(QFile::encodeName(session.path()).constData(), 0700), 0);
    const QByteArray desktop[] = {QFile::encodeName(session.path()), QFile::encodeName(tmp.path())};
    // The environment belongs to the whole process, so this is called only inside the bodies of
    // the two copies, before they make their lock.
    const auto startedFrom = [&](bool fromDesktop) {
        if (fromDesktop) {
            ::setenv("XDG_RUNTIME_DIR", desktop[0].constData(), 1);
            ::setenv("TMPDIR", desktop[1].constData(), 1);
        } else {
            ::unsetenv("XDG_RUNTIME_DIR");
            ::unsetenv("TMPDIR");
        }
    };
    const QString name = QStringLiteral("vora-test-starts-%1").arg(QCoreApplication::applicationPid());
    for (const bool firstFromDesktop : {true, false}) {
        SCOPED_TRACE(firstFromDesktop ? "the desktop's copy first" : "the terminal's copy first");
        // ready reports that the first copy has its lock and what it saw; end keeps that copy
        // alive until the second has looked. Each round gets new ones.
        test::Tube ready, end;
        test::Fourche first([&] {
            startedFrom(firstFromDesktop);
            // Named, so that the lock is held until the body returns, after the wait on end.
            const InstanceLock lock(name);
            ready.envoyer(lock.previousInstance() ? 'p' : 'f');
            end.attendre();
            return 0;
        });
        // Waiting for this byte fixes the order: the second copy starts only once the first holds
        // the lock. In the second round, 'f' also shows that nothing is left of the first round's
        // locks, as the name is the same.
        ASSERT_EQ(ready.attendre(), int('f')) << "the first copy saw another";
        test::Fourche second([&] {
            startedFrom(!firstFromDesktop);
            // The temporary lock lasts just long enough to be asked. Exit code 0 means it saw the
            // first copy.
            return InstanceLock(name).previousInstance() ? 0 : 1;
        });
        EXPECT_EQ(second.attendreFin(), 0) << "the second copy did not see the first";
        // Sent only after the second copy has ended; sooner, the first might let go of its lock
        // before it was seen.
        end.envoyer();
        EXPECT_EQ(first.attendreFin(), 0);
    }
}

// Each user's copies count apart: while this copy runs, another user's first copy is the first
// of its user, and that user's second copy sees it.
TEST(AppObject, AnotherUsersFirstCopyIsNoSecondCopy)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs a copy as another user (nobody), which needs root";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody to run the other copy as";
    // getpwnam returns a record that later calls may overwrite, so the two numbers are copied at
    // once.
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const QString name = QStringLiteral("vora-test-%1").arg(QCoreApplication::applicationPid());
    // Held to the end of the test, so this user's copy is running while the other user's copies
    // start.
    const InstanceLock mine(name);
    ASSERT_FALSE(mine.previousInstance());

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child leaves by _exit on each path, so it never goes on into the rest of the test
    // program or runs the parent's clean-up.
    if (child == 0) {
        // The order matters: groups first, the user last, because a process that has given up root
        // may no longer change its groups.
        if (::setgroups(0, nullptr) != 0 || ::setresgid(gid, gid, gid) != 0 || ::setresuid(uid, uid, uid) != 0)
            ::_exit(10);
        const InstanceLock first(name);
        const InstanceLock second(name);
        ::_exit((first.previousInstance() ? 1 : 0) | (second.previousInstance() ? 0 : 2));
    }
    // Bit 1 of the exit code says the first copy wrongly saw another, bit 2 that the second saw
    // none, so 0 is the good result. The separate code 10 means the change of user failed.
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_NE(WEXITSTATUS(status), 10) << "could not become nobody";
    EXPECT_FALSE(WEXITSTATUS(status) & 1) << "the other user's first copy counted as a second copy";
    EXPECT_FALSE(WEXITSTATUS(status) & 2) << "the other user's second copy did not see its first";
    const InstanceLock again(name);
    EXPECT_TRUE(again.previousInstance()) << "this user's own second copy";
}

TEST(ScreenObject, ScaleSizeAndActiveForm)
{
    // A twip is 1/1440 inch, so at 96 pixels to the inch a pixel is 1440 / 96 = 15 twips.
    EXPECT_EQ(Screen().twipsPerPixelX(), 15);
    EXPECT_EQ(Screen().twipsPerPixelY(), 15);
    const QRect geometry = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(Screen().width(), geometry.width() * 15);
    EXPECT_EQ(Screen().height(), geometry.height() * 15);
    Form form("frmEcran");
    auto* txt = form.add<TextBox>("txtA");
    // The active form and control exist only once the window is active, so the test stops here if
    // it does not become so.
    ASSERT_TRUE(rttest::showActive(form));
    EXPECT_EQ(Screen().activeForm(), &form);
    EXPECT_EQ(Screen().activeControl(), txt);
}

TEST(ScreenObject, MousePointerSetsAndRestoresTheOverrideCursor)
{
    // The test needs a clean start: a cursor left by an earlier test would spoil the last check.
    ASSERT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(Screen().setMousePointer(vbHourglass));
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    EXPECT_TRUE(Screen().setMousePointer(vbArrowHourglass));
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
    // An unknown pointer number is refused and the current pointer stays.
    EXPECT_FALSE(Screen().setMousePointer(99));
    EXPECT_EQ(Screen().mousePointer(), vbArrowHourglass);
    EXPECT_TRUE(Screen().setMousePointer(vbDefault));
    // Qt stacks override cursors. Had the second pointer been pushed on top of the first, taking
    // one off would leave the hourglass showing.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "no override left behind";
}

TEST(ClipboardObject, TextAndPictures)
{
    Clipboard().setText("Collège du Nord");
    EXPECT_EQ(Clipboard().getText(), "Collège du Nord");
    EXPECT_TRUE(Clipboard().getFormat(vbCFText));
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::blue);
    Clipboard().setData(image);
    EXPECT_TRUE(Clipboard().getFormat(vbCFBitmap));
    EXPECT_EQ(Clipboard().getData().size(), QSize(4, 3));
    Clipboard().clear();
    EXPECT_EQ(Clipboard().getText(), "");
}

TEST(Services, DoEventsRunsPendingEventsAndDeletions)
{
    bool ran = false;
    QTimer::singleShot(0, [&] { ran = true; });
    // A QPointer turns null when its object is deleted, which lets the test see the deletion.
    QPointer<QObject> doomed = new QObject;
    doomed->deleteLater();
    // Qt's processEvents alone does not carry out deferred deletions, so DoEvents has to see to
    // them as well.
    DoEvents();
    EXPECT_TRUE(ran);
    EXPECT_TRUE(doomed.isNull());
}

TEST(Services, BeepGoesThroughItsHook)
{
    int beeps = 0;
    BeepHook previous = setBeepHook([&] { ++beeps; });
    Beep();
    Beep();
    // Restored before the test ends, because the hook refers to the local beeps.
    setBeepHook(previous);
    EXPECT_EQ(beeps, 2);
}

} // namespace
