// The rewrite of the SQL Server dialect: whatever
// the code and the values around them, every quoted value comes out unchanged and the "?"
// markers become $1..$n, as many as there were, in order.
//
// The input is cut at NUL bytes into pieces; the first byte picks the statement's head, and each
// piece's first byte makes it code (quotes, markers, "$", comment and bracket characters taken
// out, so that it never changes what the pieces after it are, and "@", whose variables the
// rewrite refuses), a quoted value (any text, its quotes doubled) or a marker.
#include "ado/dialect.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

const char* const kHeads[] = {"SELECT ", "INSERT INTO T VALUES (", "UPDATE T SET A = ", "DELETE FROM T WHERE A = ",
                              "CREATE TABLE T (A BIT, B DATETIME DEFAULT ", "SELECT A FROM T WHERE B IN ("};

QString codeOf(const QByteArray& bytes)
{
    QString code = QString::fromUtf8(bytes);
    static const QRegularExpression special(QStringLiteral("['\"\\[\\]?$/@-]"));
    return code.remove(special);
}

// Checks one rewritten text: the values in order, unchanged, and between them (and around them)
// the markers $1..$n and no other.
void check(const QString& sql, const QStringList& values, int markers)
{
    QString code;
    qsizetype at = 0;
    for (const QString& v : values) {
        const qsizetype found = sql.indexOf(v, at);
        if (found < 0)
            std::abort();   // a quoted value was changed
        code += sql.mid(at, found - at) + QLatin1Char(' ');
        at = found + v.size();
    }
    code += sql.mid(at);
    if (code.contains(QLatin1Char('?')))
        std::abort();   // a marker left as it was
    static const QRegularExpression numbered(QStringLiteral("\\$(\\d+)"));
    int expected = 0;
    for (auto it = numbered.globalMatch(code); it.hasNext();)
        if (it.next().captured(1).toInt() != ++expected)
            std::abort();   // markers out of order or doubled
    if (expected != markers)
        std::abort();   // a marker lost or added
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const QByteArray input(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    const size_t head = data[0] % std::size(kHeads);
    QString text = QLatin1String(kHeads[head]);
    QStringList values;
    int markers = 0;
    for (const QByteArray& piece : input.split('\0')) {
        if (piece.isEmpty())
            continue;
        const QByteArray rest = piece.mid(1);
        switch (static_cast<uint8_t>(piece[0]) % 3) {
        case 0:
            text += codeOf(rest);
            break;
        case 1: {
            QString value = QString::fromUtf8(rest);
            value.replace(QLatin1Char('\''), QStringLiteral("''"));
            values << QLatin1Char('\'') + value + QLatin1Char('\'');
            // A blank before it: code ending in a lone E would make it the server's escape text.
            text += QLatin1Char(' ') + values.last();
            break;
        }
        default:
            text += QLatin1Char('?');
            ++markers;
        }
    }

    const ado::dialect::Statement out = ado::dialect::rewrite(text);
    if (out.kind != ado::dialect::Kind::Sql || out.parameters != markers)
        std::abort();
    check(out.sql, values, markers);
    return 0;
}
