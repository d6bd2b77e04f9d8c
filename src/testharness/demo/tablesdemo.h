// The tables of the test program's demo database, described for the finance scripts' table
// builder (creerTables): the library's own tables, the test tables the buttons and forms read,
// the tables of the upkeep buttons' conversion, and the stored data model (VORSYS01) that
// describes each of them at the version the demo records for its software, but the old table
// the conversion drops.
#pragma once

#include "testharness/finance/constructeur.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora::demo {

// The software version the demo records for every software of its tables (and that its data
// model describes): 5.0.7, the version the buttons that check it expect.
constexpr int16_t kVersionMajeure = 5;
constexpr int16_t kVersionMineure = 0;
constexpr int16_t kVersionRevision = 7;

// The software each demo table belongs to: its first three letters, but the users' table's
// ZUR (a letter from "X" on names no software), recorded under the library's VOR; the demo's
// settings map ZUR to VOR (TableModules) so that the upkeep finds it there.
QString logicielTable(const QString& table);

// The softwares of the demo's tables, each recorded at the version above.
QStringList logicielsDemo();

// Every table of the demo but the finance scripts' own, the data model and the tables it does
// not describe last; `tablesModele`: further tables the data model describes too (the finance
// tables).
QList<finance::Table> tablesDemo(const QList<finance::Table>& tablesModele);

// The demo's tables that its data model does not describe: VORARC01, the archive table of an
// older version, which the upkeep's "Conversion" drops.
QStringList tablesHorsModele();

} // namespace vora::demo
