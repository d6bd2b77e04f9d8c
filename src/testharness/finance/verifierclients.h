// "Vérifier CAR - REP GESTION" and "Vérifier CAR - DOSSIER INST.": a list of installed
// clients (the clients' folders, or the other product's principal clients) set against the
// active clients, written sorted to "ClientVORA.txt".
#pragma once

#include <QString>
#include <vector>

namespace vora::finance {

class BaseFinance;

// One row of the list; the status is one of the three below.
struct LigneClient {
    QString libelle;
    QString cle;
    QString statut;
};
using ListeClients = std::vector<LigneClient>;

inline const QString kInstalle = QStringLiteral("INSTAL      ");
inline const QString kInstalleActif = QStringLiteral("INSTALCLICAR");
inline const QString kActifSeul = QStringLiteral("      CLICAR");

// The key of a client folder's name: the number between the first "(" and the next ")" as
// "1" followed by its last seven digits zero-padded, or the text found there when it is not
// a number above 0 (empty without parentheses).
QString cleDossier(const QString& nom);

// The first list of "REP GESTION": one row per folder of the clients' management folder
// (none when no folder is given).
ListeClients clientsRepertoireGestion(const QString& dossierClients);

// The first list of "DOSSIER INST.": the principal clients of the other product's client
// table (a name of letters, digits and "_"; another name gives no rows), read from its
// database opened as "QWA".
ListeClients clientsAutreProduit(const QString& tableClients, const BaseFinance& autre);

// The second half: each active client marks its row "INSTALCLICAR", or is added as
// "      CLICAR"; the rows sorted by status and key, highest first, are written as
// "<status> <key> <label>", and the closing message names the file. The list may pass 1001
// rows: none is dropped. Answers the path.
QString VerifierClients(ListeClients& liste, const QString& fichier, const BaseFinance& finance);

} // namespace vora::finance
