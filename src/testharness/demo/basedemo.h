// The test program's demo database on the embedded engine: the library's own tables (field
// descriptions, code tables, users, task rows, waiting queue, menus and reports, upkeep
// model), the test tables and the finance tables that the test program's forms and buttons
// read, a few rows each, all made by the finance scripts' table builder (tablesdemo.h).
// scripts/run makes it on the program's first start ("vortest --base-demo <folder>").
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora::demo {

// The tables of the demo database, in the order they are made.
QStringList TablesBaseDemo();

// Makes the demo's tables on the current database, on either engine, and records the version
// of each of their softwares; a table that exists is left as it is. 0, or the status of the
// step that failed (shown by the data layer).
int16_t CreerTablesDemo();

// Makes the demo database in `dossier`, which must not exist yet: built in a folder beside
// it and renamed once whole, so that an interrupted build leaves no half database behind.
// 0 when made; else the status of the step that failed, with its reason in `erreur`.
int16_t CreerBaseDemo(const QString& dossier, QString& erreur);

// The program's mode "--base-demo <folder>": makes the database, says what went wrong on the
// error output; the program's exit code (0 when made or already there).
int ModeBaseDemo(const QString& dossier);

} // namespace vora::demo
