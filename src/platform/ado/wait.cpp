// libpq's waits under a deadline: poll() on the session's socket, cancel, cut.
#include "ado/wait.h"

#include "busy/busy.h"

#include <algorithm>
#include <cerrno>
#include <future>
#include <memory>
#include <optional>
#include <poll.h>
#include <sys/socket.h>
#include <thread>

namespace ado::pg {

Deadline::Deadline(std::chrono::milliseconds limit) : end_(std::chrono::steady_clock::now() + limit) {}

Deadline Deadline::seconds(int32_t seconds)
{
    return seconds > 0 ? Deadline(std::chrono::seconds(seconds)) : Deadline();
}

int Deadline::pollMs() const
{
    if (!end_)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*end_ - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

namespace {

// How often the program's events run while a statement waits: often enough for a window to
// repaint, seldom enough to cost nothing on a quick answer (it runs none).
constexpr int EventsEveryMs = 40;

// The last statement the user's stop ended on this thread: its connection, and when. Forgotten
// once its error told it, or long after (a caller that never asked for the error).
struct Stopped {
    const PGconn* conn = nullptr;
    std::chrono::steady_clock::time_point at;
};
thread_local Stopped stopped;
constexpr std::chrono::seconds StopRemembered{60};

} // namespace

namespace {

// Flushes what is queued and polls the socket, the program's events running meanwhile, until
// `ready()` holds (asked whenever all is sent and after each read). False when the deadline
// passed first; a broken connection is ready (libpq then reports it).
template <typename Ready>
bool awaitReady(PGconn* c, const Deadline& deadline, Ready ready)
{
    const int fd = PQsocket(c);
    if (fd < 0)
        return true;
    // Entered at the first slice that passes without an answer: one that comes before (most
    // do) costs only the socket's polls, as no events would have run for it anyway.
    std::optional<busy::Wait> events;
    for (;;) {
        const int flushed = PQflush(c); // 0: all sent, 1: more to send, -1: failed
        if (flushed < 0 || (flushed == 0 && ready()))
            return true;
        pollfd p{fd, short(POLLIN | (flushed == 1 ? POLLOUT : 0)), 0};
        const int left = deadline.pollMs();
        const bool slice = (!events || events->mayRunEvents()) && (left < 0 || left > EventsEveryMs);
        const int n = ::poll(&p, 1, slice ? EventsEveryMs : left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return true; // libpq finds out what is wrong with the socket
        if (n == 0) {
            if (!slice)
                return false;
            if (!events)
                events.emplace();
            events->runEvents();
            // Stopped by the user: given up now, as when the deadline passes.
            if (events->stopAsked()) {
                stopped = {c, std::chrono::steady_clock::now()};
                return false;
            }
            continue;
        }
        if ((p.revents & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(c))
            return true;
    }
}

} // namespace

bool awaitResult(PGconn* c, const Deadline& deadline)
{
    return awaitReady(c, deadline, [c] { return !PQisBusy(c); });
}

const char* copyRefusal()
{
    return "this connection sends no rows to a copy";
}

bool endCopy(PGconn* c, ExecStatusType status, const Deadline& deadline, bool& refused)
{
    if (status == PGRES_COPY_OUT) {
        // Read in what has come, dropped, until the end of the copy (-1) or an error (-2), whose
        // result comes next.
        bool ended = false;
        return awaitReady(c, deadline, [c, &ended] {
            char* row = nullptr;
            int n = 0;
            while (!ended && (n = PQgetCopyData(c, &row, 1)) > 0)
                PQfreemem(row);
            ended = ended || n < 0;
            return ended;
        });
    }
    if (status != PGRES_COPY_IN && status != PGRES_COPY_BOTH)
        return true;
    refused = true;
    // In non-blocking mode the end may wait for room in libpq's buffer.
    int put = 0;
    const bool room = awaitReady(c, deadline, [c, &put] { return (put = PQputCopyEnd(c, copyRefusal())) != 0; });
    return room || put != 0;
}

namespace {

// Drops the results still to come of what was sent (through the pipeline's sync in pipeline
// mode). False when the deadline passes first.
bool drain(PGconn* c, const Deadline& deadline)
{
    const bool pipeline = PQpipelineStatus(c) != PQ_PIPELINE_OFF;
    for (;;) {
        if (PQstatus(c) == CONNECTION_BAD)
            return true;
        if (!awaitResult(c, deadline))
            return false;
        const Result r(PQgetResult(c));
        if (!pipeline && !r)
            return true;
        if (pipeline && r && PQresultStatus(r.get()) == PGRES_PIPELINE_SYNC)
            return true;
        bool refused = false;
        if (r && !endCopy(c, PQresultStatus(r.get()), deadline, refused))
            return false;
    }
}

} // namespace

Answer exchange(PGconn* c, const Send& send, const Deadline& deadline)
{
    if (send(c) != 1)
        return {};
    return collect(c, deadline);
}

Answer collect(PGconn* c, const Deadline& deadline)
{
    Answer a;
    for (;;) {
        if (!awaitResult(c, deadline)) {
            a.outcome = Outcome::TimedOut;
            a.result.reset();
            cancel(c);
            return a;
        }
        PGresult* r = PQgetResult(c);
        if (!r)
            return a;
        const ExecStatusType status = PQresultStatus(r);
        a.result.reset(r);
        // The copy's own result follows once it ended; a copy that goes on would give this one
        // again and again.
        bool refused = false;
        if (!endCopy(c, status, deadline, refused)) {
            a.outcome = Outcome::TimedOut;
            a.result.reset();
            cancel(c);
            return a;
        }
        if (refused)
            a.outcome = Outcome::CopyRefused;
    }
}

Answer exchange(PGconn* c, const char* sql, const Deadline& deadline)
{
    return exchange(c, [sql](PGconn* conn) { return PQsendQuery(conn, sql); }, deadline);
}

std::future<void> requestCancel(PGconn* c)
{
    std::shared_ptr<PGcancel> request(PQgetCancel(c), PQfreeCancel);
    if (!request)
        return {};
    std::packaged_task<void()> task([request] {
        char message[256];
        PQcancel(request.get(), message, int(sizeof message));
    });
    std::future<void> sent = task.get_future();
    std::thread(std::move(task)).detach();
    return sent;
}

bool wasStopped(const PGconn* c)
{
    return c && stopped.conn == c && std::chrono::steady_clock::now() - stopped.at < StopRemembered;
}

std::chrono::milliseconds cancelGrace(const PGconn* c)
{
    return wasStopped(c) ? StopGrace : CancelGrace;
}

bool takeStop(const PGconn* c)
{
    const bool was = wasStopped(c);
    if (was)
        stopped = {};
    return was;
}

bool cancel(PGconn* c, std::chrono::milliseconds grace)
{
    const Deadline limit(std::min(grace, cancelGrace(c)));
    // Left to end when the server answers or drops it, while this one waits only `grace`.
    std::future<void> sent = requestCancel(c);
    if (!drain(c, limit)) {
        cut(c);
        return false;
    }
    // The statement may have ended by itself (its own time limit on the server) before the
    // request reached the server, which would then cancel the session's next statement: the
    // request is let reach the server first, within what is left of the grace.
    if (sent.valid())
        sent.wait_for(std::chrono::milliseconds(limit.pollMs()));
    return true;
}

void cut(PGconn* c)
{
    const int fd = PQsocket(c);
    if (fd < 0)
        return;
    ::shutdown(fd, SHUT_RDWR);
    // libpq reads the end of the stream and marks the connection lost.
    PQconsumeInput(c);
}

} // namespace ado::pg
