// Two programs on one folder and a table's hold (the rebuild's): while another program holds a
// table, every write and change of its definition answers 84 whatever road it takes; its reads
// answer its rows, or 84 while the holder exchanges its files, never an empty table; a holder
// that dies unsettled leaves the table refusing until the mark is settled; the holder's own
// writes of the rows are refused too; and every table name has a hold of its own.
#include "twoprograms.h"

#include "xql/locks.h"
#include "xql/statements.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <functional>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>

using namespace xqltest;
using namespace xql;

namespace {

const char* kOrdered = "SELECT * FROM T ORDER BY CODE";

class HeldTable : public TwoProgramsOnAFolder {
protected:
    // Two names whose holds once fell on one lock.
    HeldTable()
        : TwoProgramsOnAFolder({"CREATE TABLE AN64Z01 USING 'AN64Z01.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)",
                                "CREATE TABLE ARIHE01 USING 'ARIHE01.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)"})
    {
    }

    static QStringList rows() { return Query(kOrdered).all(4); }

    // A record of T written through the record primitives: a new one, or over the first row.
    static int16_t insertRecord(const char* code, bool over)
    {
        Query q(kOrdered);
        QByteArray r;
        if (over && q.fetch(1, r) != 0)
            return -1;
        QByteArray buffer = QByteArray("\x06\x00", 2) + QByteArray(code).leftJustified(4, ' ') + QByteArray("\x07\x00", 2);
        int32_t one = 1, one2 = 1;
        return over ? xUpdate(q.cursor, one, "T", one2, buffer) : xInsert(q.cursor, one, "T", one2, buffer);
    }

    // The user another program runs as: nobody, for a test run as root; null (and why) else.
    static const passwd* otherUser(std::string& why)
    {
        const passwd* nobody = ::geteuid() == 0 ? ::getpwnam("nobody") : nullptr;
        if (!nobody)
            why = ::geteuid() != 0 ? "runs the other program as another user (nobody), which needs root"
                                   : "no user nobody to run the other program as";
        return nobody;
    }

