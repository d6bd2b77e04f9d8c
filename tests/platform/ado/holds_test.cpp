// Held records against everything that moves a row or reaches a table: the holder's own
// statements, another program's VACUUM FULL and CLUSTER, tables made after login, disabled
// checks, a login that does not own the table, another application's schema and search_path,
// older catalogues, and statements cancelled while they check.
#include "holdtest.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <atomic>
#include <functional>
#include <thread>

using namespace ado;
using adotest::HoldTest;
using adotest::kLocked;
using adotest::Raw;

namespace {

// Whatever moves the held row, it stays held: another program's update is refused, and the
// holder's save lands on its own row only, or is refused when the row is no longer the version
// it read (the holder's own statements changed it). Once the holder leaves it, its session keeps
// no lock.
TEST_F(HoldTest, AHeldRowStaysHeldWhateverMovesIt)
{
    struct Mover {
        const char* name;
        std::function<void(Recordset& holder)> move;
        const char* select;
        int key;    // the held row's key afterwards
        enum { Lands, Refused, Either } save; // Either: refused, or landed on its own row, never another
    };
    // Its rows read with their key, or without it (then found by their address and as read).
    const char* const withKey = "SELECT * FROM HELD WHERE K = 2";
    const char* const withoutKey = "SELECT NOM FROM HELD H WHERE H.K = 2";
    const auto vacuum = [this](Recordset&) { EXPECT_EQ(psql.run(QStringLiteral("VACUUM FULL HELD")), ""); };
    const auto cluster = [this](Recordset&) {
        EXPECT_EQ(psql.run(QStringLiteral("CLUSTER HELD USING HELD_PKEY")), "");
    };
    const auto own = [this](const char* sql) { EXPECT_EQ(conn.Execute(QString::fromLatin1(sql)), 0) << sql; };
    const Mover movers[] = {
        {"the holder's own statement", [&](Recordset&) { own("UPDATE HELD SET NOM = 'OWN' WHERE K = 2"); }, withKey, 2,
         Mover::Refused},
        {"VACUUM FULL by another program", vacuum, withKey, 2, Mover::Lands},
        {"CLUSTER by another program", cluster, withKey, 2, Mover::Lands},
        {"VACUUM FULL, the key not read", vacuum, withoutKey, 2, Mover::Either},
        {"CLUSTER, the key not read", cluster, withoutKey, 2, Mover::Either},
        {"the holder's own save of a new key",
         [](Recordset& holder) {
             ASSERT_EQ(holder.fields().Item(QStringLiteral("K"))->setValue(20), 0);
             ASSERT_EQ(holder.Update(), 0) << holder.lastError().Description.toStdString();
         },
         withKey, 20, Mover::Lands},
        // The holder's own statements that give the row another key, which the session then
        // holds too (and the recordset, finding the row no more under the key it read, saves nothing).
        {"the holder's own change of its key", [&](Recordset&) { own("UPDATE HELD SET K = 20 WHERE K = 2"); }, withKey,
         20, Mover::Either},
        {"the holder's own changes of its key, one after the other",
         [&](Recordset&) {
             own("UPDATE HELD SET K = 20 WHERE K = 2");
             own("UPDATE HELD SET K = 200 WHERE K = 20");
         },
         withoutKey, 200, Mover::Either},
        {"the holder's own block of statements changing its key, which counts no row",
         [&](Recordset&) { own("DO $$BEGIN UPDATE HELD SET K = 20 WHERE K = 2; END$$"); }, withKey, 20,
         Mover::Either},
        {"the holder's own change of its key, rolled back",
         [&](Recordset&) {
             ASSERT_EQ(conn.BeginTrans(), 0);
             own("UPDATE HELD SET K = 20 WHERE K = 2");
             ASSERT_EQ(conn.RollbackTrans(), 0);
         },
         withKey, 2, Mover::Lands},
        {"the holder's own change of its key, refused at another row another program holds",
         [&](Recordset&) {
             Recordset theirs;
             ASSERT_EQ(hold(theirs, other, QStringLiteral("SELECT * FROM HELD WHERE K = 3")), 0);
             expectLocked(conn.Execute(QStringLiteral("UPDATE HELD SET K = K * 10 WHERE K IN (2, 3)")), conn);
         },
         withKey, 2, Mover::Lands},
    };
    for (const Mover& m : movers) {
        SCOPED_TRACE(m.name);
        exec(QStringLiteral("DROP TABLE IF EXISTS HELD"));
        makeTable(QStringLiteral("HELD"));
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QString::fromLatin1(m.select)), 0) << mine.lastError().Description.toStdString();
        m.move(mine);
        const QString theirs = QStringLiteral("UPDATE HELD SET NOM = 'THEIRS' WHERE K = %1").arg(m.key);
        expectLocked(other.Execute(theirs), other);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE HELD SET NOM = 'PSQL' WHERE K = %1").arg(m.key)), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("DELETE FROM HELD WHERE K = %1").arg(m.key)), kLocked);
        ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        const QString before = names(QStringLiteral("HELD"));
        QString saved = before;
        saved.replace(QRegularExpression(QStringLiteral("\\b%1:\\w+").arg(m.key)),
                      QStringLiteral("%1:MINE").arg(m.key));
        if (m.save == Mover::Lands) {
            ASSERT_EQ(mine.Update(), 0) << mine.lastError().Description.toStdString();
            EXPECT_EQ(names(QStringLiteral("HELD")), saved);
        } else if (m.save == Mover::Refused) {
            EXPECT_EQ(mine.Update(), err::RowNotFound);
            ASSERT_EQ(mine.CancelUpdate(), 0);
            EXPECT_EQ(names(QStringLiteral("HELD")), before);
        } else {
            // Its address may now name another row (of the same statement's making), its key
            // none: the save lands on its own row or is refused, never on another.
            const int32_t rc = mine.Update();
            EXPECT_TRUE(rc == 0 || rc == err::RowNotFound) << rc;
            if (rc != 0) {
                ASSERT_EQ(mine.CancelUpdate(), 0);
            }
            EXPECT_EQ(names(QStringLiteral("HELD")), rc == 0 ? saved : before);
        }
        expectLocked(other.Execute(theirs), other);
        ASSERT_EQ(mine.Close(), 0);
        EXPECT_EQ(advisoryLocks(conn.handle()), 0);
        EXPECT_EQ(other.Execute(theirs), 0);
    }
}

