// The unzip control: the test action on sound and damaged archives, extraction with its
// selection and folder settings, the overwrite answers, passwords of both methods, the
// entries it refuses to write, and what a killed run leaves.
#include "support/zip/archives.h"
#include "crafted.h"
#include "runtime/msgbox.h"
#include "winapi/workfile.h"
#include "zipctl/errors.h"
#include "zipctl/unzip.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <functional>
#include <iostream>
#include <random>
#include <gtest/gtest.h>
#include <csignal>
#include <cstring>
#include <grp.h>
#include <pwd.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zipctl;
using namespace ziptest;

namespace {

class UnzipControlTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    rt::ScriptedMsgBox boxes;
    UnzipControl unzip;
    QStringList items;

    void SetUp() override
    {
        unzip.setMinorStatusFlag(true);
        unzip.setMajorStatusFlag(true);
        unzip.setMessageCallbackFlag(true);
        unzip.setRecurseFlag(true);
        unzip.MinorStatus = [this](QString& t, int32_t&, bool&) {
            if (items.isEmpty() || items.last() != t)
                items.append(t);
        };
    }

    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }

    int16_t run(int16_t action, const char* archive, const char* destination = "dest")
    {
        unzip.setZIPFile(path(archive));
        unzip.setDestination(path(destination));
        unzip.setActionDZ(action);
        return unzip.ErrorCode();
    }

    // Runs `work` in a child process as the programs' user (nobody when the test runs as
    // root, whose files a program could not take for its own) when `asUser`: its exit code, or
    // minus the signal that ended it.
    static int inChild(bool asUser, const std::function<int()>& work)
    {
        const pid_t child = ::fork();
        if (child < 0)
            return -1000;
        if (child == 0) {
            if (asUser && ::geteuid() == 0) {
                const passwd* nobody = ::getpwnam("nobody");
                if (!nobody || ::setgroups(0, nullptr) != 0 || ::setresgid(nobody->pw_gid, nobody->pw_gid, nobody->pw_gid) != 0
                    || ::setresuid(nobody->pw_uid, nobody->pw_uid, nobody->pw_uid) != 0)
                    ::_exit(125);
            }
            ::_exit(work());
        }
        int status = 0;
        if (::waitpid(child, &status, 0) != child)
            return -1000;
        return WIFSIGNALED(status) ? -WTERMSIG(status) : WEXITSTATUS(status);
    }
    static int asProgramUser(const std::function<int()>& work) { return inChild(true, work); }

    // Runs an extraction of `archive` in a child process killed once the whole extraction
    // reaches `percent`; true when it was killed so.
    bool killedAt(const char* archive, int32_t percent, bool asUser = false)
    {
        return inChild(asUser, [&] {
                   unzip.MajorStatus = [percent](QString&, int32_t& p, bool&) {
                       if (p >= percent)
                           ::kill(::getpid(), SIGKILL);
                   };
                   run(UnzipControl::ActionExtract, archive);
                   return 1;
               })
               == -SIGKILL;
    }

    static mode_t modeOf(const QString& file)
    {
        struct stat st {};
        return ::lstat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
    }

    void sample()
    {
        ASSERT_TRUE(makeArchive(path("a.zip"), {{"one.txt", "1"}, {"sub/", ""}, {"sub/two.txt", "22"}, {"three.dat", "333"}}));
    }
};

