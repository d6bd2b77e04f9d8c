// The FTP server of the "ftp" test fixture, and a fresh folder of its root for each test.
#pragma once

#include "inet/ftp.h"

#include <QByteArray>
#include <QDir>
#include <QString>
#include <gtest/gtest.h>

namespace inettest {

struct FtpSite {
    QString host;
    uint16_t port = 0;
    QString user;
    QString password;
    QString root; // the server's root on this machine
    uint16_t proxyPort = 0; // the fixture's tunnelling proxy

    // The facts the "ftp" fixture wrote; an empty host when it did not run.
    static FtpSite fromFixture();
    // The facts of a fixture's file (another fixture's server).
    static FtpSite fromFile(const QString& path);
};

// Each test works in its own folder of the server's root, made on disk and removed after.
class ServerTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A session and a logged-in connection (passive or active), current folder = the test's.
    inet::Handle connect(bool passive = true);

    // The test's folder: on the server ("/t-…") and on disk.
    QString remote(const QString& name = QString()) const;
    QString local(const QString& name = QString()) const;
    // A folder for downloaded files, outside the server's root.
    QString download(const QString& name) const;

    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);
    // Bytes that differ from block to block, so that a lost or repeated block shows.
    static QByteArray pattern(qsizetype size);

    FtpSite site_;
    inet::Handle session_ = inet::Handle::None;
    QString folder_;
    QString downloads_;
};

} // namespace inettest
