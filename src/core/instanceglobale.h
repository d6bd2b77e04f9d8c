// The one global instance of a form (the run time's default form instance): made on first
// use, destroyed by the form's own Unload, made anew on the next use. The one reset
// (rt::resetAll) destroys whatever instance is left, so that none outlives a test, and so
// does the program's end (rt::End), while Qt still runs.
// An instance is never destroyed under a call of its own that runs the program's events
// (where any window's code may run): such a call holds an EnUsage, and an instance let go
// meanwhile is destroyed from the event loop once the last one ends. Long work of its own
// holds a Travail, which also leaves an unload asked meanwhile to the work's end.
//
//   class frmExemple : public rt::Form, public InstanceGlobale<frmExemple> {
//       friend class InstanceGlobale<frmExemple>;   // when the constructor is private
//   ...
//   void frmExemple::UnloadForm() { unload(); liberer(this); }   // `this` is gone after
#pragma once

#include "runtime/end.h"
#include "runtime/reset.h"

#include <QObject>
#include <memory>
#include <type_traits>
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

    // While one lives, a call of `objet`'s own runs: liberer leaves it alive until the end of
    // the last one.
    class EnUsage {
    public:
        explicit EnUsage(InstanceGlobale& objet) : objet_(objet) { ++objet_.usages_; }
        ~EnUsage()
        {
            if (--objet_.usages_ == 0 && objet_.libere_)
                detruirePlusTard(static_cast<T*>(&objet_));
        }
        EnUsage(const EnUsage&) = delete;
        EnUsage& operator=(const EnUsage&) = delete;

    private:
        InstanceGlobale& objet_;
    };

    bool enUsage() const { return usages_ > 0; }

    // While one lives, long work of the instance's own runs and lets the program's events run
    // (a rebuild, a transfer, a compression): the instance is kept alive through it, and an
    // UnloadForm asked meanwhile (see dechargementRemis) is done once the last one ends, the
    // instance then destroyed from the event loop.
    class Travail {
    public:
        explicit Travail(InstanceGlobale& objet) : objet_(objet), usage_(objet) { ++objet_.travaux_; }
        ~Travail()
        {
            if (--objet_.travaux_ == 0 && std::exchange(objet_.dechargerALaFin_, false))
                static_cast<T&>(objet_).UnloadForm();
        }
        Travail(const Travail&) = delete;
        Travail& operator=(const Travail&) = delete;

    private:
        InstanceGlobale& objet_;
        const EnUsage usage_;
    };

    bool enTravail() const { return travaux_ > 0; }

protected:
    // What UnloadForm asks first: true while work of the instance's own runs, the unload then
    // being left to the end of that work (the caller returns at once, the instance untouched).
    bool dechargementRemis()
    {
        if (travaux_ == 0)
            return false;
        dechargerALaFin_ = true;
        return true;
    }

    InstanceGlobale() = default;
    ~InstanceGlobale() = default;

    // A new instance made with `arguments`, in place of any left (a form that lives for one call).
    template <class... Arguments>
    static T& nouvelleInstance(Arguments&&... arguments)
    {
        liberer(place().get());
        std::unique_ptr<T>& i = place();
        i.reset(new T(std::forward<Arguments>(arguments)...));
        return *i;
    }

    // Destroys the instance when `objet` is it: the caller must not touch it afterwards. An
    // instance in use leaves the place at once and is destroyed after its last call.
    static void liberer(const T* objet)
    {
        std::unique_ptr<T>& i = place();
        if (objet != nullptr && i.get() == objet) {
            // Out of the place first: whatever the destructor does finds no instance.
            std::unique_ptr<T> fin = std::move(i);
            if (InstanceGlobale& base = *fin; base.enUsage()) {
                base.libere_ = true;
                (void)fin.release();
            }
        }
    }

private:
    // From the event loop, once the caller of the last call has its answer (a form's Qt
    // object goes when control is back in the loop that was running).
    static void detruirePlusTard(T* objet)
    {
        static_assert(std::is_base_of_v<QObject, T>, "an instance kept in use is a Qt object");
        static_cast<QObject*>(objet)->deleteLater();
    }

    int usages_ = 0;
    bool libere_ = false;
    int travaux_ = 0;
    bool dechargerALaFin_ = false;

    static std::unique_ptr<T>& place()
    {
        static std::unique_ptr<T> i;
        [[maybe_unused]] static const bool remis = rt::registerReset([] { liberer(place().get()); });
        [[maybe_unused]] static const bool finie = rt::atEnd([] { liberer(place().get()); });
        return i;
    }
};

} // namespace vora
