// JuilletEnAout: the invoices settled in one month whose first item names the month before
// (an invoice of July settled in August).
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora::finance {

class BaseFinance;

struct ParamJuilletEnAout {
    QString debut = QStringLiteral("20010801");   // settlement month, dates "yyyymmdd"
    QString fin = QStringLiteral("20010831");
    QStringList textes{QStringLiteral("JULY 2001"), QStringLiteral("JUILLET 2001")};   // sought in capitals
    QString nomFichier = QStringLiteral("VORA Facture Juillet en Aout.txt");
    QString dossierRapports;
};

// Writes one line per invoice found and answers how many; the end message gives the path
// and that count.
int32_t JuilletEnAout(const ParamJuilletEnAout& p, const BaseFinance& base);

} // namespace vora::finance
