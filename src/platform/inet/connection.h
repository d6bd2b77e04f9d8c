// One FTP control connection over libcurl, for the handle layer (not for callers).
// A connection owns one easy handle inside its own multi handle: every request goes through
// the multi's connection cache, so the control connection made at login is reused by every
// later request while the server keeps it; a dropped one is made again with the same login.
// Requests are driven step by step, so that a caller can let events run between steps,
// feed an upload block by block, or stop a transfer; nothing of the caller runs inside curl.
// While it waits for the network a connection lets the program's events run, all but user
// input, so that its windows stay painted and its timers run.
// Waits are bounded as the platform's library bounds them: a server that has not spoken
// within the connect limit, or a request that hears nothing (no reply, no byte moving)
// for the receive limit while the layer waits, ends with 12002. Only time spent waiting
// counts, so that a caller pausing between two block writes never times out.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace inet::detail {

// The error number for a curl result (0 for success); 12003 where the server refused.
uint32_t errorForCurlCode(int curlCode);

// How long the layer waits for the network, in milliseconds (0: without end). The defaults
// are the platform library's.
struct Limits {
    static constexpr uint32_t defaultConnect = 60'000;
    static constexpr uint32_t defaultReceive = 30'000;
    uint32_t connect = defaultConnect; // until the server's greeting
    uint32_t receive = defaultReceive; // between two signs of life afterwards
};

// Where to connect and how.
struct Site {
    enum class Proxy { System, None, Given };
    QString host;
    uint16_t port = 21;
    QString user;
    QString password;
    bool passive = false;
    Proxy proxyMode = Proxy::System;
    QString proxy; // "host:port", with Proxy::Given
};

// One request: optional raw commands, then a listing, a download, an upload or nothing.
struct Request {
    QString path;               // absolute remote path; a folder ends with "/"
    bool noBody = false;        // commands only
    bool upload = false;
    bool ascii = false;
    QList<QByteArray> commands; // their replies are checked one by one
    std::function<bool(const char*, size_t)> sink; // received bytes; false stops the transfer
    std::function<size_t(char*, size_t)> source;   // bytes to send; pause() when none are ready
};

class Connection {
public:
    explicit Connection(Site site);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Starts a request; 0, or the error number when it cannot start.
    uint32_t start(Request request);
    // Lets the running request go on as far as it can without waiting; true once it has ended.
    bool step();
    // Waits at most `ms` for the network to let the request go on, letting events other
    // than user input run meanwhile; ends the request with 12002 once a limit is passed.
    void wait(int ms);
    // Ends the request (stopping it when it still runs); 0 or the error number.
    uint32_t finish();
    // Whole request: start, steps, finish. `between` runs after each step, outside curl;
    // when it answers false the request stops and gives `stoppedError`.
    uint32_t run(Request request, const std::function<bool()>& between = {},
                 uint32_t stoppedError = 0);

    bool running() const { return running_; }
    void setLimits(const Limits& limits) { limits_ = limits; }
    const Limits& limits() const { return limits_; }
    // The source said it had nothing yet: what it will say when asked again.
    static size_t pause();
    // What a source answers when it cannot go on.
    static size_t abortTransfer();
    // The source has bytes again.
    void resume();

    // The server's last complete reply, as it sent it (code and text).
    QString lastReply() const { return lastReply_; }
    // The folder the server put us in at login.
    QString entryPath() const { return entryPath_; }
    // Control connections opened so far (1 while the first one is reused).
    int connectionsOpened() const { return connectionsOpened_; }

private:
    struct Reply {
        QByteArray verb;
        int code = 0;
        QString text;
    };
    struct Curl;

    static int onDebug(void*, int type, char* data, size_t size, void* self);
    static size_t onWrite(char* data, size_t size, size_t count, void* self);
    static size_t onRead(char* data, size_t size, size_t count, void* self);
    void takeLine(int type, const QByteArray& line);
    void heard();
    uint32_t errorOf(int curlCode);

    Site site_;
    std::unique_ptr<Curl> curl_;
    Request request_;
    bool running_ = false;
    bool done_ = false;
    bool stopped_ = false;
    int result_ = 0;
    QByteArray verb_;          // verb of the last command sent (never its argument)
    QStringList pendingLines_; // lines of a reply that spans several
    QList<Reply> replies_;     // replies of the running request
    QString lastReply_;
    QString entryPath_;
    int connectionsOpened_ = 0;
    Limits limits_;
    bool spoken_ = false;   // the request has heard or sent something
    int64_t idleUs_ = 0;    // time waited since anything moved (µs)
    int64_t lastEvents_ = 0; // when events last ran (monotonic ms)
};

} // namespace inet::detail
