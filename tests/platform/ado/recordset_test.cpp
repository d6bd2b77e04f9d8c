// Recordsets over server cursors: moves across fetch blocks, values by type, changes, and the
// cursor's life across commits and rollbacks.
#include "ado/command.h"
#include "ado/recordset.h"
#include "support/postgres/pgenv.h"

#include <QDateTime>

using namespace ado;

namespace {

class RecordsetTest : public adotest::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        exec(QStringLiteral("CREATE TABLE T (K INT, N CHARACTER(10))"));
        for (int k = 1; k <= 10; ++k)
            exec(QStringLiteral("INSERT INTO T (K, N) VALUES (%1, 'n%1')").arg(k));
    }
    // Opens with a small block so that moves cross block edges.
    void open(Recordset& rs, const QString& sql, LockType lock = LockType::Optimistic, int block = 3)
    {
        rs.setCacheSize(block);
        rs.setCursorLocation(CursorLocation::Server);
        rs.setCursorType(CursorType::Dynamic);
        rs.setLockType(lock);
        ASSERT_EQ(rs.Open(sql, &conn), 0) << rs.lastError().Description.toStdString();
    }
    static int key(const Recordset& rs) { return rs.fields().Item(QStringLiteral("K"))->Value().toInt(); }
};

TEST_F(RecordsetTest, WalksForwardAndBackAcrossBlocks)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    EXPECT_FALSE(rs.Bof());
    std::vector<int> seen;
    while (!rs.Eof()) {
        seen.push_back(key(rs));
        ASSERT_EQ(rs.MoveNext(), 0);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(rs.RecordCount(), 10);
    EXPECT_EQ(rs.MoveNext(), err::NoCurrentRecord); // past EOF
    seen.clear();
    ASSERT_EQ(rs.MovePrevious(), 0);
    while (!rs.Bof()) {
        seen.push_back(key(rs));
        ASSERT_EQ(rs.MovePrevious(), 0);
    }
    EXPECT_EQ(seen, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(rs.MovePrevious(), err::NoCurrentRecord);
    QVariant v;
    EXPECT_EQ(rs.fields().Item(0)->getValue(v), err::NoCurrentRecord);
}

// Blocks are fetched ahead while the caller reads: two recordsets and statements on the same
// connection, interleaved, must each see their own rows in order.
TEST_F(RecordsetTest, InterleavedRecordsetsOnOneConnection)
{
    Recordset a;
    Recordset b;
    open(a, QStringLiteral("SELECT * FROM T ORDER BY K"), LockType::Optimistic, 2);
    open(b, QStringLiteral("SELECT K FROM T WHERE K > 3 ORDER BY K"), LockType::ReadOnly, 2);
    std::vector<int> seenA;
    std::vector<int> seenB;
    while (!a.Eof() || !b.Eof()) {
        if (!a.Eof()) {
            seenA.push_back(key(a));
            ASSERT_EQ(a.MoveNext(), 0);
        }
        exec(QStringLiteral("UPDATE T SET N = 'x' WHERE K = 0"));
        if (!b.Eof()) {
            seenB.push_back(key(b));
            ASSERT_EQ(b.MoveNext(), 0);
        }
    }
    EXPECT_EQ(seenA, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(seenB, (std::vector<int>{4, 5, 6, 7, 8, 9, 10}));
    // Reading ahead must not disturb a jump to the end and back.
    ASSERT_EQ(a.MoveFirst(), 0);
    ASSERT_EQ(a.MoveNext(), 0);
    ASSERT_EQ(a.MoveNext(), 0);
    ASSERT_EQ(a.MoveLast(), 0);
    EXPECT_EQ(key(a), 10);
    EXPECT_EQ(a.RecordCount(), 10);
    ASSERT_EQ(a.MovePrevious(), 0);
    EXPECT_EQ(key(a), 9);
}

TEST_F(RecordsetTest, MoveLastThenFirstWithoutWalking)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), 10);
    EXPECT_EQ(rs.RecordCount(), 10);
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(key(rs), 9);
    ASSERT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(key(rs), 1);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(key(rs), 2);
}

