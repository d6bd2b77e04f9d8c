// frmtestFTP: the test program's FTP window. "Tester" lists the root folder "/" of the site
// in its box through the FTP transfer dialog (hidden), with the credentials of the usage
// code "MAJLOG", in active or passive mode, and reports "Succès" (the root holds at least one
// entry) or "Échec" in a box titled "VORA - FTP". "Fermer" ends the program at once; the
// close box unloads the window and hands control back to the caller.
// While "Tester" waits for the network the window stays painted (the FTP layer runs the
// events other than user input); its close box then stops the test at the next network
// step, with no verdict box, and the window unloads as at any other time.
//
// The default site is the installation setting "SiteFTPDefaut".
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

namespace rt {
class CheckBox;
class CommandButton;
class Label;
class TextBox;
} // namespace rt

namespace vora {

class frmtestFTP : public rt::Form, public InstanceGlobale<frmtestFTP> {
    Q_OBJECT

public:
    // Forgets the instance (after it was unloaded).
    static void liberer();

    rt::CheckBox* chkModePassif = nullptr;
    rt::Label* Label1 = nullptr;
    rt::TextBox* txtSiteFTP = nullptr;
    rt::CommandButton* cmdtester = nullptr;
    rt::CommandButton* cmdFermer = nullptr;

    void cmdtester_Click();
    void cmdFermer_Click();

private:
    friend class InstanceGlobale<frmtestFTP>;
    frmtestFTP();

    bool testEnCours_ = false;
    bool fermeture_ = false; // closed while the test ran
};

} // namespace vora
