// The OLE DB connection text ("Provider=...;Initial Catalog=...;user id=...;password=...;
// Data Source=...;") read into libpq's connection keywords. The values are passed to libpq as
// separate parameters, never pasted into a libpq connection string.
//   Data Source: host, host:port, host,port, or a folder (a path starting with "/") holding the
//   server's socket. Port: the port (for a socket folder). Initial Catalog: the database.
//   Connect Timeout: seconds.
//   Provider, Persist Security Info and unknown keys are ignored.
#pragma once

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

namespace ado {

struct ConnectionText {
    QString host;
    QString port;
    QString database;
    QString user;
    QString password;
    QString connectTimeout;
};

// Keys are case-insensitive; a value may be quoted with " or ' (doubled inside).
ConnectionText parseConnectionText(const QString& text);

// The text without its password, as the connection keeps it after Open.
QString withoutPassword(const QString& text);

// libpq keyword/value pairs (UTF-8); empty values left out. TCP keepalives and a user time-out
// are always set, so that a dead network path ends the connection; and floats written exactly
// (extra_float_digits 3 after the environment's PGOPTIONS, which the session keeps otherwise).
std::vector<std::pair<QByteArray, QByteArray>> libpqParameters(const ConnectionText& c);

} // namespace ado