    // The folder (and the one above) opened to all, its files read and written by all but
    // `readOnly`, which all may only read.
    bool openToAll(const QString& readOnly = {}) const
    {
        bool ok = true;
        for (const QString& path : {dir.path(), folder})
            ok = ::chmod(QFile::encodeName(path).constData(), 0777) == 0 && ok;
        for (const QString& file : QDir(folder).entryList(QDir::Files))
            ok = ::chmod(QFile::encodeName(folder + file).constData(), file == readOnly ? 0644 : 0666) == 0 && ok;
        return ok;
    }
};

// Every road that writes the rows or changes the definition, run here while the peer holds T.
TEST_F(HeldTable, EveryChangeOfAHeldTableAnswersBusyAndChangesNothing)
{
    ASSERT_EQ(peer->call("hold T"), 0);
    const char* statements[] = {
        "INSERT INTO T VALUES ('D', 4)",
        "UPDATE T SET N = 9 WHERE CODE = 'A'",
        "DELETE FROM T WHERE CODE = 'B'",
        "CREATE INDEX T_X9 ON T (N)",
        "DROP INDEX T_P",
        "ALTER TABLE T USING 'T2.MKD'",
        "DROP TABLE T",
        "CREATE TABLE T USING 'T3.MKD' (X INTEGER(2))",
    };
    for (const char* sql : statements)
        EXPECT_EQ(run(sql), kRecordLocked) << sql;
    EXPECT_EQ(insertRecord("E", false), kRecordLocked);
    EXPECT_EQ(insertRecord("F", true), kRecordLocked);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
    EXPECT_TRUE(QFile::exists(folder + "T.MKD"));
    EXPECT_FALSE(QFile::exists(folder + "T2.MKD"));
    // Other tables are free, and once let go T takes writes again.
    EXPECT_EQ(run("INSERT INTO U VALUES ('D')"), 0);
    ASSERT_EQ(peer->call("mark 0 T"), 0);
    ASSERT_EQ(peer->call("release T"), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('A', 5)"), kDuplicateKey);   // its key index is still there
    EXPECT_EQ(run("CREATE INDEX T_X9 ON T (N)"), 0);                    // and T_X9 was never made
    EXPECT_EQ(insertRecord("E", false), 0);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C", "E"}));
}

TEST_F(HeldTable, EveryTableNameHasAHoldOfItsOwn)
{
    ASSERT_EQ(peer->call("hold an64z01"), 0);   // any case: the same table
    EXPECT_EQ(run("INSERT INTO ARIHE01 VALUES ('A')"), 0);
    EXPECT_EQ(run("INSERT INTO AN64Z01 VALUES ('A')"), kRecordLocked);
    ASSERT_EQ(peer->call("mark 0 AN64Z01"), 0);
    ASSERT_EQ(peer->call("release AN64Z01"), 0);
    EXPECT_EQ(run("INSERT INTO AN64Z01 VALUES ('A')"), 0);
}

// The holder's own writes of the rows would be lost with the files it exchanges: refused; its
// changes of the definition are its work. Other programs read on.
TEST_F(HeldTable, TheHoldersOwnWritesOfItsRowsAreRefused)
{
    ASSERT_EQ(XQLHoldTable("T", true), 0);
    EXPECT_EQ(run("UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(insertRecord("E", false), kRecordLocked);
    EXPECT_EQ(insertRecord("F", true), kRecordLocked);
    EXPECT_EQ(run("CREATE INDEX T_X9 ON T (N)"), 0);
    EXPECT_EQ(peer->call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(peer->call("fetch 1"), 0);
    EXPECT_EQ(peer->call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
    EXPECT_EQ(run("UPDATE T SET N = 9 WHERE CODE = 'A'"), 0);
}

// A write stalled once written and before its hold check, while the peer takes the hold (which
// waits for the write's end): whatever the write meets there it answers 84, never the failure
// that ends a program, and nothing of it stays; once let go it goes in.
TEST_F(HeldTable, AWriteStalledBeforeItsHoldCheckAnswersBusyWhateverItMeets)
{
    struct Cas {
        const char* road;
        std::function<int16_t()> write;
    };
    const Cas cas[] = {
        {"statement", [] { return run("UPDATE T SET N = 9 WHERE CODE = 'A'"); }},
        {"new record", [] { return insertRecord("E", false); }},
        {"record written over", [] { return insertRecord("F", true); }},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.road);
        bool stalled = false, seen = false;
        setWriteStall([&](const QString& table, const std::function<bool()>& heldByOther) {
            if (stalled || table != "T")
                return SQLITE_OK;
            stalled = true;
            if (!peer->send("hold T"))
                return SQLITE_OK;
            // The hold shows before the peer waits for this write; a minute at most.
            for (int i = 0; i < 12000 && !(seen = heldByOther()); ++i)
                QThread::msleep(5);
            return SQLITE_IOERR;
        });
        EXPECT_EQ(c.write(), kRecordLocked);
        setWriteStall({});
        EXPECT_TRUE(seen);
        EXPECT_EQ(peer->reply(), 0);   // its hold, once the write was undone
        EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
        EXPECT_TRUE(Query("SELECT CODE FROM T WHERE N = 9").all(4).isEmpty());
        ASSERT_EQ(peer->call("release T"), 0);
    }
    EXPECT_EQ(run("UPDATE T SET N = 9 WHERE CODE = 'A'"), 0);
    EXPECT_EQ(insertRecord("E", false), 0);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C", "E"}));
}

// A transaction that already wrote T keeps its file's write lock: the peer's hold waits for its
// end. Every record the transaction writes before the hold shows goes in with it, every one
// after answers 84 and leaves nothing.
TEST_F(HeldTable, ATransactionsRecordsBeforeAHoldGoInAndThoseAfterAreRefused)
{
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(insertRecord("D", false), 0);
    ASSERT_TRUE(peer->send("hold T"));
    QStringList written = {"A", "B", "C", "D"};
    int16_t st = 0;
    // Until the hold shows; a minute at most.
    for (int i = 0; i < 12000; ++i) {
        const QByteArray code = 'Z' + QByteArray::number(i, 36).rightJustified(3, '0');
        if ((st = insertRecord(code.constData(), false)) != 0)
            break;
        written << QString::fromLatin1(code);
        QThread::msleep(5);
    }
    EXPECT_EQ(st, kRecordLocked);
    EXPECT_EQ(insertRecord("F", true), kRecordLocked);
    EXPECT_EQ(run("INSERT INTO T VALUES ('G', 4)"), kRecordLocked);
    ASSERT_EQ(run("COMMIT WORK"), 0);
    EXPECT_EQ(peer->reply(), 0);   // the hold, once the transaction ended
    written.sort();
    EXPECT_EQ(rows(), written);
    ASSERT_EQ(peer->call("release T"), 0);
}

// What a rebuild does to the files: the table's file set aside, the new definition committed
// around a new empty file, then the rows' file in its place. A reader logged in before, one that
// logs in meanwhile and a read begun before all answer 84 until the rows are back.
TEST_F(HeldTable, ReadersGetTheRowsOrBusyWhileTheFilesAreExchanged)
{
    ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
    ASSERT_EQ(peer->call("fetch 1"), 0);   // a read that spans the exchange

    ASSERT_EQ(XQLHoldTable("T", true), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::Reads), 0);
    ASSERT_TRUE(QFile::rename(folder + "T.MKD", folder + "T.MKD.SAV"));
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run(kTableT), 0);
    ASSERT_EQ(run("COMMIT WORK"), 0);
    ASSERT_TRUE(QFile::exists(folder + "T.MKD"));   // the new, empty file

    EXPECT_EQ(peer->call("fetch 2"), kRecordLocked);
    EXPECT_EQ(peer->call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(peer->call("fetch 1"), kRecordLocked);
    EXPECT_EQ(peer->call("open SELECT COUNT(*) FROM T"), 0);
    EXPECT_EQ(peer->call("fetch 1"), kRecordLocked);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    ASSERT_EQ(peer->call("logout"), 0);
    ASSERT_EQ(peer->call("login"), 0);
    EXPECT_EQ(peer->call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(peer->call("fetch 1"), kRecordLocked);

    // The rows take the table's name again (the same structure here).
    ASSERT_TRUE(QFile::remove(folder + "T.MKD"));
    EXPECT_EQ(peer->call("fetch 1"), kRecordLocked);
    ASSERT_TRUE(QFile::rename(folder + "T.MKD.SAV", folder + "T.MKD"));
    ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
    EXPECT_EQ(peer->call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(peer->call("fetch 1"), 0);
    EXPECT_EQ(peer->call("fetch 2"), 0);
    EXPECT_EQ(peer->call("fetch 2"), 0);
    EXPECT_EQ(peer->call("fetch 2"), kEndOfData);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
}

// A holder that dies (or lets go) while it exchanges the table's files leaves it refusing reads
// and writes until the mark is settled, never a write taken.
TEST_F(HeldTable, AHoldLeftUnsettledKeepsRefusingUntilSettled)
{
    struct Case {
        const char* name;
        int mark;
        bool kill;
    };
    const Case cases[] = {{"killed while the files are exchanged", 2, true}, {"let go unsettled", 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!peer)
            startPeer();
        ASSERT_TRUE(peer);
        ASSERT_EQ(peer->call("hold T"), 0);
        ASSERT_EQ(peer->call(QString("mark %1 T").arg(c.mark)), 0);
        if (c.kill)
            peer.reset();
        else
            ASSERT_EQ(peer->call("release T"), 0);
        EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
        EXPECT_EQ(insertRecord("E", false), kRecordLocked);
        EXPECT_EQ(run("DROP INDEX T_P"), kRecordLocked);
        Query q(kOrdered);
        QByteArray r;
        EXPECT_EQ(q.fetch(1, r), c.mark == 2 ? kRecordLocked : kOk);
        ASSERT_EQ(XQLSettleHolds(), 0);
        EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
        EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), 0);
        EXPECT_EQ(run("DELETE FROM T WHERE CODE = 'D'"), 0);
    }
}

// A holder gone while the table's rows are whole (its writes held, or no mark) leaves nothing to
// settle: the first statement of a program logged in before that meets the hold settles it there,
// and every row written before stays.
TEST_F(HeldTable, AHoldWhoseHolderIsGoneWithTheRowsWholeIsSettledWhereMet)
{
    struct Case {
        const char* name;
        const char* mark;   // none: unmarked
        bool kill;
    };
    const Case cases[] = {{"killed while writes are held", "mark 1 T", true},
                          {"killed unmarked", nullptr, true},
                          {"let go while writes are held", "mark 1 T", false}};
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!peer)
            startPeer();
        ASSERT_TRUE(peer);
        ASSERT_EQ(run("INSERT INTO T VALUES ('W" + QString::number(key++) + "', 0)"), 0);
        ASSERT_EQ(peer->call("hold T"), 0);
        if (c.mark) {
            ASSERT_EQ(peer->call(c.mark), 0);
        }
        EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
        if (c.kill)
            peer.reset();
        else
            ASSERT_EQ(peer->call("release T"), 0);
        EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), 0);
        EXPECT_EQ(insertRecord("E", false), 0);
        EXPECT_EQ(run("CREATE INDEX T_X" + QString::number(key) + " ON T (N)"), 0);
        ASSERT_EQ(run("DELETE FROM T WHERE CODE = 'D' OR CODE = 'E'"), 0);
    }
    EXPECT_EQ(rows(), QStringList({"A", "B", "C", "W0", "W1", "W2"}));
}

