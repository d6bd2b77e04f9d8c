// The "Postman" window: its controls and its own SMTP dialogue over the Winsock control.
#include "testharness/frmSTMPMail.h"

#include "core/reglages.h"
#include "network/textesmtp.h"
#include "runtime/clock.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "runtime/system.h"

#include <QApplication>
#include <QScopedValueRollback>
#include <QStyle>

namespace vora {
namespace {

const QString crlf = QStringLiteral("\r\n");
// Limit for one awaited reply, not for the whole dialogue: each call of WaitFor starts its own
// count.
constexpr int64_t attenteMaxMs = 50 * 1000;
constexpr int32_t portSmtp = 25;

int32_t portServeur()
{
    bool ok = false;
    // A setting that is blank, not a number, zero or negative falls back to the standard port.
    const int32_t port = xLIB_Reglage(QStringLiteral("PortCourrielTest")).toInt(&ok);
    return ok && port > 0 ? port : portSmtp;
}

} // namespace

void frmSTMPMail::liberer()
{
    InstanceGlobale<frmSTMPMail>::liberer(instanceExistante());
}

frmSTMPMail::frmSTMPMail() : rt::Form(QStringLiteral("frmSTMPMail"))
{
    setCaption(QStringLiteral("Postman"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(2400, 1800, 6840, 5640);

    // Builds one labelled row. The label's name is the box's name without its "txt" prefix, so
    // "txtFromName" gets "FromNameLabel"; it sits 45 units lower than the box.
    const auto ligne = [this](const QString& nom, const QString& etiquette, int32_t haut) {
        auto* label = add<rt::Label>(nom.mid(3) + QStringLiteral("Label"));
        label->setCaption(etiquette);
        label->move(120, haut + 45, 1320, 255);
        auto* boite = add<rt::TextBox>(nom);
        boite->move(1500, haut, 5160, 315);
        return boite;
    };
    txtToEmailAddress = ligne(QStringLiteral("txtToEmailAddress"), QStringLiteral("To:"), 120);
    txtFromEmailAddress = ligne(QStringLiteral("txtFromEmailAddress"), QStringLiteral("From:"), 540);
    txtFromName = ligne(QStringLiteral("txtFromName"), QStringLiteral("From Name:"), 960);
    txtEmailSubject = ligne(QStringLiteral("txtEmailSubject"), QStringLiteral("Subject"), 1380);
    txtEmailServer = ligne(QStringLiteral("txtEmailServer"), QStringLiteral("Email Server"), 1800);
    txtEmailSubject->setText(QStringLiteral("Sujet du couriel"));

    txtMessage = add<rt::TextBox>(QStringLiteral("txtMessage"));
    txtMessage->setMultiLine(true);
    txtMessage->setScrollBars(rt::vbVertical);
    txtMessage->move(120, 2280, 6540, 2160);
    txtMessage->setText(QStringLiteral("Message\r\ndu\r\ncouriel\r\n"));

    CmdSendMail = add<rt::CommandButton>(QStringLiteral("CmdSendMail"));
    CmdSendMail->setCaption(QStringLiteral("Send"));
    CmdSendMail->setStyle(rt::vbButtonGraphical);
    CmdSendMail->setPicture(QApplication::style()->standardIcon(QStyle::SP_ArrowRight).pixmap(24, 24));
    CmdSendMail->move(5340, 4560, 1320, 600);

    StatusTxt = add<rt::Label>(QStringLiteral("StatusTxt"));
    StatusTxt->setCaption(QStringLiteral("StatusTxt"));
    StatusTxt->move(120, 4740, 5040, 255);

    CmdSendMail->onClick = [this] { CmdSendMail_Click(); };
    // Unloading only sets a flag, because SendEmail may still be running beneath this event.
    // WaitFor and the loop over the steps read the flag and return by themselves.
    onUnload = [this](int16_t&) { fermee_ = true; };
    connect(&Winsock1, &winsock::Winsock::dataArrival, this, [this](int32_t total) { Winsock1_DataArrival(total); });
    // The error is only noted here. erreurSignalee shows it later, from the dialogue itself, which
    // then also stops.
    connect(&Winsock1, &winsock::Winsock::error, this,
            [this](int32_t number, const QString& description, int32_t, const QString&) {
                erreurSocket_ = number;
                descriptionErreur_ = description;
            });
}

void frmSTMPMail::Winsock1_DataArrival(int32_t)
{
    Winsock1.GetData(Response);
}

void frmSTMPMail::CmdSendMail_Click()
{
    // The address is passed twice: the first copy fills the ToName parameter, which SendEmail
    // ignores.
    const Envoi envoi = SendEmail(txtEmailServer->text(), txtFromName->text(), txtFromEmailAddress->text(),
                                  txtToEmailAddress->text(), txtToEmailAddress->text(), txtEmailSubject->text(),
                                  txtMessage->text());
    // A refused press leaves the status to the dialogue that runs.
    if (envoi != Envoi::Refuse)
        StatusTxt->setCaption(envoi == Envoi::Envoye ? QStringLiteral("Mail Sent") : QStringLiteral("Mail Not Sent"));
    rt::Beep();
    // The files that other parts of the program hold open stay open: this window opened none.
}

frmSTMPMail::Envoi frmSTMPMail::SendEmail(const QString& MailServerName, const QString& FromName,
                                          const QString& FromEmailAddress, const QString&,
                                          const QString& ToEmailAddress, const QString& EmailSubject,
                                          const QString& EmailBodyOfMessage)
{
    // A dialogue is under way (a press during one of its waits, or before it connected): it
    // goes on alone.
    if (enDialogue_ || Winsock1.State() != winsock::sckClosed) {
        rt::MsgBox(u' ' + QString::number(Winsock1.State()));
        return Envoi::Refuse;
    }
    // Restores the flag on every way out from here, including the early return on a line break, so
    // a later press is not refused because of it.
    const QScopedValueRollback<bool> enDialogue(enDialogue_, true);
    // A line break in any of these would let the text add commands or headers of its own.
    for (const QString* champ : {&MailServerName, &FromName, &FromEmailAddress, &ToEmailAddress, &EmailSubject}) {
        if (!surUneLigne(*champ)) {
            rt::MsgBox(QStringLiteral("SMTP service error, a header field holds a line break"), rt::vbInformation);
            return Envoi::NonEnvoye;
        }
    }
    // The two envelope lines are commands to the server and decide the delivery; the From and To
    // headers further down are part of the mail's text.
    const QString envelopeFrom = QStringLiteral("mail from: ") + FromEmailAddress + crlf;
    const QString envelopeTo = QStringLiteral("rcpt to: ") + ToEmailAddress + crlf;
    const QString dateHeader = QStringLiteral("Date: ") + dateCourriel(rt::Now()) + crlf;
    const QString fromHeader = QStringLiteral("From: \"") + FromName + QStringLiteral("\" <") + FromEmailAddress +
                               u'>' + crlf;
    const QString toHeader = QStringLiteral("To: ") + ToEmailAddress + crlf;
    const QString subjectHeader = QStringLiteral("Subject: ") + EmailSubject + crlf;
    const QString mailerHeader = QStringLiteral("X-Mailer: STMP Sender") + crlf;
    // The step that sends the body adds one more line end, so the final "." stands alone on its
    // line even when the message does not end with a break.
    const QString body = corpsSmtp(EmailBodyOfMessage) + crlf;

    // Each send starts afresh: whatever an earlier dialogue left (a reply not awaited, an error
    // already shown, an Unload) is dropped.
    Response.clear();
    erreurSocket_ = 0;
    erreurMontree_ = false;
    fermee_ = false;
    // Port 0 lets the system choose a free local port for each connection.
    Winsock1.setLocalPort(0);
    Winsock1.setProtocol(winsock::sckTCPProtocol);
    Winsock1.setRemoteHost(MailServerName);
    Winsock1.setRemotePort(portServeur());
    // A refusal known at once is stored where the error event stores its own, so the first step of
    // the loop shows it and ends the dialogue like any later failure.
    if (const winsock::Status s = Winsock1.Connect(); !s.ok()) {
        erreurSocket_ = s.number;
        descriptionErreur_ = s.description;
    }

    // Each step: what to send (nothing for the greeting), the status shown before and after
    // the wait, and the code awaited.
    struct Etape {
        QString commande;
        QString statutAvant;
        QString code;
        QString statutApres;
    };
    // The order is that of SMTP and cannot be changed. The greeting has no command because the
    // server speaks first. The headers and the body await no code, since the server answers only
    // after the lone "."; the extra line end after the subject is the blank line that separates
    // headers from body.
    const Etape etapes[] = {
        {QString(), QString(), QStringLiteral("220"), QStringLiteral("Connecting....")},
        {QStringLiteral("HELO EnterComputerNameHere") + crlf, QString(), QStringLiteral("250"),
         QStringLiteral("Connected")},
        {envelopeFrom, QStringLiteral("Sending Message"), QStringLiteral("250"), QString()},
        {envelopeTo, QString(), QStringLiteral("250"), QString()},
        {QStringLiteral("data") + crlf, QString(), QStringLiteral("354"), QString()},
        {fromHeader + dateHeader + mailerHeader + toHeader + subjectHeader + crlf, QString(), QString(), QString()},
        {body + crlf, QString(), QString(), QString()},
        {QStringLiteral(".") + crlf, QString(), QStringLiteral("250"), QString()},
        {QStringLiteral("quit") + crlf, QStringLiteral("Disconnecting"), QStringLiteral("221"), QString()},
    };
    // A missing or wrong reply clears this without leaving the loop: the remaining steps, "quit"
    // included, are still sent, but the result can no longer be Envoye.
    bool toutBon = true;
    for (const Etape& e : etapes) {
        // A failed send leaves toutBon as it was; the result still comes out right because the
        // noted error is read again after the loop.
        if (!e.commande.isEmpty() && !envoyer(e.commande))
            break;
        if (!e.statutAvant.isEmpty())
            StatusTxt->setCaption(e.statutAvant);
        if (!e.code.isEmpty() && !WaitFor(e.code))
            toutBon = false;
        // Tested after each step, even one that awaits no code, so an error or an unload seen
        // during the wait stops the next command.
        if (erreurSignalee() || fermee())
            break;
        if (!e.statutApres.isEmpty())
            StatusTxt->setCaption(e.statutApres);
    }
    // Read before the last events run: a socket error that arrives during them no longer changes
    // the result, while an unload does, since fermee is read in the return statement.
    const bool erreur = erreurSignalee();
    // A press made during the dialogue and not answered yet is refused now, while the dialogue
    // and its connection are still there: none waits to send the mail again once it is over.
    rt::PassEvents();
    // Needed after success and failure alike: the test at the top refuses a new send until the
    // socket's state is sckClosed.
    Winsock1.Close();
    return toutBon && !erreur && !fermee() ? Envoi::Envoye : Envoi::NonEnvoye;
}

bool frmSTMPMail::envoyer(const QString& texte)
{
    // An error noted since the last wait stops the piece before it is handed to the socket.
    if (erreurSignalee())
        return false;
    const winsock::Status s = Winsock1.SendData(texte);
    if (!s.ok()) {
        erreurSocket_ = s.number;
        descriptionErreur_ = s.description;
    }
    // Asks again rather than relying on the status alone, so an error event raised during the send
    // counts too.
    return !erreurSignalee();
}

bool frmSTMPMail::erreurSignalee()
{
    if (erreurSocket_ == 0)
        return false;
    // Several places call this for the same error, hence the flag. It is set before the box opens,
    // so a call made while the box is up shows no second one. A closed window gets no message, but
    // the answer is still true.
    if (!erreurMontree_ && !fermee()) {
        erreurMontree_ = true;
        rt::MsgBox(QStringLiteral("SMTP service error, ") + descriptionErreur_ + QStringLiteral(" (") +
                       QString::number(erreurSocket_) + u')',
                   rt::vbInformation);
    }
    return true;
}

bool frmSTMPMail::WaitFor(const QString& ResponseCode)
{
    // Both loops below measure from this one start, so the limit covers the wait for a first reply
    // and for the right code together.
    StartTime = rt::ElapsedMs();
    // First phase: waits for any data. A reply already present skips it.
    while (Response.isEmpty()) {
        Elapsed = rt::ElapsedMs() - StartTime;
        // The socket's events, the unload and a second press on "Send" are handled here, so the
        // error and the flag must be read again straight after.
        rt::PassEvents();
        if (erreurSocket_ != 0 || fermee())
            return false;
        if (Elapsed > attenteMaxMs) {
            rt::MsgBox(QStringLiteral("SMTP service error, timed out while waiting for response"), rt::vbInformation);
            return false;
        }
    }
    // Second phase: only the first three characters count. A wrong code is not refused at once,
    // because a later arrival replaces Response and may match: with "250" awaited, "550 ..." is
    // kept until the right code comes or the time runs out.
    while (Response.left(3) != ResponseCode) {
        rt::PassEvents();
        if (erreurSocket_ != 0 || fermee())
            return false;
        Elapsed = rt::ElapsedMs() - StartTime;
        if (Elapsed > attenteMaxMs) {
            rt::MsgBox(QStringLiteral("SMTP service error, impromper response code. Code should have been: ") +
                           ResponseCode + QStringLiteral(" Code recieved: ") + Response,
                       rt::vbInformation);
            return false;
        }
    }
    // Consumed here so that the next step does not take this reply for its own; several steps in a
    // row await the same "250".
    Response.clear();
    return true;
}

} // namespace vora
