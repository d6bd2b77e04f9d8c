/*
 * Turns the text of one SQL statement into the syntax tree that parseStatement returns. The
 * constructor cuts the text into tokens, dispatch picks a method by the leading words, and that
 * method reads the tokens left to right through the shared position pos_. Expressions go down a
 * ladder of methods, one for each precedence level, from expr to primary. There is no
 * backtracking: a method looks ahead with peek before it consumes. Unreadable input throws Failure
 * from wherever it is met, and parseStatement turns that into a status.
 */
#include "xql/parser.h"

#include "xql/fieldtypes.h"
#include "xql/lexer.h"
#include "xql/status.h"

namespace xql {
namespace {

// Counts entries into expr plus each NOT and each unary minus, since these are the ways the
// expression methods recurse. It bounds the use of the call stack.
constexpr int kMaxDepth = 200;   // nesting of expressions the parser follows

// Carries no detail: every syntax error ends in the same status, so the throw only has to unwind
// to parseStatement.
struct Failure {};

// Serves a single statement. After a Failure pos_ and depth_ stay wherever they were, so the
// object must be dropped and not used again.
class Parser {
public:
    // Keeps a reference to the text, which must outlive the parser, because item texts and raw
    // passwords are cut from it by token offsets.
    Parser(const QString& sql) : sql_(sql), toks_(tokenize(sql)) {}

    // Reads one statement, at most one semicolon after it, and then requires the end. Without the
    // last check, words left over after a readable beginning would be silently ignored.
    Statement statement()
    {
        Statement s = dispatch();
        if (peek().sym(";"))
            next();
        if (peek().kind != Token::Kind::End)
            fail();
        return s;
    }

private:
    const QString& sql_;
    std::vector<Token> toks_;
    // Index of the next unread token. It stays within toks_, whose last element is expected to be
    // the End token.
    size_t pos_ = 0;
    int depth_ = 0;

    [[noreturn]] void fail() { throw Failure(); }
    // Looking past the end gives the last token again, so callers may look two tokens ahead
    // without checking. It needs at least one token in toks_, as size() - 1 would wrap around on
    // an empty vector.
    const Token& peek(size_t ahead = 0) const { return toks_[std::min(pos_ + ahead, toks_.size() - 1)]; }
    // Consumes a token and returns a reference to it, which stays valid because toks_ does not
    // change after construction. A Bad token fails here, when it is consumed, and not when it is
    // peeked at. The last token is not passed, so reading at the end repeats it.
    const Token& next()
    {
        const Token& t = peek();
        if (t.kind == Token::Kind::Bad) fail();
        if (pos_ < toks_.size() - 1) ++pos_;
        return t;
    }
    bool accept(const char* word) { if (peek().is(word)) { next(); return true; } return false; }
    bool acceptSym(const char* s) { if (peek().sym(s)) { next(); return true; } return false; }
    void expect(const char* word) { if (!accept(word)) fail(); }
    void expectSym(const char* s) { if (!acceptSym(s)) fail(); }
    QString name()
    {
        if (peek().kind != Token::Kind::Name) fail();
        return next().text;
    }
    // Reads a user, a group or an alias, which may be a name, a quoted text or a number. A number
    // is returned as its text.
    QString nameOrText()
    {
        if (peek().kind == Token::Kind::Text || peek().kind == Token::Kind::Number) return next().text;
        return name();
    }
    // toInt refuses a fraction or a value past 2147483647, and either one fails the whole
    // statement.
    int number()
    {
        if (peek().kind != Token::Kind::Number) fail();
        bool ok = false;
        const int v = next().text.toInt(&ok);
        if (!ok) fail();
        return v;
    }

