// Reading the fixture's facts; per-test folders on the server's root.
#include "support/ftp/ftp_site.h"
#include "support/chemins.h"
#include "support/serveurabsent.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>

namespace inettest {

// Gives each FTP test a place of its own on the fixture's server. The site's facts come from a
// file of KEY=value lines; SetUp() uses them to check for the server, make a served folder and a
// download folder, and open the session that connect() needs. remote() and local() name the same
// file as the server and the disk see it, so a test can prepare a file one way and check it the
// other.
FtpSite FtpSite::fromFixture()
{
    return fromFile(test::chemin("VORA_FTP_ENV"));
}

// Splits at the first '=', so "FTP_USER=a=b" gives the user a=b. Lines without '=' and unknown
// keys are skipped, and a file that cannot be opened yields a default FtpSite.
FtpSite FtpSite::fromFile(const QString& path)
{
    FtpSite site;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return site;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = line.left(eq);
        const QString value = QString::fromUtf8(line.mid(eq + 1));
        if (key == "FTP_HOST")
            site.host = value;
        else if (key == "FTP_PORT")
            site.port = uint16_t(value.toUInt());
        else if (key == "FTP_USER")
            site.user = value;
        else if (key == "FTP_PASSWORD")
            site.password = value;
        else if (key == "FTP_ROOT")
            site.root = value;
        else if (key == "FTP_PROXY_PORT")
            site.proxyPort = uint16_t(value.toUInt());
    }
    return site;
}

void ServerTest::SetUp()
{
    site_ = FtpSite::fromFixture();
    if (test::arreterSansServeur(test::absenceServeur("ftp", test::chemin("VORA_FTP_ENV"), site_.host, site_.port)))
        return;
    ASSERT_EQ(site_.host, QStringLiteral("127.0.0.1"));
    static std::atomic<int> counter{0};
    // The process number separates test programs running at once, the counter the tests of one
    // program: the first test of process 4321 gets t-4321-1.
    folder_ = QStringLiteral("t-%1-%2").arg(QCoreApplication::applicationPid()).arg(++counter);
    ASSERT_TRUE(QDir(site_.root).mkpath(folder_));
    downloads_ = QDir::tempPath() + u'/' + folder_ + QStringLiteral("-local");
    ASSERT_TRUE(QDir().mkpath(downloads_));
    session_ = inet::InternetOpen(QStringLiteral("FTP Client"), inet::OpenTypePreconfig);
    ASSERT_NE(session_, inet::Handle::None);
}

void ServerTest::TearDown()
{
    if (session_ != inet::Handle::None)
        inet::InternetCloseHandle(session_);
    // TearDown() also runs after a skipped or failed SetUp(). With an empty folder_, local() would
    // name the server's whole root, and that would be removed.
    if (!folder_.isEmpty() && !site_.root.isEmpty())
        QDir(local()).removeRecursively();
    if (!downloads_.isEmpty())
        QDir(downloads_).removeRecursively();
}

inet::Handle ServerTest::connect(bool passive)
{
    const inet::Handle connection =
        inet::InternetConnect(session_, site_.host, site_.port, site_.user, site_.password, inet::ServiceFtp,
                              passive ? inet::FlagPassive : 0, 0);
    // The failure is recorded without stopping the test, so the caller can still receive
    // Handle::None.
    EXPECT_NE(connection, inet::Handle::None) << "error " << inet::GetLastError();
    if (connection != inet::Handle::None) {
        EXPECT_TRUE(inet::FtpSetCurrentDirectory(connection, remote())) << inet::GetLastError();
    }
    return connection;
}

QString ServerTest::remote(const QString& name) const
{
    return u'/' + folder_ + (name.isEmpty() ? QString() : u'/' + name);
}

QString ServerTest::local(const QString& name) const
{
    return site_.root + u'/' + folder_ + (name.isEmpty() ? QString() : u'/' + name);
}

QString ServerTest::download(const QString& name) const
{
    return downloads_ + u'/' + name;
}

void ServerTest::writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

QByteArray ServerTest::readFile(const QString& path)
{
    QFile file(path);
    // An absent file gives a marker instead of empty bytes, so it cannot pass for an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    return file.readAll();
}

QByteArray ServerTest::pattern(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The start value must not be zero, or the shifts and XORs would yield nothing but zeros.
    // Being fixed, it gives the same bytes on each call, and a shorter pattern is the beginning of
    // a longer one.
    uint32_t x = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        bytes[i] = char(x);
    }
    return bytes;
}

} // namespace inettest
