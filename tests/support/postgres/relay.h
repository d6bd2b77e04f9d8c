// A TCP relay on 127.0.0.1 in front of a server, to play a server that stops answering (a
// paused machine, a dead network path) or restarts, without touching the server that other
// tests share. It runs on a thread of its own.
#pragma once

#include <QString>
#include <QByteArray>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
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
    // Once, when the clients have sent bytes holding `pattern` (a statement's text) for the
    // `nth` time, runs `stop` on the relay's thread, which stops the server for real: the
    // statement meets the stopped server in flight, as it may in a real stop. Then every client
    // gets what its server connection said last and its end. What a client sends of one
    // statement comes in one piece here.
    void stopServerWhenClientSends(const QByteArray& pattern, int nth, std::function<void()> stop);
    // `stop` has run.
    bool serverStopped() const;
    // Once, when a server has sent bytes holding `pattern` (a statement's answer), runs `hook`
    // on the relay's thread just before passing on what its client sends next (the commit of
    // that statement, say): `hook` may stop the server's process, which then finds those bytes
    // waiting when it wakes.
    void beforeClientSendsAfterServerSent(const QByteArray& pattern, std::function<void()> hook);
    // Once, when a server has sent bytes holding `pattern`, what its client sends from then on
    // (its end of the stream included) is held back, as on a slow network path, until the relay
    // takes its next new connection: it reaches the server first, before that connection is
    // served.
    void holdClientAfterServerSent(const QByteArray& pattern);
    // The same the other way: once a client has sent bytes holding `pattern`, what its server
    // sends from then on is held back until the relay takes its next new connection (a cancel
    // request, say).
    void holdServerAfterClientSent(const QByteArray& pattern);

    // From now on, what passes either way reaches the other end `each` later, in order, as over a
    // network path with that latency (a round trip costs twice `each`).
    void setLatency(std::chrono::microseconds each);

    // From now on, `from` in what the servers send becomes `to`, of the same length (a server's
    // version as it tells it at login, say). What a server sends at once comes in one piece here.
    void rewriteServerBytes(const QByteArray& from, const QByteArray& to);

    // Everything the clients have sent so far, in the order it came (statements' texts among it).
    QByteArray clientBytes() const;

private:
    enum class Order { None, Freeze, Thaw, Drop, Stop };
    void send(Order order);
    void run();
    // Copies what `from` has to `to`, looking at a client's bytes first; false at the end of
    // the stream or on an error.
    bool pass(int from, int to, bool fromClient);
    // Sends the held bytes to their server (and the client's end after them).
    void release();
    // Sends `n` bytes to `to`, at once or once the latency has passed; false when `to` is gone.
    bool forward(int to, const char* data, size_t n);
    // Sends what is late and due now; when the next is due (none: nothing is late).
    std::optional<std::chrono::steady_clock::time_point> sendDue();
    // Sends at once what is on its way to `fd`, whose connection ends.
    void forgetLate(int fd);
    void forgetHold();

    int listener_ = -1;
    int port_ = 0;
    int wake_[2] = {-1, -1};
    QString upstreamHost_;
    int upstreamPort_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable done_;
    Order order_ = Order::None;
    int open_ = 0;
    QByteArray pattern_;
    int left_ = 0;
    std::function<void()> stop_;
    bool stopped_ = false;
    bool drain_ = false; // the relay's thread alone: its connections end as the stopped server's
    QByteArray answerPattern_;
    bool answered_ = false;
    std::function<void()> hook_;
    std::chrono::microseconds latency_{0};
    // The relay's thread alone: bytes on their way to an end, with when they are due there.
    struct Late {
        std::chrono::steady_clock::time_point due;
        QByteArray bytes;
    };
    std::map<int, std::deque<Late>> late_;
    QByteArray rewriteFrom_;
    QByteArray rewriteTo_;
    QByteArray sent_;
    QByteArray holdPattern_;
    bool holdClient_ = true; // what is held: the client's bytes, else the server's
    bool holdArmed_ = false;
    // The relay's thread alone: the end the held bytes go to, those bytes, and whether the
    // sender's end of the stream came among them.
    int heldTo_ = -1;
    QByteArray held_;
    bool heldEnd_ = false;
    std::thread thread_;
};

} // namespace adotest