    // Chooses by the first word, which accept consumes, so the methods called here start at the
    // word after it. fail never returns, which is why no value follows the last branch.
    Statement dispatch()
    {
        if (accept("SELECT")) return select();
        if (accept("INSERT")) return insert();
        if (accept("UPDATE")) return update();
        if (accept("DELETE")) return remove();
        if (accept("CREATE")) {
            if (accept("TABLE")) return createTable();
            // UNIQUE is legal only before INDEX: once it has been read, the expect below rejects
            // CREATE UNIQUE TABLE.
            const bool unique = accept("UNIQUE");
            expect("INDEX");
            return createIndex(unique);
        }
        if (accept("ALTER")) return alterTable();
        if (accept("DROP")) {
            if (accept("TABLE")) {
                DropTable d;
                d.name = name();
                d.inDictionary = acceptInDictionary();
                return d;
            }
            expect("INDEX");
            DropIndex d;
            d.name = name();
            // With a dot the first name was the table: DROP INDEX t.i gives table t and name i.
            // Without it the table stays unset.
            if (acceptSym(".")) { d.table = d.name; d.name = name(); }
            return d;
        }
        if (accept("SET")) return setOption();
        if (accept("START")) { expect("TRANSACTION"); return Transaction{Transaction::Kind::Start}; }
        if (accept("BEGIN")) { accept("TRANSACTION"); accept("WORK"); return Transaction{Transaction::Kind::Start}; }
        if (accept("COMMIT")) { accept("WORK"); return Transaction{Transaction::Kind::Commit}; }
        if (accept("ROLLBACK")) { accept("WORK"); return Transaction{Transaction::Kind::Rollback}; }
        if (accept("GRANT")) {
            expect("LOGIN"); expect("TO");
            GrantLogin g;
            g.user = nameOrText();
            // The password comes straight after the colon and is taken raw, so it cannot go
            // through nameOrText, which would stop after one token.
            if (acceptSym(":")) g.password = rawUntilGroup();
            if (accept("IN")) { expect("GROUP"); g.group = nameOrText(); }
            return g;
        }
        if (accept("REVOKE")) {
            expect("LOGIN"); expect("FROM");
            return RevokeLogin{nameOrText()};
        }
        fail();
    }

    // Both words are checked before either is consumed, so an IN that begins something else is
    // left for the caller.
    bool acceptInDictionary()
    {
        if (peek().is("IN") && peek(1).is("DICTIONARY")) { next(); next(); return true; }
        return false;
    }

    // Words that cannot be a table alias written without AS. In FROM a LEFT JOIN b, LEFT would
    // otherwise be taken as the alias of a, and the join would be lost.
    static bool reserved(const Token& t)
    {
        static const char* const words[] = {"WHERE", "ORDER", "GROUP", "LEFT", "JOIN", "INNER", "ON", "FROM",
                                            "SET", "VALUES", "AND", "OR", "NOT", "AS", "UNION", "HAVING"};
        for (const char* w : words) if (t.is(w)) return true;
        return false;
    }

    Select select()
    {
        Select s;
        s.distinct = accept("DISTINCT");
        if (!s.distinct) accept("ALL");
        do {
            SelectItem item;
            // Source offset of the item, kept so that its text can be cut out once the expression
            // has been read.
            const int begin = peek().begin;
            // For a star expr stays null, and a star without a qualifier leaves starQualifier
            // empty too.
            if (acceptSym("*")) {
            } else if (peek().kind == Token::Kind::Name && peek(1).sym(".") && peek(2).sym("*")) {
                item.starQualifier = next().text;
                next(); next();
            } else {
                item.expr = expr();
                // The item is labelled with its own source text, from its first token to the last
                // one consumed, with runs of blanks made single. An alias replaces this label.
                item.text = sql_.mid(begin, toks_[pos_ - 1].end - begin).simplified();
                if (accept("AS")) item.text = nameOrText();
            }
            s.items.push_back(std::move(item));
        } while (acceptSym(","));
        expect("FROM");
        fromList(s);
        if (accept("WHERE")) s.where = expr();
        if (accept("GROUP")) {
            expect("BY");
            do s.groupBy.push_back(expr()); while (acceptSym(","));
        }
        if (accept("ORDER")) {
            expect("BY");
            // ORDER BY with nothing after it is accepted and leaves orderBy empty.
            if (peek().kind != Token::Kind::End && !peek().sym(";")) {
                do {
                    OrderItem o;
                    o.expr = expr();
                    if (accept("DESC")) o.desc = true; else accept("ASC");
                    s.orderBy.push_back(std::move(o));
                } while (acceptSym(","));
            }
        }
        return s;
    }

