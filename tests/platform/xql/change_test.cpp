// Dictionary changes inside transactions, a change of a live program left alone by another
// program's login, and damage left by earlier engines healed.
#include "support/xql/peer.h"
#include "xqltest.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace xqltest;
using namespace xql;

namespace {

class Changes : public Database {
protected:
    QString path(const QString& name) const { return QDir(folder).filePath(name); }
    QByteArray indexFile() const
    {
        QFile f(path("NOMINDEX.DDF"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }
    void SetUp() override
    {
        Database::SetUp();
        ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2), B CHARACTER(4)) WITH INDEX (A UNIQUE)"), 0);
        ASSERT_EQ(run("INSERT INTO T VALUES (1, 'a'), (2, 'b')"), 0);
    }
};

TEST_F(Changes, RolledBackTransactionTakesItsTablesAndIndexesBack)
{
    const QByteArray names = indexFile();
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO N VALUES (1)"), 0);
    ASSERT_EQ(run("CREATE INDEX T_B ON T (B)"), 0);
    ASSERT_EQ(run("DELETE FROM T WHERE A = 1"), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    EXPECT_EQ(run("SELECT * FROM T"), kTableNotFound);   // seen inside the transaction
    EXPECT_TRUE(QFile::exists(path("T.MKD")));            // the file goes only with the commit
    ASSERT_EQ(run("ROLLBACK WORK"), 0);

    EXPECT_EQ(run("SELECT * FROM N"), kTableNotFound);
    EXPECT_FALSE(QFile::exists(path("N.MKD")));
    EXPECT_EQ(Query("SELECT A FROM T").all().size(), 2);
    EXPECT_EQ(indexFile(), names);
    EXPECT_FALSE(QFile::exists(path("XQL.CHG")));
    EXPECT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);   // the name and the file are free again
    EXPECT_EQ(run("CREATE INDEX T_B ON T (B)"), 0);
}

TEST_F(Changes, CommittedTransactionKeepsEveryFileItsChangesLeft)
{
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO N VALUES (1)"), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T2.MKD' (A INTEGER(2))"), 0);
    ASSERT_EQ(run("COMMIT WORK"), 0);
    EXPECT_EQ(Query("SELECT * FROM N").all().size(), 1);
    EXPECT_FALSE(QFile::exists(path("T.MKD")));
    EXPECT_TRUE(QFile::exists(path("T2.MKD")));
    EXPECT_EQ(Query("SELECT * FROM T").all().size(), 0);
    EXPECT_EQ(indexFile(), QByteArray("N_P           A\r\n"));
    EXPECT_FALSE(QFile::exists(path("XQL.CHG")));
}

// Records written inside a transaction follow the dictionary changes made in it: a table made
// again with other columns takes the next record in its own layout.
TEST_F(Changes, RecordsWrittenInATransactionFollowItsChanges)
{
    ASSERT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);
    int32_t one = 1, one2 = 1;
    Query q("SET OPENMODE = NORMAL");
    ASSERT_EQ(q.status, 0);
    ASSERT_EQ(xInsert(q.cursor, one, "T", one2, QByteArray("\x06\x00\x03\x00" "c   ", 8)), 0);
    ASSERT_EQ(run("START TRANSACTION"), 0);
    ASSERT_EQ(xInsert(q.cursor, one, "N", one2, QByteArray("\x02\x00\x01\x00", 4)), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T2.MKD' (A INTEGER(4), B CHARACTER(2))"), 0);
    ASSERT_EQ(xInsert(q.cursor, one, "T", one2, QByteArray("\x06\x00\x07\x00\x00\x00" "xy", 8)), 0);
    ASSERT_EQ(xInsert(q.cursor, one, "N", one2, QByteArray("\x02\x00\x02\x00", 4)), 0);
    ASSERT_EQ(run("COMMIT WORK"), 0);
    EXPECT_EQ(Query("SELECT B FROM T WHERE A = 7").all(), QStringList({"xy"}));
    EXPECT_EQ(Query("SELECT A FROM N").all().size(), 2);
}

TEST_F(Changes, DroppedTableKeepsAFileAnotherTableStillUses)
{
    ASSERT_EQ(run("CREATE TABLE ALIAS IN DICTIONARY USING 'T.MKD' (A INTEGER(2), B CHARACTER(4))"), 0);
    ASSERT_EQ(run("DROP TABLE T"), 0);
    EXPECT_TRUE(QFile::exists(path("T.MKD")));
    EXPECT_EQ(Query("SELECT * FROM ALIAS").all().size(), 2);
}

TEST_F(Changes, LoginLeavesTheChangeOfALiveProgramAlone)
{
    XQLStop();   // the peer is forked while this program holds no database file open
    Peer peer(folder);
    ASSERT_TRUE(peer.started());
    ASSERT_EQ(peer.call("run START TRANSACTION"), 0);
    ASSERT_EQ(peer.call("run CREATE TABLE N USING 'N.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)"), 0);

    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_TRUE(QFile::exists(path("N.MKD")));   // not taken for a dead program's leftover
    EXPECT_EQ(run("CREATE INDEX T_B ON T (B)"), kFileLocked);   // one change at a time
    EXPECT_EQ(run("INSERT INTO T VALUES (3, 'c')"), 0);         // rows are not held up

    ASSERT_EQ(peer.call("run INSERT INTO N VALUES (1)"), 0);
    ASSERT_EQ(peer.call("run COMMIT WORK"), 0);
    EXPECT_EQ(Query("SELECT * FROM N").all().size(), 1);
    EXPECT_EQ(run("CREATE INDEX T_B ON T (B)"), 0);
}

TEST_F(Changes, LeftoversOfEarlierEnginesAreHealed)
{
    // An index built in the data file but missing from the dictionary, and NOMINDEX.DDF lost.
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path("T.MKD").toUtf8().constData(), &raw), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(raw, "CREATE INDEX k1 ON data (B)", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(raw);
    XQLStop();
    ASSERT_TRUE(QFile::remove(path("NOMINDEX.DDF")));

    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(indexFile(), QByteArray("T_P           A\r\n"));
    EXPECT_EQ(run("CREATE UNIQUE INDEX T_B ON T (B)"), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES (3, 'a')"), kDuplicateKey);   // the new index, not the stray one
    EXPECT_EQ(run("DROP INDEX T.T_B"), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES (3, 'a')"), 0);
}

} // namespace
