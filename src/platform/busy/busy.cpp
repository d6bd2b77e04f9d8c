// The library's waits: their events under the busy program's rules, the presses they keep
// in pairs, and the close requests and work they hold, in the order they came.
#include "busy/busy.h"

#include "busy/blockedclose.h"
#include "busy/eventdepth.h"
#include "busy/waitcursor.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstddef>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace busy {
namespace {

// One thing held for after the outermost wait: a window's close request, a close of every window
// or the program's quit (the event, asked again), or put-off work.
struct Held {
    QPointer<QObject> target;
    std::unique_ptr<QEvent> request;
    std::function<void()> action;
};

class Keeper;
class Guard;

// A run of waits: those begun outside any wait's events, or from inside the events of another
// run's wait (a call of a form that a timer opened meanwhile). Its outermost wait ends it.
struct Run {
    int depth = 0;
    bool ranEvents = false;
    std::size_t heldFrom = 0; // what it holds comes from there on
    int answerLevel = 1;      // the loop level its answer goes to: its caller's
    // The windows on the screen when it first ran events, but for those shown since.
    std::vector<QPointer<QWidget>> windows;
};

// The closes and the quit that a run held, once it is over: answered in the order they came
// when the event loop is back at the run's caller's level (not inside a box, a modal form or
// a loop of its own that the caller opens at once with its answer), and outside the events of
// any wait begun since.
struct Answers {
    int level;
    std::size_t runs; // the runs still going when it ended
    std::vector<Held> held;
};

// The thread's waits: their runs, whether events run and at which loop level, what they hold
// for after the outermost one.
struct Waits {
    std::vector<Run> runs;
    bool inEvents = false;
    int level = -1;
    // The guard of the events that run now (the innermost), and its run.
    const Guard* guard = nullptr;
    int guardRun = -1;
    std::vector<Held> held;
    std::vector<Answers> answers;
    bool answering = false; // a call that answers them is posted
    QMetaObject::Connection levelWatch;
    struct Owned {
        const Own* scope;
        QPointer<QWidget> window; // a window, or a control of one
        Own::What what;
    };
    std::vector<Owned> own;
    // The presses discarded whose release has not come yet, and the filter that waits for
    // those releases outside the waits' events.
    std::vector<quint64> pressed;
    QPointer<Keeper> keeper;
    // The stops asked so far (askStop): a wait stops when the count moves on after it began.
    unsigned stops = 0;
    // StopsWaits alive: a wait begun now counts as stopped from its start.
    int stopping = 0;
    struct Listener {
        const OnStop* scope;
        std::function<void()> heard;
    };
    std::vector<Listener> onStop;
    // The window whose close was held last, while no other event came since: the same close
    // asked again then is a close of every window walking them.
    QWindow* walking = nullptr;
    // The program's own loop was told to quit when its last window closed (Qt posts that quit,
    // which a loop begun before it is delivered drops).
    bool quitPosted = false;
};

thread_local Waits waits;

// A close of every window held by a wait: asked again after it as a whole.
QEvent::Type closeEveryWindow()
{
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}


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

// A press or a release that makes one half of a pair: which button or key (its scan code
// where the window system gives one: the key's text may change with the modifiers between
// the two). A key's automatic repeats make no pair of their own.
struct Half {
    bool press;
    quint64 what;
};

std::optional<Half> halfOf(const QEvent& event)
{
    switch (event.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        return Half{event.type() == QEvent::MouseButtonPress,
                    (quint64(1) << 32) | quint64(static_cast<const QMouseEvent&>(event).button())};
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (key.isAutoRepeat())
            return std::nullopt;
        const quint64 code = key.nativeScanCode() ? key.nativeScanCode() : quint64(uint(key.key()));
        return Half{event.type() == QEvent::KeyPress, (quint64(2) << 32) | code};
    }
    default:
        return std::nullopt;
    }
}

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

// The loop level a wait begun now answers its held closes at: its caller's. One begun outside
// any event loop and any pass (before the program's loop) is answered from the first loop; one
// begun in a pass run by hand outside any loop (a window run on DoEvents) at the passes of that
// level, never inside a box or a modal form its caller then opens.
int answerLevel()
{
    return loopLevel() == 0 && eventDepth() == 0 ? 1 : loopLevel();
}

// Whether the waits' own filter decides on `target`'s events now: their events run, at their
// own loop level.
bool atWaitLevel()
{
    return waits.inEvents && loopLevel() == waits.level;
}