// Two recordsets of the program on one row: the record stays held, under whatever key the
// program's own statement gave it, until the second lets it go too.
TEST_F(HoldTest, ARecordTwoRecordsetsOfTheProgramHoldStaysHeldUntilBothLetItGo)
{
    struct Case {
        const char* name;
        const char* change; // the program's own statement between the two holds and the first release
        int key;            // the row's key afterwards
    };
    const Case cases[] = {
        {"the row as it was", nullptr, 2},
        {"its key changed by the program", "UPDATE HELD SET K = 20 WHERE K = 2", 20},
        {"its key changed twice by the program", "UPDATE HELD SET K = 20 WHERE K = 2; UPDATE HELD SET K = 200 WHERE K = 20",
         200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("DROP TABLE IF EXISTS HELD"));
        makeTable(QStringLiteral("HELD"));
        Recordset first;
        Recordset second;
        ASSERT_EQ(hold(first, conn, QStringLiteral("SELECT * FROM HELD WHERE K = 2")), 0);
        ASSERT_EQ(hold(second, conn, QStringLiteral("SELECT NOM FROM HELD WHERE K = 2")), 0);
        if (c.change) {
            for (const QString& sql : QString::fromLatin1(c.change).split(QStringLiteral("; ")))
                ASSERT_EQ(conn.Execute(sql), 0) << sql.toStdString();
        }
        ASSERT_EQ(first.Close(), 0);
        const QString theirs = QStringLiteral("UPDATE HELD SET NOM = 'THEIRS' WHERE K = %1").arg(c.key);
        expectLocked(other.Execute(theirs), other);
        EXPECT_EQ(psql.run(QStringLiteral("DELETE FROM HELD WHERE K = %1").arg(c.key)), kLocked);
        ASSERT_EQ(second.Close(), 0);
        EXPECT_EQ(advisoryLocks(conn.handle()), 0);
        EXPECT_EQ(other.Execute(theirs), 0);
    }
}

