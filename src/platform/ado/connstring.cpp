// Parsing of the OLE DB connection text into libpq parameters.
#include "ado/connstring.h"

#include <QStringList>

namespace ado {

namespace {

// Reads a semicolon-separated connection text and turns it into keyword/value pairs for libpq. One
// splitter does the lexing for both the parser, which sorts the values into named fields, and the
// routine that writes the text back without its password. The parsed fields then go to the last
// function, which adds defaults and fixed session settings. Nothing is checked on the way: ports
// and time-outs stay text.
struct Pair {
    QString name;  // as written
    QString key;   // lower case
    // Outer quotes are gone and doubled ones reduced to one. Spaces inside quotes are kept, those
    // around an unquoted value are not.
    QString value;
};

// Pairs come out in text order, duplicates included. Remaining text without an equals sign ends
// the scan and is dropped.
std::vector<Pair> split(const QString& text)
{
    std::vector<Pair> out;
    const int n = int(text.size());
    int i = 0;
    while (i < n) {
        const int eq = text.indexOf(QLatin1Char('='), i);
        if (eq < 0)
            break;
        Pair p;
        p.name = text.mid(i, eq - i).trimmed();
        p.key = p.name.toLower();
        int j = eq + 1;
        while (j < n && text.at(j).isSpace())
            ++j;
        if (j < n && (text.at(j) == QLatin1Char('"') || text.at(j) == QLatin1Char('\''))) {
            const QChar q = text.at(j++);
            while (j < n) {
                // A doubled quote stands for one character and the value goes on: "a""b" gives
                // a"b. A single one closes it; if none does, the value runs to the end of the
                // text.
                if (text.at(j) == q) {
                    if (j + 1 < n && text.at(j + 1) == q) {
                        p.value += q;
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                p.value += text.at(j++);
            }
            // Searching from behind the closing quote keeps a semicolon inside the quotes from
            // ending the pair; anything between that quote and the next semicolon is skipped.
            const int semi = text.indexOf(QLatin1Char(';'), j);
            i = semi < 0 ? n : semi + 1;
        } else {
            // Only a semicolon ends an unquoted value, so password=a=b yields a=b.
            const int semi = text.indexOf(QLatin1Char(';'), j);
            const int end = semi < 0 ? n : semi;
            p.value = text.mid(j, end - j).trimmed();
            i = end + 1;
        }
        out.push_back(p);
    }
    return out;
}

// Expects the lower-case key. Parsing and removal share this test, so a spelling accepted as a
// password is also one that gets removed.
bool isPasswordKey(const QString& k)
{
    return k == QLatin1String("password") || k == QLatin1String("pwd");
}

} // namespace

// A later pair overwrites an earlier one for the same field, including a port taken from the data
// source.
ConnectionText parseConnectionText(const QString& text)
{
    ConnectionText c;
    for (const Pair& p : split(text)) {
        if (p.key == QLatin1String("data source") || p.key == QLatin1String("server")
            || p.key == QLatin1String("address")) {
            QString source = p.value;
            // A socket folder is kept whole, since its path may itself hold a comma or colon.
            if (!source.startsWith(QLatin1Char('/'))) {
                int sep = source.lastIndexOf(QLatin1Char(','));
                if (sep < 0)
                    sep = source.lastIndexOf(QLatin1Char(':'));
                // For db,5433 the separator is at 2, giving host db and port 5433. A separator at
                // position 0 would leave no host, so the text stays as it is.
                if (sep > 0) {
                    c.port = source.mid(sep + 1).trimmed();
                    source = source.left(sep).trimmed();
                }
            }
            c.host = source;
        } else if (p.key == QLatin1String("initial catalog") || p.key == QLatin1String("database")) {
            c.database = p.value;
        } else if (p.key == QLatin1String("user id") || p.key == QLatin1String("uid")
                   || p.key == QLatin1String("user")) {
            c.user = p.value;
        } else if (isPasswordKey(p.key)) {
            c.password = p.value;
        } else if (p.key == QLatin1String("port")) {
            c.port = p.value;
        } else if (p.key == QLatin1String("connect timeout") || p.key == QLatin1String("connection timeout")) {
            c.connectTimeout = p.value;
        }
    }
    return c;
}

QString withoutPassword(const QString& text)
{
    QStringList kept;
    for (const Pair& p : split(text)) {
        if (isPasswordKey(p.key))
            continue;
        QString v = p.value;
        // The splitter removed the quotes, so they must return or a second parse would cut the
        // value at its semicolon: a;b"c is written "a;b""c".
        if (v.contains(QLatin1Char(';')) || v.contains(QLatin1Char('"')))
            v = QLatin1Char('"') + v.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
        kept << p.name + QLatin1Char('=') + v;
    }
    return kept.isEmpty() ? QString() : kept.join(QLatin1Char(';')) + QLatin1Char(';');
}

std::vector<std::pair<QByteArray, QByteArray>> libpqParameters(const ConnectionText& c)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    // Leaving an empty value out lets libpq fall back on its own environment variables and
    // defaults.
    const auto add = [&](const char* key, const QString& value) {
        if (!value.isEmpty())
            out.emplace_back(QByteArray(key), value.toUtf8());
    };
    add("host", c.host);
    add("port", c.port);
    add("dbname", c.database);
    add("user", c.user);
    add("password", c.password);
    add("connect_timeout", c.connectTimeout.isEmpty() ? QStringLiteral("15") : c.connectTimeout);
    // A connection whose network path died ends within a minute or so instead of never: idle,
    // after the keepalive probes go unanswered; while sending, when the data stays unacknowledged.
    for (const auto& [key, value] : {std::pair{"keepalives", "1"}, std::pair{"keepalives_idle", "30"},
                                     std::pair{"keepalives_interval", "10"}, std::pair{"keepalives_count", "3"},
                                     std::pair{"tcp_user_timeout", "30000"}})
        out.emplace_back(QByteArray(key), QByteArray(value));
    out.emplace_back(QByteArray("client_encoding"), QByteArray("UTF8"));
    out.emplace_back(QByteArray("application_name"), QByteArray("vora"));
    // Floats are read as the server writes them, and a row is found again by the key read: the
    // server writes them exactly whatever the environment asks (PGOPTIONS, kept otherwise).
    const QByteArray options = qgetenv("PGOPTIONS").trimmed();
    // An explicit options parameter makes libpq ignore PGOPTIONS, hence the copy. Ours goes last
    // because the later setting of the same name wins.
    out.emplace_back(QByteArray("options"), options + (options.isEmpty() ? "" : " ") + "-c extra_float_digits=3");
    return out;
}

} // namespace ado