bool forgetPress(quint64 what)
{
    const auto at = std::find(waits.pressed.begin(), waits.pressed.end(), what);
    if (at == waits.pressed.end())
        return false;
    waits.pressed.erase(at);
    return true;
}

// Outside the waits' events, while a discarded press's release has not come: discards that
// release, so that no control sees a release without its press; a new press of the same
// button or key is the user's own and ends the watch on it.
class Keeper : public QObject {
public:
    explicit Keeper(QObject* parent) : QObject(parent) {}

    void watch()
    {
        if (!watching_)
            QCoreApplication::instance()->installEventFilter(this);
        watching_ = true;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (atWaitLevel())
            return false;
        const std::optional<Half> half = halfOf(*event);
        if (!half)
            return false;
        const bool discard = forgetPress(half->what) && !half->press;
        if (waits.pressed.empty()) {
            QCoreApplication::instance()->removeEventFilter(this);
            watching_ = false;
        }
        return discard;
    }

private:
    bool watching_ = false;
};

// A press discarded: its release is discarded too, wherever it comes.
void rememberPress(quint64 what)
{
    if (std::find(waits.pressed.begin(), waits.pressed.end(), what) == waits.pressed.end())
        waits.pressed.push_back(what);
    if (!waits.keeper)
        waits.keeper = new Keeper(QCoreApplication::instance());
    waits.keeper->watch();
}

// Whether the user's `event` is discarded: all but the release of a press that was not.
bool discards(const QEvent& event)
{
    const std::optional<Half> half = halfOf(event);
    if (!half)
        return true;
    if (half->press) {
        rememberPress(half->what);
        return true;
    }
    return forgetPress(half->what);
}

// The widget that the window system's `event` to `window` goes to: the one under the pointer,
// or the one with the focus for a key.
const QWidget* receiverOf(const QWidget* window, const QEvent& event)
{
    if (event.isPointerEvent()) {
        const auto& pointer = static_cast<const QPointerEvent&>(event);
        return pointer.pointCount() == 1 ? window->childAt(pointer.points().first().position().toPoint()) : nullptr;
    }
    if (event.type() != QEvent::KeyPress && event.type() != QEvent::KeyRelease)
        return nullptr;
    const QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window ? focus : nullptr;
}

// Whether `target` (a window of the window system or a widget) is one of the windows the
// waits own, or inside one, for the user's `event` (null: for a close). A control owned alone
// takes the input meant for it, which its window lets through.
bool owned(const QObject* target, const QEvent* event)
{
    const QWidget* widget = qobject_cast<const QWidget*>(target);
    for (const auto& [scope, w, what] : waits.own) {
        if (!w || (event && what == Own::CloseOnly))
            continue;
        if (w->isWindow()) {
            if (widget ? widget->window() == w : target->isWindowType() && w->windowHandle() == target)
                return true;
            continue;
        }
        if (!event)
            continue;
        const QWidget* to = widget;
        if (!to && target->isWindowType() && w->window()->windowHandle() == target)
            to = receiverOf(w->window(), *event);
        if (to && (to == w || w->isAncestorOf(to)))
            return true;
    }
    return false;
}

// Whether `window` (of the window system) was on the screen when a run going now first ran its
// events, and not shown since.
bool wasThere(const QObject* window)
{
    for (const Run& run : waits.runs)
        for (const QPointer<QWidget>& w : run.windows)
            if (w && w->windowHandle() == window)
                return true;
    return false;
}

// Holds `request` (a close or a quit) for after the waits, and asks the waits to stop what they
// wait for, so that it is answered soon. The program's quit is refused for now: the program goes
// on. A window's close is taken (QWidget::close answers true) while the window stays: a close of
// every window then asks it again at once, which is refused, and held as the close of every window
// it is, to walk them all after the waits, innermost first (refused at the first window, the walk
// would stop there and the others would never be asked).
void hold(QObject* target, QEvent& request)
{
    askStop();
    const bool close = request.type() == QEvent::Close && target->isWindowType();
    const auto same = std::find_if(waits.held.begin(), waits.held.end(), [&](const Held& h) {
        return h.request && h.target == target && h.request->type() == request.type();
    });
    if (same != waits.held.end()) {
        request.ignore();
        if (close && waits.walking == target) {
            waits.walking = nullptr;
            const bool every = std::any_of(waits.held.begin(), waits.held.end(), [](const Held& h) {
                return h.request && h.request->type() == closeEveryWindow();
            });
            if (every)
                waits.held.erase(same);
            else
                *same = Held{QCoreApplication::instance(), std::make_unique<QEvent>(closeEveryWindow()), {}};
        }
        return;
    }
    std::unique_ptr<QEvent> again(request.clone());
    again->setAccepted(true);
    waits.held.push_back({target, std::move(again), {}});
    request.setAccepted(close);
    waits.walking = close ? static_cast<QWindow*>(target) : nullptr;
}

