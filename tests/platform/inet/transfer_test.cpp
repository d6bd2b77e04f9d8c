// Transfers against the fixture's server: whole files, block reads and writes, the status
// call-back, cancelling from it, and what a failed or killed download leaves behind.
#include "support/ftp/ftp_site.h"
#include "support/platform/appels.h"
#include "support/platform/horloge.h"
#include "support/processes/etat.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace inet;
using inettest::ServerTest;

// Opens one connection for each test. SetUp cannot make a test fail softly when connecting goes
// wrong, so the tests start by checking connection_ themselves.
class Transfer : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or a fatal failure in the base SetUp returns only from that function, and control
        // comes back here. Without this test the connection would be tried although the server is
        // not there.
        if (!IsSkipped() && !HasFatalFailure())
            connection_ = connect();
    }

    // Sends `bytes` through FtpOpenFile in blocks of `block` bytes (the last one shorter).
    bool sendInBlocks(const QString& name, const QByteArray& bytes, qsizetype block, uint32_t type = TransferTypeBinary)
    {
        const Handle file = FtpOpenFile(connection_, name, GenericWrite, type, 0);
        if (file == Handle::None)
            return false;
        // Empty content never enters the loop: opening and closing alone have to create the empty
        // file. 511 bytes in blocks of 255 go out as 255, 255 and 1.
        for (qsizetype at = 0; at < bytes.size(); at += block) {
            const uint32_t n = uint32_t(std::min(block, bytes.size() - at));
            uint32_t written = 0;
            // A short write counts as a failure, since the loop moves on by a full block and would
            // otherwise leave a hole.
            if (!InternetWriteFile(file, bytes.constData() + at, n, written) || written != n) {
                // The connection refuses other requests while a file is open, so the handle is
                // closed on the failure path too.
                InternetCloseHandle(file);
                return false;
            }
        }
        // The upload ends with the close, so its result is part of the answer.
        return InternetCloseHandle(file);
    }

    // Files of the downloads folder, temporary ones included.
    QStringList downloadsFolder() const
    {
        // An empty name gives the folder itself. Hidden and system entries are listed as well, so
        // a stray work file cannot escape the checks. QDir sorts by name by default, which lets
        // callers compare with a list in a fixed order.
        return QDir(download(QString())).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    Handle connection_ = Handle::None;
};

TEST_F(Transfer, BlockUploadsAndDownloadsKeepEveryByte)
{
    ASSERT_NE(connection_, Handle::None);
    // Sizes around the block of 255: nothing, less than a block, exactly one, exactly two, two and
    // one byte, and 3145735 bytes, which is 12336 full blocks and a last one of 55.
    for (const qsizetype size : {qsizetype(0), qsizetype(1), qsizetype(255), qsizetype(510), qsizetype(511),
                                 qsizetype(3 * 1024 * 1024 + 7)}) {
        const QString name = QStringLiteral("f%1.bin").arg(size);
        const QByteArray bytes = pattern(size);
        ASSERT_TRUE(sendInBlocks(name, bytes, 255)) << size << " error " << GetLastError();
        EXPECT_EQ(readFile(local(name)), bytes) << size;
        ASSERT_TRUE(FtpGetFile(connection_, name, download(name), false, 0x80, FlagReload | FlagNeedFile, 0))
            << size << " error " << GetLastError();
        EXPECT_EQ(readFile(download(name)), bytes) << size;
    }
    // Six uploads and six downloads have run by now, all over the first control connection.
    EXPECT_EQ(connectionsOpened(connection_), 1);
}

TEST_F(Transfer, BlockReadsEndWithAnEmptyRead)
{
    ASSERT_NE(connection_, Handle::None);
    const QByteArray bytes = pattern(1'000'003);
    writeFile(local("r.bin"), bytes);
    const Handle file = FtpOpenFile(connection_, QStringLiteral("r.bin"), GenericRead, TransferTypeBinary, 0);
    ASSERT_NE(file, Handle::None) << GetLastError();
    QByteArray got;
    char block[4096];
    uint32_t read = 0;
    int calls = 0;
    // The end of the file is a successful read of 0 bytes, so both conditions are needed: the
    // first stops on an error, the second at the end. A read may give less than the block, hence
    // only the bytes counted in read are appended.
    while (InternetReadFile(file, block, sizeof block, read) && read > 0) {
        got.append(block, read);
        ++calls;
    }
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(got, bytes);
    // A call returns at most 4096 bytes, so 1000003 bytes cannot come in fewer than 245 calls; the
    // division gives 244. There is no upper bound, because the network may cut the data into
    // smaller pieces.
    EXPECT_GE(calls, 1'000'003 / 4096);
    EXPECT_TRUE(InternetCloseHandle(file));
    // The connection serves again once the file is closed.
    EXPECT_TRUE(FtpDeleteFile(connection_, QStringLiteral("r.bin")));
}

