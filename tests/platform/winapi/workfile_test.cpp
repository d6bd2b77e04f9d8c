// Work files: their modes made without the process's umask, a lock that fails leaving nothing
// behind, long names, the file put in place only once its writes are known whole, and what a
// killed writer left removed by the next while a live writer's stays.
#include "support/platform/appels.h"
#include "support/platform/horloge.h"
#include "support/processes/etat.h"
#include "support/processes/fourche.h"
#include "winapi/fdwrite.h"
#include "winapi/ownfiles.h"
#include "winapi/profile.h"
#include "winapi/workfile.h"
#include "winapi/workfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <functional>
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
// whatever file each was to replace. A held one, another mark's, and files of the user's named as
// work files are (the very look of one, or without the whole suffix or a file's name) stay.
TEST_F(WorkFiles, TheDeadWorkFilesOfAFolderGoAndTheHeldOnesStay)
{
    enum class Made { DeadWriter, LiveWriter, User };
    struct Case {
        const char* name;   // the file to replace, or the user's file
        QStringView mark;
        Made made;
        bool stays;
    };
    const Case cases[] = {
        {"a.txt", kMark, Made::DeadWriter, false},
        {"b.txt", kMark, Made::LiveWriter, true},
        {"c.txt", u".other-", Made::DeadWriter, true},
        {"d.txt.test-Ab12Cd", {}, Made::User, true},
        {"e.txt.test-Ab12", {}, Made::User, true},
        {"f.txt.test-Ab12C!", {}, Made::User, true},
        {".test-Ab12Cd", {}, Made::User, true},
    };
    std::vector<Fd> holds;
    QStringList names;
    for (const Case& c : cases) {
        QByteArray name = QFile::encodeName(path(QString::fromLatin1(c.name)));
        if (c.made == Made::User) {
            make(QString::fromLatin1(c.name), 0644);
        } else {
            Fd fd = openWorkFile(path(QString::fromLatin1(c.name)), c.mark, name);
            ASSERT_TRUE(fd.ok()) << c.name;
            if (c.made == Made::LiveWriter)
                holds.push_back(std::move(fd));
        }
        names << QFile::decodeName(name);
    }
    removeDeadWorkFilesIn(dir.path(), kMark);
    for (qsizetype i = 0; i < names.size(); ++i)
        EXPECT_EQ(QFile::exists(names.at(i)), cases[i].stays) << names.at(i).toStdString();
}

// A dead writer's work file of each kind that the user removed and replaced by a file of the
// same name (on the suite's temporary folders, ext4 or overlay, the new file takes the freed
// inode number, which the test waits for): the user's file stays, and so do a file the user
// made under a work file's name and a copy of the dead one with all it bears (cp -a) under
// another. (The kinds: settings, extracted entries, downloads.)
TEST_F(WorkFiles, AUsersFileUnderADeadWorkFilesNameStays)
{
    for (const QStringView mark : {kRewriteMark, QStringView(u".unzip-"), QStringView(u".download-")}) {
        SCOPED_TRACE(mark.toString().toStdString());
        QByteArray dead;
        openWorkFile(path("FILE"), mark, dead);
        ASSERT_FALSE(dead.isEmpty());
        struct stat made {};
        ASSERT_EQ(::stat(dead.constData(), &made), 0);
        const QString copy = path(QStringLiteral("FILE") + mark.toString() + QStringLiteral("Cp12Ab"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), QFile::decodeName(dead), copy}), 0);
        // The user's file, given the dead one's inode number when the file system hands it back.
        bool sameNumber = false;
        for (int tries = 0; tries < 50 && !sameNumber; ++tries) {
            ASSERT_EQ(::unlink(dead.constData()), 0);
            QFile f(QFile::decodeName(dead));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("mine") == 4);
            f.close();
            struct stat now {};
            ASSERT_EQ(::stat(dead.constData(), &now), 0);
            sameNumber = now.st_ino == made.st_ino;
        }
        const QString usersName = QStringLiteral("FILE") + mark.toString() + QStringLiteral("Ab12Cd");
        const QString users = path(usersName);
        make(usersName, 0644);

        removeDeadWorkFiles(path("FILE"), mark);
        EXPECT_TRUE(QFile::exists(QFile::decodeName(dead))) << "the user's file in place of the dead one, same number: "
                                                             << sameNumber;
        EXPECT_TRUE(QFile::exists(users));
        EXPECT_TRUE(QFile::exists(copy));
        for (const QString& f : {QFile::decodeName(dead), users, copy})
            QFile::remove(f);
    }
}