// Another program's transaction that wrote the table, open: a reader moves over its rows as
// before (a move holds the record it lands on where it can); an edit of a row needs its hold,
// and is refused until that transaction ends, then goes through.
TEST_F(HoldTest, AnOpenTransactionThatWroteTheTableStopsNoReaderAndHoldsNoEdit)
{
    makeTable(QStringLiteral("HELD"));
    // The table carries its checks, as every table a record was held in.
    {
        Recordset first;
        ASSERT_EQ(hold(first, conn, QStringLiteral("SELECT * FROM HELD WHERE K = 3")), 0);
    }
    for (const char* writer : {"UPDATE HELD SET NOM = 'W' WHERE K = 3", "DELETE FROM HELD WHERE K = 3"}) {
        SCOPED_TRACE(writer);
        ASSERT_EQ(psql.run(QStringLiteral("BEGIN")), "");
        ASSERT_EQ(psql.run(QString::fromLatin1(writer)), "");
        Recordset reader;
        ASSERT_EQ(hold(reader, conn, QStringLiteral("SELECT * FROM HELD ORDER BY K")), 0)
            << reader.lastError().Description.toStdString();
        EXPECT_EQ(reader.fields().Item(QStringLiteral("K"))->Value().toInt(), 1);
        ASSERT_EQ(reader.MoveNext(), 0) << reader.lastError().Description.toStdString();
        EXPECT_EQ(reader.fields().Item(QStringLiteral("K"))->Value().toInt(), 2);
        ASSERT_EQ(reader.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        expectLocked(reader.Update(), conn);
        ASSERT_EQ(reader.CancelUpdate(), 0);
        ASSERT_EQ(psql.run(QStringLiteral("ROLLBACK")), "");
        ASSERT_EQ(reader.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        ASSERT_EQ(reader.Update(), 0) << reader.lastError().Description.toStdString();
        EXPECT_EQ(names(QStringLiteral("HELD")), QStringLiteral("1:A1 2:MINE 3:C"));
        ASSERT_EQ(reader.Close(), 0);
        exec(QStringLiteral("UPDATE HELD SET NOM = 'B' WHERE K = 2"));
    }
}

// A table made without the library (a script, a restore) lacks its checks, and another program
// keeps it: its open transaction that wrote the table, or its lock on it. Giving the checks
// waits for that program. A reader's moves do not wait, however long its lock wait: they read
// the rows unheld. An edit waits as for any lock: refused at the end of its wait, it gives the
// checks and holds its record once that program's transaction ends during it. Moves hold again.
TEST_F(HoldTest, ATableWithoutItsChecksThatAnotherProgramKeepsIsReadUnheldAndEditedOnceItEnds)
{
    for (const char* keep : {"UPDATE LATER SET NOM = 'W' WHERE K = 3", "LOCK TABLE LATER IN SHARE MODE"}) {
        SCOPED_TRACE(keep);
        ASSERT_EQ(psql.run(QStringLiteral("DROP TABLE IF EXISTS LATER")), "");
        ASSERT_EQ(psql.run(QStringLiteral("CREATE TABLE LATER (K INT PRIMARY KEY, NOM CHARACTER(8))")), "");
        ASSERT_EQ(psql.run(QStringLiteral("INSERT INTO LATER VALUES (1, 'A'), (2, 'B'), (3, 'C')")), "");
        Raw keeper(db.name());
        ASSERT_TRUE(keeper.ok());
        ASSERT_EQ(keeper.run(QStringLiteral("BEGIN")), "");
        ASSERT_EQ(keeper.run(QString::fromLatin1(keep)), "");

        // No lock wait of its own: a move that waited would end on the statement time-out.
        ASSERT_EQ(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT -1")), 0);
        Recordset reader;
        ASSERT_EQ(hold(reader, conn, QStringLiteral("SELECT * FROM LATER ORDER BY K")), 0)
            << reader.lastError().Description.toStdString();
        ASSERT_EQ(reader.MoveNext(), 0) << reader.lastError().Description.toStdString();
        EXPECT_EQ(reader.fields().Item(QStringLiteral("K"))->Value().toInt(), 2);
        EXPECT_EQ(checks(QStringLiteral("LATER")), 0);
        EXPECT_EQ(advisoryLocks(conn.handle()), 0);

        ASSERT_EQ(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT 0")), 0);
        ASSERT_EQ(reader.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        expectLocked(reader.Update(), conn);
        EXPECT_EQ(conn.errors().Item(0)->Description, QStringLiteral("The record is locked by another user"));
        ASSERT_EQ(reader.CancelUpdate(), 0);
        EXPECT_EQ(checks(QStringLiteral("LATER")), 0);
        EXPECT_EQ(advisoryLocks(conn.handle()), 0);

        // The keeper's transaction ends while the edit waits for it.
        ASSERT_EQ(conn.Execute(QStringLiteral("SET LOCK_TIMEOUT -1")), 0);
        ASSERT_EQ(reader.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
        std::atomic<bool> answered = false;
        std::thread end([&] {
            const QString waiting = QStringLiteral("SELECT count(*) FROM pg_locks WHERE pid = %1 AND NOT granted")
                                        .arg(PQbackendPID(conn.handle()));
            while (!answered && psql.value(waiting) != QStringLiteral("1"))
                std::this_thread::yield();
            EXPECT_EQ(keeper.run(QStringLiteral("ROLLBACK")), "");
        });
        const int32_t rc = reader.Update();
        answered = true;
        end.join();
        ASSERT_EQ(rc, 0) << reader.lastError().Description.toStdString();
        EXPECT_EQ(checks(QStringLiteral("LATER")), 2);
        EXPECT_EQ(names(QStringLiteral("LATER")), QStringLiteral("1:A 2:MINE 3:C"));
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 2")), kLocked);
        ASSERT_EQ(reader.MoveNext(), 0);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 3")), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 2")), "");
        ASSERT_EQ(reader.Close(), 0);
    }
}

// A change the guard never saw (a superuser's session that fires no trigger) is not written
// over: the save of the row held before it is refused.
TEST_F(HoldTest, ASaveNeverWritesOverAChangeItDidNotRead)
{
    makeTable(QStringLiteral("HELD"));
    Recordset mine;
    ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM HELD WHERE K = 2")), 0);
    const adotest::PgEnv& env = adotest::PgEnv::get();
    Connection admin;
    ASSERT_EQ(admin.Open(db.connectionText(), env.value("VORA_PG_ADMIN"), env.value("VORA_PG_ADMIN_PASSWORD")), 0);
    ASSERT_EQ(admin.Execute(QStringLiteral("SET session_replication_role = replica")), 0);
    ASSERT_EQ(admin.Execute(QStringLiteral("UPDATE HELD SET NOM = 'ADMIN' WHERE K = 2")), 0);
    ASSERT_EQ(mine.fields().Item(QStringLiteral("NOM"))->setValue(QStringLiteral("MINE")), 0);
    EXPECT_EQ(mine.Update(), err::RowNotFound);
    EXPECT_EQ(names(QStringLiteral("HELD")), QStringLiteral("1:A1 2:ADMIN 3:C"));
}

// The checks go on the table where a record is held, when it is held: a table made by another
// tool after login, one whose checks were disabled or dropped. No other table gets any.
TEST_F(HoldTest, TheChecksAreMadeSureOfWhereARecordIsHeld)
{
    const char* const missing[] = {
        "",
        "ALTER TABLE %1 DISABLE TRIGGER vora_row_guard",
        "ALTER TABLE %1 DISABLE TRIGGER ALL",
        "DROP TRIGGER vora_row_guard ON %1",
    };
    EXPECT_EQ(psql.run(QStringLiteral("CREATE TABLE LATER (K INT PRIMARY KEY, NOM CHARACTER(8))")), "");
    EXPECT_EQ(psql.run(QStringLiteral("INSERT INTO LATER VALUES (1, 'A'), (2, 'B')")), "");
    EXPECT_EQ(psql.run(QStringLiteral("CREATE TABLE NEVER (K INT PRIMARY KEY)")), "");
    for (const char* m : missing) {
        SCOPED_TRACE(m);
        if (*m) {
            EXPECT_EQ(psql.run(QString::fromLatin1(m).arg(QStringLiteral("LATER"))), "");
        }
        EXPECT_LT(checks(QStringLiteral("LATER")), 2);
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM LATER WHERE K = 1")), 0)
            << mine.lastError().Description.toStdString();
        EXPECT_EQ(checks(QStringLiteral("LATER")), 2);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 1")), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("TRUNCATE LATER")), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 2")), "");
    }
    EXPECT_EQ(checks(QStringLiteral("NEVER")), 0);
    EXPECT_EQ(psql.value(QStringLiteral("SELECT count(DISTINCT tgrelid) FROM pg_trigger WHERE tgname LIKE 'vora%'")),
              QStringLiteral("1"));
}

