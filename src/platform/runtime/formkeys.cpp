// The key pipeline of a form: Default and Cancel buttons first, then KeyDown, KeyPress and
// KeyUp of the form (with KeyPreview, or when no control has the focus) and of the control.
#include "runtime/form.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace rt {

Control* Form::formButton(bool cancel) const
{
    for (Control* c : controls_)
        if ((cancel ? c->isCancelButton() : c->isDefaultButton()) && c->canTakeFocus())
            return c;
    return nullptr;
}

bool Form::routeKey(QKeyEvent* event, Control* source, QObject* target)
{
    if (!loaded_)
        return false;
    if (event->type() == QEvent::KeyRelease && swallowedKey_ == event->key()) {
        // The release of a key that pressed a Default or Cancel button goes with it.
        if (!event->isAutoRepeat())
            swallowedKey_ = 0;
        return true;
    }
    const bool pressed = routeButtonKey(event, source);
    if (pressed) {
        swallowedKey_ = event->key();
        return true;
    }
    return routeEventKey(event, source, target);
}

bool Form::routeButtonKey(QKeyEvent* event, Control* source)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = event->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (source && source->pressedByEnter()) {
                source->press();
                return true;
            }
            if (!source || !source->keepsEnter()) {
                if (Control* button = formButton(false)) {
                    button->press();
                    return true;
                }
            }
        } else if (key == Qt::Key_Escape) {
            if (Control* button = formButton(true)) {
                button->press();
                return true;
            }
        }
    }
    return false;
}

bool Form::routeEventKey(QKeyEvent* event, Control* source, QObject* target)
{
    const bool preview = keyPreview_ || !source;
    const int16_t shift = vbShift(event->modifiers());
    int16_t keyCode = vbKeyCode(*event);
    const KeyHandler& formHandler = event->type() == QEvent::KeyPress ? onKeyDown : onKeyUp;
    // Tab and Shift+Tab move the focus before any form handler sees them, as the window system
    // of the old programs did: a handler that swallows the keys it does not know cannot
    // hold the focus on its control.
    const bool tab = event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
    if (preview && formHandler && keyCode != 0 && !tab) {
        formHandler(keyCode, shift);
        if (keyCode == 0)
            return true;
    }
    if (source && keyCode != 0) {
        const KeyHandler& handler = event->type() == QEvent::KeyPress ? source->onKeyDown : source->onKeyUp;
        if (handler) {
            handler(keyCode, shift);
            if (keyCode == 0)
                return true;
        }
    }
    if (event->type() != QEvent::KeyPress || tab)
        return false;
    int16_t keyAscii = vbKeyAscii(*event);
    if (keyAscii == 0)
        return false;
    const int16_t typed = keyAscii;
    if (preview && onKeyPress) {
        onKeyPress(keyAscii);
        if (keyAscii == 0)
            return true;
    }
    if (source && source->onKeyPress) {
        source->onKeyPress(keyAscii);
        if (keyAscii == 0)
            return true;
    }
    if (keyAscii == typed || !source || !target)
        return false;
    // The handler changed the character: the widget receives the new one instead.
    const QChar c{char16_t(keyAscii)};
    int qtKey = c.toUpper().unicode();
    if (keyAscii == 13) qtKey = Qt::Key_Return;
    else if (keyAscii == 8) qtKey = Qt::Key_Backspace;
    else if (keyAscii == 27) qtKey = Qt::Key_Escape;
    QKeyEvent changed(QEvent::KeyPress, qtKey, event->modifiers(), QString(c));
    source->resending_ = true;
    QCoreApplication::sendEvent(target, &changed);
    source->resending_ = false;
    return true;
}

} // namespace rt