bool holdBlockedClose(QWindow* window);

// While the wait's events run: drops the user's input and holds the windows' close requests
// that reach the wait's own loop level. The innermost guard alone decides.
class Guard : public QObject {
public:
    Guard(int level, Close close)
        : inEvents_(waits.inEvents, true), level_(waits.level, level), guard_(waits.guard, this),
          guardRun_(waits.guardRun, int(waits.runs.size()) - 1), close_(close)
    {
        static const bool watching = (watchBlockedCloses(holdBlockedClose), true);
        static_cast<void>(watching);
        Run& run = waits.runs.back();
        // A window hidden then is not on the screen: what it raises once shown comes at once.
        if (!std::exchange(run.ranEvents, true))
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    run.windows.emplace_back(w);
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~Guard() override { QCoreApplication::instance()->removeEventFilter(this); }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override
    {
        if (event->type() == QEvent::Show && target->isWidgetType() && static_cast<QWidget*>(target)->isWindow())
            for (Run& run : waits.runs)
                std::erase_if(run.windows, [target](const QPointer<QWidget>& w) { return w == target; });
        if (waits.guard != this)
            return false;
        if (waits.walking && (event->type() != QEvent::Close || target != waits.walking))
            waits.walking = nullptr;
        // A quit closes every window and leaves every event loop, the waits' own included, where
        // their callers would go on without their answer: held whatever loop runs (a box a timer
        // opened included), asked again once the outermost wait is over.
        if (event->type() == QEvent::Quit && target == QCoreApplication::instance()) {
            hold(target, *event);
            return true;
        }
        const int level = loopLevel();
        if (level < waits.level)
            return false;
        const bool close = event->type() == QEvent::Close && target->isWindowType();
        // A loop the events opened (a box a timer shows) has its input and its own closes as
        // usual; a window that was there before the wait still waits for it.
        if (level > waits.level)
            return close && wasThere(target) && holds(target, *event);
        if (isInput(event->type()))
            return !owned(target, event) && discards(*event);
        return close && holds(target, *event);
    }

public:
    // Holds a window's close request, unless the wait answers its own window's at once.
    bool holds(QObject* window, QEvent& close) const
    {
        if (close_ == Close::AtOnce && owned(window, nullptr))
            return false;
        hold(window, close);
        return true;
    }

private:
    QScopedValueRollback<bool> inEvents_;
    QScopedValueRollback<int> level_;
    QScopedValueRollback<const Guard*> guard_;
    QScopedValueRollback<int> guardRun_;
    const Close close_;
};

// The window system's close of a window that a modal window blocks (the program's main window
// while a modal progress window works), which Qt drops: held like any other.
bool holdBlockedClose(QWindow* window)
{
    if (!waits.guard)
        return false;
    const int level = loopLevel();
    if (level < waits.level || (level > waits.level && !wasThere(window)))
        return false;
    QCloseEvent close;
    return waits.guard->holds(window, close);
}

// Whether a window of the program is on the screen: showing one takes back the quit that the
// program's loop was posted when its last window closed.
bool anyWindowShown()
{
    const QWindowList windows = QGuiApplication::topLevelWindows();
    return std::any_of(windows.begin(), windows.end(), [](const QWindow* w) { return w->isVisible(); });
}

// Follows the quit that Qt posts to the program's own loop when its last window closes, until
// that loop ends.
void watchQuit()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return;
    QObject::connect(app, &QGuiApplication::lastWindowClosed, app, [] { waits.quitPosted = true; });
    QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { waits.quitPosted = false; });
}

// Once the application is made (its constructor runs this; the signals are its own once it is
// whole).
void watchQuitOnceMade()
{
    QMetaObject::invokeMethod(QCoreApplication::instance(), &watchQuit, Qt::QueuedConnection);
}