// Checks given inside the program's transaction go with its rollback: the record still held
// gets them again.
TEST_F(HoldTest, ARolledBackTransactionLeavesNoRecordUnguarded)
{
    EXPECT_EQ(psql.run(QStringLiteral("CREATE TABLE LATER (K INT PRIMARY KEY, NOM CHARACTER(8))")), "");
    EXPECT_EQ(psql.run(QStringLiteral("INSERT INTO LATER VALUES (1, 'A'), (2, 'B')")), "");
    ASSERT_EQ(conn.BeginTrans(), 0);
    Recordset mine;
    ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM LATER WHERE K = 1")), 0)
        << mine.lastError().Description.toStdString();
    ASSERT_EQ(conn.RollbackTrans(), 0);
    EXPECT_EQ(checks(QStringLiteral("LATER")), 2);
    EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 1")), kLocked);
    EXPECT_EQ(psql.run(QStringLiteral("UPDATE LATER SET NOM = 'X' WHERE K = 2")), "");
}

// A login that only reads and writes another role's tables cannot give them the checks: its
// hold is refused, saying why, until the owner's program has given them.
TEST_F(HoldTest, ALoginThatMayNotGiveTheChecksIsRefusedTheHold)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    Connection admin;
    ASSERT_EQ(admin.Open(db.connectionText(), env.value("VORA_PG_ADMIN"), env.value("VORA_PG_ADMIN_PASSWORD")), 0);
    const QString role = db.name() + QStringLiteral("_clerk");
    ASSERT_EQ(admin.Execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'Clerk-pw-1'").arg(role)), 0);
    const auto dropRole = qScopeGuard([&] {
        admin.Execute(QStringLiteral("DROP OWNED BY %1").arg(role));
        admin.Execute(QStringLiteral("DROP ROLE %1").arg(role));
    });
    makeTable(QStringLiteral("OWNED"));
    exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON OWNED TO %1").arg(role));
    Connection clerk;
    ASSERT_EQ(clerk.Open(db.connectionText(), role, QStringLiteral("Clerk-pw-1")), 0)
        << clerk.lastError().Description.toStdString();

    const auto refused = [&] {
        Recordset theirs;
        EXPECT_EQ(hold(theirs, clerk, QStringLiteral("SELECT * FROM OWNED WHERE K = 2")), err::NotAllowedInContext);
        EXPECT_TRUE(theirs.lastError().Description.contains(QStringLiteral("OWNED")))
            << theirs.lastError().Description.toStdString();
        EXPECT_EQ(advisoryLocks(clerk.handle()), 0);
    };
    refused();
    EXPECT_EQ(checks(QStringLiteral("OWNED")), 0);

    // Once the owner's program held a record there, the clerk's holds are kept as anyone's.
    {
        Recordset owners;
        ASSERT_EQ(hold(owners, conn, QStringLiteral("SELECT * FROM OWNED WHERE K = 1")), 0);
    }
    Recordset theirs;
    ASSERT_EQ(hold(theirs, clerk, QStringLiteral("SELECT * FROM OWNED WHERE K = 2")), 0)
        << theirs.lastError().Description.toStdString();
    expectLocked(conn.Execute(QStringLiteral("UPDATE OWNED SET NOM = 'X' WHERE K = 2")), conn);
    ASSERT_EQ(theirs.Close(), 0);

    // A disabled check the clerk may not enable again refuses the hold as a missing one does.
    exec(QStringLiteral("ALTER TABLE OWNED DISABLE TRIGGER vora_row_guard"));
    refused();
}

