// Work files: their modes made without the process's umask, a lock that fails leaving nothing
// behind, long names, the file put in place only once its writes are known whole, and what a
// killed writer left removed by the next while a live writer's stays.
#include "support/platform/appels.h"
#include "winapi/fdwrite.h"
#include "winapi/profile.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace winapi;

namespace {

const QString kMark = QStringLiteral(".test-");

class WorkFiles : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    static mode_t modeOf(const QByteArray& name)
    {
        struct stat st {};
        return ::stat(name.constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    }
    void make(const QString& name, mode_t mode) const
    {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(::chmod(QFile::encodeName(path(name)).constData(), mode), 0);
    }
};

// A mask the test sets behind the watched umask(), and puts back.
class Mask {
public:
    explicit Mask(mode_t mask) : old_(mode_t(::syscall(SYS_umask, mask))) {}
    ~Mask() { ::syscall(SYS_umask, old_); }
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

private:
    mode_t old_;
};

// Every way a work file or a rewritten file gets its mode, under an umask of 027: a new file's
// is 0640 (the kernel's), a replaced file's stays, a given one is given; and no call changes the
// umask, which another thread creating a file meanwhile would get.
TEST_F(WorkFiles, ModesAreMadeWithoutChangingTheUmask)
{
    const Mask mask(027);
    struct Case {
        const char* name;
        std::optional<mode_t> existing;
        std::optional<mode_t> given;
        mode_t expected;
    };
    const Case cases[] = {
        {"new", std::nullopt, std::nullopt, 0640},
        {"private", 0600, std::nullopt, 0600},
        {"shared", 0664, std::nullopt, 0664},
        {"program", 0755, std::nullopt, 0755},
        {"given", std::nullopt, 0700, 0700},
        {"givenOverExisting", 0644, 0604, 0604},
    };
    const int before = appels::umaskCalls();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        if (c.existing)
            make(name, *c.existing);
        WorkFile file(path(name), kMark, c.given);
        ASSERT_TRUE(file.ok()) << strerror(errno);
        EXPECT_EQ(modeOf(file.name()), c.expected);
        ASSERT_TRUE(writeAll(file.fd(), "text") && file.flush(false) && file.rename());
        EXPECT_EQ(modeOf(QFile::encodeName(path(name))), c.expected);

        QByteArray unique;
        const Fd fd = createUnique(QFile::encodeName(path(name)) + ".u", c.given, unique);
        ASSERT_TRUE(fd.ok());
        EXPECT_EQ(modeOf(unique), c.given.value_or(0640));
        ASSERT_EQ(::unlink(unique.constData()), 0);
    }
    // A settings file written anew, and one rewritten.
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"), path("new.ini")));
    EXPECT_EQ(modeOf(QFile::encodeName(path("new.ini"))), mode_t(0640));
    make("private.ini", 0600);
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("V"), path("private.ini")));
    EXPECT_EQ(modeOf(QFile::encodeName(path("private.ini"))), mode_t(0600));
    EXPECT_EQ(appels::umaskCalls(), before) << "the umask was changed";
}