TEST_F(UnzipControlTest, TheTestActionTellsSoundEmptyMissingAndDamagedArchives)
{
    sample();
    EXPECT_EQ(run(UnzipControl::ActionTest, "a.zip"), UE_OK);
    EXPECT_EQ(run(UnzipControl::ActionTest, "missing.zip"), UE_NOZIP);
    const QByteArray good = readFile(path("a.zip"));
    ASSERT_TRUE(writeFile(path("cut.zip"), good.left(good.size() - 30)));
    EXPECT_EQ(run(UnzipControl::ActionTest, "cut.zip"), UE_BADERR);
    ASSERT_TRUE(writeFile(path("text.zip"), "not an archive"));
    EXPECT_EQ(run(UnzipControl::ActionTest, "text.zip"), UE_BADERR);
    // A damaged central directory is a damaged archive, not a missing one.
    const Directory d = directoryOf(good);
    const QList<std::pair<qsizetype, QByteArray>> damages = {
        {d.start, "XXXX"},                          // a header's signature
        {d.start + 20, QByteArray(8, '\xFF')},      // its sizes
        {d.end + 16, QByteArray("\xFF\xFF\x00\x00", 4)}, // the directory's place
        {d.end + 8, QByteArray("\x07\x00\x07\x00", 4)},  // its count of entries
    };
    for (const auto& [at, bytes] : damages) {
        QByteArray damaged = good;
        damaged.replace(at, bytes.size(), bytes);
        ASSERT_TRUE(writeFile(path("cd.zip"), damaged));
        EXPECT_EQ(run(UnzipControl::ActionTest, "cd.zip"), UE_BADERR) << at;
        EXPECT_EQ(run(UnzipControl::ActionExtract, "cd.zip"), UE_BADERR) << at;
    }
    ASSERT_EQ(boxes.calls().size(), damages.size());
    for (const rt::MsgBoxCall& c : boxes.calls())
        EXPECT_TRUE(c.prompt.startsWith(QStringLiteral("Zip file structure invalid"))) << c.prompt.toStdString();
    boxes.clear();
    // End of central directory alone: an archive with no entry.
    ASSERT_TRUE(writeFile(path("empty.zip"), QByteArray("PK\x05\x06", 4) + QByteArray(18, '\0')));
    EXPECT_EQ(run(UnzipControl::ActionTest, "empty.zip"), UE_EMPTY);
    EXPECT_TRUE(boxes.calls().isEmpty());
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(UnzipControlTest, ExtractsTheSelectionWithOrWithoutFolders)
{
    sample();
    unzip.setFilespec(QStringLiteral("*.txt"));
    ASSERT_EQ(run(UnzipControl::ActionExtract, "a.zip"), UE_OK);
    EXPECT_EQ(tree(path("dest")), (QStringList{"one.txt", "sub", "sub/two.txt"}));
    EXPECT_EQ(items, (QStringList{"Extracting: one.txt", "Extracting: sub/two.txt"}));

    unzip.setFilespec(QString());
    unzip.setNoDirectoryNamesFlag(true);
    ASSERT_EQ(run(UnzipControl::ActionExtract, "a.zip", "flat"), UE_OK);
    EXPECT_EQ(tree(path("flat")), (QStringList{"one.txt", "three.dat", "two.txt"}));
    EXPECT_EQ(readFile(path("flat/two.txt")), QByteArray("22"));

    unzip.setFilespec(QStringLiteral("*.none"));
    EXPECT_EQ(run(UnzipControl::ActionExtract, "a.zip", "none"), UE_FIND);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_EQ(boxes.calls().at(0).title, QStringLiteral("Unzip"));
}

TEST_F(UnzipControlTest, DamagedDataLeavesNoFileAndTheOtherEntriesComeOut)
{
    const QByteArray text = QByteArray("a line of text that compresses\n").repeated(400);
    ASSERT_TRUE(makeArchive(path("d.zip"), {{"bad.txt", text}, {"good.txt", "fine"}}));
    QByteArray bytes = readFile(path("d.zip"));
    bytes[60] = char(bytes[60] ^ 0x55); // inside bad.txt's compressed data
    ASSERT_TRUE(writeFile(path("d.zip"), bytes));
    EXPECT_EQ(run(UnzipControl::ActionTest, "d.zip"), UE_OK);
    QList<int16_t> codeAtEachReport;
    unzip.MinorStatus = [&](QString&, int32_t&, bool&) { codeAtEachReport.append(unzip.ErrorCode()); };
    EXPECT_EQ(run(UnzipControl::ActionExtract, "d.zip"), UE_ERR);
    EXPECT_EQ(tree(path("dest")), (QStringList{"good.txt"}));
    ASSERT_FALSE(codeAtEachReport.isEmpty());
    EXPECT_EQ(codeAtEachReport.first(), UE_OK);
    EXPECT_EQ(codeAtEachReport.last(), UE_ERR);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.calls().at(0).prompt.contains(QStringLiteral("bad.txt")));
}