TEST_F(Transfer, OpeningAFileTheServerRefusesFailsAtOnce)
{
    ASSERT_NE(connection_, Handle::None);
    struct Case {
        const char* name;
        uint32_t access;
    };
    // The first two names are refused by the server, so the error points to its reply. Asking for
    // reading and writing at once is refused as a bad parameter. In all three cases the open
    // itself must fail, not the first read or write.
    for (const Case& c : {Case{"absent.bin", GenericRead}, Case{"no/such/folder/x.bin", GenericWrite},
                          Case{"x.bin", GenericRead | GenericWrite}}) {
        EXPECT_EQ(FtpOpenFile(connection_, QString::fromUtf8(c.name), c.access, TransferTypeBinary, 0), Handle::None)
            << c.name;
        EXPECT_EQ(GetLastError(), c.access == (GenericRead | GenericWrite) ? err::InvalidParameter
                                                                           : err::InternetExtendedError)
            << c.name;
    }
    // The refusals left the connection free.
    writeFile(local("a.txt"), "a");
    EXPECT_TRUE(FtpDeleteFile(connection_, QStringLiteral("a.txt")));
    EXPECT_EQ(connectionsOpened(connection_), 1);
}

TEST_F(Transfer, BlockReadsWithAContextReportToTheCallBack)
{
    ASSERT_NE(connection_, Handle::None);
    writeFile(local("r.bin"), pattern(300'000));
    uint64_t reported = 0;
    // The info value is the number of bytes of that report, not a running total, so the test adds
    // them up. The context is the 7 given to FtpOpenFile, handed back unchanged.
    InternetSetStatusCallback(session_, [&](Handle, quintptr context, uint32_t status, uint32_t info) {
        EXPECT_EQ(context, 7u);
        EXPECT_EQ(status, StatusResponseReceived);
        reported += info;
    });
    const Handle file = FtpOpenFile(connection_, QStringLiteral("r.bin"), GenericRead, TransferTypeBinary, 7);
    ASSERT_NE(file, Handle::None);
    char block[1000];
    uint32_t read = 0;
    uint64_t total = 0;
    while (InternetReadFile(file, block, sizeof block, read) && read > 0)
        total += read;
    EXPECT_EQ(total, 300'000u);
    // The same total as the bytes read, so the reports neither miss a byte nor count one twice.
    EXPECT_EQ(reported, 300'000u);
    EXPECT_TRUE(InternetCloseHandle(file));
}

TEST_F(Transfer, ConnectionRefusesOtherRequestsWhileAFileIsOpen)
{
    ASSERT_NE(connection_, Handle::None);
    // a.txt exists, so the first delete can fail only because of the open file; the same delete
    // succeeds once that file is closed.
    writeFile(local("a.txt"), "a");
    const Handle file = FtpOpenFile(connection_, QStringLiteral("w.txt"), GenericWrite, TransferTypeBinary, 0);
    ASSERT_NE(file, Handle::None) << GetLastError();
    FindData data;
    EXPECT_FALSE(FtpDeleteFile(connection_, QStringLiteral("a.txt")));
    EXPECT_EQ(GetLastError(), err::FtpTransferInProgress);
    EXPECT_EQ(FtpFindFirstFile(connection_, QStringLiteral("*.*"), data, 0, 0), Handle::None);
    EXPECT_EQ(GetLastError(), err::FtpTransferInProgress);
    EXPECT_EQ(FtpOpenFile(connection_, QStringLiteral("x"), GenericRead, 0, 0), Handle::None);
    EXPECT_EQ(GetLastError(), err::FtpTransferInProgress);
    uint32_t count = 0;
    char byte = 0;
    // A read on a file opened for writing gets an error of its own kind, different from that of a
    // busy connection, and does not disturb the upload.
    EXPECT_FALSE(InternetReadFile(file, &byte, 1, count));
    EXPECT_EQ(GetLastError(), err::InternetInvalidOperation);
    EXPECT_TRUE(InternetCloseHandle(file));
    EXPECT_TRUE(FtpDeleteFile(connection_, QStringLiteral("a.txt")));
    // Nothing was written between open and close, so the server holds an empty file.
    EXPECT_EQ(readFile(local("w.txt")), QByteArray());
}

TEST_F(Transfer, AsciiDownloadsGetThisMachinesLineEnds)
{
    ASSERT_NE(connection_, Handle::None);
    writeFile(local("a.txt"), "un\r\ndeux\r\n");
    // ASCII transfers carry lines ending in CR LF, and the download turns them into the local LF:
    // 10 bytes on the server become 8 here. Binary keeps all 10.
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("a.txt"), download("ascii.txt"), false, 0, TransferTypeAscii, 0));
    EXPECT_EQ(readFile(download("ascii.txt")), "un\ndeux\n");
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("a.txt"), download("binary.txt"), false, 0, TransferTypeBinary, 0));
    EXPECT_EQ(readFile(download("binary.txt")), "un\r\ndeux\r\n");
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("a.txt"), download("none.txt"), false, 0, 0, 0));
    EXPECT_EQ(readFile(download("none.txt")), "un\r\ndeux\r\n") << "no type bits: binary";
}

