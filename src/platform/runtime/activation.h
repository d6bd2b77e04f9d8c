// Which form is active. The run time decides it itself (a form shown or focused becomes
// active; a hidden or unloaded one hands over to the last active form still visible), so
// that Activate and Deactivate come in the same order on every platform. The window
// system's own activations are followed only when they are not the late echo of a window
// activation the run time asked for (so a user switching windows is followed at once).
#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>

namespace rt {

class Form;

class Activation {
public:
    static Activation& instance();
    // The same, or null once the program's exit destroyed it (a form destroyed later has
    // nothing to tell it).
    static Activation* ifAlive();

    Form* active() const { return active_; }
    // Makes the form active: Deactivate on the previous one, then Activate.
    void activate(Form* form);
    // The form is hidden or unloaded: the last active form still visible takes over.
    // `quiet` leaves out the form's Deactivate (an unloaded form gets none).
    void leave(Form* form, bool quiet);
    // Asks the window system to activate the form's window; its answer is an echo.
    void requestWindow(Form* form);
    // The window system activated the form's window.
    void systemActivated(Form* form);
    void forget(Form* form);

private:
    QPointer<Form> active_;
    QList<QPointer<Form>> history_;
    struct Echo {
        QPointer<Form> form;
        QElapsedTimer since;
    };
    QList<Echo> echoes_;
};

} // namespace rt
