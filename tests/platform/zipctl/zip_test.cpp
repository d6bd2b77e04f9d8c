// The zip control: what an item list adds under each folder setting, replacing entries,
// deleting entries, encryption, its failures, and cancels that leave the archive as it was.
#include "support/platform/liens.h"
#include "support/processes/fourche.h"
#include "support/zip/archives.h"
#include "crafted.h"
#include "runtime/msgbox.h"
#include "winapi/rewriteturn.h"
#include "winapi/workfile.h"
#include "zipctl/archive.h"
#include "zipctl/errors.h"
#include "zipctl/turn.h"
#include "zipctl/unzip.h"
#include "zipctl/zip.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zipctl;
using namespace ziptest;

namespace {

// Separates the items of an item list. It is joined on as a QChar because a zero written inside a
// C string literal would end the string there.
const QChar NUL(0);

// Each test gets a fresh folder, control and box recorder, so no archive or setting carries over
// from one test to the next. Within a test the control keeps its settings between actions, and
// several tests rely on that. The members are destroyed in reverse order, so the control goes
// before the boxes and the folder.
class ZipControlTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    rt::ScriptedMsgBox boxes;
    ZipControl zip;
    // Item texts in the order the minor events gave them, with runs of the same text kept once.
    QStringList minorTexts;
    int majors = 0;

    void SetUp() override
    {
        // The tree holds one of each kind that the folder settings treat differently: plain files
        // at the top, a file in a subfolder, a hidden file, a hidden folder with a file, and an
        // empty folder. The expected entry lists below are written against exactly this tree, so a
        // file added here changes many of them.
        ASSERT_TRUE(writeFile(path("src/a.txt"), QByteArray(5000, 'a')));
        ASSERT_TRUE(writeFile(path("src/b.dat"), "bbb"));
        ASSERT_TRUE(writeFile(path("src/sub/c.txt"), "ccc"));
        ASSERT_TRUE(writeFile(path("src/.cache"), "hidden"));
        ASSERT_TRUE(writeFile(path("src/.conf/d.txt"), "ddd"));
        ASSERT_TRUE(QDir().mkpath(path("src/empty")));
        zip.setMajorStatusFlag(true);
        zip.setMinorStatusFlag(true);
        zip.setMessageCallbackFlag(true);
        // An item may raise several events while it is written. Comparing with the last text folds
        // them: a.txt, a.txt, b.dat gives two entries. The percentage and the cancel argument are
        // left as they came, so the add runs on.
        zip.MinorStatus = [this](QString& t, int32_t&, bool&) {
            if (minorTexts.isEmpty() || minorTexts.last() != t)
                minorTexts.append(t);
        };
        zip.MajorStatus = [this](QString&, int32_t&, bool&) { ++majors; };
    }

    QString path(const QString& relative) const { return dir.filePath(relative); }
    QString path(const char* relative) const { return dir.filePath(QString::fromUtf8(relative)); }

    // Sets everything first and the action last, because setting the action is what runs it; the
    // result is then read from ErrorCode. The settings stay on the control afterwards, so a test
    // can follow with a delete on the same archive by changing just the item list and the action.
    // An empty archive name means out.zip, and names is the reverse of the control's own flag.
    int16_t add(const QString& items, bool recurse, bool names, const QString& archive = QString())
    {
        zip.setZIPFile(archive.isEmpty() ? path("out.zip") : archive);
        zip.setItemList(items);
        zip.setRecurseFlag(recurse);
        zip.setNoDirectoryNamesFlag(!names);
        zip.setActionDZ(ZipControl::ActionAdd);
        return zip.ErrorCode();
    }
};

// One item list with its two folder flags and the entries it must give. In items, % stands for the
// test's folder and | for the NUL between items, as neither the folder nor a NUL can be written in
// the literal. The order of entries counts, since the lists are compared whole.
struct AddCase {
    const char* items;
    bool recurse;
    bool names;
    QStringList entries;
};

class ZipItems : public ZipControlTest, public ::testing::WithParamInterface<AddCase> {};

TEST_P(ZipItems, AddsWhatTheItemListNames)
{
    const AddCase& c = GetParam();
    QString items = QString::fromUtf8(c.items);
    items.replace(QStringLiteral("%"), dir.path());
    items.replace(u'|', NUL);
    ASSERT_EQ(add(items, c.recurse, c.names), ZE_OK);
    EXPECT_EQ(entryNames(path("out.zip")), c.entries);
    // A successful add must also be silent.
    EXPECT_TRUE(boxes.calls().isEmpty());
}

