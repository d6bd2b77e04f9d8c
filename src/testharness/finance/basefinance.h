// A small finance database for the in-house scripts: the tables they read (invoices QWDFAC01,
// items QWDFAC02, receipts QWDFAC04, clients QWDCLI01, addresses VORADR01 and VORADR02,
// budget items QWCPOS01 and, when named, the other product's client table), each made with a
// few rows that the scripts' own values (years, periods, texts sought) pick up.
#pragma once

#include "testharness/finance/constructeur.h"

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora::finance {

// The tables, described for creerTables (the other product's client table last, when named).
QList<Table> tablesFinance(const QString& tableClientsAutreProduit = QString());

// Makes on the current database each of these tables that does not exist yet (creerTables).
// `tableClientsAutreProduit`: the other product's client table (a plain name, as the setting
// TableClientsAutreProduit gives it) made beside them; empty for none. 0, or the status of the first statement or row that failed (shown); -1,
// nothing made, for a table name that is not a plain name.
int16_t creerBaseFinance(const QString& tableClientsAutreProduit = QString());

// The names of the tables creerBaseFinance makes.
QStringList tablesBaseFinance(const QString& tableClientsAutreProduit = QString());

} // namespace vora::finance
