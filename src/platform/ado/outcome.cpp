// Asking the server, on a session of its own, about a commit another session left unanswered.
#include "ado/outcome.h"

#include "ado/wait.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace ado::pg {

namespace {

struct InfoFree {
    void operator()(PQconninfoOption* o) const
    {
        // The login's password goes no further than this session.
        for (PQconninfoOption* i = o; i && i->keyword; ++i)
            if (i->val && std::strcmp(i->keyword, "password") == 0)
                std::memset(i->val, 0, std::strlen(i->val));
        PQconninfoFree(o);
    }
};
using Login = std::unique_ptr<PQconninfoOption, InfoFree>;

// The server warns of a process not gone in the time given: what the queries answer says it.
void quiet(void*, const char*) {}

// A session with `login`, waiting no longer than the login's connect time-out, else than
// `limit`; null when none.
Conn sameLogin(const Login& login, std::chrono::milliseconds limit)
{
    if (!login)
        return {};
    const auto whole = std::chrono::ceil<std::chrono::seconds>(limit).count();
    const QByteArray seconds = QByteArray::number(qlonglong(std::max<decltype(whole)>(1, whole)));
    std::vector<const char*> keys;
    std::vector<const char*> values;
    bool timed = false;
    for (const PQconninfoOption* o = login.get(); o->keyword; ++o) {
        if (o->val && *o->val) {
            keys.push_back(o->keyword);
            values.push_back(o->val);
            timed = timed || std::strcmp(o->keyword, "connect_timeout") == 0;
        }
    }
    if (!timed) {
        keys.push_back("connect_timeout");
        values.push_back(seconds.constData());
    }
    keys.push_back(nullptr);
    values.push_back(nullptr);
    Conn other(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!other || PQstatus(other.get()) != CONNECTION_OK)
        return {};
    PQsetNoticeProcessor(other.get(), quiet, nullptr);
    PQsetnonblocking(other.get(), 1);
    return other;
}

Result ask(PGconn* c, const char* sql, const std::vector<const char*>& values, const Deadline& deadline)
{
    Answer a = exchange(
        c,
        [&](PGconn* conn) {
            return PQsendQueryParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
        },
        deadline);
    return ok(a.result.get()) ? std::move(a.result) : Result();
}

// The server's word on the transaction: committed, aborted, in progress; empty when none.
QByteArray status(PGconn* c, const QByteArray& xid, const Deadline& deadline)
{
    const Result r = ask(c, "SELECT pg_xact_status($1::xid8)", {xid.constData()}, deadline);
    return r && PQntuples(r.get()) == 1 && !PQgetisnull(r.get(), 0, 0) ? QByteArray(PQgetvalue(r.get(), 0, 0))
                                                                          : QByteArray();
}

} // namespace

Settled settleCommit(PGconn* c, const QByteArray& xid, std::chrono::milliseconds limit)
{
    // The user who stopped the commit waits for the answer: what the server cannot say by then
    // stays unknown.
    if (wasStopped(c))
        limit = std::min<std::chrono::milliseconds>(limit, StopGrace);
    const QByteArray pid = QByteArray::number(PQbackendPID(c));
    const Login login(PQconninfo(c));
    // Nothing more of the session leaves our side: what libpq still holds stays there.
    cut(c);
    const Conn other = sameLogin(login, limit);
    const Deadline deadline(limit);
    if (!other)
        return xid.isEmpty() ? Settled::NotCommitted : Settled::Unknown;
    if (xid.isEmpty()) {
        // It wrote nothing; ended all the same, so that it holds nothing once it wakes.
        ask(other.get(), "SELECT pg_terminate_backend($1::integer)", {pid.constData()}, deadline);
        return Settled::NotCommitted;
    }
    for (;;) {
        // The server waits for the process to be gone for most of the time left, the rest being
        // for its answers. A process that takes the signal before its next message never runs
        // it; one in the middle of its commit finishes it first.
        const int left = deadline.pollMs();
        const QByteArray wait = QByteArray::number(std::max(1, left - left / 4));
        ask(other.get(), "SELECT pg_terminate_backend($1::integer, $2::bigint)", {pid.constData(), wait.constData()},
            deadline);
        const QByteArray s = status(other.get(), xid, deadline);
        if (s == "committed")
            return Settled::Committed;
        if (s == "aborted")
            return Settled::NotCommitted;
        if (deadline.pollMs() == 0)
            return Settled::Unknown;
    }
}

} // namespace ado::pg
