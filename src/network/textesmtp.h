// The texts of one SMTP exchange that the mail dialog builds or reads: whole replies, the body
// made safe for the DATA phase, the Date header's value, and the check that keeps a field on
// one line.
#pragma once

#include <QDateTime>
#include <QString>

namespace vora {

// True when `recu` holds a whole reply: the lines of a multi-line reply ("220-...") up to its
// last line ("220 ..." or a bare code), ended by LF (CR LF or a bare LF). `code` receives the
// first three characters of that last line. Text after the reply is not looked at.
bool reponseSmtpComplete(const QString& recu, QString& code);

// The body ready for DATA: every line end (CR LF, CR or LF) becomes CR LF, and a line that
// begins with "." gets one more "." in front of it, so that no line can end the data early.
QString corpsSmtp(const QString& message);

// "Ddd, dd Mmm yyyy hh:mm:ss +hhmm" with English day and month names and the moment's own
// offset from UTC.
QString dateCourriel(const QDateTime& moment);

// True when the text holds no CR and no LF: it can go on one command or header line.
bool surUneLigne(const QString& texte);

} // namespace vora
