// The waits' cursor: a moment's grace, then the wait cursor until the last wait ends.
#include "busy/waitcursor.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <algorithm>
#include <utility>

namespace busy::cursor {
namespace {

// Long enough that a quick answer shows nothing, short enough that a user who clicked sees
// the program took it.
constexpr qint64 kGraceMs = 1500;

struct State {
    QElapsedTimer since;
    bool shown = false;
};
thread_local State state;

qint64 leftMs()
{
    return state.since.isValid() ? std::max<qint64>(0, kGraceMs - state.since.elapsed()) : -1;
}

} // namespace

void begin()
{
    state.since.start();
}

void runningEvents()
{
    // A program without a screen has no cursor.
    if (state.shown || leftMs() != 0 || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    state.shown = true;
}

void end()
{
    state.since.invalidate();
    if (std::exchange(state.shown, false))
        QApplication::restoreOverrideCursor();
}

DuringLoop::DuringLoop()
{
    runningEvents();
    const qint64 left = leftMs();
    if (state.shown || left < 0)
        return;
    due_.setSingleShot(true);
    due_.setTimerType(Qt::PreciseTimer);
    // A timer may come a little before its time: then it is set again for what is left.
    QObject::connect(&due_, &QTimer::timeout, [this] {
        runningEvents();
        if (!state.shown && leftMs() > 0)
            due_.start(int(leftMs()));
    });
    due_.start(int(left));
}

} // namespace busy::cursor
