// Dir, GetAttr, Kill, MkDir, Name, folders and case-insensitive lookup on a real folder.
#include "winapi/machine.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"
#include "winapi/vbfiles.h"

#include "support/chemins.h"
#include "support/processes/tmpprive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace winapi;

namespace {

class Folder : public ::testing::Test {
protected:
    QTemporaryDir dir;
    void SetUp() override
    {
        for (const char* n : {"Alpha.TXT", "beta.txt", "gamma", ".hidden.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(n)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Sub")));
    }
    QStringList walk(const QString& pattern, int32_t attrs) const
    {
        QStringList out;
        for (QString n = Dir(dir.path() + QLatin1Char('/') + pattern, attrs); !n.isEmpty(); n = Dir())
            out << n;
        return out;
    }
};

} // namespace

TEST_F(Folder, DirMatchesWithoutCaseAndHonoursAttributes)
{
    struct Case { const char* pattern; int32_t attrs; QStringList expected; };
    const Case cases[] = {
        {"*.txt", vbNormal, {"Alpha.TXT", "beta.txt"}},
        {"*.*", vbNormal, {"Alpha.TXT", "beta.txt", "gamma"}},
        {"*.*", vbDirectory, {".", "..", "Alpha.TXT", "beta.txt", "gamma", "Sub"}},
        {"*", vbDirectory | vbHidden, {".", "..", ".hidden.txt", "Alpha.TXT", "beta.txt", "gamma", "Sub"}},
        {"*.txt", vbDirectory, {"Alpha.TXT", "beta.txt"}},
        {"*", vbHidden, {".hidden.txt", "Alpha.TXT", "beta.txt", "gamma"}},
        {"ALPHA.txt", vbNormal, {"Alpha.TXT"}},
        {"?eta.*", vbNormal, {"beta.txt"}},
        {"sub", vbDirectory, {"Sub"}},
        {"Sub/*", vbDirectory, {".", ".."}},
        {"sub", vbNormal, {}},
        {"nothing*", vbNormal, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(walk(QString::fromLatin1(c.pattern), c.attrs), c.expected) << c.pattern;
}

TEST_F(Folder, DirSharesOneSearchPosition)
{
    EXPECT_EQ(Dir(dir.path() + QStringLiteral("/*.txt")), QStringLiteral("Alpha.TXT"));
    // A second search in between restarts the walk: the first one is lost.
    EXPECT_EQ(Dir(dir.path() + QStringLiteral("/gamma")), QStringLiteral("gamma"));
    EXPECT_EQ(Dir(), QString());
    Err().clear();
    EXPECT_EQ(Dir(), QString());
    EXPECT_EQ(Err().number, vbErrInvalidCall);
}

TEST_F(Folder, AttributesAndStatements)
{
    EXPECT_EQ(GetAttr(dir.filePath(QStringLiteral("sub"))), vbDirectory);
    EXPECT_EQ(GetAttr(dir.filePath(QStringLiteral("gamma"))), vbArchive);
    EXPECT_EQ(GetAttr(dir.filePath(QStringLiteral(".hidden.txt"))) & vbHidden, vbHidden);
    EXPECT_EQ(GetAttr(dir.filePath(QStringLiteral("none"))), -1);
    // A folder's dot entries are folders, not hidden ones.
    EXPECT_EQ(GetAttr(dir.filePath(QStringLiteral("Sub/."))), vbDirectory);
    EXPECT_EQ(GetAttr(dir.filePath(QStringLiteral("Sub/.."))), vbDirectory);

    EXPECT_EQ(MkDir(dir.filePath(QStringLiteral("Sub"))), vbErrPathFileAccess);
    EXPECT_EQ(MkDir(dir.filePath(QStringLiteral("a/b"))), vbErrPathNotFound);
    EXPECT_EQ(MkDir(dir.filePath(QStringLiteral("new"))), 0);

    EXPECT_EQ(Name(dir.filePath(QStringLiteral("gamma")), dir.filePath(QStringLiteral("beta.txt"))), vbErrFileExists);
    EXPECT_EQ(Name(dir.filePath(QStringLiteral("none")), dir.filePath(QStringLiteral("x"))), vbErrFileNotFound);
    EXPECT_EQ(Name(dir.filePath(QStringLiteral("GAMMA")), dir.filePath(QStringLiteral("delta"))), 0);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("delta"))));

    EXPECT_EQ(Kill(dir.filePath(QStringLiteral("*.txt"))), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("beta.txt"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral(".hidden.txt")))); // hidden names need asking for
    EXPECT_EQ(Kill(dir.filePath(QStringLiteral("*.txt"))), vbErrFileNotFound);
}