// MoveLast reads the end through the reversed order: walking back then reaches the first row,
// where the count becomes known, and walking forward again shows every row once.
TEST_F(RecordsetTest, MoveLastReachesTheEndWithoutCounting)
{
    exec(QStringLiteral("INSERT INTO T (K, N) VALUES (NULL, 'none')")); // last in ascending order
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_TRUE(rs.fields().Item(0)->Value().isNull());
    EXPECT_EQ(rs.AbsolutePosition(), -1);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_TRUE(rs.Eof());
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().trimmed().toStdString(), "none");
    std::vector<int> seen;
    while (rs.MovePrevious() == 0 && !rs.Bof())
        seen.push_back(key(rs));
    EXPECT_EQ(seen, (std::vector<int>{10, 9, 8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(rs.RecordCount(), 11);
    seen.clear();
    while (rs.MoveNext() == 0 && !rs.Eof()) {
        seen.push_back(key(rs));
        EXPECT_EQ(rs.AbsolutePosition(), qint64(seen.size()));
    }
    EXPECT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen[9], 10);
}

// Rows equal in the order (all of one L, the order's only term dropped by the server when the
// condition fixes it) come from the end exactly turned round, and in the same order forward
// afterwards.
TEST_F(RecordsetTest, RowsEqualInTheOrderComeFromTheEndTurnedRound)
{
    exec(QStringLiteral("CREATE TABLE G (K INT, L CHARACTER(3))"));
    for (int k = 1; k <= 10; ++k)
        exec(QStringLiteral("INSERT INTO G (K, L) VALUES (%1, 'FRA')").arg(k));
    exec(QStringLiteral("INSERT INTO G (K, L) VALUES (11, 'ANG')"));
    for (const LockType lock : {LockType::Optimistic, LockType::ReadOnly}) {
        for (const char* sql : {"SELECT * FROM G WHERE L = 'FRA' ORDER BY L", "SELECT K FROM G ORDER BY L DESC",
                                "SELECT X.K FROM G X ORDER BY X.L DESC"}) {
            SCOPED_TRACE(sql);
            SCOPED_TRACE(lock == LockType::ReadOnly ? "read-only" : "optimistic");
            Recordset rs;
            open(rs, QString::fromLatin1(sql), lock);
            std::vector<int> backward;
            ASSERT_EQ(rs.MoveLast(), 0);
            EXPECT_EQ(rs.AbsolutePosition(), -1); // reached through the reversed order, not counted
            while (!rs.Bof()) {
                backward.push_back(key(rs));
                ASSERT_EQ(rs.MovePrevious(), 0);
            }
            std::vector<int> forward;
            ASSERT_EQ(rs.MoveFirst(), 0);
            while (!rs.Eof()) {
                forward.push_back(key(rs));
                ASSERT_EQ(rs.MoveNext(), 0);
            }
            EXPECT_EQ(forward.size(), backward.size());
            EXPECT_EQ(forward, std::vector<int>(backward.rbegin(), backward.rend()));
            ASSERT_EQ(rs.MoveLast(), 0);
            EXPECT_EQ(key(rs), forward.back());
        }
    }
}

TEST_F(RecordsetTest, RecordCountAfterMoveLastPlacesTheRow)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT K, N FROM T WHERE K > 2 ORDER BY N DESC, K"));
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), 10); // 'n10' sorts first of the texts
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(key(rs), 3);
    EXPECT_EQ(rs.RecordCount(), 8);
    EXPECT_EQ(rs.AbsolutePosition(), 7);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(key(rs), 10);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_TRUE(rs.Eof());
    // Without an order to turn round, the rows are counted.
    Recordset plain;
    open(plain, QStringLiteral("SELECT K FROM T WHERE K <= 7"));
    ASSERT_EQ(plain.MoveLast(), 0);
    EXPECT_EQ(plain.AbsolutePosition(), 7);
}

// A change made at the end is kept by its place when the rows are counted later.
TEST_F(RecordsetTest, ChangeAtTheEndSurvivesTheCount)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveLast(), 0);
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("last")), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(rs.RecordCount(), 10);
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(key(rs), 9);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().trimmed().toStdString(), "last");
}

