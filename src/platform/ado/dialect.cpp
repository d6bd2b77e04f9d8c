// Rewrites of the SQL Server dialect into PostgreSQL's, over a scan that tells code from quoted
// text and comments.
#include "ado/dialect.h"

#include "sqltext/scanner.h"

#include <QRegularExpression>
#include <vector>

namespace ado::dialect {

namespace {

// For each character: is it code (outside quotes and comments), and its parenthesis depth.
struct Scan {
    std::vector<bool> code;
    std::vector<int> depth;
};

Scan scan(const QString& t)
{
    Scan s;
    s.code.assign(size_t(t.size()), false);
    s.depth.assign(size_t(t.size()), 0);
    int depth = 0;
    sqltext::forEachPiece(t, [&](const sqltext::Piece& p) {
        const bool code = p.kind == sqltext::Kind::Code;
        for (qsizetype i = p.begin; i < p.end; ++i) {
            if (code && t.at(i) == QLatin1Char('('))
                ++depth;
            s.code[size_t(i)] = code;
            s.depth[size_t(i)] = depth;
            // A closing parenthesis carries the depth of what it closes.
            if (code && t.at(i) == QLatin1Char(')'))
                depth = std::max(0, depth - 1);
        }
        return true;
    });
    return s;
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$') || c == QLatin1Char('#')
        || c == QLatin1Char('@');
}

// Position of a keyword in code at parenthesis depth 0, from 'from'; -1 when absent.
int findTopLevel(const QString& t, const Scan& s, const QString& word, int from = 0)
{
    const int n = int(t.size());
    const int w = int(word.size());
    for (int i = from; i + w <= n; ++i) {
        if (!s.code[size_t(i)] || s.depth[size_t(i)] != 0)
            continue;
        if (t.mid(i, w).compare(word, Qt::CaseInsensitive) != 0)
            continue;
        if (i > 0 && isWordChar(t.at(i - 1)))
            continue;
        if (i + w < n && isWordChar(t.at(i + w)))
            continue;
        return i;
    }
    return -1;
}

// Top-level comma split of t[from, to).
QStringList splitTopLevel(const QString& t, const Scan& s, int from, int to)
{
    QStringList items;
    int start = from;
    for (int i = from; i < to; ++i) {
        if (s.code[size_t(i)] && s.depth[size_t(i)] == 0 && t.at(i) == QLatin1Char(',')) {
            items << t.mid(start, i - start).trimmed();
            start = i + 1;
        }
    }
    items << t.mid(start, to - start).trimmed();
    return items;
}

QRegularExpression anchored(const char* pattern)
{
    return QRegularExpression(QStringLiteral("^(?:") + QLatin1String(pattern) + QStringLiteral(")$"),
                              QRegularExpression::CaseInsensitiveOption);
}

// SET statements of the original login, in their PostgreSQL meaning; nullopt-like empty kind
// Nothing for settings that mean nothing here.
bool rewriteSet(const QString& t, Statement& out)
{
    static const QRegularExpression set = anchored(R"(SET\s+(\w+)\s+(\S+))");
    const auto m = set.match(t);
    if (!m.hasMatch())
        return false;
    const QString name = m.captured(1).toUpper();
    const QString value = m.captured(2);
    if (name == QLatin1String("DATEFORMAT")) {
        const QString order = value.toUpper();
        if (order != QLatin1String("MDY") && order != QLatin1String("DMY") && order != QLatin1String("YMD"))
            return false;
        out = {Kind::Sql, QStringLiteral("SET DateStyle = 'ISO, %1'").arg(order), 0};
        return true;
    }
    if (name == QLatin1String("LOCK_TIMEOUT")) {
        bool ok = false;
        const int ms = value.toInt(&ok);
        if (!ok)
            return false;
        // 0 means "fail at once" there, "wait forever" here: the smallest wait stands in for it;
        // -1 (wait forever) is 0 here.
        const int pg = ms == 0 ? 1 : (ms < 0 ? 0 : ms);
        out = {Kind::Sql, QStringLiteral("SET lock_timeout = %1").arg(pg), 0};
        return true;
    }
    if (name == QLatin1String("IMPLICIT_TRANSACTIONS") || name == QLatin1String("CURSOR_CLOSE_ON_COMMIT")
        || name == QLatin1String("NOCOUNT") || name == QLatin1String("ANSI_NULLS")
        || name == QLatin1String("ANSI_WARNINGS") || name == QLatin1String("QUOTED_IDENTIFIER")) {
        // Autocommit is the server's own mode, and every cursor is declared WITH HOLD.
        out = {Kind::Nothing, {}, 0};
        return true;
    }
    return false;
}

// The embedded engine's security statements in terms of roles. The server checks every login
// anyway: security "on" is the view x$user of the login roles, which the catalogue lists as
// X$USER; a login is a role of that name (in capitals, as the engine compares logins) in the
// group role, whose rights the database grants beforehand.
bool rewriteSecurity(const QString& t, Statement& out)
{
    static const QRegularExpression security = anchored(R"(SET\s+SECURITY\s*=\s*(\S*))");
    static const QRegularExpression grant = anchored(R"(GRANT\s+LOGIN\s+TO\s+(\w+)\s*:\s*(\w+)(?:\s+IN\s+GROUP\s+(\w+))?)");
    static const QRegularExpression revoke = anchored(R"(REVOKE\s+LOGIN\s+FROM\s+(\w+))");
    const auto role = [](const QString& name) {
        return QLatin1Char('"') + name.toUpper() + QLatin1Char('"');
    };
    if (const auto m = security.match(t); m.hasMatch()) {
        // The view is replaced under an exclusive lock, which a session just closed may still hold
        // for a moment while its server process ends: wait for it a little instead of failing at
        // once as the library's lock time-out asks, and keep that time-out for what follows.
        const QString change = m.captured(1).compare(QLatin1String("NULL"), Qt::CaseInsensitive) == 0
                                   ? QStringLiteral("DROP VIEW IF EXISTS x$user")
                                   : QStringLiteral("CREATE OR REPLACE VIEW x$user AS SELECT rolname::varchar(30) "
                                                    "AS \"xu$name\" FROM pg_roles WHERE rolcanlogin");
        out = {Kind::Sql,
               QStringLiteral("DO $security$ DECLARE attente text := current_setting('lock_timeout'); BEGIN "
                              "PERFORM set_config('lock_timeout', '5s', true); %1; "
                              "PERFORM set_config('lock_timeout', attente, true); END $security$")
                   .arg(change),
               0};
        return true;
    }
    if (const auto m = grant.match(t); m.hasMatch()) {
        QString password = m.captured(2);
        password.replace(QLatin1Char('\''), QStringLiteral("''"));
        out = {Kind::Sql,
               QStringLiteral("CREATE ROLE ") + role(m.captured(1)) + QStringLiteral(" LOGIN PASSWORD '") + password
                   + QLatin1Char('\'') + (m.captured(3).isEmpty() ? QString() : QStringLiteral(" IN ROLE ") + role(m.captured(3))),
               0};
        return true;
    }
    if (const auto m = revoke.match(t); m.hasMatch()) {
        out = {Kind::Sql, QStringLiteral("DROP ROLE ") + role(m.captured(1)), 0};
        return true;
    }
    return false;
}

QString quoteName(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_$]*$"));
    if (plain.match(name).hasMatch())
        return name;
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

bool rewriteRename(const QString& t, Statement& out)
{
    static const QRegularExpression rename =
        anchored(R"((?:EXEC(?:UTE)?\s+)?sp_rename\s+N?'([^']+)'\s*,\s*N?'([^']+)'(?:\s*,\s*N?'(\w+)')?)");
    const auto m = rename.match(t);
    if (!m.hasMatch())
        return false;
    const QString from = m.captured(1).trimmed();
    const QString to = m.captured(2).trimmed();
    if (m.captured(3).compare(QLatin1String("COLUMN"), Qt::CaseInsensitive) == 0) {
        const int dot = from.lastIndexOf(QLatin1Char('.'));
        if (dot <= 0)
            return false;
        out = {Kind::Sql, QStringLiteral("ALTER TABLE %1 RENAME COLUMN %2 TO %3")
                              .arg(quoteName(from.left(dot)), quoteName(from.mid(dot + 1)), quoteName(to)), 0};
        return true;
    }
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(from).hasMatch() || !plain.match(to).hasMatch()) {
        out = {Kind::Sql, QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoteName(from), quoteName(to)), 0};
        return true;
    }
    // Index names are unique per schema here, not per table: indexes named after the old table
    // (RECTABLE_P after a rebuild) take the new table's name, or the next rebuild could not
    // create its own.
    const QString oldName = from.toLower();
    const QString newName = to.toLower();
    out = {Kind::Sql,
           QStringLiteral("DO $rename$ DECLARE r record; BEGIN "
                          "ALTER TABLE %1 RENAME TO %2; "
                          "FOR r IN SELECT ic.relname FROM pg_index i JOIN pg_class ic ON ic.oid = i.indexrelid "
                          "WHERE i.indrelid = '%2'::regclass AND ic.relname LIKE '%3\\_%' LOOP "
                          "EXECUTE format('ALTER INDEX %I RENAME TO %I', r.relname, '%2' || substr(r.relname, %4)); "
                          "END LOOP; END $rename$")
               .arg(oldName, newName, QString(oldName).replace(QLatin1String("_"), QLatin1String("\\_")))
               .arg(oldName.size() + 1),
           0};
    return true;
}

