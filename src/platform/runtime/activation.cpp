// The run time's own bookkeeping of the active form.
#include "runtime/activation.h"

#include "runtime/form.h"

namespace rt {
namespace {

// An echo that has not come after this long never will (the window system refused).
constexpr qint64 echoLifeMs = 2000;

void raise(const Handler& handler)
{
    if (handler)
        handler();
}

Q_GLOBAL_STATIC(Activation, theActivation)

} // namespace

Activation& Activation::instance()
{
    return *theActivation;
}

Activation* Activation::ifAlive()
{
    return theActivation.isDestroyed() ? nullptr : theActivation();
}

void Activation::requestWindow(Form* form)
{
    QWidget* window = form->window();
    if (!window->isActiveWindow()) {
        Echo echo{form, {}};
        echo.since.start();
        echoes_.append(echo);
    }
    window->activateWindow();
}

void Activation::activate(Form* form)
{
    history_.removeAll(form);
    history_.append(form);
    if (active_ == form)
        return;
    Form* previous = active_;
    active_ = form;
    if (previous && previous->isLoaded())
        raise(previous->onDeactivate);
    if (active_ == form)
        raise(form->onActivate);
}

void Activation::leave(Form* form, bool quiet)
{
    history_.removeAll(form);
    history_.removeAll(nullptr);
    if (active_ != form)
        return;
    active_ = nullptr;
    if (!quiet)
        raise(form->onDeactivate);
    for (auto it = history_.crbegin(); it != history_.crend(); ++it) {
        Form* next = *it;
        if (next && next->isLoaded() && next->visible()) {
            requestWindow(next);
            activate(next);
            return;
        }
    }
}

void Activation::systemActivated(Form* form)
{
    echoes_.removeIf([](const Echo& e) { return !e.form || e.since.elapsed() > echoLifeMs; });
    for (qsizetype i = 0; i < echoes_.size(); ++i) {
        if (echoes_.at(i).form == form) {
            // The answer to a request: the run time has already raised what it meant.
            echoes_.removeAt(i);
            return;
        }
    }
    if (form->isLoaded() && form->visible())
        activate(form);
}

void Activation::forget(Form* form)
{
    history_.removeAll(form);
    if (active_ == form)
        active_ = nullptr;
    echoes_.removeIf([form](const Echo& e) { return e.form == form; });
}

} // namespace rt
