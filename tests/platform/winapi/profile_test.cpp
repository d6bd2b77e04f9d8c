// Settings files: the Windows profile-string rules on real files in a temporary folder.
#include "winapi/codepage.h"
#include "winapi/profile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

// An entry that goes at the very end of the file is written there, in the file itself (it keeps
// its inode, no temporary file is made): a long run of such writes costs the same for each.
// Any other edit, or a file whose bytes a write would change elsewhere, is written whole.
TEST_F(ProfileFile, EntriesAddedAtTheEndAreAppendedInPlace)
{
    struct Case {
        const char* name;
        QByteArray before;
        const char* section;
        const char* value;
        QByteArray after;
        bool inPlace;
    };
    const QList<Case> cases = {
        {"key after the last one", "[test]\r\ntest1=0\r\n", "test", "0", "[test]\r\ntest1=0\r\nk=0\r\n", true},
        {"new section", "[A]\r\nx=1\r\n", "C", "v", "[A]\r\nx=1\r\n[C]\r\nk=v\r\n", true},
        {"empty file", "", "C", "v", "[C]\r\nk=v\r\n", true},
        {"before a blank line", "[A]\r\nx=1\r\n\r\n", "A", "v", "[A]\r\nx=1\r\nk=v\r\n\r\n", false},
        {"not the last section", "[A]\r\nx=1\r\n[B]\r\n", "A", "v", "[A]\r\nx=1\r\nk=v\r\n[B]\r\n", false},
        {"no line end at the end", "[A]\r\nx=1", "A", "v", "[A]\r\nx=1\r\nk=v\r\n", false},
        {"line feeds alone", "[A]\nx=1\n", "A", "v", "[A]\r\nx=1\r\nk=v\r\n", false},
        {"a value above ASCII", "[A]\r\nx=1\r\n", "A", "\xC3\xA9t\xC3\xA9", "[A]\r\nx=1\r\nk=\xE9t\xE9\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The file known to this program (a write that changes nothing), then as the case has it.
        put(c.before);
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("zz"), QStringLiteral("absent"), std::nullopt, path()));
        put(c.before);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
        ASSERT_TRUE(writePrivateProfileString(QString::fromUtf8(c.section), QStringLiteral("k"), QString::fromUtf8(c.value),
                                              path()));
        EXPECT_EQ(bytes(), c.after);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
        EXPECT_EQ(after.st_ino == before.st_ino, c.inPlace);
        QFile::remove(path());
    }
}

// Between two appends, another program changes the file in place, same size, its time put
// back: the writes that follow keep its change, the one that writes the file whole included.
TEST_F(ProfileFile, AChangeMadeBetweenTwoAppendsIsKept)
{
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k1"), QStringLiteral("1"), path()));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("2"), path()));
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    const QByteArray theirs = "[S]\r\nk1=7\r\nk2=2\r\n";
    const int fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, theirs.constData(), size_t(theirs.size()), 0), theirs.size());
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::futimens(fd, times), 0);
    ::close(fd);
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k3"), QStringLiteral("3"), path()));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("5"), path()));
    EXPECT_EQ(bytes(), QByteArray("[S]\r\nk1=7\r\nk2=5\r\nk3=3\r\n"));
}

// A program that saves all its settings writes most of them as they stand: such a write leaves
// the file alone (no new file, no change of time), while a value another program changed in
// between is written again.
TEST_F(ProfileFile, AValueWrittenAsItStandsLeavesTheFileAlone)
{
    struct Case {
        const char* name;
        QByteArray theirs;   // another program's file before our second write, empty for none
        QByteArray after;
        bool untouched;
    };
    const QList<Case> cases = {
        {"written again", {}, "[S]\r\nk1=1\r\nk2=2\r\n", true},
        {"changed by another program", "[S]\r\nk1=7\r\nk2=2\r\n", "[S]\r\nk1=1\r\nk2=2\r\n", false},
        {"spelled otherwise by another program", "[s]\r\nK1 = 1\r\nk2=2\r\n", "[s]\r\nk1=1\r\nk2=2\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k1"), QStringLiteral("1"), path()));
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("2"), path()));
        if (!c.theirs.isEmpty())
            put(c.theirs);
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k1"), QStringLiteral("1"), path()));
        EXPECT_EQ(bytes(), c.after);
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &after), 0);
        const bool same = after.st_ino == before.st_ino && after.st_mtim.tv_sec == before.st_mtim.tv_sec
                          && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec;
        EXPECT_EQ(same, c.untouched);
        // And a later change still reaches the file.
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("3"), path()));
        EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k2")), QStringLiteral("3"));
        EXPECT_TRUE(bytes().contains("k2=3\r\n"));
    }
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
    // A rewrite keeps the file UTF-8, its BOM included.
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("n"), QStringLiteral("ç"), path()));
    EXPECT_EQ(bytes(), QByteArray("\xEF\xBB\xBF[S]\r\nk=\xC3\xA9t\xC3\xA9\r\nn=\xC3\xA7\r\n"));
}

