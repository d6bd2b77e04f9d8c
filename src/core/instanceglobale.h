// The one global instance of a library dialog: created on first use, released by the
// dialog's UnloadForm. A dialog class with a private constructor befriends its slot.
#pragma once

#include <memory>

namespace vora {

template <class T>
class InstanceGlobale {
public:
    static T& instance()
    {
        std::unique_ptr<T>& i = slot();
        if (!i)
            i.reset(new T());
        return *i;
    }
    // nullptr when none exists.
    static T* existante() { return slot().get(); }
    // Destroys the instance when `objet` is it: the caller must not touch it afterwards.
    static void liberer(const T* objet)
    {
        if (slot().get() == objet) {
            std::unique_ptr<T> fin = std::move(slot());
        }
    }

private:
    static std::unique_ptr<T>& slot()
    {
        static std::unique_ptr<T> i;
        return i;
    }
};

} // namespace vora