    // Builds a flat list in source order. A table after a comma has no condition; a joined table
    // carries its own ON condition and the leftJoin flag. The first entry is always a plain table.
    void fromList(Select& s)
    {
        s.from.push_back(tableRef());
        for (;;) {
            if (acceptSym(",")) { s.from.push_back(tableRef()); continue; }
            const bool left = accept("LEFT");
            if (left) accept("OUTER"); else accept("INNER");
            // Once LEFT has been read a JOIN must follow, so this branch is entered even when it
            // does not, and expect then fails.
            if (left || peek().is("JOIN")) {
                expect("JOIN");
                TableRef t = tableRef();
                t.leftJoin = left;
                expect("ON");
                t.on = expr();
                s.from.push_back(std::move(t));
                continue;
            }
            break;
        }
    }

    TableRef tableRef()
    {
        TableRef t;
        t.name = name();
        // After AS any name will do as an alias, even a reserved word. Without AS the reserved
        // words are left for the clause that follows.
        if (accept("AS")) t.alias = name();
        else if (peek().kind == Token::Kind::Name && !reserved(peek())) t.alias = next().text;
        return t;
    }

    // Takes rows of values or a SELECT. The number of values in a row is not compared with the
    // number of columns here.
    Insert insert()
    {
        expect("INTO");
        Insert ins;
        ins.table = name();
        if (acceptSym("(")) {
            do ins.columns << name(); while (acceptSym(","));
            expectSym(")");
        }
        if (accept("VALUES")) {
            do {
                expectSym("(");
                std::vector<ExprPtr> row;
                do row.push_back(expr()); while (acceptSym(","));
                expectSym(")");
                ins.rows.push_back(std::move(row));
            } while (acceptSym(","));
        } else {
            expect("SELECT");
            // The word SELECT has already been consumed, which is how select expects to be called.
            ins.select = std::make_unique<Select>(select());
        }
        return ins;
    }

    Update update()
    {
        Update u;
        u.table = name();
        expect("SET");
        do {
            QString col = name();
            // A qualifier before the column, as in SET t.c = 1, is read and dropped: the statement
            // has just one table.
            if (acceptSym(".")) col = name();
            expectSym("=");
            u.sets.emplace_back(col, expr());
        } while (acceptSym(","));
        if (accept("WHERE")) u.where = expr();
        return u;
    }

    Delete remove()
    {
        expect("FROM");
        Delete d;
        d.table = name();
        if (accept("WHERE")) d.where = expr();
        return d;
    }

    CreateTable createTable()
    {
        CreateTable c;
        c.name = name();
        // The options may come in any order and may be repeated; a later USING replaces the
        // location of an earlier one.
        for (;;) {
            if (accept("USING")) { if (peek().kind != Token::Kind::Text) fail(); c.location = next().text; continue; }
            if (acceptInDictionary()) { c.inDictionary = true; continue; }
            // The data file's page size: the tables here live in one database whose pages are its own.
            if (accept("PAGESIZE")) { number(); continue; }
            break;
        }
        expectSym("(");
        do c.columns.push_back(columnDef()); while (acceptSym(","));
        expectSym(")");
        if (accept("WITH")) {
            expect("INDEX");
            expectSym("(");
            c.withIndex = segments();
            expectSym(")");
        }
        return c;
    }

