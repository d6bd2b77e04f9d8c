// The wait cursor of the program's waits (busy.h): shown once the first of them has lasted a
// moment, so that the user sees that the program waits for something outside it (a server, a
// transfer), and taken away when the last one ends. A wait answered quickly changes nothing.
// The program's own pointer (set before the wait) is the one under it, and comes back after.
// Internal to the waits: only busy.cpp calls it, on the application's thread.
#pragma once

#include <QTimer>

namespace busy::cursor {

// The first of the thread's waits begins: the moment is counted from now.
void begin();
// A wait runs the events pending now: the cursor is shown if it is due.
void runningEvents();
// The last of the thread's waits ends: the cursor shown goes.
void end();

// While a wait runs an event loop of its own: the cursor is shown when it comes due.
class DuringLoop {
public:
    DuringLoop();
    DuringLoop(const DuringLoop&) = delete;
    DuringLoop& operator=(const DuringLoop&) = delete;

private:
    QTimer due_;
};

} // namespace busy::cursor