TEST_F(ProfileFile, WriteKeepsTheBytesOfLinesItDoesNotChange)
{
    // Entries nobody wrote, in a UTF-8 file, hold characters Windows-1252 lacks; the other
    // lines hold odd spacing, a comment and a quoted value.
    const QByteArray utf8Lines = "; \xE2\x80\x94 r\xC3\xA9glages \xE2\x80\x94\r\n[A]\r\n"
                                 "nom = \xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9 \xF0\x9F\x98\x80\r\n"
                                 "  dit=\"  x  \"  \r\n";
    // A Windows-1252 file with accents (invalid as UTF-8) stays Windows-1252.
    const QByteArray ansiLines = "[A]\r\nnom=\xE9t\xE9 \x80\r\n  dit=\"  x  \"  \r\n";
    struct Case {
        const char* name;
        QByteArray before;
        QByteArray written;     // the bytes of the line "k=é€"
        QByteArray rewritten;   // and of "k=€é"
    };
    const Case cases[] = {
        {"utf8", utf8Lines, "k=\xC3\xA9\xE2\x82\xAC", "k=\xE2\x82\xAC\xC3\xA9"},
        {"windows-1252", ansiLines, "k=\xE9\x80", "k=\x80\xE9"},
        {"ascii", "[A]\r\nx=1\r\n", "k=\xE9\x80", "k=\x80\xE9"},
    };
    for (const Case& c : cases) {
        put(c.before);
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("é€"), path())) << c.name;
        EXPECT_EQ(bytes(), c.before + "[B]\r\n" + c.written + "\r\n") << c.name;
        // Replaced in place, in the same code page, the rest unchanged.
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("B"), QStringLiteral("k"), QStringLiteral("€é"), path())) << c.name;
        EXPECT_EQ(bytes(), c.before + "[B]\r\n" + c.rewritten + "\r\n") << c.name;
    }
    put(utf8Lines);
    EXPECT_EQ(get(QStringLiteral("A"), QStringLiteral("nom")), QStringLiteral("東京 Ω 😀"));
}

TEST_F(ProfileFile, ReadsComeFromOneParsePerVersionOfTheFile)
{
    put("[S]\r\nk=aaaa\r\n");
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("aaaa"));

    // Changed in place behind the cache's back, same size, same inode, time put back: the
    // parse of the first read still answers, so no call parses the file again.
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.seek(7);
        f.write("bbbb");
    }
    const struct timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), times, 0), 0);
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("aaaa"));

    // Any change a program makes is seen: a new time, a new size, a file renamed over it.
    const struct timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 1, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path()).constData(), later, 0), 0);
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("bbbb"));
    {
        QFile f(path());
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write("j=1\r\n");
    }
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("j")), QStringLiteral("1"));
    ASSERT_TRUE(replaceFileAtomically(path(), "[S]\r\nk=cccc\r\nj=1\r\n"));
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("cccc"));
    ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("dddd"), path()));
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("dddd"));
    QFile::remove(path());
    EXPECT_EQ(get(QStringLiteral("S"), QStringLiteral("k")), QStringLiteral("DEF"));
}

