// The demo FTP server that scripts/run starts: the runs of one state folder share it, each
// holding a shared lock on the folder's users file while it runs, and the last one to end
// stops it; a run killed without its stop leaves no share behind.
#include "support/chemins.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace {

// A run's share of the server: a shared lock on the users file while alive.
class Share {
public:
    explicit Share(const QString& users) : fd_(::open(QFile::encodeName(users).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600))
    {
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_SH) == 0;
    }
    ~Share()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;
    bool locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

class DemoFtpServer : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override { ftp({"stop", "--state", state()}); }

    QString state() const { return dir_.filePath("state"); }
    std::unique_ptr<Share> share() const
    {
        QDir().mkpath(state());
        auto s = std::make_unique<Share>(state() + "/users");
        EXPECT_TRUE(s->locked());
        return s;
    }
    // scripts/run's start and stop of the demo server; the facts a start printed.
    QMap<QByteArray, QByteArray> start()
    {
        QMap<QByteArray, QByteArray> facts;
        if (ftp({"start", "--shared", "--state", state(), "--root", dir_.filePath("site"), "--demo", "--password-file",
                 state() + "/password"})
            != 0)
            return facts;
        for (const QByteArray& line : output_.split('\n')) {
            const qsizetype eq = line.indexOf('=');
            if (eq > 0)
                facts.insert(line.left(eq), line.mid(eq + 1));
        }
        return facts;
    }
    int stop() { return ftp({"stop", "--shared", "--state", state()}); }
    // Whether an FTP server greets on the port.
    static bool greets(const QByteArray& port)
    {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(port.toUInt()));
        if (!s.waitForConnected(30000))
            return false;
        while (!s.canReadLine() && s.waitForReadyRead(30000)) {
        }
        return s.readLine().startsWith("220");
    }

    int ftp(const QStringList& args)
    {
        QProcess p;
        p.start("/usr/bin/python3", QStringList{test::chemin("VORA_SOURCE_DIR") + "/scripts/fixtures/ftp_server.py"} + args);
        if (!p.waitForFinished(120000))
            return -1;
        output_ = p.readAllStandardOutput();
        return p.exitCode();
    }

    QTemporaryDir dir_;
    QByteArray output_;
};

} // namespace

TEST_F(DemoFtpServer, RunsShareItAndTheLastOneStopsIt)
{
    auto first = share();
    const auto facts = start();
    ASSERT_TRUE(facts.contains("FTP_PID") && facts.contains("FTP_PORT")) << output_.toStdString();
    EXPECT_FALSE(facts.contains("FTP_PASSWORD"));
    ASSERT_TRUE(greets(facts["FTP_PORT"]));

    // A second run takes the running server as it is, and its end leaves it to the first.
    auto second = share();
    const auto again = start();
    EXPECT_EQ(again["FTP_PID"], facts["FTP_PID"]);
    EXPECT_EQ(again["FTP_PORT"], facts["FTP_PORT"]);
    second.reset();
    EXPECT_EQ(stop(), 0);
    EXPECT_TRUE(greets(facts["FTP_PORT"]));
    EXPECT_TRUE(QFile::exists(state() + "/ftp.env"));

    // The first run killed: its share went with it, so the next run, the last, stops the server.
    first.reset();
    auto third = share();
    EXPECT_EQ(start()["FTP_PID"], facts["FTP_PID"]);
    third.reset();
    EXPECT_EQ(stop(), 0);
    EXPECT_FALSE(greets(facts["FTP_PORT"]));
    EXPECT_FALSE(QFile::exists(state() + "/ftp.env"));
}

// A server that died under its runs is not taken: the next start makes a new one.
TEST_F(DemoFtpServer, ADeadServerIsReplaced)
{
    auto run = share();
    const auto facts = start();
    ASSERT_TRUE(facts.contains("FTP_PID")) << output_.toStdString();
    // The server leads its process group, with a process per session.
    const pid_t pid = pid_t(facts["FTP_PID"].toInt());
    ASSERT_EQ(::killpg(pid, SIGKILL), 0);
    const auto alive = [&] {
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        return cmdline.open(QIODevice::ReadOnly) && !cmdline.readAll().isEmpty();
    };
    for (int n = 0; n < 6000 && alive(); ++n)
        ::usleep(10000);
    ASSERT_FALSE(alive());
    const auto fresh = start();
    ASSERT_TRUE(fresh.contains("FTP_PORT")) << output_.toStdString();
    EXPECT_NE(fresh["FTP_PID"], facts["FTP_PID"]);
    EXPECT_TRUE(greets(fresh["FTP_PORT"]));
}