// With names off, folder entries disappear and sub/c.txt is stored as c.txt. The *.* mask passes
// over .cache, .conf and the empty folder even when recursing, while a hidden file named outright
// is taken. The *.TXT case shows that blanks round an item are dropped and that case is ignored in
// matching; the list ending in | shows that an empty last item adds nothing and is no error.
INSTANTIATE_TEST_SUITE_P(
    Lists, ZipItems,
    ::testing::Values(AddCase{"%/src/*.*", false, false, {"a.txt", "b.dat"}},
                      AddCase{"  %/src/*.TXT  ", true, false, {"a.txt", "c.txt"}},
                      AddCase{"%/src/*.*", true, true, {"a.txt", "b.dat", "sub/", "sub/c.txt"}},
                      // A folder named outright is taken whole: hidden files and empty folders too.
                      AddCase{"%/src", true, true,
                              {".cache", ".conf/", ".conf/d.txt", "a.txt", "b.dat", "empty/", "sub/", "sub/c.txt"}},
                      AddCase{"%/src", false, true, {".cache", "a.txt", "b.dat"}},
                      AddCase{"%/src", true, false, {".cache", "a.txt", "b.dat", "c.txt", "d.txt"}},
                      AddCase{"%/src/a.txt|%/src/sub/c.txt|", false, false, {"a.txt", "c.txt"}},
                      AddCase{"%/src/.cache", false, false, {".cache"}}));

TEST_F(ZipControlTest, StreamsContentsThatExtractTheSameAndReportsEachItem)
{
    ASSERT_EQ(add(path("src/*.*"), true, true), ZE_OK);
    // The folder entry sub/ is written to the archive but gives no text here: the minor events
    // name the files alone.
    EXPECT_EQ(minorTexts, (QStringList{"a.txt", "b.dat", "sub/c.txt"}));
    EXPECT_GT(majors, 0);
    UnzipControl unzip;
    unzip.setZIPFile(path("out.zip"));
    unzip.setDestination(path("dest"));
    unzip.setActionDZ(UnzipControl::ActionExtract);
    ASSERT_EQ(unzip.ErrorCode(), UE_OK);
    EXPECT_EQ(readFile(path("dest/a.txt")), QByteArray(5000, 'a'));
    EXPECT_EQ(readFile(path("dest/sub/c.txt")), QByteArray("ccc"));
    // ZIP's classic time field counts in steps of two seconds, so an odd second can come back one
    // lower. Halving hides that: 1001 and 1000 both give 500.
    EXPECT_EQ(QFileInfo(path("dest/a.txt")).lastModified().toSecsSinceEpoch() / 2,
              QFileInfo(path("src/a.txt")).lastModified().toSecsSinceEpoch() / 2);
}

// The add is run twice because the archive is not in the folder when the first begins. By the
// second it is there and matches *.*, so it would be taken as an item if it were not left out.
TEST_F(ZipControlTest, AnArchiveInTheZippedFolderLeavesItselfOut)
{
    ASSERT_EQ(add(path("src/*.*"), false, false, path("src/self.zip")), ZE_OK);
    ASSERT_EQ(add(path("src/*.*"), false, false, path("src/self.zip")), ZE_OK);
    EXPECT_EQ(entryNames(path("src/self.zip")), (QStringList{"a.txt", "b.dat"}));
}

// How the archive and the zipped folder are named: through a link to the folder on either
// side, with "..", or with a temporary file of an earlier write beside the archive.
struct SelfCase {
    // Becomes the end of the test's name, so it must be unique in the list and made of letters,
    // digits and underscores.
    const char* name;
    const char* items;   // % the test's folder, @ a link to src
    const char* archive;
    bool recurse;
    bool names;
    const char* leftover; // a file beside the archive before the adds ("" none)
    QStringList entries;
};

// GoogleTest finds this through the parameter's namespace and prints the case by name; without it
// a failure would show the struct as raw bytes.
void PrintTo(const SelfCase& c, std::ostream* out)
{
    *out << c.name;
}

class ZipSelf : public ZipControlTest, public ::testing::WithParamInterface<SelfCase> {};

