// Mouse clicks at a given place of a widget, sent as the window system sends them (for what
// test::cliquer's click in the middle of a control does not reach, such as one tab of a tab
// bar).
#pragma once

#include "runtime/system.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace test {

// One event of the left button at `at`, in the widget's coordinates.
inline void souris(QWidget* w, QEvent::Type type, QPointF at)
{
    const Qt::MouseButtons boutons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent e(type, at, w->mapToGlobal(at), Qt::LeftButton, boutons, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

inline void cliquerA(QWidget* w, QPointF at)
{
    souris(w, QEvent::MouseButtonPress, at);
    souris(w, QEvent::MouseButtonRelease, at);
    rt::DoEvents();
}

// A click, then a second press that comes as a double click, and its release.
inline void doubleCliquerA(QWidget* w, QPointF at)
{
    souris(w, QEvent::MouseButtonPress, at);
    souris(w, QEvent::MouseButtonRelease, at);
    souris(w, QEvent::MouseButtonDblClick, at);
    souris(w, QEvent::MouseButtonRelease, at);
    rt::DoEvents();
}

} // namespace test
