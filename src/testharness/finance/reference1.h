// GenererReference1 ("GenererReference1"): fills the reference "MM YYYY" of the invoices of a
// fiscal year and later from their settlement date, or their invoice date while open.
#pragma once

#include <QString>
#include <cstdint>

namespace vora::finance {

class BaseFinance;

struct ParamReference1 {
    QString annee = QStringLiteral("2005");   // fiscal year, four characters
};

// Writes back only the invoices whose reference (trimmed) differs, so that a second run
// writes nothing. A year of another length makes the developer's stop. Shows "Terminé" on
// the status line and answers the number of invoices written.
int32_t GenererReference1(const ParamReference1& p, const BaseFinance& base);

// The reference of a date "yyyymmdd": "mm yyyy".
QString reference(const QString& date);

} // namespace vora::finance
