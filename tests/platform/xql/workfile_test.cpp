// The engine's whole-file writes (XQL.CHG, NOMINDEX.DDF): true only once the new text is in
// place, through any links to the file, and no change of the process's umask on the way.
#include "support/platform/appels.h"
#include "support/platform/liens.h"
#include "xql/failure.h"
#include "xql/workfile.h"
#include "xqltest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <unistd.h>

using namespace xqltest;

namespace {

QByteArray contents(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

// Every entry of a folder, links not followed.
QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

// A close that reports a lost write comes before the rename: the answer is false and the file is
// as it was, whether it was there or not; the failure names the file and the system's reason.
TEST(WholeFileWrites, AFailedCloseAnswersFalseAndLeavesTheFileAsItWas)
{
    for (const QByteArray& before : {QByteArray("old\n"), QByteArray()}) {
        SCOPED_TRACE(before.constData());
        QTemporaryDir dir;
        const QString path = dir.filePath("NOMINDEX.DDF");
        if (!before.isEmpty()) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
        }
        appels::failCloseOf(QFile::encodeName(path));
        const bool written = xql::writeWhole(path, "new\n");
        EXPECT_TRUE(appels::closeFailed());
        appels::failCloseOf({});
        EXPECT_FALSE(written);
        EXPECT_EQ(contents(path), before.isEmpty() ? QByteArray("missing") : before);
        EXPECT_EQ(entries(dir.path()), before.isEmpty() ? QStringList() : QStringList{"NOMINDEX.DDF"});
        EXPECT_EQ(xql::failureDetail(), path + " : " + qt_error_string(EIO));
        ASSERT_TRUE(xql::writeWhole(path, "new\n"));
        EXPECT_EQ(contents(path), "new\n");
    }
}

// A file reached through links is written where they lead; every link stays and nothing else
// is left beside the links or the file.
TEST(WholeFileWrites, AWriteThroughLinksReplacesTheFileTheyLeadTo)
{
    struct Case {
        const char* name;
        QStringList links;   // support/platform/liens.h
        bool exists;         // o/NOMINDEX.DDF is there before the write
    };
    const Case cases[] = {
        {"relative", {"db/NOMINDEX.DDF=../o/NOMINDEX.DDF"}, true},
        {"absolute", {"db/NOMINDEX.DDF=%/o/NOMINDEX.DDF"}, true},
        {"two links", {"m/mid=../o/NOMINDEX.DDF", "db/NOMINDEX.DDF=../m/mid"}, true},
        {"a file not made yet", {"db/NOMINDEX.DDF=../o/NOMINDEX.DDF"}, false},
        {"a linked folder", {"m/o=../o", "db/NOMINDEX.DDF=../m/o/NOMINDEX.DDF"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        for (const char* folder : {"db", "o", "m"})
            ASSERT_TRUE(QDir(dir.path()).mkdir(folder));
        if (c.exists) {
            QFile f(dir.filePath("o/NOMINDEX.DDF"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("old\n") == 4);
        }
        ASSERT_TRUE(makeLinks(dir.path(), c.links));
        const QStringList db = entries(dir.filePath("db")), m = entries(dir.filePath("m"));

        ASSERT_TRUE(xql::writeWhole(dir.filePath("db/NOMINDEX.DDF"), "new\n"));
        EXPECT_EQ(contents(dir.filePath("o/NOMINDEX.DDF")), "new\n");
        for (const QString& link : linkNames(c.links))
            EXPECT_TRUE(QFileInfo(dir.filePath(link)).isSymLink()) << link.toStdString();
        EXPECT_EQ(entries(dir.filePath("db")), db);
        EXPECT_EQ(entries(dir.filePath("m")), m);
        EXPECT_EQ(entries(dir.filePath("o")), QStringList{"NOMINDEX.DDF"});
    }
}

// The engine's changes and its login write XQL.CHG and NOMINDEX.DDF with the modes they must
// have and never change the process's umask, which another thread creating a file meanwhile
// would get.
TEST_F(Database, ChangesAndLoginsNeverChangeTheUmask)
{
    const int before = appels::umaskCalls();
    for (const char* statement : {"CREATE TABLE T USING 'T.MKD' (A INTEGER(2), B CHARACTER(4)) WITH INDEX (A UNIQUE)",
                                  "CREATE INDEX T_B ON T (B)", "START TRANSACTION",
                                  "CREATE TABLE N USING 'N.MKD' (A INTEGER(2))", "DROP TABLE T", "COMMIT WORK"}) {
        SCOPED_TRACE(statement);
        ASSERT_EQ(run(statement), 0);
    }
    xql::XQLStop();
    QFile list(QDir(folder).filePath("XQL.CHG"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly) && list.write("dropped - N.MKD\n") > 0);
    list.close();
    ASSERT_EQ(xql::XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(appels::umaskCalls(), before);
}

} // namespace
