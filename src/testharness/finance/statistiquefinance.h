// "Statistique Finance VORA": the settled totals of the invoices, month by month, from the
// December of the year before to the November of the year.
#pragma once

#include <QString>
#include <cstdint>

namespace vora::finance {

class BaseFinance;

struct ParamStatistiqueFinance {
    int32_t annee = 2005;
    QString dossierRapports;   // empty: the print folder
};

// Writes "VORA_StatClient<year>.txt" (twelve months and the total; zeros when the database
// did not open) and answers its path. An invoice counts by its cancellation date with its
// amount negated, else by its settlement date; an open invoice counts nowhere.
QString StatistiqueFinance(const ParamStatistiqueFinance& p, const BaseFinance& base);

} // namespace vora::finance
