// Dictionary changes inside transactions, a change of a live program left alone by another
// program's login, damage left by earlier engines healed, and the work files and change list
// that a login clears: only a killed writer's, never a user's file beside the dictionary.
#include "support/xql/peer.h"
#include "xqltest.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <sqlite3.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(bytes), bytes.size());
    }
    // A file's identity as XQL.CHG writes it.
    QByteArray identity(const QString& name) const
    {
        struct stat st = {};
        if (::stat(QFile::encodeName(path(name)).constData(), &st) != 0)
            return "none";
        return QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino));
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

// What a login does with the files that a leftover XQL.CHG lists: only a file the change made
// (or whose table it dropped), still the very file it listed and used by no table, goes.
TEST_F(Changes, LoginRemovesOnlyTheFilesACutShortChangeListsAsItsOwn)
{
    struct Case {
        const char* name;
        std::function<QByteArray()> prepare;   // makes the files, answers XQL.CHG's text
        const char* file;
        bool stays;
    };
    const auto copyOfT = [this](const QString& name) { EXPECT_TRUE(QFile::copy(path("T.MKD"), path(name))); };
    const Case cases[] = {
        {"a line of no change names a copy", [&] { copyOfT("COPIE.MKD"); return QByteArray("COPIE.MKD\n"); }, "COPIE.MKD", true},
        {"a made file replaced by a copy",
         [&] { copyOfT("COPIE.MKD"); return "made " + identity("T.MKD") + " COPIE.MKD\n"; }, "COPIE.MKD", true},
        {"a made file, still the one listed",
         [&] { copyOfT("N.MKD"); return "made " + identity("N.MKD") + " N.MKD\n"; }, "N.MKD", false},
        {"a made file killed before its identity, empty",
         [&] { write("N.MKD", {}); return QByteArray("made - N.MKD\n"); }, "N.MKD", false},
        {"a made file killed before its identity, holding data",
         [&] { copyOfT("N.MKD"); return QByteArray("made - N.MKD\n"); }, "N.MKD", true},
        {"a dropped table's file, its drop undone", [&] { return "dropped " + identity("T.MKD") + " T.MKD\n"; }, "T.MKD", true},
        {"a dropped table's file, unknown", [&] { copyOfT("N.MKD"); return QByteArray("dropped - N.MKD\n"); }, "N.MKD", true},
        {"a made file among lines naming files long gone",
         [&] {
             copyOfT("N.MKD");
             QByteArray text;
             for (int i = 0; i < 1000; ++i)
                 text += "made 1:" + QByteArray::number(i + 1) + " F" + QByteArray::number(i) + ".MKD\n";
             return text + "made " + identity("N.MKD") + " N.MKD\n" + text;
         },
         "N.MKD", false},
        {"a made file listed after a line of another identity",
         [&] { copyOfT("N.MKD"); return "made " + identity("T.MKD") + " N.MKD\nmade " + identity("N.MKD") + " N.MKD\n"; },
         "N.MKD", false},
        {"a made file's line ending in CR LF",
         [&] { copyOfT("N.MKD"); return "made " + identity("N.MKD") + " N.MKD\r\n"; }, "N.MKD", false},
        {"a made file whose name holds a blank",
         [&] { copyOfT("N 2.MKD"); return "made " + identity("N 2.MKD") + " N 2.MKD\n"; }, "N 2.MKD", false},
        {"a made file's line with a blank too many",
         [&] { copyOfT("N.MKD"); return "made  " + identity("N.MKD") + " N.MKD\n"; }, "N.MKD", true},
        {"a made file's identity not a number",
         [&] { copyOfT("N.MKD"); return "made " + identity("N.MKD") + "x N.MKD\n"; }, "N.MKD", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        XQLStop();
        QFile::remove(path("COPIE.MKD"));
        QFile::remove(path("N.MKD"));
        QFile::remove(path("N 2.MKD"));
        write("XQL.CHG", c.prepare());
        ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
        EXPECT_EQ(QFile::exists(path(c.file)), c.stays);
        EXPECT_FALSE(QFile::exists(path("XQL.CHG")));
        EXPECT_EQ(Query("SELECT A FROM T").all().size(), 2);
    }
}

// Files beside the dictionary that only look like the engine's: a user's copies, and the work
// files of earlier versions, which no lock or mark tells from a user's file.
const QStringList kUserFiles = {"XQL.CHG.backup", "NOMINDEX.DDF.SAUVE1", "NOMINDEX.DDF.old", "NOMINDEX.DDF.sauvegarde",
                                "NOMINDEX.DDF.a1B2c3", "XQL.CHG.Zz9Yy8", "T.MKD.a1B2c3", "XQL.CHG.writing-abc",
                                "NOMINDEX.DDF.writing-a1B2c3d"};

// The work files of the engine's whole-file writes that a writer killed before its rename left.
QStringList workFiles(const QString& folder)
{
    return QDir(folder).entryList({"XQL.CHG.writing-??????", "NOMINDEX.DDF.writing-??????"}, QDir::Files);
}

// Runs a statement in a forked program that ends, as if killed, with a work file written but
// not yet renamed; answers its exit code (70 when it ended there).
int killedWhileWriting(const QString& folder, const QString& statement)
{
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("VORA_XQL_CRASH_AT", "writing", 1);
        if (XQLLogin("", "", folder, folder, "", 0) != 0)
            _exit(1);
        run(statement);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The work file of a writer killed before its rename goes at the next login; the files of a
// user beside the dictionary stay through any number of logins, and so do the work files of
// live writers.
TEST_F(Changes, LoginRemovesOnlyTheWorkFilesOfDeadWriters)
{
    XQLStop();
    for (const QString& name : kUserFiles)
        write(name, "x");
    struct Killed {
        const char* statement;
        const char* workFile;   // the file whose work file it leaves
    };
    for (const Killed& k : {Killed{"CREATE TABLE N USING 'N.MKD' (A INTEGER(2))", "XQL.CHG.writing-"},
                            Killed{"CREATE INDEX T_B ON T (B)", "NOMINDEX.DDF.writing-"}}) {
        SCOPED_TRACE(k.statement);
        ASSERT_EQ(killedWhileWriting(folder, k.statement), 70);
        const QStringList left = workFiles(folder);
        ASSERT_EQ(left.size(), 1);
        EXPECT_TRUE(left[0].startsWith(k.workFile)) << left[0].toStdString();
        ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
        EXPECT_EQ(workFiles(folder), QStringList());
        XQLStop();
    }
    for (int login = 0; login < 3; ++login) {
        ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
        ASSERT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);
        ASSERT_EQ(run("DROP TABLE N"), 0);
        XQLStop();
    }
    for (const QString& name : kUserFiles)
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
}

// A work file whose writer is at work stays: its writer holds its lock, or makes a change.
TEST_F(Changes, LoginKeepsTheWorkFilesOfLiveWriters)
{
    QStringList work;
    XQLStop();
    {
        Peer peer(folder);
        ASSERT_TRUE(peer.started());
        ASSERT_EQ(peer.call("run START TRANSACTION"), 0);
        ASSERT_EQ(peer.call("run CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);
        // Work files made as the engine's writers make them, then let go by their writers.
        for (const char* file : {"NOMINDEX.DDF", "XQL.CHG"}) {
            QByteArray name;
            winapi::openWorkFile(path(file), winapi::kRewriteMark, name);
            ASSERT_FALSE(name.isEmpty());
            work << QFileInfo(QFile::decodeName(name)).fileName();
        }
        ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
        for (const QString& name : work)
            EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString() << " taken from a live change";
        ASSERT_EQ(peer.call("run ROLLBACK WORK"), 0);
    }
    XQLStop();
    {
        // Held by a writer of this program.
        const int held = ::open(QFile::encodeName(path(work[0])).constData(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(held, 0);
        ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
        ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
        EXPECT_TRUE(QFile::exists(path(work[0])));
        EXPECT_FALSE(QFile::exists(path(work[1])));
        ::close(held);
    }
    XQLStop();
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    for (const QString& name : work)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
}

// A NOMINDEX.DDF that links to a file elsewhere stays a link: the file it names is rewritten.
TEST_F(Changes, ALinkedIndexNamesFileIsWrittenThroughItsLink)
{
    const QString ailleurs = folder + "ailleurs/";
    ASSERT_TRUE(QDir().mkpath(ailleurs));
    ASSERT_TRUE(QFile::rename(path("NOMINDEX.DDF"), ailleurs + "NOMINDEX.DDF"));
    ASSERT_TRUE(QFile::link(ailleurs + "NOMINDEX.DDF", path("NOMINDEX.DDF")));
    ASSERT_EQ(run("CREATE INDEX T_B ON T (B)"), 0);
    EXPECT_TRUE(QFileInfo(path("NOMINDEX.DDF")).isSymLink());
    EXPECT_TRUE(indexFile().contains("T_B"));
    EXPECT_EQ(QDir(ailleurs).entryList(QDir::Files), QStringList{"NOMINDEX.DDF"});
}

// An XQL.CHG that is a folder refuses every change that lists a file, naming it and why.
TEST_F(Changes, AnUnusableChangeListIsNamedWithItsReason)
{
    ASSERT_TRUE(QDir().mkpath(path("XQL.CHG")));
    for (const char* statement : {"CREATE TABLE N USING 'N.MKD' (A INTEGER(2))", "DROP TABLE T"}) {
        SCOPED_TRACE(statement);
        EXPECT_EQ(run(statement), kEngineFailure);
        EXPECT_EQ(XQLFailureDetail(), path("XQL.CHG") + " : Is a directory");
    }
    EXPECT_EQ(Query("SELECT A FROM T").all().size(), 2);
    EXPECT_FALSE(QFile::exists(path("N.MKD")));
    ASSERT_TRUE(QDir().rmdir(path("XQL.CHG")));
    EXPECT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);
    EXPECT_EQ(XQLFailureDetail(), QString());
}

// A long change list repeating one entry is settled: the file it lists goes, the list with it.
// This proves the result only, with no bound on the time it takes: the speed of a login over a
// long list (repeated and distinct lines) is measured in bench/xql_login.cpp.
TEST_F(Changes, ALongChangeListIsSettled)
{
    ASSERT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);
    ASSERT_EQ(run("DROP TABLE N IN DICTIONARY"), 0);
    XQLStop();
    const QByteArray line = "made " + identity("N.MKD") + " N.MKD\n";
    QByteArray text;
    text.reserve(line.size() * 2000000);
    for (int i = 0; i < 2000000; ++i)
        text += line;
    write("XQL.CHG", text);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_FALSE(QFile::exists(path("N.MKD")));
    EXPECT_FALSE(QFile::exists(path("XQL.CHG")));
    EXPECT_EQ(Query("SELECT A FROM T").all().size(), 2);
}

} // namespace
