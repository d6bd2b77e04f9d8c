// What became of a commit the server did not answer in time. The session that was sent it is
// ended by the server itself (asked on a session of its own, opened with the same login), so
// that a backend that stopped before reading the commit never runs it once it wakes; then the
// server says whether the transaction committed before that.
#pragma once

#include "ado/pg.h"

#include <QByteArray>

namespace ado::pg {

// `c`: the session that did not answer (still open on our side); `xid`: its transaction's id as
// the server gave it (empty: it had none, so nothing of it can land). True only when the server
// says the transaction committed; false when it did not, or when the server cannot be asked.
bool committedAfterAll(PGconn* c, const QByteArray& xid);

} // namespace ado::pg
