// Listings, folders and names against the fixture's server.
#include "support/ftp/ftp_site.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTimeZone>

namespace {

using namespace inet;
using inettest::ServerTest;

// Runs the FTP calls against a test server whose folder can also be reached on disk, so a result
// can be checked from both sides. SetUp() fills that folder and opens the connection the tests
// use; find() and entry() turn a search into a list of names or a single record. local() gives the
// path on disk and remote() the path as the server names it. A failed call leaves its number in
// GetLastError(), and for a refusal by the server the reply text is fetched separately.
class Folders : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // A skip or fatal failure in the base SetUp() returns only from that function, so it has
        // to be asked for here. connection_ then stays Handle::None.
        if (IsSkipped() || HasFatalFailure())
            return;
        writeFile(local("a.txt"), "aaa");
        // The upper-case extension is there to show that patterns ignore case.
        writeFile(local("b.TXT"), "bb");
        writeFile(local("mon fichier 1.txt"), "m");
        writeFile(local("notes"), QByteArray(5000, 'n'));
        // mkpath() creates both levels. The inner folder stays empty and serves as the case of a
        // folder without entries.
        QDir(local()).mkpath(QStringLiteral("sub/deep"));
        writeFile(local("sub/in.txt"), "in");
        connection_ = connect();
    }

    // Names that FtpFindFirstFile / InternetFindNextFile give for a pattern; "!" and the
    // error number when there is none.
    QStringList find(const QString& pattern)
    {
        FindData data;
        const Handle search = FtpFindFirstFile(connection_, pattern, data, 0, 0);
        if (search == Handle::None)
            return {QStringLiteral("!%1").arg(GetLastError())};
        // The first call already delivers an entry, so it is stored before the loop asks for the
        // next one.
        QStringList names{data.fileName};
        while (InternetFindNextFile(search, data))
            names.append(data.fileName);
        // The loop stops on any false result. Only NoMoreFiles says that the listing was read to
        // its end rather than broken off.
        EXPECT_EQ(GetLastError(), err::NoMoreFiles);
        EXPECT_TRUE(InternetCloseHandle(search));
        // Sorting makes the comparison independent of the order in which the server lists its
        // files.
        names.sort();
        return names;
    }

    // Gives the first entry that matches, or nothing if there is none. The name is used as a
    // pattern, so a "?" in it stands for any one character. The record is filled by the search
    // call itself, so the handle can be closed before it is returned.
    std::optional<FindData> entry(const QString& name)
    {
        FindData data;
        const Handle search = FtpFindFirstFile(connection_, name, data, 0, 0);
        if (search == Handle::None)
            return std::nullopt;
        InternetCloseHandle(search);
        return data;
    }

    Handle connection_ = Handle::None;
};

