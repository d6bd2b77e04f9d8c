// The run time's Format for numbers and texts: digit placeholders "0" and "#", the decimal
// point ".", the thousands separator ",", "%", literals (quoted, escaped with "\" or plain),
// up to four sections separated by ";" (positive, negative, zero, Null), and the text
// placeholders "@" and "&" with "<", ">" and "!" (fill from left to right).
// Date and time patterns go to formatDateTime (vbvalues.h).
// Left out: scientific notation ("E+"), "," scaling by a thousand, the named formats
// ("Currency", "Percent" ...).
#pragma once

#include <QChar>
#include <QString>
#include <QVariant>

namespace winapi {

// The regional characters that "." and "," of a pattern stand for.
struct NumberSeparators {
    QChar decimal = QLatin1Char('.');
    QString thousands = QStringLiteral(",");
};

// Format of a number. An empty negative or zero section formats with the first one; a
// negative number shown with a section of its own loses its sign.
QString formatNumber(double value, const QString& pattern, const NumberSeparators& sep = {});

// Format of a text with "@" (a blank when no character is left) and "&" (nothing)
// placeholders, filled from the right unless the pattern holds "!".
QString formatText(const QString& text, const QString& pattern);

// Format(value, pattern): text patterns for patterns with "@" or "&"; numbers, and texts
// that read as numbers in the regional form, with the number patterns; dates with the
// date patterns; anything else comes back as its text.
QString format(const QVariant& value, const QString& pattern, const NumberSeparators& sep = {});

} // namespace winapi
