// Test helpers: waiting on the event loop, a record of a control's events, a local peer.
#pragma once

#include "winsock/winsock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace wstest {

// Runs the event loop until `done` holds; false when it never did (a generous bound that only
// keeps a broken build from hanging, not a measure of speed).
inline bool waitUntil(const std::function<bool()>& done, int boundMs = 15000)
{
    QDeadlineTimer deadline(boundMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
}

// Lets everything already queued run (events that should not come get their chance to).
inline void drainEvents()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Every event of one control, in order: "Connect", "SendComplete", "DataArrival 5", "Close",
// "Error 10061"; the last error's arguments are kept whole.
struct EventLog {
    QStringList events;
    int32_t errorNumber = 0;
    QString errorDescription;
    int32_t errorScode = 0;
    QString errorSource;

    explicit EventLog(winsock::Winsock& ws)
    {
        QObject::connect(&ws, &winsock::Winsock::connected, [this] { events << "Connect"; });
        QObject::connect(&ws, &winsock::Winsock::sendComplete, [this] { events << "SendComplete"; });
        QObject::connect(&ws, &winsock::Winsock::dataArrival,
                         [this](int32_t total) { events << QStringLiteral("DataArrival %1").arg(total); });
        QObject::connect(&ws, &winsock::Winsock::closed, [this] { events << "Close"; });
        QObject::connect(&ws, &winsock::Winsock::error,
                         [this](int32_t number, const QString& description, int32_t scode, const QString& source) {
                             events << QStringLiteral("Error %1").arg(number);
                             errorNumber = number;
                             errorDescription = description;
                             errorScode = scode;
                             errorSource = source;
                         });
    }
    bool has(const QString& event) const { return events.contains(event); }
};

// A peer listening on 127.0.0.1 that takes one connection and reads what comes.
class LocalPeer {
public:
    LocalPeer() { server_.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server_.serverPort(); }

    // The accepted connection, waiting for it when needed; null when none came.
    QTcpSocket* accepted()
    {
        if (!conn_ && waitUntil([this] { return server_.hasPendingConnections(); }))
            conn_.reset(server_.nextPendingConnection());
        return conn_.get();
    }
    // Waits until `size` bytes have come and returns everything received so far.
    QByteArray readAtLeast(qsizetype size)
    {
        QTcpSocket* c = accepted();
        if (!c)
            return {};
        waitUntil([&] {
            got_.append(c->readAll());
            return got_.size() >= size;
        });
        return got_;
    }
    void write(const QByteArray& bytes)
    {
        QTcpSocket* c = accepted();
        c->write(bytes);
        c->flush();
    }
    QTcpServer& server() { return server_; }

private:
    QTcpServer server_;
    std::unique_ptr<QTcpSocket> conn_;
    QByteArray got_;
};

// A port on 127.0.0.1 where nobody listens (taken from the system, then given back).
inline quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace wstest
