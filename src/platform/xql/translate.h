#pragma once
// Turns a parsed statement into SQLite SQL over the tables' data files. Every literal and
// every @variable becomes a bound parameter ("?N"), so no value is ever pasted into the SQL
// text; each parameter carries the type of the column it meets, which converts dates, times,
// quoted numbers and TRUE/FALSE to the column's stored form when it is bound.
#include "xql/ast.h"
#include "xql/dictionary.h"

#include <functional>
#include <optional>

namespace xql {

struct Slot {
    bool isParam = false;
    Value value;          // a literal, already in the form its column keeps
    QString param;        // the @variable's name
    int16_t type = -1;    // the column type the parameter meets, -1 none
};

struct OutColumn {
    QString name;    // the column's name, or the expression as written for a computed column
    Field field;     // type, size, decimals and place in the record
};

using TableLookup = std::function<std::optional<TableInfo>(const QString& name, int16_t& status)>;
using IndexLookup = std::function<QStringList(const QString& indexName)>;   // field names, empty if none

struct SelectPlan {
    std::vector<TableInfo> tables;
    std::vector<OutColumn> columns;
    int recordLength = 0;
    bool variableLast = false;     // the last column is a NOTE or LVAR kept at its own length
    std::vector<Slot> bindings;
    QString sql;                   // the whole query in its order (used when not seekable)
    // Seek form: one table, no DISTINCT, no aggregate, ORDER BY of plain ascending columns.
    bool seekable = false;
    QString selectList, from, where;   // where may be empty
    QStringList keys;                  // ORDER BY column expressions, without the row id
    QStringList keyCollations;         // " COLLATE RTRIM" or "" per key
};

struct WritePlan {
    TableInfo table;
    std::vector<TableInfo> sources;   // the tables an INSERT ... SELECT reads
    QString sql;            // the INSERT, UPDATE or DELETE
    QString affectedSql;    // UPDATE and DELETE: the row ids the statement touches
    std::vector<Slot> bindings;
};

int16_t planSelect(const Select& s, const TableLookup& tables, const IndexLookup& indexes, SelectPlan& out);
int16_t planInsert(const Insert& s, const TableLookup& tables, const IndexLookup& indexes, WritePlan& out);
int16_t planUpdate(const Update& s, const TableLookup& tables, WritePlan& out);
int16_t planDelete(const Delete& s, const TableLookup& tables, WritePlan& out);

// The INSERT (or the UPDATE of one row id, bound last) that writes a whole binary record.
QString recordInsertSql(const TableInfo& t);
QString recordUpdateSql(const TableInfo& t);

// SQL expression that gives an AUTOINC column its next value when the bound value (slot n) is 0.
QString autoIncExpr(const TableInfo& t, const Field& f, int slot);

} // namespace xql