// The answer to the overwrite question and what each leaves in the destination.
struct OverwriteCase {
    int32_t answer;
    int questions;
    QByteArray one, three;
    int16_t error;
};

class UnzipOverwrite : public UnzipControlTest, public ::testing::WithParamInterface<OverwriteCase> {};

TEST_P(UnzipOverwrite, EachAnswerDoesWhatItSays)
{
    sample();
    ASSERT_TRUE(writeFile(path("dest/one.txt"), "old1"));
    ASSERT_TRUE(writeFile(path("dest/three.dat"), "old3"));
    int questions = 0;
    unzip.Message = [&](int32_t& id, int32_t& type, int32_t&, int32_t&, QString& sz1, QString&, int32_t& rc) {
        ASSERT_EQ(id, msgQuestion);
        EXPECT_EQ(type, 51);
        EXPECT_TRUE(sz1.startsWith(QStringLiteral("one.txt ")) || sz1.startsWith(QStringLiteral("three.dat ")));
        ++questions;
        rc = GetParam().answer;
    };
    EXPECT_EQ(run(UnzipControl::ActionExtract, "a.zip"), GetParam().error);
    EXPECT_EQ(questions, GetParam().questions);
    EXPECT_EQ(readFile(path("dest/one.txt")), GetParam().one);
    EXPECT_EQ(readFile(path("dest/three.dat")), GetParam().three);
    EXPECT_EQ(QFile::exists(path("dest/sub/two.txt")), GetParam().error == UE_OK);
    EXPECT_TRUE(boxes.calls().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Answers, UnzipOverwrite,
                         ::testing::Values(OverwriteCase{UnzipControl::AnswerYes, 2, "1", "333", UE_OK},
                                           OverwriteCase{UnzipControl::AnswerYesToAll, 1, "1", "333", UE_OK},
                                           OverwriteCase{UnzipControl::AnswerNo, 2, "old1", "old3", UE_OK},
                                           OverwriteCase{UnzipControl::AnswerCancel, 1, "old1", "old3", UE_CANCEL}));

TEST_F(UnzipControlTest, OverwriteFlagReplacesAndAQuietControlKeeps)
{
    sample();
    ASSERT_TRUE(writeFile(path("dest/one.txt"), "old1"));
    unzip.setQuietFlag(true);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "a.zip"), UE_OK);
    EXPECT_EQ(readFile(path("dest/one.txt")), QByteArray("old1"));
    unzip.setOverwriteFlag(true);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "a.zip"), UE_OK);
    EXPECT_EQ(readFile(path("dest/one.txt")), QByteArray("1"));
    EXPECT_TRUE(boxes.calls().isEmpty());
}

TEST_F(UnzipControlTest, OpensTraditionalAndAesEntriesWithTheirPassword)
{
    ASSERT_TRUE(makeArchive(path("p.zip"), {{"pk.txt", "pkware", false, ZIP_EM_TRAD_PKWARE, "secret"},
                                            {"aes.txt", "aes", false, ZIP_EM_AES_256, "secret"}}));
    unzip.setDecryptFlag(true);
    unzip.setDecryptCode(QStringLiteral("secret"));
    ASSERT_EQ(run(UnzipControl::ActionExtract, "p.zip"), UE_OK);
    EXPECT_EQ(readFile(path("dest/pk.txt")), QByteArray("pkware"));
    EXPECT_EQ(readFile(path("dest/aes.txt")), QByteArray("aes"));

    unzip.setQuietFlag(true);
    unzip.setDecryptCode(QStringLiteral("wrong"));
    EXPECT_EQ(run(UnzipControl::ActionExtract, "p.zip", "wrong"), UE_BADPWD);
    EXPECT_TRUE(tree(path("wrong")).isEmpty());
    unzip.setDecryptFlag(false);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "p.zip", "none"), UE_BADPWD);
}

