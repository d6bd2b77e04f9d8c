// The Winsock control's connection states and events over QTcpSocket / QTcpServer.
#include "winsock/winsock.h"

#include "winapi/codepage.h"

#include <QHostInfo>
#include <QMetaObject>
#include <QPointer>

namespace winsock {
namespace {

// Refuses 0, so callers for which 0 means any port test for it first. The check must come before
// the casts to quint16, where 65536 would wrap to 0.
bool validPort(int32_t port)
{
    return port >= 1 && port <= 65535;
}

void systemResolver(const QString& host, std::function<void(QList<QHostAddress>)> done)
{
    // A failed lookup is passed on as an empty list, which onResolved turns into error 11001.
    QHostInfo::lookupHost(host, [done = std::move(done)](const QHostInfo& info) {
        done(info.error() == QHostInfo::NoError ? info.addresses() : QList<QHostAddress>{});
    });
}

// One address to connect to: the first IPv4 one, else the first one.
QHostAddress pick(const QList<QHostAddress>& addresses)
{
    for (const QHostAddress& a : addresses) {
        if (a.protocol() == QAbstractSocket::IPv4Protocol)
            return a;
    }
    return addresses.front();
}

} // namespace

Winsock::Winsock(QObject* parent)
    : QObject(parent), resolver_(systemResolver)
{
    connect(&socket_, &QTcpSocket::connected, this, [this] {
        // A connection only counts when connectTo started it and neither Close nor fail has
        // changed the state since.
        if (state_ != sckConnecting)
            return;
        state_ = sckConnected;
        // When LocalPort was 0 the system chose the port, and it is known only now.
        localPort_ = socket_.localPort();
        emit connected();
    });
    connect(&socket_, &QTcpSocket::errorOccurred, this, &Winsock::onSocketError);
    connect(&socket_, &QTcpSocket::disconnected, this, &Winsock::onDisconnected);
    connect(&socket_, &QTcpSocket::readyRead, this, &Winsock::onReadyRead);
    connect(&socket_, &QTcpSocket::bytesWritten, this, &Winsock::onBytesWritten);
}

// Close sets the state to sckClosed before it aborts the socket, so a disconnected signal raised
// by the abort emits no event from an object being destroyed.
Winsock::~Winsock()
{
    Close();
}

Status Winsock::setProtocol(int16_t protocol)
{
    if (protocol != sckTCPProtocol)
        return Status::of(sckInvalidPropertyValue);
    protocol_ = protocol;
    return {};
}

void Winsock::setResolver(Resolver resolver)
{
    // An empty function brings the system resolver back, since calling an empty std::function in
    // Connect would throw.
    resolver_ = resolver ? std::move(resolver) : Resolver(systemResolver);
}

Status Winsock::Connect(const QString& remoteHost, int32_t remotePort)
{
    // Both properties are stored before any check, so they keep the new values even when Connect
    // refuses.
    remoteHost_ = remoteHost;
    remotePort_ = remotePort;
    return Connect();
}

Status Winsock::Connect()
{
    if (state_ != sckClosed)
        return Status::of(sckInvalidOp);
    if (!validPort(remotePort_) || (localPort_ != 0 && !validPort(localPort_)))
        return Status::of(sckInvalidPropertyValue);

    // Each start takes a new number that its queued answer carries along. With Connect taking 1,
    // Close 2 and the next Connect 3, a late answer for 1 no longer matches and is dropped by
    // onResolved.
    const quint64 attempt = ++attempt_;
    // QHostAddress is null for text that is not an address, which sends names on to the resolver.
    const QHostAddress literal(remoteHost_.trimmed());
    if (!literal.isNull()) {
        state_ = sckHostResolved;
        // Connecting from here would report a refusal before Connect returns.
        QMetaObject::invokeMethod(this, [this, attempt, literal] { onResolved(attempt, {literal}); },
                                  Qt::QueuedConnection);
        return {};
    }
    state_ = sckResolvingHost;
    // The resolver may answer after this object is gone, so its callback holds a guarded pointer
    // and not `this`.
    QPointer<Winsock> self(this);
    resolver_(remoteHost_.trimmed(), [self, attempt](QList<QHostAddress> addresses) {
        if (!self)
            return;
        // Queued even when the resolver answers at once, so that no event is raised from inside
        // Connect.
        QMetaObject::invokeMethod(self, [self, attempt, addresses] { self->onResolved(attempt, addresses); },
                                  Qt::QueuedConnection);
    });
    return {};
}

void Winsock::onResolved(quint64 attempt, const QList<QHostAddress>& addresses)
{
    if (attempt != attempt_ || (state_ != sckResolvingHost && state_ != sckHostResolved))
        return;
    if (addresses.isEmpty()) {
        fail(sckHostNotFound);
        return;
    }
    state_ = sckHostResolved;
    connectTo(pick(addresses));
}

void Winsock::connectTo(const QHostAddress& address)
{
    // Set before the socket is used, because the connected and error handlers ignore a socket that
    // is not in this state.
    state_ = sckConnecting;
    // The local port has to be bound before connectToHost; with 0 the bind is skipped and the
    // system picks one.
    if (localPort_ != 0 && !socket_.bind(QHostAddress::Any, static_cast<quint16>(localPort_))) {
        fail(fromSocketError(socket_.error(), true));
        return;
    }
    socket_.connectToHost(address, static_cast<quint16>(remotePort_));
}

Status Winsock::Listen()
{
    if (state_ != sckClosed)
        return Status::of(sckInvalidOp);
    if (localPort_ < 0 || localPort_ > 65535)
        return Status::of(sckInvalidPropertyValue);
    // Every interface, as the control does: a peer elsewhere connects back to this port.
    if (!server_.listen(QHostAddress::Any, static_cast<quint16>(localPort_)))
        return Status::of(fromSocketError(server_.serverError(), false));
    ++attempt_;
    // Replaces a requested 0 with the port the system gave.
    localPort_ = server_.serverPort();
    state_ = sckListening;
    return {};
}

Status Winsock::SendData(const QString& data)
{
    return SendData(winapi::toWindows1252(data));
}

Status Winsock::SendData(const QByteArray& data)
{
    if (state_ != sckConnected)
        return Status::of(sckWrongProtocol);
    // onBytesWritten raises SendComplete only while this is set.
    sending_ = true;
    if (data.isEmpty()) {
        // Nothing goes on the wire, so no write will finish: the event comes all the same.
        emitSendCompleteLater();
        return {};
    }
    // A partial write counts as a failure; clearing the flag keeps SendComplete from following a
    // refused call.
    if (socket_.write(data) != data.size()) {
        sending_ = false;
        return Status::of(fromSocketError(socket_.error(), false));
    }
    return {};
}

// Checks everything again when the queued call runs. If bytes of an earlier SendData are still
// waiting, the event is left to onBytesWritten; if two empty sends were queued, the first call
// clears sending_ and the second emits nothing.
void Winsock::emitSendCompleteLater()
{
    const quint64 attempt = attempt_;
    QMetaObject::invokeMethod(this, [this, attempt] {
        if (attempt == attempt_ && sending_ && socket_.bytesToWrite() == 0) {
            sending_ = false;
            emit sendComplete();
        }
    }, Qt::QueuedConnection);
}

void Winsock::onBytesWritten()
{
    // Several SendData calls made before the buffer drains share one SendComplete. The flag is
    // cleared before the signal, so a handler that sends again sets it anew.
    if (sending_ && socket_.bytesToWrite() == 0) {
        sending_ = false;
        emit sendComplete();
    }
}

Status Winsock::GetData(QString& data)
{
    QByteArray bytes;
    const Status status = GetData(bytes);
    // On a refusal the caller's text is left as it was.
    if (status.ok())
        data = winapi::fromWindows1252(bytes);
    return status;
}

Status Winsock::GetData(QByteArray& data)
{
    // Data that arrived before the peer closed stays readable until Close.
    if (received_.isEmpty() && state_ != sckConnected && state_ != sckClosing)
        return Status::of(sckWrongProtocol);
    // Hands over the whole buffer. On an open connection with nothing waiting, this succeeds with
    // empty data.
    data = received_;
    received_.clear();
    return {};
}

void Winsock::onReadyRead()
{
    const QByteArray chunk = socket_.readAll();
    if (chunk.isEmpty())
        return;
    received_.append(chunk);
    // Reports the total waiting, not the size of this chunk: 100 bytes and then 50, with no
    // GetData between, give 100 and then 150.
    emit dataArrival(static_cast<int32_t>(received_.size()));
}

void Winsock::onDisconnected()
{
    // Close and fail change the state before they abort the socket, so only a disconnection they
    // did not cause gets past this test.
    if (state_ != sckConnected)
        return;
    state_ = sckClosing;
    sending_ = false;
    emit closed();
}

void Winsock::onSocketError(QAbstractSocket::SocketError socketError)
{
    // The peer's orderly close is the Close event, not an error.
    if (socketError == QAbstractSocket::RemoteHostClosedError && state_ == sckConnected)
        return;
    if (state_ != sckConnecting && state_ != sckConnected)
        return;
    // The state is read here, before fail overwrites it, to choose between "unreachable" and
    // "aborted".
    fail(fromSocketError(socketError, state_ == sckConnecting));
}

void Winsock::fail(int32_t number)
{
    // Must precede abort(), or onDisconnected could take the abort for the peer's close. received_
    // is kept, so GetData still returns what came before the error; a new Connect needs Close
    // first, since it refuses any state but sckClosed.
    state_ = sckError;
    sending_ = false;
    socket_.abort();
    const QString source = objectName().isEmpty() ? QStringLiteral("Winsock") : objectName();
    emit error(number, describe(number), scodeOf(number), source);
}

void Winsock::Close()
{
    // Makes queued resolutions and SendComplete calls stale, even if a new connection starts
    // before they run.
    ++attempt_;
    state_ = sckClosed;
    sending_ = false;
    received_.clear();
    socket_.abort();
    server_.close();
}

} // namespace winsock
