// A database file replaced under its name by a copy of itself (a file sync, rsync without
// --inplace, a restore) while programs are logged in: what a program writes afterwards goes to
// the file the name stands for, where every program, logged in before or after, finds it; a
// transaction that wrote the file before it was replaced is refused at its commit, not lost.
#include "twoprograms.h"

#include <QDir>
#include <QFile>
#include <cstdio>
#include <functional>

using namespace xqltest;
using namespace xql;

namespace {

const char* kOrdered = "SELECT * FROM T ORDER BY CODE";

// The ways a user's tools put a copy in a file's place.
struct Replacement {
    const char* name;
    bool renamed;   // cp F x && mv x F; else rm F && cp x F
};
const Replacement kReplacements[] = {{"a copy renamed over it", true}, {"removed and copied back", false}};

class FilesReplaced : public TwoProgramsOnAFolder {
protected:
    bool replaceByCopy(const QString& name, bool renamed) const
    {
        const QString file = folder + name, copy = folder + name + ".copy";
        QFile::remove(copy);
        if (!QFile::copy(file, copy))
            return false;
        if (renamed)
            return std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(file).constData()) == 0;
        return QFile::remove(file) && QFile::copy(copy, file) && QFile::remove(copy);
    }

    // A record of T written through the record primitives: a new one, or over row A.
    static int16_t writeRecord(const char* code, bool over)
    {
        Query q("SELECT * FROM T WHERE CODE = 'A'");
        QByteArray r;
        if (over && q.fetch(1, r) != 0)
            return -1;
        QByteArray buffer = QByteArray("\x06\x00", 2) + QByteArray(code).leftJustified(4, ' ') + QByteArray("\x07\x00", 2);
        int32_t one = 1, one2 = 1;
        return over ? xUpdate(q.cursor, one, "T", one2, buffer) : xInsert(q.cursor, one, "T", one2, buffer);
    }

    // The status of the first row's read, in this program or another.
    static int firstRow(const QString& sql)
    {
        Query q(sql);
        QByteArray r;
        return q.status != 0 ? q.status : q.fetch(1, r);
    }
    static int firstRow(Peer& other, const QString& sql)
    {
        const int st = other.call("open " + sql);
        return st != 0 ? st : other.call("fetch 1");
    }

    // T's codes as a program that logs in now reads them.
    QStringList readAfter() const
    {
        Peer after(folder);
        QStringList codes;
        for (const char* code : {"A", "B", "C", "D", "E", "X"})
            if (firstRow(after, QString("SELECT * FROM T WHERE CODE = '%1'").arg(code)) == 0)
                codes << code;
        return codes;
    }
};

TEST_F(FilesReplaced, DictionaryChangesMadeAfterTheCopyReachEveryProgram)
{
    for (const Replacement& how : kReplacements) {
        SCOPED_TRACE(how.name);
        // Both programs have read the dictionary, and this one keeps a cursor open on T.
        Query mine(kOrdered);
        ASSERT_EQ(mine.fetch(1), QByteArray("A   \x01\x00", 6));
        ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
        ASSERT_TRUE(replaceByCopy("FILE.DDF", how.renamed));

        // A table made by this program, one dropped by the peer logged in before.
        ASSERT_EQ(run("CREATE TABLE V USING 'V.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)"), 0);
        ASSERT_EQ(run("INSERT INTO V VALUES ('v')"), 0);
        ASSERT_EQ(peer->call("run DROP TABLE U"), 0);
        Peer after(folder);
        for (Peer* other : {peer.get(), &after}) {
            SCOPED_TRACE(other == &after ? "logged in after" : "logged in before");
            EXPECT_EQ(firstRow(*other, "SELECT CODE FROM V"), 0);
            EXPECT_EQ(firstRow(*other, "SELECT CODE FROM U"), kTableNotFound);
        }
        EXPECT_EQ(run("SELECT CODE FROM U"), kTableNotFound);
        EXPECT_EQ(mine.fetch(2), QByteArray("B   \x02\x00", 6));   // the cursor opened before reads on

        ASSERT_EQ(after.call("run DROP TABLE V"), 0);
        EXPECT_EQ(run("SELECT CODE FROM V"), kTableNotFound);
        ASSERT_EQ(run("CREATE TABLE U USING 'U.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)"), 0);
        EXPECT_EQ(peer->call("open SELECT CODE FROM U"), 0);
        ASSERT_EQ(peer->call("free"), 0);
    }
}