// A live holder's mark is not settled by another program.
TEST_F(HeldTable, SettlingLeavesALiveHoldAlone)
{
    ASSERT_EQ(peer->call("hold T"), 0);
    ASSERT_EQ(peer->call("mark 2 T"), 0);
    ASSERT_EQ(XQLSettleHolds(), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    peer->kill9();
    EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    ASSERT_EQ(XQLSettleHolds(), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), 0);
}

// The holds live with the engine's locks: what a user deletes by hand in the folder (the hold
// files of an older version, their folder) changes nothing for a program logged in before, nor
// for one that logs in after; a holder killed unsettled is seen alike by both.
TEST_F(HeldTable, NothingDeletedByHandLetsAWriteThroughAHold)
{
    const auto deleteByHand = [this] { QDir(folder + "XQL.HLD").removeRecursively(); };
    // Held and settled once: the peer met the table's hold before it went.
    ASSERT_EQ(XQLHoldTable("T", true), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
    ASSERT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), 0);
    ASSERT_EQ(peer->call("run DELETE FROM T WHERE CODE = 'D'"), 0);
    deleteByHand();

    ASSERT_EQ(XQLHoldTable("T", true), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::Writes), 0);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    EXPECT_EQ(peer->call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    Peer late(folder);
    EXPECT_EQ(late.call("run INSERT INTO T VALUES ('E', 5)"), kRecordLocked);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
    EXPECT_EQ(Query("SELECT CODE FROM T WHERE N = 9").all(4), QStringList());

    // Killed while its files were exchanged, its hold deleted by hand: the program logged in
    // before and a new one both wait for the settlement, and both write once it is settled.
    ASSERT_EQ(late.call("hold T"), 0);
    ASSERT_EQ(late.call("mark 2 T"), 0);
    late.kill9();
    deleteByHand();
    Peer after(folder);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    EXPECT_EQ(after.call("run INSERT INTO T VALUES ('E', 5)"), kRecordLocked);
    EXPECT_EQ(after.call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(after.call("fetch 1"), kRecordLocked);
    ASSERT_EQ(XQLSettleHolds(), 0);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), 0);
    EXPECT_EQ(after.call("run INSERT INTO T VALUES ('E', 5)"), 0);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C", "D", "E"}));
}

