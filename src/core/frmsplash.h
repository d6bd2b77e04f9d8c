// frmSplash: the start-up screen, shown while the program initialises, with a loading strip
// that advances one step per piece of work reported; and the module routines that show it,
// report on it and clear it. The number of steps of the previous start-up is kept in the key
// "NbItemProjet" of section "AFFICHAGE" of the application's settings file, so that the strip
// is divided as the last start-up used it.
// The module routines that show it, report on it and clear it are in intro.h.
#pragma once

#include "core/instanceglobale.h"
#include "core/intro.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class Image;
class Label;
class PictureBox;
} // namespace rt

namespace vora {

class frmSplash : public rt::Form, public InstanceGlobale<frmSplash> {
    Q_OBJECT

public:
    // Builds and shows the screen without waiting.
    void ShowForm();
    // Records the step count and closes the screen; the instance is released.
    void EffaceIntro();
    // Shows a text, or advances the strip by one step when `Info` is empty.
    void AfficheTraitement(const QString& Info);

    rt::PictureBox* picInfo = nullptr;
    rt::Label* lblIntroTraitement = nullptr;
    rt::Label* lblModeDesign = nullptr;
    rt::Label* LblLogiciel = nullptr;
    rt::Label* LblVersion = nullptr;
    rt::Label* LblProjet = nullptr;
    rt::Image* imgLogicielEnAnglais = nullptr;

    int16_t pas() const { return pas_; }
    int16_t position() const { return position_; }
    int16_t nombreEtapes() const { return nombreEtapes_; }

private:
    friend class InstanceGlobale<frmSplash>;
    frmSplash();

    int16_t pas_ = 1;
    int16_t position_ = 0;
    int16_t nombreEtapes_ = 0;
};

} // namespace vora