TEST_F(Transfer, FailedDownloadLeavesTheLocalFileAsItWas)
{
    ASSERT_NE(connection_, Handle::None);
    writeFile(download("keep.txt"), "précieux");
    // Overwriting is allowed in this call, so what protects the old content is that the target is
    // replaced only after a complete download.
    EXPECT_FALSE(FtpGetFile(connection_, QStringLiteral("absent.txt"), download("keep.txt"), false, 0, 0, 0));
    EXPECT_EQ(GetLastError(), err::InternetExtendedError);
    uint32_t error = 0;
    QString text;
    InternetGetLastResponseInfo(error, text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("550"))) << text.toStdString();
    EXPECT_EQ(readFile(download("keep.txt")), "précieux");
    EXPECT_EQ(downloadsFolder(), QStringList{QStringLiteral("keep.txt")}) << "no temporary file left";

    writeFile(local("new.txt"), "nouveau");
    // The true asks to fail when the local file exists. The remote file is there, so the refusal
    // comes from the local side alone; the same call with false then replaces the content.
    EXPECT_FALSE(FtpGetFile(connection_, QStringLiteral("new.txt"), download("keep.txt"), true, 0, 0, 0));
    EXPECT_EQ(GetLastError(), err::FileExists);
    EXPECT_EQ(readFile(download("keep.txt")), "précieux");
    EXPECT_TRUE(FtpGetFile(connection_, QStringLiteral("new.txt"), download("keep.txt"), false, 0, 0, 0));
    EXPECT_EQ(readFile(download("keep.txt")), "nouveau");

    // Two bad local targets, told apart by their errors: a folder that does not exist and an empty
    // name.
    EXPECT_FALSE(FtpGetFile(connection_, QStringLiteral("new.txt"), download("no/such/folder.txt"), false, 0, 0, 0));
    EXPECT_EQ(GetLastError(), err::PathNotFound);
    EXPECT_FALSE(FtpGetFile(connection_, QStringLiteral("new.txt"), QString(), false, 0, 0, 0));
    EXPECT_EQ(GetLastError(), err::InvalidParameter);
}