// Column types of CREATE/ALTER TABLE, replaced as whole words in code.
QString rewriteTypes(const QString& t)
{
    struct Pair {
        const char* from;
        const char* to;
    };
    static const Pair types[] = {
        {"BIT", "boolean"},          {"DATETIME", "timestamp(3)"}, {"SMALLDATETIME", "timestamp(0)"},
        {"FLOAT", "double precision"}, {"TINYINT", "smallint"},    {"IMAGE", "bytea"},
        {"NTEXT", "text"},           {"NVARCHAR", "varchar"},      {"NCHAR", "char"},
    };
    const Scan s = scan(t);
    QString out;
    out.reserve(t.size() + 32);
    const int n = int(t.size());
    for (int i = 0; i < n;) {
        if (s.code[size_t(i)] && isWordChar(t.at(i)) && (i == 0 || !isWordChar(t.at(i - 1)))) {
            int j = i;
            while (j < n && s.code[size_t(j)] && isWordChar(t.at(j)))
                ++j;
            const QString word = t.mid(i, j - i);
            const char* replacement = nullptr;
            for (const Pair& p : types)
                if (word.compare(QLatin1String(p.from), Qt::CaseInsensitive) == 0)
                    replacement = p.to;
            out += replacement ? QString::fromLatin1(replacement) : word;
            i = j;
            continue;
        }
        out += t.at(i++);
    }
    return out;
}

