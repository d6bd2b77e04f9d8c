// Dir, GetAttr, Kill, MkDir, Name, folders and case-insensitive lookup on a real folder.
#include "winapi/machine.h"
#include "winapi/paths.h"
#include "winapi/vberror.h"
#include "winapi/vbfiles.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>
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

// The folder of the user's own for a program's locks: $XDG_RUNTIME_DIR when it is a private
// folder of the user's, else "vora-<uid>" of the temporary folder, made private; a folder of
// that name that is open to others, a link, or another user's is never used.
TEST(Folders, UserRuntimeFolderIsPrivateToTheUser)
{
    struct Case {
        const char* name;
        const char* runtime;   // XDG_RUNTIME_DIR, relative to the case's folder ("" unset)
        const char* ownBefore; // what stands at <tmp>/vora-<uid> before: "", "open", "link", "other"
        const char* expected;  // relative to the case's folder; "" empty
    };
    const QString uid = QString::number(::geteuid());
    const QByteArray own = "tmp/vora-" + uid.toLatin1();
    const Case cases[] = {
        {"private runtime folder", "run", "", "run"},
        {"runtime folder open to others", "open", "", own.constData()},
        {"runtime folder through a link", "link", "", own.constData()},
        {"relative runtime folder", "rel", "", own.constData()},
        {"no runtime folder", "", "", own.constData()},
        {"own folder already made", "", "made", own.constData()},
        {"own folder open to others", "", "open", ""},
        {"own folder a link", "", "link", ""},
        {"own folder another user's", "", "other", ""},
    };
    const QByteArray runtimeBefore = qgetenv("XDG_RUNTIME_DIR"), tmpBefore = qgetenv("TMPDIR");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string ownBefore = c.ownBefore;
        if (ownBefore == "other" && ::geteuid() != 0) {
            std::cout << "skipped (needs root to give a folder to another user): " << c.name << '\n';
            continue;
        }
        QTemporaryDir root;
        const QDir at(root.path());
        for (const char* folder : {"run", "open", "tmp", "elsewhere"})
            ASSERT_TRUE(at.mkdir(QString::fromLatin1(folder)));
        ASSERT_TRUE(QFile::setPermissions(at.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_TRUE(QFile::setPermissions(at.filePath("elsewhere"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        ASSERT_EQ(::chmod(QFile::encodeName(at.filePath("open")).constData(), 0777), 0);
        ASSERT_TRUE(QFile::link(at.filePath("run"), at.filePath("link")));
        const QString ownPath = at.filePath(QString::fromLatin1(own));
        if (ownBefore == "made" || ownBefore == "open" || ownBefore == "other") {
            ASSERT_TRUE(at.mkdir(QString::fromLatin1(own)));
            ASSERT_EQ(::chmod(QFile::encodeName(ownPath).constData(), ownBefore == "open" ? 0777 : 0700), 0);
            if (ownBefore == "other") {
                ASSERT_EQ(::chown(QFile::encodeName(ownPath).constData(), 65534, 65534), 0);
            }
        } else if (ownBefore == "link") {
            ASSERT_TRUE(QFile::link(at.filePath("elsewhere"), ownPath));
        }
        if (*c.runtime)
            qputenv("XDG_RUNTIME_DIR", std::string(c.runtime) == "rel" ? QByteArray("run") : QFile::encodeName(at.filePath(QString::fromLatin1(c.runtime))));
        else
            qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(at.filePath("tmp")));
        const QString found = userRuntimeDirectory();
        EXPECT_EQ(found, *c.expected ? at.filePath(QString::fromLatin1(c.expected)) : QString());
        if (!found.isEmpty()) {
            struct stat st {};
            ASSERT_EQ(::lstat(QFile::encodeName(found).constData(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mode_t(0700));
            EXPECT_EQ(st.st_uid, ::geteuid());
        }
        EXPECT_TRUE(QDir(at.filePath("elsewhere")).isEmpty()) << "nothing made through the link";
    }
    qputenv("XDG_RUNTIME_DIR", runtimeBefore);
    if (runtimeBefore.isNull())
        qunsetenv("XDG_RUNTIME_DIR");
    qputenv("TMPDIR", tmpBefore);
    if (tmpBefore.isNull())
        qunsetenv("TMPDIR");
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
