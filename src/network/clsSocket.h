// clsSocket: one Winsock control turned into blocking calls with a time-out: connect, send and
// wait until the text has gone, collect what arrives, and listen for an FTP data connection in
// active mode. The control's events reach the object through its host form, which calls the
// event routines (relierSocket wires them); the class raises no events of its own.
//
// Waits poll with events running and measure time on the run time's monotonic clock
// (rt::ElapsedMs): a wait that crosses midnight lasts its full time-out.
// Messages: a connect time-out shows library text 2164 (kind 6) when asked; a send time-out
// always shows it (kind 14, warning icon); errors of the control show the "WINSOCK" boxes of
// ErrorEvent when the messages flag is on.
#pragma once

#include "winsock/winsock.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>

namespace vora {

class clsSocket {
public:
    // Operation states.
    enum Operation : int16_t { AucuneOperation = 0, Connexion = 1, Envoi = 2, Terminee = 3, Echec = 4 };

    clsSocket() = default;
    // Disconnects when still connected.
    ~clsSocket();
    clsSocket(const clsSocket&) = delete;
    clsSocket& operator=(const clsSocket&) = delete;

    // Binds the control (which must outlive the object or be closed by its owner first),
    // closes it, sets TCP and empties Data. Always true.
    bool Initialise(winsock::Winsock& ctrlSocket, bool pAfficherMessageErreurConnexion);

    // Connects to HostName:HostPort (port 0 means 210) and waits until the control connects,
    // fails, `Annuler` turns true or `SocketTimeOut` seconds pass. True when the control's
    // State is connected (7) at the end.
    bool Connect(const QString& HostName, int32_t HostPort, bool* Annuler = nullptr, int16_t SocketTimeOut = 0,
                 bool pAfficherMessageErreurConnexion = false);

    // With `Passive` false, listens on a free local port (unless already connected or
    // listening) and returns "a,b,c,d,p1,p2": LocalIP with commas and the port's two bytes.
    // With `Passive` true returns an empty text. Either way the object counts as connected.
    // `HostPort` and `Annuler` have no effect.
    QString Listen(const QString& LocalIP, int32_t HostPort, bool* Annuler = nullptr, int16_t SocketTimeOut = 0,
                   bool Passive = false);

    void Disconnect();

    // Sends the text and waits until the control reports it gone. False on a closed socket
    // (no wait), on an error of the control, when `Annuler` turns true or on a time-out (the
    // time-out of the last Connect or Listen).
    bool Send(const QString& Data, bool& Annuler);

    // Event routines, called by the host form from the control's events.
    void ConnectEvent();
    void SendCompleteEvent();
    void DataArrivalEvent();
    void CloseEvent();
    void ErrorEvent(int32_t Number, const QString& Description, int32_t Scode, const QString& Source);

    // The control's RemoteHost while connected, else an empty text.
    QString HostNameConnected() const;

    // Everything received since it was last emptied, in arrival order.
    const QString& Data() const { return data_; }
    void LeData(const QString& data) { data_ = data; }

    bool connecte() const { return connecte_; }
    int16_t operation() const { return operation_; }

private:
    bool expire(int64_t debut) const;

    QPointer<winsock::Winsock> controle_;
    QString data_;
    bool connecte_ = false;
    bool messages_ = false;
    int16_t operation_ = AucuneOperation;
    int16_t delai_ = 0;
};

// What a host form does with its control's events: each one calls the matching event routine
// of `socket`, for as long as `hote` lives.
void relierSocket(winsock::Winsock& controle, clsSocket& socket, QObject* hote);

} // namespace vora