    ColumnDef columnDef()
    {
        ColumnDef d;
        d.name = name();
        const auto type = typeFromName(name().toUpper());
        if (!type) fail();
        d.type = *type;
        if (d.type == tUnsigned) accept("BINARY");
        // The default size comes first, so that a size in brackets can replace it.
        d.size = defaultSize(d.type);
        if (acceptSym("(")) {
            d.size = number();
            if (acceptSym(",")) d.dec = number();
            expectSym(")");
        }
        // These words are accepted and not kept: nullability and CASE leave no trace in the
        // ColumnDef.
        for (;;) {
            if (accept("CASE") || accept("NULL")) continue;
            if (accept("NOT")) { expect("NULL"); continue; }
            break;
        }
        // Checked last, because size and decimals are valid only together and for the given type.
        if (!validSize(d.type, d.size, d.dec)) fail();
        return d;
    }

    // Reads the columns of an index without the brackets, which belong to the callers. The flags
    // after a column may stand in any order and apply to that column alone.
    std::vector<IndexSegment> segments()
    {
        std::vector<IndexSegment> out;
        do {
            IndexSegment s;
            s.column = name();
            for (;;) {
                if (accept("ASC")) continue;
                if (accept("DESC")) { s.desc = true; continue; }
                if (accept("UNIQUE")) { s.unique = true; continue; }
                if (accept("MOD")) { s.mod = true; continue; }
                if (accept("SEG")) { s.seg = true; continue; }
                if (accept("CASE")) { s.caseless = true; continue; }
                if (peek().kind == Token::Kind::Text) { next(); continue; }   // alternate collating file
                break;
            }
            out.push_back(s);
        } while (acceptSym(","));
        return out;
    }

    CreateIndex createIndex(bool unique)
    {
        CreateIndex c;
        c.unique = unique;
        c.name = name();
        if (accept("USING")) c.number = number();
        c.inDictionary = acceptInDictionary();
        expect("ON");
        c.table = name();
        expectSym("(");
        c.segments = segments();
        expectSym(")");
        // IN DICTIONARY may stand here as well as before ON, so the check on the index number has
        // to wait until this loop is done. The other words and texts taken here are read and
        // dropped.
        while (peek().kind == Token::Kind::Text || peek().is("MOD") || peek().is("IN")) {
            if (acceptInDictionary()) { c.inDictionary = true; continue; }
            next();
        }
        // An index number names an index the dictionary already has.
        if (c.number >= 0 && !c.inDictionary) fail();
        return c;
    }

    AlterTable alterTable()
    {
        expect("TABLE");
        AlterTable a;
        a.name = name();
        a.inDictionary = acceptInDictionary();
        expect("USING");
        if (peek().kind != Token::Kind::Text) fail();
        a.location = next().text;
        return a;
    }

    // A password as written: every character up to " IN GROUP" (or the end), or a quoted text.
    QString rawUntilGroup()
    {
        // A quoted text counts as the password only when nothing else follows it. Otherwise its
        // quotes are characters of the password, and the raw reading below takes over.
        if (peek().kind == Token::Kind::Text && (peek(1).kind == Token::Kind::End || peek(1).is("IN") || peek(1).sym(";")))
            return next().text;
        // Offsets into the source, not token texts, so that blanks inside the password survive: a,
        // two blanks and b stay four characters. Blanks before the first token and after the last
        // one are left out.
        const int begin = peek().begin;
        int end = begin;
        while (peek().kind != Token::Kind::End && !(peek().is("IN") && peek(1).is("GROUP")) && !peek().sym(";")) {
            end = peek().end;
            ++pos_;   // any character belongs to a password, even one the lexer does not know
        }
        // Nothing was consumed, so there is no password; an empty one has to be written as a
        // quoted text.
        if (end == begin) fail();
        return sql_.mid(begin, end - begin);
    }

