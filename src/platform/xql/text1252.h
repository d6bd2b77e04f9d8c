#pragma once
// Windows-1252 text, the code page of the records and texts that cross the engine's interface.
#include <QByteArray>
#include <QString>

namespace xql {

QByteArray toCp1252(const QString& text);   // characters outside the code page become '?'
QString fromCp1252(const QByteArray& bytes);
QString fromCp1252(const char* data, int size);

} // namespace xql
