// "Générer le champ recursive": counts the settled invoices whose recurring flag disagrees
// with their items. Writes nothing.
#pragma once

#include <QString>
#include <cstdint>

namespace vora::finance {

class BaseFinance;

struct ParamChampRecurrent {
    QString debut = QStringLiteral("20050101");   // settlement period, dates "yyyymmdd"
    QString fin = QStringLiteral("20051231");
};

// An invoice should recur when its client is active and it has an item of kind "DA3" or
// "DAN" with an amount above 0. Shows "NbModif = <count>" and answers the count.
int32_t ChampRecurrent(const ParamChampRecurrent& p, const BaseFinance& base);

// The expected flag from the items' codes and amounts, for an active client.
bool itemRecurrent(const QString& code, double montant);

} // namespace vora::finance
