// The relay: one poll() loop over the listening socket, a wake-up pipe and both ends of every
// relayed connection.
#include "support/postgres/relay.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace adotest {

namespace {

// Opens a blocking IPv4 connection and gives its descriptor to the caller, who must close it; -1
// stands for every failure, with nothing left open.
int connectTo(const QString& host, int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    if (::inet_pton(AF_INET, host.toLatin1().constData(), &a.sin_addr) != 1)
        return -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Each piece goes on as it came, as libpq's own socket sends it (no wait for a coalescing that
// would add tens of milliseconds to a request and its answer).
void noDelay(int fd)
{
    const int one = 1;
    ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
}

// Both descriptors of one relayed connection. An ended flag means that side's end of stream has
// already been passed on after a hold, so run() stops polling it while the other direction goes
// on.
struct Pair {
    int client;
    int server;
    bool clientEnded = false;
    bool serverEnded = false;
};

void closePair(const Pair& p)
{
    ::close(p.client);
    ::close(p.server);
}

// poll() without a time-out, or until `due` to the nanosecond: poll's milliseconds would turn a
// latency of one into two.
int pollUntil(std::vector<pollfd>& fds, std::optional<std::chrono::steady_clock::time_point> due)
{
    if (!due)
        return ::poll(fds.data(), fds.size(), -1);
    // A due time already past becomes zero, so ppoll only looks and returns. With 1.5 ms left, the
    // timespec is 0 s and 1500000 ns.
    const auto left = std::max(std::chrono::nanoseconds(0), *due - std::chrono::steady_clock::now());
    const timespec t{time_t(left.count() / 1000000000), long(left.count() % 1000000000)};
    return ::ppoll(fds.data(), fds.size(), &t, nullptr);
}

} // namespace

// sin_port stays 0, so the kernel picks a free port and getsockname reads it back. The thread
// starts last, once the port and the pipe it uses are set; after a failure there is no thread and
// ok() is false.
Relay::Relay(const QString& host, int port) : upstreamHost_(host), upstreamPort_(port)
{
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0
        || ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &len) != 0
        || ::pipe2(wake_, O_CLOEXEC) != 0) {
        if (listener_ >= 0)
            ::close(listener_);
        listener_ = -1;
        return;
    }
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { run(); });
}