QString versionQuery()
{
    // One line in the shape "product release - version (platform)", as short as the line an
    // about box shows ("PostgreSQL 15 - 15.18 (x86_64-pc-linux-gnu)": the platform without the
    // compiler's words), then the server's own text.
    return QStringLiteral(
        "SELECT 'PostgreSQL ' || (current_setting('server_version_num')::int / 10000) || ' - ' || "
        "split_part(current_setting('server_version'), ' ', 1) || ' (' || "
        "split_part(split_part(version(), ' on ', 2), ',', 1) || ')' || chr(10) || version()");
}

} // namespace

QString numberMarkers(const QString& text, int* count)
{
    const Scan s = scan(text);
    QString out;
    out.reserve(text.size() + 16);
    int n = 0;
    for (int i = 0; i < int(text.size()); ++i) {
        if (text.at(i) == QLatin1Char('?') && s.code[size_t(i)]) {
            out += QLatin1Char('$') + QString::number(++n);
            // "?2" must not become "$12", another parameter, nor "?a" the junk "$1a".
            if (i + 1 < int(text.size()) && isWordChar(text.at(i + 1)))
                out += QLatin1Char(' ');
        } else
            out += text.at(i);
    }
    if (count)
        *count = n;
    return out;
}

QString command(const QString& t)
{
    QString word;
    sqltext::forEachPiece(t, [&](const sqltext::Piece& p) {
        if (p.kind == sqltext::Kind::Comment)
            return true;
        if (p.kind != sqltext::Kind::Code)
            return false;
        qsizetype i = p.begin;
        while (i < p.end && t.at(i).isSpace())
            ++i;
        if (i == p.end)
            return true;
        const qsizetype start = i;
        while (i < p.end && (t.at(i).isLetter() || t.at(i) == QLatin1Char('_')))
            ++i;
        word = t.mid(start, i - start).toUpper();
        return false;
    });
    return word;
}

