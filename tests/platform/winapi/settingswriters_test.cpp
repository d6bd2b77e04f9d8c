// Settings files written by two programs at once: each write reads, changes and replaces the
// file in its turn, so that no program's write is lost; a turn held past the wait is refused and
// said so, and a program killed in its turn frees it. The turn is the file's own, had by whoever
// may write the file now: another file of the folder, a lock on the folder or a user who may
// only read the file keeps no writer waiting, no try of a user who may not write it shuts out
// one who may, and nothing is left beside the file; a turn that cannot be had refuses the write.
// An append killed half-way leaves the old file; a program keeps one inotify instance for all
// its settings files.
#include "support/platform/appels.h"
#include "support/processes/fourche.h"
#include "support/processes/usagers.h"
#include "winapi/profile.h"
#include "winapi/rewriteturn.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <memory>
#include <grp.h>
#include <optional>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace winapi;
using test::become;
using test::otherUser;
using test::runAs;
using test::twoUsers;

namespace {

// A write of the entry `key` of section S in `file`: 0, or why it was refused (errno).
int writeStatus(const QString& file, const char* key, const char* value)
{
    errno = 0;
    const bool ok = writePrivateProfileString(QStringLiteral("S"), QString::fromLatin1(key), QString::fromLatin1(value), file);
    return ok ? 0 : errno ? errno : 99;
}

bool chmodPath(const QString& path, mode_t mode)
{
    return ::chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// The inotify instances the program holds open.
int openInotifyInstances()
{
    int n = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd : fds.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot))
        n += QFileInfo(fds.filePath(fd)).symLinkTarget().contains(QStringLiteral("inotify"));
    return n;
}


class SettingsWriters : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("VORA.INI")); }
    QString get(const QString& section, const QString& key) const
    {
        return getPrivateProfileString(section, key, QStringLiteral("<none>"), ini());
    }
    QByteArray bytes() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The writers that rights bind: when the test runs as root, nobody, whose the folder and its
    // settings file then are (made first); else the test's own user (nullopt).
    std::optional<passwd> writersBoundByRights() const
    {
        const std::optional<passwd> other = otherUser();
        if (other) {
            EXPECT_EQ(::chown(QFile::encodeName(dir.path()).constData(), other->pw_uid, other->pw_gid), 0);
            EXPECT_EQ(::chown(QFile::encodeName(ini()).constData(), other->pw_uid, other->pw_gid), 0);
        }
        return other;
    }
    // A settings file of `sections` sections of twenty entries: large enough that a rewrite
    // takes a while.
    void fill(int sections) const
    {
        QByteArray text;
        for (int s = 0; s < sections; ++s) {
            text += "[Filler" + QByteArray::number(s) + "]\r\n";
            for (int k = 0; k < 20; ++k)
                text += "Key" + QByteArray::number(k) + "=value of some length " + QByteArray::number(s * 100 + k) + "\r\n";
        }
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    // A program writing one entry: its exit status is 0 when the write answered success.
    int writeOne(const QString& section, const QString& key, const QString& value) const
    {
        return writePrivateProfileString(section, key, value, ini()) ? 0 : 1;
    }
    static constexpr int kWrites = 200;
    // A program's kWrites entries K<i> = i in its section: the writes refused.
    int writeAll(const QString& section) const
    {
        int failed = 0;
        for (int i = 0; i < kWrites; ++i)
            failed += writeOne(section, QStringLiteral("K%1").arg(i), QString::number(i));
        return failed;
    }
    // The entries of the programs' sections S1 ... S<programs> that are not in the file.
    int missing(int programs = 2) const
    {
        int lost = 0;
        for (int p = 1; p <= programs; ++p)
            for (int i = 0; i < kWrites; ++i)
                lost += get(QStringLiteral("S%1").arg(p), QStringLiteral("K%1").arg(i)) != QString::number(i);
        return lost;
    }
};