// The entries of an archive as `unzip -l` lists them, with `unzip -t`'s verdict ("" when unzip is missing).
QString unzipListing(const QString& archive, QStringList& entries)
{
    QProcess list;
    // A false return from the wait can also mean a timeout, so the error is checked as well: just
    // a program that could not start counts as missing.
    list.start(QStringLiteral("unzip"), {QStringLiteral("-l"), archive});
    if (!list.waitForFinished(60000) && list.error() == QProcess::FailedToStart)
        return QString();
    // "  Length      Date    Time    Name", a rule, a line per entry, a rule, the totals.
    static const QRegularExpression row(QStringLiteral("^\\s*\\d+\\s+\\S+\\s+\\S+\\s+(.+)$"));
    // Rows count between the two dashed rules alone, which keeps the heading and the totals out.
    // The pattern skips three columns and captures the rest of the line, so a name with blanks in
    // it stays whole.
    const QStringList lines = QString::fromUtf8(list.readAllStandardOutput()).split(u'\n');
    bool inside = false;
    for (const QString& l : lines) {
        if (l.startsWith(QStringLiteral("---------")))
            inside = !inside;
        else if (const QRegularExpressionMatch m = row.match(l); inside && m.hasMatch())
            entries.append(m.captured(1));
    }
    // unzip lists in archive order, while the expected lists are in name order.
    entries.sort();
    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    test.waitForFinished(60000);
    const QString output = QString::fromUtf8(test.readAllStandardOutput());
    // On failure the whole output is returned in place of "ok", so the failed comparison shows
    // what unzip complained of.
    return test.exitCode() == 0 && output.contains(QStringLiteral("No errors detected")) ? QStringLiteral("ok") : output;
}

TEST_P(ZipSelf, AnArchiveInTheFolderItZipsLeavesItselfOut)
{
    const SelfCase& c = GetParam();
    ASSERT_TRUE(QFile::link(path("src"), path("lien")));
    // Puts real paths in place of the marks. The link @ stands for is made just above, before any
    // path through it is used.
    const auto expand = [this](const char* text) {
        return QString::fromUtf8(text).replace(u'%', dir.path()).replace(u'@', path("lien"));
    };
    const QString archive = expand(c.archive);
    // The checks read the archive by its plain path, whatever spelling the case gave the control,
    // so an archive written elsewhere would be noticed.
    const QString real = path("src/self.zip");
    if (*c.leftover) {
        ASSERT_TRUE(writeFile(expand(c.leftover), "a write cut short"));
    }
    // The second add finds the archive there, the third also its entries.
    for (int n = 1; n <= 3; ++n) {
        // Names the round in a failure message, as the three rounds share the same lines.
        SCOPED_TRACE(n);
        ASSERT_EQ(add(expand(c.items), c.recurse, c.names, archive), ZE_OK);
        EXPECT_EQ(entryNames(real), c.entries);
    }
    EXPECT_TRUE(boxes.calls().isEmpty());
    QStringList listed;
    const QString verdict = unzipListing(real, listed);
    // The checks of the control itself have run by now; the skip leaves out just the comparison
    // with unzip.
    if (verdict.isEmpty())
        GTEST_SKIP() << "no unzip";
    EXPECT_EQ(listed, c.entries);
    EXPECT_EQ(verdict, QStringLiteral("ok"));
}

// In the leftover case the extra file matches *.* as well, yet the expected list holds a.txt and
// b.dat alone: a temporary file of the archive is not an item. The cases without recursion differ
// in how the same two places are spelled, which is why most expect the same entries.
INSTANTIATE_TEST_SUITE_P(
    Paths, ZipSelf,
    ::testing::Values(
        SelfCase{"SamePath", "%/src/*.*", "%/src/self.zip", false, false, "", {"a.txt", "b.dat"}},
        SelfCase{"FolderNamedOutright", "%/src", "%/src/self.zip", false, true, "", {".cache", "a.txt", "b.dat"}},
        SelfCase{"ItemsThroughALink", "@/*.*", "%/src/self.zip", false, false, "", {"a.txt", "b.dat"}},
        SelfCase{"ArchiveThroughALink", "%/src/*.*", "@/self.zip", false, false, "", {"a.txt", "b.dat"}},
        SelfCase{"ArchiveWithDots", "%/src/*.*", "%/src/sub/../self.zip", false, false, "", {"a.txt", "b.dat"}},
        SelfCase{"LinkAndRecursion", "@", "%/src/self.zip", true, true, "",
                 {".cache", ".conf/", ".conf/d.txt", "a.txt", "b.dat", "empty/", "sub/", "sub/c.txt"}},
        SelfCase{"LeftoverOfAKilledWrite", "%/src/*.*", "%/src/self.zip", false, false, "%/src/self.zip.adding-Xy12Zw",
                 {"a.txt", "b.dat"}}),
    [](const ::testing::TestParamInfo<SelfCase>& info) { return std::string(info.param.name); });

