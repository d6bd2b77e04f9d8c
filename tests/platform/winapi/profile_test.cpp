// Settings files: the Windows profile-string rules on real files in a temporary folder.
#include "winapi/codepage.h"
#include "winapi/profile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace winapi;

namespace {

class ProfileFile : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath(QStringLiteral("test.ini")); }
    void put(const QByteArray& bytes) const
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray bytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString get(const QString& s, const QString& k, const QString& def = QStringLiteral("DEF")) const
    {
        return getPrivateProfileString(s, k, def, path());
    }
};

} // namespace

TEST_F(ProfileFile, ReadsWithWindowsRules)
{
    put("; comment\r\nlost=before any section\r\n[Main]\r\nName = Jorel \r\nquoted=\"  a b \"\r\n"
        "empty=\r\nname=second wins not\r\n[other]\r\nName=other\r\n[MAIN]\r\nextra=dup section\r\n");
    struct Case { const char* section; const char* key; const char* expected; };
    const Case cases[] = {
        {"Main", "Name", "Jorel"},          // trimmed
        {"main", "NAME", "Jorel"},          // case-insensitive both ways
        {" Main ", " name ", "Jorel"},      // names trimmed
        {"Main", "quoted", "  a b "},       // one pair of quotes dropped
        {"Main", "empty", ""},              // present but empty: not the default
        {"Main", "missing", "DEF"},
        {"Nowhere", "Name", "DEF"},
        {"other", "Name", "other"},
        {"Main", "extra", "DEF"},           // the first of two equal sections wins
        {"Main", "lost", "DEF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(get(QString::fromUtf8(c.section), QString::fromUtf8(c.key)), QString::fromUtf8(c.expected))
            << c.section << "/" << c.key;
}

TEST_F(ProfileFile, MissingFileGivesDefault)
{
    EXPECT_EQ(get(QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(ProfileFile, ValueCutToBufferLessOne)
{
    const QString atLimit(5999, u'a');
    const QString past = atLimit + QStringLiteral("bc");
    for (const QString& v : {atLimit, past}) {
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), v, path()));
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("K")), atLimit);
    }
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), {}, path(), 4), QStringLiteral("aaa"));
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("none"), QStringLiteral("longdefault"), path(), 5),
              QStringLiteral("long"));
}

TEST_F(ProfileFile, WriteReplacesInPlaceOrAppends)
{
    put("[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("one"), path()));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("A"), QStringLiteral("w"), QStringLiteral("new"), path()));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("C"), QStringLiteral("k"), QStringLiteral("v"), path()));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nX=one\r\ny=2\r\nw=new\r\n\r\n[B]\r\nz=3\r\n[C]\r\nk=v\r\n"));
}

TEST_F(ProfileFile, DeletesKeyAndSection)
{
    put("[A]\r\nx=1\r\ny=2\r\n[B]\r\nz=3\r\n[C]\r\nq=4\r\n");
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("A"), QStringLiteral("X"), std::nullopt, path()));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("b"), std::nullopt, std::nullopt, path()));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\ny=2\r\n[C]\r\nq=4\r\n"));
}

TEST_F(ProfileFile, LineEndsBecomeCrLf)
{
    put("[A]\nx=1\ny=2");
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("3"), path()));
    EXPECT_EQ(bytes(), QByteArray("[A]\r\nx=1\r\ny=3\r\n"));
}

TEST_F(ProfileFile, AccentsWrittenInWindows1252AndReadBack)
{
    const QString v = QStringLiteral("éàçÉ€ œ");
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("Sé"), QStringLiteral("clé"), v, path()));
    EXPECT_EQ(bytes(), QByteArray("[S\xE9]\r\ncl\xE9=\xE9\xE0\xE7\xC9\x80 \x9C\r\n"));
    EXPECT_EQ(get(QStringLiteral("Sé"), QStringLiteral("clé")), v);
}

TEST_F(ProfileFile, Utf8FileAcceptedOnRead)
{
    put("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9t\xC3\xA9\r\n");
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("été"));
    // A rewrite stores the whole file in Windows-1252.
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("1"), path()));
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nk=\xE9t\xE9\r\nn=1\r\n"));
}

TEST_F(ProfileFile, FailedWriteReportedAndFileKept)
{
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/x.ini"));
    EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"), missingFolder));

    put("[S]\r\nk=old\r\n");
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool canStillWrite = QFileInfo(dir.path()).isWritable();   // root ignores permissions
    const bool ok = writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new"), path());
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if (!canStillWrite) {
        EXPECT_FALSE(ok);
        EXPECT_EQ(bytes(), QByteArray("[S]\r\nk=old\r\n"));
    }
}

TEST_F(ProfileFile, WritersInTurnKeepEveryEntry)
{
    // Two programs writing the same file one after the other: every entry survives and
    // no temporary file is left behind.
    for (int i = 0; i < 50; ++i) {
        const QString writer = (i % 2) ? QStringLiteral("B") : QStringLiteral("A");
        ASSERT_TRUE(writePrivateProfileString(writer, QStringLiteral("k%1").arg(i), QString::number(i), path()));
    }
    for (int i = 0; i < 50; ++i) {
        const QString writer = (i % 2) ? QStringLiteral("B") : QStringLiteral("A");
        EXPECT_EQ(get(writer, QStringLiteral("k%1").arg(i)), QString::number(i));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("test.ini")});
}

TEST(ProfilePath, BareNameLiesInWindowsFolderAndCaseIsIgnored)
{
    QTemporaryDir win;
    qputenv("VORA_WINDOWS_DIR", win.path().toLocal8Bit());
    {
        QFile f(win.filePath(QStringLiteral("VORAUSR.INI")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[VORAMENU]\r\nLangue=ENG\r\n");
    }
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("VORAMENU"), QStringLiteral("Langue"), {}, QStringLiteral("vorausr.ini")),
              QStringLiteral("ENG"));
    EXPECT_EQ(profilePath(QStringLiteral("VorAusr.Ini")), win.filePath(QStringLiteral("VORAUSR.INI")));
    EXPECT_EQ(profilePath(win.path() + QStringLiteral("\\vorausr.ini")), win.filePath(QStringLiteral("VORAUSR.INI")));
    qunsetenv("VORA_WINDOWS_DIR");
}
