// frmAutoriserAcces: the access lock. It shows a key of four digits and lets the user through
// only with the four-character answer that support gives for that key.
//
// The answer is a keyed hash (HMAC-SHA256) of the key under the installation setting
// "CleAutorisationAcces" (core/reglages.h), reduced to four characters of an alphabet of
// capitals and digits; the key is drawn from the system's cryptographic random source. There
// is no rule in the program that gives the answer: without the setting no answer exists and
// the lock never opens. The setting is never written to a journal, a trace or a message.
//
// Dialog protocol: LoadForm (draws a new key), ShowForm (modal; true when the right answer
// was accepted through the OK button), UnloadForm (releases the global instance). A wrong
// answer shows library text 298 and the user tries again; the cancel button and the close
// box close the lock with false.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>

namespace rt {
class CommandButton;
class Label;
class TextBox;
} // namespace rt

namespace vora {

class frmAutoriserAcces : public rt::Form, public InstanceGlobale<frmAutoriserAcces> {
    Q_OBJECT

public:
    // Prepares the lock and draws a new key. Always true.
    bool LoadForm();
    // Empties the answer box and shows the lock modally; true when it was closed by the OK
    // button with the right answer.
    bool ShowForm();
    // Unloads the lock and releases the global instance: the object is gone after this call.
    void UnloadForm();
    // The answer that the lock accepts for `cle` (a key as shown); empty when the
    // installation has no secret, and then nothing is accepted.
    QString Solution(const QString& cle) const;

    // The key shown (for the caller that reads it to support, and for tests).
    QString cle() const { return cle_; }

    rt::Label* lblCle = nullptr;
    rt::Label* lblCleAcces = nullptr;
    rt::Label* lblMotDePasse = nullptr;
    rt::TextBox* txtMotDePasse = nullptr;
    rt::CommandButton* cmdOk = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

private:
    friend class InstanceGlobale<frmAutoriserAcces>;
    frmAutoriserAcces();

    // Compares the typed text (in capitals) with the expected answer; accepts it as the
    // box's value, or warns and takes the focus back.
    bool xTesterReponse();
    void cmdOk_Click();
    void cmdAnnuler_Click();

    QString cle_;
    QString reponse_;
    bool accepte_ = false;
};

} // namespace vora
