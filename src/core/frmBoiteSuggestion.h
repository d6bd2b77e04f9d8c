// frmBoiteSuggestion: the suggestion box. The user types a comment that is mailed to the
// running module's customer service (xLIB_CourrielSupport) through the mail dialog, with a
// description of the program, the organisation, the user and the workstation.
//
// Dialog protocol: LoadForm, ShowForm (always true), UnloadForm (releases the global
// instance). The send button is enabled only while the text is not empty. A mail that was
// sent hides the box and shows library text 3555 (kind 11); a mail that could not be sent
// (no support address, no connection, a refusal) leaves the box open with the typed text,
// and a message says so, so that nothing the user wrote is lost.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>

namespace rt {
class CommandButton;
class Frame;
class Label;
class TextBox;
} // namespace rt

namespace vora {

class frmBoiteSuggestion : public rt::Form, public InstanceGlobale<frmBoiteSuggestion> {
    Q_OBJECT

public:
    // Prepares the box and its introduction (English when LangueUsager is "ENG"). True.
    bool LoadForm();
    // Empties the text and shows the box modally. True.
    bool ShowForm();
    // Unloads the box and releases the global instance: the object is gone after this call.
    void UnloadForm();

    rt::Frame* fraInfo = nullptr;
    rt::Label* lblInfo = nullptr;
    rt::TextBox* txtSuggestion = nullptr;
    rt::CommandButton* cmdEnvoyerAvora = nullptr;
    rt::CommandButton* cmdFermer = nullptr;

    // The send button's Click.
    void cmdEnvoyerAvora_Click();

private:
    friend class InstanceGlobale<frmBoiteSuggestion>;
    frmBoiteSuggestion();

    // Sends the mail; true when the server took it.
    bool xEnvoyer(const QString& adresse);
};

// The subject and the body of a suggestion mail (lines ended by CR LF).
QString xSujetSuggestion();
QString xCorpsSuggestion(const QString& suggestion);

// Loads the suggestion box, shows it, and unloads it.
void LIB_BoiteSuggestion();

} // namespace vora
