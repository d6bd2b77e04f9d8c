// A program that ends with its sessions open, without XQLStop (ending/ending.cpp, built with the
// engine under the address sanitizer): it ends with status 0 and its output, the sanitizer
// reports nothing, and the sessions closed as a program's end closes them: the transaction
// undone and its files settled, no lock or hold left.
#include "support/chemins.h"
#include "xqltest.h"

#include <QDir>
#include <QProcess>

using namespace xqltest;
using namespace xql;

TEST(ProgramEnd, SessionsLeftOpenCloseWithTheProgram)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + "/db/";
    ASSERT_EQ(CreateDatabase(folder), 0);
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (CODE CHARACTER(4), N INTEGER(2)) WITH INDEX (CODE UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO T VALUES ('A', 1), ('B', 2)"), 0);
    XQLStop();

    QProcess program;
    program.start(test::chemin("VORA_XQL_ENDING"), {folder});
    ASSERT_TRUE(program.waitForFinished(-1));
    const QByteArray errors = program.readAllStandardError();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << errors.constData();
    EXPECT_EQ(program.exitCode(), 0) << errors.constData();
    EXPECT_EQ(program.readAllStandardOutput(), "ended\n");
    EXPECT_FALSE(errors.contains("Sanitizer")) << errors.constData();

    // Before any login repairs anything: the change of the open transaction is gone with it.
    EXPECT_EQ(QDir(folder).entryList({"U.MKD", "*-journal", "*-mj*", "XQL.CHG"}, QDir::Files), QStringList());
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(run("SELECT * FROM U"), kTableNotFound);
    Query rows("SELECT * FROM T ORDER BY CODE");
    QByteArray r;
    EXPECT_EQ(rows.fetch(1 + 1024, r), 0);
    EXPECT_EQ(XQLHoldTable("T", true), 0);
    EXPECT_EQ(run("INSERT INTO T VALUES ('C', 3)"), kRecordLocked);   // this session's own hold
    EXPECT_EQ(XQLHoldTable("T", false), 0);
    EXPECT_EQ(rows.all(4), QStringList({"A", "B"}));
    XQLStop();
}
