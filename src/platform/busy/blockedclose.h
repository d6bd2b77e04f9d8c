// The window system's request to close a window that a modal window blocks (the close box of a
// program's main window while a modal progress window works). Qt drops such a request before any
// event filter could see it; the waits answer every other close after them, and take these from
// here. Only the X window system's requests are seen (WM_DELETE_WINDOW); elsewhere none is.
#pragma once

#include <functional>

class QWindow;

namespace busy {

// Whether Qt's modal windows keep `window` from its own close: an application-modal window other
// than it and its own, or a window-modal one it is the parent of.
bool blockedByModal(const QWindow* window);

// Hands each such request to `take` from now on, on the application's thread; a request that
// `take` keeps (true) is not seen by Qt. Once per program: the call-back decides when it acts.
void watchBlockedCloses(std::function<bool(QWindow*)> take);

} // namespace busy
