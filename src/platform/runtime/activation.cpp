// The run time's own bookkeeping of the active form.
#include "runtime/activation.h"

#include "runtime/form.h"

namespace rt {
namespace {

// How long after the run time activates a form the window system's activations of other
// windows are taken for late echoes of earlier changes.
constexpr qint64 echoWindowMs = 2000;

void raise(const Handler& handler)
{
    if (handler)
        handler();
}

} // namespace

Activation& Activation::instance()
{
    static Activation activation;
    return activation;
}

void Activation::activate(Form* form)
{
    requested_ = form;
    requestedAt_.start();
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
            next->window()->activateWindow();
            activate(next);
            return;
        }
    }
}

void Activation::systemActivated(Form* form)
{
    if (!form->isLoaded() || !form->visible() || active_ == form) {
        if (requested_ == form)
            requested_ = nullptr;
        return;
    }
    if (requested_ && requested_ != form && requestedAt_.isValid() && requestedAt_.elapsed() < echoWindowMs)
        return;
    activate(form);
    requested_ = nullptr;
}

void Activation::forget(Form* form)
{
    history_.removeAll(form);
    if (active_ == form)
        active_ = nullptr;
    if (requested_ == form)
        requested_ = nullptr;
}

} // namespace rt