// Put-off work, from the event loop.
void post(Held& held)
{
    QObject* target = held.target.data();
    if (!target)
        return;
    QMetaObject::invokeMethod(
        target,
        [target, action = std::move(held.action)] {
            // Delivered inside another wait's events: put off again.
            if (waits.inEvents)
                afterWait(target, action);
            else
                action();
        },
        Qt::QueuedConnection);
}

bool answerable(const Answers& answers)
{
    return loopLevel() <= answers.level && waits.runs.size() <= answers.runs;
}

void answer();

// A call that answers what is due, posted once.
void answerLater()
{
    if (waits.answering || !QCoreApplication::instance())
        return;
    waits.answering = true;
    QMetaObject::invokeMethod(QCoreApplication::instance(), &answer, Qt::QueuedConnection);
}

// While answers wait for the loop to come back to their level, every time a loop is about to
// wait for events: a box or a modal form closes, and its caller's loop runs again. A window run
// on DoEvents never blocks: its passes ask at their end (answerDue).
void watchLevels()
{
    const bool on = !waits.answers.empty();
    if (on == bool(waits.levelWatch))
        return;
    if (!on) {
        QObject::disconnect(waits.levelWatch);
        waits.levelWatch = {};
        return;
    }
    if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance())
        waits.levelWatch = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher, [] {
            if (std::any_of(waits.answers.begin(), waits.answers.end(), answerable))
                answerLater();
        });
}

// Closes the modal windows over `window`, innermost first, for a close of it held while one of
// them worked: a window never goes under a window it owns that is still open. False when one of
// them stays (its form refused): so does `window`.
bool closeModalsOver(QWindow* window)
{
    while (blockedByModal(window)) {
        QWindow* modal = QGuiApplication::modalWindow();
        if (!modal->close() || QGuiApplication::modalWindow() == modal)
            return false;
    }
    return true;
}

// Asks again what was held, in the order it came: sent, not posted, for an event loop that
// starts meanwhile drops the application's posted quit. Inside another wait's events, that
// wait holds them again.
void answer()
{
    waits.answering = false;
    for (;;) {
        const auto due = std::find_if(waits.answers.begin(), waits.answers.end(), answerable);
        if (due == waits.answers.end())
            break;
        std::vector<Held> held = std::move(due->held);
        waits.answers.erase(due);
        for (Held& h : held) {
            QObject* target = h.target.data();
            if (!target)
                continue;
            if (!h.request) {
                if (waits.inEvents)
                    afterWait(target, std::move(h.action));
                else
                    h.action();
            } else if (h.request->type() == closeEveryWindow()) {
                QApplication::closeAllWindows();
            } else if (h.request->type() != QEvent::Close || !target->isWindowType() || waits.inEvents
                       || closeModalsOver(static_cast<QWindow*>(target))) {
                QCoreApplication::sendEvent(target, h.request.get());
            }
        }
    }
    watchLevels();
}

void answerAt(const Run& run, std::vector<Held> held)
{
    if (!held.empty())
        waits.answers.push_back({run.answerLevel, waits.runs.size(), std::move(held)});
    if (!waits.answers.empty())
        answerLater();
}

} // namespace

void answerDue()
{
    if (std::any_of(waits.answers.begin(), waits.answers.end(), answerable))
        answerLater();
}

bool answerHeldClose(QWidget* widget)
{
    QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
    if (!window)
        return false;
    for (auto a = waits.answers.begin(); a != waits.answers.end(); ++a) {
        const auto h = std::find_if(a->held.begin(), a->held.end(), [window](const Held& held) {
            return held.request && held.target == window && held.request->type() == QEvent::Close;
        });
        if (h == a->held.end())
            continue;
        const std::unique_ptr<QEvent> request = std::move(h->request);
        a->held.erase(h);
        if (a->held.empty())
            waits.answers.erase(a);
        watchLevels();
        QCoreApplication::sendEvent(window, request.get());
        return true;
    }
    return false;
}

Wait::Wait(Close close) : close_(close)
{
    // Begun from inside the events of the innermost run's wait: a run of its own, which runs
    // its events at its own loop level and ends by its own last pass.
    if (waits.guardRun == int(waits.runs.size()) - 1)
        waits.runs.push_back({0, false, waits.held.size(), answerLevel(), {}});
    ++waits.runs.back().depth;
    if (waits.runs.size() == 1 && waits.runs.back().depth == 1)
        cursor::begin();
    const QCoreApplication* app = QCoreApplication::instance();
    mayRunEvents_ = app && app->thread() == QThread::currentThread();
    outermost_ = waits.runs.back().depth == 1;
    stops_ = waits.stopping > 0 ? waits.stops - 1 : waits.stops;
}

