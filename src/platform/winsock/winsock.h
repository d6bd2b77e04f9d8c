// The Winsock control over QTcpSocket and QTcpServer: one TCP connection, or one listening
// port, driven by properties and methods and reporting through events (Qt signals) that arrive
// from the event loop, never from inside the method that caused them.
//
// Offered: Protocol (TCP only), LocalPort, RemoteHost, RemotePort, State; Connect, Listen,
// SendData, GetData, Close; events Connect, SendComplete, DataArrival, Close, Error.
// Left out: UDP (Bind, RemoteHostIP), ConnectionRequest and Accept (a listening control keeps
// incoming connections waiting), SendProgress, PeekData, the Error event's help file, help
// context and CancelDisplay arguments.
//
// Methods refuse at once with a Status (the errors the control raises): 40020 Connect or Listen
// when the control is not closed, 40006 SendData or GetData without a connection, 380 a port
// outside 1-65535 or a protocol other than TCP, 10048 Listen on a port already taken.
// Failures met later arrive by the Error event and leave the State at 9: 11001 host not found,
// 10061 refused, 10051 unreachable, and the other numbers of winsock/errors.h. The peer's close
// (and a reset, which Qt does not tell apart from it) is the Close event, State 8 until Close.
#pragma once

#include "winsock/errors.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>
#include <cstdint>
#include <functional>

namespace winsock {

enum ProtocolConstants : int16_t { sckTCPProtocol = 0, sckUDPProtocol = 1 };

enum StateConstants : int16_t {
    sckClosed = 0,
    sckOpen = 1,
    sckListening = 2,
    sckConnectionPending = 3,
    sckResolvingHost = 4,
    sckHostResolved = 5,
    sckConnecting = 6,
    sckConnected = 7,
    sckClosing = 8, // the peer closed; what it sent before can still be read
    sckError = 9,
};

class Winsock : public QObject {
    Q_OBJECT

public:
    // Turns a host name into addresses and calls `done` with them (an empty list: not found).
    // `done` may be called at once or later from the event loop.
    using Resolver = std::function<void(const QString& host, std::function<void(QList<QHostAddress>)> done)>;

    explicit Winsock(QObject* parent = nullptr);
    ~Winsock() override;
    Winsock(const Winsock&) = delete;
    Winsock& operator=(const Winsock&) = delete;

    int16_t Protocol() const { return protocol_; }
    Status setProtocol(int16_t protocol);

    // The port to listen on or connect from (0: any); once connected or listening, the port in use.
    int32_t LocalPort() const { return localPort_; }
    void setLocalPort(int32_t port) { localPort_ = port; }

    QString RemoteHost() const { return remoteHost_; }
    void setRemoteHost(const QString& host) { remoteHost_ = host; }
    int32_t RemotePort() const { return remotePort_; }
    void setRemotePort(int32_t port) { remotePort_ = port; }

    int16_t State() const { return state_; }

    // Starts connecting to RemoteHost:RemotePort (an address, or a name resolved first);
    // the Connect or the Error event follows. The two-argument form sets both properties first.
    Status Connect();
    Status Connect(const QString& remoteHost, int32_t remotePort);

    // Listens on LocalPort on every interface (0: a free port, then read from LocalPort).
    Status Listen();

    // Queues text (sent as Windows-1252) or bytes; SendComplete follows once all is gone.
    Status SendData(const QString& data);
    Status SendData(const QByteArray& data);

    // Takes everything received and not yet taken, as text (Windows-1252) or bytes.
    Status GetData(QString& data);
    Status GetData(QByteArray& data);

    // Closes the connection or the listening port, drops unread data, back to sckClosed.
    // Raises no event.
    void Close();

    // Replaces the name resolution (the system's by default).
    void setResolver(Resolver resolver);

signals:
    void connected();                     // the Connect event
    void sendComplete();                  // the SendComplete event
    void dataArrival(int32_t bytesTotal); // the DataArrival event: bytes waiting for GetData
    void closed();                        // the Close event: the peer closed the connection
    void error(int32_t number, const QString& description, int32_t scode, const QString& source);

private:
    void connectTo(const QHostAddress& address);
    void fail(int32_t number);
    void onResolved(quint64 attempt, const QList<QHostAddress>& addresses);
    void onSocketError(QAbstractSocket::SocketError socketError);
    void onDisconnected();
    void onReadyRead();
    void onBytesWritten();
    void emitSendCompleteLater();

    QTcpSocket socket_;
    QTcpServer server_;
    Resolver resolver_;
    QByteArray received_;
    QString remoteHost_;
    int32_t remotePort_ = 0;
    int32_t localPort_ = 0;
    int16_t protocol_ = sckTCPProtocol;
    int16_t state_ = sckClosed;
    bool sending_ = false;
    // Counts Close calls and connections, so that a late resolution or queued event of an
    // earlier connection is dropped.
    quint64 attempt_ = 0;
};

} // namespace winsock