// The traditional method checks one byte of the password, so about one wrong password in 256
// gets past the check and the entry's data then fails to inflate or to match its checksum:
// every wrong password must still read as one, never as damaged data, and leave no file.
TEST_F(UnzipControlTest, EveryWrongPasswordIsAWrongPasswordEvenPastTheCheckByte)
{
    std::mt19937 rng(20261215);
    const auto word = [&](int length) {
        QByteArray w;
        for (int i = 0; i < length; ++i)
            w += char('!' + rng() % 94);
        return w;
    };
    QStringList mistaken;
    unzip.setQuietFlag(true);
    unzip.setDecryptFlag(true);
    for (int archive = 0; archive < 4; ++archive) {
        const QByteArray password = word(8);
        // Text that deflates, and bytes that do not.
        const QByteArray data = archive % 2 ? word(5000) : QByteArray("ligne de texte\n").repeated(300);
        ASSERT_TRUE(makeArchive(path("w.zip"), {{"w.txt", data, false, ZIP_EM_TRAD_PKWARE, password}}));
        for (int attempt = 0; attempt < 250; ++attempt) {
            const QByteArray wrong = word(1 + int(rng() % 12));
            if (wrong == password)
                continue;
            unzip.setDecryptCode(QString::fromLatin1(wrong));
            const int16_t code = run(UnzipControl::ActionExtract, "w.zip");
            if (code != UE_BADPWD || !tree(path("dest")).isEmpty())
                mistaken << QStringLiteral("%1 / %2: %3").arg(QString::fromLatin1(password), QString::fromLatin1(wrong)).arg(code);
        }
        unzip.setDecryptCode(QString::fromLatin1(password));
        ASSERT_EQ(run(UnzipControl::ActionExtract, "w.zip"), UE_OK);
        EXPECT_EQ(readFile(path("dest/w.txt")), data);
        ASSERT_TRUE(QFile::remove(path("dest/w.txt")));
    }
    EXPECT_TRUE(mistaken.isEmpty()) << mistaken.join(u'\n').toStdString();
}

TEST_F(UnzipControlTest, RefusesEntriesThatLeaveTheDestinationAndExtractsTheRest)
{
    ASSERT_TRUE(makeArchive(path("evil.zip"), {{"../x", "up"},
                                               {"a/../../y", "up2"},
                                               {QFile::encodeName(path("abs.txt")), "absolute"},
                                               {"link", QFile::encodeName(dir.path()), true},
                                               {"link/z", "through"},
                                               {"good.txt", "ok"}}));
    EXPECT_EQ(run(UnzipControl::ActionExtract, "evil.zip", "box/dest"), UE_WARN);
    EXPECT_EQ(tree(path("box")), (QStringList{"dest", "dest/good.txt", "dest/link", "dest/link/z"}));
    EXPECT_TRUE(QFileInfo(path("box/dest/link")).isDir()); // "link/z" made a folder, not a link
    EXPECT_FALSE(QFileInfo(path("box/dest/link")).isSymLink());
    EXPECT_FALSE(QFile::exists(path("x")));
    EXPECT_FALSE(QFile::exists(path("box/y")));
    EXPECT_FALSE(QFile::exists(path("abs.txt")));
    EXPECT_FALSE(QFile::exists(path("z")));
    ASSERT_EQ(boxes.calls().size(), 4);
    EXPECT_TRUE(boxes.calls().at(0).prompt.endsWith(QStringLiteral("../x")));
    EXPECT_TRUE(boxes.calls().at(3).prompt.contains(QStringLiteral("symbolic link")));
}

