/*
 * Turns parsed statements into SQLite text, the values to bind to it and, for a SELECT, the layout
 * of its result record. A plan function makes a Translator, adds the tables first, since columns
 * resolve against them, then renders the expressions, with literals and parameters becoming
 * numbered slots. A slot's number is its place in the bindings, so text and bindings belong
 * together and leave in one plan. A fault at any depth is thrown as a status and caught at the
 * plan function. No SQL is run here; tables and indexes are reached through the lookups passed in.
 */
#include "xql/translate.h"

#include "xql/fieldtypes.h"
#include "xql/sqlitedb.h"
#include "xql/status.h"

#include <QHash>

namespace xql {
namespace {

// Carries a status out of the recursive rendering; guarded turns it back into a return value, so
// it must not be thrown outside a guarded call.
struct Fail {
    int16_t status;
};

// One table of the statement. The conditions in `on` are already rendered and are joined with AND
// when the FROM clause is written.
struct Source {
    TableInfo info;
    QString alias;       // t0, t1 ... in the SQL we write
    QString userAlias;   // as the statement names it
    enum class Join { Comma, Left, Inner } join = Join::Comma;
    QStringList on;
};

bool isAggregate(const QString& f)
{
    return f == "COUNT" || f == "SUM" || f == "MIN" || f == "MAX" || f == "AVG";
}

// Looks at any depth, so ROUND(SUM(x)) counts as an aggregate too.
bool hasAggregate(const Expr& e)
{
    if (e.kind == Expr::Kind::Func && isAggregate(e.name))
        return true;
    for (const ExprPtr& a : e.args)
        if (a && hasAggregate(*a))
            return true;
    return false;
}

// Leaves the name empty and sets no offset: buildSelect gives both once the column's place in the
// record is known.
Field makeField(int16_t type, int size, int dec = 0)
{
    Field f;
    f.type = type;
    f.size = size;
    f.dec = static_cast<int16_t>(dec);
    return f;
}

// Holds the state one statement's rendering shares. Slots are only appended to the bindings:
// removing or reordering one would make numbers already written into the SQL point at other
// values. The lookup is kept by reference and must outlive the translator.
class Translator {
public:
    explicit Translator(const TableLookup& lookup) : lookup_(lookup) {}

    std::vector<Source> sources;
    std::vector<Slot> bindings;

    int addTable(const QString& name, const QString& userAlias)
    {
        int16_t st = kOk;
        auto info = lookup_(name, st);
        if (!info)
            throw Fail{st};
        Source s;
        s.info = *info;
        // With a base of 0 the second table is t1; the number is taken before the push, so it is
        // also the table's index plus the base.
        s.alias = "t" + QString::number(sources.size() + aliasBase_);
        s.userAlias = userAlias;
        sources.push_back(std::move(s));
        return static_cast<int>(sources.size()) - 1;
    }

    // The size is read after the push, so numbers start at 1, as SQLite counts parameters and as
    // bindSlots binds them.
    QString slot(Slot s)
    {
        bindings.push_back(std::move(s));
        return "?" + QString::number(bindings.size());
    }

    // Finds the source and field of a column reference.
    std::pair<int, int> resolve(const Expr& e) const
    {
        // The first match in FROM order wins: a bare name that two tables have is taken from the
        // earlier one, without an error.
        for (size_t i = 0; i < sources.size(); ++i) {
            const Source& s = sources[i];
            // A table with an alias still answers to its own name as well.
            if (!e.qualifier.isEmpty() && e.qualifier.compare(s.userAlias, Qt::CaseInsensitive) != 0
                && e.qualifier.compare(s.info.name, Qt::CaseInsensitive) != 0)
                continue;
            const int f = s.info.fieldIndex(e.name);
            if (f >= 0)
                return {static_cast<int>(i), f};
        }
        // An unknown qualifier is a missing table (204), anything else a missing column (206). The
        // difference matters to planOnFiles, which checks the files named before it lets a 206
        // through.
        throw Fail{e.qualifier.isEmpty() || sourceNamed(e.qualifier) ? kColumnNotFound : kTableNotFound};
    }

