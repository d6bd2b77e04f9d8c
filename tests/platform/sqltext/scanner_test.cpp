// The one reader of SQL text: each statement cut into code, texts, names and comments, and what
// is left of it without its comments.
#include "sqltext/scanner.h"

#include <gtest/gtest.h>

namespace {

// The pieces as "kind:text" joined by "|": c code, t text, n name, m comment; "!" after the kind
// for one never closed.
QString pieces(const QString& sql)
{
    QStringList out;
    sqltext::forEachPiece(sql, [&](const sqltext::Piece& p) {
        static const char kinds[] = {'c', 't', 'n', 'm'};
        out << QString(QLatin1Char(kinds[int(p.kind)])) + (p.closed ? QString() : QStringLiteral("!")) + u':'
                   + sql.mid(p.begin, p.end - p.begin);
        return true;
    });
    return out.join(u'|');
}

struct Cas {
    const char* sql;
    const char* pieces;
    const char* sansCommentaires;
};

const Cas kCas[] = {
    // A line comment ends at the line's end, LF or CR LF; an apostrophe in it opens nothing.
    {"A = 'it''s' -- l'index\r\nB = 'x'", "c:A = |t:'it''s'|c: |m:-- l'index|c:\r\nB = |t:'x'", "A = 'it''s'  \r\nB = 'x'"},
    {"A -- l'index\nWHERE B", "c:A |m:-- l'index|c:\nWHERE B", "A  \nWHERE B"},
    {"UPDATE T SET N = 'tous' -- remise", "c:UPDATE T SET N = |t:'tous'|c: |m:-- remise", "UPDATE T SET N = 'tous'  "},
    {"A--", "c:A|m:--", "A "},
    // Block comments nest as the servers nest them; "@", quotes and keywords inside are the comment's.
    {"A/* a@b WHERE ' */B", "c:A|m:/* a@b WHERE ' */|c:B", "A B"},
    {"/* a /* b */ c */ D", "m:/* a /* b */ c */|c: D", "  D"},
    {"A /* pas fermé", "c:A |m!:/* pas fermé", "A /* pas fermé"},
    {"A /* a /* b */ c", "c:A |m!:/* a /* b */ c", "A /* a /* b */ c"},
    // Quotes hold "--" and "/*" as they hold anything; a doubled closing character stays inside.
    {"'--x/*' \"a--b\" [c/*d]", "t:'--x/*'|c: |n:\"a--b\"|c: |n:[c/*d]", "'--x/*' \"a--b\" [c/*d]"},
    {"[a]]b] \"c\"\"d\" 'e''f'", "n:[a]]b]|c: |n:\"c\"\"d\"|c: |t:'e''f'", "[a]]b] \"c\"\"d\" 'e''f'"},
    {"'ouvert -- x", "t!:'ouvert -- x", "'ouvert -- x"},
    // The server's escape form: a backslash takes the next character in, quote included.
    {"N = E'x\\'' -- '", "c:N = |t:E'x\\''|c: |m:-- '", "N = E'x\\''  "},
    {"(4, e'a\\'b -- c')", "c:(4, |t:e'a\\'b -- c'|c:)", "(4, e'a\\'b -- c')"},
    {"E'a\\\\' -- x", "t:E'a\\\\'|c: |m:-- x", "E'a\\\\'  "},
    {"E'it''s'", "t:E'it''s'", "E'it''s'"},
    {"NOTE'a\\' -- x'", "c:NOTE|t:'a\\'|c: |m:-- x'", "NOTE'a\\'  "},
    {"E'ouvert \\'", "t!:E'ouvert \\'", "E'ouvert \\'"},
    // Dollar quoting, with or without a tag: nothing inside is read up to the same tag.
    {"N = $$--$$", "c:N = |t:$$--$$", "N = $$--$$"},
    {"N = $$'$$ -- x", "c:N = |t:$$'$$|c: |m:-- x", "N = $$'$$  "},
    {"(4, $$l'index -- b$$)", "c:(4, |t:$$l'index -- b$$|c:)", "(4, $$l'index -- b$$)"},
    {"$f$ a $$ b $F$ c $f$ /**/", "t:$f$ a $$ b $F$ c $f$|c: |m:/**/", "$f$ a $$ b $F$ c $f$  "},
    {"$$ouvert -- x", "t!:$$ouvert -- x", "$$ouvert -- x"},
    // "$" within a name, a marker and a "$" alone open nothing.
    {"X$FILE $1 A$$B $ -- c", "c:X$FILE $1 A$$B $ |m:-- c", "X$FILE $1 A$$B $  "},
    // Operators alone are code.
    {"a-b/c*d - -e", "c:a-b/c*d - -e", "a-b/c*d - -e"},
    {"", "", ""},
};

TEST(Scanner, CutsEachStatementIntoCodeTextsNamesAndComments)
{
    for (const Cas& c : kCas) {
        const QString sql = QString::fromUtf8(c.sql);
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(pieces(sql).toStdString(), c.pieces);
        EXPECT_EQ(sqltext::withoutComments(sql).toStdString(), c.sansCommentaires);
    }
}

TEST(Scanner, GivesEachCharacterOfCodeOnceAndStopsWhenAsked)
{
    const QString sql = QStringLiteral("A'b'C/*d*/E\"f\"G--h\nI");
    QString code;
    sqltext::forEachCode(sql, [&](qsizetype i) {
        code += sql[i];
        return true;
    });
    EXPECT_EQ(code.toStdString(), "ACEG\nI");
    QString debut;
    sqltext::forEachCode(sql, [&](qsizetype i) {
        debut += sql[i];
        return sql[i] != u'E';
    });
    EXPECT_EQ(debut.toStdString(), "ACE");
}

} // namespace
