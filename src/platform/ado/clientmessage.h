// The client library's text for a connection's last failure, as a message box shows it.
#pragma once

#include <QString>

struct pg_conn;

namespace ado {

// libpq's message without the indent it gives its hints, and "FATAL:  " with one space: each
// line trimmed, blank lines dropped. libpq writes it in the language that LANGUAGE names (the
// program sets it from its own language).
QString clientMessage(const pg_conn* conn);

} // namespace ado