TEST_F(RecordsetTest, EndReadAgainAfterARollback)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveLast(), 0);
    ASSERT_EQ(rs.MovePrevious(), 0);
    ASSERT_EQ(conn.RollbackTrans(), 0);
    ASSERT_EQ(rs.MovePrevious(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), 8);
    ASSERT_EQ(rs.MovePrevious(), 0);
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(key(rs), 6);
}

// A text without a statement never reaches the server as a cursor over nothing: the open is
// refused, and the connection's next open works.
TEST_F(RecordsetTest, AnEmptyStatementDeclaresNoCursor)
{
    for (const char* texte : {"", "   ", ";", " ; "}) {
        Recordset rs;
        EXPECT_EQ(rs.Open(QString::fromLatin1(texte), &conn), err::NoCommandText) << '"' << texte << '"';
        EXPECT_TRUE(rs.lastError().SQLState.isEmpty()) << rs.lastError().Description.toStdString();
        EXPECT_EQ(rs.State(), ObjectState::Closed);
        Command c;
        c.setActiveConnection(&conn);
        c.setCommandText(QString::fromLatin1(texte));
        EXPECT_EQ(rs.Open(c), err::NoCommandText) << '"' << texte << '"';
    }
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), 10);
}

TEST_F(RecordsetTest, EmptyResultIsBothBofAndEof)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T WHERE K > 100"));
    EXPECT_TRUE(rs.Bof());
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(rs.MoveLast(), 0);
    EXPECT_TRUE(rs.Eof());
    ASSERT_EQ(rs.fields().Count(), 2); // the columns are described all the same
    EXPECT_EQ(rs.fields().Item(1)->Name().toStdString(), "N");
}

TEST_F(RecordsetTest, FieldsByNameAndIndex)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT K, N FROM T WHERE K = 3"));
    Field* f = nullptr;
    EXPECT_EQ(rs.fields().find(QVariant(QStringLiteral("n")), f), 0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->Value().toString().toStdString(), "n3        "); // CHAR keeps its padding
    EXPECT_EQ(rs.fields().find(QVariant(0), f), 0);
    EXPECT_EQ(f->Value().toInt(), 3);
    EXPECT_EQ(rs.fields().find(QVariant(QStringLiteral("NOPE")), f), err::ItemNotFound);
    EXPECT_EQ(rs.fields().find(QVariant(2), f), err::ItemNotFound);
}


// Each column type of the tables the library creates, as a field describes and reads it.
TEST_F(RecordsetTest, TypesAndValues)
{
    exec(QStringLiteral("CREATE TABLE V (C CHARACTER(10), I INT, D DATETIME, S SMALLDATETIME, F FLOAT, "
                        "M DECIMAL(14,2), B BIT, X TEXT)"));
    exec(QStringLiteral("INSERT INTO V (C, I, D, S, F, M, B, X) VALUES ('abc', 42, '01/01/1800', '12/31/2020 10:30', "
                        "83000, 1234.50, '1', 'long text')"));
    exec(QStringLiteral("INSERT INTO V (C) VALUES (NULL)"));
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM V"));
    struct Expect {
        const char* name;
        DataType type;
        int32_t size;
        int scale;
    };
    const Expect expected[] = {
        {"C", DataType::Char, 10, 0},          {"I", DataType::Integer, 4, 0},
        {"D", DataType::DBTimeStamp, 16, 3},   {"S", DataType::DBTimeStamp, 16, 0},
        {"F", DataType::Double, 8, 0},         {"M", DataType::Numeric, 19, 2},
        {"B", DataType::Boolean, 2, 0},        {"X", DataType::LongVarChar, 2147483647, 0},
    };
    ASSERT_EQ(rs.fields().Count(), 8);
    for (int i = 0; i < 8; ++i) {
        const Field* f = rs.fields().Item(i);
        EXPECT_EQ(f->Name().toStdString(), expected[i].name);
        EXPECT_EQ(int(f->Type()), int(expected[i].type)) << expected[i].name;
        EXPECT_EQ(f->DefinedSize(), expected[i].size) << expected[i].name;
        EXPECT_EQ(f->NumericScale(), expected[i].scale) << expected[i].name;
    }
    const Fields& f = rs.fields();
    EXPECT_EQ(f.Item(0)->Value().toString().toStdString(), "abc       ");
    EXPECT_EQ(f.Item(1)->Value().toInt(), 42);
    EXPECT_EQ(f.Item(2)->Value().toDateTime().date(), QDate(1800, 1, 1));
    EXPECT_EQ(f.Item(3)->Value().toDateTime(), QDateTime(QDate(2020, 12, 31), QTime(10, 30), Qt::UTC));
    EXPECT_EQ(f.Item(4)->Value().toDouble(), 83000.0);
    EXPECT_EQ(f.Item(4)->Value().toString().toStdString(), "83000"); // the time 08:30:00.00 as hhmmsscc
    EXPECT_EQ(f.Item(5)->Value().toString().toStdString(), "1234.5");
    EXPECT_EQ(f.Item(6)->Value().typeId(), QMetaType::Bool);
    EXPECT_TRUE(f.Item(6)->Value().toBool());
    EXPECT_EQ(f.Item(7)->Value().toString().toStdString(), "long text");
    ASSERT_EQ(rs.MoveNext(), 0);
    for (int i = 0; i < 8; ++i)
        EXPECT_TRUE(f.Item(i)->Value().isNull()) << i; // every Null reads as Null, CHAR included
}