// Two programs, then three, write 200 entries each, at once, in sections of their own (so that
// all but the last rewrite the whole file at each write): every write answers success and every
// entry is there.
TEST_F(SettingsWriters, ProgramsWritingAtOnceLoseNoEntry)
{
    for (const int programs : {2, 3}) {
        fill(400);
        test::Tube start;
        std::vector<std::unique_ptr<test::Fourche>> writers;
        for (int p = 1; p <= programs; ++p) {
            writers.push_back(std::make_unique<test::Fourche>([&, p] {
                start.fermerEcriture();
                start.attendre();   // every program starts at the same moment, when the test lets go
                return writeAll(QStringLiteral("S%1").arg(p));
            }));
            ASSERT_TRUE(writers.back()->ok());
        }
        start.fermerEcriture();
        for (const auto& writer : writers)
            EXPECT_EQ(writer->attendreFin(), 0) << programs << " programs";
        EXPECT_EQ(missing(programs), 0) << programs << " programs";
        EXPECT_EQ(get(QStringLiteral("Filler399"), QStringLiteral("Key19")), QStringLiteral("value of some length 39919"));
    }
}

// Program A stops between its read of the file and its rename (an entry in the middle of the
// file: a whole rewrite); program B writes meanwhile (at the end of the file: in place). B waits
// for A's turn to end, then writes on A's file: both entries are there.
TEST_F(SettingsWriters, AWriteBetweenAnothersReadAndRenameWaitsForIt)
{
    fill(20);
    test::Tube aStopped, aGoesOn;
    test::Fourche a([&] {
        appels::pauseAtCloseOf(".writing-", aStopped.ecriture(), aGoesOn.lecture());
        return writeOne(QStringLiteral("Filler0"), QStringLiteral("FIRST"), QStringLiteral("one"));
    });
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(aStopped.attendre(), 'p') << "A never reached its rename";

    // B tells when it finds the turn taken; its end closes the pipe.
    test::Tube bWaits;
    test::Fourche b([&] {
        appels::tellRefusedTurn(bWaits.ecriture());
        return writeOne(QStringLiteral("S2"), QStringLiteral("SECOND"), QStringLiteral("two"));
    });
    ASSERT_TRUE(b.ok());
    bWaits.fermerEcriture();
    const int seen = bWaits.attendre();
    EXPECT_EQ(seen, 'w') << "B wrote while A was between its read and its rename";
    aGoesOn.envoyer();
    EXPECT_EQ(a.attendreFin(), 0);
    EXPECT_EQ(b.attendreFin(), 0);
    EXPECT_EQ(get(QStringLiteral("Filler0"), QStringLiteral("FIRST")), QStringLiteral("one"));
    EXPECT_EQ(get(QStringLiteral("S2"), QStringLiteral("SECOND")), QStringLiteral("two"));
}

// A program that keeps its turn past the wait makes the other's write fail and say why, the file
// as it was; once that program is killed, its turn is free at once.
TEST_F(SettingsWriters, ATurnHeldPastTheWaitIsRefusedAndAKilledHolderFreesIt)
{
    fill(5);
    test::Tube stopped, never;
    test::Fourche holder([&] {
        appels::pauseAtCloseOf(".writing-", stopped.ecriture(), never.lecture());
        return writeOne(QStringLiteral("Filler0"), QStringLiteral("FIRST"), QStringLiteral("one"));
    });
    ASSERT_TRUE(holder.ok());
    ASSERT_EQ(stopped.attendre(), 'p');
    const QByteArray before = bytes();

    const auto wait = setRewriteTurnWait(std::chrono::milliseconds(200));
    const auto restore = qScopeGuard([wait] { setRewriteTurnWait(wait); });
    errno = 0;
    EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S2"), QStringLiteral("SECOND"), QStringLiteral("two"), ini()));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(bytes(), before);

    holder.tuer();
    EXPECT_EQ(holder.attendreFin(), 128 + SIGKILL);
    setRewriteTurnWait(wait);
    EXPECT_TRUE(writePrivateProfileString(QStringLiteral("S2"), QStringLiteral("SECOND"), QStringLiteral("two"), ini()));
    EXPECT_EQ(get(QStringLiteral("S2"), QStringLiteral("SECOND")), QStringLiteral("two"));
    EXPECT_EQ(get(QStringLiteral("Filler0"), QStringLiteral("FIRST")), QStringLiteral("<none>"));
}

