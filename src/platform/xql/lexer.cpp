/*
 * Cuts an SQL text into tokens in one pass from left to right, closed by an End token. The first
 * character picks the branch, which moves i past what it takes and sets kind and text; the tail of
 * the loop then stores the token. begin and end (exclusive) are offsets into the source, which
 * still hold where text differs from it, as with quotes. Malformed input gives a Bad token and
 * does not stop the pass.
 */
#include "xql/lexer.h"

namespace xql {

bool Token::is(const char* word) const
{
    return kind == Kind::Name && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

namespace {
// A digit or $ may continue a name but not start one: A$1 is one Name, $A a Bad token and then the
// Name A.
bool nameStart(QChar c) { return c.isLetter() || c == '_' || c == '#'; }
bool namePart(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$' || c == '#'; }
} // namespace

std::vector<Token> tokenize(const QString& sql)
{
    std::vector<Token> out;
    const int n = static_cast<int>(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace() || c == QChar(0)) { ++i; continue; }
        Token t;
        t.begin = i;
        if (nameStart(c)) {
            while (i < n && namePart(sql[i])) ++i;
            t.kind = Token::Kind::Name;
            t.text = sql.mid(t.begin, i - t.begin);
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
            while (i < n && sql[i].isDigit()) ++i;
            if (i < n && sql[i] == '.') { ++i; while (i < n && sql[i].isDigit()) ++i; }
            // The exponent is taken only when a digit follows, so 1e-5 is one Number but 1e is the
            // Number 1 and the Name e.
            if (i < n && (sql[i] == 'e' || sql[i] == 'E') && i + 1 < n
                && (sql[i + 1].isDigit() || ((sql[i + 1] == '-' || sql[i + 1] == '+') && i + 2 < n && sql[i + 2].isDigit()))) {
                i += 2;
                while (i < n && sql[i].isDigit()) ++i;
            }
            t.kind = Token::Kind::Number;
            t.text = sql.mid(t.begin, i - t.begin);
        } else if (c == '\'' || c == '"') {
            const QChar q = c;
            ++i;
            QString text;
            bool closed = false;
            while (i < n) {
                if (sql[i] == q) {
                    // A doubled quote stands for one: 'it''s' gives it's.
                    if (i + 1 < n && sql[i + 1] == q) { text += q; i += 2; continue; }
                    ++i;
                    closed = true;
                    break;
                }
                text += sql[i++];
            }
            t.kind = closed ? Token::Kind::Text : Token::Kind::Bad;
            t.text = text;
        } else if (c == '@') {
            ++i;
            while (i < n && namePart(sql[i])) ++i;
            t.kind = i - t.begin > 1 ? Token::Kind::Param : Token::Kind::Bad;
            t.text = sql.mid(t.begin + 1, i - t.begin - 1);
        } else if (c == '(' ) {
            // Looks ahead with j and k and leaves i alone, so that (+5) still yields a plain "("
            // first.
            int j = i + 1;
            while (j < n && sql[j].isSpace()) ++j;
            if (j < n && sql[j] == '+') {
                int k = j + 1;
                while (k < n && sql[k].isSpace()) ++k;
                if (k < n && sql[k] == ')') {
                    t.kind = Token::Kind::OuterMark;
                    t.text = QStringLiteral("(+)");
                    i = k + 1;
                    // The continue below skips the loop's tail, so end is set and the token stored
                    // here.
                    t.end = i;
                    out.push_back(t);
                    continue;
                }
            }
            t.kind = Token::Kind::Symbol;
            t.text = QStringLiteral("(");
            ++i;
        } else {
            static const char* const twoChars[] = {"<>", "!=", "<=", ">=", "||"};
            t.kind = Token::Kind::Symbol;
            for (const char* s : twoChars)
                if (i + 1 < n && sql[i] == QLatin1Char(s[0]) && sql[i + 1] == QLatin1Char(s[1]))
                    t.text = QLatin1String(s);
            if (t.text.isEmpty()) {
                if (QStringLiteral("=<>(),.*+-/;:?").contains(c))
                    t.text = c;
                else
                    t.kind = Token::Kind::Bad;
            }
            // A Bad character has empty text; without the step of 1 the loop would never end.
            i += t.text.isEmpty() ? 1 : static_cast<int>(t.text.size());
        }
        t.end = i;
        out.push_back(t);
    }
    Token end;
    end.kind = Token::Kind::End;
    end.begin = end.end = n;
    out.push_back(end);
    return out;
}

} // namespace xql