// The file a download replaces keeps its permissions, and a link keeps pointing at it; a new
// one gets those of any new file.
TEST_F(Transfer, ADownloadReplacesTheFileButNotItsPermissionsOrLinks)
{
    ASSERT_NE(connection_, Handle::None);
    writeFile(local("new.txt"), "nouveau");
    const QFileDevice::Permissions privees = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    writeFile(download("kept.txt"), "ancien");
    ASSERT_TRUE(QFile::setPermissions(download("kept.txt"), privees));
    ASSERT_TRUE(QFile::link(download("kept.txt"), download("link.txt")));
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("new.txt"), download("kept.txt"), false, 0, 0, 0));
    // QFile also reports what the current user may do, as the User bits. The test owns the file,
    // so they appear beside the three that were set.
    EXPECT_EQ(QFile::permissions(download("kept.txt")), privees | QFileDevice::ReadUser | QFileDevice::WriteUser);
    // The target is a link. Replacing the name itself would turn it into a plain file, so the
    // download has to work on the file the link points to.
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("new.txt"), download("link.txt"), false, 0, 0, 0));
    EXPECT_TRUE(QFileInfo(download("link.txt")).isSymLink());
    EXPECT_EQ(readFile(download("kept.txt")), "nouveau");

    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("new.txt"), download("fresh.txt"), false, 0, 0, 0));
    writeFile(download("plain.txt"), "x");
    // Compared with a file created just now in the same folder, not with a fixed value, so the
    // result does not depend on the umask of the machine.
    EXPECT_EQ(QFile::permissions(download("fresh.txt")), QFile::permissions(download("plain.txt")));
    EXPECT_EQ(downloadsFolder(), (QStringList{QStringLiteral("fresh.txt"), QStringLiteral("kept.txt"),
                                              QStringLiteral("link.txt"), QStringLiteral("plain.txt")}));
}

TEST_F(Transfer, PutOfAMissingLocalFileSendsNothing)
{
    ASSERT_NE(connection_, Handle::None);
    EXPECT_FALSE(FtpPutFile(connection_, download("absent.bin"), QStringLiteral("x.bin"), 0, 0));
    // The local file is looked up first; the error is the local one, and no empty x.bin may appear
    // on the server.
    EXPECT_EQ(GetLastError(), err::FileNotFound);
    EXPECT_FALSE(QFile::exists(local("x.bin")));
}

TEST_F(Transfer, CallBackGetsEveryByteOnceAndOnlyWithAContext)
{
    ASSERT_NE(connection_, Handle::None);
    const QByteArray bytes = pattern(2'500'000);
    writeFile(local("big.bin"), bytes);
    uint64_t total = 0;
    int calls = 0;
    // The call-back is set on the session but receives the handle of the connection that is
    // transferring.
    InternetSetStatusCallback(session_, [&](Handle h, quintptr context, uint32_t status, uint32_t info) {
        EXPECT_EQ(h, connection_);
        EXPECT_EQ(context, 1u);
        EXPECT_EQ(status, StatusResponseReceived);
        total += info;
        ++calls;
    });
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("big.bin"), download("big.bin"), false, 0, 0, 1));
    EXPECT_EQ(total, uint64_t(bytes.size()));
    // How many reports a download makes depends on how the data arrives, so only their sum is
    // exact.
    EXPECT_GE(calls, 1);
    calls = 0;
    // Context 0 turns the reports off for this call, although the call-back is still set.
    ASSERT_TRUE(FtpGetFile(connection_, QStringLiteral("big.bin"), download("big2.bin"), false, 0, 0, 0));
    EXPECT_EQ(calls, 0);
    // Removing the call-back gives back the one that was set.
    EXPECT_TRUE(bool(InternetSetStatusCallback(session_, {})));
    EXPECT_FALSE(bool(InternetSetStatusCallback(session_, {})));
}

// What the call-back closes while a download runs: the download stops as cancelled, the
// local file keeps its old content and the handle goes only once the call has returned.
struct CancelCase {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores.
    const char* what;
    bool closeSession;
    bool passive;
};

class CancelDownload : public Transfer, public testing::WithParamInterface<CancelCase> {};

