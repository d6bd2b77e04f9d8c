// The one reader of SQL text: what is code, what is a quoted text, a quoted name or a comment.
// Every rule that looks into a statement (keywords, "@" names, the dialect's rewrites, the data
// layer's analysis) walks the text through it, so that no rule reads a
// comment as code or code as a comment, and none lets an apostrophe inside a comment open a text.
//   'text'       a doubled apostrophe stays inside ('it''s')
//   E'text'      the server's escape form: a backslash takes the next character in (E'it\'s')
//   $$text$$     the server's dollar quoting, also with a tag ($f$ ... $f$): nothing inside is
//                read, up to the same tag; "$" within a word ("X$FILE") or before a digit ("$1")
//                opens nothing. The embedded engine reads neither form (it refuses them), so
//                reading them as texts changes nothing it runs.
//   "name"       a doubled double quote stays inside
//   [name]       a doubled closing bracket stays inside ([a]]b])
//   -- comment   up to the end of its line (CR or LF); the line break is code again
//   /* comment */ nested as the servers nest them (/* a /* b */ c */ is one comment)
// A text, name or comment that is never closed runs to the end of the statement.
#pragma once

#include <QString>
#include <QStringView>

namespace sqltext {

enum class Kind { Code, Text, Name, Comment };

struct Piece {
    Kind kind = Kind::Code;
    qsizetype begin = 0;
    qsizetype end = 0;     // one past its last character
    bool closed = true;    // a text, name or comment closed before the end of the statement
};

// The piece that starts at `i`: a quoted text or name, a comment, or one character of code.
Piece pieceAt(QStringView sql, qsizetype i);

// The statement cut into pieces, left to right: `f(piece)` for each one, runs of code as one
// piece; stops at the first call that answers false.
template <typename F>
void forEachPiece(QStringView sql, F f)
{
    qsizetype i = 0;
    while (i < sql.size()) {
        Piece p = pieceAt(sql, i);
        if (p.kind == Kind::Code) {
            while (p.end < sql.size() && pieceAt(sql, p.end).kind == Kind::Code)
                ++p.end;
        }
        if (!f(p))
            return;
        i = p.end;
    }
}

// Calls `f(i)` for each character of code, left to right; stops at the first call that answers
// false.
template <typename F>
void forEachCode(QStringView sql, F f)
{
    forEachPiece(sql, [&](const Piece& p) {
        if (p.kind != Kind::Code)
            return true;
        for (qsizetype i = p.begin; i < p.end; ++i) {
            if (!f(i))
                return false;
        }
        return true;
    });
}

// The statement with each comment as one blank: what the engines run, every rule reading it
// alike. A comment never closed stays as written, for the engine to refuse.
QString withoutComments(QStringView sql);

} // namespace sqltext
