// The one global instance of a form (the run time's default form instance): made on first
// use, destroyed by the form's own Unload, made anew on the next use. The one reset
// (rt::resetAll) destroys whatever instance is left, so that none outlives a test, and so
// does the program's end (rt::End), while Qt still runs.
//
//   class frmExemple : public rt::Form, public InstanceGlobale<frmExemple> {
//       friend class InstanceGlobale<frmExemple>;   // when the constructor is private
//   ...
//   void frmExemple::UnloadForm() { unload(); liberer(this); }   // `this` is gone after
#pragma once

#include "runtime/end.h"
#include "runtime/reset.h"

#include <memory>
#include <utility>

namespace vora {

template <class T>
class InstanceGlobale {
public:
    // The instance, made on first use.
    static T& instance()
    {
        std::unique_ptr<T>& i = place();
        if (!i)
            i.reset(new T());
        return *i;
    }

    // The instance, nullptr when none exists.
    static T* instanceExistante() { return place().get(); }

protected:
    InstanceGlobale() = default;
    ~InstanceGlobale() = default;

    // A new instance made with `arguments`, in place of any left (a form that lives for one call).
    template <class... Arguments>
    static T& nouvelleInstance(Arguments&&... arguments)
    {
        std::unique_ptr<T>& i = place();
        i.reset();
        i.reset(new T(std::forward<Arguments>(arguments)...));
        return *i;
    }

    // Destroys the instance when `objet` is it: the caller must not touch it afterwards.
    static void liberer(const T* objet)
    {
        std::unique_ptr<T>& i = place();
        if (objet != nullptr && i.get() == objet) {
            // Out of the place first: whatever the destructor does finds no instance.
            const std::unique_ptr<T> fin = std::move(i);
        }
    }

private:
    static std::unique_ptr<T>& place()
    {
        static std::unique_ptr<T> i;
        [[maybe_unused]] static const bool remis = rt::registerReset([] { liberer(place().get()); });
        [[maybe_unused]] static const bool finie = rt::atEnd([] { liberer(place().get()); });
        return i;
    }
};

} // namespace vora