// A lock that fails takes its work file with it: a busy lock is tried again on a new file, a
// lock the file system refuses fails at once; either way only the file handed over is left.
TEST_F(WorkFiles, AFailedLockLeavesNoFileBehind)
{
    struct Case {
        const char* name;
        int failures;
        int error;
        bool made;
    };
    const Case cases[] = {
        {"BusyThreeTimes", 3, EWOULDBLOCK, true},
        {"BusyEveryTime", 1000, EWOULDBLOCK, false},
        {"Refused", 1, ENOLCK, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        appels::failExclusiveLocks(c.failures, c.error);
        QByteArray name;
        errno = 0;
        Fd fd = openWorkFile(path("FILE"), kMark, name);
        const int error = errno;
        appels::failExclusiveLocks(0);
        EXPECT_EQ(fd.ok(), c.made);
        if (c.made) {
            EXPECT_EQ(files(), QStringList{QFileInfo(QFile::decodeName(name)).fileName()});
            EXPECT_EQ(::flock(fd.get(), LOCK_EX | LOCK_NB), 0);
            ASSERT_EQ(::unlink(name.constData()), 0);
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_EQ(files(), QStringList());
        }
    }
}

// A name too long to take the mark is shortened; its work files are still known for its own,
// and a dead writer's goes while a live one's stays.
TEST_F(WorkFiles, ALongNameIsShortenedAndItsWorkFilesKnown)
{
    for (const QString& name : {QString(250, u'n'), QString(126, QChar(0xE9)), QStringLiteral("with[brackets]*")}) {
        SCOPED_TRACE(name.size());
        QByteArray dead, live;
        {
            const Fd fd = openWorkFile(path(name), kMark, dead);
            ASSERT_TRUE(fd.ok()) << strerror(errno);
        }
        const Fd held = openWorkFile(path(name), kMark, live);
        ASSERT_TRUE(held.ok());
        for (const QByteArray& work : {dead, live})
            EXPECT_TRUE(isWorkFileName(QFileInfo(QFile::decodeName(work)).fileName(), name, kMark));
        EXPECT_FALSE(isWorkFileName(QFileInfo(QFile::decodeName(live)).fileName(), "x" + name, kMark));
        removeDeadWorkFiles(path(name), kMark);
        EXPECT_FALSE(QFile::exists(QFile::decodeName(dead)));
        EXPECT_TRUE(QFile::exists(QFile::decodeName(live)));
        ASSERT_EQ(::unlink(live.constData()), 0);
    }
}

// A close that reports a lost write fails the write before the rename: the file stays as it
// was, the work file goes. A work file never put in place goes with its owner.
TEST_F(WorkFiles, AFailedCloseLeavesTheFileAsItWas)
{
    {
        QFile f(path("FILE"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("old") == 3);
    }
    for (const bool sync : {false, true}) {
        SCOPED_TRACE(sync);
        WorkFile file(path("FILE"), kMark);
        ASSERT_TRUE(file.ok());
        ASSERT_TRUE(writeAll(file.fd(), "new"));
        appels::failCloseOf(QFile::encodeName(path("FILE")));
        EXPECT_FALSE(file.flush(sync) && file.rename());
        EXPECT_TRUE(appels::closeFailed());
        appels::failCloseOf({});
        QFile f(path("FILE"));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "old");
        EXPECT_EQ(files(), QStringList{"FILE"});
    }
    {
        const WorkFile abandoned(path("FILE"), kMark);
        ASSERT_TRUE(abandoned.ok());
        EXPECT_EQ(files().size(), 2);
    }
    EXPECT_EQ(files(), QStringList{"FILE"});
}

// Of a folder's files, a writer's own that no live program holds go: the work files of one mark
// whatever file each was to replace. A held one, another mark's, and names of the same look
// without the whole suffix or without a file's name stay.
TEST_F(WorkFiles, TheDeadWorkFilesOfAFolderGoAndTheHeldOnesStay)
{
    struct Case {
        const char* name;
        bool held;
        bool stays;
    };
    const Case cases[] = {
        {"a.txt.test-Ab12Cd", false, false},
        {"b.txt.test-Ab12Cd", true, true},
        {"c.txt.other-Ab12Cd", false, true},
        {"d.txt.test-Ab12", false, true},
        {"e.txt.test-Ab12C!", false, true},
        {".test-Ab12Cd", false, true},
    };
    std::vector<Fd> holds;
    for (const Case& c : cases) {
        if (c.held) {
            holds.push_back(createHeld(path(QString::fromLatin1(c.name))));
            ASSERT_TRUE(holds.back().ok());
        } else {
            make(QString::fromLatin1(c.name), 0644);
        }
    }
    removeDeadWorkFilesIn(dir.path(), kMark);
    for (const Case& c : cases)
        EXPECT_EQ(QFile::exists(path(QString::fromLatin1(c.name))), c.stays) << c.name;
}

// A settings write killed before its rename leaves its marked work file and the file as it
// was; the next rewrite of the file removes it, and leaves a live writer's work file and a file
// of an earlier version's shape, which nothing tells from a copy of the user's.
TEST_F(WorkFiles, ASettingsWriteKilledBeforeItsRenameLeavesNothingAfterTheNext)
{
    const QString ini = path("VORA.INI");
    const QByteArray before = "[S]\r\nK=1\r\nL=2\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(before) == before.size());
    }
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        appels::killAtCloseOf(kRewriteMark.toUtf8());
        writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("changed"), ini);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed in its write";
    const QStringList left = files();
    ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
    ASSERT_TRUE(isWorkFileName(left.first() == "VORA.INI" ? left.last() : left.first(), "VORA.INI", kRewriteMark));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
    }

    make("VORA.INI.a1B2c3", 0644);
    const WorkFile live(ini, kRewriteMark);
    ASSERT_TRUE(live.ok());
    const QString liveName = QFileInfo(QFile::decodeName(live.name())).fileName();
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("again"), ini));
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QString(), ini), QStringLiteral("again"));
    QStringList expected{"VORA.INI", "VORA.INI.a1B2c3", liveName};
    expected.sort();
    QStringList got = files();
    got.sort();
    EXPECT_EQ(got, expected);
}

} // namespace

