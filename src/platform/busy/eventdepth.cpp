// The thread's event depth: its loop level and the passes run by hand.
#include "busy/eventdepth.h"

#include <QCoreApplication>
#include <QScopedValueRollback>
#include <QThread>

namespace busy {
namespace {

thread_local int passes = 0;

} // namespace

int eventDepth()
{
    return QThread::currentThread()->loopLevel() + passes;
}

void processEvents(QEventLoop::ProcessEventsFlags flags)
{
    {
        const QScopedValueRollback pass(passes, passes + 1);
        QCoreApplication::processEvents(flags);
    }
    answerDue();
}

} // namespace busy
