// Two programs on one folder: record locks, conflicting writes, transactions, killed programs.
#include "twoprograms.h"

#include <QFile>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace xqltest;
using namespace xql;

namespace {

const char* kOrdered = "SELECT * FROM T ORDER BY CODE";

class TwoPrograms : public TwoProgramsOnAFolder {
protected:
    // Tries to lock the first record (A) here, releasing it again at once.
    int16_t lockA()
    {
        Query q(kOrdered);
        QByteArray r;
        const int16_t st = q.fetch(1 + 1024, r);
        q.fetch(7, r);
        return st;
    }

    int valueOf(const char* code)
    {
        Query q(QString("SELECT N FROM T WHERE CODE = '%1'").arg(code));
        QByteArray r;
        return q.fetch(1, r) == 0 ? qFromLittleEndian<qint16>(r.constData()) : -1;
    }
};

TEST_F(TwoPrograms, LockedRowRefusesLocksAndWritesButNotReads)
{
    ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
    ASSERT_EQ(peer->call("fetch 1025"), 0);   // first + 1024: A is the peer's

    Query q(kOrdered);
    QByteArray r;
    EXPECT_EQ(q.fetch(1 + 1024, r), kRecordLocked);
    EXPECT_EQ(q.fetch(1 + 4096, r), kRecordLocked);
    ASSERT_EQ(q.fetch(1, r), 0);                         // a plain read succeeds
    EXPECT_EQ(r.left(1), "A");
    QByteArray buf = QByteArray("\x06\x00", 2) + r;
    buf[2 + 4] = 42;
    int32_t one = 1, one2 = 1;
    EXPECT_EQ(xUpdate(q.cursor, one, "T", one2, buf), kRecordLocked);
    EXPECT_EQ(run("UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(run("UPDATE T SET N = 9"), kRecordLocked);   // one locked row stops the whole statement
    EXPECT_EQ(run("DELETE FROM T WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(valueOf("A"), 1);
    EXPECT_EQ(valueOf("B"), 2);
    EXPECT_EQ(run("UPDATE T SET N = 20 WHERE CODE = 'B'"), 0);   // other rows are free
    EXPECT_EQ(valueOf("B"), 20);
    EXPECT_EQ(q.fetch(2 + 1024, r), 0);                          // B can be locked here
    EXPECT_EQ(peer->call("fetch 1026"), kRecordLocked);           // and the peer meets that lock
    EXPECT_EQ(peer->call("xupdate"), 0);                          // the peer's own lock lets it write A
}

TEST_F(TwoPrograms, SessionsOfOneProgramConflictToo)
{
    Query mine(kOrdered);
    QByteArray r;
    ASSERT_EQ(mine.fetch(1 + 1024, r), 0);
    int16_t first = -1;
    ASSERT_EQ(xGetSessionID(first), 0);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(lockA(), kRecordLocked);
    ASSERT_EQ(XQLLogout(), 0);
    ASSERT_EQ(xPutSessionID(first), 0);
}

// Whether another process finds that byte of the file locked (SQLite's locks are the process's).
bool lockedForOthers(const QString& path, off_t byte)
{
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(QFile::encodeName(path).constData(), O_RDWR);
        struct flock fl = {};
        fl.l_type = F_WRLCK;
        fl.l_whence = SEEK_SET;
        fl.l_start = byte;
        fl.l_len = 1;
        _exit(fd >= 0 && fcntl(fd, F_GETLK, &fl) == 0 && fl.l_type != F_UNLCK ? 1 : 0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 1;
}

// A session of this program that logs in and out while another keeps the dictionary's write
// lock in its open transaction: the other keeps it.
TEST_F(TwoPrograms, ASessionsEndLeavesTheOtherSessionsLockOnTheDictionary)
{
    constexpr off_t kReservedByte = 0x40000001;   // SQLite's write lock
    const QString dictionary = folder + "FILE.DDF";
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("CREATE INDEX T_X1 ON T (N)"), 0);
    ASSERT_TRUE(lockedForOthers(dictionary, kReservedByte));
    int16_t first = -1;
    ASSERT_EQ(xGetSessionID(first), 0);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    ASSERT_EQ(XQLLogout(), 0);
    ASSERT_EQ(xPutSessionID(first), 0);
    EXPECT_TRUE(lockedForOthers(dictionary, kReservedByte));
    ASSERT_EQ(run("ROLLBACK WORK"), 0);
    EXPECT_FALSE(lockedForOthers(dictionary, kReservedByte));
}

struct Release {
    const char* name;
    const char* command;   // how the peer lets go; "kill" kills it
};

class Releases : public TwoPrograms, public ::testing::WithParamInterface<Release> {};

TEST_P(Releases, FreeTheLock)
{
    ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
    ASSERT_EQ(peer->call("fetch 1025"), 0);
    ASSERT_EQ(lockA(), kRecordLocked);
    const QString command = GetParam().command;
    if (command == "kill")
        peer->kill9();
    else
        ASSERT_EQ(peer->call(command), 0);
    EXPECT_EQ(lockA(), 0) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(EveryWay, Releases, ::testing::Values(
    Release{"option 7", "fetch 7"}, Release{"free", "free"}, Release{"logout", "logout"},
    Release{"kill -9", "kill"}),
    [](const auto& info) { return QString(info.param.name).remove(' ').remove('-').toStdString(); });

// The engine's lock file deleted by hand while the peer holds a record: this program and one
// that logs in after still meet the lock.
TEST_F(TwoPrograms, ARecordLockOutlivesTheLockFileDeletedByHand)
{
    ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
    ASSERT_EQ(peer->call("fetch 1025"), 0);
    ASSERT_TRUE(QFile::remove(folder + "XQL.LCK"));
    Peer after(folder);
    EXPECT_EQ(after.call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(after.call(QString("open ") + kOrdered), 0);
    EXPECT_EQ(after.call("fetch 1025"), kRecordLocked);
    EXPECT_EQ(run("UPDATE T SET N = 9 WHERE CODE = 'A'"), kRecordLocked);
    EXPECT_EQ(lockA(), kRecordLocked);
    EXPECT_EQ(valueOf("A"), 1);
    ASSERT_EQ(peer->call("fetch 7"), 0);   // lets it go
    EXPECT_EQ(after.call("run UPDATE T SET N = 9 WHERE CODE = 'A'"), 0);
    EXPECT_EQ(valueOf("A"), 9);
}

TEST_F(TwoPrograms, SingleLockMovesMultipleLocksAccumulate)
{
    Query b("SELECT * FROM T WHERE CODE = 'B'");
    QByteArray r;
    ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
    ASSERT_EQ(peer->call("fetch 1025"), 0);   // A
    ASSERT_EQ(peer->call("fetch 1026"), 0);   // B, and A is let go
    EXPECT_EQ(lockA(), 0);
    EXPECT_EQ(b.fetch(1 + 1024, r), kRecordLocked);

    ASSERT_EQ(peer->call("fetch 4097"), 0);   // A
    ASSERT_EQ(peer->call("fetch 4098"), 0);   // B, A kept
    EXPECT_EQ(lockA(), kRecordLocked);
    EXPECT_EQ(b.fetch(1 + 1024, r), kRecordLocked);
    ASSERT_EQ(peer->call("fetch 7"), 0);
    EXPECT_EQ(lockA(), 0);
    EXPECT_EQ(b.fetch(1 + 1024, r), 0);
}

TEST_F(TwoPrograms, DuplicateKeysAcrossPrograms)
{
    ASSERT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('D', 5)"), kDuplicateKey);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('A', 5)"), kDuplicateKey);
    EXPECT_EQ(valueOf("D"), 4);
}

TEST_F(TwoPrograms, RolledBackTransactionLeavesNothing)
{
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES ('X', 1)"), 0);
    ASSERT_EQ(run("INSERT INTO U VALUES ('X')"), 0);
    ASSERT_EQ(run("DELETE FROM T WHERE CODE = 'A'"), 0);
    EXPECT_EQ(valueOf("X"), 1);                                 // seen inside the transaction
    EXPECT_EQ(peer->call("open SELECT * FROM T WHERE CODE = 'X'"), 0);
    EXPECT_EQ(peer->call("fetch 1"), kEndOfData);               // not outside it
    ASSERT_EQ(run("ROLLBACK WORK"), 0);
    EXPECT_EQ(valueOf("X"), -1);
    EXPECT_EQ(valueOf("A"), 1);
    EXPECT_EQ(Query("SELECT * FROM U").all().size(), 0);

    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES ('Y', 1)"), 0);
    ASSERT_EQ(run("INSERT INTO U VALUES ('Y')"), 0);
    ASSERT_EQ(run("COMMIT WORK"), 0);
    EXPECT_EQ(peer->call("open SELECT * FROM U WHERE CODE = 'Y'"), 0);
    EXPECT_EQ(peer->call("fetch 1"), 0);
}

TEST_F(TwoPrograms, WriteAgainstAnOpenTransactionAnswersFileInUse)
{
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES ('W', 1)"), 0);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('V', 1)"), kFileLocked);   // after the engine's wait, retried by callers
    EXPECT_EQ(peer->call("run INSERT INTO U VALUES ('V')"), 0);                 // other files are free
    ASSERT_EQ(run("COMMIT WORK"), 0);
    EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('V', 1)"), 0);
    EXPECT_EQ(valueOf("V"), 1);
}

TEST_F(TwoPrograms, ProgramKilledMidTransactionLeavesTheFolderConsistent)
{
    ASSERT_EQ(peer->call("run START TRANSACTION"), 0);
    ASSERT_EQ(peer->call("run INSERT INTO T VALUES ('K', 1)"), 0);
    ASSERT_EQ(peer->call("run INSERT INTO U VALUES ('K')"), 0);
    ASSERT_EQ(peer->call("run UPDATE T SET N = 99"), 0);
    peer->kill9();
    EXPECT_EQ(valueOf("K"), -1);
    EXPECT_EQ(valueOf("A"), 1);
    EXPECT_EQ(Query("SELECT * FROM U").all().size(), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('K', 2)"), 0);   // nothing is left locked
    EXPECT_EQ(run("INSERT INTO U VALUES ('K')"), 0);
    EXPECT_EQ(valueOf("K"), 2);
}

} // namespace