TEST_F(RecordsetTest, ComputedColumnsWithoutANameHaveNone)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT COUNT(*), MAX(K) AS HAUT, SUM(K), 0 AS NB, K + 1, 'x' FROM T GROUP BY K ORDER BY K"));
    QStringList names;
    for (int i = 0; i < rs.fields().Count(); ++i)
        names << rs.fields().Item(i)->Name();
    EXPECT_EQ(names, (QStringList{QString(), QStringLiteral("HAUT"), QString(), QStringLiteral("NB"), QString(), QString()}));
    EXPECT_EQ(int(rs.fields().Item(0)->Type()), int(DataType::Integer)); // counts are integers, as before
    EXPECT_EQ(int(rs.fields().Item(5)->Type()), int(DataType::VarChar));
}

TEST_F(RecordsetTest, AddNewUpdateKeepsTheRowWritten)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T WHERE K = 1"), LockType::Pessimistic);
    ASSERT_EQ(rs.AddNew(), 0);
    EXPECT_EQ(rs.editMode(), EditMode::Add);
    ASSERT_EQ(rs.fields().Item(QStringLiteral("K"))->setValue(50), 0);
    ASSERT_EQ(rs.fields().Item(QStringLiteral("N"))->setValue(QStringLiteral("fifty")), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(rs.editMode(), EditMode::None);
    // The row just written is current, with the values the server stored.
    EXPECT_EQ(key(rs), 50);
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().toStdString(), "fifty     ");
    // A second row started from those values, as the data layer does after each insert.
    ASSERT_EQ(rs.AddNew(), 0);
    ASSERT_EQ(rs.fields().Item(0)->setValue(51), 0);
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("fifty")), 0);
    ASSERT_EQ(rs.Update(), 0);
    EXPECT_EQ(conn.Execute(QStringLiteral("DELETE FROM T WHERE K >= 50 AND N = 'fifty'")), 0);
}

