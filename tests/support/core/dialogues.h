// Driving a library dialog from inside its modal display: the hook that runs the test's
// steps once the dialog is active, and the user's clicks and keys sent as the window system
// sends them (a press moves the focus as a real click does).
#pragma once

#include "runtime/control.h"
#include "runtime/form.h"
#include "runtime/system.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <functional>

namespace test {

// Lets events run until the form's window is the active one.
inline bool attendreActive(const rt::Form& form)
{
    for (int k = 0; k < 50 && QApplication::activeWindow() != form.window(); ++k)
        rt::DoEvents();
    return QApplication::activeWindow() == form.window();
}

// While alive, runs `etapes` inside the modal display of the form named `nom` (of every
// form without a name), once it is active; that form, still open afterwards, is closed
// through its close box so that the display always returns. Other forms run on their own.
class PendantAffichage {
public:
    explicit PendantAffichage(std::function<void(rt::Form&)> etapes, QString nom = QString())
    {
        avant_ = rt::setFormShownHook([etapes = std::move(etapes), nom = std::move(nom)](rt::Form& form) {
            if (!nom.isEmpty() && form.name() != nom)
                return;
            attendreActive(form);
            rt::DoEvents();
            etapes(form);
            if (form.visible())
                form.window()->close();
        });
    }
    ~PendantAffichage() { rt::setFormShownHook(std::move(avant_)); }
    PendantAffichage(const PendantAffichage&) = delete;
    PendantAffichage& operator=(const PendantAffichage&) = delete;

private:
    rt::FormShownHook avant_;
};

// True when the control shows whole inside its form's window, at its own height: the
// window's menu bar and edges hide none of it.
inline bool entierementVisible(const rt::Control* controle, int hauteurAttendue)
{
    const QWidget* w = controle->widget();
    const QWidget* fenetre = w->window();
    const QRect place(w->mapTo(fenetre, QPoint(0, 0)), w->size());
    return w->height() == hauteurAttendue && fenetre->rect().contains(place) && w->visibleRegion().boundingRect() == w->rect();
}

inline void cliquer(const rt::Control* controle)
{
    QWidget* w = controle->widget();
    // The window system's press gives the focus first; a press sent from here does not.
    if (w->focusPolicy() & Qt::ClickFocus) {
        w->setFocus(Qt::MouseFocusReason);
        rt::DoEvents();
    }
    const QPointF centre = QRectF(w->rect()).center();
    QMouseEvent presse(QEvent::MouseButtonPress, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton,
                       Qt::NoModifier);
    QApplication::sendEvent(w, &presse);
    QMouseEvent relache(QEvent::MouseButtonRelease, centre, w->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(w, &relache);
    rt::DoEvents();
}

inline void touche(const rt::Control* controle, int cle)
{
    QKeyEvent presse(QEvent::KeyPress, cle, Qt::NoModifier);
    QApplication::sendEvent(controle->widget(), &presse);
    QKeyEvent relache(QEvent::KeyRelease, cle, Qt::NoModifier);
    QApplication::sendEvent(controle->widget(), &relache);
    rt::DoEvents();
}

// Types the text into the control that has the focus, one key a character.
inline void taper(const rt::Control* controle, const QString& texte)
{
    for (const QChar c : texte) {
        QKeyEvent presse(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        QApplication::sendEvent(controle->widget(), &presse);
    }
    rt::DoEvents();
}

} // namespace test