// The lock file deleted, emptied or replaced by hand while this program holds T: the program
// logged in before, one that logs in after, and a hold taken after by one of them are all met,
// through the writes, the exchange of files and the end of the hold.
TEST_F(HeldTable, ALockFileDeletedEmptiedOrReplacedByHandKeepsEveryHold)
{
    const QString lockFile = folder + kLockFile;
    struct Case {
        const char* name;
        std::function<bool()> byHand;
    };
    const Case cases[] = {
        {"deleted", [&] { return QFile::remove(lockFile); }},
        {"emptied", [&] { return ::truncate(QFile::encodeName(lockFile).constData(), 0) == 0; }},
        {"replaced by a copy", [&] {
             QFile::remove(lockFile + ".COPY");
             return QFile::copy(lockFile, lockFile + ".COPY") && ::rename(QFile::encodeName(lockFile + ".COPY").constData(),
                                                                           QFile::encodeName(lockFile).constData()) == 0;
         }},
    };
    int key = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(XQLHoldTable("T", true), 0);
        ASSERT_EQ(XQLMarkTable("T", HoldMark::Writes), 0);
        ASSERT_TRUE(c.byHand());
        // Logs in first: makes the lock file again, or gives it its room back.
        Peer after(folder);
        for (Peer* other : {&after, peer.get()}) {
            EXPECT_EQ(other->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
            EXPECT_EQ(other->call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
            EXPECT_EQ(other->call("open SELECT * FROM T"), 0);
            EXPECT_EQ(other->call("fetch 1"), 0);
        }
        ASSERT_EQ(XQLMarkTable("T", HoldMark::Reads), 0);
        for (Peer* other : {&after, peer.get()}) {
            EXPECT_EQ(other->call("fetch 1"), kRecordLocked);
            EXPECT_EQ(other->call("hold T"), kFileLocked);
        }
        ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
        ASSERT_EQ(XQLHoldTable("T", false), 0);

        // A hold taken after by the program that logged in after, and one by the program
        // logged in before: each met by the two others.
        for (Peer* holder : {&after, peer.get()}) {
            ASSERT_EQ(holder->call("hold T"), 0);
            ASSERT_EQ(holder->call("mark 1 T"), 0);
            Peer* other = holder == peer.get() ? &after : peer.get();
            EXPECT_EQ(other->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
            EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
            EXPECT_EQ(insertRecord("E", false), kRecordLocked);
            ASSERT_EQ(holder->call("mark 0 T"), 0);
            ASSERT_EQ(holder->call("release T"), 0);
        }
        EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
        const QString code = "W" + QString::number(key++);
        EXPECT_EQ(after.call("run INSERT INTO T VALUES ('" + code + "', 5)"), 0);
        EXPECT_EQ(run("DELETE FROM T WHERE CODE = '" + code + "'"), 0);
        ASSERT_EQ(peer->call("free"), 0);
    }
}

// A folder that two users share (folders 0777, files 0666) while this program's umask is 022:
// the other user's program meets the holds this one takes, and this one meets its holds.
TEST_F(HeldTable, AnotherUsersProgramMeetsTheHold)
{
    std::string why;
    const passwd* nobody = otherUser(why);
    if (!nobody)
        GTEST_SKIP() << why;
    peer.reset();
    XQLStop();
    // The engine's files made again under this umask, the others opened to all.
    const mode_t before = ::umask(022);
    QFile::remove(folder + "XQL.LCK");
    ASSERT_TRUE(openToAll());
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    XQLStop();   // the other program is forked while this one holds no database file open
    Peer other(folder, nobody);
    ::umask(before);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);

    ASSERT_EQ(XQLHoldTable("T", true), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::Writes), 0);
    EXPECT_EQ(other.call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    EXPECT_EQ(other.call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(other.call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(other.call("fetch 1"), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::Reads), 0);
    EXPECT_EQ(other.call("fetch 1"), kRecordLocked);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));

    ASSERT_EQ(other.call("hold T"), 0);
    ASSERT_EQ(other.call("mark 1 T"), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    ASSERT_EQ(other.call("mark 0 T"), 0);
    ASSERT_EQ(other.call("release T"), 0);
    EXPECT_EQ(other.call("run INSERT INTO T VALUES ('D', 4)"), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('E', 5)"), 0);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C", "D", "E"}));
}

