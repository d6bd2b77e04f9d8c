// A TCP relay on 127.0.0.1 in front of a server, to play a server that stops answering (a
// paused machine, a dead network path) or restarts, without touching the server that other
// tests share. It runs on a thread of its own.
#pragma once

#include <QString>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace adotest {

class Relay {
public:
    // Listens on a free port of 127.0.0.1 and forwards every connection to host:port.
    Relay(const QString& host, int port);
    ~Relay();
    Relay(const Relay&) = delete;
    Relay& operator=(const Relay&) = delete;

    int port() const { return port_; }
    // The text (a connection text, a database location) with the server's "host:port" made the
    // relay's.
    QString through(const QString& text) const;
    bool ok() const { return listener_ >= 0; }
    // Nothing passes any more, either way, and new connections wait unserved: the peers see a
    // server that has stopped.
    void freeze();
    void thaw();
    // Closes every connection relayed so far, as a server restart does.
    void dropAll();
    // Connections relayed so far and still open.
    int open() const;

private:
    enum class Order { None, Freeze, Thaw, Drop, Stop };
    void send(Order order);
    void run();

    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    QString upstreamHost_;
    int upstreamPort_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    Order order_ = Order::None;
    int open_ = 0;
    std::thread thread_;
};

} // namespace adotest