    SetOption setOption()
    {
        SetOption s;
        s.option = name().toUpper();
        expectSym("=");
        // NULL must be the whole value. For SECURITY, a longer password that begins with that word
        // goes on to the raw reading.
        if (peek().is("NULL") && (peek(1).kind == Token::Kind::End || peek(1).sym(";"))) {
            next();
            s.valueIsNull = true;
            s.value = QStringLiteral("NULL");
            return s;
        }
        if (s.option == QLatin1String("SECURITY")) {
            s.value = rawUntilGroup();
            return s;
        }
        // The reference still names this token after next has moved on, so its kind can be tested
        // below. Plain words are made upper case, while quoted texts keep their case.
        const Token& t = peek();
        if (t.kind != Token::Kind::Name && t.kind != Token::Kind::Text && t.kind != Token::Kind::Number) fail();
        s.value = next().text;
        if (t.kind == Token::Kind::Name && s.option != QLatin1String("SECURITY")) s.value = s.value.toUpper();
        return s;
    }

    // Expressions, lowest precedence first.
    ExprPtr expr()
    {
        if (++depth_ > kMaxDepth) fail();
        ExprPtr e = orExpr();
        --depth_;
        return e;
    }

    // Takes ownership of both operands, the left one as args[0]. The callers loop and pass their
    // result back in as the left side, so a - b - c becomes (a - b) - c.
    static ExprPtr binary(const QString& op, ExprPtr l, ExprPtr r)
    {
        auto e = std::make_unique<Expr>();
        e->kind = Expr::Kind::Binary;
        e->op = op;
        e->args.push_back(std::move(l));
        e->args.push_back(std::move(r));
        return e;
    }

    ExprPtr orExpr()
    {
        ExprPtr l = andExpr();
        while (accept("OR")) l = binary(QStringLiteral("OR"), std::move(l), andExpr());
        return l;
    }

    ExprPtr andExpr()
    {
        ExprPtr l = notExpr();
        while (accept("AND")) l = binary(QStringLiteral("AND"), std::move(l), notExpr());
        return l;
    }

    // NOT binds more loosely than comparison: NOT a = 1 negates the whole of a = 1. It calls
    // itself without passing through expr, so it counts depth on its own: inside one expr, 199
    // NOTs in a row are read and the 200th fails.
    ExprPtr notExpr()
    {
        if (accept("NOT")) {
            if (++depth_ > kMaxDepth) fail();
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Unary;
            e->op = QStringLiteral("NOT");
            e->args.push_back(notExpr());
            --depth_;
            return e;
        }
        return predicate();
    }

    // Reads one comparison or test, or just the operand when no operator follows. Comparisons do
    // not chain: after a = b, a second = is left unread and makes the statement fail.
    ExprPtr predicate()
    {
        ExprPtr l = additive();
        static const char* const cmp[] = {"=", "<>", "!=", "<=", ">=", "<", ">"};
        for (const char* op : cmp) {
            if (acceptSym(op)) {
                // != is stored as <>, so users of the tree meet a single spelling of it.
                ExprPtr e = binary(QLatin1String(op) == QLatin1String("!=") ? QStringLiteral("<>") : QLatin1String(op),
                                   std::move(l), additive());
                if (peek().kind == Token::Kind::OuterMark) { next(); e->outer = true; }
                return e;
            }
        }
        auto e = std::make_unique<Expr>();
        if (accept("BEGINS")) {
            expect("WITH");
            e->kind = Expr::Kind::BeginsWith;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            return e;
        }
        if (accept("IS")) {
            e->kind = Expr::Kind::IsNull;
            e->negated = accept("NOT");
            expect("NULL");
            e->args.push_back(std::move(l));
            return e;
        }
        // This NOT stands after the operand, as in a NOT LIKE b. It is consumed before the test is
        // known, so the check at the end has to reject a NOT that none of the three tests follows.
        e->negated = accept("NOT");
        if (accept("LIKE")) {
            e->kind = Expr::Kind::Like;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            return e;
        }
        if (accept("IN")) {
            e->kind = Expr::Kind::In;
            e->args.push_back(std::move(l));
            expectSym("(");
            do e->args.push_back(additive()); while (acceptSym(","));
            expectSym(")");
            return e;
        }
        if (accept("BETWEEN")) {
            // The bounds are read with additive, which stops before AND. Reading them with expr
            // would swallow that AND as a logical operator.
            e->kind = Expr::Kind::Between;
            e->args.push_back(std::move(l));
            e->args.push_back(additive());
            expect("AND");
            e->args.push_back(additive());
            return e;
        }
        if (e->negated) fail();
        return l;
    }