// Tables that come and go under new names, held and marked one after another far past the
// number of tables the lock file lists at once: every hold is taken, and still met.
TEST_F(HeldTable, HoldsOfEverNewNamesAreTakenPastTheListsRoom)
{
    RecordLocks locks(folder, folder + "FILE.DDF");
    ASSERT_TRUE(locks.valid());
    constexpr int kNames = 8192 + 500;
    for (int i = 0; i < kNames; ++i) {
        const QString name = QString("GONE%1").arg(i);
        ASSERT_EQ(locks.holdTable(name), 0) << i;
        ASSERT_TRUE(locks.markTable(name, HoldMark::Writes)) << i;
        ASSERT_TRUE(locks.markTable(name, HoldMark::None)) << i;
        locks.releaseTable(name);
    }
    ASSERT_EQ(locks.holdTable("T"), 0);
    ASSERT_TRUE(locks.markTable("T", HoldMark::Writes));
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    ASSERT_TRUE(locks.markTable("T", HoldMark::None));
    locks.releaseTable("T");
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), 0);
}

// A user who may read the dictionary file but not write it (its file 0644, the others 0666):
// that user's program meets this one's hold and record lock, and takes no lock of its own (46).
TEST_F(HeldTable, AProgramThatMayOnlyReadTheDictionaryMeetsTheLocksAndTakesNone)
{
    std::string why;
    const passwd* nobody = otherUser(why);
    if (!nobody)
        GTEST_SKIP() << why;
    peer.reset();
    XQLStop();
    ASSERT_TRUE(openToAll("FILE.DDF"));
    Peer other(folder, nobody);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);

    ASSERT_EQ(XQLHoldTable("T", true), 0);
    EXPECT_EQ(other.call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
    Query mine(kOrdered);
    QByteArray r;
    ASSERT_EQ(mine.fetch(1 + 1024, r), 0);   // A is this program's
    EXPECT_EQ(other.call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(other.call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(other.call("fetch 1"), 0);
    EXPECT_EQ(other.call("fetch 1026"), kAccessDenied);   // B
    EXPECT_EQ(other.call("hold U"), kAccessDenied);
    EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
}

int openDescriptors()
{
    return static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
}

// A session that held many tables keeps no descriptor for each: it still opens files, writes
// each table and changes the dictionary.
TEST_F(HeldTable, HoldsOfManyTablesTakeNoDescriptorEach)
{
    constexpr int kTables = 100;
    for (int i = 0; i < kTables; ++i)
        ASSERT_EQ(run(QString("CREATE TABLE H%1 USING 'H%1.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)").arg(i)), 0);
    const int before = openDescriptors();
    for (int i = 0; i < kTables; ++i) {
        const QString table = QString("H%1").arg(i);
        ASSERT_EQ(XQLHoldTable(table, true), 0) << i;
        ASSERT_EQ(XQLMarkTable(table, HoldMark::None), 0) << i;
        ASSERT_EQ(XQLHoldTable(table, false), 0) << i;
        ASSERT_EQ(run(QString("INSERT INTO %1 VALUES ('A')").arg(table)), 0) << i;
    }
    EXPECT_LE(openDescriptors() - before, 10);   // the data files attached at most
    EXPECT_EQ(run("CREATE TABLE V USING 'V.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)"), 0);
    EXPECT_EQ(peer->call("run INSERT INTO H7 VALUES ('B')"), 0);
}

} // namespace

namespace {

// A rebuild as the upkeep runs it, to the end: the table made again with another definition
// (N gives way to NB), its rows copied, its files exchanged.
void rebuildT(const QString& folder)
{
    ASSERT_EQ(XQLHoldTable("T", true), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::Writes), 0);
    ASSERT_EQ(run("CREATE TABLE RECTABLE USING 'RECTABLE.MKD' (CODE CHARACTER(4), NB INTEGER(2)) WITH INDEX (CODE UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO RECTABLE (CODE, NB) SELECT CODE, N FROM T ORDER BY CODE"), 0);
    ASSERT_EQ(XQLMarkTable("T", HoldMark::Reads), 0);
    ASSERT_TRUE(QFile::rename(folder + "T.MKD", folder + "T.MKD.SAV"));
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (CODE CHARACTER(4), NB INTEGER(2)) WITH INDEX (CODE UNIQUE)"), 0);
    ASSERT_EQ(run("COMMIT WORK"), 0);
    ASSERT_TRUE(QFile::remove(folder + "T.MKD"));
    ASSERT_TRUE(QFile::rename(folder + "RECTABLE.MKD", folder + "T.MKD"));
    ASSERT_EQ(run("DROP TABLE RECTABLE IN DICTIONARY"), 0);
    ASSERT_TRUE(QFile::remove(folder + "T.MKD.SAV"));
    ASSERT_EQ(XQLMarkTable("T", HoldMark::None), 0);
    ASSERT_EQ(XQLHoldTable("T", false), 0);
}

} // namespace

