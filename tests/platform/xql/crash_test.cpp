// Table and index changes of a program killed at each step: after the next login the change is
// wholly there or wholly absent, the dictionary, the data files and NOMINDEX.DDF agree, nothing
// is left behind, and the next change succeeds.
#include "xqltest.h"

#include <QDir>
#include <QFile>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace xqltest;
using namespace xql;

namespace {

constexpr int kCrashExit = 70;   // what the engine's test hook exits with

struct Closer { void operator()(sqlite3* db) const { sqlite3_close_v2(db); } };
using Db = std::unique_ptr<sqlite3, Closer>;

Db openReadOnly(const QString& path)
{
    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    return Db(raw);
}

std::set<QString> texts(sqlite3* db, const QString& sql)
{
    std::set<QString> out;
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &s, nullptr) == SQLITE_OK)
        while (sqlite3_step(s) == SQLITE_ROW)
            out.insert(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))).trimmed());
    sqlite3_finalize(s);
    return out;
}

// The index names that NOMINDEX.DDF lists, each at the start of its line.
std::set<QString> listedIndexes(const QString& folder)
{
    QFile f(QDir(folder).filePath("NOMINDEX.DDF"));
    std::set<QString> out;
    if (!f.open(QIODevice::ReadOnly))
        return {"<missing>"};
    for (const QString& line : QString::fromLatin1(f.readAll()).split("\r\n", Qt::SkipEmptyParts))
        out.insert(line.section(' ', 0, 0));
    return out;
}

// Everything in the folder that disagrees (empty when all agree), read behind the engine's back: a table without its
// file or with other indexes than the dictionary's, a file no table uses, a journal or change
// list left over, NOMINDEX.DDF naming other indexes than the dictionary.
std::string disagreements(const QString& folder)
{
    QStringList found;
    const QDir dir(folder);
    Db dict = openReadOnly(dir.filePath("FILE.DDF"));
    std::set<QString> used = {"FILE.DDF", "NOMINDEX.DDF", "XQL.LCK"};
    for (const QString& row : texts(dict.get(), "SELECT \"Xf$Id\" || '|' || \"Xf$Loc\" FROM \"X$File\" WHERE \"Xf$Flags\" & 16 = 0")) {
        const QString id = row.section('|', 0, 0), location = row.section('|', 1).trimmed();
        used.insert(location);
        if (!QFile::exists(dir.filePath(location))) {
            found << "no file " + location;
            continue;
        }
        Db data = openReadOnly(dir.filePath(location));
        if (texts(data.get(), "SELECT name FROM sqlite_master WHERE type = 'table'") != std::set<QString>{"data"})
            found << "no rows table in " + location;
        std::set<QString> wanted;
        for (const QString& n : texts(dict.get(), "SELECT DISTINCT \"Xi$Number\" FROM \"X$Index\" WHERE \"Xi$File\" = " + id))
            wanted.insert("k" + n);
        if (texts(data.get(), "SELECT name FROM sqlite_master WHERE type = 'index'") != wanted)
            found << "indexes of " + location + " differ from X$Index";
    }
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden))
        if (!used.count(name))
            found << "left over " + name;
    if (listedIndexes(folder) != texts(dict.get(), "SELECT name FROM \"xql$IndexName\""))
        found << "NOMINDEX.DDF out of step";
    return found.join("; ").toStdString();
}

// Inside SQLite's commit of a transaction over several files: a file system that ends the
// program once SQLite has made the super-journal, before it lists any journal in it
// ("superjournalmade"); when SQLite is about to delete the super-journal ("superjournal": all
// files written, nothing committed: rolled back at the next opening); or, once it is gone, at
// the first journal ("journal": all committed).
namespace commit {
sqlite3_vfs* base = nullptr;
sqlite3_vfs killer;
const char* killedAt = "";   // the step that ends the program
bool superJournalGone = false;

bool at(const char* step)
{
    return std::strcmp(killedAt, step) == 0;
}

int openFile(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags)
{
    const int rc = base->xOpen(base, name, file, flags, outFlags);
    if (rc == SQLITE_OK && (flags & SQLITE_OPEN_SUPER_JOURNAL) && at("superjournalmade"))
        _exit(kCrashExit);
    return rc;
}

int deleteFile(sqlite3_vfs*, const char* name, int syncDir)
{
    const bool super = std::strstr(name, "-mj") != nullptr;
    if (super && at("superjournal"))
        _exit(kCrashExit);
    if (!super && superJournalGone && std::strstr(name, "-journal") && at("journal"))
        _exit(kCrashExit);
    const int rc = base->xDelete(base, name, syncDir);
    superJournalGone = superJournalGone || super;
    return rc;
}

bool install(const char* step)
{
    if (std::strcmp(step, "superjournalmade") != 0 && std::strcmp(step, "superjournal") != 0
        && std::strcmp(step, "journal") != 0)
        return false;
    base = sqlite3_vfs_find(nullptr);
    killer = *base;
    killer.zName = "killer";
    killer.xOpen = openFile;
    killer.xDelete = deleteFile;
    killedAt = step;
    sqlite3_vfs_register(&killer, 1);
    return true;
}
} // namespace commit

// Runs statements in a forked program told to end at `step`; answers its exit code: 70 when it
// ended there, 0 when every statement ran without reaching it, another on a failed statement.
int runUntil(const QString& folder, const char* step, const QStringList& statements)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (!commit::install(step))
            setenv("VORA_XQL_CRASH_AT", step, 1);
        if (XQLLogin("", "", folder, folder, "", 0) != 0)
            _exit(1);
        for (const QString& s : statements)
            if (run(s) != 0)
                _exit(2);
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int rows(const QString& sql)
{
    Query q(sql);
    return q.status == 0 ? static_cast<int>(q.all().size()) : -q.status;
}

