// What the library's standard dialogs share: their one global instance, created on first
// use and released by the dialog's UnloadForm, and the look of a fixed dialog.
#pragma once

#include "runtime/form.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace vora {

// A fixed dialog: its caption, no minimise or maximise box, not in the task bar, its size
// in twips.
inline void xPreparerDialogueFixe(rt::Form& form, const QString& caption, int32_t largeur, int32_t hauteur)
{
    form.setCaption(caption);
    form.setBorderStyle(rt::vbFixedDialog);
    form.setMinButton(false);
    form.setMaxButton(false);
    form.setShowInTaskbar(false);
    form.move(0, 0, largeur, hauteur);
}

// The global instance of dialog T; T befriends this class when its constructor is private.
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
