// LIB_Dir: a listing entry by entry, its filters and the fields of an entry.
#include "core/repertoire.h"
#include "support/core/environnement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// Each test gets its own temporary folder, so a listing can be compared with an exact set of
// names.
class Repertoire : public EnvironnementLibrairie {
protected:
    QTemporaryDir dossier;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        // An ASSERT inside a lambda returns from the lambda only, so a failed open is recorded but
        // SetUp goes on. The QFile closes at the end of each call, which puts the bytes on disk
        // before the steps below touch the files.
        auto fichier = [&](const char* nom, const QByteArray& octets) {
            QFile f(dossier.filePath(s(nom)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(octets);
        };
        // The names are chosen to collide: "B.TXT" matches "*.txt" only if case is ignored, and
        // the folder "rep.txt" matches it too, so only its kind keeps it out of a listing of
        // files.
        fichier("a.txt", "12345");
        fichier("B.TXT", "");
        fichier("c.dat", "x");
        fichier(".cache.txt", "h");
        QDir(dossier.path()).mkdir(s("sous"));
        QDir(dossier.path()).mkdir(s("rep.txt"));
        QDir(dossier.path()).mkdir(s(".prive"));
        // Done after the file is created, since this mode has no write right left.
        QFile::setPermissions(dossier.filePath(s("B.TXT")), QFile::ReadOwner);
        const QDateTime quand(QDate(2025, 12, 31), QTime(23, 58, 7));
        QFile f(dossier.filePath(s("a.txt")));
        // ReadWrite does not truncate, so the 5 bytes checked later stay in the file; the time can
        // only be set on an open file.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(quand, QFileDevice::FileModificationTime);
    }

    // Every name the listing gives.
    QStringList lister(const QString& motifInitial, bool sauter, int32_t filtre)
    {
        QStringList noms;
        QString motif = motifInitial;
        EntreeRepertoire e;
        // The first call takes the pattern and empties it; an empty pattern then asks for the next
        // entry, so the same variable must be passed back each time.
        while (LIB_Dir(motif, e, sauter, filtre)) {
            EXPECT_TRUE(motif.isEmpty());
            noms << e.Nom;
        }
        EXPECT_TRUE(e.Nom.isEmpty());
        // Sorted without regard to case, so expected lists must be written in that order: "a.txt",
        // "B.TXT", "c.dat".
        noms.sort(Qt::CaseInsensitive);
        return noms;
    }
};

} // namespace

TEST_F(Repertoire, ListsEntryByEntry)
{
    // No sorting here: the order in which the entries come is part of what is checked. "rep.txt"
    // and ".cache.txt" fit the pattern too, but the default arguments leave them out.
    QString motif = dossier.filePath(s("*.txt"));
    EntreeRepertoire e;
    ASSERT_TRUE(LIB_Dir(motif, e));
    EXPECT_TRUE(motif.isEmpty());
    EXPECT_EQ(e.Nom, s("a.txt"));
    EXPECT_EQ(e.Taille, 5);
    EXPECT_EQ(e.Date, s("20251231"));
    EXPECT_EQ(e.Heure, s("235807"));
    EXPECT_TRUE(e.Archive);
    EXPECT_FALSE(e.LectureSeule);
    EXPECT_FALSE(e.Repertoire);
    ASSERT_TRUE(LIB_Dir(motif, e));
    EXPECT_EQ(e.Nom, s("B.TXT"));
    // Its mode lets no one write it: read-only, even for root, who may write it all the same.
    EXPECT_TRUE(e.LectureSeule);
    EXPECT_EQ(e.Taille, 0);
    // The call that finds nothing more also resets the entry: an empty name, and a date of eight
    // blanks, as wide as "20251231".
    EXPECT_FALSE(LIB_Dir(motif, e));
    EXPECT_EQ(e.Nom, QString());
    EXPECT_EQ(e.Date, s("        "));
}