TEST_F(Folder, ResolveCaseFindsEachComponent)
{
    QDir(dir.path()).mkpath(QStringLiteral("Sub/Deep"));
    EXPECT_EQ(resolveCase(dir.path() + QStringLiteral("\\SUB\\deep")), dir.filePath(QStringLiteral("Sub/Deep")));
    EXPECT_EQ(resolveCase(dir.path() + QStringLiteral("/sub/NewFile")), dir.filePath(QStringLiteral("Sub/NewFile")));
}

TEST(Folders, WindowsFolderFromSettings)
{
    qputenv("VORA_WINDOWS_DIR", "/tmp/win/");
    EXPECT_EQ(windowsDirectory(), QStringLiteral("/tmp/win"));
    EXPECT_EQ(systemDirectory(), QStringLiteral("/tmp/win/system32"));
    qunsetenv("VORA_WINDOWS_DIR");
    qputenv("XDG_CONFIG_HOME", "/tmp/xdg");
    EXPECT_EQ(windowsDirectory(), QStringLiteral("/tmp/xdg/vora"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(windowsDirectory(), QDir::homePath() + QStringLiteral("/.config/vora"));
    EXPECT_TRUE(tempDirectory().endsWith(u'/'));
}

namespace {

// What a program whose /tmp and home are its own finds (see avecDossiersPrives).
class RuntimeFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "gives the program a /tmp and a home of its own, which needs root";
        const passwd* me = ::getpwuid(::geteuid());
        const passwd* nobody = ::getpwnam("nobody");
        if (!me || !nobody)
            GTEST_SKIP() << "no passwd entry for root or nobody";
        home = QByteArray(me->pw_dir);
        nobodyUid = nobody->pw_uid;
        if (!home.startsWith('/') || home == "/" || !QFileInfo(QFile::decodeName(home)).isDir())
            GTEST_SKIP() << "root has no home folder of its own to mount over";
        own = "/tmp/vora-" + QByteArray::number(::geteuid());
        inHome = home + "/.cache/vora/run-" + QFile::encodeName(QSysInfo::machineHostName());
    }

    // `corps`'s faults, counted by `check`, as the forked program's answer. It works in the
    // sources' folder, which the private /tmp or home hides when the clone stands there.
    int inPrivateFolders(const std::function<void()>& corps)
    {
        const QByteArray sources = QFile::encodeName(test::chemin("VORA_SOURCE_DIR"));
        return test::avecDossiersPrives({{"/tmp", "1777"}, {home.constData(), "700"}}, [&] {
            corps();
            return std::min(faults, 100);
        }, sources.constData());
    }
    void check(bool ok, const std::string& what)
    {
        if (!ok) {
            std::cerr << what << '\n';
            ++faults;
        }
    }
    static QStringList tmp() { return QDir(QStringLiteral("/tmp")).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot); }
    static bool privateOfRoot(const QByteArray& path)
    {
        struct stat st {};
        return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode) && (st.st_mode & 07777) == 0700 && st.st_uid == 0;
    }

    QByteArray home, own, inHome;
    uid_t nobodyUid = 0;
    int faults = 0;
};

} // namespace

