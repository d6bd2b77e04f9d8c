// What became of a commit the server did not answer in time. Our end of the session that was
// sent it is closed first, so that nothing more of it leaves; that session is then ended by the
// server itself, asked on a session of its own opened with the same login, and the server says
// what became of the transaction. Only a final answer counts: a transaction the server still
// shows running may be in the middle of its commit (a process stopped there, or one that cannot
// end at once), and would commit once it goes on, whatever the program said. So the session is
// waited for until it is gone and the transaction committed or aborted, or until the time runs
// out: the outcome is then unknown, never taken for "not committed".
// A commit (the Sync, or COMMIT) that reaches the server late, after its session was told to
// end, is never run: the server's process takes the signal before it reads another message.
#pragma once

#include "ado/pg.h"

#include <QByteArray>
#include <chrono>

namespace ado::pg {

enum class Settled {
    Committed,    // the server says the transaction committed
    NotCommitted, // it aborted, or it had no id (it changed nothing)
    Unknown,      // the server could not be asked, or its process was not gone in time
};

// `c`: the session whose commit was not answered (left cut on return); `xid`: its transaction's
// id as the server gave it (empty: it had none, so nothing of it can land); `limit`: how long
// the server's process has to end and the server to answer, after a session was opened within
// the login's connect time-out (else within `limit`).
Settled settleCommit(PGconn* c, const QByteArray& xid, std::chrono::milliseconds limit);

} // namespace ado::pg