// Another application, with its own schema and search_path, meets nothing of the library's,
// also once a database of an older catalogue, whose checks went on every table, is upgraded.
TEST_F(HoldTest, AnotherApplicationsTablesAndSessionsAreUntouched)
{
    EXPECT_EQ(psql.run(QStringLiteral("CREATE SCHEMA autre")), "");
    EXPECT_EQ(psql.run(QStringLiteral("CREATE TABLE autre.t (k int PRIMARY KEY, v int)")), "");
    EXPECT_EQ(psql.run(QStringLiteral("INSERT INTO autre.t SELECT g, 0 FROM generate_series(1, 5) g")), "");
    // Their own trigger stays whatever happens.
    EXPECT_EQ(psql.run(QStringLiteral("CREATE FUNCTION autre.touch() RETURNS trigger LANGUAGE plpgsql AS "
                                      "$$ BEGIN NEW.v := NEW.v + 100; RETURN NEW; END $$")),
              "");
    EXPECT_EQ(psql.run(QStringLiteral("CREATE TRIGGER mine BEFORE UPDATE ON autre.t FOR EACH ROW "
                                      "EXECUTE FUNCTION autre.touch()")),
              "");
    // The checks an older catalogue gave every table, calling their function without a schema.
    const char* const older[] = {
        "CREATE FUNCTION vora_row_free(t oid, r tid) RETURNS boolean LANGUAGE sql AS $$ SELECT true $$",
        "CREATE FUNCTION vora_row_guard() RETURNS trigger LANGUAGE plpgsql AS "
        "$$ BEGIN PERFORM vora_row_free(TG_RELID, OLD.ctid); RETURN NEW; END $$",
        "CREATE FUNCTION vora_table_guard() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RETURN NULL; END $$",
        "CREATE FUNCTION vora_guard_tables() RETURNS integer LANGUAGE sql AS $$ SELECT 0 $$",
        "CREATE TRIGGER vora_row_guard BEFORE UPDATE OR DELETE ON autre.t FOR EACH ROW EXECUTE FUNCTION vora_row_guard()",
        "CREATE TRIGGER vora_table_guard BEFORE TRUNCATE ON autre.t FOR EACH STATEMENT EXECUTE FUNCTION vora_table_guard()",
        "COMMENT ON VIEW sysindexkeys IS 'vora catalogue 4'",
    };
    for (const char* sql : older)
        EXPECT_EQ(psql.run(QString::fromLatin1(sql)), "") << sql;

    // A program of the library logs in, and holds a record of its own table.
    ASSERT_EQ(conn.Close(), 0);
    ASSERT_EQ(conn.Open(db.connectionText()), 0) << conn.lastError().Description.toStdString();
    makeTable(QStringLiteral("HELD"));
    Recordset mine;
    ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM HELD WHERE K = 2")), 0);

    EXPECT_EQ(psql.value(QStringLiteral("SELECT string_agg(tgname, ' ' ORDER BY tgname) FROM pg_trigger "
                                        "WHERE tgrelid = 'autre.t'::regclass")),
              QStringLiteral("mine"));
    Raw theirs(db.name(), "-c search_path=autre");
    ASSERT_TRUE(theirs.ok());
    EXPECT_EQ(theirs.run(QStringLiteral("UPDATE t SET v = v + 1 WHERE k <= 3")), "");
    EXPECT_EQ(theirs.run(QStringLiteral("DELETE FROM t WHERE k = 5")), "");
    EXPECT_EQ(theirs.value(QStringLiteral("SELECT sum(v) FROM t")), QStringLiteral("303"));
    // And the library's objects name their schema: its own table's checks work there too.
    EXPECT_EQ(theirs.run(QStringLiteral("UPDATE public.HELD SET NOM = 'X' WHERE K = 2")), kLocked);
    EXPECT_EQ(theirs.run(QStringLiteral("UPDATE public.HELD SET NOM = 'X' WHERE K = 3")), "");
}

