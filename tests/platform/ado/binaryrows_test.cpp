// The blocks a recordset fetches after its first come in the server's binary format: every
// value reads as it does from the text of the first block, and rows reached in those blocks are
// found again (by address or by key) to be changed or read again.
#include "ado/binary.h"
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"

#include <QDateTime>

using namespace ado;

namespace {

class BinaryRowsTest : public adotest::DbTest {
protected:
    void open(Recordset& rs, const QString& sql, int block, LockType lock = LockType::Optimistic)
    {
        rs.setCacheSize(block);
        rs.setCursorType(CursorType::Dynamic);
        rs.setLockType(lock);
        ASSERT_EQ(rs.Open(sql, &conn), 0) << rs.lastError().Description.toStdString();
    }
    // Every value of every row, as the fields give them.
    std::vector<std::vector<QVariant>> readAll(int block, LockType lock,
                                               const QString& sql = QStringLiteral("SELECT * FROM V ORDER BY ID"))
    {
        Recordset rs;
        open(rs, sql, block, lock);
        std::vector<std::vector<QVariant>> rows;
        while (!rs.Eof()) {
            std::vector<QVariant> row;
            for (int i = 0; i < rs.fields().Count(); ++i) {
                row.push_back(rs.fields().Item(i)->Value());
                textsRead += agrees(rs, i);
            }
            rows.push_back(std::move(row));
            if (rs.MoveNext() != 0) {
                ADD_FAILURE() << "MoveNext: " << rs.lastError().Description.toStdString();
                break;
            }
        }
        return rows;
    }
    // Whether the field's text was read straight; if it was, it is the text of its value.
    static bool agrees(const Recordset& rs, int i)
    {
        const Field* f = rs.fields().Item(i);
        QString text;
        if (!f->textValue(text))
            return false;
        const QVariant v = f->Value();
        EXPECT_EQ(text, v.toString()) << "field " << i;
        EXPECT_EQ(text.isNull(), v.isNull()) << "field " << i;
        return true;
    }
    int textsRead = 0;
};

// One block holds every row (text), against one row a block (binary from the second on).
TEST_F(BinaryRowsTest, EveryTypeReadsAsFromItsText)
{
    exec(QStringLiteral("CREATE TABLE V (ID INT, C CHARACTER(10), VC VARCHAR(20), X TEXT, I INT, SI SMALLINT, "
                        "BI BIGINT, D DATETIME, T TIMESTAMP, DT DATE, F FLOAT, M DECIMAL(14,2), "
                        "N NUMERIC(40,12), B BIT)"));
    const char* rows[] = {
        "1, 'first', 'v', 'x', 1, 1, 1, '2026-12-14', '2026-12-14', '2026-12-14', 1.5, 1, 1, true",
        "2, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL",
        "3, 'abc', 'café €', 'long text é', -2147483648, -32768, 9223372036854775807, '1800-01-01 00:00:00', "
        "'1969-12-31 23:59:59.999999', '0044-03-15', -1e308, -0.05, -12345678901234567890.123456789012, false",
        "4, '', '', '', 0, 0, -9223372036854775808, '2000-01-01', 'infinity', 'infinity', 'NaN', 0, 0.000000000001, "
        "true",
        "5, 'é', 'x', '', 2147483647, 32767, 0, '2000-02-29 12:00:00.5', '-infinity', '-infinity', 'Infinity', "
        "999999999999.99, 'NaN', false",
        "6, 'z', 'y', 'w', 7, 7, 7, '9999-12-31 23:59:59.999', '0001-01-01 00:00:00 BC', '0001-01-01 BC', "
        "'-Infinity', 10000, 10000.0001, true",
        "7, 'z', 'y', 'w', 7, 7, 7, '1999-12-31 23:59:59.999', '1999-12-31 23:59:59.9995', '12000-06-30', 1e-300, "
        "0.01, 100000000, true",
    };
    for (const char* r : rows)
        exec(QStringLiteral("INSERT INTO V VALUES (%1)").arg(QString::fromUtf8(r)));
    for (const LockType lock : {LockType::Optimistic, LockType::ReadOnly}) {
        textsRead = 0;
        const auto text = readAll(1000, lock);
        const auto binary = readAll(1, lock);
        ASSERT_EQ(text.size(), std::size(rows));
        ASSERT_EQ(binary.size(), text.size());
        for (size_t r = 0; r < text.size(); ++r)
            for (size_t c = 0; c < text[r].size(); ++c) {
                EXPECT_EQ(binary[r][c].typeId(), text[r][c].typeId()) << "row " << r + 1 << " column " << c;
                EXPECT_EQ(binary[r][c].isNull(), text[r][c].isNull()) << "row " << r + 1 << " column " << c;
                EXPECT_EQ(binary[r][c], text[r][c]) << "row " << r + 1 << " column " << c << ": "
                                                    << text[r][c].toString().toStdString() << " / "
                                                    << binary[r][c].toString().toStdString();
            }
        // Its three text columns, read straight in both formats.
        EXPECT_EQ(textsRead, int(2 * 3 * std::size(rows)));
    }
}

// A text is read straight only from a row as the server sent it: a pending change, a row
// written, added or read again gives its text through its value, and never the text as read.
TEST_F(BinaryRowsTest, ATextReadStraightIsTheValuesTextWhateverTheRowWentThrough)
{
    exec(QStringLiteral("CREATE TABLE S (K INT, C CHARACTER(6), V VARCHAR(10))"));
    exec(QStringLiteral("CREATE UNIQUE INDEX S_P ON S (K)"));
    exec(QStringLiteral("INSERT INTO S VALUES (1, 'un', 'é€'), (2, NULL, ''), (3, 'trois', NULL), (4, 'x', 'y')"));
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM S ORDER BY K"), 2);
    Field* c = rs.fields().Item(QStringLiteral("C"));
    const auto texts = [&] {
        QStringList seen;
        for (int i = 0; i < rs.fields().Count(); ++i) {
            agrees(rs, i);
            seen << rs.fields().Item(i)->Value().toString();
        }
        return seen.join(u'|');
    };
    EXPECT_EQ(texts(), QStringLiteral("1|un    |é€"));
    QString straight;
    EXPECT_FALSE(rs.fields().Item(0)->textValue(straight)); // a number
    EXPECT_TRUE(c->textValue(straight));
    ASSERT_EQ(c->setValue(QStringLiteral("deux")), 0);
    EXPECT_FALSE(c->textValue(straight));
    EXPECT_EQ(texts(), QStringLiteral("1|deux|é€"));
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(texts(), QStringLiteral("1|deux  |é€"));
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(texts(), QStringLiteral("2||"));
    exec(QStringLiteral("UPDATE S SET C = 'autre' WHERE K = 2"));
    ASSERT_EQ(rs.Resync(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(texts(), QStringLiteral("2|autre |"));
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(texts(), QStringLiteral("4|x     |y"));
    ASSERT_EQ(rs.AddNew(), 0);
    EXPECT_FALSE(c->textValue(straight));
    EXPECT_EQ(texts(), QStringLiteral("||"));
    ASSERT_EQ(rs.fields().Item(0)->setValue(5), 0);
    ASSERT_EQ(c->setValue(QStringLiteral("cinq")), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(texts(), QStringLiteral("5|cinq  |"));
    ASSERT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(texts(), QStringLiteral("1|deux  |é€"));
}

// Decimals of many lengths, scales and signs read as their text reads (from the server's own
// text of them), whichever format brings them: the first block in text, the others in binary.
TEST_F(BinaryRowsTest, DecimalsReadAsFromTheirText)
{
    const QString sql = QStringLiteral(
        "SELECT g, (g - 2000) / 100.0, ((g - 2000)::numeric * 1234567)::numeric(20,2) / 1000, "
        "round(g::numeric * 1000003 / power(10::numeric, g % 13), g % 7), "
        "((g * 37) % 100000 / 100.0)::numeric(14,2), (g % 50 - 25)::numeric(30,12) * power(10::numeric, g % 9 - 4), "
        "(g * 10000)::numeric(20,1), -g::numeric / 10000, ((g % 3) * 100000000)::numeric "
        "FROM generate_series(1, 3000) g ORDER BY g");
    const auto text = readAll(5000, LockType::ReadOnly, sql);
    const auto binary = readAll(7, LockType::ReadOnly, sql);
    ASSERT_EQ(text.size(), 3000u);
    ASSERT_EQ(binary.size(), text.size());
    for (size_t r = 0; r < text.size(); ++r)
        for (size_t c = 1; c < text[r].size(); ++c)
            EXPECT_EQ(binary[r][c].toString(), text[r][c].toString()) << "row " << r + 1 << " column " << c;
}

// The binary text forms parse back on the server as the value they came from.
TEST_F(BinaryRowsTest, TextFormsParseBackAsTheSameValue)
{
    const char* values[] = {
        "true::boolean",          "(-32768)::smallint",           "(-2147483648)::integer",
        "9223372036854775807::bigint", "'(4294967295,65535)'::tid", "(-1e308)::float8",
        "'NaN'::float8",          "'-Infinity'::float8",          "(-12345678901234567890.123456789012)::numeric",
        "0.000000000001::numeric", "'NaN'::numeric",               "'Infinity'::numeric",
        "10000.0001::numeric",    "0::numeric(10,3)",              "'0044-03-15 BC'::date",
        "'infinity'::date",       "'12000-06-30'::date",           "'1969-12-31 23:59:59.999999'::timestamp",
        "'0001-01-01 00:00:00 BC'::timestamp", "'-infinity'::timestamp", "'caf\u00e9 \u20ac'::varchar",
    };
    PGconn* c = conn.handle();
    for (const char* v : values) {
        const QByteArray sql = QByteArray("SELECT ") + v;
        pg::Result r(PQexecParams(c, sql.constData(), 0, nullptr, nullptr, nullptr, nullptr, 1));
        ASSERT_EQ(PQresultStatus(r.get()), PGRES_TUPLES_OK) << v;
        const uint32_t type = PQftype(r.get(), 0);
        ASSERT_TRUE(binary::readable(type)) << v;
        const QByteArray text = binary::toText(type, PQgetvalue(r.get(), 0, 0), PQgetlength(r.get(), 0, 0));
        pg::Result typeName(PQexec(c, ("SELECT pg_typeof(" + QByteArray(v) + ")::text").constData()));
        const QByteArray same =
            "SELECT (" + QByteArray(v) + ") IS NOT DISTINCT FROM $1::" + PQgetvalue(typeName.get(), 0, 0);
        const char* params[] = {text.constData()};
        pg::Result back(PQexecParams(c, same.constData(), 1, nullptr, params, nullptr, nullptr, 0));
        ASSERT_EQ(PQresultStatus(back.get()), PGRES_TUPLES_OK) << v << " as " << text.toStdString();
        EXPECT_STREQ(PQgetvalue(back.get(), 0, 0), "t") << v << " as " << text.toStdString();
    }
}

// A row of a binary block is changed where it stands, and found again by its key (decimal,
// date-time and text together) once a statement has moved it.
TEST_F(BinaryRowsTest, RowsOfBinaryBlocksAreFoundAgain)
{
    exec(QStringLiteral("CREATE TABLE W (M DECIMAL(14,2), D DATETIME, C CHARACTER(10), N INT)"));
    exec(QStringLiteral("CREATE UNIQUE INDEX W_P ON W (M, D, C)"));
    for (int k = 1; k <= 10; ++k)
        exec(QStringLiteral("INSERT INTO W VALUES (%1.25, '2026-12-%2 10:00:00.125', 'c%1', %1)")
                 .arg(k)
                 .arg(k, 2, 10, QChar(u'0')));
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM W ORDER BY M"), 3);
    for (int i = 1; i < 7; ++i)
        ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.fields().Item(QStringLiteral("N"))->Value().toInt(), 7);
    ASSERT_EQ(rs.fields().Item(QStringLiteral("N"))->setValue(70), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    ASSERT_EQ(rs.MoveNext(), 0);
    // Moved by a statement: its address changes, its key stays.
    exec(QStringLiteral("UPDATE W SET N = 80 WHERE C = 'c8'"));
    ASSERT_EQ(rs.Resync(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(rs.fields().Item(QStringLiteral("N"))->Value().toInt(), 80);
    Recordset check;
    open(check, QStringLiteral("SELECT N FROM W ORDER BY M"), 100);
    std::vector<int> seen;
    for (; !check.Eof(); check.MoveNext())
        seen.push_back(check.fields().Item(0)->Value().toInt());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 70, 80, 9, 10}));
}

// Rows of a read-only recordset come without their address: the current one is read again by
// the table's key when the select list holds it (gone: RowNotFound); without the key the row
// read stands.
TEST_F(BinaryRowsTest, ReadOnlyRowsAreReadAgainByTheirKey)
{
    exec(QStringLiteral("CREATE TABLE R (K INT, N INT)"));
    exec(QStringLiteral("CREATE UNIQUE INDEX R_P ON R (K)"));
    for (int k = 1; k <= 10; ++k)
        exec(QStringLiteral("INSERT INTO R VALUES (%1, %1)").arg(k));
    Recordset withKey;
    Recordset withoutKey;
    open(withKey, QStringLiteral("SELECT K, N FROM R ORDER BY K"), 3, LockType::ReadOnly);
    open(withoutKey, QStringLiteral("SELECT N FROM R ORDER BY K"), 3, LockType::ReadOnly);
    for (int i = 1; i < 5; ++i) {
        ASSERT_EQ(withKey.MoveNext(), 0);
        ASSERT_EQ(withoutKey.MoveNext(), 0);
    }
    exec(QStringLiteral("UPDATE R SET N = 50 WHERE K = 5"));
    ASSERT_EQ(withKey.Resync(), 0) << withKey.lastError().Description.toStdString();
    EXPECT_EQ(withKey.fields().Item(QStringLiteral("N"))->Value().toInt(), 50);
    ASSERT_EQ(withoutKey.Resync(), 0) << withoutKey.lastError().Description.toStdString();
    EXPECT_EQ(withoutKey.fields().Item(QStringLiteral("N"))->Value().toInt(), 5);
    ASSERT_EQ(withKey.MoveNext(), 0);
    EXPECT_EQ(withKey.fields().Item(QStringLiteral("N"))->Value().toInt(), 6);
    exec(QStringLiteral("DELETE FROM R WHERE K = 6"));
    EXPECT_EQ(withKey.Resync(), err::RowNotFound);
}

} // namespace