    ExprPtr additive()
    {
        ExprPtr l = multiplicative();
        for (;;) {
            if (acceptSym("+")) l = binary(QStringLiteral("+"), std::move(l), multiplicative());
            else if (acceptSym("-")) l = binary(QStringLiteral("-"), std::move(l), multiplicative());
            else if (acceptSym("||")) l = binary(QStringLiteral("||"), std::move(l), multiplicative());
            else return l;
        }
    }

    ExprPtr multiplicative()
    {
        ExprPtr l = unary();
        for (;;) {
            if (acceptSym("*")) l = binary(QStringLiteral("*"), std::move(l), unary());
            else if (acceptSym("/")) l = binary(QStringLiteral("/"), std::move(l), unary());
            else return l;
        }
    }

    ExprPtr unary()
    {
        if (acceptSym("-")) {
            if (++depth_ > kMaxDepth) fail();
            auto e = std::make_unique<Expr>();
            e->kind = Expr::Kind::Unary;
            e->op = QStringLiteral("-");
            e->args.push_back(unary());
            --depth_;
            return e;
        }
        // A plus changes nothing and is dropped. Only a primary may follow it, so a minus after a
        // plus fails.
        acceptSym("+");
        return primary();
    }

    ExprPtr primary()
    {
        // A fresh Expr already stands for a literal NULL: the literal branches set only its value,
        // and the word NULL returns it untouched.
        auto e = std::make_unique<Expr>();
        const Token& t = peek();
        switch (t.kind) {
        case Token::Kind::Number: {
            const QString text = next().text;
            bool ok = false;
            // Whole numbers stay exact integers while they fit 64 bits. 9223372036854775808 is one
            // too many and becomes a real, as does 1.5.
            const qint64 i = text.toLongLong(&ok);
            e->lit = ok ? Value::ofInt(i) : Value::ofReal(text.toDouble());
            return e;
        }
        case Token::Kind::Text:
            e->lit = Value::ofText(next().text);
            e->quoted = true;
            return e;
        case Token::Kind::Param:
            e->kind = Expr::Kind::Param;
            e->name = next().text;
            return e;
        case Token::Kind::Symbol:
            if (acceptSym("(")) {
                // Brackets leave no node of their own; the shape of the tree already holds the
                // grouping.
                ExprPtr inner = expr();
                expectSym(")");
                return inner;
            }
            fail();
        case Token::Kind::Name: break;
        default: fail();
        }
        // NULL, TRUE and FALSE are tested before functions and columns, so these words, written
        // plainly, cannot name a column.
        if (t.is("NULL")) { next(); return e; }
        if (t.is("TRUE") || t.is("FALSE")) {
            e->lit = Value::ofInt(t.is("TRUE") ? 1 : 0);
            next();
            return e;
        }
        QString first = next().text;
        if (acceptSym("(")) {
            e->kind = Expr::Kind::Func;
            // Function names are made upper case for later comparison, while column names keep the
            // case in which they were written.
            e->name = first.toUpper();
            if (acceptSym("*")) {
                e->star = true;
            } else if (!peek().sym(")")) {
                e->distinct = accept("DISTINCT");
                do e->args.push_back(expr()); while (acceptSym(","));
            }
            expectSym(")");
            return e;
        }
        e->kind = Expr::Kind::Column;
        if (acceptSym(".")) {
            e->qualifier = first;
            e->name = name();
        } else {
            e->name = first;
        }
        return e;
    }
};

} // namespace

// Sets status on both paths. The parser refers to sql only during this call.
std::optional<Statement> parseStatement(const QString& sql, int16_t& status)
{
    try {
        Parser p(sql);
        Statement s = p.statement();
        status = kOk;
        return s;
    } catch (const Failure&) {
        status = kBadSyntax;
        return std::nullopt;
    }
}

} // namespace xql