TEST_F(UnzipControlTest, AFolderLinkAlreadyInTheDestinationIsNotFollowedOut)
{
    ASSERT_TRUE(QDir().mkpath(path("outside")));
    ASSERT_TRUE(QDir().mkpath(path("dest")));
    ASSERT_EQ(::symlink(QFile::encodeName(path("outside")).constData(), QFile::encodeName(path("dest/out")).constData()), 0);
    ASSERT_EQ(::symlink(QFile::encodeName(path("outside/f.txt")).constData(), QFile::encodeName(path("dest/f.txt")).constData()), 0);
    ASSERT_TRUE(makeArchive(path("l.zip"), {{"out/y.txt", "y"}, {"f.txt", "replaced"}}));
    unzip.setOverwriteFlag(true);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "l.zip"), UE_WARN);
    EXPECT_TRUE(tree(path("outside")).isEmpty());
    // The link at the file's place is replaced, not written through.
    EXPECT_FALSE(QFileInfo(path("dest/f.txt")).isSymLink());
    EXPECT_EQ(readFile(path("dest/f.txt")), QByteArray("replaced"));
}

// A run killed in the middle of an entry of a sub-folder leaves its work file; the next run into
// the destination removes it, whether it extracts the same archive or another whose entries go
// elsewhere, and leaves a live writer's work file and a file of the same look that is none.
TEST_F(UnzipControlTest, AKilledRunsWorkFileGoesAtTheNextRunIntoTheDestination)
{
    ASSERT_TRUE(makeArchive(path("big.zip"), {{"sub/big.bin", QByteArray(4 * 1024 * 1024, 'q')}, {"one.txt", "1"}}));
    ASSERT_TRUE(makeArchive(path("top.zip"), {{"top.txt", "t"}}));
    struct Case {
        const char* name;
        const char* archive;
        QStringList extracted;
    };
    const Case cases[] = {
        {"the same archive", "big.zip", {"one.txt", "sub/big.bin"}},
        {"another archive, into the destination itself", "top.zip", {"top.txt"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QDir(path("dest")).removeRecursively());
        ASSERT_TRUE(killedAt("big.zip", 10)) << "not killed in the middle of big.bin";
        const QStringList left = QDir(path("dest/sub")).entryList(QDir::Files | QDir::Hidden);
        ASSERT_EQ(left.size(), 1);
        ASSERT_TRUE(left.first().startsWith(QStringLiteral("big.bin.unzip-"))) << left.first().toStdString();

        const winapi::WorkFile live(path("dest/sub/other.bin"), QStringLiteral(".unzip-"));
        ASSERT_TRUE(live.ok());
        ASSERT_TRUE(writeFile(path("dest/sub/big.bin.unzip-old"), "mine"));
        EXPECT_EQ(run(UnzipControl::ActionExtract, c.archive), UE_OK);
        QStringList expected = c.extracted;
        expected << "sub" << "sub/big.bin.unzip-old" << QStringLiteral("sub/") + QFileInfo(QFile::decodeName(live.name())).fileName();
        expected.sort();
        EXPECT_EQ(tree(path("dest")), expected);
        if (c.extracted.contains(QStringLiteral("sub/big.bin"))) {
            EXPECT_EQ(readFile(path("dest/sub/big.bin")), QByteArray(4 * 1024 * 1024, 'q'));
        }
    }
}

// What a killed run left takes room that is ours: the retry's check of the room counts it as
// free, on a small file system of the test's own (a tmpfs, when the test may mount one) and on
// one whose free room the test reckons from what the destination holds.
TEST_F(UnzipControlTest, ARetryCountsAKilledRunsWorkFileAsFreeRoom)
{
    constexpr int64_t kDisk = 48 * 1024 * 1024;
    constexpr qsizetype kEntry = 24 * 1024 * 1024;
    ASSERT_TRUE(makeArchive(path("big.zip"), {{"big.bin", QByteArray(kEntry, 'q')}}));
    const auto held = [this] {
        int64_t bytes = 0;
        for (QDirIterator it(path("dest"), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();)
            bytes += it.nextFileInfo().size();
        return bytes;
    };
    for (const bool mounted : {true, false}) {
        SCOPED_TRACE(mounted ? "a tmpfs" : "a reckoned file system");
        ASSERT_TRUE(QDir(path("dest")).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(path("dest")));
        const QByteArray dest = QFile::encodeName(path("dest"));
        if (mounted) {
            if (::mount("tmpfs", dest.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=48m") != 0) {
                std::cout << "tmpfs case skipped: mount refused (" << strerror(errno) << "); it needs root\n";
                continue;
            }
            unzip.setFreeSpaceQuery(&UnzipControl::freeSpaceOf);
        } else {
            unzip.setFreeSpaceQuery([&](const QByteArray&) { return kDisk - held(); });
        }
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                ::umount2(dest.constData(), MNT_DETACH);
        });
        ASSERT_TRUE(killedAt("big.zip", 90)) << "not killed in the middle of big.bin";
        ASSERT_GT(held(), kDisk - kEntry - UnzipControl::kSpaceKeptFree) << "the killed run's file must count";
        EXPECT_EQ(run(UnzipControl::ActionExtract, "big.zip"), UE_OK);
        EXPECT_TRUE(boxes.calls().isEmpty()) << boxes.calls().value(0).prompt.toStdString();
        EXPECT_EQ(tree(path("dest")), QStringList{"big.bin"});
        EXPECT_EQ(QFileInfo(path("dest/big.bin")).size(), kEntry);
    }
}

// An entry its owner may not read (a file of mode 000 zipped) is written to a work file its
// owner may read and write, and takes its mode once in its place: what a killed run left of it
// goes at the next run of a user who is not root (nobody, when the test runs as root).
TEST_F(UnzipControlTest, AnEntryItsOwnerMayNotReadIsWrittenReadableUntilItsRename)
{
    Entry secret("secret.bin", QByteArray(4 * 1024 * 1024, 's'));
    secret.mode = 0;
    ASSERT_TRUE(makeArchive(path("secret.zip"), {secret, {"after.txt", "a"}}));
    ASSERT_EQ(::chmod(QFile::encodeName(path("secret.zip")).constData(), 0644), 0);
    if (::geteuid() == 0) {
        const passwd* nobody = ::getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "no user nobody to run the unzips as";
        ASSERT_EQ(::chown(QFile::encodeName(dir.path()).constData(), nobody->pw_uid, nobody->pw_gid), 0);
    }
    ASSERT_TRUE(killedAt("secret.zip", 10, true)) << "not killed in the middle of secret.bin";
    const QStringList left = QDir(path("dest")).entryList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(left.first().startsWith(QStringLiteral("secret.bin.unzip-"))) << left.first().toStdString();
    EXPECT_EQ(modeOf(path("dest/") + left.first()), mode_t(0600));

    EXPECT_EQ(asProgramUser([&] {
                  run(UnzipControl::ActionExtract, "secret.zip");
                  return int(unzip.ErrorCode());
              }),
              UE_OK);
    EXPECT_EQ(tree(path("dest")), (QStringList{"after.txt", "secret.bin"}));
    EXPECT_EQ(modeOf(path("dest/secret.bin")), mode_t(0));
    EXPECT_EQ(QFileInfo(path("dest/secret.bin")).size(), 4 * 1024 * 1024);
}

TEST_F(UnzipControlTest, ACancelStopsAtOnceAndLeavesNoHalfFile)
{
    ASSERT_TRUE(makeArchive(path("big.zip"), {{"big.bin", QByteArray(4 * 1024 * 1024, 'q')}, {"after.txt", "x"}}));
    unzip.MajorStatus = [](QString&, int32_t& p, bool& cancel) { cancel = p >= 10; };
    EXPECT_EQ(run(UnzipControl::ActionExtract, "big.zip"), UE_CANCEL);
    EXPECT_TRUE(tree(path("dest")).isEmpty());
    EXPECT_TRUE(boxes.calls().isEmpty());
}

} // namespace