// Tables an older catalogue checked before each row's change: at the first login, the one free
// at once is given the current checks, the one another program keeps is left as it is; both
// keep their held records, and a first hold waits for nothing.
TEST_F(HoldTest, TablesAnOlderCatalogueCheckedKeepTheirHeldRecords)
{
    const QString tables[] = {QStringLiteral("FREE"), QStringLiteral("KEPT")};
    for (const QString& t : tables) {
        makeTable(t);
        Recordset once;
        ASSERT_EQ(hold(once, conn, QStringLiteral("SELECT * FROM %1 WHERE K = 1").arg(t)), 0);
        ASSERT_EQ(once.Close(), 0);
        // As the older catalogue made them.
        EXPECT_EQ(psql.run(QStringLiteral("DO $$ BEGIN EXECUTE replace(pg_get_triggerdef((SELECT oid FROM pg_trigger WHERE "
                                          "tgrelid = '%1'::regclass AND tgname = 'vora_row_guard')), "
                                          "'CREATE TRIGGER vora_row_guard AFTER', 'CREATE OR REPLACE TRIGGER "
                                          "vora_row_guard BEFORE'); END $$")
                               .arg(t)),
                  "");
        EXPECT_EQ(psql.run(QStringLiteral("DROP TRIGGER vora_key_guard ON %1").arg(t)), "");
    }
    EXPECT_EQ(psql.run(QStringLiteral("COMMENT ON VIEW sysindexkeys IS 'vora catalogue 6'")), "");
    const auto checks = [this] {
        return psql.value(QStringLiteral(
            "SELECT string_agg(c.relname || ':' || g.tgname || CASE WHEN g.tgtype & 2 <> 0 THEN ' before' ELSE '' END, "
            "', ' ORDER BY c.relname, g.tgname) FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid "
            "WHERE g.tgname IN ('vora_row_guard', 'vora_key_guard')"));
    };
    ASSERT_EQ(checks(), QStringLiteral("free:vora_row_guard before, kept:vora_row_guard before"));

    Raw keeper(db.name());
    ASSERT_TRUE(keeper.ok());
    ASSERT_EQ(keeper.run(QStringLiteral("BEGIN; LOCK TABLE KEPT IN ROW EXCLUSIVE MODE")), "");
    ASSERT_EQ(conn.Close(), 0);
    ASSERT_EQ(conn.Open(db.connectionText()), 0) << conn.lastError().Description.toStdString();
    EXPECT_EQ(checks(), QStringLiteral("free:vora_key_guard, free:vora_row_guard, kept:vora_row_guard before"));

    for (const QString& t : tables) {
        SCOPED_TRACE(t.toStdString());
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM %1 WHERE K = 2").arg(t)), 0)
            << mine.lastError().Description.toStdString();
        expectLocked(other.Execute(QStringLiteral("UPDATE %1 SET NOM = 'THEIRS' WHERE K = 2").arg(t)), other);
        EXPECT_EQ(psql.run(QStringLiteral("DELETE FROM %1 WHERE K = 2").arg(t)), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE %1 SET NOM = 'PSQL' WHERE K = 3").arg(t)), "");
    }
    EXPECT_EQ(keeper.run(QStringLiteral("ROLLBACK")), "");
}

// Tables the previous catalogue checked after each row's change, by a condition that reads the
// transaction's mask twice: at the first login the one free at once is given the current
// condition, the one another program keeps is left as it is; both keep their held records, over
// a statement's first rows and past them.
TEST_F(HoldTest, TablesThePreviousCatalogueCheckedKeepTheirHeldRecords)
{
    const QString tables[] = {QStringLiteral("FREE"), QStringLiteral("KEPT")};
    for (const QString& t : tables) {
        makeTable(t);
        exec(QStringLiteral("INSERT INTO %1 SELECT g, 'N' FROM generate_series(4, 40) g").arg(t));
        Recordset once;
        ASSERT_EQ(hold(once, conn, QStringLiteral("SELECT * FROM %1 WHERE K = 1").arg(t)), 0);
        ASSERT_EQ(once.Close(), 0);
        // As the previous catalogue made it.
        EXPECT_EQ(psql.run(QStringLiteral(
                      "DO $$ DECLARE r oid := '%1'::regclass; t integer := none.int32(r::bigint); "
                      "m text := 'vora.m' || r::bigint; k text := format(none.checked(r), 'OLD'); BEGIN "
                      "EXECUTE format('CREATE OR REPLACE TRIGGER vora_row_guard AFTER UPDATE OR DELETE ON %s FOR EACH "
                      "ROW WHEN (CASE COALESCE(NULLIF(pg_catalog.current_setting(%L, true), %L), CASE WHEN "
                      "pg_catalog.pg_try_advisory_xact_lock(%s, 0) THEN pg_catalog.set_config(%L, %L, true) ELSE "
                      "none.held(%s, %s) END) WHEN %L THEN false WHEN %L THEN false WHEN %L THEN true ELSE "
                      "(pg_catalog.current_setting(%L)::bigint >> (%s & 63)::integer) & 1 = 1 AND %s = ANY "
                      "(pg_catalog.current_setting(%L)::bigint[]) AND NOT "
                      "pg_catalog.pg_try_advisory_xact_lock_shared(%s) END) EXECUTE FUNCTION none.row_guard(%L, %L, "
                      "%L)', r::regclass, m, '', t, m, '0', t, k, '0', 'free', 'held', m, k, k, 'vora.h' || r::bigint, "
                      "k, none.key_names(r)::text, t, none.checked(r)); END $$")
                               .arg(t)),
                  "");
    }
    EXPECT_EQ(psql.run(QStringLiteral("COMMENT ON VIEW sysindexkeys IS 'vora catalogue 10'")), "");
    // The tables whose condition calls the previous catalogue's function.
    const auto previous = [this] {
        return psql.value(QStringLiteral(
            "SELECT string_agg(c.relname, ', ' ORDER BY c.relname) FROM pg_trigger g "
            "JOIN pg_class c ON c.oid = g.tgrelid JOIN pg_depend d ON d.classid = 'pg_trigger'::regclass "
            "AND d.objid = g.oid AND d.refobjid = 'none.held(integer, bigint)'::regprocedure "
            "WHERE g.tgname = 'vora_row_guard'"));
    };
    ASSERT_EQ(previous(), QStringLiteral("free, kept"));

    Raw keeper(db.name());
    ASSERT_TRUE(keeper.ok());
    ASSERT_EQ(keeper.run(QStringLiteral("BEGIN; LOCK TABLE KEPT IN ROW EXCLUSIVE MODE")), "");
    ASSERT_EQ(conn.Close(), 0);
    ASSERT_EQ(conn.Open(db.connectionText()), 0) << conn.lastError().Description.toStdString();
    EXPECT_EQ(previous(), QStringLiteral("kept"));
    EXPECT_EQ(keeper.run(QStringLiteral("ROLLBACK")), "");

    for (const QString& t : tables) {
        SCOPED_TRACE(t.toStdString());
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM %1 WHERE K = 40").arg(t)), 0)
            << mine.lastError().Description.toStdString();
        expectLocked(other.Execute(QStringLiteral("UPDATE %1 SET NOM = 'THEIRS' WHERE K = 40").arg(t)), other);
        EXPECT_EQ(psql.run(QStringLiteral("DELETE FROM %1 WHERE K = 40").arg(t)), kLocked);
        // Past the first rows: the held keys read once, the row held among the last.
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE %1 SET NOM = 'ALL'").arg(t)), kLocked);
        EXPECT_EQ(psql.run(QStringLiteral("UPDATE %1 SET NOM = 'PSQL' WHERE K <> 40").arg(t)), "");
        EXPECT_EQ(psql.value(QStringLiteral("SELECT count(*) FROM %1 WHERE NOM = 'PSQL'").arg(t)), QStringLiteral("39"));
    }
}

// A statement cancelled while it checks held rows leaves no lock behind: afterwards its
// session holds nothing, and every other program writes and truncates the table.
TEST_F(HoldTest, ACancelledStatementLeavesNoLockBehind)
{
    // No autovacuum worker visits the table: its lock, taken when it likes, is none of ours.
    exec(QStringLiteral("CREATE TABLE BIG (K INT PRIMARY KEY, V INT) WITH (autovacuum_enabled = off)"));
    exec(QStringLiteral("INSERT INTO BIG SELECT g, 0 FROM generate_series(1, 300000) g"));
    struct Cancel {
        const char* name;
        std::function<void(Raw&)> cancel;
    };
    const Cancel cancels[] = {
        {"statement_timeout",
         [](Raw& writer) {
             EXPECT_EQ(writer.run(QStringLiteral("SET statement_timeout = 30")), "");
             EXPECT_EQ(writer.run(QStringLiteral("UPDATE BIG SET V = V + 1 WHERE K <> 2")), "57014");
             EXPECT_EQ(writer.run(QStringLiteral("SET statement_timeout = 0")), "");
         }},
        {"pg_cancel_backend",
         [this](Raw& writer) {
             std::string state = "?";
             std::atomic<bool> done = false;
             std::thread update([&] {
                 state = writer.run(QStringLiteral("UPDATE BIG SET V = V + 1 WHERE K <> 2"));
                 done = true;
             });
             // Cancelled once it runs.
             const QString running = QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND state = "
                                                    "'active' AND query LIKE 'UPDATE BIG%'")
                                         .arg(PQbackendPID(writer.handle()));
             while (!done && psql.value(running) != QStringLiteral("1"))
                 std::this_thread::yield();
             psql.value(QStringLiteral("SELECT pg_cancel_backend(%1)").arg(PQbackendPID(writer.handle())));
             update.join();
             EXPECT_EQ(state, "57014");
         }},
    };
    for (const Cancel& c : cancels) {
        SCOPED_TRACE(c.name);
        Recordset mine;
        ASSERT_EQ(hold(mine, conn, QStringLiteral("SELECT * FROM BIG WHERE K = 2")), 0);
        Raw writer(db.name());
        ASSERT_TRUE(writer.ok());
        c.cancel(writer);
        EXPECT_EQ(advisoryLocks(writer.handle()), 0);
        EXPECT_EQ(writer.run(QStringLiteral("UPDATE BIG SET V = 1 WHERE K = 1")), "");
        ASSERT_EQ(mine.Close(), 0);
        EXPECT_EQ(writer.run(QStringLiteral("UPDATE BIG SET V = 1 WHERE K = 2")), "");
        EXPECT_EQ(psql.run(QStringLiteral("BEGIN; LOCK TABLE BIG IN ACCESS EXCLUSIVE MODE NOWAIT; ROLLBACK")), "");
    }
    EXPECT_EQ(psql.run(QStringLiteral("TRUNCATE BIG")), "");
}

} // namespace
