// frmSTMPMail: the test program's "Postman" window. It sends one plain-text mail by speaking
// SMTP itself over its own Winsock control (not through the library's socket wrapper or mail
// dialog): the developers' reference for the bare dialogue with a mail server. The main test
// form shows it modally (instance().show(rt::vbModal)); it is not prepared by LIB_InitForm.
//
// Where it differs from the first version of this window:
// - the body is dot-stuffed (a line that begins with "." gets one more), so that no line of the
//   message can end the data early;
// - a server, sender, recipient or subject holding a CR or an LF is refused before anything is
//   sent (it would add commands or headers of its own);
// - the Date header carries the moment's real offset from UTC and English names, as mail wants;
// - the status reads "Mail Not Sent" when a reply was missing or wrong or the socket failed;
// - a socket error (unknown host, refused connection, lost connection) stops the dialogue with
//   a message and closes the socket: the next "Send" starts a new dialogue;
// - a "Send" pressed while a dialogue is under way, from the press that started it to its end,
//   is refused (the socket's state is shown) and leaves the status to that dialogue, even when
//   the press is answered only as the dialogue ends;
// - closing the window ends its dialogue at once, without a message: nothing shows over the
//   other windows once it is gone;
// - the waits count on the monotonic clock, so a wait across midnight still ends;
// - after a send, the program's other open files are left alone.
//
// The server's port is 25, or the installation setting "PortCourrielTest" when it holds one.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"
#include "winsock/winsock.h"

#include <QString>
#include <cstdint>

namespace rt {
class CommandButton;
class Label;
class TextBox;
} // namespace rt

namespace vora {

class frmSTMPMail : public rt::Form, public InstanceGlobale<frmSTMPMail> {
    Q_OBJECT

public:
    // Forgets the instance (after it was unloaded).
    static void liberer();

    rt::TextBox* txtToEmailAddress = nullptr;
    rt::TextBox* txtFromEmailAddress = nullptr;
    rt::TextBox* txtFromName = nullptr;
    rt::TextBox* txtEmailSubject = nullptr;
    rt::TextBox* txtEmailServer = nullptr;
    rt::TextBox* txtMessage = nullptr;
    rt::CommandButton* CmdSendMail = nullptr;
    rt::Label* StatusTxt = nullptr;
    winsock::Winsock Winsock1;

    // The data last received from the server: each arrival replaces it; a wait that finds the
    // code it expects empties it.
    QString Response;

    enum class Envoi { Envoye, NonEnvoye, Refuse };

    // Runs the whole dialogue on RemotePort of MailServerName. ToName is not used: the "To:"
    // header carries ToEmailAddress. While a dialogue is under way (from its start, before its
    // socket connects) or the socket is not closed, it shows the socket's state number and
    // sends nothing: Refuse. A missing or wrong reply is shown by WaitFor and the dialogue goes
    // on; a socket error or a line break in a header field is shown and ends it; the window's
    // Unload ends it without a message. A press not answered yet when the dialogue ends is
    // answered (refused) before the socket is closed, whatever happened. Envoye when every
    // reply had its expected code.
    Envoi SendEmail(const QString& MailServerName, const QString& FromName, const QString& FromEmailAddress,
                   const QString& ToName, const QString& ToEmailAddress, const QString& EmailSubject,
                   const QString& EmailBodyOfMessage);

    // Waits at most 50 seconds for a reply beginning with ResponseCode, letting events run.
    // Shows "SMTP service error, timed out ..." when nothing came, or "... impromper response
    // code ..." when the last reply had another code (then kept in Response). False then, and
    // also when the socket reported an error meanwhile (shown by SendEmail) or the window was
    // unloaded (nothing shown).
    bool WaitFor(const QString& ResponseCode);

    void CmdSendMail_Click();
    void Winsock1_DataArrival(int32_t bytesTotal);

private:
    friend class InstanceGlobale<frmSTMPMail>;
    frmSTMPMail();

    // Sends one piece; false (error noted) when the control refuses it.
    bool envoyer(const QString& texte);
    // True once the control reported an error during this dialogue; shows it the first time.
    bool erreurSignalee();
    // True once the window was unloaded during this dialogue: it ends without a message.
    bool fermee() const { return fermee_; }

    int64_t StartTime = 0; // monotonic milliseconds when the current wait began
    int64_t Elapsed = 0;   // milliseconds the current wait has lasted
    int32_t erreurSocket_ = 0;
    QString descriptionErreur_;
    bool erreurMontree_ = false;
    bool fermee_ = false;
    bool enDialogue_ = false; // from the start of SendEmail to its end
};

} // namespace vora
