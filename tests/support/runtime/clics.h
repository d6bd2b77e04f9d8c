// Clicks of the user's on a widget, as the window system gives them: answered at once, or
// queued, to be answered with the next events (during a wait, or after it).
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace test {

// A press and release of the left button at the middle of `w`, through its window, answered now.
inline void cliquer(QWidget* w)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                      w->mapTo(w->window(), w->rect().center()));
}

// A press and release of the left button at the middle of `w` that the window system has
// queued: answered with the next events.
inline void clicEnAttente(QWidget* w)
{
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    for (QEvent::Type t : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease})
        QCoreApplication::postEvent(w, new QMouseEvent(t, at, w->mapToGlobal(at), Qt::LeftButton,
                                                       t == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                                                       Qt::NoModifier));
}

} // namespace test