namespace {

// Zip bombs, small: an entry that inflates beyond the size it declares, entries that share
// one compressed block, and entries larger than the destination's room.
TEST_F(UnzipControlTest, AnEntryStopsAtItsDeclaredSize)
{
    const QByteArray zeros(4 * 1024 * 1024, '\0');
    ASSERT_TRUE(makeArchive(path("liar.zip"), {{"liar.bin", zeros}, {"fine.txt", "fine"}}));
    QByteArray bytes = readFile(path("liar.zip"));
    ASSERT_LT(bytes.size(), 64 * 1024);
    // Both headers of liar.bin declare 100 bytes.
    setField(bytes, 22, 4, 100);
    setField(bytes, directoryOf(bytes).start + 24, 4, 100);
    ASSERT_TRUE(writeFile(path("liar.zip"), bytes));
    // The most written for it at any report, its temporary file included.
    qint64 written = 0;
    unzip.MinorStatus = [&](QString&, int32_t&, bool&) {
        for (const QFileInfo& f : QDir(path("dest")).entryInfoList(QDir::Files | QDir::Hidden))
            if (f.fileName().contains(QStringLiteral("liar")))
                written = std::max(written, f.size());
    };
    EXPECT_EQ(run(UnzipControl::ActionExtract, "liar.zip"), UE_ERR);
    EXPECT_LE(written, 100);
    EXPECT_EQ(tree(path("dest")), QStringList{"fine.txt"}) << "no file, nor temporary file, of liar.bin";
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.calls().at(0).prompt.contains(QStringLiteral("liar.bin"))) << boxes.calls().at(0).prompt.toStdString();
}

