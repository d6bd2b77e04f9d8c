// "Facture/Mois VORA": the open invoices of one month, client by client, each client
// followed by its invoices settled since the start of the history.
#pragma once

#include <QString>

namespace vora::finance {

class BaseFinance;

struct ParamFacturesMois {
    QString premierJour = QStringLiteral("20040101");   // dates "yyyymmdd"
    QString dernierJour = QStringLiteral("20040131");
    QString debutHistorique = QStringLiteral("20030101");
    QString nomFichier = QStringLiteral("VORA Facture Janvier 2004.txt");
    QString dossierRapports;
};

// Writes the report (empty when the database did not open) and answers its path. The
// history of a client is printed when the next client starts and after the last one, each
// settled invoice with the prefix "    -->".
QString FacturesMois(const ParamFacturesMois& p, const BaseFinance& base);

} // namespace vora::finance