// The first "@" word of the code (outside quotes and comments); empty when there is none.
QString firstVariable(const QString& t)
{
    const Scan s = scan(t);
    for (int i = 0; i < int(t.size()); ++i) {
        if (!s.code[size_t(i)] || t.at(i) != QLatin1Char('@'))
            continue;
        int end = i + 1;
        while (end < int(t.size()) && isWordChar(t.at(end)))
            ++end;
        return t.mid(i, end - i);
    }
    return {};
}

Statement rewrite(const QString& text)
{
    // A login statement is taken as written: its password may hold "--" or "/*". Every other
    // statement reaches the rules below, and the server, as its code alone: a comment can neither
    // hide the end of a statement from them nor swallow what they add.
    static const QRegularExpression login(QStringLiteral(R"(^\s*(?:GRANT|REVOKE|SET\s+SECURITY)\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString t = (login.match(text).hasMatch() ? text : sqltext::withoutComments(text)).trimmed();
    while (t.endsWith(QLatin1Char(';')))
        t = t.left(t.size() - 1).trimmed();

    static const QRegularExpression begin = anchored(R"((?:BEGIN|START)\s+(?:TRAN|TRANSACTION)(?:\s+\w+)?|BEGIN)");
    static const QRegularExpression commit = anchored(R"(COMMIT(?:\s+(?:TRAN|TRANSACTION|WORK))?(?:\s+\w+)?)");
    static const QRegularExpression rollback = anchored(R"(ROLLBACK(?:\s+(?:TRAN|TRANSACTION|WORK))?(?:\s+\w+)?)");
    static const QRegularExpression version = anchored(R"(SELECT\s+@@version)");
    static const QRegularExpression table = QRegularExpression(
        QStringLiteral(R"(^(CREATE|ALTER)\s+TABLE\s)"), QRegularExpression::CaseInsensitiveOption);

    if (begin.match(t).hasMatch())
        return {Kind::Begin, {}, 0};
    if (commit.match(t).hasMatch())
        return {Kind::Commit, {}, 0};
    if (rollback.match(t).hasMatch() && !t.contains(QLatin1String(" TO "), Qt::CaseInsensitive))
        return {Kind::Rollback, {}, 0};
    if (version.match(t).hasMatch())
        return {Kind::Sql, versionQuery(), 0};
    Statement out;
    if (rewriteSecurity(t, out) || rewriteSet(t, out) || rewriteRename(t, out))
        return out;
    if (const QString variable = firstVariable(t); !variable.isEmpty())
        return {Kind::Refused, QStringLiteral("Must declare the scalar variable \"%1\".").arg(variable), 0};
    if (table.match(t).hasMatch())
        t = rewriteTypes(t);
    out.kind = Kind::Sql;
    out.sql = numberMarkers(quoteIntegerValues(t), &out.parameters);
    return out;
}

Query analyseSelect(const QString& sql)
{
    Query q;
    const QString t = sql;
    const Scan s = scan(t);
    int start = 0;
    while (start < int(t.size()) && t.at(start).isSpace())
        ++start;
    if (t.mid(start, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) != 0)
        return q;
    const int from = findTopLevel(t, s, QStringLiteral("FROM"), start + 6);
    const int listEnd = from < 0 ? int(t.size()) : from;
    q.items = splitTopLevel(t, s, start + 6, listEnd);
    q.fromPosition = from;
    if (from < 0)
        return q;
    int clauseEnd = int(t.size());
    for (const char* word : {"WHERE", "GROUP", "ORDER", "HAVING", "UNION", "LIMIT", "FOR", "OFFSET", "EXCEPT", "INTERSECT"}) {
        const int p = findTopLevel(t, s, QLatin1String(word), from + 4);
        if (p >= 0 && p < clauseEnd)
            clauseEnd = p;
    }
    const QString fromClause = t.mid(from + 4, clauseEnd - from - 4).trimmed();
    static const QRegularExpression single(QStringLiteral(R"(^([A-Za-z_][\w$]*)(?:\s+(?:AS\s+)?([A-Za-z_][\w$]*))?$)"),
                                           QRegularExpression::CaseInsensitiveOption);
    const auto m = single.match(fromClause);
    if (m.hasMatch() && !fromClause.contains(QLatin1String("JOIN"), Qt::CaseInsensitive)) {
        q.table = m.captured(1);
        q.alias = m.captured(2);
    }
    bool aggregate = false;
    static const QRegularExpression agg(QStringLiteral(R"(\b(COUNT|SUM|MIN|MAX|AVG)\s*\()"),
                                        QRegularExpression::CaseInsensitiveOption);
    for (const QString& item : q.items)
        if (agg.match(item).hasMatch())
            aggregate = true;
    const bool distinct = !q.items.isEmpty() && q.items.first().startsWith(QLatin1String("DISTINCT"), Qt::CaseInsensitive);
    const bool grouped = findTopLevel(t, s, QStringLiteral("GROUP"), from) >= 0
        || findTopLevel(t, s, QStringLiteral("HAVING"), from) >= 0 || findTopLevel(t, s, QStringLiteral("UNION"), from) >= 0
        || findTopLevel(t, s, QStringLiteral("EXCEPT"), from) >= 0 || findTopLevel(t, s, QStringLiteral("INTERSECT"), from) >= 0;
    q.updatable = !q.table.isEmpty() && !aggregate && !distinct && !grouped;
    return q;
}

QString reversedOrder(const QString& sql)
{
    const Scan s = scan(sql);
    static const QRegularExpression distinctOn(QStringLiteral(R"(^\s*SELECT\s+DISTINCT\s+ON\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
    if (distinctOn.match(sql).hasMatch())
        return {};
    // What comes after the order, or makes it pick rows, would change with it.
    for (const char* word : {"LIMIT", "OFFSET", "FETCH", "FOR", "UNION", "EXCEPT", "INTERSECT", "USING"})
        if (findTopLevel(sql, s, QLatin1String(word)) >= 0)
            return {};
    const int order = findTopLevel(sql, s, QStringLiteral("ORDER"));
    const int by = order < 0 ? -1 : findTopLevel(sql, s, QStringLiteral("BY"), order + 5);
    if (by < 0 || !sql.mid(order + 5, by - order - 5).trimmed().isEmpty())
        return {};
    static const QRegularExpression item(QStringLiteral(R"(^(.*?)(?:\s+(ASC|DESC))?(?:\s+NULLS\s+(FIRST|LAST))?$)"),
                                         QRegularExpression::CaseInsensitiveOption
                                             | QRegularExpression::DotMatchesEverythingOption);
    QStringList reversed;
    for (const QString& term : splitTopLevel(sql, s, by + 2, int(sql.size()))) {
        const auto m = item.match(term);
        if (!m.hasMatch() || m.captured(1).trimmed().isEmpty())
            return {};
        const bool descending = m.captured(2).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
        // Nulls come last ascending and first descending unless the term says otherwise.
        const bool nullsFirst = m.captured(3).isEmpty()
            ? descending
            : m.captured(3).compare(QLatin1String("FIRST"), Qt::CaseInsensitive) == 0;
        reversed << m.captured(1) + (descending ? QStringLiteral(" ASC") : QStringLiteral(" DESC"))
                + (nullsFirst ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST"));
    }
    return sql.left(by + 2) + u' ' + reversed.join(QStringLiteral(", "));
}

QString orderedByAddress(const QString& sql, const Query& q)
{
    if (!q.updatable || reversedOrder(sql).isEmpty())
        return {};
    // The order's terms run to the end of the text: the address follows them.
    const QString row = q.alias.isEmpty() ? q.table : q.alias;
    return sql + QStringLiteral(", ") + row + QStringLiteral(".ctid, ") + row + QStringLiteral(".tableoid");
}

QString tableReference(const Query& q)
{
    return q.alias.isEmpty() ? q.table : q.table + QStringLiteral(" AS ") + q.alias;
}

QString quoteIntegerValues(const QString& text)
{
    static const QRegularExpression integer(QStringLiteral(R"(^-?\d+$)"));
    static const QRegularExpression head(QStringLiteral(R"(^\s*(INSERT|UPDATE)\s)"), QRegularExpression::CaseInsensitiveOption);
    const auto h = head.match(text);
    if (!h.hasMatch())
        return text;
    const bool insert = h.captured(1).compare(QLatin1String("INSERT"), Qt::CaseInsensitive) == 0;
    const Scan s = scan(text);
    int from = -1;
    int to = -1;
    if (insert) {
        const int values = findTopLevel(text, s, QStringLiteral("VALUES"));
        if (values < 0)
            return text;
        from = text.indexOf(QLatin1Char('('), values);
        if (from < 0)
            return text;
        ++from;
        to = from;
        // A closing parenthesis carries the depth of what it closes.
        while (to < int(text.size()) && !(s.code[size_t(to)] && s.depth[size_t(to)] == 1 && text.at(to) == QLatin1Char(')')))
            ++to;
    } else {
        const int set = findTopLevel(text, s, QStringLiteral("SET"));
        if (set < 0)
            return text;
        from = set + 3;
        to = int(text.size());
        for (const char* word : {"WHERE", "FROM", "RETURNING"}) {
            const int p = findTopLevel(text, s, QLatin1String(word), from);
            if (p >= 0 && p < to)
                to = p;
        }
    }
    // Rebuild [from, to) item by item (top-level commas; in VALUES the depth is 1).
    const int level = insert ? 1 : 0;
    QString out = text.left(from);
    int start = from;
    const auto flush = [&](int end) {
        const QString item = text.mid(start, end - start);
        const QString trimmed = item.trimmed();
        if (insert) {
            out += integer.match(trimmed).hasMatch() ? item.left(item.indexOf(trimmed)) + QLatin1Char('\'') + trimmed
                    + QLatin1Char('\'') + item.mid(item.indexOf(trimmed) + trimmed.size())
                                                     : item;
            return;
        }
        const int eq = item.indexOf(QLatin1Char('='));
        const QString value = eq < 0 ? QString() : item.mid(eq + 1).trimmed();
        if (eq >= 0 && integer.match(value).hasMatch())
            out += item.left(eq + 1) + QStringLiteral(" '") + value + QStringLiteral("'")
                + (item.endsWith(QLatin1Char(' ')) ? QStringLiteral(" ") : QString());
        else
            out += item;
    };
    for (int i = from; i < to; ++i) {
        if (s.code[size_t(i)] && s.depth[size_t(i)] == level && text.at(i) == QLatin1Char(',')) {
            flush(i);
            out += QLatin1Char(',');
            start = i + 1;
        }
    }
    flush(to);
    out += text.mid(to);
    return out;
}

QString withRowId(const QString& sql, const Query& q)
{
    if (q.fromPosition < 0)
        return sql;
    QString head = sql.left(q.fromPosition);
    while (!head.isEmpty() && head.back().isSpace())
        head.chop(1);
    return head + QStringLiteral(", ctid AS ") + QLatin1String(RowIdColumn) + QStringLiteral(", tableoid AS ")
        + QLatin1String(RowTableColumn) + QStringLiteral(", xmin AS ") + QLatin1String(RowVersionColumn)
        + QStringLiteral(", pg_catalog.pg_relation_filenode(tableoid) AS ") + QLatin1String(RowFileColumn)
        + QLatin1Char(' ') + sql.mid(q.fromPosition);
}

int literalLength(const QString& item)
{
    const QString t = item.trimmed();
    if (t.size() < 2 || !t.startsWith(QLatin1Char('\'')) || !t.endsWith(QLatin1Char('\'')))
        return 0;
    const QString inside = t.mid(1, t.size() - 2);
    if (inside.contains(QLatin1Char('\'')) && inside.count(QStringLiteral("''")) * 2 != inside.count(QLatin1Char('\'')))
        return 0; // not one literal ('a' || 'b')
    return int(inside.size() - inside.count(QStringLiteral("''")));
}

bool isUnnamedItem(const QString& item)
{
    static const QRegularExpression column(QStringLiteral(R"(^(?:[A-Za-z_][\w$#]*\.)*[A-Za-z_][\w$#]*$)"));
    static const QRegularExpression alias(QStringLiteral(R"(^(.*[\w)'"\]])\s+(?:AS\s+)?([A-Za-z_][\w$#]*|"[^"]+"|\[[^\]]+\])$)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString t = item.trimmed();
    if (t == QLatin1String("*") || t.endsWith(QLatin1String(".*")) || column.match(t).hasMatch())
        return false;
    const auto m = alias.match(t);
    if (m.hasMatch()) {
        const QString name = m.captured(2).toUpper();
        // CASE ... END ends in a keyword, not an alias.
        if (name != QLatin1String("END") && !m.captured(1).endsWith(QLatin1String("CASE"), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

} // namespace ado::dialect
