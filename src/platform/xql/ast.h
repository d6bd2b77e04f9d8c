#pragma once
// Statements of the SQL dialect the engine accepts, as the parser gives them.
#include "xql/record.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <variant>
#include <vector>

namespace xql {

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
    enum class Kind {
        Literal,     // lit: a number, a quoted text (quoted = true), TRUE/FALSE or NULL
        Param,       // name: an @variable, without "@"
        Column,      // qualifier (may be empty) and name
        Func,        // name (upper case) and args; COUNT(*) has star = true
        Unary,       // op "-" or "NOT"
        Binary,      // op: = <> < > <= >= + - * / || AND OR
        Like,        // args[0] LIKE args[1]; negated for NOT LIKE
        BeginsWith,  // args[0] BEGINS WITH args[1]
        IsNull,      // args[0] IS [NOT] NULL
        In,          // args[0] [NOT] IN (args[1..])
        Between,     // args[0] [NOT] BETWEEN args[1] AND args[2]
    };
    Kind kind = Kind::Literal;
    Value lit;
    bool quoted = false;
    QString op, name, qualifier;
    bool star = false, negated = false, outer = false;   // outer: "(+)" after the right operand
    bool distinct = false;                                // COUNT(DISTINCT x)
    std::vector<ExprPtr> args;
};

struct SelectItem {
    ExprPtr expr;            // null for * and t.*
    QString starQualifier;   // "t" for t.*
    QString text;            // the item as written, which names a computed column
};

struct TableRef {
    QString name, alias;
    bool leftJoin = false;   // LEFT OUTER JOIN ... ON
    ExprPtr on;
};

struct OrderItem {
    ExprPtr expr;
    bool desc = false;
};

struct Select {
    bool distinct = false;
    std::vector<SelectItem> items;
    std::vector<TableRef> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    std::vector<OrderItem> orderBy;
};

struct Insert {
    QString table;
    QStringList columns;
    std::vector<std::vector<ExprPtr>> rows;
    std::unique_ptr<Select> select;
};

struct Update {
    QString table;
    std::vector<std::pair<QString, ExprPtr>> sets;
    ExprPtr where;
};

struct Delete {
    QString table;
    ExprPtr where;
};

struct ColumnDef {
    QString name;
    int16_t type = 0;
    int size = 0;
    int dec = 0;
};

struct IndexSegment {
    QString column;
    bool desc = false, unique = false, mod = false, seg = false, caseless = false;
};

struct CreateTable {
    QString name, location;
    bool inDictionary = false;
    std::vector<ColumnDef> columns;
    std::vector<IndexSegment> withIndex;
};

struct AlterTable {
    QString name, location;
    bool inDictionary = false;
};

struct DropTable {
    QString name;
    bool inDictionary = false;
};

struct CreateIndex {
    bool unique = false;
    QString name, table;
    std::vector<IndexSegment> segments;
    // USING n IN DICTIONARY: names the table's existing index n (made unnamed by WITH INDEX).
    int number = -1;
    bool inDictionary = false;
};

struct DropIndex {
    QString table, name;   // table may be empty (DROP INDEX name)
};

struct SetOption {
    QString option;   // OPENMODE, ISOLATION, SECURITY, or another word (accepted, no effect)
    QString value;    // upper-cased word, or the text of a password; "NULL" for SET SECURITY = NULL
    bool valueIsNull = false;
};

struct Transaction {
    enum class Kind { Start, Commit, Rollback } kind = Kind::Start;
};

struct GrantLogin {
    QString user, password, group;
};

struct RevokeLogin {
    QString user;
};

using Statement = std::variant<Select, Insert, Update, Delete, CreateTable, AlterTable, DropTable, CreateIndex,
                               DropIndex, SetOption, Transaction, GrantLogin, RevokeLogin>;

} // namespace xql
