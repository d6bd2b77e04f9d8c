// A write that meets another program's write of the table's file waits for it within the
// engine's busy wait, also when it has read the file first (the record it compares, the rows a
// statement checks), which SQLite itself answers at once: a write that ends meanwhile is waited
// for, one kept past the busy wait answers 85 after it. Within the caller's own transaction the
// answer comes at once, as its reads may be out of date.
#include "twoprograms.h"

#include "xql/sqlitedb.h"
#include "xql/statements.h"

#include <QElapsedTimer>
#include <functional>

using namespace xqltest;
using namespace xql;

namespace {

class BusyWait : public TwoProgramsOnAFolder {
protected:
    void TearDown() override
    {
        setBusyRetry({});
        TwoProgramsOnAFolder::TearDown();
    }

    static int valueOf(const char* code)
    {
        Query q(QString("SELECT N FROM T WHERE CODE = '%1'").arg(code));
        QByteArray r;
        return q.fetch(1, r) == 0 ? qFromLittleEndian<qint16>(r.constData()) : -1;
    }
};

// This program's write of A: the record read without its lock and written back with N = 2
// through the primitive, or a statement (which reads the row anew at each try).
struct Write {
    const char* name;
    std::function<int16_t()> write;
    bool comparesRead;   // a change of the row since the read is refused (80)
};

int16_t writeRecordRead()
{
    Query q("SELECT * FROM T WHERE CODE = 'A'");
    QByteArray r;
    if (const int16_t st = q.fetch(1, r); st != kOk)
        return st;
    QByteArray buffer = QByteArray("\x06\x00", 2) + r;
    qToLittleEndian<qint16>(2, buffer.data() + 2 + 4);
    int32_t one = 1, one2 = 1;
    return xUpdate(q.cursor, one, "T", one2, buffer);
}

const Write kWrites[] = {
    {"record read and written back", writeRecordRead, true},
    {"statement", [] { return run("UPDATE T SET N = 2 WHERE CODE = 'A'"); }, false},
};

TEST_F(BusyWait, AWriteWaitsForAnotherProgramsWriteThatEndsWithinTheBusyWait)
{
    struct Case {
        const char* name;
        const char* other;   // the peer's write, in its transaction
        const char* end;     // how it ends, at this program's first try made again
        int16_t status;
        int a;               // A's N afterwards
    };
    const Case cases[] = {
        {"another row, committed", "UPDATE T SET N = 7 WHERE CODE = 'B'", "COMMIT WORK", kOk, 2},
        {"another row, rolled back", "UPDATE T SET N = 7 WHERE CODE = 'B'", "ROLLBACK WORK", kOk, 2},
        {"the same row, committed", "UPDATE T SET N = 5 WHERE CODE = 'A'", "COMMIT WORK", kConflict, 5},
    };
    for (const Write& w : kWrites) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(w.name) + ", " + c.name);
            ASSERT_EQ(run("UPDATE T SET N = 1 WHERE CODE = 'A'"), 0);
            ASSERT_EQ(peer->call("run START TRANSACTION"), 0);
            ASSERT_EQ(peer->call(QString("run ") + c.other), 0);
            int retries = 0;
            setBusyRetry([&] {
                if (retries++ == 0) {
                    EXPECT_EQ(peer->call(QString("run ") + c.end), 0);
                }
            });
            EXPECT_EQ(w.write(), w.comparesRead ? c.status : kOk);
            setBusyRetry({});
            EXPECT_GE(retries, 1);
            EXPECT_EQ(valueOf("A"), w.comparesRead ? c.a : 2);
        }
    }
}

TEST_F(BusyWait, AWriteAnswersFileLockedOnlyAfterTheBusyWaitWhenTheOtherWriteIsKept)
{
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(peer->call("run START TRANSACTION"), 0);
        ASSERT_EQ(peer->call("run UPDATE T SET N = 7 WHERE CODE = 'B'"), 0);
        int retries = 0;
        setBusyRetry([&] { ++retries; });
        QElapsedTimer waited;
        waited.start();
        EXPECT_EQ(w.write(), kFileLocked);
        EXPECT_GE(waited.elapsed(), kBusyWaitMs);
        setBusyRetry({});
        EXPECT_GE(retries, 1);
        ASSERT_EQ(peer->call("run COMMIT WORK"), 0);
        EXPECT_EQ(valueOf("A"), 1);
        EXPECT_EQ(valueOf("B"), 7);
        // Once the other write is over, it goes in.
        EXPECT_EQ(w.write(), kOk);
        EXPECT_EQ(valueOf("A"), 2);
        ASSERT_EQ(run("UPDATE T SET N = 1 WHERE CODE = 'A'"), 0);
    }
}

TEST_F(BusyWait, WithinTheProgramsOwnTransactionTheAnswerComesWithoutTriesMadeAgain)
{
    for (const Write& w : kWrites) {
        SCOPED_TRACE(w.name);
        ASSERT_EQ(run("START TRANSACTION"), 0);
        EXPECT_EQ(valueOf("A"), 1);   // the transaction reads the file
        ASSERT_EQ(peer->call("run START TRANSACTION"), 0);
        ASSERT_EQ(peer->call("run UPDATE T SET N = 7 WHERE CODE = 'B'"), 0);
        int retries = 0;
        setBusyRetry([&] { ++retries; });
        EXPECT_EQ(w.write(), kFileLocked);
        setBusyRetry({});
        EXPECT_EQ(retries, 0);
        ASSERT_EQ(run("ROLLBACK WORK"), 0);
        ASSERT_EQ(peer->call("run COMMIT WORK"), 0);
        EXPECT_EQ(valueOf("A"), 1);
        EXPECT_EQ(valueOf("B"), 7);
        ASSERT_EQ(run("UPDATE T SET N = 2 WHERE CODE = 'B'"), 0);
    }
}

} // namespace