TEST_F(Repertoire, Filters)
{
    const QString tout = dossier.filePath(s("*"));
    struct Case { bool sauter; int32_t filtre; QStringList noms; };
    // Filters do not add up as a union: 16 and 2 each find entries, yet their sum 18 finds none,
    // and 48 (32 + 16) is empty as well.
    const Case cases[] = {
        {true, 0, {s("a.txt"), s("B.TXT"), s("c.dat")}},
        {false, 0, {s("a.txt"), s("B.TXT"), s("c.dat")}},
        // Folders: the listing's own entry and its parent's among them; a hidden one is not asked for.
        {true, 16, {s("."), s(".."), s("rep.txt"), s("sous")}},
        {false, 16, {s("."), s(".."), s("rep.txt"), s("sous")}},
        {true, 2, {s(".cache.txt")}},
        {true, 18, {}},
        {true, 32, {s("a.txt"), s("B.TXT"), s("c.dat")}},
        {true, 4, {}},
        {true, 6, {}},
        {true, 48, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(lister(tout, c.sauter, c.filtre), c.noms) << c.filtre << " " << c.sauter;
    // With 16 the files that fit "*.txt" are dropped and the folder stays; "." and ".." do not fit
    // the pattern.
    EXPECT_EQ(lister(dossier.filePath(s("*.txt")), true, 16), QStringList{s("rep.txt")});
    EXPECT_EQ(lister(dossier.filePath(s("sous/*.*")), true, 16), (QStringList{s("."), s("..")}));
    EXPECT_EQ(lister(tout, true, 1), QStringList{s("B.TXT")});
}

// Read-only comes from the file's mode, whoever lists it: a write right for anyone clears it.
TEST_F(Repertoire, ReadOnlyIsTheModeWithoutAnyWriteRight)
{
    using P = QFileDevice;
    // In the 464 and 446 rows the owner cannot write but the group or the others can, and that is
    // enough to clear the flag.
    const struct {
        const char* nom;
        QFileDevice::Permissions mode;
        bool lectureSeule;
    } cas[] = {
        {"r444.txt", P::ReadOwner | P::ReadGroup | P::ReadOther, true},
        {"r400.txt", P::ReadOwner, true},
        {"r644.txt", P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, false},
        {"r464.txt", P::ReadOwner | P::ReadGroup | P::WriteGroup | P::ReadOther, false},
        {"r446.txt", P::ReadOwner | P::ReadGroup | P::ReadOther | P::WriteOther, false},
    };
    // A folder apart keeps "B.TXT", read-only too, out of the last listing.
    QDir(dossier.path()).mkdir(s("modes"));
    for (const auto& c : cas) {
        const QString chemin = dossier.filePath(s("modes/") + s(c.nom));
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.close();
        ASSERT_TRUE(QFile::setPermissions(chemin, c.mode));
    }
    for (const auto& c : cas) {
        // A pattern without a wildcard finds the one entry of that name.
        QString motif = dossier.filePath(s("modes/") + s(c.nom));
        EntreeRepertoire e;
        ASSERT_TRUE(LIB_Dir(motif, e)) << c.nom;
        EXPECT_EQ(e.LectureSeule, c.lectureSeule) << c.nom;
    }
    EXPECT_EQ(lister(dossier.filePath(s("modes/*")), true, 1), (QStringList{s("r400.txt"), s("r444.txt")}));
}

TEST_F(Repertoire, TheDotEntriesAreFolders)
{
    QString motif = dossier.filePath(s("*"));
    EntreeRepertoire e;
    // The second turn passes the pattern emptied by the first, so "." and ".." must be the first
    // two entries, in that order. Their leading dot does not make them hidden.
    for (const char* nom : {".", ".."}) {
        ASSERT_TRUE(LIB_Dir(motif, e, true, 16));
        EXPECT_EQ(e.Nom, s(nom));
        EXPECT_TRUE(e.Repertoire);
        EXPECT_FALSE(e.Cache);
        EXPECT_EQ(e.Date.size(), 8);
    }
}

TEST_F(Repertoire, PatternWithoutAFolderListsTheCurrentFolder)
{
    const QString avant = QDir::currentPath();
    // The current folder belongs to the whole process: it is put back before the check, as the
    // temporary folder is deleted with the fixture.
    QDir::setCurrent(dossier.path());
    const QStringList noms = lister(s("*.dat"), true, 0);
    QDir::setCurrent(avant);
    EXPECT_EQ(noms, QStringList{s("c.dat")});
}