// Two programs write 200 entries each at once in a folder they may write but not read (so that
// it cannot be opened): the turn is still taken, and no write is lost.
TEST_F(SettingsWriters, TwoProgramsInAFolderTheyCannotReadLoseNoEntry)
{
    if (::geteuid() == 0 && !otherUser())
        GTEST_SKIP() << "root reads any folder: the writers must run as nobody";
    fill(40);
    const std::optional<passwd> other = writersBoundByRights();
    ASSERT_TRUE(chmodPath(dir.path(), 0333));
    const auto restore = qScopeGuard([this] { chmodPath(dir.path(), 0700); });
    test::Tube start;
    const auto writer = [&](const QString& section) {
        return [&, section] {
            start.fermerEcriture();
            if (other && !become(*other))
                return 100;
            start.attendre();
            return writeAll(section);
        };
    };
    test::Fourche a(writer(QStringLiteral("S1")));
    test::Fourche b(writer(QStringLiteral("S2")));
    ASSERT_TRUE(a.ok() && b.ok());
    start.fermerEcriture();
    const int refused = a.attendreFin() + b.attendreFin();
    chmodPath(dir.path(), 0700);
    const int lost = missing();
    // No write is refused, and none is lost silently.
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(lost, refused);
}

// Two first writers of a file not there yet: the first makes it and is stopped between its read
// and its rename; the second finds the file it made and waits for its turn instead of being
// refused or writing meanwhile; both entries are kept, and nothing else is left in the folder.
TEST_F(SettingsWriters, TwoFirstWritersOfANewFileKeepBothEntries)
{
    test::Tube making, goOn;
    test::Fourche maker([&] {
        appels::pauseAtCloseOf(".writing-", making.ecriture(), goOn.lecture());
        return writeOne(QStringLiteral("S1"), QStringLiteral("K"), QStringLiteral("one"));
    });
    ASSERT_TRUE(maker.ok());
    ASSERT_EQ(making.attendre(), 'p') << "the first writer never reached its rename";
    test::Tube waits;
    test::Fourche second([&] {
        appels::tellRefusedTurn(waits.ecriture());
        return writeOne(QStringLiteral("S2"), QStringLiteral("K"), QStringLiteral("two"));
    });
    ASSERT_TRUE(second.ok());
    waits.fermerEcriture();
    EXPECT_EQ(waits.attendre(), 'w') << "the second writer did not wait for the first one's turn";
    goOn.envoyer();
    EXPECT_EQ(maker.attendreFin(), 0);
    EXPECT_EQ(second.attendreFin(), 0);
    EXPECT_EQ(get(QStringLiteral("S1"), QStringLiteral("K")), QStringLiteral("one"));
    EXPECT_EQ(get(QStringLiteral("S2"), QStringLiteral("K")), QStringLiteral("two"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("VORA.INI")});
}

// The turn follows the file's rights as they are at each write: whoever may write the file now
// takes it, and no try of a user who may not write it, nor a moment when the file was read-only,
// shuts out one who may, in a shared folder and in one with its sticky bit. There nobody may
// replace another's file, so the other user's write of the shared file is refused by the folder
// (EPERM), not by a turn. Two users other than root: the file's owner and another.
TEST_F(SettingsWriters, WhoeverMayWriteTheFileNowTakesItsTurn)
{
    const auto users = twoUsers();
    if (!users)
        GTEST_SKIP() << "needs root, to run the writers as two users of their own";
    const auto [owner, other] = *users;
    ASSERT_TRUE(chmodPath(dir.path(), 0755));
    struct Case {
        mode_t shared;      // the folder's mode
        int sharedWrite;    // the other user's write of the shared file: 0 or errno
    };
    for (const auto [shared, sharedWrite] : {Case{0777, 0}, Case{01777, EPERM}}) {
        const QString at = QStringLiteral("folder %1").arg(shared, 0, 8);
        const QString folder = dir.filePath(QStringLiteral("shared%1").arg(shared, 0, 8));
        ASSERT_TRUE(QDir().mkpath(folder) && chmodPath(folder, shared));
        const QString file = folder + QStringLiteral("/VORA.INI");
        const auto write = [&file](const char* key, const char* value) { return writeStatus(file, key, value); };
        const auto chmodFile = [&file](mode_t mode) { return chmodPath(file, mode) ? 0 : 98; };
        // The owner's own file, made by hand before any program of ours wrote it.
        ASSERT_EQ(runAs(owner, [&] {
                      QFile f(file);
                      return f.open(QIODevice::WriteOnly) && f.write("[S]\r\nK=0\r\n") > 0 ? 0 : 1;
                  }),
                  0);
        // Another user, who may not write it, tries once: refused, for want of the right.
        EXPECT_EQ(runAs(other, [&] { return write("K", "other"); }), EACCES) << qPrintable(at);
        // Its owner writes on: a rewrite and an append.
        EXPECT_EQ(runAs(owner, [&] { return write("K", "1") * 1000 + write("L", "2"); }), 0) << qPrintable(at);
        // Made read-only, the file refuses its owner's write; writable again, it takes the next.
        EXPECT_EQ(runAs(owner, [&] { return chmodFile(0444) + write("K", "no"); }), EACCES) << qPrintable(at);
        EXPECT_EQ(runAs(owner, [&] { return chmodFile(0644) + write("K", "3"); }), 0) << qPrintable(at);
        // Shared by its owner: the other user writes at once.
        ASSERT_EQ(runAs(owner, [&] { return chmodFile(0666); }), 0);
        EXPECT_EQ(runAs(other, [&] { return write("M", "4"); }), sharedWrite) << qPrintable(at);
        // So with a file that its owner's first write made: shared after it, written by the other at once.
        const QString made = folder + QStringLiteral("/MADE.INI");
        const auto writeMade = [&made](const char* key) { return writeStatus(made, key, "1"); };
        ASSERT_EQ(runAs(owner, [&] { return writeMade("K") + (chmodPath(made, 0666) ? 0 : 98); }), 0) << qPrintable(at);
        EXPECT_EQ(runAs(other, [&] { return writeMade("L"); }), sharedWrite) << qPrintable(at);
        EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("L"), QString(), made),
                  sharedWrite ? QString() : QStringLiteral("1"))
            << qPrintable(at);
        EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QString(), file), QStringLiteral("3"))
            << qPrintable(at);
        EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("L"), QString(), file), QStringLiteral("2"))
            << qPrintable(at);
        EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("M"), QString(), file),
                  sharedWrite ? QString() : QStringLiteral("4"))
            << qPrintable(at);
        // Its owner writes on.
        EXPECT_EQ(runAs(owner, [&] { return write("N", "5"); }), 0) << qPrintable(at);
        EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
                  (QStringList{QStringLiteral("MADE.INI"), QStringLiteral("VORA.INI")}))
            << qPrintable(at);
    }
}

