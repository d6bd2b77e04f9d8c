// Every wait on the server under a time limit. The session runs in libpq's non-blocking mode:
// a statement is sent, then the socket is polled for the time the command has left, so that a
// server that stops answering (a paused machine, a dead network path) cannot hold the caller
// for ever. When the time runs out the server is asked to cancel the statement; a server that
// does not answer that either has its connection cut, after which every call on it fails at
// once and the next open of the database makes a new one.
// While a wait lasts, on the program's main thread, the program's events run every 40 ms
// under the busy program's rules (busy/busy.h: keys and clicks discarded, a close request
// answered after the wait), so that its windows stay alive under a server that takes its
// time. A stop asked meanwhile (the user's stop button, a window's close or the program's quit:
// busy::askStop) ends the wait at once as its time-out would: the server is asked to cancel the
// statement and given StopGrace to answer; a server that does not (its process stopped) has its
// connection cut, so that the program goes on within two seconds of the stop.
#pragma once

#include "ado/pg.h"

#include <chrono>
#include <functional>
#include <future>
#include <optional>

namespace ado::pg {

// The moment a command must be answered by; none for a time-out of 0 seconds.
class Deadline {
public:
    Deadline() = default;
    explicit Deadline(std::chrono::milliseconds limit);
    static Deadline seconds(int32_t seconds);
    // poll()'s time-out: -1 without a limit, else the milliseconds left (0 once passed).
    int pollMs() const;

private:
    std::optional<std::chrono::steady_clock::time_point> end_;
};

// How long a server that missed its deadline has to answer the cancel.
constexpr std::chrono::milliseconds CancelGrace{2000};
// How long it has when the user stopped the statement, who waits for the answer to the stop.
constexpr std::chrono::milliseconds StopGrace{1000};

enum class Outcome {
    Answered,    // the server answered (success or its own error)
    TimedOut,    // the deadline passed; the statement was cancelled, or the connection cut
    InDoubt,     // a commit's deadline passed and the server could not say whether it committed
    CopyRefused, // the statement began a copy of rows from the program, which has none to send:
                 // the copy was ended with an error, nothing copied
    PartKept,    // the deadline passed after the statement (a block that commits as it goes)
                 // had committed part of its work, which stays
};

struct Answer {
    Result result; // the last result of the statement, as PQexec keeps it; may be null
    Outcome outcome = Outcome::Answered;
};

// Queues the statement (a PQsend... call); 1 when queued.
using Send = std::function<int(PGconn*)>;

// Sends one statement and collects its results before `deadline`.
Answer exchange(PGconn* c, const Send& send, const Deadline& deadline);
Answer exchange(PGconn* c, const char* sql, const Deadline& deadline);
// Collects the results of a statement sent before (see exchange).
Answer collect(PGconn* c, const Deadline& deadline);

// Flushes what is queued and waits until PQgetResult would not block. False when the
// deadline passed first; a broken connection is ready (libpq then reports it).
bool awaitResult(PGconn* c, const Deadline& deadline);

// What a COPY the server began (a result in `status` PGRES_COPY_IN, _OUT or _BOTH) asks of the
// session, done so that its next result can be read: a copy from the program is ended at once
// with an error (this layer has no rows to send; `refused` is set), a copy to the program is read
// to its end and its rows dropped. False when the deadline passes first. A COPY in a pipeline
// must be the last query sent before this: the server would read what follows it as its rows.
bool endCopy(PGconn* c, ExecStatusType status, const Deadline& deadline, bool& refused);
// The text a copy from the program is ended with.
const char* copyRefusal();

// After a missed deadline: asks the server to cancel what runs, gives it `grace` to answer and
// drops what it answers. False when it did not: the connection is then cut. A statement the user
// stopped gets StopGrace at most.
bool cancel(PGconn* c, std::chrono::milliseconds grace = CancelGrace);
// The time the server has to answer the cancel of what runs on `c`: StopGrace after the user's
// stop, else CancelGrace.
std::chrono::milliseconds cancelGrace(const PGconn* c);
// Whether the last wait on `c` that ended without its answer was ended by the user's stop
// (rather than by its deadline).
bool wasStopped(const PGconn* c);
// The same, told once: to the error that reports it.
bool takeStop(const PGconn* c);
// The cancel request alone, sent on a thread of its own (PQcancel waits for the server without a
// limit); ready once the server took it or dropped it.
std::future<void> requestCancel(PGconn* c);

// Ends the connection's traffic at once (the socket is shut down); libpq sees it as lost.
void cut(PGconn* c);

} // namespace ado::pg
