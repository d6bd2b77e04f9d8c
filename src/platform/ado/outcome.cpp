// Asking the server, on a session of its own, about a commit another session left unanswered.
#include "ado/outcome.h"

#include "ado/wait.h"

#include <cstring>
#include <memory>
#include <vector>

namespace ado::pg {

namespace {

constexpr const char* ConnectSeconds = "2";
constexpr std::chrono::milliseconds AskLimit{2000};

struct InfoFree {
    void operator()(PQconninfoOption* o) const
    {
        // The login's password goes no further than this call.
        for (PQconninfoOption* i = o; i && i->keyword; ++i)
            if (i->val && std::strcmp(i->keyword, "password") == 0)
                std::memset(i->val, 0, std::strlen(i->val));
        PQconninfoFree(o);
    }
};

// A session with the login of `c`, waiting no longer than ConnectSeconds; null when none.
Conn sameLogin(PGconn* c)
{
    const std::unique_ptr<PQconninfoOption, InfoFree> info(PQconninfo(c));
    if (!info)
        return {};
    std::vector<const char*> keys;
    std::vector<const char*> values;
    for (const PQconninfoOption* o = info.get(); o->keyword; ++o) {
        if (o->val && std::strcmp(o->keyword, "connect_timeout") != 0) {
            keys.push_back(o->keyword);
            values.push_back(o->val);
        }
    }
    keys.push_back("connect_timeout");
    values.push_back(ConnectSeconds);
    keys.push_back(nullptr);
    values.push_back(nullptr);
    Conn other(PQconnectdbParams(keys.data(), values.data(), 0));
    if (!other || PQstatus(other.get()) != CONNECTION_OK)
        return {};
    PQsetnonblocking(other.get(), 1);
    return other;
}

Result ask(PGconn* c, const char* sql, const QByteArray& value, const Deadline& deadline)
{
    const char* values[] = {value.constData()};
    Answer a = exchange(
        c, [&](PGconn* conn) { return PQsendQueryParams(conn, sql, 1, nullptr, values, nullptr, nullptr, 0); },
        deadline);
    return ok(a.result.get()) ? std::move(a.result) : Result();
}

} // namespace

bool committedAfterAll(PGconn* c, const QByteArray& xid)
{
    const QByteArray pid = QByteArray::number(PQbackendPID(c));
    const Conn other = sameLogin(c);
    if (!other)
        return false;
    const Deadline deadline(AskLimit);
    // A stopped backend takes the signal as it wakes, before it reads what waits on its socket.
    ask(other.get(), "SELECT pg_terminate_backend($1::integer)", pid, deadline);
    if (xid.isEmpty())
        return false;
    const Result r = ask(other.get(), "SELECT pg_xact_status($1::xid8)", xid, deadline);
    return r && PQntuples(r.get()) == 1 && std::strcmp(PQgetvalue(r.get(), 0, 0), "committed") == 0;
}

} // namespace ado::pg