TEST_F(FilesReplaced, RowsWrittenAfterTheCopyLandInTheFileTheNameStandsFor)
{
    const struct {
        const char* name;
        std::function<int16_t()> write;   // writes row D, or turns row A into X
        QStringList rows;
    } writes[] = {
        {"INSERT", [] { return run("INSERT INTO T VALUES ('D', 4)"); }, {"A", "B", "C", "D"}},
        {"UPDATE", [] { return run("UPDATE T SET CODE = 'X' WHERE CODE = 'A'"); }, {"B", "C", "X"}},
        {"xInsert", [] { return writeRecord("D", false); }, {"A", "B", "C", "D"}},
        {"xUpdate", [] { return writeRecord("X", true); }, {"B", "C", "X"}},
        {"the peer's INSERT", [this] { return static_cast<int16_t>(peer->call("run INSERT INTO T VALUES ('D', 4)")); },
         {"A", "B", "C", "D"}},
    };
    // T's file alone (a sync copies what changed), or with the dictionary (a restore).
    const QStringList replaced[] = {{"T.MKD"}, {"FILE.DDF", "T.MKD"}};
    for (const Replacement& how : kReplacements) {
        for (const QStringList& files : replaced) {
            for (const auto& w : writes) {
                SCOPED_TRACE(std::string(w.name) + ", " + how.name + ", " + files.join(' ').toStdString());
                // Both programs have T's file open.
                Query mine(kOrdered);
                ASSERT_EQ(mine.all(4), QStringList({"A", "B", "C"}));
                ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
                ASSERT_EQ(peer->call("fetch 1"), 0);
                for (const QString& file : files)
                    ASSERT_TRUE(replaceByCopy(file, how.renamed));

                ASSERT_EQ(w.write(), 0);
                EXPECT_EQ(readAfter(), w.rows);
                EXPECT_EQ(Query(kOrdered).all(4), w.rows);
                EXPECT_EQ(mine.all(4), w.rows);
                ASSERT_EQ(peer->call(QString("open ") + kOrdered), 0);
                qsizetype found = 0;
                for (int st = peer->call("fetch 1"); st == 0; st = peer->call("fetch 2"))
                    ++found;
                EXPECT_EQ(found, w.rows.size());

                ASSERT_EQ(run("DELETE FROM T"), 0);
                ASSERT_EQ(run("INSERT INTO T VALUES ('A', 1), ('B', 2), ('C', 3)"), 0);
            }
        }
    }
}

TEST_F(FilesReplaced, ATransactionThatWroteTheReplacedFileIsRefusedNotLost)
{
    const struct {
        const char* name;
        const char* file;
        const char* change;   // written inside the transaction
        const char* check;    // its first row read: 0 once the change is there
        const char* undo;
    } cases[] = {
        {"a table made", "FILE.DDF", "CREATE TABLE V USING 'V.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)",
         "SELECT Xf$Name FROM X$File WHERE Xf$Name = 'V'", "DROP TABLE V"},
        {"a location altered", "FILE.DDF", "ALTER TABLE U IN DICTIONARY USING 'U2.MKD'",
         "SELECT Xf$Name FROM X$File WHERE Xf$Loc = 'U2.MKD'", "ALTER TABLE U IN DICTIONARY USING 'U.MKD'"},
        {"a row written", "T.MKD", "INSERT INTO T VALUES ('D', 4)", "SELECT CODE FROM T WHERE CODE = 'D'",
         "DELETE FROM T WHERE CODE = 'D'"},
    };
    for (const Replacement& how : kReplacements) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + how.name);
            ASSERT_EQ(run("START TRANSACTION"), 0);
            ASSERT_EQ(run(c.change), 0);
            ASSERT_TRUE(replaceByCopy(c.file, how.renamed));
            EXPECT_EQ(run("COMMIT WORK"), kFileNotFound);

            // Nothing of it anywhere, and the session goes on at rest.
            Peer after(folder);
            EXPECT_NE(firstRow(c.check), 0);
            EXPECT_NE(firstRow(after, c.check), 0);
            EXPECT_EQ(run("COMMIT WORK"), 0);
            ASSERT_EQ(run(c.change), 0);
            EXPECT_EQ(firstRow(after, c.check), 0);
            EXPECT_EQ(firstRow(*peer, c.check), 0);
            ASSERT_EQ(run(c.undo), 0);
        }
    }
}