// Work folders (the Writer bridge's, a print save's): a killed program's goes with all it
// holds; a live program's, and folders of the user's named as work folders are, stay with
// theirs.
TEST_F(WorkFiles, OnlyTheWorkFoldersOfDeadProgramsGo)
{
    for (const QString& prefix : {QStringLiteral("vora-writer-"), QStringLiteral("vora-sauvegarde-")}) {
        SCOPED_TRACE(prefix.toStdString());
        const QString users = path(prefix + QStringLiteral("Ab12Cd"));
        ASSERT_TRUE(QDir().mkpath(users + QStringLiteral("/profil")));
        make(prefix + QStringLiteral("Ab12Cd/letter.odt"), 0644);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const WorkFolder killed(dir.path(), prefix);
            const QByteArray name = QFile::encodeName(killed.path()) + '\n';
            (void)!::write(fds[1], name.constData(), size_t(name.size()));
            ::kill(::getpid(), SIGKILL);
        }
        ::close(fds[1]);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        ::close(fds[0]);
        ASSERT_GT(n, 1);
        const QString killed = QFile::decodeName(QByteArray(buffer, n - 1));
        ASSERT_TRUE(QFileInfo(killed).isDir());
        const WorkFolder live(dir.path(), prefix);
        ASSERT_TRUE(live.ok());

        removeDeadWorkFolders(dir.path(), prefix);
        EXPECT_FALSE(QFileInfo::exists(killed));
        EXPECT_TRUE(QFileInfo(live.path()).isDir());
        EXPECT_TRUE(QFileInfo(users + QStringLiteral("/letter.odt")).isFile());
        EXPECT_TRUE(QFileInfo(users + QStringLiteral("/profil")).isDir());
    }
}

// What a program killed at a moment of its own choosing left: `work` runs in a forked program
// and tells what it left (a path), at which the program is killed, its work unfinished.
QByteArray leftByAKilledProgram(const std::function<void(const std::function<void(const QByteArray&)>&)>& work)
{
    test::Tube said;
    test::Fourche program([&] {
        said.fermerLecture();
        work([&](const QByteArray& left) {
            const QByteArray line = left + '\n';
            (void)!::write(said.ecriture(), line.constData(), size_t(line.size()));
            ::kill(::getpid(), SIGKILL);
        });
        return 1;
    });
    said.fermerEcriture();
    QByteArray left;
    for (int c = said.attendre(); c > 0 && c != '\n'; c = said.attendre())
        left += char(c);
    program.attendreFin();
    return left;
}

// A killed writer's work file that the user wrote into since, on its own inode (its name, birth
// and mark unchanged: cp onto it, cp -a, >>, and bytes as many as the writer's given the file's
// old time back, as touch -r does), is the user's and stays with the user's bytes; one left as
// its writer left it goes.
TEST_F(WorkFiles, AUsersBytesInADeadWorkFileStay)
{
    const QByteArray writers = "[S]\r\nK=the writer's\r\n";
    const QByteArray mine = "[S]\r\nK=the user's!!\r\n";
    ASSERT_EQ(mine.size(), writers.size());
    {
        QFile f(path("mine"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(mine) == mine.size());
    }
    // A time of its own, which cp -a gives the file it writes.
    const struct timespec old[2] = {{978307200, 0}, {978307200, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path("mine")).constData(), old, 0), 0);
    struct Case {
        const char* name;
        QStringList command;   // "<dead>" stands for the dead writer's work file
        bool stays;
    };
    const QString dead = QStringLiteral("<dead>");
    const Case cases[] = {
        {"left as its writer left it", {}, false},
        {"cp onto it", {"cp", path("mine"), dead}, true},
        {"cp -a onto it", {"cp", "-a", path("mine"), dead}, true},
        {">> onto it", {"sh", "-c", "cat \"$1\" >> \"$2\"", "sh", path("mine"), dead}, true},
        {"as many bytes, its old time given back",
         {"sh", "-c", "touch -r \"$2\" \"$2.time\" && cat \"$1\" > \"$2\" && touch -r \"$2.time\" \"$2\" && rm \"$2.time\"",
          "sh", path("mine"), dead},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray left = leftByAKilledProgram([&](const auto& tell) {
            WorkFile work(path("VORA.INI"), kRewriteMark);
            if (work.ok() && work.write(writers))
                tell(work.name());
        });
        ASSERT_FALSE(left.isEmpty());
        ASSERT_TRUE(QFile::exists(QFile::decodeName(left)));
        struct stat made {};
        ASSERT_EQ(::stat(left.constData(), &made), 0);
        if (!c.command.isEmpty()) {
            ASSERT_TRUE(test::attendreApresLeChangementDe(left, path("probe")));
            QStringList arguments = c.command.mid(1);
            arguments.replaceInStrings(dead, QFile::decodeName(left));
            ASSERT_EQ(QProcess::execute(c.command.first(), arguments), 0);
            struct stat now {};
            ASSERT_EQ(::stat(left.constData(), &now), 0);
            ASSERT_EQ(now.st_ino, made.st_ino) << "written in place";
            if (QByteArray(c.name).contains("old time")) {
                ASSERT_EQ(now.st_size, made.st_size);
                ASSERT_EQ(now.st_mtim.tv_sec, made.st_mtim.tv_sec);
                ASSERT_EQ(now.st_mtim.tv_nsec, made.st_mtim.tv_nsec);
            }
        }
        removeDeadWorkFiles(path("VORA.INI"), kRewriteMark);
        EXPECT_EQ(QFile::exists(QFile::decodeName(left)), c.stays);
        if (c.stays) {
            QFile f(QFile::decodeName(left));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll().contains(mine)) << "the user's bytes";
            f.remove();
        }
    }
}

