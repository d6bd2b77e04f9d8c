// Cutting SQL text into code, quoted texts and names, and comments.
#include "sqltext/scanner.h"

namespace sqltext {

namespace {

// The end of a text or name opened at `i` and closed by `close`; doubled, `close` stays inside.
Piece quoted(QStringView sql, qsizetype i, Kind kind, QChar close)
{
    for (qsizetype j = i + 1; j < sql.size(); ++j) {
        if (sql[j] != close)
            continue;
        if (j + 1 < sql.size() && sql[j + 1] == close) {
            ++j;
            continue;
        }
        return {kind, i, j + 1, true};
    }
    return {kind, i, sql.size(), false};
}

// A text in the server's escape form, its "E" at `i`: a backslash takes the next character in.
Piece escaped(QStringView sql, qsizetype i)
{
    for (qsizetype j = i + 2; j < sql.size(); ++j) {
        if (sql[j] == u'\\') {
            ++j;
            continue;
        }
        if (sql[j] != u'\'')
            continue;
        if (j + 1 < sql.size() && sql[j + 1] == u'\'') {
            ++j;
            continue;
        }
        return {Kind::Text, i, j + 1, true};
    }
    return {Kind::Text, i, sql.size(), false};
}

// A character of a word: letters, digits, "_" and "$" continue a name on the server.
bool inWord(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The length of the dollar quote's opening tag at `i` ("$$", "$tag$"); 0 when none opens there.
qsizetype dollarTag(QStringView sql, qsizetype i)
{
    if (i > 0 && inWord(sql[i - 1]))
        return 0;
    qsizetype j = i + 1;
    if (j < sql.size() && sql[j].isDigit())
        return 0;
    while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_'))
        ++j;
    return j < sql.size() && sql[j] == u'$' ? j + 1 - i : 0;
}

Piece dollarQuoted(QStringView sql, qsizetype i, qsizetype tagLength)
{
    const QStringView tag = sql.mid(i, tagLength);
    const qsizetype close = sql.indexOf(tag, i + tagLength);
    if (close < 0)
        return {Kind::Text, i, sql.size(), false};
    return {Kind::Text, i, close + tagLength, true};
}

Piece lineComment(QStringView sql, qsizetype i)
{
    for (qsizetype j = i + 2; j < sql.size(); ++j) {
        if (sql[j] == u'\n' || sql[j] == u'\r')
            return {Kind::Comment, i, j, true};
    }
    // A comment on the statement's last line ends with it.
    return {Kind::Comment, i, sql.size(), true};
}

Piece blockComment(QStringView sql, qsizetype i)
{
    int depth = 1;
    for (qsizetype j = i + 2; j + 1 < sql.size(); ++j) {
        if (sql[j] == u'/' && sql[j + 1] == u'*') {
            ++depth;
            ++j;
        } else if (sql[j] == u'*' && sql[j + 1] == u'/') {
            ++j;
            if (--depth == 0)
                return {Kind::Comment, i, j + 1, true};
        }
    }
    return {Kind::Comment, i, sql.size(), false};
}

} // namespace

Piece pieceAt(QStringView sql, qsizetype i)
{
    const QChar c = sql[i];
    const QChar next = i + 1 < sql.size() ? sql[i + 1] : QChar();
    if (c == u'\'')
        return quoted(sql, i, Kind::Text, u'\'');
    if ((c == u'E' || c == u'e') && next == u'\'' && (i == 0 || !inWord(sql[i - 1])))
        return escaped(sql, i);
    if (c == u'$') {
        if (const qsizetype tag = dollarTag(sql, i); tag > 0)
            return dollarQuoted(sql, i, tag);
    }
    if (c == u'"')
        return quoted(sql, i, Kind::Name, u'"');
    if (c == u'[')
        return quoted(sql, i, Kind::Name, u']');
    if (c == u'-' && next == u'-')
        return lineComment(sql, i);
    if (c == u'/' && next == u'*')
        return blockComment(sql, i);
    return {Kind::Code, i, i + 1, true};
}

QString withoutComments(QStringView sql)
{
    QString out;
    out.reserve(sql.size());
    forEachPiece(sql, [&](const Piece& p) {
        // One never closed stays, for the engine to refuse: the statement is not what it meant.
        if (p.kind == Kind::Comment && p.closed)
            out += u' ';
        else
            out += sql.mid(p.begin, p.end - p.begin);
        return true;
    });
    return out;
}

} // namespace sqltext