// a.txt changes on disk before b.dat is added, so the middle add must carry over the stored entry
// without looking at the file. The last add then replaces it. The name list shows there is no
// duplicate, and the extracted "new" shows that the data was replaced too.
TEST_F(ZipControlTest, AddingToAnArchiveKeepsItsEntriesAndReplacesSameNames)
{
    ASSERT_EQ(add(path("src/a.txt"), false, false), ZE_OK);
    ASSERT_TRUE(writeFile(path("src/a.txt"), "new"));
    ASSERT_EQ(add(path("src/b.dat"), false, false), ZE_OK);
    ASSERT_EQ(add(path("src/a.txt"), false, false), ZE_OK);
    EXPECT_EQ(entryNames(path("out.zip")), (QStringList{"a.txt", "b.dat"}));
    UnzipControl unzip;
    unzip.setZIPFile(path("out.zip"));
    unzip.setDestination(path("dest"));
    unzip.setActionDZ(UnzipControl::ActionExtract);
    EXPECT_EQ(readFile(path("dest/a.txt")), QByteArray("new"));
}

// Which event cancels: the n-th major or minor event, counted from 1; 0 the last minor one.
struct CancelCase {
    bool major;
    int at;
};

class ZipCancel : public ZipControlTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(ZipCancel, ACancelFromAnEventLeavesTheArchiveByteForByte)
{
    // A small archive that already exists, so the cancelled add has something to lose.
    ASSERT_EQ(add(path("src/b.dat"), false, false), ZE_OK);
    const QByteArray before = readFile(path("out.zip"));
    ASSERT_TRUE(writeFile(path("big.bin"), QByteArray(3 * 1024 * 1024, 'x')));
    int count = 0, total = 0;
    // The same add is first run to its end with a handler that just counts. This gives the number
    // of events, which is needed to aim at the last one.
    StatusEvent counter = [&](QString&, int32_t&, bool&) { ++total; };
    (GetParam().major ? zip.MajorStatus : zip.MinorStatus) = counter;
    ASSERT_EQ(add(path("src/*.*") + NUL + path("big.bin"), true, true), ZE_OK);
    // The case that cancels at event 3 needs at least three events to happen.
    ASSERT_GT(total, 2);
    // The counting run changed the archive, so its earlier bytes are put back and the cancelled
    // run starts from the same state as the counted one.
    ASSERT_TRUE(QFile::remove(path("out.zip")));
    ASSERT_TRUE(writeFile(path("out.zip"), before));

    const int at = GetParam().at == 0 ? total : GetParam().at;
    // Sets cancel to whether this event is the chosen one: with at 3 the events answer false,
    // false, true. As count goes on rising with each event, finding it equal to at afterwards
    // proves that no event of this kind followed the cancel.
    StatusEvent cancelling = [&](QString&, int32_t&, bool& cancel) { cancel = ++count == at; };
    (GetParam().major ? zip.MajorStatus : zip.MinorStatus) = cancelling;
    EXPECT_EQ(add(path("src/*.*") + NUL + path("big.bin"), true, true), ZE_ABORT);
    EXPECT_EQ(count, at);
    EXPECT_EQ(readFile(path("out.zip")), before);
    EXPECT_TRUE(boxes.calls().isEmpty());
    // A new archive is not made at all.
    (GetParam().major ? zip.MajorStatus : zip.MinorStatus) = [](QString&, int32_t&, bool& cancel) { cancel = true; };
    EXPECT_EQ(add(path("src/*.*"), false, false, path("new.zip")), ZE_ABORT);
    EXPECT_FALSE(QFile::exists(path("new.zip")));
    // The two files are out.zip and big.bin; src is a folder and is not counted. Hidden files are
    // included so that a temporary file with a leading dot would be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no temporary file left
}

// Both kinds of event are tried at the first and at the last. The last is the hardest place: the
// work is nearly done, and the old archive must still be intact.
INSTANTIATE_TEST_SUITE_P(Events, ZipCancel,
                         ::testing::Values(CancelCase{true, 1}, CancelCase{false, 1}, CancelCase{false, 3},
                                           CancelCase{false, 0}, CancelCase{true, 0}));

