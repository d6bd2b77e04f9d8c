// The library's waits: their events under the busy program's rules, the close requests they
// hold and the work they put off.
#include "busy/busy.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <utility>
#include <vector>

namespace busy {
namespace {

struct Held {
    QPointer<QObject> window;
    std::unique_ptr<QEvent> close;
};

struct Later {
    QPointer<QObject> context;
    std::function<void()> action;
};

// The thread's waits: how many are alive, whether their events run and at which loop level,
// what they hold for after the outermost one.
struct Waits {
    int depth = 0;
    bool inEvents = false;
    int level = -1;
    std::vector<Held> closes;
    std::vector<Later> later;
    std::vector<std::pair<const Own*, QPointer<QWidget>>> own;
};

thread_local Waits waits;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::InputMethod:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

// Whether `target` (a window of the window system or a widget) is one of the windows the
// waits own, or inside one.
bool owned(const QObject* target)
{
    const QWidget* widget = qobject_cast<const QWidget*>(target);
    for (const auto& [scope, w] : waits.own) {
        if (!w)
            continue;
        if (widget ? widget->window() == w : target->isWindowType() && w->windowHandle() == target)
            return true;
    }
    return false;
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// While the wait's events run: drops the user's input and holds the windows' close requests
// that reach the wait's own loop level.
class Guard : public QObject {
public:
    Guard(int level, Close close)
        : inEvents_(waits.inEvents, true), level_(waits.level, level), close_(close)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Guard() override { QCoreApplication::instance()->removeEventFilter(this); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (loopLevel() != waits.level)
            return false;
        if (isInput(event->type()))
            return !owned(target);
        if (close_ == Close::Held && event->type() == QEvent::Close && target->isWindowType()) {
            hold(target, *event);
            return true;
        }
        return false;
    }

private:
    static void hold(QObject* window, const QEvent& close)
    {
        for (const Held& h : waits.closes)
            if (h.window == window)
                return;
        waits.closes.push_back({window, std::unique_ptr<QEvent>(close.clone())});
    }

    QScopedValueRollback<bool> inEvents_;
    QScopedValueRollback<int> level_;
    const Close close_;
};

void post(const Later& later)
{
    QObject* context = later.context.data();
    if (!context)
        return;
    QMetaObject::invokeMethod(
        context,
        [context, action = later.action] {
            // Delivered inside another wait's events: put off again.
            if (waits.inEvents)
                afterWait(context, action);
            else
                action();
        },
        Qt::QueuedConnection);
}

} // namespace

Wait::Wait(Close close) : close_(close)
{
    ++waits.depth;
    const QCoreApplication* app = QCoreApplication::instance();
    mayRunEvents_ = app && app->thread() == QThread::currentThread() && !waits.inEvents;
}

Wait::~Wait()
{
    if (--waits.depth > 0)
        return;
    for (Held& h : std::exchange(waits.closes, {}))
        if (h.window)
            QCoreApplication::postEvent(h.window, h.close.release());
    for (const Later& l : std::exchange(waits.later, {}))
        post(l);
}

void Wait::runEvents() const
{
    if (!mayRunEvents_)
        return;
    const Guard guard(loopLevel(), close_);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Wait::exec(QEventLoop& loop) const
{
    if (!mayRunEvents_)
        return;
    const Guard guard(loopLevel() + 1, close_);
    loop.exec();
}

Own::Own(QWidget* window)
{
    waits.own.emplace_back(this, window);
}

Own::~Own()
{
    std::erase_if(waits.own, [this](const auto& o) { return o.first == this; });
}

bool inWaitEvents()
{
    return waits.inEvents;
}

void afterWait(QObject* context, std::function<void()> action)
{
    Later later{context, std::move(action)};
    if (waits.depth > 0)
        waits.later.push_back(std::move(later));
    else
        post(later);
}

} // namespace busy
