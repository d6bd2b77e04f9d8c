// Reads whose outside values (codes, names, descriptions) travel as bound parameters: the text
// names them with "@", the values go to the request through LIB_SubstSQL and never become part
// of the statement. Numbers that statements compare unquoted are converted first, so that only
// digits reach the text.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <utility>

namespace vora {

// "@" parameters: names (without "@") and their values, in order.
using ParametresSQL = QList<std::pair<QString, QString>>;

// Opens `texteSQL` into `noRequete` (errors shown as asked, in `mode`) and stores the values
// for its next read; the status of the open (noRequete -1 on failure).
int16_t xLIB_OuvrirSQLParametres(int16_t& noRequete, const QString& texteSQL, const ParametresSQL& parametres,
                                 bool afficherErreur, int16_t mode);

// As LIB_LireEnrSQL with parameters: reads one record with the operation into `valeurs` (its
// size is the room; empty elements without a record). The status of the open or the read.
int16_t xLIB_LireEnrParametres(const QString& texteSQL, const ParametresSQL& parametres, QStringList& valeurs,
                               int16_t operation, bool afficherErreur = true);

// A station, task or sequence number as the digits a statement may hold: the text's whole
// value (LIB_CLng); 0 for a text that is no number or does not fit.
QString xLIB_NombreSQL(const QString& texte);

// "NOSTATION = <station> AND TACHE = <task>", both as their digits.
QString xLIB_ConditionTache(const QString& noStation, const QString& noTache);

} // namespace vora