TEST_P(CancelDownload, ClosingFromTheCallBackCancels)
{
    ASSERT_NE(connection_, Handle::None);
    // The connection from SetUp is passive, so the active case replaces it with one of its own.
    if (!GetParam().passive) {
        InternetCloseHandle(connection_);
        connection_ = connect(false);
        ASSERT_NE(connection_, Handle::None);
    }
    // With 16 MB on the server, the first report should come while most of the file is still on
    // its way.
    writeFile(local("big.bin"), pattern(16 * 1024 * 1024));
    writeFile(download("big.bin"), "ancien");
    int calls = 0;
    const Handle session = session_;
    const Handle connection = connection_;
    const bool closeSession = GetParam().closeSession;
    // The handles are captured by value, and only the counter by reference. In the session case
    // the call-back is taken off while it is running and still uses its captured handle on the
    // next line, so the function has to outlive its own removal.
    InternetSetStatusCallback(session_, [&, session, connection, closeSession](Handle, quintptr, uint32_t, uint32_t) {
        if (++calls == 1) {
            if (closeSession) {
                InternetSetStatusCallback(session, {}); // as a caller's session closing does
                EXPECT_TRUE(InternetCloseHandle(session));
            } else {
                EXPECT_TRUE(InternetCloseHandle(connection));
            }
        }
    });
    EXPECT_FALSE(FtpGetFile(connection_, QStringLiteral("big.bin"), download("big.bin"), false, 0, 0, 1));
    EXPECT_EQ(GetLastError(), err::InternetOperationCancelled);
    // Exactly one report: once the handle is closed, no further one may come, even if more data
    // was already received.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(readFile(download("big.bin")), "ancien");
    EXPECT_EQ(downloadsFolder(), QStringList{QStringLiteral("big.bin")});
    QString folder;
    // During the call the close only marked the end; by now the handle must be gone, in the
    // session case through its parent.
    EXPECT_FALSE(FtpGetCurrentDirectory(connection_, folder));
    EXPECT_EQ(GetLastError(), err::InvalidHandle);
    if (closeSession)
        session_ = Handle::None;
}

INSTANTIATE_TEST_SUITE_P(Table, CancelDownload,
                         testing::Values(CancelCase{"Connection", false, true}, CancelCase{"Session", true, true},
                                         CancelCase{"ConnectionInActiveMode", false, false}),
                         [](const testing::TestParamInfo<CancelCase>& p) { return p.param.what; });

// A download killed in the middle leaves its work file beside the target; the next download into
// the folder removes it, of the same file or of another, and leaves a live download's work file
// and a file of the same look that is none.
TEST_F(Transfer, AKilledDownloadsWorkFileGoesAtTheNextDownloadIntoItsFolder)
{
    const QByteArray bytes = pattern(16 * 1024 * 1024);
    writeFile(local("big.bin"), bytes);
    writeFile(local("small.txt"), "small");
    // The program killed has a connection of its own.
    EXPECT_TRUE(InternetCloseHandle(connection_));
    // Closed and cleared before the fork, because a forked child shares the parent's sockets and
    // both processes would talk over one control connection.
    connection_ = Handle::None;
    for (const char* next : {"big.bin", "small.txt"}) {
        SCOPED_TRACE(next);
        // Empties the folder from the round before, so the single file counted further down can
        // only be the child's.
        for (const QString& name : downloadsFolder())
            QFile::remove(download(name));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const Handle connection = connect();
            // SIGKILL cannot be caught, so no destructor and no clean-up runs in the child and the
            // work file stays. The signal is sent at the first report, which needs the context 1
            // below. If it never comes, _exit ends the child without going through the parent's
            // tests, and the status check fails.
            InternetSetStatusCallback(session_, [](Handle, quintptr, uint32_t, uint32_t) { ::kill(::getpid(), SIGKILL); });
            FtpGetFile(connection, QStringLiteral("big.bin"), download("big.bin"), false, 0, 0, 1);
            ::_exit(1);
        }
        int status = 0;
        // The child has to be dead and reaped before the folder is read.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed during the download";
        const QStringList left = downloadsFolder();
        ASSERT_EQ(left.size(), 1);
        ASSERT_TRUE(left.first().startsWith(QStringLiteral("big.bin.download-"))) << left.first().toStdString();

        // A work file held by this running process, for the same target and with the same mark as
        // the dead one. It lives until the end of the round, so the download has to tell a live
        // owner from a dead one; the name alone cannot decide it.
        const winapi::WorkFile live(download("big.bin"), QStringLiteral(".download-"));
        ASSERT_TRUE(live.ok());
        // The name has the look of a work file, but the content is a user's. It must survive.
        writeFile(download("big.bin.download-old"), "mine");
        const Handle connection = connect();
        const QString file = QString::fromLatin1(next);
        ASSERT_TRUE(FtpGetFile(connection, file, download(file), false, 0, 0, 0));
        EXPECT_TRUE(InternetCloseHandle(connection));
        EXPECT_EQ(readFile(download(file)), readFile(local(file)));
        // The target, the user's file and the live work file remain; the dead one is missing from
        // the list. Both lists are sorted, since the ending of the live name is not known in
        // advance.
        QStringList expected{file, QStringLiteral("big.bin.download-old"), QFileInfo(QFile::decodeName(live.name())).fileName()};
        expected.sort();
        QStringList found = downloadsFolder();
        found.sort();
        EXPECT_EQ(found, expected);
    }
}

