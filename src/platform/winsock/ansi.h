// Text as the control sends and receives it: one byte a character in the Windows-1252 code page,
// the code page of the systems the programs talk to. Characters outside it go as "?".
#pragma once

#include <QByteArray>
#include <QString>

namespace winsock {

QByteArray toAnsi(const QString& text);
QString fromAnsi(const QByteArray& bytes);

} // namespace winsock
