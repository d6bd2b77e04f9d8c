// The test program's demo database, on the embedded engine or on a server: the library's own
// tables (field descriptions, code tables, users, task rows, waiting queue, menus and reports,
// upkeep model), the test tables and the finance tables that the test program's forms and
// buttons read, a few rows each, all made by the finance scripts' table builder (tablesdemo.h).
// scripts/run makes it on the program's first start ("vortest --base-demo <location>").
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

// Makes the demo database at `emplacement`, a folder or a server location
// "folder;catalog;server".
// - A folder, which must not exist yet: the database and the files the buttons open are built
//   in a folder beside it and renamed once whole, so that an interrupted build leaves no half
//   database behind.
// - A server location: the server's database (which must exist, with the login of the
//   settings UsagerParDefautBD and MotDePasseParDefautBD) gets the demo's tables in one
//   transaction, so that a failure or an interruption leaves it as it was; a table already
//   there is left as it is. The folder, the location's local side, receives the files and the
//   other product's database, built aside as above; a folder made by an earlier run is kept,
//   any other folder there is refused.
// 0 when made; else the status of the step that failed, with its reason in `erreur`.
int16_t CreerBaseDemo(const QString& emplacement, QString& erreur);

// The program's mode "--base-demo <location>": makes the database, says what went wrong on the
// error output; the program's exit code (0 when made or already there). An embedded database
// that is there is not made again; on a server the missing tables are made.
int ModeBaseDemo(const QString& emplacement);

} // namespace vora::demo