// A download held in the middle of a write to its work file (its first), seen stopped, then
// killed: its work file, holding part of what it was writing, goes at the next download into
// the folder; one that the user wrote as many bytes into since stays with them.
TEST_F(Transfer, ADownloadKilledInTheMiddleOfAWriteLeavesNothingAfterTheNext)
{
    writeFile(local("big.bin"), pattern(4 * 1024 * 1024));
    writeFile(local("small.txt"), "small");
    // The program killed has a connection of its own.
    EXPECT_TRUE(InternetCloseHandle(connection_));
    connection_ = Handle::None;
    // The first round leaves the dead file as it is and expects it removed; the second overwrites
    // it and expects it kept.
    for (const bool usersBytes : {false, true}) {
        SCOPED_TRACE(usersBytes ? "the user's bytes written into it" : "left as killed");
        for (const QString& name : downloadsFolder())
            QFile::remove(download(name));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const Handle connection = connect();
            // Set after the fork, so it acts in the child only, and before the download, so that
            // it catches the first write.
            appels::stopInPwriteOf(".download-", 4096);
            FtpGetFile(connection, QStringLiteral("big.bin"), download("big.bin"), false, 0, 0, 0);
            ::_exit(1);
        }
        // State T means stopped. The waitpid with WNOHANG gives 0 as long as the child has not
        // ended, so a child that finishes without stopping fails the test instead of leaving this
        // loop waiting for ever.
        for (char state = test::processState(child); state != 'T'; state = test::processState(child)) {
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the download ended before its write";
            ::usleep(1000);
        }
        // SIGKILL ends a stopped process too; it need not be continued first, so the write never
        // completes.
        ASSERT_EQ(::kill(child, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        const QStringList left = downloadsFolder();
        ASSERT_EQ(left.size(), 1);
        ASSERT_TRUE(left.first().startsWith(QStringLiteral("big.bin.download-"))) << left.first().toStdString();
        const QString dead = download(left.first());
        const qint64 size = QFileInfo(dead).size();
        // More than nothing and at most 4096 bytes: the child was really held inside its first
        // write.
        ASSERT_GT(size, 0);
        ASSERT_LE(size, 4096);
        if (usersBytes) {
            ASSERT_TRUE(test::attendreApresLeChangementDe(QFile::encodeName(dead), local("probe")));
            QFile f(dead);
            // ReadWrite opens without truncating, so the same file is overwritten in place with
            // exactly as many bytes. Neither its name nor its size then tells it from the dead
            // work file.
            ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.write(QByteArray(size, 'u')) == size);
        }

        const Handle connection = connect();
        ASSERT_TRUE(FtpGetFile(connection, QStringLiteral("small.txt"), download("small.txt"), false, 0, 0, 0));
        EXPECT_TRUE(InternetCloseHandle(connection));
        EXPECT_EQ(readFile(download("small.txt")), QByteArray("small"));
        EXPECT_EQ(QFile::exists(dead), usersBytes);
        if (usersBytes) {
            EXPECT_EQ(readFile(dead), QByteArray(size, 'u'));
        }
    }
}