TEST_F(ZipControlTest, DeletesTheEntriesThatMatchAndNothingElse)
{
    ASSERT_EQ(add(path("src/*.*"), true, true), ZE_OK);
    // With recursion off the mask reaches top-level entries alone: a.txt goes and sub/c.txt stays,
    // though both end in .txt. Blanks and case are ignored as in an add.
    zip.setItemList(QStringLiteral(" *.TXT "));
    zip.setRecurseFlag(false);
    zip.setActionDZ(ZipControl::ActionDelete);
    ASSERT_EQ(zip.ErrorCode(), ZE_OK);
    EXPECT_EQ(entryNames(path("out.zip")), (QStringList{"b.dat", "sub/", "sub/c.txt"}));
    // A mask with a folder in it matches inside that folder although recursion is still off, and
    // it takes the folder's own entry sub/ too.
    zip.setItemList(QStringLiteral("sub/*"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(entryNames(path("out.zip")), (QStringList{"b.dat"}));

    // Taken while b.dat is still in the archive. The failed delete and the cancelled one that
    // follow must both leave these bytes.
    const QByteArray before = readFile(path("out.zip"));
    zip.setItemList(QStringLiteral("absent.txt"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(zip.ErrorCode(), ZE_NONE);
    ASSERT_EQ(boxes.calls().size(), 1);
    EXPECT_TRUE(boxes.calls().at(0).prompt.contains(QStringLiteral("absent.txt")));

    // Deletes raise minor events as adds do, and a cancel from one is honoured in the same way.
    zip.MinorStatus = [](QString&, int32_t&, bool& cancel) { cancel = true; };
    zip.setItemList(QStringLiteral("*.*"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(zip.ErrorCode(), ZE_ABORT);
    EXPECT_EQ(readFile(path("out.zip")), before);

    zip.setZIPFile(path("none.zip"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(zip.ErrorCode(), ZE_NAME);
}

TEST_F(ZipControlTest, EncryptsWithTheTraditionalMethodAndTheCodeOpensIt)
{
    zip.setEncryptFlag(true);
    zip.setEncryptCode(QStringLiteral("clé-5"));
    ASSERT_EQ(add(path("src/*.*"), false, false), ZE_OK);
    EXPECT_EQ(encryptionOf(path("out.zip"), QStringLiteral("a.txt")), ZIP_EM_TRAD_PKWARE);
    // The code goes as Windows-1252 bytes, as the original wrote it.
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(path("out.zip")).constData(), ZIP_RDONLY, &error);
    ASSERT_NE(za, nullptr);
    // In Windows-1252 é is the single byte E9, where UTF-8 would need two, so this opens the entry
    // only if the control used the one-byte form. The hex escape ends at the hyphen, which is not
    // a hex digit.
    zip_file_t* f = zip_fopen_encrypted(za, "b.dat", 0, "cl\xe9-5");
    ASSERT_NE(f, nullptr);
    // Zeroed and longer than the three bytes read, so it can be compared as a terminated string.
    char buffer[8] = {};
    EXPECT_EQ(zip_fread(f, buffer, sizeof buffer), 3);
    zip_fclose(f);
    // Closes the archive without writing anything back.
    zip_discard(za);
    EXPECT_EQ(QByteArray(buffer), QByteArray("bbb"));

    // The encrypt flag is still on. With an empty code the add is refused before an archive
    // appears, instead of storing the files in the clear.
    zip.setEncryptCode(QString());
    EXPECT_EQ(add(path("src/*.*"), false, false, path("other.zip")), ZE_PARMS);
    EXPECT_FALSE(QFile::exists(path("other.zip")));
}

TEST_F(ZipControlTest, AnArchiveOfAFolderHoldsAllOfItAndPassesUnzipTest)
{
    ASSERT_EQ(add(path("src"), true, true), ZE_OK);
    QProcess unzipTest;
    unzipTest.start(QStringLiteral("unzip"), {QStringLiteral("-t"), path("out.zip")});
    // Without unzip the test stops here, so the extraction below is not compared either.
    if (!unzipTest.waitForFinished(60000) && unzipTest.error() == QProcess::FailedToStart)
        GTEST_SKIP() << "no unzip";
    EXPECT_EQ(unzipTest.exitCode(), 0) << unzipTest.readAll().toStdString();
    UnzipControl unzip;
    unzip.setZIPFile(path("out.zip"));
    unzip.setDestination(path("dest"));
    unzip.setActionDZ(UnzipControl::ActionExtract);
    ASSERT_EQ(unzip.ErrorCode(), UE_OK);
    QStringList expected = tree(path("src"));
    EXPECT_EQ(tree(path("dest")), expected);
}

// The temporary files of adds beside the archive, by name.
QStringList leftovers(const QString& folder)
{
    // The pattern asks for a dot after out.zip, so the archive itself is not listed.
    return QDir(folder).entryList({QStringLiteral("out.zip.*")}, QDir::Files | QDir::Hidden);
}

TEST_F(ZipControlTest, TheTemporaryFileOfAKilledAddGoesAtTheNextOpening)
{
    ASSERT_EQ(add(path("src/a.txt"), false, false), ZE_OK);
    const QByteArray before = readFile(path("out.zip"));
    // One byte in every 4096 is set from the block's number, so the content is not one run of
    // zeros. The value wraps after 256 blocks, which does no harm here.
    QByteArray big(4 * 1024 * 1024, '\0');
    for (qsizetype i = 0; i < big.size(); i += 4096)
        big[i] = char(i / 4096);
    ASSERT_TRUE(writeFile(path("src/big.bin"), big));

    // A program killed while it writes the archive: it dies in the middle of big.bin.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        zip.MinorStatus = [](QString& text, int32_t& percentage, bool&) {
            if (text == QStringLiteral("big.bin") && percentage > 10)
                ::_exit(0);
        };
        add(path("src/big.bin"), false, false);
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "killed in the middle of the add";
    // The unfinished write lies in a file of its own, and the archive still has its old bytes.
    ASSERT_EQ(leftovers(dir.path()).size(), 1) << leftovers(dir.path()).join(u' ').toStdString();
    EXPECT_EQ(readFile(path("out.zip")), before);

    // A writer at work keeps its file: its lock says so.
    QByteArray live;
    // Plays the live writer from within this process: the lock lasts as long as this descriptor is
    // open. The name chosen for the file comes back in live.
    Fd locked = winapi::openWorkFile(path("out.zip"), u".adding-", live);
    ASSERT_TRUE(locked.ok());
    // Files of the same look but not ours stay too, one of the very look of a writer's.
    ASSERT_TRUE(writeFile(path("out.zip.backup"), "mine"));
    ASSERT_TRUE(writeFile(path("out.zip.adding-Ab12Cd"), "mine"));
    const QStringList users{"out.zip.adding-Ab12Cd", "out.zip.backup"};

    // Merely testing the archive is enough to clear the dead writer's file. The locked one and the
    // two user files must remain.
    UnzipControl unzip;
    unzip.setZIPFile(path("out.zip"));
    unzip.setActionDZ(UnzipControl::ActionTest);
    EXPECT_EQ(unzip.ErrorCode(), UE_OK);
    QStringList withLive = users + QStringList{QFileInfo(QFile::decodeName(live)).fileName()};
    withLive.sort();
    EXPECT_EQ(leftovers(dir.path()), withLive);
    // Once closed, the file has no writer any more, so the next add must remove it like the first
    // one.
    locked.close();
    ASSERT_EQ(add(path("src/big.bin"), false, false), ZE_OK);
    EXPECT_EQ(leftovers(dir.path()), users);
    EXPECT_EQ(entryNames(path("out.zip")), (QStringList{"a.txt", "big.bin"}));
}

struct WritersCase {
    const char* name;
    int programs;
    bool archiveExists;   // out.zip holds b.dat before the adds
};

// Found by GoogleTest through the namespace, as for the other cases.
void PrintTo(const WritersCase& c, std::ostream* out)
{
    *out << c.name;
}

class ZipWriters : public ZipControlTest, public ::testing::WithParamInterface<WritersCase> {};

// Programs that add each a file to one archive at the same moment: each has its turn, every
// entry is kept, and nothing of their writes is left beside the archive.
TEST_P(ZipWriters, EveryProgramsEntryIsKept)
{
    const WritersCase& c = GetParam();
    QStringList expected;
    if (c.archiveExists) {
        ASSERT_EQ(add(path("src/b.dat"), false, false), ZE_OK);
        expected << "b.dat";
    }
    QStringList files;
    for (int i = 0; i < c.programs; ++i) {
        // Two digits keep the names in number order when sorted: f02.txt before f10.txt.
        const QString name = QStringLiteral("f%1.txt").arg(i, 2, 10, QLatin1Char('0'));
        files << path(QStringLiteral("many/") + name);
        // Each file has its own length, 200000 plus its number, and its own letter.
        ASSERT_TRUE(writeFile(files.last(), QByteArray(200000 + i, char('a' + i % 26))));
        expected << name;
    }
    expected.sort();

    // The starting gate. Nothing is sent through it: the children wait until its writing side is
    // closed everywhere, which attendre reports as 0.
    test::Tube go;
    std::vector<std::unique_ptr<test::Fourche>> programs;
    for (const QString& file : files) {
        programs.push_back(std::make_unique<test::Fourche>([&] {
            // Each child holds a copy of the writing end and must close it first; a copy left open
            // would keep the gate shut for all of them, this child included.
            go.fermerEcriture();
            if (go.attendre() != 0)
                return 100;
            // The add's error code becomes the child's exit status, which the parent compares with
            // ZE_OK.
            return int(add(file, false, false));
        }));
        ASSERT_TRUE(programs.back()->ok());
    }
    go.fermerEcriture(); // all of them start at once
    // Every child is waited for before the archive is read, so the list is the final one.
    for (auto& program : programs)
        EXPECT_EQ(program->attendreFin(), ZE_OK);
    EXPECT_EQ(entryNames(path("out.zip")), expected);
    EXPECT_TRUE(leftovers(dir.path()).isEmpty()) << leftovers(dir.path()).join(u' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Programs, ZipWriters,
                         ::testing::Values(WritersCase{"TwoOnAnArchive", 2, true},
                                           WritersCase{"TwentyOnAnArchive", 20, true},
                                           WritersCase{"TwentyMakingIt", 20, false}),
                         [](const ::testing::TestParamInfo<WritersCase>& info) { return std::string(info.param.name); });

// A writer that does not get its turn in time (another program keeps it) writes nothing and
// says so; a delete alike. Once the turn is free, the same add goes through.
TEST_F(ZipControlTest, AWriterKeptFromItsTurnWritesNothingAndSaysSo)
{
    ASSERT_EQ(add(path("src/a.txt"), false, false), ZE_OK);
    const QByteArray before = readFile(path("out.zip"));
    // One tube for each direction: held tells the parent that the other program has the turn, end
    // tells that program to let go. Each side closes the ends it does not use, so that closing the
    // last writing end is noticed by the reader.
    test::Tube held, end;
    test::Fourche other([&] {
        held.fermerLecture();
        end.fermerEcriture();
        // The turn lasts as long as this object, which is until the child returns after end is
        // closed.
        const WriterTurn turn(path("out.zip"));
        if (!turn.ok())
            return 1;
        held.envoyer();
        end.attendre();
        return 0;
    });
    ASSERT_TRUE(other.ok());
    held.fermerEcriture();
    end.fermerLecture();
    // Waiting for the letter makes sure the turn is taken before the adds start. If the child
    // failed to get it, its end of the tube closes and this check fails instead of hanging.
    ASSERT_EQ(held.attendre(), 'g');

    // Shortens the wait so the refusals come quickly. The call returns the former wait, which is
    // put back once both refusals are seen.
    const auto wait = winapi::setRewriteTurnWait(std::chrono::milliseconds(300));
    EXPECT_EQ(add(path("src/b.dat"), false, false), ZE_WRITE);
    zip.setItemList(QStringLiteral("a.txt"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(zip.ErrorCode(), ZE_WRITE);
    winapi::setRewriteTurnWait(wait);
    EXPECT_EQ(readFile(path("out.zip")), before);
    // One box for the add and one for the delete.
    EXPECT_EQ(boxes.calls().size(), 2);

    // Closing the tube ends the child, and waiting for its end makes sure the turn is free before
    // the add is tried again.
    end.fermerEcriture();
    EXPECT_EQ(other.attendreFin(), 0);
    EXPECT_EQ(add(path("src/b.dat"), false, false), ZE_OK);
    EXPECT_EQ(entryNames(path("out.zip")), (QStringList{"a.txt", "b.dat"}));
}

TEST_F(ZipControlTest, ADamagedArchiveIsToldDamagedNotMissing)
{
    ASSERT_EQ(add(path("src/a.txt"), false, false), ZE_OK);
    QByteArray bytes = readFile(path("out.zip"));
    // Eight bytes are overwritten in place and the length stays the same, so the file is still
    // there and readable but no longer makes sense as an archive.
    bytes.replace(directoryOf(bytes).start + 20, 8, QByteArray(8, '\xFF'));
    ASSERT_TRUE(writeFile(path("out.zip"), bytes));
    EXPECT_EQ(add(path("src/b.dat"), false, false), ZE_FORM);
    zip.setItemList(QStringLiteral("a.txt"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(zip.ErrorCode(), ZE_FORM);
    // Neither the add nor the delete may try to mend or replace the damaged file.
    EXPECT_EQ(readFile(path("out.zip")), bytes);
}

TEST_F(ZipControlTest, FailuresAreToldUnlessQuiet)
{
    // Three failures with three different codes: nothing matches, the archive's folder does not
    // exist, and the file begins like an archive but is none. Each shows one box.
    EXPECT_EQ(add(path("src/*.none"), false, false), ZE_NONE);
    EXPECT_EQ(add(path("src/*.*"), false, false, path("missing/out.zip")), ZE_CREAT);
    ASSERT_TRUE(writeFile(path("bad.zip"), "PK\x03\x04 this is no archive at all"));
    EXPECT_EQ(add(path("src/*.*"), false, false, path("bad.zip")), ZE_FORM);
    ASSERT_EQ(boxes.calls().size(), 3);
    EXPECT_EQ(boxes.calls().at(0).title, QStringLiteral("Zip"));

    // The message event may rewrite the text and answer; rc 0 shows nothing.
    QList<int32_t> codes;
    // The handler receives the error code in p1. Its rc of 0 takes the place of the box, so the
    // box count stays at 3 to the end of the test.
    zip.Message = [&](int32_t& id, int32_t&, int32_t& p1, int32_t&, QString&, QString&, int32_t& rc) {
        EXPECT_EQ(id, msgError);
        codes.append(p1);
        rc = 0;
    };
    EXPECT_EQ(add(path("src/*.none"), false, false), ZE_NONE);
    EXPECT_EQ(codes, (QList<int32_t>{ZE_NONE}));
    // Quiet silences the event as well as the box: codes keeps its single entry, while ErrorCode
    // still reports the failure.
    zip.setQuietFlag(true);
    EXPECT_EQ(add(path("src/*.none"), false, false), ZE_NONE);
    EXPECT_EQ(codes.size(), 1);
    EXPECT_EQ(boxes.calls().size(), 3);
}

} // namespace

namespace {

// Each link is written as name=target, with % for the case's base folder. Whatever the chain, the
// add is given t/link.zip and the data must end up in o/out.zip.
struct LinkCase {
    const char* name;
    QStringList links;   // made before the add (support/platform/liens.h)
    bool archiveExists;   // o/out.zip holds b.dat before the add
};

void PrintTo(const LinkCase& c, std::ostream* out)
{
    *out << c.name;
}

class ZipThroughLink : public ZipControlTest, public ::testing::WithParamInterface<LinkCase> {};

// An archive named by a symbolic link is the file the link leads to, as for the zip program:
// an add writes that file and keeps every link on the way, leaving nothing else beside any.
TEST_P(ZipThroughLink, AnAddWritesTheLinkedArchiveAndKeepsTheLink)
{
    const LinkCase& c = GetParam();
    // The case's name also serves as its folder, kept apart from src so that tree lists nothing
    // but the archive and the links.
    const QString base = path(c.name);
    ASSERT_TRUE(QDir().mkpath(base + "/t") && QDir().mkpath(base + "/o") && QDir().mkpath(base + "/m"));
    if (c.archiveExists) {
        ASSERT_EQ(add(path("src/b.dat"), false, false, base + "/o/out.zip"), ZE_OK);
    }
    ASSERT_TRUE(makeLinks(base, c.links));
    // Taken after the links are made, so any later difference comes from the add.
    const QStringList before = tree(base);

    ASSERT_EQ(add(path("src/a.txt"), false, false, base + "/t/link.zip"), ZE_OK);
    EXPECT_EQ(entryNames(base + "/o/out.zip"),
              c.archiveExists ? QStringList({"a.txt", "b.dat"}) : QStringList({"a.txt"}));
    for (const QString& link : linkNames(c.links))
        EXPECT_TRUE(QFileInfo(base + "/" + link).isSymLink()) << link.toStdString() << " replaced";
    // The one change allowed is the archive itself, when the link led to nothing before. A
    // temporary file left in any of the folders would show up here.
    QStringList after = before;
    if (!c.archiveExists) {
        after << "o/out.zip";
        after.sort();
    }
    EXPECT_EQ(tree(base), after);

    // Deleting an entry goes through the link as well.
    zip.setItemList(QStringLiteral("a.txt"));
    zip.setActionDZ(ZipControl::ActionDelete);
    EXPECT_EQ(zip.ErrorCode(), ZE_OK);
    // When a.txt was the only entry, deleting it succeeds and leaves no entries.
    EXPECT_EQ(entryNames(base + "/o/out.zip"), c.archiveExists ? QStringList({"b.dat"}) : QStringList());
    EXPECT_TRUE(QFileInfo(base + "/t/link.zip").isSymLink());
}

// A relative target counts from the folder that holds the link. In the last case t/link.zip leads
// to m/o/out.zip, and m/o is itself a link to ../o, so the file is o/out.zip again. A temporary
// file placed or renamed beside the wrong link would break one of these chains.
INSTANTIATE_TEST_SUITE_P(
    Links, ZipThroughLink,
    ::testing::Values(LinkCase{"Relative", {"t/link.zip=../o/out.zip"}, true},
                      LinkCase{"Absolute", {"t/link.zip=%/o/out.zip"}, true},
                      LinkCase{"ThroughTwoLinks", {"m/mid.zip=../o/out.zip", "t/link.zip=../m/mid.zip"}, true},
                      LinkCase{"ToAnArchiveNotMadeYet", {"t/link.zip=../o/out.zip"}, false},
                      LinkCase{"ThroughALinkedFolder", {"m/o=../o", "t/link.zip=../m/o/out.zip"}, true}),
    [](const ::testing::TestParamInfo<LinkCase>& info) { return std::string(info.param.name); });

} // namespace