namespace {

// Of the files a name takes for ours, a dead one that bears our mark and is this user's goes;
// one without the mark (a file of the user's named like ours), another user's, an empty one, a
// held one (by createHeld, from before its mark was written), a link and a folder stay.
TEST_F(WorkFiles, OnlyThisUsersDeadMarkedFilesGo)
{
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        QByteArray bytes;
        bool otherUser;
        bool held;
        bool stays;
    };
    const QList<Case> cases = {
        {"ours.dead", "MARK and the rest", false, false, false},
        {"ours.user", "a letter of the user's", false, false, true},
        {"ours.empty", "", false, false, true},
        {"ours.other", "MARK of someone else", true, false, true},
        {"ours.held", "MARK of a live program", false, true, true},
        {"theirs.dead", "MARK but not our name", false, false, true},
    };
    std::vector<Fd> holds;
    for (const Case& c : cases) {
        if (c.otherUser && !root)
            continue;
        const QString name = path(QString::fromLatin1(c.name));
        if (c.held) {
            holds.push_back(createHeld(name));
            ASSERT_TRUE(holds.back().ok());
            ASSERT_EQ(::write(holds.back().get(), c.bytes.constData(), size_t(c.bytes.size())), c.bytes.size());
            // Never made twice: the name is taken.
            EXPECT_FALSE(createHeld(name).ok());
            EXPECT_EQ(errno, EEXIST);
        } else {
            QFile f(name);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(c.bytes) == c.bytes.size());
        }
        if (c.otherUser) {
            ASSERT_EQ(::chown(QFile::encodeName(name).constData(), 65534, 65534), 0);
        }
    }
    ASSERT_EQ(::symlink(QFile::encodeName(path("ours.dead")).constData(), QFile::encodeName(path("ours.link")).constData()), 0);
    ASSERT_TRUE(QDir(dir.path()).mkdir("ours.folder"));

    const auto isOurs = [](QStringView name) { return name.startsWith(u"ours."); };
    const auto marked = [](QByteArrayView first) { return first.startsWith("MARK"); };
    removeDeadMarkedFiles(dir.path(), isOurs, marked);
    for (const Case& c : cases) {
        if (root || !c.otherUser) {
            EXPECT_EQ(QFile::exists(path(QString::fromLatin1(c.name))), c.stays) << c.name;
        }
    }
    EXPECT_TRUE(QFileInfo(path("ours.link")).isSymLink());
    EXPECT_TRUE(QFileInfo(path("ours.folder")).isDir());

    // The live program's file goes with its own removal, and only while the name is its file's.
    const QString live = path("ours.held");
    EXPECT_TRUE(removeHeld(holds.back(), live));
    EXPECT_FALSE(QFile::exists(live));
    make("ours.held", 0644);
    EXPECT_FALSE(removeHeld(holds.back(), live));
    EXPECT_TRUE(QFile::exists(live));
}

} // namespace