// One change: its statements, those that undo it, whether it is there (1), absent (0) or half
// there (-1), and the steps it passes before its commit ("superjournalmade" and "superjournal"
// for a change that commits several files together, whose "journal" step then comes after the
// commit).
struct Kind {
    const char* name;
    QStringList change, inverse;
    std::function<int(const QString& folder)> there;
    std::vector<const char*> beforeCommit;
};

// 1 when the table is gone, 0 when it holds `count` rows, -1 otherwise.
int gone(const char* table, int count)
{
    const int n = rows(QString("SELECT * FROM ") + table);
    return n == -kTableNotFound ? 1 : n == count ? 0 : -1;
}

const char* kTable = "CREATE TABLE T USING 'T.MKD' (A INTEGER(2), B CHARACTER(4)) WITH INDEX (A UNIQUE, B)";
const char* kRows = "INSERT INTO T VALUES (1, 'a'), (2, 'b')";

const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"CreateTable",
         {"CREATE TABLE N USING 'N.MKD' (A INTEGER(2), B CHARACTER(4)) WITH INDEX (A UNIQUE, B)"},
         {"DROP TABLE N"},
         [](const QString&) { const int g = gone("N", 0); return g < 0 ? g : 1 - g; },
         {"intent", "file", "built", "superjournalmade", "superjournal"}},
        {"DropTable", {"DROP TABLE T"}, {kTable, kRows}, [](const QString&) { return gone("T", 2); }, {"intent", "built"}},
        {"CreateIndex",
         {"CREATE UNIQUE INDEX T_X ON T (B DESC)"},
         {"DROP INDEX T.T_X"},
         [](const QString& f) { return static_cast<int>(listedIndexes(f).count("T_X")); },
         {"built", "superjournalmade", "superjournal"}},
        {"DropIndex",
         {"DROP INDEX T.T_1"},
         {"CREATE INDEX T_1 ON T (B)"},
         [](const QString& f) { return 1 - static_cast<int>(listedIndexes(f).count("T_1")); },
         {"built", "superjournalmade", "superjournal"}},
        {"CreateTableInTransaction",
         {"START TRANSACTION", "INSERT INTO T VALUES (5, 'e')", "CREATE TABLE N USING 'N.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)",
          "INSERT INTO N VALUES (1)", "COMMIT WORK"},
         {"DROP TABLE N", "DELETE FROM T WHERE A = 5"},
         [](const QString&) {
             const int n = rows("SELECT * FROM N"), t = rows("SELECT * FROM T WHERE A = 5");
             return n == 1 && t == 1 ? 1 : n == -kTableNotFound && t == 0 ? 0 : -1;
         },
         {"intent", "file", "built", "superjournalmade", "superjournal"}},
        {"DropTableInTransaction",
         {"START TRANSACTION", "DELETE FROM T WHERE A = 1", "DROP TABLE T", "COMMIT WORK"},
         {kTable, kRows},
         [](const QString&) { return gone("T", 2); },
         {"intent", "built", "superjournalmade", "superjournal"}},
    };
    return all;
}

struct Cut {
    size_t kind;
    const char* step;
    bool there;   // the change is there once the program killed at the step is gone
};

void PrintTo(const Cut& c, std::ostream* os)
{
    *os << kinds()[c.kind].name << " killed at " << c.step;
}

std::vector<Cut> cuts()
{
    std::vector<Cut> out;
    for (size_t k = 0; k < kinds().size(); ++k) {
        bool severalFiles = false;
        for (const char* step : kinds()[k].beforeCommit) {
            out.push_back({k, step, false});
            severalFiles = severalFiles || std::strcmp(step, "superjournal") == 0;
        }
        if (severalFiles)
            out.push_back({k, "journal", true});
        for (const char* step : {"committed", "settled", "named"})
            out.push_back({k, step, true});
    }
    return out;
}

class KilledMidChange : public Database, public ::testing::WithParamInterface<Cut> {
protected:
    void SetUp() override
    {
        Database::SetUp();
        ASSERT_EQ(run(kTable), 0);
        ASSERT_EQ(run(kRows), 0);
        XQLStop();   // the child is forked while this program holds no database file open
    }
};

TEST_P(KilledMidChange, IsWhollyThereOrAbsentAndTheNextChangeSucceeds)
{
    const Cut cut = GetParam();
    const Kind& kind = kinds()[cut.kind];
    ASSERT_EQ(runUntil(folder, cut.step, kind.change), kCrashExit) << "the change never reached " << cut.step;
    ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(disagreements(folder), "");
    EXPECT_EQ(kind.there(folder), cut.there ? 1 : 0);

    const QStringList& first = cut.there ? kind.inverse : kind.change;
    const QStringList& second = cut.there ? kind.change : kind.inverse;
    for (const QString& s : first + second)
        EXPECT_EQ(run(s), 0) << s.toStdString();
    EXPECT_EQ(kind.there(folder), cut.there ? 1 : 0);
    EXPECT_EQ(disagreements(folder), "");
}

INSTANTIATE_TEST_SUITE_P(EveryStep, KilledMidChange, ::testing::ValuesIn(cuts()),
                         [](const ::testing::TestParamInfo<Cut>& i) {
                             return std::string(kinds()[i.param.kind].name) + "_" + i.param.step;
                         });

} // namespace