TEST_F(ProfileFile, LargeFileReadsWithTheSameRules)
{
    // A few megabytes: many sections, a repeated section and key that must not win.
    QByteArray big;
    for (int s = 0; s < 2000; ++s) {
        big += "[S" + QByteArray::number(s) + "]\r\n";
        for (int k = 0; k < 50; ++k)
            big += "k" + QByteArray::number(k) + " = v" + QByteArray::number(s * 100 + k) + "\r\n";
        big += "k0=late\r\n";
    }
    big += "[s7]\r\nk1=second section\r\n";
    put(big);
    EXPECT_EQ(get(QStringLiteral("S1999"), QStringLiteral("K49")), QStringLiteral("v199949"));
    EXPECT_EQ(get(QStringLiteral("s7"), QStringLiteral("k1")), QStringLiteral("v701"));
    EXPECT_EQ(get(QStringLiteral("S5"), QStringLiteral("k0")), QStringLiteral("v500"));
    EXPECT_EQ(get(QStringLiteral("S5"), QStringLiteral("k50")), QStringLiteral("DEF"));
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(get(QStringLiteral("S%1").arg(i), QStringLiteral("k7")), QStringLiteral("v%1").arg(i * 100 + 7));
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
    // nothing is left beside the file.
    for (int i = 0; i < 50; ++i) {
        const QString writer = (i % 2) ? QStringLiteral("B") : QStringLiteral("A");
        ASSERT_TRUE(writePrivateProfileString(writer, QStringLiteral("k%1").arg(i), QString::number(i), path()));
    }
    for (int i = 0; i < 50; ++i) {
        const QString writer = (i % 2) ? QStringLiteral("B") : QStringLiteral("A");
        EXPECT_EQ(get(writer, QStringLiteral("k%1").arg(i)), QString::number(i));
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files, QDir::Name),
              QStringList{QStringLiteral("test.ini")});
}

TEST_F(ProfileFile, WriteSeesAChangeByAnotherProgramBetweenTwoOfOurs)
{
    // A writer keeps the text of its last write: another program's change in between, even
    // one of the same size with the old modification time, must not be lost.
    struct Case {
        const char* name;
        QByteArray theirs;   // the file as the other program leaves it
        bool keepTime;       // its modification time put back as our write left it
        bool replace;        // written to a new file renamed over ours
    };
    const QList<Case> cases = {
        {"appended in place", "[S]\r\nk1=1\r\nx=9\r\n", false, false},
        {"same size, same time", "[S]\r\nk1=7\r\n", true, false},
        {"renamed over", "[S]\r\nk1=1\r\n[T]\r\ny=8\r\n", false, true},
        {"emptied", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k1"), QStringLiteral("1"), path()));
        struct stat before {};
        ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &before), 0);
        if (c.replace) {
            const QString other = dir.filePath(QStringLiteral("other.tmp"));
            QFile f(other);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.theirs);
            f.close();
            ASSERT_EQ(::rename(QFile::encodeName(other).constData(), QFile::encodeName(path()).constData()), 0);
        } else {
            // In place, as an editor that truncates and rewrites does.
            const int fd = ::open(QFile::encodeName(path()).constData(), O_WRONLY | O_TRUNC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, c.theirs.constData(), size_t(c.theirs.size())), c.theirs.size());
            if (c.keepTime) {
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                ASSERT_EQ(::futimens(fd, times), 0);
            }
            ::close(fd);
        }
        ASSERT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("2"), path()));
        IniText expected = IniText::fromBytes(c.theirs);
        expected.setValue(QStringLiteral("S"), QStringLiteral("k2"), QStringLiteral("2"));
        EXPECT_EQ(bytes(), expected.toBytes());
    }
}