// Inserts and edits one after the other on one recordset, each giving other columns (or
// none): each writes exactly the columns it was given.
TEST_F(RecordsetTest, WritesGivingOtherColumnsInTurn)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT K, N FROM T WHERE K > 100"));
    const auto add = [&](std::optional<int> k, std::optional<QString> n) {
        ASSERT_EQ(rs.AddNew(), 0);
        if (k) {
            ASSERT_EQ(rs.fields().Item(0)->setValue(*k), 0);
        }
        if (n) {
            ASSERT_EQ(rs.fields().Item(1)->setValue(*n), 0);
        }
        ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    };
    add(101, QStringLiteral("both"));
    add(102, std::nullopt);
    add(std::nullopt, QStringLiteral("name only"));
    add(std::nullopt, std::nullopt);
    add(103, QStringLiteral("both again"));
    ASSERT_EQ(rs.Close(), 0);
    // A row edited twice, one column each time.
    Recordset edit;
    open(edit, QStringLiteral("SELECT K, N FROM T WHERE K = 103"));
    ASSERT_EQ(edit.fields().Item(1)->setValue(QStringLiteral("edited")), 0);
    ASSERT_EQ(edit.Update(), 0) << edit.lastError().Description.toStdString();
    ASSERT_EQ(edit.fields().Item(0)->setValue(104), 0);
    ASSERT_EQ(edit.Update(), 0) << edit.lastError().Description.toStdString();
    ASSERT_EQ(edit.Close(), 0);
    Recordset check;
    open(check, QStringLiteral("SELECT COALESCE(K, 0), COALESCE(N, '-') FROM T WHERE K > 100 OR K IS NULL ORDER BY 1, 2"));
    QStringList rows;
    while (!check.Eof()) {
        rows << check.fields().Item(0)->Value().toString() + u'/' + check.fields().Item(1)->Value().toString().trimmed();
        ASSERT_EQ(check.MoveNext(), 0);
    }
    EXPECT_EQ(rows, (QStringList{QStringLiteral("0/-"), QStringLiteral("0/name only"), QStringLiteral("101/both"),
                                 QStringLiteral("102/-"), QStringLiteral("104/edited")}));
}

TEST_F(RecordsetTest, EditOfTheCurrentRowIsWrittenBack)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"), LockType::Pessimistic, 4);
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("changed")), 0);
    EXPECT_EQ(rs.editMode(), EditMode::InProgress);
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().toStdString(), "changed"); // pending value
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().toStdString(), "changed   ");
    // Moving away and back shows the change, even across block fetches.
    ASSERT_EQ(rs.MoveLast(), 0);
    ASSERT_EQ(rs.MoveFirst(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().toStdString(), "changed   ");
    // Moving off a pending edit saves it.
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("again")), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.Close(), 0);
    Recordset check;
    open(check, QStringLiteral("SELECT N FROM T WHERE K = 2"));
    EXPECT_EQ(check.fields().Item(0)->Value().toString().toStdString(), "again     ");
}

TEST_F(RecordsetTest, ChangesThroughAnAliasedTable)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT A.K, A.N AS NOM, A.K * 2 AS DOUBLE FROM T A WHERE A.K = 6"), LockType::Pessimistic);
    ASSERT_EQ(rs.MoveFirst(), 0);
    EXPECT_EQ(rs.fields().Item(2)->setValue(1), err::NotSupported); // computed
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("six")), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(rs.fields().Item(1)->Value().toString().trimmed().toStdString(), "six");
    ASSERT_EQ(rs.AddNew(), 0);
    ASSERT_EQ(rs.fields().Item(0)->setValue(60), 0);
    ASSERT_EQ(rs.Update(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), 60);
}

TEST_F(RecordsetTest, CancelUpdateAndCloseWithAPendingEdit)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T WHERE K = 4"), LockType::Optimistic);
    ASSERT_EQ(rs.AddNew(), 0);
    ASSERT_EQ(rs.fields().Item(0)->setValue(99), 0);
    EXPECT_EQ(rs.Close(), err::NotAllowedInContext);
    ASSERT_EQ(rs.CancelUpdate(), 0);
    EXPECT_EQ(key(rs), 4); // back on the row current before AddNew
    ASSERT_EQ(rs.Close(), 0);
    Recordset check;
    open(check, QStringLiteral("SELECT COUNT(*) FROM T WHERE K = 99"));
    EXPECT_EQ(check.fields().Item(0)->Value().toInt(), 0);
}

TEST_F(RecordsetTest, RefusedValuesAndReadOnlyRecordsets)
{
    exec(QStringLiteral("CREATE TABLE B (F BIT, D DATETIME)"));
    exec(QStringLiteral("INSERT INTO B (F, D) VALUES ('0', '01/01/2000')"));
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM B"));
    EXPECT_EQ(rs.fields().Item(0)->setValue(QStringLiteral("maybe")), err::MultipleStep);
    ASSERT_EQ(rs.fields().Item(0)->setValue(-1), 0); // True of the original run time
    ASSERT_EQ(rs.fields().Item(1)->setValue(QStringLiteral("13/45/2000")), 0);
    EXPECT_EQ(rs.Update(), err::CannotConvert); // the server refuses the date
    ASSERT_EQ(rs.CancelUpdate(), 0);

    Recordset joined;
    open(joined, QStringLiteral("SELECT T.K, B.F FROM T, B WHERE T.K = 1"));
    EXPECT_EQ(joined.fields().Item(0)->setValue(5), err::NotSupported);
    EXPECT_EQ(joined.AddNew(), err::NotSupported);
}

