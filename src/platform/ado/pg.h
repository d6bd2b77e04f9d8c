// Owning handles for libpq objects: a result and a connection, each freed by its destructor.
#pragma once

#include <libpq-fe.h>
#include <memory>

namespace ado::pg {

struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
struct ConnFree {
    void operator()(PGconn* c) const { PQfinish(c); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;
using Conn = std::unique_ptr<PGconn, ConnFree>;

// True when the result is a success (a command, or rows).
inline bool ok(const PGresult* r)
{
    if (!r)
        return false;
    const ExecStatusType s = PQresultStatus(r);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

} // namespace ado::pg