// The user's runtime folder (the instance lock, the register of the program's files) is one
// place however the program was started: "/tmp/vora-<uid>", made private, whatever
// XDG_RUNTIME_DIR and TMPDIR say; when that name is not a private folder of the user's (open to
// others, a link, another user's) or /tmp lets anyone remove names, a folder of the home the
// system gives; none when that cannot be had either. A folder another user controls is never
// used, nothing is made through a link, and no call makes a folder the next one does not use.
TEST_F(RuntimeFolder, IsOnePlaceThatNoOtherUserControls)
{
    struct Case {
        const char* name;
        const char* before;   // what stands in /tmp and the home before
        const char* expected; // "own" (/tmp/vora-<uid>), "home", "" (none)
    };
    const Case cases[] = {
        {"nothing there yet", "", "own"},
        {"made by an earlier program", "made", "own"},
        {"open to others", "open", "home"},
        {"a link to a private folder", "link", "home"},
        {"another user's", "other", "home"},
        {"a /tmp without its sticky bit", "loose", "home"},
        {"another user's, the home's cache a link", "other+link", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string before = c.before;
        const std::string expected = c.expected;
        const int faultsSeen = inPrivateFolders([&] {
            // The environment of a desktop session and of a terminal's: neither counts.
            check(::mkdir("/tmp/run", 0700) == 0 && ::mkdir("/tmp/tmp", 01777) == 0, "set-up");
            ::setenv("XDG_RUNTIME_DIR", "/tmp/run", 1);
            ::setenv("TMPDIR", "/tmp/tmp", 1);
            check(::mkdir("/tmp/elsewhere", 0700) == 0, "set-up");
            if (before == "made" || before == "open" || before.starts_with("other"))
                check(::mkdir(own.constData(), before == "open" ? 0777 : 0700) == 0 && ::chmod(own.constData(), before == "open" ? 0777 : 0700) == 0, "set-up");
            if (before.starts_with("other"))
                check(::chown(own.constData(), nobodyUid, nobodyUid) == 0, "set-up");
            if (before == "link")
                check(::symlink("/tmp/elsewhere", own.constData()) == 0, "set-up");
            if (before == "loose")
                check(::chmod("/tmp", 0777) == 0, "set-up");
            if (before == "other+link")
                check(::symlink("/tmp/elsewhere", (home + "/.cache").constData()) == 0, "set-up");
            const QStringList tmpBefore = tmp();

            const QString found = userRuntimeDirectory();
            const QByteArray want = expected == "own" ? own : expected == "home" ? inHome : QByteArray();
            check(found == QFile::decodeName(want), "found " + found.toStdString() + ", not " + want.toStdString());
            check(userRuntimeDirectory() == found, "a second call found another folder");
            if (!want.isEmpty())
                check(privateOfRoot(want), "not a private folder of the user's");
            QStringList tmpAfter = tmpBefore;
            if (expected == "own" && before.empty())
                tmpAfter << QFileInfo(QFile::decodeName(own)).fileName();
            tmpAfter.sort();
            QStringList now = tmp();
            now.sort();
            check(now == tmpAfter, "/tmp holds " + now.join(u' ').toStdString());
            check(QDir(QStringLiteral("/tmp/elsewhere")).isEmpty(), "something made through the link");
        });
        EXPECT_EQ(faultsSeen, 0) << "faults (on stderr above)";
    }
}

// scripts/run gives Qt the same place as its runtime folder when the session has none; when
// another user made that name first, it gives none (Qt then chooses), and no start leaves a
// folder behind.
TEST_F(RuntimeFolder, TheStartScriptTakesTheSamePlaceAndLeavesNoFolderBehind)
{
    // Sourced by a name relative to the sources' folder, which the program works in.
    const QByteArray script = "unset XDG_RUNTIME_DIR; source ./scripts/lib.sh && vora_runtime_folder 2>/dev/null; "
                              "printf %s \"${XDG_RUNTIME_DIR:-}\"";
    // A start: what the script exports as XDG_RUNTIME_DIR.
    const auto start = [&] {
        struct Close {
            void operator()(FILE* f) const { ::pclose(f); }
        };
        const std::unique_ptr<FILE, Close> shell(::popen(("bash -c '" + QByteArray(script).replace("'", "'\\''") + "'").constData(), "r"));
        QByteArray out;
        char buffer[512];
        for (size_t n; shell && (n = ::fread(buffer, 1, sizeof buffer, shell.get())) > 0;)
            out.append(buffer, qsizetype(n));
        return out;
    };
    for (const bool taken : {false, true}) {
        SCOPED_TRACE(taken ? "another user's" : "free");
        const int faultsSeen = inPrivateFolders([&] {
            if (taken)
                check(::mkdir(own.constData(), 0700) == 0 && ::chown(own.constData(), nobodyUid, nobodyUid) == 0, "set-up");
            const QByteArray first = start();
            const QStringList after = tmp();
            check(first == (taken ? QByteArray() : own), "the script gave \"" + first.toStdString() + '"');
            if (!taken)
                check(first == QFile::encodeName(userRuntimeDirectory()), "the program's place is another");
            for (int again = 0; again < 3; ++again)
                check(start() == first, "another start gave another folder");
            check(tmp() == after, "starts left " + tmp().join(u' ').toStdString());
            check(tmp() == QStringList{QFileInfo(QFile::decodeName(own)).fileName()}, "/tmp holds " + tmp().join(u' ').toStdString());
        });
        EXPECT_EQ(faultsSeen, 0) << "faults (on stderr above)";
    }
}

TEST(Machine, SettingsOverrideRegionalValuesAndVersion)
{
    qputenv("VORA_LOCALE_SDECIMAL", ";");
    qputenv("VORA_LOCALE_SMONTHOUSANDSEP", "");
    qputenv("VORA_WINDOWS_VERSION", "0A280105");
    EXPECT_EQ(localeInfo(LOCALE_SDECIMAL), QStringLiteral(";"));
    EXPECT_EQ(localeInfo(LOCALE_SMONTHOUSANDSEP), QString());
    EXPECT_EQ(getVersion(), 0x0A280105u);
    qunsetenv("VORA_LOCALE_SDECIMAL");
    qunsetenv("VORA_LOCALE_SMONTHOUSANDSEP");
    qunsetenv("VORA_WINDOWS_VERSION");
    EXPECT_FALSE(localeInfo(LOCALE_SDECIMAL).isEmpty());
    const QString order = localeInfo(LOCALE_IDATE);
    EXPECT_TRUE(order == u"0" || order == u"1" || order == u"2") << order.toStdString();
    EXPECT_EQ(getVersion(), 0x23F00206u);
}

// The regional values of a workstation of each language, as the ANSI call words them: the
// time separator is what stands between the hours and the minutes, even where it is a letter.
TEST(Machine, RegionalValuesOfEachLocale)
{
    for (const char* nom : {"VORA_LOCALE_SDECIMAL", "VORA_LOCALE_SMONTHOUSANDSEP", "VORA_LOCALE_ICURRENCY",
                            "VORA_LOCALE_SDATE", "VORA_LOCALE_STIME", "VORA_LOCALE_IDATE"})
        qunsetenv(nom);
    struct Cas { const char* locale; const char* heure; const char* date; const char* ordre; const char* decimal;
                 const char16_t* mille; const char* monnaie; };
    const Cas cas[] = {
        {"fr_CA", "h", "-", "2", ",", u"\u00A0", "3"},
        {"fr_FR", ":", "/", "1", ",", u"\u00A0", "3"},   // Qt's narrow no-break space is not in the code page
        {"en_US", ":", "/", "0", ".", u",", "0"},
        {"de_DE", ":", ".", "1", ",", u".", "3"},
        {"fi_FI", ".", ".", "1", ",", u"\u00A0", "3"},
        {"ko_KR", ":", ".", "2", ".", u",", "0"},           // "yy. M. d." and "AP h:mm"
        {"C", ":", " ", "1", ".", u",", "0"},               // "d MMM yyyy"
    };
    const QLocale avant;
    for (const Cas& c : cas) {
        QLocale::setDefault(QLocale(QString::fromLatin1(c.locale)));
        SCOPED_TRACE(c.locale);
        EXPECT_EQ(localeInfo(LOCALE_STIME), QString::fromLatin1(c.heure));
        EXPECT_EQ(localeInfo(LOCALE_SDATE), QString::fromLatin1(c.date));
        EXPECT_EQ(localeInfo(LOCALE_IDATE), QString::fromLatin1(c.ordre));
        EXPECT_EQ(localeInfo(LOCALE_SDECIMAL), QString::fromLatin1(c.decimal));
        EXPECT_EQ(localeInfo(LOCALE_SMONTHOUSANDSEP), QString::fromUtf16(c.mille));
        EXPECT_EQ(localeInfo(LOCALE_ICURRENCY), QString::fromLatin1(c.monnaie));
    }
    QLocale::setDefault(avant);
}

TEST(Machine, EnvironmentAndNames)
{
    qputenv("VORA_TEST_VARIABLE", "here");
    EXPECT_TRUE(environmentStrings().contains(QStringLiteral("VORA_TEST_VARIABLE=here")));
    qunsetenv("VORA_TEST_VARIABLE");
    EXPECT_FALSE(computerName().isEmpty());
}
