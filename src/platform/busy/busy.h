// The library's waits that keep the program alive: a statement waiting for the server, a long
// settings write, an FTP transfer, a call to the word processor's bridge, and long work that
// reports its progress between steps. While one lasts, on the program's main thread, the
// program's events run now and then so that its windows repaint, follow the window manager
// and keep their timers; but the program is busy, as a busy program of the old platform was:
//   - the user's keys and clicks (and wheel turns, context menus, drops) made during the wait
//     are discarded: nothing acts on them, during the wait or after it, up to the wait's last
//     instant (a wait that ran events runs them once more as it ends); but for those made on
//     the wait's own window (see Own: a transfer's progress panel and its cancel button),
//     which act at once, as they would outside a wait;
//   - what the user does keeps its pairs: a release (of a button or a key) whose press came
//     before the wait is delivered, so that no control stays down; one whose press was
//     discarded is discarded too, even once the wait is over;
//   - a request to close a window (the window manager's close, the system menu's Close) is
//     held (unless the wait says its caller stops when its own window goes: an FTP transfer);
//     the window stays meanwhile, its close taken (QWidget::close answers true). A close of
//     every window (QApplication::closeAllWindows), which asks the first window again at once,
//     is held as such: it walks every window after the waits, innermost first. That of a window
//     a modal window blocks (the main window's close box under a modal progress window that
//     works through a wait), which Qt would drop, is held too, on the X window system
//     (blockedclose.h); answered while a modal window still blocks it (the caller's own modal
//     form), it closes that window first, so that no window goes under one it owns;
//   - the program's quit (QCoreApplication::quit, the session's end) is held likewise, at every
//     loop level; so is the quit Qt posted to the program's loop when its last window closed,
//     which a wait's loop begun after it would have dropped;
//   - a close or a quit held asks the waits to stop (askStop): what they wait for and can give up
//     (a statement on the server) is given up at once, so that the request is answered soon;
//   - what was held is asked again, once, after the outermost wait and after what its caller
//     does at once with the answer: when the event loop is back at the level the caller ran
//     at, so never inside a box, a modal form or a wait with a loop of its own that the caller
//     opens right after (a box it shows is answered first). The program ends then, when its
//     windows agree to close. What a wait begun meanwhile holds comes after it;
//   - what cannot run in the middle of a wait (what needs the waiting connection, the focus
//     events of the windows that were there when it began) is put off with afterWait and
//     runs from the event loop once no wait runs events. Held closes and put-off work are
//     answered in the order they came (work put off before the first close runs at once, in
//     a box the caller shows too).
// Both rules hold only at the wait's own event loop level: a box opened by the events (a
// timer's message) gets its keys, clicks and close as usual; but a window that was on the screen
// when the wait began (the main window under that box) still has its close held, its close box
// and closeAllWindows alike, and answered after the wait.
// A wait begun from inside another wait's events (a call of a form a timer opened) runs the
// events in its turn under the same rules, at its own loop level: what the user did on that
// form meanwhile is discarded to its last instant, and the closes it held are asked again once
// its caller is done (those the outer wait holds, held again); the put-off work waits for the
// outermost.
#pragma once

#include <functional>

class QEventLoop;
class QObject;
class QWidget;

namespace busy {

// What a window's close request made during the wait does.
enum class Close {
    Held,     // answered after the outermost wait
    AtOnce,   // the wait's own window's (see Own) answered now: its caller stops when that window
              // goes (a transfer); every other window's is held
};

class Wait {
public:
    explicit Wait(Close close = Close::Held);
    // The outermost wait's end runs the events once more when a wait ran them (the input that
    // came since the last pass is discarded too), then hands the held close requests and the
    // put-off work back to the event loop, in the order they came (never run here: the waiting
    // caller has not had its answer yet). A wait that ran no events costs nothing.
    ~Wait();
    Wait(const Wait&) = delete;
    Wait& operator=(const Wait&) = delete;

    // This wait may run the program's events: it runs on the application's thread.
    bool mayRunEvents() const { return mayRunEvents_; }
    // Whether a stop was asked (askStop) since this wait began: its caller gives up what it waits
    // for, if it can, and says so. Never for a wait inside another of its run (a statement of long
    // work that is one of the waits itself, as an upkeep job): that work decides when it stops.
    bool stopAsked() const;
    // Runs the events pending now under the wait's rules. Nothing when it may not.
    void runEvents() const;
    // Runs `loop` until it quits, under the wait's rules. A wait that may not run events
    // leaves the loop alone (the caller waits its own way).
    void exec(QEventLoop& loop) const;

private:
    bool mayRunEvents_ = false;
    Close close_;
    bool outermost_ = false;
    unsigned stops_ = 0;
};

// Asks the waits going now to stop what they wait for (see Wait::stopAsked): the stop button of a
// job at work, a window's close or the program's quit that they hold. A wait begun after it is
// not stopped.
void askStop();

// While it lives, the waits begun meanwhile are stopped as soon as they wait (Wait::stopAsked
// holds from their start): the rest of a job whose window its user closed, where no button is
// left to stop what then waits for an answer that does not come.
class StopsWaits {
public:
    StopsWaits();
    ~StopsWaits();
    StopsWaits(const StopsWaits&) = delete;
    StopsWaits& operator=(const StopsWaits&) = delete;
};

// While it lives, a stop asked (askStop) runs `heard` (once a stop): work that fails for good at
// other times (a grid's reads, whose failures end the program) hears that what fails now fails at
// the user's request.
class OnStop {
public:
    explicit OnStop(std::function<void()> heard);
    ~OnStop();
    OnStop(const OnStop&) = delete;
    OnStop& operator=(const OnStop&) = delete;
};

// While it lives, `window` (a top-level window) belongs to the waits of this thread: the
// user's keys and clicks on it and on its controls act during them, so that the operation's
// own cancel button or close box can stop it. Input to every other window is still discarded.
// A window that only its close box lets stop the operation (the window that started it, whose
// other buttons must not act meanwhile) is owned for its close only. A control (not a window)
// owned alone takes its own keys and clicks during the waits, the rest of its window none: the
// button that stops a job that loops on waits.
class Own {
public:
    enum What { InputAndClose, CloseOnly };
    explicit Own(QWidget* window, What what = InputAndClose);
    ~Own();
    Own(const Own&) = delete;
    Own& operator=(const Own&) = delete;
};

// True while the events of one of the library's waits run (a box they opened included).
bool inWaitEvents();

// True while the events of one of the library's waits run and `widget`'s window was on the
// screen when they first ran and not shown since: what that window raises then (focus,
// activation) is put off with afterWait. A window made, or shown, meanwhile (a form a timer
// showed) has its events at once.
bool putsOff(const QWidget* widget);

// Runs the events pending now under the waits' rules: what long work that reports its
// progress calls between its steps, so that it follows the rules of the waits inside it.
void runEvents(Close close = Close::Held);

// Answers now the close request of `window` that ended waits held and have not answered yet: for
// a caller whose next step depends on it (a wait in a queue that found its turn, where the close
// is the user's cancel). True when one was answered.
bool answerHeldClose(QWidget* window);

// Runs `action` from the event loop once no wait runs events: at once (posted) outside a
// wait, else after the outermost wait ends. Dropped when `context` is destroyed first.
void afterWait(QObject* context, std::function<void()> action);

} // namespace busy
