// How deep the thread is in its events: what runs from an event delivered while other code of
// the thread waits (a timer, a click) runs deeper than that code.
//   The depth counts the event loops running (the program's own, a modal box or form, a loop of
// the caller's) and the passes of pending events run by hand through processEvents below, which
// every pass of the library's goes through (the waits', DoEvents, a clock's wait). A pass made
// with QCoreApplication::processEvents directly is not counted.
#pragma once

#include <QEventLoop>

namespace busy {

int eventDepth();

// Asks again, when due, the closes and the quit held by waits whose caller runs at the depth
// now (busy.cpp): every pass below asks at its end, as a window run on DoEvents never blocks.
void answerDue();

// QCoreApplication::processEvents(flags), one level deeper while it runs.
void processEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

} // namespace busy
