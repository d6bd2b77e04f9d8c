// A small finance database for the in-house scripts: the tables they read (invoices QWDFAC01,
// items QWDFAC02, receipts QWDFAC04, clients QWDCLI01, addresses VORADR01 and VORADR02,
// budget items QWCPOS01 and, when named, the other product's client table), each made with a
// few rows that the scripts' own values (years, periods, texts sought) pick up.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora::finance {

// Makes on the current database, through the data layer, each of these tables that does not
// exist yet, with its indexes and its rows; a table that exists is left as it is, rows and all,
// so a second call changes nothing. `tableClientsAutreProduit`: the other product's client
// table (a plain name, as the setting TableClientsAutreProduit gives it) made beside them;
// empty for none. 0, or the status of the first statement or row that failed (shown); -1,
// nothing made, for a table name that is not a plain name.
int16_t creerBaseFinance(const QString& tableClientsAutreProduit = QString());

// The names of the tables creerBaseFinance makes.
QStringList tablesBaseFinance(const QString& tableClientsAutreProduit = QString());

} // namespace vora::finance