TEST_F(Folders, PatternsAreMatchedOnOurSide)
{
    // Stops here when there is no connection, instead of letting each call below fail for the same
    // reason.
    ASSERT_NE(connection_, Handle::None);
    struct Case {
        QString pattern;
        QStringList names;
    };
    // "*.*" also takes names without a dot, such as notes, while "*." takes only those. Names come
    // back without the folder part of the pattern. An existing folder where nothing matches gives
    // 18, and a folder that does not exist gives 12003.
    const Case cases[] = {
        {QStringLiteral("*.*"), {"a.txt", "b.TXT", "mon fichier 1.txt", "notes", "sub"}},
        {QString(), {"a.txt", "b.TXT", "mon fichier 1.txt", "notes", "sub"}},
        {QStringLiteral("*.txt"), {"a.txt", "b.TXT", "mon fichier 1.txt"}},
        {QStringLiteral("mon?fichier*.txt"), {"mon fichier 1.txt"}},
        {QStringLiteral("*."), {"notes", "sub"}},
        {QStringLiteral("?.*"), {"a.txt", "b.TXT"}},
        {QStringLiteral("sub/*.*"), {"deep", "in.txt"}},
        {remote(QStringLiteral("sub/*.txt")), {"in.txt"}},
        {QStringLiteral("sub/deep/*.*"), {"!18"}},
        {QStringLiteral("zzz*"), {"!18"}},
        {QStringLiteral("absent/*.*"), {"!12003"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(find(c.pattern), c.names) << c.pattern.toStdString();
}

TEST_F(Folders, EntriesCarryAttributesSizesAndTimes)
{
    ASSERT_NE(connection_, Handle::None);
    // An old file shows its year (the day at midnight); a recent one its time to the minute.
    const QDateTime old(QDate(2020, 1, 2), QTime(3, 4), QTimeZone::utc());
    // One hour back is recent enough for the listing to show the time instead of the year.
    const QDateTime recent = QDateTime::currentDateTimeUtc().addSecs(-3600);
    for (const auto& [name, when] : {std::pair{QStringLiteral("a.txt"), old}, std::pair{QStringLiteral("notes"), recent}}) {
        QFile f(local(name));
        // The file must be open to set its time, and ReadWrite keeps its content, which the size
        // checks below rely on.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    const auto a = entry(QStringLiteral("a.txt"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->attributes, attr::Normal);
    EXPECT_EQ(a->fileSize, 3u);
    // The listing gave only the day, so the 03:04 set on the file is lost and midnight is read.
    EXPECT_EQ(dateTimeFromFileTime(a->lastWriteTime), QDateTime(QDate(2020, 1, 2), QTime(0, 0), QTimeZone::utc()));
    const auto notes = entry(QStringLiteral("notes"));
    ASSERT_TRUE(notes);
    EXPECT_EQ(notes->fileSize, 5000u);
    // The listing has no seconds, so they are dropped from the expected time: 10:25:42 becomes
    // 10:25:00.
    const QDateTime minute(recent.date(), QTime(recent.time().hour(), recent.time().minute()), QTimeZone::utc());
    EXPECT_EQ(dateTimeFromFileTime(notes->lastWriteTime), minute);
    const auto sub = entry(QStringLiteral("sub"));
    ASSERT_TRUE(sub);
    // Only the directory bit is tested, so other attributes may be set beside it.
    EXPECT_TRUE(sub->attributes & attr::Directory);
}

TEST_F(Folders, CurrentFolderIsKeptHereAndChecked)
{
    ASSERT_NE(connection_, Handle::None);
    QString folder;
    ASSERT_TRUE(FtpGetCurrentDirectory(connection_, folder));
    EXPECT_EQ(folder, remote());
    EXPECT_TRUE(FtpSetCurrentDirectory(connection_, QStringLiteral("sub")));
    ASSERT_TRUE(FtpGetCurrentDirectory(connection_, folder));
    EXPECT_EQ(folder, remote(QStringLiteral("sub")));
    // Patterns without a leading slash are resolved against the folder just set.
    EXPECT_EQ(find(QStringLiteral("*.*")), (QStringList{"deep", "in.txt"}));
    // From sub the path goes down to sub/deep, back up to sub and up again to the starting folder.
    EXPECT_TRUE(FtpSetCurrentDirectory(connection_, QStringLiteral("./deep/../..")));
    ASSERT_TRUE(FtpGetCurrentDirectory(connection_, folder));
    EXPECT_EQ(folder, remote());
    // A folder that does not exist is refused and the current one stays.
    EXPECT_FALSE(FtpSetCurrentDirectory(connection_, QStringLiteral("absent")));
    // This number says only that the server refused. The reason is in its reply, fetched by
    // InternetGetLastResponseInfo().
    EXPECT_EQ(GetLastError(), err::InternetExtendedError);
    uint32_t error = 0;
    QString text;
    InternetGetLastResponseInfo(error, text);
    EXPECT_TRUE(text.startsWith(QStringLiteral("550"))) << text.toStdString();
    ASSERT_TRUE(FtpGetCurrentDirectory(connection_, folder));
    EXPECT_EQ(folder, remote());
    // The name exists but is a file, so it is refused as well.
    EXPECT_FALSE(FtpSetCurrentDirectory(connection_, QStringLiteral("a.txt")));
    // Above the root stays at the root.
    EXPECT_TRUE(FtpSetCurrentDirectory(connection_, QStringLiteral("/../..")));
    ASSERT_TRUE(FtpGetCurrentDirectory(connection_, folder));
    EXPECT_EQ(folder, QStringLiteral("/"));
}

TEST_F(Folders, RenameDeleteCreateAndRemove)
{
    ASSERT_NE(connection_, Handle::None);
    EXPECT_TRUE(FtpCreateDirectory(connection_, QStringLiteral("nouveau dossier")));
    EXPECT_TRUE(QFileInfo(local("nouveau dossier")).isDir());
    // The new name lies in another folder, so this rename also moves the file, which is why the
    // old name must be gone afterwards.
    EXPECT_TRUE(FtpRenameFile(connection_, QStringLiteral("a.txt"), QStringLiteral("nouveau dossier/renommé.txt")));
    EXPECT_EQ(readFile(local("nouveau dossier/renommé.txt")), "aaa");
    EXPECT_FALSE(QFile::exists(local("a.txt")));

    struct Refused {
        const char* what;
        std::function<bool()> call;
    };
    // The calls are wrapped in lambdas so that each one runs inside the loop, directly before its
    // own error number and reply are read.
    const Refused refused[] = {
        {"rename of a missing file", [&] { return FtpRenameFile(connection_, QStringLiteral("absent"), QStringLiteral("x")); }},
        {"delete of a missing file", [&] { return FtpDeleteFile(connection_, QStringLiteral("absent")); }},
        {"removal of a folder that is not empty", [&] { return FtpRemoveDirectory(connection_, QStringLiteral("nouveau dossier")); }},
        {"creation of an existing folder", [&] { return FtpCreateDirectory(connection_, QStringLiteral("sub")); }},
        {"removal of a missing folder", [&] { return FtpRemoveDirectory(connection_, QStringLiteral("absent")); }},
    };
    for (const Refused& r : refused) {
        EXPECT_FALSE(r.call()) << r.what;
        EXPECT_EQ(GetLastError(), err::InternetExtendedError) << r.what;
        uint32_t error = 0;
        QString text;
        InternetGetLastResponseInfo(error, text);
        // FTP replies that begin with 5 are permanent refusals.
        EXPECT_TRUE(text.startsWith(u'5')) << r.what << ": " << text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(local("x")));

    // The file has to go first, because the server refuses to remove a folder that is not empty,
    // as the table above shows.
    EXPECT_TRUE(FtpDeleteFile(connection_, QStringLiteral("nouveau dossier/renommé.txt")));
    EXPECT_TRUE(FtpRemoveDirectory(connection_, QStringLiteral("nouveau dossier")));
    EXPECT_FALSE(QFileInfo::exists(local("nouveau dossier")));
    // All these commands, the five refused ones included, went over a single connection to the
    // server.
    EXPECT_EQ(connectionsOpened(connection_), 1);
}

TEST_F(Folders, OddNamesTravelIntact)
{
    ASSERT_NE(connection_, Handle::None);
    // Several of these characters have a meaning of their own in a URL: "#" starts a fragment, "%"
    // an escape, "?" a query, and ";type=a" selects a transfer type. The leading blank and the
    // letters outside ASCII must survive as well.
    const QStringList names{"a#b", "50%", "x;type=a", "q?uestion", " devant", "été ☕.txt", "plus+et&"};
    writeFile(download("src"), "contenu");
    for (const QString& name : names) {
        EXPECT_TRUE(FtpPutFile(connection_, download("src"), name, 0, 0)) << name.toStdString();
        EXPECT_EQ(readFile(local(name)), "contenu") << name.toStdString();
        EXPECT_TRUE(FtpGetFile(connection_, name, download("got"), false, 0, 0, 0)) << name.toStdString();
        EXPECT_EQ(readFile(download("got")), "contenu");
        // Each blank becomes "?", which matches any one character, so " devant" is looked up as
        // "?devant". The full name is compared below.
        const auto e = entry(QString(name).replace(u' ', u'?'));
        ASSERT_TRUE(e) << name.toStdString();
        EXPECT_EQ(e->fileName, name);
    }
}

TEST_F(Folders, NamesThatWouldCarryACommandAreRefused)
{
    ASSERT_NE(connection_, Handle::None);
    // A line end closes an FTP command, so what follows it would reach the server as a command of
    // its own, here one that deletes a.txt.
    const QString smuggled = QStringLiteral("x\r\nDELE a.txt");
    EXPECT_FALSE(FtpDeleteFile(connection_, smuggled));
    // InvalidName and not InternetExtendedError: the name is turned down before the server has a
    // say.
    EXPECT_EQ(GetLastError(), err::InvalidName);
    // A lone line feed without a carriage return is enough for the refusal.
    EXPECT_FALSE(FtpCreateDirectory(connection_, QStringLiteral("d\nRMD sub")));
    EXPECT_EQ(GetLastError(), err::InvalidName);
    // The old name is valid here, so this shows that the new name is checked too.
    EXPECT_FALSE(FtpRenameFile(connection_, QStringLiteral("b.TXT"), smuggled));
    EXPECT_EQ(GetLastError(), err::InvalidName);
    FindData data;
    EXPECT_EQ(FtpFindFirstFile(connection_, QStringLiteral("*\r\nDELE a.txt"), data, 0, 0), Handle::None);
    EXPECT_EQ(GetLastError(), err::InvalidName);
    EXPECT_FALSE(FtpGetFile(connection_, smuggled, download("x"), false, 0, 0, 0));
    EXPECT_EQ(GetLastError(), err::InvalidName);
    // The files and the folder that the embedded commands name are still there, so none of those
    // commands was carried out.
    EXPECT_TRUE(QFile::exists(local("a.txt")));
    EXPECT_TRUE(QFile::exists(local("b.TXT")));
    EXPECT_TRUE(QFileInfo(local("sub")).isDir());
}

} // namespace