TEST_F(RecordsetTest, RecordsetSurvivesACommit)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(conn.CommitTrans(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(key(rs), 3);
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), 10);
}

TEST_F(RecordsetTest, RecordsetRecoversAfterARollback)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.MoveNext(), 0); // K = 4, a new block
    ASSERT_EQ(conn.RollbackTrans(), 0);
    // The cursor went with the transaction: it is declared again and the position kept.
    ASSERT_EQ(rs.MoveNext(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), 5);
    ASSERT_EQ(rs.MovePrevious(), 0);
    EXPECT_EQ(key(rs), 4);
    ASSERT_EQ(rs.MoveLast(), 0);
    EXPECT_EQ(key(rs), 10);
}

TEST_F(RecordsetTest, RecordsetDeclaredBeforeATransactionOutlivesItsRollback)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(conn.BeginTrans(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    ASSERT_EQ(conn.RollbackTrans(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(key(rs), 5);
}

// Outside a transaction a recordset's cursor lives in one the connection holds: a change made
// meanwhile on the connection takes effect at once (another session sees it), the recordset
// goes on over the rows it had, and the held transaction ends with the last recordset.
TEST_F(RecordsetTest, ChangesWhileARecordsetIsOpenTakeEffectAtOnce)
{
    Connection other;
    ASSERT_EQ(other.Open(db.connectionText()), 0);
    const auto count = [&other] {
        Recordset n;
        n.Open(QStringLiteral("SELECT COUNT(*) FROM T"), &other);
        return n.fields().Item(0)->Value().toInt();
    };
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_TRUE(conn.holding());
    exec(QStringLiteral("INSERT INTO T (K, N) VALUES (11, 'n11')"));
    EXPECT_EQ(count(), 11);
    ASSERT_EQ(conn.BeginTrans(), 0);
    exec(QStringLiteral("INSERT INTO T (K, N) VALUES (12, 'n12')"));
    ASSERT_EQ(conn.CommitTrans(), 0);
    EXPECT_EQ(count(), 12);
    std::vector<int> seen{key(rs)};
    while (rs.MoveNext() == 0 && !rs.Eof())
        seen.push_back(key(rs));
    EXPECT_EQ(seen, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
    ASSERT_EQ(rs.Close(), 0);
    EXPECT_FALSE(conn.holding());
    // Nothing of this connection holds the table any more.
    ASSERT_EQ(other.setCommandTimeout(5), 0);
    EXPECT_EQ(other.Execute(QStringLiteral("DROP TABLE T")), 0) << other.lastError().Description.toStdString();
}

// A transaction begun while a recordset is open and rolled back leaves that recordset where it
// was, and a commit after it keeps the recordset readable to its end.
TEST_F(RecordsetTest, RecordsetOpenAcrossARolledBackThenCommittedTransaction)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
    ASSERT_EQ(conn.BeginTrans(), 0);
    exec(QStringLiteral("DELETE FROM T WHERE K > 5"));
    Recordset inside;
    open(inside, QStringLiteral("SELECT COUNT(*) AS NB FROM T"));
    EXPECT_EQ(inside.fields().Item(0)->Value().toInt(), 5);
    ASSERT_EQ(conn.RollbackTrans(), 0);
    ASSERT_EQ(rs.MoveNext(), 0);
    EXPECT_EQ(key(rs), 2);
    ASSERT_EQ(conn.BeginTrans(), 0);
    exec(QStringLiteral("DELETE FROM T WHERE K > 5"));
    ASSERT_EQ(conn.CommitTrans(), 0);
    ASSERT_EQ(rs.MoveNext(), 0) << rs.lastError().Description.toStdString();
    EXPECT_EQ(key(rs), 3);
}

TEST_F(RecordsetTest, CursorThatCannotBeDeclaredAgainIsAnUnexpectedFailure)
{
    ASSERT_EQ(conn.BeginTrans(), 0);
    exec(QStringLiteral("CREATE TABLE GONE (K INT)"));
    exec(QStringLiteral("INSERT INTO GONE (K) VALUES (1)"));
    Recordset rs;
    open(rs, QStringLiteral("SELECT * FROM GONE"));
    ASSERT_EQ(conn.RollbackTrans(), 0); // the table goes with the transaction
    EXPECT_EQ(rs.MoveFirst(), err::Unexpected);
    EXPECT_EQ(rs.Requery(), err::NoSuchTable);
}

TEST_F(RecordsetTest, RequerySeesOtherSessionsChanges)
{
    Recordset rs;
    open(rs, QStringLiteral("SELECT COUNT(*) AS NB FROM T"));
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 10);
    ado::Connection other;
    ASSERT_EQ(other.Open(db.connectionText()), 0);
    ASSERT_EQ(other.Execute(QStringLiteral("DELETE FROM T WHERE K > 5")), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 10); // the snapshot
    ASSERT_EQ(rs.Requery(), 0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 5);
}

TEST_F(RecordsetTest, PreserveProperties)
{
    Recordset rs;
    EXPECT_EQ(rs.setProperty(QStringLiteral("Preserve on Commit"), true), 0);
    EXPECT_EQ(rs.setProperty(QStringLiteral("Preserve on Abort"), true), 0);
    QVariant v;
    EXPECT_EQ(rs.property(QStringLiteral("Preserve on Abort"), v), 0);
    EXPECT_TRUE(v.toBool());
    EXPECT_EQ(rs.setProperty(QStringLiteral("No Such Property"), true), err::ItemNotFound);
}

TEST_F(RecordsetTest, ServerErrorOnOpen)
{
    Recordset rs;
    rs.setLockType(LockType::Optimistic);
    EXPECT_EQ(rs.Open(QStringLiteral("SELECT * FROM NOSUCHTABLE"), &conn), err::NoSuchTable);
    EXPECT_EQ(rs.State(), ObjectState::Closed);
    EXPECT_FALSE(rs.lastError().Description.isEmpty());
    EXPECT_EQ(rs.Open(QStringLiteral("SELECT * FROM T WHERE K = ?"), &conn), err::ErrorsInCommand);
}

} // namespace

namespace {

// Rows added one after the other run one prepared statement: a refused row leaves it usable,
// inside a transaction and outside.
TEST_F(RecordsetTest, AddedRowsAfterARefusal)
{
    exec(QStringLiteral("CREATE UNIQUE INDEX T_K ON T (K)"));
    for (const bool transaction : {true, false}) {
        SCOPED_TRACE(transaction ? "in a transaction" : "outside");
        if (transaction) {
            ASSERT_EQ(conn.BeginTrans(), 0);
        }
        Recordset rs;
        open(rs, QStringLiteral("SELECT * FROM T ORDER BY K"));
        const int base = transaction ? 100 : 200;
        const struct {
            int k;
            bool refused;
        } rows[] = {{base, false}, {base, true}, {base + 1, false}, {base + 2, false}};
        for (const auto& row : rows) {
            ASSERT_EQ(rs.AddNew(), 0);
            ASSERT_EQ(rs.fields().Item(0)->setValue(row.k), 0);
            const int32_t rc = rs.Update();
            if (row.refused) {
                EXPECT_EQ(rc, err::IntegrityViolation);
                EXPECT_EQ(rs.lastError().NativeError, native::DuplicateKey);
                ASSERT_EQ(rs.CancelUpdate(), 0);
            } else {
                ASSERT_EQ(rc, 0) << rs.lastError().Description.toStdString();
            }
        }
        ASSERT_EQ(rs.Close(), 0);
        if (transaction) {
            ASSERT_EQ(conn.CommitTrans(), 0);
        }
        Recordset check;
        open(check, QStringLiteral("SELECT COUNT(*) FROM T WHERE K >= %1").arg(base));
        EXPECT_EQ(check.fields().Item(0)->Value().toInt(), 3);
    }
}

} // namespace
