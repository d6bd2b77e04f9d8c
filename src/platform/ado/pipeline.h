// One trip in libpq's pipeline mode: several queries queued and sent together, their results
// collected in order under a deadline, and the trip ended by a Sync only when its owner says so
// (until then the server keeps what they did in a transaction it has not committed). The
// session leaves pipeline mode when the trip ends.
#pragma once

#include "ado/pg.h"
#include "ado/wait.h"

#include <QByteArray>
#include <vector>

namespace ado::pg {

// A statement the server parses and plans once, under its name.
struct Prepared {
    QByteArray name;
    bool ready = false; // prepared on the server already
};

class Trip {
public:
    explicit Trip(PGconn* c);
    ~Trip();
    Trip(const Trip&) = delete;
    Trip& operator=(const Trip&) = delete;

    // The session is in pipeline mode (else nothing can be queued).
    bool entered() const { return entered_; }
    // Everything queued so far was accepted by libpq.
    bool sent() const { return sent_; }
    // Queues a query with text parameters; its index among the results.
    int query(const char* sql, const std::vector<const char*>& values = {});
    // Queues a statement, prepared first when `prepared` is given and not ready; its index.
    int statement(const QByteArray& sql, const std::vector<const char*>& values, Prepared* prepared);
    // The index of the preparation queued by statement(); -1 when none.
    int prepareAt() const { return prepareAt_; }
    // Queues the parse of `sql` as the statement `name`; its index.
    int prepare(const QByteArray& name, const QByteArray& sql);
    // Queues the description of the statement `name` (its parameters, its rows' columns); its index.
    int describe(const QByteArray& name);
    // Asks the server to send what it has answered so far, without ending the trip.
    void flush();
    // Ends the trip: the server commits what it runs outside a transaction block.
    void sync();
    // Collects the results of the queries queued; false when the deadline passes first (called
    // again, it goes on where it stopped). A COPY has no place in a trip (its end takes a Sync of
    // its own): one that came all the same is ended (endCopy in wait.h) rather than waited for.
    bool collect(const Deadline& deadline);
    // Reads up to the Sync's answer; an error the server gives there (a commit that failed) is
    // kept in `failure`. False when the deadline passes first.
    bool awaitSync(const Deadline& deadline, Result* failure = nullptr);
    PGresult* result(int i) const { return i >= 0 ? results_[size_t(i)].get() : nullptr; }
    Result take(int i) { return std::move(results_[size_t(i)]); }

private:
    int add();

    PGconn* c_;
    bool entered_;
    bool sent_ = true;
    int prepareAt_ = -1;
    int collected_ = 0;
    std::vector<Result> results_;
};

} // namespace ado::pg