// A download killed in a sub-folder leaves its work file there; a download into the parent
// folder, on a disk too small for both, takes that room back and completes, while a live
// download's work file and a user's file of the same look stay.
TEST_F(Transfer, ADownloadOnAFullDiskTakesBackWhatAKilledDownloadLeftBelowItsFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounts a small tmpfs, which needs root";
    // The numbers are chosen against the 32 MB disk. The killed download leaves at least 16 MB, so
    // at most 16 MB are free and the 20 MB file does not fit; with the leftover removed it does.
    constexpr qsizetype kFile = 20 * 1024 * 1024;
    constexpr uint64_t kKilledAt = 16 * 1024 * 1024;
    const QByteArray bytes = pattern(kFile);
    writeFile(local("big.bin"), bytes);
    const QString disk = download("disk");
    ASSERT_TRUE(QDir().mkpath(disk));
    const QByteArray at = QFile::encodeName(disk);
    ASSERT_EQ(::mount("tmpfs", at.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=32m"), 0) << strerror(errno);
    // Made only once the mount has succeeded, and run on every way out, a failed ASSERT included.
    // It is declared before the work file below, so that one is destroyed first, while the disk is
    // still there. MNT_DETACH lets the unmount succeed even if something still uses the disk.
    const auto unmount = qScopeGuard([&] { ::umount2(at.constData(), MNT_DETACH); });
    // Created after the mount; a folder made earlier would be hidden under it.
    ASSERT_TRUE(QDir().mkpath(disk + QStringLiteral("/sub")));
    EXPECT_TRUE(InternetCloseHandle(connection_));
    connection_ = Handle::None;

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const Handle connection = connect();
        uint64_t got = 0;
        // Adds up the reports and kills the process only at 16 MB, so that enough of the disk is
        // taken. A kill at the first report would leave room for the next download.
        InternetSetStatusCallback(session_, [&got](Handle, quintptr, uint32_t, uint32_t bytesNow) {
            got += bytesNow;
            if (got >= kKilledAt)
                ::kill(::getpid(), SIGKILL);
        });
        FtpGetFile(connection, QStringLiteral("big.bin"), disk + QStringLiteral("/sub/big.bin"), false, 0, 0, 1);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "not killed during the download";
    const QDir sub(disk + QStringLiteral("/sub"));
    const QFileInfoList left = sub.entryInfoList(QDir::Files | QDir::Hidden);
    ASSERT_EQ(left.size(), 1);
    ASSERT_TRUE(left.first().fileName().startsWith(QStringLiteral("big.bin.download-"))) << left.first().fileName().toStdString();
    // Bytes that were reported must already be in the work file, otherwise the disk would not be
    // as full as the test needs.
    ASSERT_GE(left.first().size(), qint64(kKilledAt));

    const winapi::WorkFile live(sub.filePath(QStringLiteral("other.bin")), QStringLiteral(".download-"));
    ASSERT_TRUE(live.ok());
    writeFile(sub.filePath(QStringLiteral("big.bin.download-old")), "mine");
    const Handle connection = connect();
    // The target lies in the parent folder, so the room can be won back only by looking into the
    // folder below as well.
    EXPECT_TRUE(FtpGetFile(connection, QStringLiteral("big.bin"), disk + QStringLiteral("/big.bin"), false, 0, 0, 0))
        << "error " << GetLastError();
    EXPECT_TRUE(InternetCloseHandle(connection));
    // Compared inside EXPECT_TRUE, so a failure does not print two contents of 20 MB.
    EXPECT_TRUE(readFile(disk + QStringLiteral("/big.bin")) == bytes) << "the download is not the file";
    QStringList expected{QStringLiteral("big.bin.download-old"), QFileInfo(QFile::decodeName(live.name())).fileName()};
    expected.sort();
    QStringList found = sub.entryList(QDir::Files | QDir::Hidden);
    found.sort();
    EXPECT_EQ(found, expected);
}

TEST_F(Transfer, ClosingTheConnectionBetweenBlocksStopsTheUpload)
{
    ASSERT_NE(connection_, Handle::None);
    const Handle file = FtpOpenFile(connection_, QStringLiteral("part.bin"), GenericWrite, TransferTypeBinary, 0);
    ASSERT_NE(file, Handle::None);
    const QByteArray block = pattern(255);
    uint32_t written = 0;
    ASSERT_TRUE(InternetWriteFile(file, block.constData(), 255, written));
    // A file belongs to its connection, so closing the connection closes it too. The next write
    // and even the file's own close must then report InvalidHandle.
    EXPECT_TRUE(InternetCloseHandle(connection_)); // the cancel button's work
    EXPECT_FALSE(InternetWriteFile(file, block.constData(), 255, written));
    EXPECT_EQ(GetLastError(), err::InvalidHandle);
    EXPECT_FALSE(InternetCloseHandle(file));
    EXPECT_EQ(GetLastError(), err::InvalidHandle);
    // The session is still good for a new connection.
    const Handle again = connect();
    ASSERT_NE(again, Handle::None);
    FindData data;
    EXPECT_NE(FtpFindFirstFile(again, QStringLiteral("part.bin"), data, 0, 0), Handle::None);
    // How much of the only block sent reached the server's disk before the close is left open, so
    // anything from 0 to 255 bytes is accepted.
    EXPECT_LE(data.fileSize, 255u);
}

} // namespace
