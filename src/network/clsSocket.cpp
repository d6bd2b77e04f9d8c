// clsSocket: blocking connect and send over the Winsock control, and its event routines.
#include "network/clsSocket.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/textes.h"
#include "runtime/clock.h"
#include "runtime/msgbox.h"

namespace vora {

namespace {

constexpr int16_t messageAvertissement = 48;
constexpr int32_t passeConnexionMs = 100;

// The caller's flag is optional: a null pointer means that the wait cannot be cancelled.
bool annule(const bool* annuler)
{
    return annuler && *annuler;
}

} // namespace

clsSocket::~clsSocket()
{
    if (connecte_)
        Disconnect();
}

// The new control is bound before Disconnect runs, so it is this one that gets closed, not one
// bound earlier. The close must come before setProtocol, because a Winsock control takes a new
// protocol only while closed.
bool clsSocket::Initialise(winsock::Winsock& ctrlSocket, bool pAfficherMessageErreurConnexion)
{
    messages_ = pAfficherMessageErreurConnexion;
    controle_ = &ctrlSocket;
    Disconnect();
    controle_->setProtocol(winsock::sckTCPProtocol);
    connecte_ = false;
    data_.clear();
    return true;
}

bool clsSocket::expire(int64_t debut) const
{
    // delai_ is in seconds and the clock in milliseconds: with 30, the wait has expired at 30001
    // ms but not yet at 30000. With 0 it expires as soon as one millisecond has gone by.
    return rt::ElapsedMs() - debut > int64_t(delai_) * 1000;
}

bool clsSocket::Connect(const QString& HostName, int32_t HostPort, bool* Annuler, int16_t SocketTimeOut,
                        bool pAfficherMessageErreurConnexion)
{
    if (!controle_)
        return false;
    delai_ = SocketTimeOut;
    if (HostPort == 0)
        HostPort = 210;
    data_.clear();
    controle_->setLocalPort(0);
    controle_->setRemoteHost(HostName);
    controle_->setRemotePort(HostPort);

    // Set before the control is asked to connect, so that an event raised during the call is not
    // overwritten. ConnectEvent (Terminee) or ErrorEvent (Echec) moves it on and so ends the loop
    // below.
    operation_ = Connexion;
    const int64_t debut = rt::ElapsedMs();
    if (!controle_->Connect().ok()) {
        // The control refuses at once (not closed, bad port): the connect has failed.
        operation_ = Echec;
        return false;
    }
    bool expiree = false;
    while (!annule(Annuler) && operation_ == Connexion && !expiree) {
        rt::WaitEvents(passeConnexionMs);
        // The state is read again after the events have run: a connect that ended in this very
        // pass is not counted as a time-out, however late it came.
        expiree = operation_ == Connexion && expire(debut);
    }
    // The events of the wait may have destroyed the control, in which case the QPointer is null.
    // The result is taken before the message box, so nothing that happens while the box is open
    // changes it.
    const bool resultat = controle_ && controle_->State() == winsock::sckConnected;
    if (expiree && pAfficherMessageErreurConnexion)
        LIB_Message(EntLib(2164), 6);
    return resultat;
}

QString clsSocket::Listen(const QString& LocalIP, int32_t /*HostPort*/, bool* /*Annuler*/, int16_t SocketTimeOut,
                          bool Passive)
{
    delai_ = SocketTimeOut;
    QString resultat;
    if (!Passive && controle_) {
        const int16_t etat = controle_->State();
        if (etat != winsock::sckConnected && etat != winsock::sckListening) {
            controle_->Close();
            controle_->setLocalPort(0);
            controle_->Listen();
        }
        // Read after Listen, because port 0 lets the system choose and the real number is known
        // only then. Port 5001 gives 5001 / 256 = 19 and 5001 % 256 = 137, so the text ends in
        // ",19,137".
        const int32_t port = controle_->LocalPort();
        resultat = QString(LocalIP).replace(u'.', u',') + QStringLiteral(",") + LIB_CStr(port / 256) +
                   QStringLiteral(",") + LIB_CStr(port % 256);
    }
    connecte_ = true;
    return resultat;
}

void clsSocket::Disconnect()
{
    if (controle_)
        controle_->Close();
    connecte_ = false;
}

bool clsSocket::Send(const QString& Data, bool& Annuler)
{
    if (!controle_)
        return false;
    // Set before SendData for the same reason as in Connect: a completion raised inside the call
    // must not be lost.
    operation_ = Envoi;
    const int64_t debut = rt::ElapsedMs();
    const winsock::Status statut = controle_->SendData(Data);
    if (statut.number == winsock::sckWrongProtocol) {
        controle_->Close();
        return false;
    }
    if (!statut.ok()) {
        operation_ = Echec;
        return false;
    }
    bool expiree = false;
    while (!Annuler && operation_ == Envoi && !expiree) {
        rt::PassEvents();
        expiree = operation_ == Envoi && expire(debut);
    }
    if (expiree)
        LIB_Message(EntLib(2164), 14, QString(), messageAvertissement);
    // A cancel that arrives in the same pass as the completion still answers False, although the
    // text has gone. A completion that comes while the time-out box is open does not turn the
    // answer into True either.
    return operation_ != Echec && !Annuler && !expiree;
}

void clsSocket::ConnectEvent()
{
    connecte_ = true;
    operation_ = Terminee;
}

void clsSocket::SendCompleteEvent()
{
    operation_ = Terminee;
}

// Each arrival is appended, so a reply that comes in several pieces builds up in data_ until
// Connect, Initialise or LeData replaces it. operation_ is left alone: incoming data does not end
// a wait of Send.
void clsSocket::DataArrivalEvent()
{
    if (!controle_)
        return;
    QString recu;
    const winsock::Status statut = controle_->GetData(recu);
    if (statut.number == winsock::sckWrongProtocol)
        controle_->Close();
    else if (statut.ok())
        data_ += recu;
}

void clsSocket::CloseEvent()
{
    connecte_ = false;
}

void clsSocket::ErrorEvent(int32_t Number, const QString& Description, int32_t Scode, const QString& Source)
{
    // This flag comes from Initialise; the parameter of the same name in Connect governs the
    // time-out message alone.
    if (messages_) {
        const QString titre = QStringLiteral("WINSOCK");
        switch (Number) {
        case winsock::sckHostNotFound:
            LIB_Message(EntLib(2165) + LIB_SautLigne(1) + (controle_ ? controle_->RemoteHost() : QString()) +
                            LIB_SautLigne(2) + EntLib(2170),
                        14, titre, messageAvertissement);
            break;
        case winsock::sckConnectionRefused:
            LIB_Message(EntLib(2166) + LIB_SautLigne(2) + EntLib(2170), 14, titre, messageAvertissement);
            break;
        case winsock::sckNetworkUnreachable:
            LIB_Message(EntLib(2167) + LIB_SautLigne(2) + EntLib(2168) + LIB_SautLigne(1) + EntLib(2169), 14, titre,
                        messageAvertissement);
            break;
        default:
            rt::MsgBox(QString::number(Number) + u' ' + Description + u' ' + QString::number(Scode) + u' ' + Source,
                       rt::vbOKOnly);
            break;
        }
    }
    // Outside the test on messages_, so that a waiting Connect or Send ends on an error even when
    // the boxes are off.
    operation_ = Echec;
}

QString clsSocket::HostNameConnected() const
{
    return connecte_ && controle_ ? controle_->RemoteHost() : QString();
}

// `hote` is the context object of the connections, so Qt drops them when it is destroyed. The
// lambdas hold `socket` by reference: it must live until `hote` or the control is gone.
void relierSocket(winsock::Winsock& controle, clsSocket& socket, QObject* hote)
{
    using winsock::Winsock;
    QObject::connect(&controle, &Winsock::connected, hote, [&socket] { socket.ConnectEvent(); });
    QObject::connect(&controle, &Winsock::sendComplete, hote, [&socket] { socket.SendCompleteEvent(); });
    QObject::connect(&controle, &Winsock::dataArrival, hote, [&socket](int32_t) { socket.DataArrivalEvent(); });
    QObject::connect(&controle, &Winsock::closed, hote, [&socket] { socket.CloseEvent(); });
    QObject::connect(&controle, &Winsock::error, hote,
                     [&socket](int32_t number, const QString& description, int32_t scode, const QString& source) {
                         socket.ErrorEvent(number, description, scode, source);
                     });
}

} // namespace vora