// A request opened before a rebuild and read on after it, in the key's order or another: its
// plan is no longer the table's, so it answers 84 (never 221) until it is opened again, which
// reads the rebuilt table whole.
TEST_F(HeldTable, ARequestOpenedBeforeARebuildAnswersBusyUntilReopened)
{
    for (const char* sql : {kOrdered, "SELECT * FROM T ORDER BY N"}) {
        SCOPED_TRACE(sql);
        ASSERT_EQ(peer->call(QString("open ") + sql), 0);
        ASSERT_EQ(peer->call("fetch 1"), 0);
        rebuildT(folder);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(peer->call("fetch 2"), kRecordLocked);
        EXPECT_EQ(peer->call("xupdate"), kRecordLocked);   // the record read before, in the old layout
        EXPECT_EQ(peer->call("fetch 1"), kRecordLocked);
        ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
        EXPECT_EQ(peer->call("fetch 1"), 0);
        EXPECT_EQ(peer->call("fetch 2"), 0);
        EXPECT_EQ(peer->call("fetch 2"), 0);
        EXPECT_EQ(peer->call("fetch 2"), kEndOfData);
        EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
        EXPECT_EQ(Query("SELECT CODE FROM T WHERE NB = 2").all(4), QStringList({"B"}));
        // The next round's rebuild starts from the first definition.
        ASSERT_EQ(run("DROP TABLE T"), 0);
        ASSERT_EQ(run(kTableT), 0);
        ASSERT_EQ(run("INSERT INTO T VALUES ('A', 1), ('B', 2), ('C', 3)"), 0);
    }
}