// A rewrite by another than the file's owner renames a new copy over it: root, who may give a
// file away, leaves it its owner's and its group's; another user of its group leaves it that
// group's, the file then that user's (only root gives a file away); another user leaves it that
// user's. Its mode stays.
TEST_F(SettingsWriters, ARewriteByAnotherKeepsTheOwnerAndTheGroupItMay)
{
    const auto users = twoUsers();
    if (!users)
        GTEST_SKIP() << "needs root, to own the file as one user and write it as another";
    const auto [owner, other] = *users;
    ASSERT_TRUE(chmodPath(dir.path(), 0777));
    struct Case {
        const char* name;
        bool byRoot;
        bool ofItsGroup;
        uid_t uid;
        gid_t gid;
    };
    const Case cases[] = {
        {"root", true, false, owner.pw_uid, owner.pw_gid},
        {"another user of its group", false, true, other.pw_uid, owner.pw_gid},
        {"another user", false, false, other.pw_uid, other.pw_gid},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini());
        {
            QFile f(ini());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("[S]\r\nK=0\r\n") > 0);
        }
        ASSERT_EQ(::chown(QFile::encodeName(ini()).constData(), owner.pw_uid, owner.pw_gid), 0);
        ASSERT_TRUE(chmodPath(ini(), 0666));
        const auto write = [&] { return writeStatus(ini(), "K", c.name); };
        if (c.byRoot) {
            EXPECT_EQ(write(), 0);
        } else {
            test::Fourche writer([&] {
                const gid_t group = owner.pw_gid;
                if (::setgroups(c.ofItsGroup ? 1 : 0, &group) != 0 || ::setresgid(other.pw_gid, other.pw_gid, other.pw_gid) != 0
                    || ::setresuid(other.pw_uid, other.pw_uid, other.pw_uid) != 0)
                    return 100;
                return write();
            });
            EXPECT_EQ(writer.attendreFin(), 0);
        }
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ini()).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 07777, mode_t(0666));
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("K")), QString::fromLatin1(c.name));
    }
}

// Writes leave nothing beside the files they write: four settings files written twice each (a
// new file, then an append and a rewrite) are four names in their folder; a write that writes
// nothing (a key deleted from a file not there) or that is refused leaves no file it made.
TEST_F(SettingsWriters, WritesLeaveNothingBesideTheirFiles)
{
    const QStringList names{QStringLiteral("A.INI"), QStringLiteral("B.INI"), QStringLiteral("C.INI"), QStringLiteral("D.INI")};
    for (const QString& name : names) {
        const QString file = dir.filePath(name);
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"), file));
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("L"), QStringLiteral("2"), file));
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("3"), file));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), names);

    const QString absent = dir.filePath(QStringLiteral("E.INI"));
    EXPECT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), std::nullopt, absent));
    EXPECT_FALSE(QFileInfo::exists(absent));
    appels::failFileLocks(1000, ENOLCK);
    EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1"), absent));
    appels::failFileLocks(0);
    EXPECT_FALSE(QFileInfo::exists(absent));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name), names);
}