// A rewrite of a large settings file killed in the middle of its write (held at a known point of
// it, seen stopped, then killed): before its first byte, after whole pages, or with all its
// bytes written but not yet noted. Its work file, holding part of what it was writing, goes at
// the next rewrite; one that the user wrote into since (cp onto it; as many bytes given its
// old time back) stays with the user's bytes. The settings file is the one its writes made.
TEST_F(WorkFiles, ARewriteKilledInTheMiddleOfItsWriteLeavesNothingAfterTheNext)
{
    const QString ini = path("VORA.INI");
    QByteArray text = "[S]\r\nK=0\r\n";
    for (int i = 0; text.size() < (8 << 20); ++i)
        text += "Filler" + QByteArray::number(i) + "=a value of some length\r\n";
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    constexpr qsizetype kPages = (3 << 20) + 5 * 4096;
    const QString mine = path("mine");
    {
        QFile f(mine);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(QByteArray(kPages, 'u')) == kPages);
    }
    const QString dead = QStringLiteral("<dead>");
    struct Case {
        const char* name;
        qsizetype bytes;       // written before the stop; -1: all
        QStringList user;      // what the user does to it then
        bool goes;
    };
    const Case cases[] = {
        {"before its first byte", 0, {}, true},
        {"after whole pages", kPages, {}, true},
        {"with all its bytes written", -1, {}, true},
        {"after whole pages, then cp of the user's onto it", kPages, {"cp", mine, dead}, false},
        {"after whole pages, then as many bytes of the user's given its old time",
         kPages,
         {"sh", "-c", "touch -r \"$2\" \"$2.time\" && cat \"$1\" > \"$2\" && touch -r \"$2.time\" \"$2\" && rm \"$2.time\"",
          "sh", mine, dead},
         false},
    };
    int value = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString written = QString::number(++value);
        const pid_t writer = ::fork();
        ASSERT_GE(writer, 0);
        if (writer == 0) {
            appels::stopInPwriteOf(kRewriteMark.toUtf8(), c.bytes < 0 ? (1 << 30) : c.bytes);
            writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), written, ini);
            ::_exit(1);
        }
        // Stopped in its write: then killed.
        for (char state = test::processState(writer); state != 'T'; state = test::processState(writer)) {
            int status = 0;
            ASSERT_EQ(::waitpid(writer, &status, WNOHANG), 0) << "the writer ended before its write";
            ::usleep(1000);
        }
        ASSERT_EQ(::kill(writer, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(writer, &status, 0), writer);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        QStringList work = files();
        work.removeAll(QStringLiteral("VORA.INI"));
        work.removeAll(QStringLiteral("mine"));
        ASSERT_EQ(work.size(), 1) << work.join(u' ').toStdString();
        ASSERT_TRUE(isWorkFileName(work.first(), QStringLiteral("VORA.INI"), kRewriteMark));
        const QByteArray left = QFile::encodeName(path(work.first()));
        struct stat stopped {};
        ASSERT_EQ(::stat(left.constData(), &stopped), 0);
        EXPECT_EQ(qint64(stopped.st_size), c.bytes >= 0 ? c.bytes : qint64(text.size())) << "not stopped where asked";
        if (!c.user.isEmpty()) {
            ASSERT_TRUE(test::attendreApresLeChangementDe(left, path("probe")));
            QStringList arguments = c.user.mid(1);
            arguments.replaceInStrings(dead, QFile::decodeName(left));
            ASSERT_EQ(QProcess::execute(c.user.first(), arguments), 0);
            struct stat now {};
            ASSERT_EQ(::stat(left.constData(), &now), 0);
            ASSERT_EQ(now.st_ino, stopped.st_ino) << "written in place";
            ASSERT_EQ(now.st_size, stopped.st_size);
            QFile::remove(path("probe"));
        }
        EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QString(), ini), QString::number(value - 1));

        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), written, ini));
        EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QString(), ini), written);
        EXPECT_EQ(QFile::exists(QFile::decodeName(left)), !c.goes);
        if (!c.goes) {
            QFile f(QFile::decodeName(left));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly) && f.readAll() == QByteArray(kPages, 'u')) << "the user's bytes";
            f.remove();
        }
    }
}

