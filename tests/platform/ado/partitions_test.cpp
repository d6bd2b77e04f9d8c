// Held records, saves and rereads of partitioned tables: a record is the partition tree's, the
// same whether held or written through the root, a partition or a partition's partition, by
// the library or by another program; a row's address names its partition.
#include "holdtest.h"

using namespace ado;
using adotest::HoldTest;
using adotest::kLocked;

namespace {

class PartitionTest : public HoldTest {
protected:
    // PT by PART: PT1 (1) and PT2 (2), itself by K: PT2A (below 100). Rows 1 and 2 in PT1,
    // 3 and 4 in PT2A, in the same places as 1 and 2 in PT1. With `key`, the primary key (K, PART).
    void makeTree(const char* key)
    {
        exec(QStringLiteral("CREATE TABLE PT (K INT, PART INT, NOM CHARACTER(8)%1) PARTITION BY LIST (PART)")
                 .arg(QString::fromLatin1(key)));
        exec(QStringLiteral("CREATE TABLE PT1 PARTITION OF PT FOR VALUES IN (1)"));
        exec(QStringLiteral("CREATE TABLE PT2 PARTITION OF PT FOR VALUES IN (2) PARTITION BY RANGE (K)"));
        exec(QStringLiteral("CREATE TABLE PT2A PARTITION OF PT2 FOR VALUES FROM (0) TO (100)"));
        exec(QStringLiteral("INSERT INTO PT VALUES (1, 1, 'A'), (2, 1, 'B'), (3, 2, 'C'), (4, 2, 'D')"));
    }
    static constexpr const char* kWithKey = ", PRIMARY KEY (K, PART)";
    // Whether the statement of another program runs; what it did is undone.
    std::string tried(const QString& sql)
    {
        const std::string state = psql.run(QStringLiteral("BEGIN; ") + sql);
        EXPECT_EQ(psql.run(QStringLiteral("ROLLBACK")), "");
        return state;
    }
};

const char* const kTables[] = {"PT", "PT2", "PT2A"};

// Row 3, held through any table of its tree, is kept against every other program's change
// through any of them, a row moved to another partition and a TRUNCATE included, and against
// another hold; the holder saves it. Once let go, every one of those changes runs.
TEST_F(PartitionTest, ARecordHeldThroughAnyTableOfTheTreeIsKeptThroughEvery)
{
    makeTree(kWithKey);
    for (const char* holder : kTables) {
        SCOPED_TRACE(holder);
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM %1 WHERE K = 3").arg(QLatin1String(holder))), 0)
            << mine.lastError().Description.toStdString();
        ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->Value().toString().trimmed(), QStringLiteral("C"));
        const auto changes = [&](const QString& table) {
            return QStringList{QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 3").arg(table),
                               QStringLiteral("DELETE FROM %1 WHERE K = 3").arg(table),
                               QStringLiteral("TRUNCATE %1").arg(table)};
        };
        for (const char* writer : kTables) {
            SCOPED_TRACE(writer);
            const QString table = QLatin1String(writer);
            for (const QString& change : changes(table))
                EXPECT_EQ(tried(change), kLocked) << change.toStdString();
            expectLocked(other.Execute(QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 3").arg(table)), other);
            Recordset theirs;
            expectLocked(hold(theirs, other, QStringLiteral("SELECT * FROM %1 WHERE K = 3").arg(table)), other);
            // Another record of the same partition is free.
            EXPECT_EQ(tried(QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 4").arg(table)), "");
        }
        EXPECT_EQ(tried(QStringLiteral("UPDATE PT SET PART = 1 WHERE K = 3")), kLocked);
        EXPECT_EQ(tried(QStringLiteral("UPDATE PT1 SET NOM = 'X' WHERE K = 1")), "");
        // A TRUNCATE of another partition is refused too: it cannot tell which records it holds.
        EXPECT_EQ(tried(QStringLiteral("TRUNCATE PT1")), kLocked);

        ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
        EXPECT_EQ(names(QStringLiteral("PT")), QStringLiteral("1:A 2:B 3:MINE 4:D"));
        EXPECT_EQ(tried(QStringLiteral("UPDATE PT2A SET NOM = 'X' WHERE K = 3")), kLocked);
        ASSERT_EQ(mine.Close(), 0);

        for (const char* writer : kTables)
            for (const QString& change : changes(QLatin1String(writer)))
                EXPECT_EQ(tried(change), "") << change.toStdString();
        EXPECT_EQ(tried(QStringLiteral("UPDATE PT SET PART = 1 WHERE K = 3")), "");
        exec(QStringLiteral("UPDATE PT SET NOM = 'C' WHERE K = 3"));
    }
}

// Rows 1 and 3 stand in the same place of two partitions: whatever table of the tree they are
// read through, held or not, with a key or without one (found by their address then), a
// reread and a save find each its own row.
TEST_F(PartitionTest, ARowsAddressNamesItsPartition)
{
    struct Case {
        const char* key;
        LockType lock;
    };
    const Case cases[] = {
        {kWithKey, LockType::Pessimistic},
        {kWithKey, LockType::Optimistic},
        {"", LockType::Pessimistic},
        {"", LockType::Optimistic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(*c.key ? "key, " : "no key, ") + (c.lock == LockType::Pessimistic ? "held" : "not held"));
        exec(QStringLiteral("DROP TABLE IF EXISTS PT"));
        makeTree(c.key);
        ASSERT_EQ(psql.value(QStringLiteral("SELECT count(DISTINCT ctid) FROM PT WHERE K IN (1, 3)")), QStringLiteral("1"));
        for (const char* table : {"PT", "PT2"}) {
            SCOPED_TRACE(table);
            Recordset mine;
            mine.setCursorType(CursorType::Dynamic);
            mine.setLockType(c.lock);
            ASSERT_EQ(mine.Open(QStringLiteral("SELECT * FROM %1 WHERE K >= 3 ORDER BY K").arg(QLatin1String(table)), &conn), 0);
            ASSERT_EQ(mine.MoveFirst(), 0) << mine.lastError().Description.toStdString();
            ASSERT_EQ(mine.Resync(), 0) << mine.lastError().Description.toStdString();
            EXPECT_EQ(mine.fields().Item(QStringLiteral("NOM"))->Value().toString().trimmed(), QStringLiteral("C"));
            ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
            ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
            EXPECT_EQ(names(QStringLiteral("PT")), QStringLiteral("1:A 2:B 3:MINE 4:D"));
            ASSERT_EQ(mine.Close(), 0);
            exec(QStringLiteral("UPDATE PT SET NOM = 'C' WHERE K = 3"));
        }
    }
}

// A record whose save moves its row to another partition is held there: another program can
// change it through neither the root nor its new partition.
TEST_F(PartitionTest, ASaveThatMovesTheRowKeepsItHeld)
{
    makeTree(kWithKey);
    Recordset mine;
    ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM PT WHERE K = 1")), 0);
    ASSERT_EQ(mine.fields().Item(QStringLiteral("PART"))->setValue(2), 0);
    ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
    EXPECT_EQ(psql.value(QStringLiteral("SELECT tableoid::regclass FROM PT WHERE K = 1")), QStringLiteral("pt2a"));
    for (const char* table : kTables)
        EXPECT_EQ(tried(QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 1").arg(QLatin1String(table))), kLocked) << table;
    ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
    ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
    EXPECT_EQ(names(QStringLiteral("PT")), QStringLiteral("1:MINE 2:B 3:C 4:D"));
    ASSERT_EQ(mine.Close(), 0);
    EXPECT_EQ(tried(QStringLiteral("UPDATE PT2A SET NOM = 'X' WHERE K = 1")), "");
}

// A held record whose row leaves its partition by the holder's own statement (a change of its key
// that moves it to another partition), or whose partition the owner detaches from the tree,
// stays held: another program changes it through no table, until the holder lets it go. (The
// detached table, which lost the tree's row check, is refused whole meanwhile.)
TEST_F(PartitionTest, AHeldRecordStaysHeldWhenItsRowLeavesItsPartitionOrThePartitionTheTree)
{
    const struct {
        const char* change;
        bool own; // run by the holder's program, else by the owner past the layer
        QStringList writes; // other programs' changes of the held record afterwards
    } cases[] = {
        {"UPDATE PT SET PART = 2 WHERE K = 1", true,
         {QStringLiteral("UPDATE PT SET NOM = 'X' WHERE K = 1"), QStringLiteral("UPDATE PT2A SET NOM = 'X' WHERE K = 1"),
          QStringLiteral("DELETE FROM PT2 WHERE K = 1")}},
        {"DO $$BEGIN UPDATE PT SET PART = 2 WHERE K = 1; END$$", true,
         {QStringLiteral("UPDATE PT SET NOM = 'X' WHERE K = 1"), QStringLiteral("DELETE FROM PT2A WHERE K = 1")}},
        {"ALTER TABLE PT DETACH PARTITION PT1", false,
         {QStringLiteral("UPDATE PT1 SET NOM = 'X' WHERE K = 1"), QStringLiteral("DELETE FROM PT1 WHERE K = 1")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        exec(QStringLiteral("DROP TABLE IF EXISTS PT"));
        exec(QStringLiteral("DROP TABLE IF EXISTS PT1"));
        makeTree(kWithKey);
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM PT WHERE K = 1")), 0)
            << mine.lastError().Description.toStdString();
        if (c.own) {
            ASSERT_EQ(conn.Execute(QLatin1String(c.change)), 0) << conn.lastError().Description.toStdString();
        } else {
            ASSERT_EQ(psql.run(QLatin1String(c.change)), "");
        }
        for (const QString& write : c.writes)
            EXPECT_EQ(tried(write), kLocked) << write.toStdString();
        if (c.own) {
            Recordset theirs;
            expectLocked(hold(theirs, other, QStringLiteral("SELECT * FROM PT WHERE K = 1")), other);
            EXPECT_EQ(tried(QStringLiteral("UPDATE PT SET NOM = 'X' WHERE K = 2")), "");
        }
        ASSERT_EQ(mine.Close(), 0);
        EXPECT_EQ(advisoryLocks(conn.handle()), 0);
        for (const QString& write : c.writes)
            EXPECT_EQ(tried(write), "") << write.toStdString();
    }
}

// A partition made or attached once the tree has its checks has the server's clone of the row
// check, not the TRUNCATE one; a partition's checks may have been disabled: the next record
// held in that partition gives them.
TEST_F(PartitionTest, TheChecksAreMadeSureOfInThePartitionWhereARecordIsHeld)
{
    const struct {
        const char* change;
        const char* partition; // where rows 5 and 6 are
    } cases[] = {
        {"CREATE TABLE PT3 PARTITION OF PT FOR VALUES IN (3)", "PT3"},
        {"CREATE TABLE PT3 (K INT NOT NULL, PART INT NOT NULL, NOM CHARACTER(8)); "
         "ALTER TABLE PT ATTACH PARTITION PT3 FOR VALUES IN (3)",
         "PT3"},
        {"ALTER TABLE PT1 DISABLE TRIGGER vora_row_guard", "PT1"},
        {"ALTER TABLE PT1 DISABLE TRIGGER vora_table_guard", "PT1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.change);
        exec(QStringLiteral("DROP TABLE IF EXISTS PT"));
        makeTree(kWithKey);
        {
            Recordset first;
            ASSERT_EQ(hold(first, conn, QStringLiteral("SELECT * FROM PT WHERE K = 3")), 0);
        }
        ASSERT_EQ(psql.run(QString::fromLatin1(c.change)), "");
        const QString partition = QLatin1String(c.partition);
        const int part = partition == QLatin1String("PT3") ? 3 : 1;
        ASSERT_EQ(psql.run(QStringLiteral("INSERT INTO PT VALUES (5, %1, 'E'), (6, %1, 'F')").arg(part)), "");
        EXPECT_LT(checks(partition), 2);
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM %1 WHERE K = 5").arg(partition)), 0)
            << mine.lastError().Description.toStdString();
        EXPECT_EQ(checks(partition), 2);
        for (const QString& change : {QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 5").arg(partition),
                                      QStringLiteral("UPDATE PT SET NOM = 'X' WHERE K = 5"),
                                      QStringLiteral("DELETE FROM %1 WHERE K = 5").arg(partition),
                                      QStringLiteral("TRUNCATE %1").arg(partition), QStringLiteral("TRUNCATE PT")})
            EXPECT_EQ(tried(change), kLocked) << change.toStdString();
        EXPECT_EQ(tried(QStringLiteral("UPDATE %1 SET NOM = 'X' WHERE K = 6").arg(partition)), "");
    }
}

} // namespace
