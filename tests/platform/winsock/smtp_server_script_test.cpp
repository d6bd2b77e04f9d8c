// The smtp fixture's start and stop on a folder of their own: a fresh start replaces a server left
// by an interrupted run, a stop ends it, and a stale facts file never survives.
#include "support/smtp/smtp_mailbox.h"
#include "support/smtp/wstest.h"

#include "winsock/winsock.h"
#include "support/chemins.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

using namespace winsock;
using wstest::SmtpFacts;

namespace {

class SmtpServerScript : public testing::Test {
protected:
    // Runs start or stop; its exit status.
    int run(const QString& action)
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("/usr/bin/python3", {test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/scripts/fixtures/smtp_server.py"), action,
                                     "--dir", dir_.filePath("smtp"), "--env", env()});
        if (!p.waitForFinished(60000))
            return -1;
        output_ = p.readAll();
        return p.exitCode();
    }
    QString env() const { return dir_.filePath("smtp.env"); }
    void TearDown() override { run("stop"); }

    // What a connection to `port` on 127.0.0.1 meets: the Connect event, or an error number.
    QString reach(int port)
    {
        Winsock ws;
        QString result;
        QObject::connect(&ws, &Winsock::connected, [&] { result = "connected"; });
        QObject::connect(&ws, &Winsock::error, [&](int32_t number) { result = QString::number(number); });
        if (!ws.Connect("127.0.0.1", port).ok() || !wstest::waitUntil([&] { return !result.isEmpty(); }))
            return "no event";
        return result;
    }

    QTemporaryDir dir_;
    QByteArray output_;
};

} // namespace

TEST_F(SmtpServerScript, StartReplacesAStaleServerAndStopEndsIt)
{
    ASSERT_EQ(run("start"), 0) << output_.toStdString();
    const SmtpFacts first = SmtpFacts::read(env());
    ASSERT_NE(first.port, 0);
    EXPECT_EQ(reach(first.port), "connected");

    // A second start, as after a run that never stopped its server.
    ASSERT_EQ(run("start"), 0) << output_.toStdString();
    const SmtpFacts second = SmtpFacts::read(env());
    ASSERT_NE(second.port, 0);
    EXPECT_NE(second.pid, first.pid);
    EXPECT_EQ(reach(second.port), "connected");
    if (second.port != first.port) {
        EXPECT_EQ(reach(first.port), "10061");
    }

    ASSERT_EQ(run("stop"), 0) << output_.toStdString();
    EXPECT_FALSE(QFile::exists(env()));
    EXPECT_EQ(reach(second.port), "10061");
}

TEST_F(SmtpServerScript, StartWipesTheSessionsOfTheLastRun)
{
    ASSERT_EQ(run("start"), 0) << output_.toStdString();
    const SmtpFacts facts = SmtpFacts::read(env());
    ASSERT_EQ(reach(facts.port), "connected");
    ASSERT_TRUE(wstest::waitUntil([&] { return !QDir(facts.mailDir).isEmpty(); }));

    ASSERT_EQ(run("start"), 0) << output_.toStdString();
    EXPECT_TRUE(QDir(SmtpFacts::read(env()).mailDir).isEmpty());
}

TEST_F(SmtpServerScript, StopWithoutAServerSucceedsAndLeavesNoFacts)
{
    QFile stale(env());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // A facts file naming a process that is not the server (this test itself) must not kill it.
    stale.write(QStringLiteral("SMTP_PID=%1\n").arg(QCoreApplication::applicationPid()).toUtf8());
    stale.close();
    QDir(dir_.path()).mkpath("smtp");
    QFile pid(dir_.filePath("smtp/server.pid"));
    ASSERT_TRUE(pid.open(QIODevice::WriteOnly));
    pid.write(QByteArray::number(QCoreApplication::applicationPid()));
    pid.close();

    EXPECT_EQ(run("stop"), 0) << output_.toStdString();
    EXPECT_FALSE(QFile::exists(env()));
}