// A killed program's work folder goes only as its program left it: sealed, or never sealed and
// holding nothing but a dead work file of ours as its writer left it, and whether it had its
// name or not yet. A file the user put in it, at any depth, or bytes the user wrote into one of
// its files since it was sealed, keep it with all it holds; so does what its program wrote in it
// and never sealed (nothing tells it from the user's).
TEST_F(WorkFiles, AKilledProgramsWorkFolderGoesOnlyAsItsProgramLeftIt)
{
    const QString prefix = QStringLiteral("vora-writer-");
    enum class Program { Sealed, NeverSealed, OnlyAWorkFile, KilledBeforeItsName };
    enum class User { Nothing, FileInIt, FileBelow, BytesInItsFile };
    struct Case {
        const char* name;
        Program program;
        User user;
        bool goes;
    };
    const Case cases[] = {
        {"sealed", Program::Sealed, User::Nothing, true},
        {"sealed, then a file of the user's in it", Program::Sealed, User::FileInIt, false},
        {"sealed, then a file of the user's below", Program::Sealed, User::FileBelow, false},
        {"sealed, then the user's bytes in its file", Program::Sealed, User::BytesInItsFile, false},
        {"never sealed, holding what its program wrote", Program::NeverSealed, User::Nothing, false},
        {"never sealed, holding a dead work file of ours", Program::OnlyAWorkFile, User::Nothing, true},
        {"killed before it took its name", Program::KilledBeforeItsName, User::Nothing, true},
    };
    {
        QFile f(path("mine"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("a letter of mine\n") == 17);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray left = leftByAKilledProgram([&](const auto& tell) {
            if (c.program == Program::KilledBeforeItsName) {
                const QByteArray hidden = QFile::encodeName(path(u'.' + prefix + QStringLiteral("Ab12Cd")));
                const Fd folder(::mkdir(hidden.constData(), 0700) == 0 ? ::open(hidden.constData(), O_RDONLY | O_DIRECTORY) : -1);
                if (folder.ok() && ::flock(folder.get(), LOCK_SH) == 0
                    && recordOwn(folder.get(), path(prefix + QStringLiteral("Ab12Cd"))))
                    tell(hidden);
                return;
            }
            WorkFolder folder(dir.path(), prefix);
            if (!folder.ok())
                return;
            if (c.program == Program::OnlyAWorkFile) {
                WorkFile work(folder.filePath(QStringLiteral("X.ZIP")), u".adding-");
                if (work.ok() && work.write("PK the archive"))
                    tell(QFile::encodeName(folder.path()));
                return;
            }
            if (!QDir(folder.path()).mkdir(QStringLiteral("profil")))
                return;
            QFile f(folder.filePath(QStringLiteral("profil/f")));
            if (!f.open(QIODevice::WriteOnly) || f.write("profile\n") != 8)
                return;
            f.close();
            if (c.program == Program::Sealed && !folder.seal())
                return;
            tell(QFile::encodeName(folder.path()));
        });
        ASSERT_FALSE(left.isEmpty());
        const QString folder = QFile::decodeName(left);
        ASSERT_TRUE(QFileInfo(folder).isDir());
        if (c.user != User::Nothing) {
            ASSERT_TRUE(test::attendreApresLeChangementDe(left + '/' + kSealName, path("probe")));
        }
        switch (c.user) {
        case User::Nothing: break;
        case User::FileInIt: ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {path("mine"), folder}), 0); break;
        case User::FileBelow:
            ASSERT_EQ(QProcess::execute(QStringLiteral("cp"), {path("mine"), folder + QStringLiteral("/profil")}), 0);
            break;
        case User::BytesInItsFile:
            ASSERT_EQ(QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo mine >> \"$1\""),
                                                                QStringLiteral("sh"), folder + QStringLiteral("/profil/f")}),
                      0);
            break;
        }
        removeDeadWorkFolders(dir.path(), prefix);
        EXPECT_EQ(QFileInfo::exists(folder), !c.goes);
        if (c.user == User::FileInIt) {
            EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/mine")).isFile());
        }
        if (c.user == User::FileBelow) {
            EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/profil/mine")).isFile());
        }
        QDir(folder).removeRecursively();
    }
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
