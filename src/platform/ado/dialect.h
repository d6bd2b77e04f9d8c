// The SQL Server text that the data layer sends, rewritten for PostgreSQL. Everything here works
// on the text outside quoted strings (the server's E'...' and $$...$$ forms included), quoted
// names and comments, so a value never changes what a statement does. Record locks are no
// business of the text: the server checks them where a row changes (catalogue.h).
//   Kept as they are (PostgreSQL reads them alike): SELECT/INSERT/UPDATE/DELETE, LIKE, SUBSTRING,
//   CREATE [UNIQUE] INDEX, ALTER TABLE ... DROP COLUMN, DECIMAL, INT, TEXT, CHAR(n), and dates
//   written 'mm/dd/yyyy' (the session runs with DateStyle MDY).
//   Rewritten: "?" markers to $1..$n; BEGIN/COMMIT/ROLLBACK TRANSACTION [name]; the SET statements
//   of the login; SELECT @@version; sp_rename; the column types BIT, DATETIME, SMALLDATETIME,
//   FLOAT, TINYINT, IMAGE in CREATE/ALTER TABLE; the embedded engine's SET SECURITY, GRANT LOGIN
//   and REVOKE LOGIN as the view x$user and login roles.
//   "BIT = 1" comparisons need no rewrite: the catalogue installs boolean/integer operators;
//   integer literals given as whole values in INSERT ... VALUES and UPDATE ... SET are quoted,
//   so that 0 and 1 also reach boolean columns (the server reads '1' as any column's type).
#pragma once

#include <QString>
#include <QStringList>

namespace ado::dialect {

enum class Kind {
    Sql,         // run sql
    Begin,       // start a transaction
    Commit,
    Rollback,
    Nothing,     // a setting with no meaning here: succeeds without reaching the server
    Refused,     // never sent: sql holds the server's words for it
};

struct Statement {
    Kind kind = Kind::Sql;
    QString sql;        // PostgreSQL text for Kind::Sql
    int parameters = 0; // number of $n markers
};

// A text naming an "@" variable outside its quoted strings, names and comments (other than the
// version query) is Refused, as SQL Server refuses a variable never declared: here "@" is an
// operator (absolute value ...) that the server would compute with.
Statement rewrite(const QString& sqlServerText);

// The statement's command: its first word of code, in capitals ("COPY", "DO", "CALL" ...), the
// comments before it skipped; empty when it starts otherwise.
QString command(const QString& pgSql);

// Whole-value integer literals of INSERT ... VALUES (...) and UPDATE ... SET c = n quoted.
QString quoteIntegerValues(const QString& text);

// "?" outside quotes to $1, $2 ...; count receives the number of markers.
QString numberMarkers(const QString& text, int* count = nullptr);

// A SELECT cut into what a recordset needs.
struct Query {
    QStringList items;  // the select list, split at its top-level commas, trimmed
    QString table;      // the one table of the FROM clause; empty for joins, several tables
    QString alias;      // its alias, when it has one
    bool updatable = false; // one table, no DISTINCT, grouping, aggregate or UNION
    int fromPosition = -1;  // where " FROM " starts
};
Query analyseSelect(const QString& pgSql);

// The same SELECT giving its rows in the reverse order (each ORDER BY term's direction and
// place of nulls turned round); empty when it has no ORDER BY, or a clause the order would
// change (LIMIT, OFFSET, FETCH, FOR, a set operation, DISTINCT ON, USING).
QString reversedOrder(const QString& pgSql);

// The same SELECT with the row's address as its last ORDER BY terms, so that rows equal in the
// order come in one order, the same read forward as turned round; empty when it has no order
// that reversedOrder turns round, or reads other than one table's rows as they stand (q of it).
QString orderedByAddress(const QString& pgSql, const Query& q);

// The table and its alias as INSERT, UPDATE and a SELECT of the same columns name it.
QString tableReference(const Query& q);

// The same SELECT with the row's physical address and its version as four extra last columns:
// its place (vora_rowid), the table it is in (vora_rowtable), which for a partitioned table's
// row is its partition, where alone its place names it, the version the server keeps with
// the row (vora_rowversion: xmin, the transaction that wrote it), and the file that table's
// rows were in (vora_rowfile), which a rewrite (VACUUM FULL, CLUSTER) replaces, giving the
// places to other rows.
QString withRowId(const QString& pgSql, const Query& q);
inline constexpr const char* RowIdColumn = "vora_rowid";
inline constexpr const char* RowTableColumn = "vora_rowtable";
inline constexpr const char* RowVersionColumn = "vora_rowversion";
inline constexpr const char* RowFileColumn = "vora_rowfile";
// The row's address and version as the statements that read or write a row give them back,
// after their select list.
inline constexpr const char* RowAddress = "ctid, tableoid, xmin, pg_catalog.pg_relation_filenode(tableoid)";
inline constexpr int RowAddressColumns = 4;

// True when a select-list item is an expression that names no column (no alias, not a column):
// such a field has an empty name, as on the original engine.
bool isUnnamedItem(const QString& item);

// The length of the text a quoted literal item stands for ('it''s' is 4); 0 for any other item.
int literalLength(const QString& item);

} // namespace ado::dialect
