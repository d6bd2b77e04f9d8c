#pragma once
// The dictionary of a database folder: FILE.DDF, an SQLite file holding X$File, X$Field,
// X$Index (and X$User while security is on), plus the index names that NOMINDEX.DDF lists.
// Each user table keeps its rows in its own data file (Xf$Loc), an SQLite file whose one
// table is named "data" and whose indexes are "k0", "k1" ... by index number, so a data file
// can be renamed from one table to another, as the table rebuild does.
#include "xql/ast.h"
#include "xql/record.h"

#include <QString>
#include <optional>
#include <sqlite3.h>
#include <vector>

namespace xql {

class Session;

inline const char* kDictionaryFile = "FILE.DDF";
inline const char* kIndexNamesFile = "NOMINDEX.DDF";

struct TableInfo {
    int16_t id = 0;
    QString name, location;
    bool dictionary = false;        // one of the X$ tables, kept in FILE.DDF itself
    std::vector<Field> fields;
    QString schema() const;         // "main" or "f<id>"
    QString sqlName() const;        // schema-qualified, quoted table name for SQLite
    int recordLength() const;
    const Field* field(const QString& name) const;   // case ignored
    int fieldIndex(const QString& name) const;
};

// Creates an empty dictionary in the folder (FILE.DDF and an empty NOMINDEX.DDF).
int16_t createDictionary(const QString& folder);

// Creates the dictionary tables when they are missing (a new FILE.DDF).
int16_t ensureDictionarySchema(sqlite3* db);

// The FILE.DDF of an existing database, before a login: 0 when it reads whole and holds the
// dictionary tables; 67 when it is damaged, emptied or not a database file (a dictionary made
// again there would answer 204 for every table); else the status of the read (85 busy).
int16_t verifyDictionary(sqlite3* db);

// Looks a table up by name (case ignored); status 204 when the dictionary has none.
std::optional<TableInfo> lookupTable(sqlite3* db, const QString& name, int16_t& status);

// A data file location the engine accepts: a plain file name inside the folder.
bool validLocation(const QString& location);

// True when a table of the dictionary keeps its rows at that location (or when that cannot be
// read, so that nothing is removed on a doubt).
bool locationInUse(sqlite3* db, const QString& location);

// Dictionary changes, each one unit across FILE.DDF and the table's data file (change.h);
// NOMINDEX.DDF is written when the change ends.
int16_t createTable(Session& session, const CreateTable& c);
int16_t dropTable(Session& session, const TableInfo& t, bool inDictionary);
int16_t alterLocation(Session& session, const TableInfo& t, const QString& location);
// CREATE INDEX <name> USING <n> IN DICTIONARY makes no index: it gives the table's index n,
// whose fields are those of the statement in order, that name (WITH INDEX names its indexes
// <table>_P, <table>_1 ...); 211 when the table has no such index, 210 when another has the name.
int16_t createIndex(Session& session, const TableInfo& t, const CreateIndex& c);
int16_t dropIndex(Session& session, const DropIndex& d, QString& tableName);
// Writes NOMINDEX.DDF from X$Index, unless it already holds that.
int16_t writeIndexNames(sqlite3* db, const QString& folder);

// Security: X$User with salted password hashes.
bool securityOn(sqlite3* db);
int16_t setSecurity(Session& session, const QString& masterUser, const QString& password, bool off);
int16_t grantLogin(Session& session, const GrantLogin& g);
int16_t revokeLogin(Session& session, const QString& user);
int16_t checkLogin(sqlite3* db, const QString& user, const QString& password);
// True for a member of the group LECTURE, whose logins may read and never write.
bool readOnlyUser(sqlite3* db, const QString& user);

} // namespace xql