Wait::~Wait()
{
    // What the user did since the last pass is discarded as well, to the wait's last instant.
    if (const Run& run = waits.runs.back();
        run.depth == 1 && run.ranEvents && mayRunEvents_ && std::uncaught_exceptions() == 0)
        runEvents();
    if (--waits.runs.back().depth > 0)
        return;
    const Run run = std::move(waits.runs.back());
    waits.runs.pop_back();
    if (waits.runs.empty()) {
        cursor::end();
        // The work put off before the first close or quit runs from the loop at once (in a box
        // the caller shows too: the focus moves of then); from there on, in the order it came,
        // once the caller is done with its answer.
        std::vector<Held> held = std::exchange(waits.held, {});
        const auto request = std::find_if(held.begin(), held.end(), [](const Held& h) { return bool(h.request); });
        std::for_each(held.begin(), request, post);
        held.erase(held.begin(), request);
        answerAt(run, std::move(held));
        return;
    }
    // A run inside another's events: the closes (and a quit) it held are asked again once its
    // caller is done, so that a window opened meanwhile closes when its own wait is over (another
    // wait's events hold the others again); the put-off work still waits for the outermost.
    std::vector<Held> requests;
    const auto from = waits.held.begin() + std::ptrdiff_t(run.heldFrom);
    for (auto h = from; h != waits.held.end(); ++h)
        if (h->request)
            requests.push_back(std::move(*h));
    waits.held.erase(std::remove_if(from, waits.held.end(), [](const Held& h) { return !h.request && !h.action; }),
                     waits.held.end());
    answerAt(run, std::move(requests));
}

void Wait::runEvents() const
{
    if (!mayRunEvents_)
        return;
    cursor::runningEvents();
    const Guard guard(loopLevel(), close_);
    processEvents(QEventLoop::AllEvents);
}

bool Wait::stopAsked() const
{
    return outermost_ && waits.stops != stops_;
}

void Wait::exec(QEventLoop& loop) const
{
    if (!mayRunEvents_)
        return;
    const cursor::DuringLoop waitCursor;
    const Guard guard(loopLevel() + 1, close_);
    // A loop drops the quit posted before it starts: the program's own, asked when its last
    // window closed, is posted again inside it, where the wait holds it for after.
    if (std::exchange(waits.quitPosted, false) && !anyWindowShown())
        QMetaObject::invokeMethod(
            &loop, [] { QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit)); },
            Qt::QueuedConnection);
    loop.exec();
}

Own::Own(QWidget* window, What what)
{
    waits.own.push_back({this, window, what});
}

Own::~Own()
{
    std::erase_if(waits.own, [this](const auto& o) { return o.scope == this; });
}

void askStop()
{
    ++waits.stops;
    // A copy: what it runs may end a scope.
    const std::vector<Waits::Listener> listeners = waits.onStop;
    for (const auto& l : listeners)
        l.heard();
}

StopsWaits::StopsWaits()
{
    ++waits.stopping;
}

StopsWaits::~StopsWaits()
{
    --waits.stopping;
}

OnStop::OnStop(std::function<void()> heard)
{
    waits.onStop.push_back({this, std::move(heard)});
}

OnStop::~OnStop()
{
    std::erase_if(waits.onStop, [this](const auto& l) { return l.scope == this; });
}

bool inWaitEvents()
{
    return waits.inEvents;
}

bool putsOff(const QWidget* widget)
{
    if (!waits.inEvents || !widget || waits.runs.empty())
        return false;
    const QWidget* window = widget->window();
    const auto& windows = waits.runs.front().windows;
    return std::any_of(windows.begin(), windows.end(), [window](const QPointer<QWidget>& w) { return w == window; });
}

void runEvents(Close close)
{
    const Wait wait(close);
    wait.runEvents();
}

void afterWait(QObject* context, std::function<void()> action)
{
    Held later{context, nullptr, std::move(action)};
    if (!waits.runs.empty())
        waits.held.push_back(std::move(later));
    else
        post(later);
}

} // namespace busy

namespace {
void watchBusyQuit()
{
    busy::watchQuitOnceMade();
}
} // namespace

Q_COREAPP_STARTUP_FUNCTION(watchBusyQuit)