// The lock file cut short by hand while programs run (to nothing, or to part of its list): no
// program dies of it, and every statement that must look at a hold answers 2103 naming the lock
// file, for no hold can be read, never 0 through a hold; a login gives the file its room back.
TEST_F(HeldTable, ALockFileCutShortByHandKillsNoProgramAndIsAnswered)
{
    const QByteArray lockFile = QFile::encodeName(folder + kLockFile);
    int key = 0;
    for (const off_t size : {off_t(0), off_t(100)}) {
        SCOPED_TRACE(size);
        ASSERT_EQ(XQLHoldTable("T", true), 0);
        ASSERT_EQ(XQLMarkTable("T", HoldMark::Writes), 0);
        EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
        ASSERT_EQ(peer->call("open SELECT * FROM U"), 0);
        ASSERT_EQ(::truncate(lockFile.constData(), size), 0);
        const int write = peer->call("run INSERT INTO T VALUES ('D', 4)");
        ASSERT_NE(write, -1000) << "the other program died";
        EXPECT_EQ(write, kEngineFailure);
        EXPECT_EQ(peer->call("run INSERT INTO U VALUES ('P" + QString::number(key) + "')"), kEngineFailure);
        EXPECT_EQ(peer->call("fetch 1"), kEngineFailure);
        EXPECT_EQ(run("INSERT INTO U VALUES ('H" + QString::number(key) + "')"), kEngineFailure);
        EXPECT_TRUE(XQLFailureDetail().contains(kLockFile)) << XQLFailureDetail().toStdString();
        EXPECT_NE(XQLMarkTable("T", HoldMark::None), 0);
        ASSERT_EQ(XQLHoldTable("T", false), 0);
        // A login gives the file its room back: the statements go on, in every program.
        Peer late(folder);
        EXPECT_EQ(late.call("run INSERT INTO U VALUES ('L" + QString::number(key) + "')"), 0);
        EXPECT_EQ(rows(), QStringList({"A", "B", "C"}));
        EXPECT_EQ(peer->call("run INSERT INTO U VALUES ('P" + QString::number(key) + "')"), 0);
        EXPECT_EQ(run("INSERT INTO U VALUES ('H" + QString::number(key) + "')"), 0);
        ASSERT_EQ(peer->call("free"), 0);
        ++key;
    }
    EXPECT_EQ(Query("SELECT CODE FROM U ORDER BY CODE").all(4), QStringList({"H0", "H1", "L0", "L1", "P0", "P1"}));
}