    bool sourceNamed(const QString& q) const
    {
        for (const Source& s : sources)
            if (q.compare(s.userAlias, Qt::CaseInsensitive) == 0 || q.compare(s.info.name, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    }

    // The reference points into `sources`, so it does not survive a later addTable, which may move
    // the vector.
    const Field& fieldOf(const Expr& e) const
    {
        const auto [s, f] = resolve(e);
        return sources[s].info.fields[f];
    }

    QString columnSql(const Expr& e) const
    {
        const auto [s, f] = resolve(e);
        return sources[s].alias + '.' + quoteId(sources[s].info.fields[f].name);
    }

    // The type of an expression as a result column.
    Field typeOf(const Expr& e) const
    {
        switch (e.kind) {
        case Expr::Kind::Column: return fieldOf(e);
        case Expr::Kind::Literal:
            if (e.lit.kind == Value::Kind::Int) return makeField(tInteger, 4);
            if (e.lit.kind == Value::Kind::Real) return makeField(tFloat, 8);
            // 'abc' gives a width of 3; an empty text still gets 1, so that no column has zero
            // width.
            return makeField(tChar, std::max<int>(1, static_cast<int>(e.lit.s.size())));
        // The value is not known while planning, so a fixed width stands in for its length.
        case Expr::Kind::Param: return makeField(tChar, 255);
        case Expr::Kind::Func: {
            if (e.name == "COUNT") return makeField(tInteger, 4);
            if (e.name == "AVG") return makeField(tFloat, 8);
            if (e.args.empty()) return makeField(tFloat, 8);
            const Field a = typeOf(*e.args[0]);
            // A sum may outgrow its column, so integers widen to 8 bytes and the types that are
            // neither integer nor float become a 10-byte decimal with the same number of decimals.
            if (e.name == "SUM") {
                if (storageOf(a.type) == Storage::Integer) return makeField(tInteger, 8);
                if (a.type == tFloat || a.type == tBFloat) return makeField(tFloat, 8);
                return makeField(tDecimal, 10, a.dec);
            }
            if (e.name == "SUBSTR" || e.name == "SUBSTRING") {
                // A literal length fixes the width: SUBSTR(x, 1, 5) gives 5, and a length of 0
                // gives 1. With a length known only at run time, the width of the first argument
                // is used.
                if (e.args.size() >= 3 && e.args[2]->kind == Expr::Kind::Literal && e.args[2]->lit.kind == Value::Kind::Int)
                    return makeField(tChar, static_cast<int>(std::clamp<qint64>(e.args[2]->lit.i, 1, kMaxRecord)));
                return makeField(tChar, std::max(1, a.size));
            }
            if (e.name == "LENGTH") return makeField(tInteger, 4);
            // The remaining functions, such as MIN, UPPER or TRIM, keep the type and width of
            // their first argument.
            return Field{QString(), a.type, 0, a.size, a.dec};
        }
        case Expr::Kind::Unary:
            return e.op == "-" ? typeOf(*e.args[0]) : makeField(tLogical, 1);
        case Expr::Kind::Binary: {
            // Widths add up, 20 and 30 giving 50, but never beyond the longest record.
            if (e.op == "||") return makeField(tChar, std::min(kMaxRecord, typeOf(*e.args[0]).size + typeOf(*e.args[1]).size));
            if (e.op == "+" || e.op == "-" || e.op == "*" || e.op == "/") {
                const Field a = typeOf(*e.args[0]), b = typeOf(*e.args[1]);
                // Integer +, - and * stay integer in 8 bytes; a division is typed as a float even
                // between integers.
                if (e.op != "/" && storageOf(a.type) == Storage::Integer && storageOf(b.type) == Storage::Integer
                    && a.type != tDate && a.type != tTime)
                    return makeField(tInteger, 8);
                return makeField(tFloat, 8);
            }
            return makeField(tLogical, 1);
        }
        default: return makeField(tLogical, 1);
        }
    }

    // Type that a literal or parameter meeting this expression takes.
    int16_t hintOf(const Expr& e) const
    {
        if (e.kind == Expr::Kind::Column) return fieldOf(e).type;
        if (e.kind == Expr::Kind::Func && (e.name == "MIN" || e.name == "MAX" || e.name == "UPPER" || e.name == "LOWER")
            && !e.args.empty())
            return hintOf(*e.args[0]);
        // No hint: a literal then keeps its own kind, and bindSlots binds a parameter as text
        // without converting it.
        return -1;
    }

    // Appends a slot for a literal or parameter on each call, so rendering an expression twice
    // binds it twice; to repeat one, reuse the returned string. The hint reaches only a literal or
    // parameter directly: other kinds ignore it and work out hints for their own operands.
    QString render(const Expr& e, int16_t hint = -1)
    {
        switch (e.kind) {
        case Expr::Kind::Literal: {
            // NULL beside a typed field goes on to normaliseLiteral instead, which turns it into
            // the field's empty value.
            if (e.lit.isNull() && hint < 0) return QStringLiteral("NULL");
            Slot s;
            s.value = hint >= 0 ? normaliseLiteral(hint, e.lit) : e.lit;
            return slot(std::move(s));
        }
        case Expr::Kind::Param: {
            Slot s;
            s.isParam = true;
            s.param = e.name;
            // The conversion waits for bindSlots, when the substituted value is known.
            s.type = hint;
            return slot(std::move(s));
        }
        case Expr::Kind::Column: return columnSql(e);
        case Expr::Kind::Func: return renderFunc(e);
        case Expr::Kind::Unary:
            return e.op == "NOT" ? "(NOT " + render(*e.args[0]) + ")" : "(-" + render(*e.args[0]) + ")";
        case Expr::Kind::Binary: {
            const Expr& l = *e.args[0];
            const Expr& r = *e.args[1];
            // The operands are conditions, not values to compare, so no type passes between them.
            if (e.op == "AND" || e.op == "OR")
                return "(" + render(l) + " " + e.op + " " + render(r) + ")";
            // Each side takes its type from the other: in Price = '12.5' the text is converted to
            // the type of Price before it is bound. Between two literals both hints are -1 and
            // nothing is converted.
            const int16_t hl = hintOf(l), hr = hintOf(r);
            // The order in which C++ evaluates the two render calls does not matter, because each
            // slot carries its number in the text.
            return "(" + render(l, hr) + " " + e.op + " " + render(r, hl) + ")";
        }
        case Expr::Kind::Like: {
            const QString l = render(*e.args[0]);
            return "(" + l + (e.negated ? " NOT LIKE " : " LIKE ") + render(*e.args[1], tChar) + ")";
        }
        case Expr::Kind::BeginsWith: {
            // A case-sensitive prefix test that can still use an index on the column.
            const QString l = render(*e.args[0]);
            // Both strings are repeated below while their slots are bound once: a test of column N
            // for 'ab' becomes (t0.N >= ?1 AND substr(t0.N, 1, length(?1)) = ?1). The first
            // comparison gives the index its starting point, the second decides.
            const QString p = render(*e.args[1], tChar);
            return "(" + l + " >= " + p + " AND substr(" + l + ", 1, length(" + p + ")) = " + p + ")";
        }
        case Expr::Kind::IsNull:
            return "(" + render(*e.args[0]) + (e.negated ? " IS NOT NULL)" : " IS NULL)");
        case Expr::Kind::In: {
            const int16_t h = hintOf(*e.args[0]);
            QStringList items;
            // The first argument is the value tested; the list starts at 1 and takes its type.
            for (size_t i = 1; i < e.args.size(); ++i)
                items << render(*e.args[i], h);
            return "(" + render(*e.args[0]) + (e.negated ? " NOT IN (" : " IN (") + items.join(", ") + "))";
        }
        case Expr::Kind::Between: {
            const int16_t h = hintOf(*e.args[0]);
            return "(" + render(*e.args[0]) + (e.negated ? " NOT BETWEEN " : " BETWEEN ") + render(*e.args[1], h) + " AND "
                   + render(*e.args[2], h) + ")";
        }
        }
        throw Fail{kBadSyntax};
    }

    static Value normaliseLiteral(int16_t type, const Value& v)
    {
        if (v.isNull())
            return normalise(type, v);   // a field is never null: NULL stands for zero or blanks
        const Value c = coerceTo(type, v);
        // A number compared with a text field must be bound as text, since SQLite treats the two
        // as different kinds of value.
        if (storageOf(type) == Storage::Text && c.kind != Value::Kind::Text)
            return Value::ofText(c.toText());
        return c;
    }

    QString renderFunc(const Expr& e)
    {
        // The star is accepted for COUNT alone; SUM(*) answers 213.
        if (e.star) {
            if (e.name != "COUNT") throw Fail{kBadSyntax};
            return QStringLiteral("COUNT(*)");
        }
        // Doubles as the list of functions allowed: a name absent from it is refused with 213
        // instead of being handed to SQLite. Names are matched in capitals.
        static const QHash<QString, QString> names = {
            {"COUNT", "COUNT"}, {"SUM", "SUM"}, {"MIN", "MIN"}, {"MAX", "MAX"}, {"AVG", "AVG"}, {"SUBSTR", "substr"},
            {"SUBSTRING", "substr"}, {"UPPER", "upper"}, {"UCASE", "upper"}, {"LOWER", "lower"}, {"LCASE", "lower"},
            {"LTRIM", "ltrim"}, {"RTRIM", "rtrim"}, {"TRIM", "trim"}, {"LENGTH", "length"}, {"ABS", "abs"},
            {"ROUND", "round"}};
        const auto it = names.find(e.name);
        if (it == names.end() || e.args.empty()) throw Fail{kBadSyntax};
        QStringList args;
        for (const ExprPtr& a : e.args)
            args << render(*a);
        return *it + "(" + (e.distinct ? "DISTINCT " : "") + args.join(", ") + ")";
    }

    // Number of the first alias; it must be set before the first addTable.
    int aliasBase_ = 0;

private:
    const TableLookup& lookup_;
};

// Splits a condition at its top-level ANDs, left to right, so that each part can go to WHERE or to
// a join on its own. a AND (b OR c) gives two parts, and the OR stays whole; no condition gives
// none.
void flattenAnd(const Expr* e, std::vector<const Expr*>& out)
{
    if (!e) return;
    if (e->kind == Expr::Kind::Binary && e->op == "AND") {
        flattenAnd(e->args[0].get(), out);
        flattenAnd(e->args[1].get(), out);
    } else {
        out.push_back(e);
    }
}

const Expr* outerMarked(const Expr& e)
{
    if (e.outer) return &e;
    for (const ExprPtr& a : e.args)
        if (a)
            if (const Expr* m = outerMarked(*a)) return m;
    return nullptr;
}

// Builds the SQL of a SELECT into `plan` with the translator's bindings.
void buildSelect(Translator& tr, const Select& s, const IndexLookup& indexes, SelectPlan& plan)
{
    // All tables are added before any ON is rendered, so a condition can name a table that comes
    // later in the list.
    for (const TableRef& t : s.from) {
        const int i = tr.addTable(t.name, t.alias);
        if (t.on) {
            tr.sources[i].join = t.leftJoin ? Source::Join::Left : Source::Join::Inner;
        }
    }
    for (size_t i = 0; i < s.from.size(); ++i)
        if (s.from[i].on)
            tr.sources[i].on << tr.render(*s.from[i].on);

    // WHERE: comparisons marked "(+)" make their right-hand table an outer join.
    std::vector<const Expr*> conjuncts;
    flattenAnd(s.where.get(), conjuncts);
    QStringList where;
    for (const Expr* c : conjuncts) {
        const Expr* marked = outerMarked(*c);
        if (!marked) {
            where << tr.render(*c);
            continue;
        }
        const Expr& right = *marked->args[1];
        if (right.kind != Expr::Kind::Column) throw Fail{kBadSyntax};
        const int src = tr.resolve(right).first;
        // The first table cannot be the optional side, for it needs a table before it to be joined
        // to.
        if (src == 0) throw Fail{kBadSyntax};
        tr.sources[src].join = Source::Join::Left;
        // The whole comparison moves to ON. Left in WHERE it would drop the rows without a match,
        // whose right-hand columns are NULL, and undo the outer join.
        tr.sources[src].on << tr.render(*c);
    }

    // Result columns and their record layout.
    QStringList list;
    int offset = 0;
    // Lays a whole table into the record with its own inner offsets: after a first table of 40
    // bytes, the second one's field at offset 4 lands at 44.
    auto addTableColumns = [&](const Source& src) {
        const int base = offset;
        for (const Field& f : src.info.fields) {
            OutColumn c;
            c.name = f.name;
            c.field = f;
            c.field.offset = base + f.offset;
            plan.columns.push_back(c);
            list << src.alias + '.' + quoteId(f.name);
        }
        offset = base + src.info.recordLength();
    };
    bool aggregate = false;
    for (const SelectItem& item : s.items) {
        if (!item.expr && item.starQualifier.isEmpty()) {
            for (const Source& src : tr.sources) addTableColumns(src);
        } else if (!item.expr) {
            bool found = false;
            for (const Source& src : tr.sources)
                if (item.starQualifier.compare(src.userAlias, Qt::CaseInsensitive) == 0
                    || item.starQualifier.compare(src.info.name, Qt::CaseInsensitive) == 0) {
                    addTableColumns(src);
                    found = true;
                    // Only the first table of that name is expanded, as in resolve.
                    break;
                }
            if (!found) throw Fail{kTableNotFound};
        } else {
            aggregate = aggregate || hasAggregate(*item.expr);
            OutColumn c;
            c.field = tr.typeOf(*item.expr);
            // A column is named as the dictionary names it, or with its table as written.
            const bool colonne = item.expr->kind == Expr::Kind::Column;
            c.name = colonne && item.expr->qualifier.isEmpty() ? c.field.name : item.text;
            if (!colonne)
                c.field.name = c.name;
            c.field.offset = offset;
            offset += c.field.size;
            plan.columns.push_back(c);
            list << tr.render(*item.expr);
        }
    }
    // Checked after stars are expanded, so it counts the real columns; a record of exactly the
    // limit still passes.
    if (plan.columns.size() > static_cast<size_t>(kMaxFields) || offset > kMaxRecord) throw Fail{kBufferTooSmall};
    plan.recordLength = offset;
    // A variable-length column counts only when it ends the record, with nothing laid out behind
    // it.
    plan.variableLast = !plan.columns.empty() && isVariableType(plan.columns.back().field.type)
                        && plan.columns.back().field.offset + plan.columns.back().field.size == offset;

    QStringList groups;
    for (const ExprPtr& g : s.groupBy) groups << tr.render(*g);

    // ORDER BY: columns, or one index name standing for its fields.
    QStringList order;
    bool plainOrder = true;
    for (const OrderItem& o : s.orderBy) {
        if (o.expr->kind == Expr::Kind::Column && o.expr->qualifier.isEmpty() && s.orderBy.size() == 1) {
            bool known = true;
            // Resolving is used as a question here: a column wins over an index of the same name,
            // and the failure is swallowed so that the index can be tried.
            try { tr.resolve(*o.expr); } catch (const Fail&) { known = false; }
            if (!known) {
                const QStringList fields = indexes ? indexes(o.expr->name) : QStringList();
                if (fields.isEmpty()) throw Fail{kColumnNotFound};
                for (const QString& f : fields) {
                    Expr col;
                    col.kind = Expr::Kind::Column;
                    col.name = f;
                    // The index's field names resolve like bare column names, and columnSql adds
                    // no slots, so calling it twice is harmless.
                    order << tr.columnSql(col);
                    plan.keys << tr.columnSql(col);
                }
                continue;
            }
        }
        if (o.expr->kind != Expr::Kind::Column || o.desc) plainOrder = false;
        // Rendered once and used for both the order and the key, which therefore share any slot.
        const QString sql = tr.render(*o.expr);
        order << sql + (o.desc ? " DESC" : "");
        plan.keys << sql;
    }
    const bool grouped = aggregate || !groups.isEmpty();

    QString from;
    for (const Source& src : tr.sources)
        if (src.join == Source::Join::Comma)
            from += (from.isEmpty() ? "" : ", ") + src.info.sqlName() + " AS " + src.alias;
    // Joined tables follow all the comma tables, whatever order the statement used, so an ON can
    // refer to any of those. With the second of three tables marked "(+)", the clause reads t0, t2
    // LEFT JOIN t1; the aliases keep the select list right.
    for (const Source& src : tr.sources)
        if (src.join != Source::Join::Comma)
            from += QString(src.join == Source::Join::Left ? " LEFT JOIN " : " JOIN ") + src.info.sqlName() + " AS "
                    + src.alias + " ON " + src.on.join(" AND ");

    plan.tables.clear();
    for (const Source& src : tr.sources) plan.tables.push_back(src.info);
    plan.selectList = list.join(", ");
    plan.from = from;
    plan.where = where.join(" AND ");
    // Holds when each result row is one row of a single table and the order, if any, is by
    // ascending columns or an index's fields.
    plan.seekable = tr.sources.size() == 1 && !s.distinct && !grouped && plainOrder;
    // Aggregates without GROUP BY give a single row, so their ORDER BY is left out.
    plan.sql = QString("SELECT ") + (s.distinct ? "DISTINCT " : "") + plan.selectList + " FROM " + from
               + (plan.where.isEmpty() ? "" : " WHERE " + plan.where) + (groups.isEmpty() ? "" : " GROUP BY " + groups.join(", "))
               + (order.isEmpty() || (aggregate && groups.isEmpty()) ? "" : " ORDER BY " + order.join(", "));
}

// Catches Fail alone. The plan being built may be half filled when the status is not 0, so callers
// must not use it then.
template <class F>
int16_t guarded(F&& f)
{
    try {
        f();
        return kOk;
    } catch (const Fail& e) {
        return e.status;
    }
}

// Characters a text field keeps: the rest of a longer value is cut, as a record would cut it.
int textRoom(const Field& f)
{
    // A field of size 20 holds 20 characters as tChar, 18 as tLVar and 19 as the next three; 0
    // tells limitText not to cut.
    switch (f.type) {
    case tChar: return f.size;
    case tLVar: return f.size - 2;
    case tLString: case tZString: case tNote: return f.size - 1;
    default: return 0;
    }
}

// Limits the value written to a field when it is a bare literal or parameter.
void limitText(std::vector<Slot>& bindings, const QString& rendered, const Field& f)
{
    const int room = textRoom(f);
    // Only a bare slot starts with '?': columns start with their alias, and operators with a
    // parenthesis.
    if (room <= 0 || !rendered.startsWith('?'))
        return;
    bool ok = false;
    const int n = rendered.mid(1).toInt(&ok);
    if (!ok || n < 1 || n > static_cast<int>(bindings.size()))
        return;
    Slot& s = bindings[n - 1];
    // A parameter's text is cut by bindSlots from this room; a literal is already known and is cut
    // at once.
    s.room = room;
    if (!s.isParam && s.value.kind == Value::Kind::Text)
        s.value.s.truncate(room);
}

// A zero written to an autoincrement field asks for the next number: 42 when the highest is 41,
// and 1 in an empty table, where MAX is NULL. The expression appears twice in the text, which a
// numbered slot allows.
QString valueExpr(const TableInfo& t, const Field& f, const QString& expr)
{
    if (f.type != tAutoInc) return expr;
    return "(CASE WHEN " + expr + " = 0 THEN (SELECT COALESCE(MAX(" + quoteId(f.name) + "), 0) + 1 FROM " + t.sqlName()
           + ") ELSE " + expr + " END)";
}

} // namespace

// Columns and keys are appended to `out` without being cleared, so it must come in empty.
int16_t planSelect(const Select& s, const TableLookup& tables, const IndexLookup& indexes, SelectPlan& out)
{
    Translator tr(tables);
    return guarded([&] {
        buildSelect(tr, s, indexes, out);
        out.bindings = tr.bindings;
    });
}

// Leaves affectedSql alone: an insert touches no existing row, so runWritePlan has no row locks to
// ask about.
int16_t planInsert(const Insert& s, const TableLookup& tables, const IndexLookup& indexes, WritePlan& out)
{
    Translator tr(tables);
    return guarded([&] {
        tr.addTable(s.table, QString());
        out.table = tr.sources[0].info;
        // These point into out.table, which must not be assigned again while they are in use.
        std::vector<const Field*> targets;
        if (s.columns.isEmpty()) {
            for (const Field& f : out.table.fields) targets.push_back(&f);
        } else {
            for (const QString& c : s.columns) {
                const Field* f = out.table.field(c);
                if (!f) throw Fail{kColumnNotFound};
                targets.push_back(f);
            }
        }
        QStringList names;
        for (const Field* f : targets) names << quoteId(f->name);
        QString sql = "INSERT INTO " + out.table.sqlName() + " (" + names.join(", ") + ") ";
        if (s.select) {
            // A translator of its own keeps the target table out of reach of the SELECT's column
            // names. Its slots start at ?1 and can replace the outer list, which is still empty.
            Translator inner(tables);
            inner.aliasBase_ = 1;
            SelectPlan plan;
            buildSelect(inner, *s.select, indexes, plan);
            if (plan.columns.size() != targets.size()) throw Fail{kBadSyntax};
            tr.bindings = inner.bindings;
            // runWritePlan attaches these tables too, and refuses the write if one of them may not
            // be read.
            out.sources = plan.tables;
            sql += plan.sql;
        } else {
            QStringList rows;
            for (const auto& row : s.rows) {
                if (row.size() != targets.size()) throw Fail{kBadSyntax};
                QStringList values;
                for (size_t i = 0; i < row.size(); ++i) {
                    // Slots run on across rows: two rows of three literals use ?1 to ?6.
                    const QString v = tr.render(*row[i], targets[i]->type);
                    limitText(tr.bindings, v, *targets[i]);
                    values << valueExpr(out.table, *targets[i], v);
                }
                rows << "(" + values.join(", ") + ")";
            }
            sql += "VALUES " + rows.join(", ");
        }
        out.sql = sql;
        out.bindings = tr.bindings;
    });
}

int16_t planUpdate(const Update& s, const TableLookup& tables, WritePlan& out)
{
    Translator tr(tables);
    return guarded([&] {
        tr.addTable(s.table, QString());
        out.table = tr.sources[0].info;
        QStringList sets;
        for (const auto& [col, value] : s.sets) {
            const Field* f = out.table.field(col);
            if (!f) throw Fail{kColumnNotFound};
            const QString v = tr.render(*value, f->type);
            limitText(tr.bindings, v, *f);
            sets << quoteId(f->name) + " = " + v;
        }
        // Rendered once and put into both statements, so one list of bindings serves both. SET A =
        // 5 WHERE B = 7 uses ?1 for the 5, and ?2 for the 7 in the UPDATE and the SELECT alike.
        const QString where = s.where ? " WHERE " + tr.render(*s.where) : QString();
        out.sql = "UPDATE " + out.table.sqlName() + " AS t0 SET " + sets.join(", ") + where;
        out.affectedSql = "SELECT t0.rowid FROM " + out.table.sqlName() + " AS t0" + where;
        out.bindings = tr.bindings;
    });
}

int16_t planDelete(const Delete& s, const TableLookup& tables, WritePlan& out)
{
    Translator tr(tables);
    return guarded([&] {
        tr.addTable(s.table, QString());
        out.table = tr.sources[0].info;
        const QString where = s.where ? " WHERE " + tr.render(*s.where) : QString();
        out.sql = "DELETE FROM " + out.table.sqlName() + " AS t0" + where;
        // Run before the DELETE to list the rows it will hit, so that one locked by another
        // session stops it; without a WHERE that is the whole table.
        out.affectedSql = "SELECT t0.rowid FROM " + out.table.sqlName() + " AS t0" + where;
        out.bindings = tr.bindings;
    });
}

QString autoIncExpr(const TableInfo& t, const Field& f, int slot)
{
    return valueExpr(t, f, "?" + QString::number(slot));
}

// Field i takes slot i + 1, the order in which writeRecordOnce binds the record's fields.
QString recordInsertSql(const TableInfo& t)
{
    QStringList names, values;
    for (size_t i = 0; i < t.fields.size(); ++i) {
        names << quoteId(t.fields[i].name);
        values << autoIncExpr(t, t.fields[i], static_cast<int>(i + 1));
    }
    return "INSERT INTO " + t.sqlName() + " (" + names.join(", ") + ") VALUES (" + values.join(", ") + ")";
}

// The row's id takes the slot after the last field, ?4 for three fields. An autoincrement field is
// set to the value given, even zero: numbers are handed out on insert only.
QString recordUpdateSql(const TableInfo& t)
{
    QStringList sets;
    for (size_t i = 0; i < t.fields.size(); ++i)
        sets << quoteId(t.fields[i].name) + " = ?" + QString::number(i + 1);
    return "UPDATE " + t.sqlName() + " SET " + sets.join(", ") + " WHERE rowid = ?" + QString::number(t.fields.size() + 1);
}

} // namespace xql
