// frmEnvoirCourrielParWinSock: the dialog that sends one plain-text mail over SMTP, showing the
// subject, the recipient and a status line while it works. Callers use LoadForm, ShowForm with
// the mail's eight texts, then UnloadForm, on the one instance (made on first use, released
// by UnloadForm). The whole exchange runs when the dialog activates; the dialog closes by
// itself when it ends.
//
// ShowForm returns true only when the server accepted the mail and answered "221" to "quit".
// Failures and what they show: no recipient address, "frmEnvoiCourriel : Courriel = Null"
// (kind -2, nothing sent); a server, name, address or subject holding a line break,
// "frmEnvoiCourriel : Saut de ligne" (kind -2, nothing sent); no connection, the socket's
// messages; a reply that does not come (or comes with another code) within 25 seconds,
// "frmEnvoiCourriel : SMTP Service error" (kind -2).
#pragma once

#include "core/instanceglobale.h"
#include "network/clsSocket.h"
#include "winsock/winsock.h"

#include <QString>
#include <memory>

namespace rt {
class Form;
class Label;
} // namespace rt

namespace vora {

class FrmEnvoirCourrielParWinSock : public InstanceGlobale<FrmEnvoirCourrielParWinSock> {
public:
    FrmEnvoirCourrielParWinSock();
    ~FrmEnvoirCourrielParWinSock();
    FrmEnvoirCourrielParWinSock(const FrmEnvoirCourrielParWinSock&) = delete;
    FrmEnvoirCourrielParWinSock& operator=(const FrmEnvoirCourrielParWinSock&) = delete;

    // Loads the form and binds a new socket object to socCourriel, messages on. True.
    bool LoadForm();

    // Resolves the defaults (server ServeurCourrielDefaut, recipient the support address,
    // sender CourrielExpediteurDefaut or else the recipient), then shows the dialog modally
    // while it sends the mail.
    bool ShowForm(const QString& EnteteForm, const QString& NomDuServeurDeCourriel, const QString& DePrenomNom,
                  const QString& DeCourriel, const QString& APrenomNom, const QString& ACourriel,
                  const QString& SujetDuCourriel, const QString& MessageDuCourriel);

    // Releases the socket object, unloads the form and releases the global instance: the
    // object must not be used after this call.
    void UnloadForm();

    rt::Form& form() { return *form_; }
    winsock::Winsock& socCourriel() { return *socCourriel_; }
    rt::Label* lblInfoCourriel(int16_t index) const;

private:
    void activer();
    bool xDialogueSMTP();
    bool xAttendreReponse(const QString& code);
    bool envoyer(const QString& texte);
    void statut(int32_t texte);

    std::unique_ptr<rt::Form> form_;
    std::unique_ptr<winsock::Winsock> socCourriel_;
    std::unique_ptr<QObject> liaison_; // carries the control's events to socket_; dies first
    std::unique_ptr<clsSocket> socket_;
    bool resultat_ = false;
    bool aEnvoyer_ = false;
    QString serveur_, nomExpediteur_, adresseExpediteur_, nomDestinataire_, adresseDestinataire_;
    QString sujet_, message_;
    // The prepared lines, each ended by CR LF.
    QString commandeExpediteur_, commandeDestinataire_, enteteDate_, enteteDe_, enteteA_, enteteSujet_, corps_,
        enteteMailer_;
};

} // namespace vora
