// The SMTP mail dialog: its form, the resolution of the mail's parts and the SMTP exchange.
#include "network/frmEnvoirCourrielParWinSock.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/disposition.h"
#include "core/initform.h"
#include "core/message.h"
#include "network/textesmtp.h"
#include "runtime/clock.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/pictures.h"

#include <QApplication>
#include <QStyle>

namespace vora {

namespace {

// Sends one plain-text mail over SMTP while a small modal window shows its subject, recipient and
// status. LoadForm creates the socket and links it to the Winsock control. ShowForm then settles
// the addresses, checks them and shows the window, whose activation runs activer: it builds the
// commands and headers, connects, and lets xDialogueSMTP exchange them with the server. Replies
// arrive through events, so xAttendreReponse keeps passing events while it waits. The outcome
// travels in resultat_, which ShowForm returns once the window is hidden.
const QString crlf = QStringLiteral("\r\n");
// Bounds the connection and, separately, the wait for each reply, so a slow exchange can last
// longer in total.
constexpr int16_t delaiSecondes = 25;

} // namespace

FrmEnvoirCourrielParWinSock::FrmEnvoirCourrielParWinSock()
    : form_(std::make_unique<rt::Form>(QStringLiteral("frmEnvoirCourrielParWinSock")))
    , socCourriel_(std::make_unique<winsock::Winsock>())
{
    rt::Form& f = *form_;
    f.setBorderStyle(rt::vbFixedDialog);
    f.setControlBox(false);
    f.setMinButton(false);
    f.setMaxButton(false);
    f.setShowInTaskbar(false);
    f.move(0, 0, 6000, 1500);

    auto* image = f.add<rt::Image>(QStringLiteral("imgCourriel"));
    image->setPicture(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    image->move(120, 180, 480, 480);
    // The rows stand at 120, 540 and 960: subject, recipient and status, in the order activer and
    // statut use.
    for (int16_t i = 0; i < 3; ++i) {
        auto* label = f.add<rt::Label>(QStringLiteral("lblInfoCourriel"), i);
        label->move(840, 120 + 420 * i, 5000, 300);
    }
    lblInfoCourriel(2)->setCaption(QStringLiteral("Statut(L819)"));

    f.onActivate = [this] { activer(); };
    // The user cannot close the window; Windows' end or the task manager end the program.
    f.onQueryUnload = [](int16_t& cancel, int16_t unloadMode) { LIB_FrmQueryUnload(cancel, unloadMode); };
}

// The links go first, while both of their ends still exist, so that no event is relayed to a
// destroyed socket_.
FrmEnvoirCourrielParWinSock::~FrmEnvoirCourrielParWinSock()
{
    liaison_.reset();
    socket_.reset();
}

rt::Label* FrmEnvoirCourrielParWinSock::lblInfoCourriel(int16_t index) const
{
    return qobject_cast<rt::Label*>(form_->control(QStringLiteral("lblInfoCourriel"), index));
}

// Can be called again: the old links are dropped before socket_ is replaced. The links are made
// before Initialise, whose result is returned.
bool FrmEnvoirCourrielParWinSock::LoadForm()
{
    liaison_.reset();
    socket_ = std::make_unique<clsSocket>();
    form_->load();
    LIB_InitForm(*form_, QVariant(), {}, 0);
    liaison_ = std::make_unique<QObject>();
    relierSocket(*socCourriel_, *socket_, liaison_.get());
    return socket_->Initialise(*socCourriel_, true);
}

bool FrmEnvoirCourrielParWinSock::ShowForm(const QString& EnteteForm, const QString& NomDuServeurDeCourriel,
                                           const QString& DePrenomNom, const QString& DeCourriel,
                                           const QString& APrenomNom, const QString& ACourriel,
                                           const QString& SujetDuCourriel, const QString& MessageDuCourriel)
{
    LIB_PosiCurseur(*form_);
    form_->setCaption(EnteteForm);
    serveur_ = NomDuServeurDeCourriel.isEmpty() ? ctx().ServeurCourrielDefaut : NomDuServeurDeCourriel;
    adresseDestinataire_ = ACourriel.isEmpty() ? xLIB_CourrielSupport() : ACourriel;
    resultat_ = false;
    nomExpediteur_ = DePrenomNom;
    // The sender is the given address, else the configured default, else the recipient's own
    // address, which must therefore be settled first.
    if (!DeCourriel.isEmpty())
        adresseExpediteur_ = DeCourriel;
    else if (!ctx().CourrielExpediteurDefaut.isEmpty())
        adresseExpediteur_ = ctx().CourrielExpediteurDefaut;
    else
        adresseExpediteur_ = adresseDestinataire_;
    nomDestinataire_ = APrenomNom;
    // Brings the recipient to the sender's form: if only the sender's address starts with an angle
    // bracket, the recipient's is wrapped in a pair.
    if (!adresseDestinataire_.startsWith(u'<') && adresseExpediteur_.startsWith(u'<'))
        adresseDestinataire_ = u'<' + adresseDestinataire_ + u'>';
    sujet_ = SujetDuCourriel;
    message_ = MessageDuCourriel;

    if (adresseDestinataire_.isEmpty()) {
        LIB_Message(QStringLiteral("frmEnvoiCourriel : Courriel = Null"), -2);
        return resultat_;
    }
    // A line break in any of these would let the text add commands or headers of its own.
    for (const QString* champ :
         {&serveur_, &nomExpediteur_, &adresseExpediteur_, &nomDestinataire_, &adresseDestinataire_, &sujet_}) {
        // message_ is not in this list because a body may span several lines; activer passes it
        // through corpsSmtp instead.
        if (!surUneLigne(*champ)) {
            LIB_Message(QStringLiteral("frmEnvoiCourriel : Saut de ligne"), -2);
            return resultat_;
        }
    }
    // Armed just before the blocking show(), so that the first activation sends the mail.
    // resultat_ is set during that call.
    aEnvoyer_ = true;
    form_->show(rt::vbModal);
    aEnvoyer_ = false;
    return resultat_;
}

void FrmEnvoirCourrielParWinSock::activer()
{
    // A message box shown during the exchange activates the form again when it closes.
    if (!aEnvoyer_)
        return;
    // Disarmed before the exchange, which passes events and could otherwise be entered again by
    // another activation.
    aEnvoyer_ = false;
    LIB_PosiCurseur(*form_);
    lblInfoCourriel(0)->setCaption(sujet_);
    lblInfoCourriel(1)->setCaption(nomDestinataire_ + QStringLiteral(" (") + adresseDestinataire_ + u')');

    commandeExpediteur_ = QStringLiteral("mail from: ") + adresseExpediteur_ + crlf;
    commandeDestinataire_ = QStringLiteral("rcpt to: ") + adresseDestinataire_ + crlf;
    enteteDate_ = QStringLiteral("Date: ") + dateCourriel(rt::Now()) + crlf;
    enteteDe_ = QStringLiteral("From: \"") + nomExpediteur_ + QStringLiteral("\" <") + adresseExpediteur_ + u'>' + crlf;
    enteteA_ = QStringLiteral("To: ") + adresseDestinataire_ + crlf;
    enteteSujet_ = QStringLiteral("Subject: ") + sujet_ + crlf;
    corps_ = corpsSmtp(message_) + crlf;
    enteteMailer_ = QStringLiteral("X-Mailer: STMP Sender") + crlf;

    if (socket_ && socket_->Connect(serveur_, ctx().PortSMTP, nullptr, delaiSecondes, true)) {
        xDialogueSMTP();
        socket_->Disconnect();
    }
    // Reached whether or not the connection succeeded, since hiding the window is what ends
    // ShowForm's modal show().
    form_->hide();
}

bool FrmEnvoirCourrielParWinSock::envoyer(const QString& texte)
{
    bool annuler = false;
    return socket_->Send(texte, annuler);
}

void FrmEnvoirCourrielParWinSock::statut(int32_t texte)
{
    lblInfoCourriel(2)->setCaption(EntLib(texte));
}

// Follows the fixed order of SMTP: a command goes out only after the awaited reply to the previous
// one. A failed step returns at once and leaves resultat_ false, and activer disconnects
// afterwards.
bool FrmEnvoirCourrielParWinSock::xDialogueSMTP()
{
    if (!xAttendreReponse(QStringLiteral("220")))
        return false;
    statut(2871);
    if (!envoyer(QStringLiteral("HELO ") + serveur_ + crlf) || !xAttendreReponse(QStringLiteral("250")))
        return false;
    statut(2871);
    if (!envoyer(commandeExpediteur_))
        return false;
    statut(2872);
    if (!xAttendreReponse(QStringLiteral("250")))
        return false;
    if (!envoyer(commandeDestinataire_) || !xAttendreReponse(QStringLiteral("250")))
        return false;
    if (!envoyer(QStringLiteral("data") + crlf) || !xAttendreReponse(QStringLiteral("354")))
        return false;
    // The extra line break makes the blank line that separates headers from body.
    if (!envoyer(enteteDe_ + enteteDate_ + enteteMailer_ + enteteA_ + enteteSujet_ + crlf))
        return false;
    // No reply is awaited after the headers or the body: following its 354, the server stays
    // silent until the closing dot.
    if (!envoyer(corps_ + crlf))
        return false;
    // The dot ends the mail only if it stands alone on its line, which the line break sent after
    // corps_ ensures.
    if (!envoyer(QStringLiteral(".") + crlf) || !xAttendreReponse(QStringLiteral("250")))
        return false;
    if (!envoyer(QStringLiteral("quit") + crlf))
        return false;
    statut(2873);
    // Success is recorded with the 221 that answers quit, not with the 250 that accepted the mail.
    resultat_ = xAttendreReponse(QStringLiteral("221"));
    return resultat_;
}

bool FrmEnvoirCourrielParWinSock::xAttendreReponse(const QString& code)
{
    // The reply is judged once it has come whole (every line of a multi-line reply); a
    // reply with another code is not the awaited one, and the wait runs to its time-out.
    const int64_t debut = rt::ElapsedMs();
    bool expiree = false;
    QString recu;
    // reponseSmtpComplete must come first in the test, as it fills recu, which is then compared
    // with the code.
    while (!expiree && !(reponseSmtpComplete(socket_->Data(), recu) && recu == code)) {
        const int64_t ecoule = rt::ElapsedMs() - debut;
        rt::PassEvents();
        // The limit is 25 * 1000 = 25000 ms: the wait goes on at exactly 25000 and ends above it.
        if (ecoule > int64_t(delaiSecondes) * 1000) {
            LIB_Message(QStringLiteral("frmEnvoiCourriel : SMTP Service error"), -2);
            expiree = true;
        }
    }
    // Clears the reply before the next command. Otherwise the 250 given to "mail from" would still
    // be there to satisfy the wait after "rcpt to".
    socket_->LeData(QString());
    return !expiree;
}

// Same order as the destructor, which then finds both pointers null; the form is unloaded while
// this object still exists.
void FrmEnvoirCourrielParWinSock::UnloadForm()
{
    liaison_.reset();
    socket_.reset();
    form_->unload();
    // The last statement: the global instance goes with it.
    liberer(this);
}

} // namespace vora