TEST_F(UnzipControlTest, EntriesSharingTheirDataAreRefusedWhole)
{
    ASSERT_TRUE(makeArchive(path("one.zip"), {{"a.bin", QByteArray(1024 * 1024, 'z')}}));
    const QByteArray bomb = overlapping(readFile(path("one.zip")), {"a.bin", "b.bin", "c.bin"});
    ASSERT_TRUE(writeFile(path("bomb.zip"), bomb));
    EXPECT_EQ(entryNames(path("bomb.zip")), (QStringList{"a.bin", "b.bin", "c.bin"})) << "libzip opens it";
    EXPECT_EQ(run(UnzipControl::ActionTest, "bomb.zip"), UE_BADERR);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "bomb.zip"), UE_BADERR);
    EXPECT_FALSE(QFileInfo::exists(path("dest/a.bin")));
    EXPECT_TRUE(tree(path("dest")).isEmpty());
    // The sound archive it came from extracts.
    EXPECT_EQ(run(UnzipControl::ActionTest, "one.zip"), UE_OK);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "one.zip"), UE_OK);
}

TEST_F(UnzipControlTest, AnEntryLargerThanTheRoomLeftStopsBeforeItIsWritten)
{
    ASSERT_TRUE(makeArchive(path("big.zip"), {{"a.txt", "small"}, {"b.bin", QByteArray(8 * 1024 * 1024, '\0')},
                                              {"c.txt", "after"}}));
    QList<QByteArray> asked;
    // 4 MiB of room once the kept reserve is counted off.
    unzip.setFreeSpaceQuery([&](const QByteArray& folder) {
        asked.append(folder);
        return UnzipControl::kSpaceKeptFree + 4 * 1024 * 1024;
    });
    EXPECT_EQ(run(UnzipControl::ActionExtract, "big.zip"), UE_FULL);
    EXPECT_EQ(tree(path("dest")), QStringList{"a.txt"});
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.calls().at(0).prompt.startsWith(QStringLiteral("Not enough free space in the destination: b.bin")))
        << boxes.calls().at(0).prompt.toStdString();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(QFileInfo(QFile::decodeName(asked.first())).canonicalFilePath(), QFileInfo(path("dest")).canonicalFilePath());

    // With the room, all of it.
    unzip.setFreeSpaceQuery([](const QByteArray&) { return UnzipControl::kSpaceKeptFree + 8 * 1024 * 1024; });
    unzip.setOverwriteFlag(true);
    EXPECT_EQ(run(UnzipControl::ActionExtract, "big.zip"), UE_OK);
    EXPECT_EQ(tree(path("dest")), (QStringList{"a.txt", "b.bin", "c.txt"}));
}

} // namespace
