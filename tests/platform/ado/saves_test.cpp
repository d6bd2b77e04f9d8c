// A save writes over the row only while it is the version its user read, whatever became of the
// record's hold: a row read unheld, a hold lost, the holder's own statements, a new row with the
// values read, a session reset. The save is refused (its values kept) and goes through once the
// row is read again.
#include "holdtest.h"

#include <QElapsedTimer>
#include <QThread>
#include <functional>

using namespace ado;
using adotest::HoldTest;
using adotest::Raw;

namespace {

class SaveTest : public HoldTest {
protected:
    // K 1 to 3, QTE 10 each; made by the library (with the record checks) or by a script.
    void makeStock(bool byScript)
    {
        const QString make = QStringLiteral("CREATE TABLE STOCK (K INT PRIMARY KEY, NOM CHARACTER(8), QTE INT)");
        const QString fill = QStringLiteral("INSERT INTO STOCK VALUES (1, 'A', 10), (2, 'B', 10), (3, 'C', 10)");
        if (byScript) {
            ASSERT_EQ(psql.run(make), "");
            ASSERT_EQ(psql.run(fill), "");
        } else {
            exec(make);
            exec(fill);
        }
    }
    // The table as the holder's session sees it (its own transaction's changes included).
    std::string stock()
    {
        Recordset rs;
        rs.setLockType(LockType::ReadOnly);
        EXPECT_EQ(rs.Open(QStringLiteral("SELECT string_agg(K || ':' || QTE, ' ' ORDER BY K) FROM STOCK"), &conn), 0);
        return rs.Eof() ? std::string() : rs.fields().Item(0)->Value().toString().toStdString();
    }
    static int qte(const Recordset& rs) { return rs.fields().Item(QStringLiteral("QTE"))->Value().toInt(); }
    // An administrator's VACUUM FULL of `table`, until `moved` sees the row it waits for moved:
    // a deleted row stays while any snapshot of the database (the server's own analyze, say)
    // may still see it.
    void rewrite(const QString& table, const std::function<bool()>& moved)
    {
        QElapsedTimer t;
        t.start();
        do {
            ASSERT_EQ(psql.run(QStringLiteral("VACUUM FULL ") + table), "");
            if (moved())
                return;
            QThread::msleep(50);
        } while (t.elapsed() < 60000);
        FAIL() << "VACUUM FULL " << table.toStdString() << " moved no row";
    }
};

// The other program adds 5 to the quantity the holder read as 10; the holder's save of 11 is
// refused and leaves the row as the other program left it; read again, the row saves.
TEST_F(SaveTest, ASaveWritesOnlyOverTheVersionItsUserRead)
{
    Raw keeper(db.name());
    ASSERT_TRUE(keeper.ok());
    const auto add5 = [this] { EXPECT_EQ(other.Execute(QStringLiteral("UPDATE STOCK SET QTE = QTE + 5 WHERE K = 2")), 0); };
    const auto own = [this](const char* sql) { EXPECT_EQ(conn.Execute(QString::fromLatin1(sql)), 0) << sql; };
    struct Case {
        const char* name;
        bool byScript;
        std::function<void()> beforeRead;
        std::function<void()> afterRead; // up to the other program's change, included
        const char* refused;             // the table once the save is refused
    };
    // Another program's open transaction that added 5: the holder's read finds the table
    // changing, and reads the row unheld; that transaction commits after the read.
    const auto openAdd5 = [&] {
        ASSERT_EQ(keeper.run(QStringLiteral("BEGIN")), "");
        ASSERT_EQ(keeper.run(QStringLiteral("UPDATE STOCK SET QTE = QTE + 5 WHERE K = 2")), "");
    };
    const auto commit = [&] { ASSERT_EQ(keeper.run(QStringLiteral("COMMIT")), ""); };
    const Case cases[] = {
        {"read unheld while another program's transaction wrote the table, made by a script", true, openAdd5, commit,
         "1:10 2:15 3:10"},
        {"read unheld while another program's transaction wrote the table, which carries the checks", false, openAdd5,
         commit, "1:10 2:15 3:10"},
        {"the hold lost to the holder's own statement, which then writes another table", false, {},
         [&] {
             own("SELECT pg_advisory_unlock_all()");
             add5();
             own("INSERT INTO JOURNAL VALUES (1)");
         },
         "1:10 2:15 3:10"},
        {"the holds dropped by the holder's DISCARD ALL", false, {},
         [&] {
             own("DISCARD ALL");
             add5();
         },
         "1:10 2:15 3:10"},
        {"the holder's own statement moves the row to key 20, another program adds key 2 with the values read", false,
         {},
         [&] {
             own("UPDATE STOCK SET K = 20 WHERE K = 2");
             EXPECT_EQ(other.Execute(QStringLiteral("INSERT INTO STOCK VALUES (2, 'B', 10)")), 0);
         },
         "1:10 2:10 3:10 20:10"},
        {"the holder's own statement adds 5", false, {}, [&] { own("UPDATE STOCK SET QTE = QTE + 5 WHERE K = 2"); },
         "1:10 2:15 3:10"},
        {"the holder's own statement adds 5 inside its transaction", false,
         [&] { ASSERT_EQ(conn.BeginTrans(), 0); },
         [&] {
             own("UPDATE STOCK SET QTE = QTE + 5 WHERE K = 2");
         },
         "1:10 2:15 3:10"},
    };
    exec(QStringLiteral("CREATE TABLE JOURNAL (N INT)"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DROP TABLE IF EXISTS STOCK"));
        makeStock(c.byScript);
        if (c.beforeRead)
            c.beforeRead();
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM STOCK WHERE K = 2")), 0)
            << mine.lastError().Description.toStdString();
        ASSERT_EQ(qte(mine), 10);
        c.afterRead();
        ASSERT_EQ(mine.fields().Item(QStringLiteral("QTE"))->setValue(11), 0);
        EXPECT_EQ(mine.Update(), err::RowNotFound);
        EXPECT_EQ(stock(), c.refused);
        // The user's value is kept for a new try; read again, the row is saved.
        EXPECT_EQ(qte(mine), 11);
        ASSERT_EQ(mine.CancelUpdate(), 0);
        ASSERT_EQ(mine.Resync(), 0) << mine.lastError().Description.toStdString();
        const int now = qte(mine);
        ASSERT_EQ(mine.fields().Item(QStringLiteral("QTE"))->setValue(now + 1), 0);
        ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
        EXPECT_EQ(stock(), QString::fromLatin1(c.refused)
                               .replace(QStringLiteral(" 2:%1").arg(now), QStringLiteral(" 2:%1").arg(now + 1))
                               .toStdString());
        ASSERT_EQ(mine.Close(), 0);
        if (conn.inTransaction()) {
            ASSERT_EQ(conn.CommitTrans(), 0);
        }
    }
}

// Rows A, B and C made by one statement share one version; A is deleted, and the user reads B
// without the table's key, so that its save finds it by its address. An administrator's VACUUM
// FULL then gives B's address to C. The save writes B (the select list holds all of the row,
// which is found again as read) or is refused with the user's value kept; it never writes C.
TEST_F(SaveTest, ASaveFoundByItsAddressWritesOnlyTheRowItsUserRead)
{
    Raw keeper(db.name());
    ASSERT_TRUE(keeper.ok());
    struct Case {
        const char* name;
        const char* make;   // the table, with rows A, B and C by one statement and D by another
        const char* select; // reads B
        LockType lock;
        bool unheld;      // another program's open transaction writes D meanwhile: B is read unheld
        const char* then; // the table once B's QTE is set to 22 and saved
    };
    const char* const keyless = "CREATE TABLE ROWS1 (NOM CHARACTER(8), QTE INT, NOTE CHARACTER(8))";
    const char* const keyed = "CREATE TABLE ROWS1 (K SERIAL PRIMARY KEY, NOM CHARACTER(8), QTE INT)";
    const char* const whole = "SELECT * FROM ROWS1 WHERE NOM = 'B'";
    const char* const part = "SELECT NOM, QTE FROM ROWS1 WHERE NOM = 'B'";
    const Case cases[] = {
        {"keyless table, whole row, optimistic", keyless, whole, LockType::Optimistic, false, "B:22 C:10 D:10"},
        {"keyless table, part of the row, optimistic", keyless, part, LockType::Optimistic, false, "B:10 C:10 D:10"},
        {"keyed table read without its key, optimistic", keyed, part, LockType::Optimistic, false, "B:10 C:10 D:10"},
        {"keyless table, whole row, read unheld", keyless, whole, LockType::Pessimistic, true, "B:22 C:10 D:11"},
        {"keyed table read without its key, read unheld", keyed, part, LockType::Pessimistic, true, "B:10 C:10 D:11"},
    };
    const auto table = [this] {
        return psql.value(QStringLiteral("SELECT string_agg(trim(NOM) || ':' || QTE, ' ' ORDER BY NOM) FROM ROWS1"))
            .toStdString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DROP TABLE IF EXISTS ROWS1"));
        exec(QString::fromLatin1(c.make));
        exec(QStringLiteral("INSERT INTO ROWS1 (NOM, QTE) VALUES ('A', 10), ('B', 10), ('C', 10)"));
        exec(QStringLiteral("INSERT INTO ROWS1 (NOM, QTE) VALUES ('D', 10)"));
        exec(QStringLiteral("DELETE FROM ROWS1 WHERE NOM = 'A'"));
        const QString before = psql.value(QStringLiteral("SELECT ctid FROM ROWS1 WHERE NOM = 'B'"));
        if (c.unheld) {
            ASSERT_EQ(keeper.run(QStringLiteral("BEGIN")), "");
            ASSERT_EQ(keeper.run(QStringLiteral("UPDATE ROWS1 SET QTE = 11 WHERE NOM = 'D'")), "");
        }
        Recordset mine;
        mine.setCursorType(CursorType::Dynamic);
        mine.setLockType(c.lock);
        ASSERT_EQ(mine.Open(QString::fromLatin1(c.select), &conn), 0) << mine.lastError().Description.toStdString();
        ASSERT_EQ(mine.MoveFirst(), 0) << mine.lastError().Description.toStdString();
        ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->Value().toString().trimmed(), QStringLiteral("B"));
        if (c.unheld) {
            ASSERT_EQ(keeper.run(QStringLiteral("COMMIT")), "");
        }
        ASSERT_NO_FATAL_FAILURE(rewrite(QStringLiteral("ROWS1"), [&] {
            return psql.value(QStringLiteral("SELECT trim(NOM) FROM ROWS1 WHERE ctid = '%1'").arg(before))
                == QStringLiteral("C");
        }));
        ASSERT_EQ(mine.fields().Item(QStringLiteral("QTE"))->setValue(22), 0);
        const bool lands = QString::fromLatin1(c.then).startsWith(QStringLiteral("B:22"));
        EXPECT_EQ(mine.Update(), lands ? 0 : err::RowNotFound) << mine.lastError().Description.toStdString();
        EXPECT_EQ(table(), c.then);
        // Refused, the user's value is kept for a new try.
        EXPECT_EQ(qte(mine), 22);
        ASSERT_EQ(mine.CancelUpdate(), 0);
        ASSERT_EQ(mine.Close(), 0);
    }
}

// A row read inside the program's transaction, which has committed since, is no longer one that
// transaction may write again: once VACUUM FULL has moved it, unchanged, its save lands on it.
TEST_F(SaveTest, ARowReadInACommittedTransactionSavesAfterARewrite)
{
    const struct {
        const char* name;
        const char* make;
        LockType lock;
    } cases[] = {
        {"keyed table", "CREATE TABLE ROWS2 (K INT PRIMARY KEY, NOM CHARACTER(8), QTE INT)", LockType::Optimistic},
        {"keyed table, held", "CREATE TABLE ROWS2 (K INT PRIMARY KEY, NOM CHARACTER(8), QTE INT)",
         LockType::Pessimistic},
        {"keyless table", "CREATE TABLE ROWS2 (K INT, NOM CHARACTER(8), QTE INT)", LockType::Optimistic},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DROP TABLE IF EXISTS ROWS2"));
        exec(QString::fromLatin1(c.make));
        exec(QStringLiteral("INSERT INTO ROWS2 VALUES (1, 'A', 10), (2, 'B', 10), (3, 'C', 10)"));
        exec(QStringLiteral("DELETE FROM ROWS2 WHERE K = 1"));
        ASSERT_EQ(conn.BeginTrans(), 0);
        Recordset mine;
        mine.setCursorType(CursorType::Dynamic);
        mine.setLockType(c.lock);
        ASSERT_EQ(mine.Open(QStringLiteral("SELECT * FROM ROWS2 WHERE K = 2"), &conn), 0)
            << mine.lastError().Description.toStdString();
        ASSERT_EQ(mine.MoveFirst(), 0) << mine.lastError().Description.toStdString();
        ASSERT_EQ(conn.CommitTrans(), 0);
        const QString before = psql.value(QStringLiteral("SELECT ctid FROM ROWS2 WHERE K = 2"));
        ASSERT_NO_FATAL_FAILURE(rewrite(QStringLiteral("ROWS2"), [&] {
            return psql.value(QStringLiteral("SELECT ctid FROM ROWS2 WHERE K = 2")) != before;
        }));
        ASSERT_EQ(mine.fields().Item(QStringLiteral("QTE"))->setValue(22), 0);
        EXPECT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
        EXPECT_EQ(psql.value(QStringLiteral("SELECT string_agg(K || ':' || QTE, ' ' ORDER BY K) FROM ROWS2")),
                  QStringLiteral("2:22 3:10"));
        ASSERT_EQ(mine.CancelUpdate(), 0);
        ASSERT_EQ(mine.Close(), 0);
    }
}

// A session reset (the caller's DISCARD ALL) takes the statements the recordsets prepared and
// their cursors: they are prepared and declared again.
TEST_F(SaveTest, WhatASessionResetTookIsMadeAgain)
{
    makeStock(false);
    Recordset mine;
    ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM STOCK ORDER BY K")), 0);
    Recordset reader;
    reader.setCacheSize(1);
    reader.setLockType(LockType::Optimistic);
    ASSERT_EQ(reader.Open(QStringLiteral("SELECT K FROM STOCK ORDER BY K"), &conn), 0);
    const auto add = [&](int k) {
        EXPECT_EQ(mine.AddNew(), 0);
        EXPECT_EQ(mine.fields().Item(QStringLiteral("K"))->setValue(k), 0);
        EXPECT_EQ(mine.fields().Item(QStringLiteral("QTE"))->setValue(k), 0);
        return mine.Update();
    };
    ASSERT_EQ(add(4), 0) << mine.lastError().Description.toStdString();
    ASSERT_EQ(conn.Execute(QStringLiteral("DISCARD ALL")), 0) << conn.lastError().Description.toStdString();
    ASSERT_EQ(add(5), 0) << mine.lastError().Description.toStdString();
    EXPECT_EQ(stock(), "1:10 2:10 3:10 4:4 5:5");
    for (const int k : {2, 3}) {
        ASSERT_EQ(reader.MoveNext(), 0) << reader.lastError().Description.toStdString();
        EXPECT_EQ(reader.fields().Item(0)->Value().toInt(), k);
    }
    EXPECT_EQ(reader.RecordCount(), 5);
}

} // namespace
