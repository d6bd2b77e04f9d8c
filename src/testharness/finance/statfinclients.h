// "StatFinVORAclient": the settled revenue of a period per client, one line
// "<client>;<name>;<sum>" each.
#pragma once

#include <QString>

namespace vora::finance {

class BaseFinance;

struct ParamStatFinClients {
    QString debut = QStringLiteral("20031201");   // settlement period, dates "yyyymmdd"
    QString fin = QStringLiteral("20041130");
    QString nomFichier = QStringLiteral("VORA Stat client 2004.txt");
    QString dossierRapports;
};

// Writes the list (empty when the database did not open) and answers its path. A client
// missing from the client table gets an empty name.
QString StatFinClients(const ParamStatFinClients& p, const BaseFinance& base);

} // namespace vora::finance