// A file system that refuses the turn's lock refuses the write: no write without its turn.
TEST_F(SettingsWriters, ATurnTheFileSystemRefusesRefusesTheWrite)
{
    fill(2);
    const QByteArray before = bytes();
    appels::failFileLocks(1000, ENOLCK);
    const auto restore = qScopeGuard([] { appels::failFileLocks(0); });
    errno = 0;
    EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S2"), QStringLiteral("K"), QStringLiteral("v"), ini()));
    EXPECT_EQ(errno, ENOLCK);
    EXPECT_EQ(bytes(), before);
    appels::failFileLocks(0);
    EXPECT_TRUE(writePrivateProfileString(QStringLiteral("S2"), QStringLiteral("K"), QStringLiteral("v"), ini()));
}

// Program A stops between its read and its rename of VORA.INI; another program's write of
// OTHER.INI, in the same folder, does not wait for it.
TEST_F(SettingsWriters, AnotherFileOfTheFolderIsWrittenWhileOneIsInItsTurn)
{
    fill(5);
    test::Tube aStopped, aGoesOn;
    test::Fourche a([&] {
        appels::pauseAtCloseOf(".writing-", aStopped.ecriture(), aGoesOn.lecture());
        return writeOne(QStringLiteral("Filler0"), QStringLiteral("FIRST"), QStringLiteral("one"));
    });
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(aStopped.attendre(), 'p') << "A never reached its rename";
    const QString other = dir.filePath(QStringLiteral("OTHER.INI"));
    test::Fourche b([&] {
        setRewriteTurnWait(std::chrono::milliseconds(200));
        return writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"), other) ? 0 : 1;
    });
    ASSERT_TRUE(b.ok());
    EXPECT_EQ(b.attendreFin(), 0) << "the write of another file waited for A's turn";
    aGoesOn.envoyer();
    EXPECT_EQ(a.attendreFin(), 0);
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QString(), other), QStringLiteral("v"));
    EXPECT_EQ(get(QStringLiteral("Filler0"), QStringLiteral("FIRST")), QStringLiteral("one"));
}

// Locks that are no writer's turn keep no writer waiting: another program's lock on the folder,
// shared or not, and another user's, who may read the folder and the file but not write the
// file (a lock of the whole file of the other kind, flock, kept meanwhile); that user cannot
// take the file's turn either, in any way it may try.
TEST_F(SettingsWriters, OnlyTheFilesWritersTakeItsTurn)
{
    fill(2);
    ASSERT_TRUE(chmodPath(dir.path(), 0755));
    ASSERT_TRUE(chmodPath(ini(), 0644));
    ASSERT_EQ(writeOne(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("0")), 0);
    const std::optional<passwd> other = otherUser();
    const QByteArray folder = QFile::encodeName(dir.path());
    const QByteArray file = QFile::encodeName(ini());
    struct Case {
        const char* name;
        bool otherUser;
        std::function<int()> take;   // what the holder takes, kept until it ends: the turns it got
    };
    const auto folderLock = [folder](int operation) {
        return [folder, operation] {
            const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
            return fd >= 0 && ::flock(fd, operation) == 0 ? 0 : 100;
        };
    };
    const auto turnLocks = [this, file] {
        int got = 0;
        for (const int mode : {O_RDONLY, O_WRONLY, O_RDWR}) {
            const int fd = ::open(file.constData(), mode);
            struct flock lock {};
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            got += fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
            got += fd >= 0 && mode != O_RDONLY;
            // Kept open and locked until the holder ends.
            if (fd >= 0 && mode == O_RDONLY && ::flock(fd, LOCK_EX | LOCK_NB) != 0)
                return 100;
        }
        return got + (RewriteTurn(ini(), std::chrono::milliseconds(0)).ok() ? 1 : 0);
    };
    const Case cases[] = {
        {"the folder locked shared", false, folderLock(LOCK_SH)},
        {"the folder locked", false, folderLock(LOCK_EX)},
        {"the folder locked shared by another user", true, folderLock(LOCK_SH)},
        {"the turn tried by another user", true, turnLocks},
    };
    const auto wait = setRewriteTurnWait(std::chrono::milliseconds(200));
    const auto restore = qScopeGuard([wait] { setRewriteTurnWait(wait); });
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        if (c.otherUser && !other) {
            ADD_FAILURE() << c.name << ": needs root and a user nobody";
            continue;
        }
        test::Tube holds, ends;
        test::Fourche holder([&] {
            if (c.otherUser && !become(*other))
                return 101;
            const int got = c.take();
            holds.envoyer();
            ends.attendre();
            return got;
        });
        ASSERT_TRUE(holder.ok());
        ASSERT_EQ(holds.attendre(), 'g') << c.name;
        errno = 0;
        EXPECT_EQ(writeOne(QStringLiteral("S"), QStringLiteral("K"), QString::number(i + 1)), 0) << c.name << " errno " << errno;
        ends.envoyer();
        EXPECT_EQ(holder.attendreFin(), 0) << c.name;
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("K")), QString::number(i + 1)) << c.name;
    }
}