TEST_F(FilesReplaced, ATransactionThatWroteNoReplacedFileCommits)
{
    const struct {
        const char* name;
        bool readBefore;   // the transaction read the dictionary before the copy
    } cases[] = {{"nothing read before", false}, {"the dictionary read before", true}};
    for (const Replacement& how : kReplacements) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + how.name);
            ASSERT_EQ(run("START TRANSACTION"), 0);
            if (c.readBefore) {
                ASSERT_EQ(run("INSERT INTO T VALUES ('D', 4)"), 0);
            }
            ASSERT_TRUE(replaceByCopy("FILE.DDF", how.renamed));
            if (!c.readBefore) {
                ASSERT_TRUE(replaceByCopy("T.MKD", how.renamed));
                ASSERT_EQ(run("CREATE TABLE V USING 'V.MKD' (CODE CHARACTER(4))"), 0);
                ASSERT_EQ(run("INSERT INTO T VALUES ('D', 4)"), 0);
            }
            ASSERT_EQ(run("INSERT INTO T VALUES ('E', 5)"), 0);
            ASSERT_EQ(run("COMMIT WORK"), 0);
            EXPECT_EQ(readAfter(), QStringList({"A", "B", "C", "D", "E"}));
            if (!c.readBefore) {
                Peer after(folder);
                EXPECT_EQ(firstRow(after, "SELECT CODE FROM V"), kEndOfData);
                ASSERT_EQ(run("DROP TABLE V"), 0);
            }
            ASSERT_EQ(run("DELETE FROM T WHERE CODE = 'D' OR CODE = 'E'"), 0);
        }
    }
}

TEST_F(FilesReplaced, AMissingOrDamagedDictionaryInPlaceIsSaidSoUntilAWholeOneIsBack)
{
    const QString whole = folder + "FILE.DDF.whole";
    ASSERT_TRUE(QFile::copy(folder + "FILE.DDF", whole));
    const struct {
        const char* name;
        QByteArray bytes;   // what is put in the file's place; none: nothing
        int status;
    } cases[] = {
        {"missing", QByteArray(), kFileNotFound},
        {"random bytes", QByteArray(8192, 'x'), kDictionaryDamaged},
        {"a table's file", QByteArray(), kDictionaryDamaged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(folder + "FILE.DDF"));
        if (!c.bytes.isEmpty()) {
            QFile f(folder + "FILE.DDF");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        } else if (c.status == kDictionaryDamaged) {
            ASSERT_TRUE(QFile::copy(folder + "U.MKD", folder + "FILE.DDF"));   // an SQLite file, no dictionary
        }
        EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), c.status);
        EXPECT_EQ(run("CREATE TABLE V USING 'V.MKD' (CODE CHARACTER(4))"), c.status);
        if (c.status == kDictionaryDamaged) {
            EXPECT_EQ(XQLFailureDetail(), QDir(folder).absoluteFilePath("FILE.DDF"));
        }
        EXPECT_FALSE(QFile::exists(folder + "V.MKD"));

        QFile::remove(folder + "FILE.DDF");
        ASSERT_TRUE(QFile::copy(whole, folder + "FILE.DDF"));
        EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), 0);
        EXPECT_EQ(readAfter(), QStringList({"A", "B", "C", "D"}));
        ASSERT_EQ(run("DELETE FROM T WHERE CODE = 'D'"), 0);
    }
}

} // namespace