// The loop polls the listener and the pipe, so they are closed only after the join. Stop has by
// then closed the pairs.
Relay::~Relay()
{
    if (thread_.joinable()) {
        send(Order::Stop);
        thread_.join();
    }
    for (int fd : {listener_, wake_[0], wake_[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
}

QString Relay::through(const QString& text) const
{
    QString t = text;
    return t.replace(upstreamHost_ + u':' + QString::number(upstreamPort_),
                     QStringLiteral("127.0.0.1:") + QString::number(port_));
}

void Relay::freeze()
{
    // Returns once the loop has taken the order. Like thaw() and dropAll(), it must not be called
    // from a `stop` or `hook` callback: those run on the loop's thread, which would then wait for
    // itself.
    send(Order::Freeze);
}

void Relay::thaw()
{
    send(Order::Thaw);
}

void Relay::dropAll()
{
    send(Order::Drop);
}

int Relay::open() const
{
    const std::lock_guard lock(mutex_);
    return open_;
}

// One read, then in this order: record or rewrite, arm a hold, hold back, run the hook, run the
// stop, forward. Held bytes return early, so they set off neither hook nor stop.
bool Relay::pass(int from, int to, bool fromClient)
{
    char buffer[65536];
    const ssize_t n = ::read(from, buffer, sizeof buffer);
    // The end of a held stream is only noted, and true keeps the pair open, so that release() can
    // still deliver the held bytes before that end.
    if (n <= 0 && to == heldTo_) {
        heldEnd_ = true;
        return true;
    }
    if (n <= 0)
        return false;
    {
        const std::lock_guard lock(mutex_);
        if (fromClient)
            sent_.append(buffer, n);
        // Done before the two pattern searches below, which therefore see the rewritten bytes. The
        // replacement has the length of the match, so the copy stays inside it.
        if (!fromClient && !rewriteFrom_.isEmpty()) {
            QByteArray bytes = QByteArray::fromRawData(buffer, n);
            for (qsizetype at = bytes.indexOf(rewriteFrom_); at >= 0; at = bytes.indexOf(rewriteFrom_, at + 1))
                std::memcpy(buffer + at, rewriteTo_.constData(), size_t(rewriteTo_.size()));
        }
        if (!fromClient)
            answered_ = answered_ || (hook_ && QByteArray::fromRawData(buffer, n).contains(answerPattern_));
        // What the other side sends from now on is held on its way here.
        if (holdArmed_ && holdClient_ != fromClient && QByteArray::fromRawData(buffer, n).contains(holdPattern_)) {
            holdArmed_ = false;
            // The side that sent the pattern becomes the held destination. These bytes themselves
            // go to the other end and still pass; for a held client, `from` is the server's
            // descriptor.
            heldTo_ = from;
        }
    }
    if (to == heldTo_) {
        held_.append(buffer, n);
        return true;
    }
    if (fromClient) {
        std::function<void()> hook;
        {
            const std::lock_guard lock(mutex_);
            if (answered_) {
                // Moved out under the lock so that it runs once, and called after the unlock,
                // since a callback may use methods that take the same mutex, such as open().
                hook = std::move(hook_);
                hook_ = nullptr;
                answered_ = false;
            }
        }
        if (hook)
            hook();
    }
    if (fromClient) {
        std::function<void()> stop;
        {
            const std::lock_guard lock(mutex_);
            // Counts the pieces that hold the pattern, not its occurrences. With nth = 2, the
            // first matching piece takes left_ to 1 and passes, the second takes it to 0 and runs
            // the stop; nth must be at least 1.
            if (stop_ && QByteArray::fromRawData(buffer, n).contains(pattern_) && --left_ == 0) {
                stop = std::move(stop_);
                stop_ = nullptr;
            }
        }
        if (stop) {
            // The bytes never reach the server, which is gone once `stop` returns.
            stop();
            // True keeps this pair in the list, so that run() drains it with the others at the end
            // of the round.
            drain_ = true;
            const std::lock_guard lock(mutex_);
            stopped_ = true;
            return true;
        }
    }
    return forward(to, buffer, size_t(n));
}

bool Relay::forward(int to, const char* data, size_t n)
{
    std::chrono::microseconds latency;
    {
        const std::lock_guard lock(mutex_);
        latency = latency_;
    }
    if (latency.count() > 0) {
        // Queued bytes count as sent: a destination that has gone shows only later, when its own
        // socket is read.
        late_[to].push_back({std::chrono::steady_clock::now() + latency, QByteArray(data, qsizetype(n))});
        return true;
    }
    for (size_t sent = 0; sent < n;) {
        // send() may take only part of the data, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the test program.
        const ssize_t w = ::send(to, data + sent, n - sent, MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        sent += size_t(w);
    }
    return true;
}

// Gives run() its next poll deadline. With a latency of 2 ms, pieces read at 0 and 1 ms are due at
// 2 and 3; the call at 2 sends the first and returns 3.
std::optional<std::chrono::steady_clock::time_point> Relay::sendDue()
{
    const auto now = std::chrono::steady_clock::now();
    std::optional<std::chrono::steady_clock::time_point> next;
    for (auto& [to, queue] : late_) {
        while (!queue.empty() && queue.front().due <= now) {
            const QByteArray& b = queue.front().bytes;
            for (qsizetype sent = 0; sent < b.size();) {
                const ssize_t w = ::send(to, b.constData() + sent, size_t(b.size() - sent), MSG_NOSIGNAL);
                if (w <= 0)
                    break;
                sent += w;
            }
            queue.pop_front();
        }
        if (!queue.empty() && (!next || queue.front().due < *next))
            next = queue.front().due;
    }
    return next;
}

void Relay::forgetLate(int fd)
{
    // What was on its way goes at once: the end of the stream follows it.
    const auto it = late_.find(fd);
    if (it == late_.end())
        return;
    for (const Late& l : it->second)
        for (qsizetype sent = 0; sent < l.bytes.size();) {
            const ssize_t w = ::send(fd, l.bytes.constData() + sent, size_t(l.bytes.size() - sent), MSG_NOSIGNAL);
            if (w <= 0)
                break;
            sent += w;
        }
    // Must happen before the descriptor is closed: the kernel reuses numbers, and a queue left
    // behind would go to a later connection.
    late_.erase(it);
}

void Relay::setLatency(std::chrono::microseconds each)
{
    const std::lock_guard lock(mutex_);
    // Pieces already queued keep the due time they were given.
    latency_ = each;
}

void Relay::stopServerWhenClientSends(const QByteArray& pattern, int nth, std::function<void()> stop)
{
    const std::lock_guard lock(mutex_);
    pattern_ = pattern;
    left_ = nth;
    stop_ = std::move(stop);
    stopped_ = false;
}

void Relay::beforeClientSendsAfterServerSent(const QByteArray& pattern, std::function<void()> hook)
{
    const std::lock_guard lock(mutex_);
    answerPattern_ = pattern;
    // An answer that came before this call does not count.
    answered_ = false;
    hook_ = std::move(hook);
}

void Relay::rewriteServerBytes(const QByteArray& from, const QByteArray& to)
{
    const std::lock_guard lock(mutex_);
    rewriteFrom_ = from;
    // Pads with NULs or cuts to the length of `from`: for "16.3", "9.6" gets one NUL and "10.12"
    // becomes "10.1".
    rewriteTo_ = to.leftJustified(from.size(), '\0', true);
}

QByteArray Relay::clientBytes() const
{
    const std::lock_guard lock(mutex_);
    return sent_;
}

void Relay::holdClientAfterServerSent(const QByteArray& pattern)
{
    const std::lock_guard lock(mutex_);
    // Both directions share this one pattern and flag, so a later call to either hold method
    // replaces a hold still waiting for its pattern.
    holdPattern_ = pattern;
    holdClient_ = true;
    holdArmed_ = true;
}

void Relay::holdServerAfterClientSent(const QByteArray& pattern)
{
    const std::lock_guard lock(mutex_);
    holdPattern_ = pattern;
    holdClient_ = false;
    holdArmed_ = true;
}

// Sends directly, without the latency queue. Closing only the write side passes on the sender's
// end while answers can still come back.
void Relay::release()
{
    for (qsizetype sent = 0; sent < held_.size();) {
        const ssize_t w = ::send(heldTo_, held_.constData() + sent, size_t(held_.size() - sent), MSG_NOSIGNAL);
        if (w <= 0)
            break;
        sent += w;
    }
    if (heldEnd_)
        ::shutdown(heldTo_, SHUT_WR);
    forgetHold();
}

void Relay::forgetHold()
{
    held_.clear();
    // -1 equals no open descriptor, so nothing is held. A pair that ends needs this too, or a new
    // socket with the same number would be held.
    heldTo_ = -1;
    heldEnd_ = false;
}

bool Relay::serverStopped() const
{
    const std::lock_guard lock(mutex_);
    return stopped_;
}

// Hands the order to the loop and waits until it is carried out.
void Relay::send(Order order)
{
    std::unique_lock lock(mutex_);
    order_ = order;
    const char byte = 1;
    [[maybe_unused]] const ssize_t w = ::write(wake_[1], &byte, 1);
    // The wait frees the mutex, which the loop needs to read the order and to set it back to None.
    done_.wait(lock, [this] { return order_ == Order::None; });
}

void Relay::run()
{
    std::vector<Pair> pairs;
    bool frozen = false;
    for (;;) {
        // Rebuilt each round: 0 is the pipe, 1 the listener, then two entries per pair. Pair 0 has
        // 2 and 3, pair 1 has 4 and 5.
        std::vector<pollfd> fds{{wake_[0], POLLIN, 0}};
        if (!frozen) {
            fds.push_back({listener_, POLLIN, 0});
            for (const Pair& p : pairs) {
                // A client that ended is heard of no more; its server's answers still pass.
                fds.push_back({p.clientEnded || (p.server == heldTo_ && heldEnd_) ? -1 : p.client, POLLIN, 0});
                // poll ignores a negative descriptor. Left in, a socket at its end would stay
                // readable and the loop would spin.
                fds.push_back({p.serverEnded || (p.client == heldTo_ && heldEnd_) ? -1 : p.server, POLLIN, 0});
            }
        }
        if (pollUntil(fds, sendDue()) < 0 && errno != EINTR)
            break;
        if (fds[0].revents & POLLIN) {
            char byte;
            [[maybe_unused]] const ssize_t r = ::read(wake_[0], &byte, 1);
            std::unique_lock lock(mutex_);
            const Order order = order_;
            if (order == Order::Freeze || order == Order::Thaw)
                frozen = order == Order::Freeze;
            if (order == Order::Drop || order == Order::Stop) {
                for (const Pair& p : pairs)
                    closePair(p);
                late_.clear();
                pairs.clear();
                // Set before the order is marked done, so open() gives 0 as soon as dropAll()
                // returns, unless a new client has come since.
                open_ = 0;
                forgetHold();
            }
            order_ = Order::None;
            lock.unlock();
            done_.notify_all();
            if (order == Order::Stop)
                return;
            // The pairs may be gone, so this round's results no longer fit them. Whatever is still
            // readable is reported again by the next poll.
            continue;
        }
        // A late piece's deadline can also end the poll while frozen; fds then has the pipe alone,
        // and the entries read below do not exist.
        if (frozen)
            continue;
        // The pairs' sockets follow the listener, in the order they were put in.
        std::vector<size_t> ended;
        for (size_t i = 0; i < pairs.size(); ++i) {
            const pollfd& c = fds[2 + 2 * i];
            const pollfd& s = fds[3 + 2 * i];
            const bool ok = (!(c.revents & (POLLIN | POLLHUP | POLLERR)) || pass(pairs[i].client, pairs[i].server, true))
                && (!(s.revents & (POLLIN | POLLHUP | POLLERR)) || pass(pairs[i].server, pairs[i].client, false));
            if (!ok)
                ended.push_back(i);
        }
        // From the back, so that earlier indexes stay right: for 1 and 3, erasing 3 first leaves 1
        // in place.
        for (auto it = ended.rbegin(); it != ended.rend(); ++it) {
            if (pairs[*it].server == heldTo_ || pairs[*it].client == heldTo_)
                forgetHold();
            forgetLate(pairs[*it].client);
            forgetLate(pairs[*it].server);
            closePair(pairs[*it]);
            pairs.erase(pairs.begin() + std::ptrdiff_t(*it));
        }
        if (std::exchange(drain_, false)) {
            // As the stopped server's own connections end: each client gets what the server
            // said last (its notice that it shuts down), then the end of the stream, all before
            // the program hears of the stop on any one of them.
            for (const Pair& p : pairs) {
                // Reads until the server's end of stream, waiting at most 5 seconds for each
                // piece.
                pollfd s{p.server, POLLIN, 0};
                while (::poll(&s, 1, 5000) > 0 && pass(p.server, p.client, false)) {
                }
                // With a latency set, pass() has only queued the last words; they must go out
                // before the close.
                forgetLate(p.client);
                forgetLate(p.server);
                closePair(p);
            }
            pairs.clear();
            forgetHold();
        }
        if (fds[1].revents & POLLIN) {
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client >= 0 && heldTo_ >= 0) {
                for (Pair& p : pairs) {
                    // release() clears the hold that kept the ended side out of the poll, so the
                    // pair's own flags must take over first.
                    p.clientEnded = p.clientEnded || (p.server == heldTo_ && heldEnd_);
                    p.serverEnded = p.serverEnded || (p.client == heldTo_ && heldEnd_);
                }
                // Before connectTo(), so that the server gets the held bytes ahead of the new
                // connection.
                release();
            }
            const int server = client >= 0 ? connectTo(upstreamHost_, upstreamPort_) : -1;
            if (server >= 0) {
                noDelay(client);
                noDelay(server);
                pairs.push_back({client, server});
            } else if (client >= 0) {
                ::close(client);
            }
        }
        const std::lock_guard lock(mutex_);
        open_ = int(pairs.size());
    }
}

} // namespace adotest