// A writer killed while it adds an entry at the end of the file (the append in place: the
// second write of a program, on the file it left), at several points of its write: the file
// reads as the old one or the new one, never with the line cut short, and the next write keeps
// no piece of it.
TEST_F(SettingsWriters, AnAppendKilledHalfWayLeavesTheOldFileOrTheNew)
{
    const QString value(120, u'v');
    struct Case {
        int skip;          // writes of the file let through
        qsizetype bytes;   // bytes of the next one written before the kill
    };
    const Case cases[] = {{0, 0}, {0, 1}, {0, 5}, {0, 60}, {1, 0}};
    for (const Case& c : cases) {
        const QString at = QStringLiteral("kill after %1 writes and %2 bytes").arg(c.skip).arg(c.bytes);
        {
            QFile f(ini());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write("[S]\r\nX=1\r\n") > 0);
        }
        test::Fourche writer([&] {
            if (writeOne(QStringLiteral("S"), QStringLiteral("A"), QStringLiteral("a")) != 0)
                return 50;
            appels::killInPwriteOf("/VORA.INI", c.skip, c.bytes);
            return writeOne(QStringLiteral("S"), QStringLiteral("B"), value);
        });
        ASSERT_TRUE(writer.ok());
        const int end = writer.attendreFin();
        EXPECT_TRUE(end == 128 + SIGKILL || end == 0) << qPrintable(at) << ": " << end;
        const QString read = get(QStringLiteral("S"), QStringLiteral("B"));
        EXPECT_TRUE(read == QStringLiteral("<none>") || read == value) << qPrintable(at) << ": " << qPrintable(read);
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("A")), QStringLiteral("a")) << qPrintable(at);
        ASSERT_EQ(writeOne(QStringLiteral("S"), QStringLiteral("C"), QStringLiteral("c")), 0) << qPrintable(at);
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("B")), read) << qPrintable(at);
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("C")), QStringLiteral("c")) << qPrintable(at);
        const QByteArray after = bytes();
        EXPECT_FALSE(after.contains('\0')) << qPrintable(at);
        EXPECT_EQ(after, read == value ? "[S]\r\nX=1\r\nA=a\r\nB=" + value.toLatin1() + "\r\nC=c\r\n"
                                       : QByteArray("[S]\r\nX=1\r\nA=a\r\nC=c\r\n"))
            << qPrintable(at);
    }
}

// Programs writing thirty settings files each, every value changed twice: each holds one inotify
// instance for them all and makes no other on the way.
TEST_F(SettingsWriters, EachProgramKeepsOneWatcherForAllItsFiles)
{
    const auto program = [this] {
        const int before = appels::inotifyInstancesMade();
        for (int round = 0; round < 3; ++round)
            for (int f = 0; f < 30; ++f)
                if (!writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QString::number(round),
                                               dir.filePath(QStringLiteral("F%1.INI").arg(f))))
                    return 100;
        return std::min(50, appels::inotifyInstancesMade() - before) + 50 * (openInotifyInstances() > 1);
    };
    test::Fourche a(program), b(program), c(program);
    ASSERT_TRUE(a.ok() && b.ok() && c.ok());
    EXPECT_LE(a.attendreFin(), 1);
    EXPECT_LE(b.attendreFin(), 1);
    EXPECT_LE(c.attendreFin(), 1);
}

} // namespace