TEST_F(ProfileFile, WritesInTurnGiveTheBytesOfOneWriteOnTheFileAsRead)
{
    // Edits that change how the file reads (its code page found again) are followed by writes
    // that give what one write on the file read afresh gives.
    struct Step {
        const char* section;
        std::optional<QString> key;
        std::optional<QString> value;
    };
    const std::optional<QString> none;
    struct Sequence {
        const char* name;
        QByteArray start;
        QList<Step> steps;
    };
    const QList<Sequence> sequences = {
        {"Windows-1252 line removed, UTF-8 left",
         "[S]\r\na=\xE9t\xE9\r\nb=1\r\nc=\xC3\xA9\r\n[T]\r\nc=2\r\n",
         {{"S", QStringLiteral("a"), none},
          {"S", QStringLiteral("g"), QStringLiteral("\u00FC")},
          {"S", QStringLiteral("e"), QStringLiteral("x")},
          {"T", none, none},
          {"S", QStringLiteral("f"), QStringLiteral("y")}}},
        {"Windows-1252 bytes that read as UTF-8",
         "[S]\r\na=\xE9\r\n",
         {{"S", QStringLiteral("a"), QStringLiteral("plain")},
          {"S", QStringLiteral("d"), QStringLiteral("\u00C3\u00A9")},
          {"S", QStringLiteral("b"), QStringLiteral("\u20AC")},
          {"S", QStringLiteral("e"), QStringLiteral("x")}}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        put(sequence.start);
        for (const Step& step : sequence.steps) {
            const QString section = QString::fromLatin1(step.section);
            IniText expected = IniText::fromBytes(bytes());
            if (step.key)
                expected.setValue(section, *step.key, step.value);
            else
                expected.removeSection(section);
            ASSERT_TRUE(writePrivateProfileString(section, step.key, step.value, path()));
            EXPECT_EQ(bytes(), expected.toBytes()) << step.section << " " << step.key.value_or("-").toStdString();
        }
    }
}

TEST_F(ProfileFile, EveryWriteGivesTheBytesOfTheLineModel)
{
    // Files whose lines are easy to misread from their bytes alone, and every kind of write:
    // the writer must give what the line model gives for the same edit.
    const QList<QByteArray> files = {
        "",
        "\xEF\xBB\xBF",
        "[S]\r\na=1\r\n",
        "[S]\na=1\n[T]\nb=2",                           // LF ends, the last line unended
        "[S]\ra=1\r\r[T]\r",                            // CR ends
        "[S]\r\na=1\r\n\r\n  \r\n[T]\r\nb=2\r\n",       // blank lines before the next section
        "\xEF\xBB\xBF[S\xC3\xA9]\r\ncl\xC3\xA9=1\r\n",  // UTF-8 with its BOM
        "[S\xE9]\r\ncl\xE9=1\r\n[S]\r\n",               // Windows-1252
        "\xA0[S]\r\na=1\r\n",                           // a no-break space before the header
        "\xC2\xA0[S]\r\na=\xC3\xA9\r\n\xE3\x80\x80\r\n[T]\r\n", // UTF-8 blanks before a header, as a line
        "[s]\r\nA=1\r\na=2\r\n[S]\r\na=3\r\n",          // the first section and key win
        "[S]\r\n;a=1\r\n a = 2 \r\n[S] ; note\r\n",     // a comment, a spaced key, a header with a note
        "[S\r\na=1\r\n",                                // a header left open
        "[S]\r\n\xE2\x84\xAA=kelvin\r\n",               // a key whose capital folds to "k"
        "[S]\r\na=\xC3",                                // UTF-8 cut in its last character
    };
    struct Write {
        const char* section;
        std::optional<QString> key;
        std::optional<QString> value;
    };
    const std::optional<QString> none;
    const QList<Write> writes = {
        {"S", QStringLiteral("a"), QStringLiteral("9")},
        {"s", QStringLiteral(" A "), QStringLiteral("9")},
        {"S", QStringLiteral("new"), QStringLiteral("x")},
        {"S", QStringLiteral("new"), QStringLiteral("\u00E9\u20AC")},
        {"S", QStringLiteral("a"), none},
        {"S", QStringLiteral("absent"), none},
        {"S", QStringLiteral("k"), QStringLiteral("K")},
        {"Sé", QStringLiteral("clé"), QStringLiteral("2")},
        {"Missing", QStringLiteral("a"), QStringLiteral("1")},
        {"Missing", QStringLiteral("a"), none},
        {"S", none, none},
        {"T", none, none},
        {"Missing", none, none},
    };
    for (const QByteArray& file : files) {
        for (const Write& w : writes) {
            const QString section = QString::fromUtf8(w.section);
            IniText expected = IniText::fromBytes(file);
            if (w.key)
                expected.setValue(section, *w.key, w.value);
            else
                expected.removeSection(section);
            put(file);
            ASSERT_TRUE(writePrivateProfileString(section, w.key, w.value, path()));
            EXPECT_EQ(bytes(), expected.toBytes())
                << file.toHex(' ').toStdString() << " / " << w.section << " " << w.key.value_or("-").toStdString() << "="
                << w.value.value_or("-").toStdString();
        }
    }
}

TEST_F(ProfileFile, LongRunsOfWritesAndReadsFollowTheLineModel)
{
    // Writes in turn on one file, which the writer keeps in memory between calls, mixed with
    // reads: after each, the file and the values read are those of the line model.
    const QList<QByteArray> starts = {
        "",
        "; head\r\n[S]\r\na=1\r\nA=2\r\n\r\n  \r\n[T]\r\nb=2\r\n[s]\r\nk=3\r\n",
        "[S]\na=1\n[T]\nb=2",
        "\xEF\xBB\xBF[S\xC3\xA9]\r\ncl\xC3\xA9=1\r\n[S]\r\n\xE2\x84\xAA=kelvin\r\n",
        "[S\xE9]\r\ncl\xE9=1\r\n[S]\r\n;a=0\r\n a = 2 \r\n\xA0\r\n",
    };
    const QStringList sections = {QStringLiteral("S"), QStringLiteral(" s "), QStringLiteral("T"),
                                  QStringLiteral("S\u00E9"), QStringLiteral("New")};
    const QStringList keys = {QStringLiteral("a"), QStringLiteral("A "), QStringLiteral("b"), QStringLiteral("k"),
                              QStringLiteral("cl\u00E9"), QStringLiteral("n1"), QStringLiteral("n2")};
    const QList<std::optional<QString>> values = {std::nullopt, QStringLiteral("1"), QStringLiteral(" x y "),
                                                  QStringLiteral("\u00E9"), QStringLiteral("\"q\""),
                                                  QStringLiteral("22")};
    quint32 seed = 54;
    const auto next = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % quint32(n));
    };
    for (const QByteArray& start : starts) {
        SCOPED_TRACE(start.toHex(' ').toStdString());
        put(start);
        for (int step = 0; step < 200; ++step) {
            const QString section = sections[next(int(sections.size()))];
            IniText expected = IniText::fromBytes(bytes());
            if (next(40) == 0) {
                expected.removeSection(section);
                ASSERT_TRUE(writePrivateProfileString(section, std::nullopt, std::nullopt, path()));
            } else {
                const QString key = keys[next(int(keys.size()))];
                // Mostly plain values, as programs write them.
                const std::optional<QString> value = next(4) ? values[1 + next(2) * 4] : values[next(int(values.size()))];
                expected.setValue(section, key, value);
                ASSERT_TRUE(writePrivateProfileString(section, key, value, path()));
            }
            ASSERT_EQ(bytes(), expected.toBytes()) << "step " << step;
            const QString s = sections[next(int(sections.size()))];
            const QString k = keys[next(int(keys.size()))];
            ASSERT_EQ(get(s, k), expected.value(s, k).value_or(QStringLiteral("DEF"))) << "step " << step;
        }
    }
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

TEST(ProfilePath, AWriteToTheWindowsFolderOfANewHomeMakesTheFolder)
{
    QTemporaryDir home;
    const QString win = home.filePath(QStringLiteral(".config/vora"));
    qputenv("VORA_WINDOWS_DIR", win.toLocal8Bit());
    EXPECT_TRUE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"), QStringLiteral("VORBAT.ini")));
    EXPECT_EQ(getPrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), {}, QStringLiteral("VORBAT.ini")), QStringLiteral("v"));
    EXPECT_TRUE(QFileInfo::exists(win + QStringLiteral("/VORBAT.ini")));
    // A file in a folder of its own is written only where that folder is.
    EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v"),
                                           home.filePath(QStringLiteral("absent/A.INI"))));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("absent"))));
    qunsetenv("VORA_WINDOWS_DIR");
}
