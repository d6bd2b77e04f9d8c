// "Facture/Année VORA": the invoice items of one year, client by client; an inactive client
// that still has invoices of the year is flagged.
#pragma once

#include <QString>

namespace vora::finance {

class BaseFinance;

struct ParamFacturesAnnee {
    QString premierJour = QStringLiteral("20040101");   // dates "yyyymmdd"
    QString dernierJour = QStringLiteral("20041231");
    QString nomFichier = QStringLiteral("VORA Facture année 2004.txt");
    QString dossierRapports;
};

// Writes the report (empty when the database did not open) and answers its path. Cancelled
// invoices are left out.
QString FacturesAnnee(const ParamFacturesAnnee& p, const BaseFinance& base);

} // namespace vora::finance
