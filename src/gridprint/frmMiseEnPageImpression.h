// frmMiseEnPageImpression: the page set-up of a grid print ("Mise en page"): paper format
// (code 1: 8.5 x 11 inches, 5: 8.5 x 14), orientation (1 portrait, 2 landscape) and the left
// and right margins in inches (0 to 9.99; a blank margin is refused with library text 2791).
//
// Calling order: LoadForm (always True), ShowForm, UnloadForm in every case.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>

namespace rt {
class ComboBox;
class CommandButton;
class Label;
class MaskEdBox;
} // namespace rt

namespace vora {

class frmMiseEnPageImpression : public rt::Form, public InstanceGlobale<frmMiseEnPageImpression> {
    Q_OBJECT

public:
    bool LoadForm();
    // True when the user confirmed with OK: the four values then hold the choices; False
    // (cancel, Escape, close box) leaves them untouched.
    bool ShowForm(QString& pFormatPapier, QString& pOrientationPapier, float& pMargeGauche, float& pMargeDroite);
    // Releases the instance: `this` is gone after.
    void UnloadForm();

    rt::Label* lblEntFormatPapier = nullptr;
    rt::ComboBox* cboFormatPapier = nullptr;
    rt::Label* lblEntOrientation = nullptr;
    rt::ComboBox* cboOrientationPapier = nullptr;
    rt::Label* lblMargeGauche = nullptr;
    rt::MaskEdBox* txtMargeGauche = nullptr;
    rt::Label* lblMargeDroite = nullptr;
    rt::MaskEdBox* txtMargeDroite = nullptr;
    rt::CommandButton* cmdOK = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

private:
    friend class InstanceGlobale<frmMiseEnPageImpression>;
    frmMiseEnPageImpression();

    void marge_LostFocus(rt::MaskEdBox* boite);
};

} // namespace vora
