// Paths and files on a real temporary folder.
#include "core/fichiers.h"
#include "runtime/clock.h"
#include "support/core/environnement.h"
#include "winapi/vbfiles.h"

#include <QDir>
#include <QFile>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// A clock standing still that takes a file away at its n-th pause, as another program would;
// each pause lasting `retard` ms longer than asked, as on a loaded machine.
class HorlogeQuiLibere : public rt::FakeClock {
public:
    // `pause` counts from 1; with 0 the file is never removed.
    HorlogeQuiLibere(QString fichier, int pause, int32_t retard = 0)
        : rt::FakeClock(QDateTime(QDate(2026, 12, 14), QTime(9, 0))), fichier_(std::move(fichier)), pause_(pause),
          retard_(retard)
    {
    }
    void sleep(int32_t milliseconds) override
    {
        // Time moves forward before the file goes, so whoever was waiting finds the name free only
        // after the full pause.
        rt::FakeClock::sleep(milliseconds + retard_);
        if (++pauses_ == pause_)
            QFile::remove(fichier_);
    }

private:
    QString fichier_;
    int pause_;
    int32_t retard_;
    int pauses_ = 0;
};
} // namespace

TEST(AjouterBarre, Cases)
{
    struct Case { const char* chemin; const char* attendu; };
    // A backslash at the end also counts as a bar, a text holding a semicolon is returned as it
    // is, and an empty path becomes "/".
    const Case cases[] = {{"/opt/vora", "/opt/vora/"}, {"/opt/vora/", "/opt/vora/"}, {"C:\\vora\\", "C:\\vora\\"},
                          {"/a;/b", "/a;/b"}, {"", "/"}};
    for (const Case& c : cases)
        EXPECT_EQ(LIB_AjouterBarre(s(c.chemin)), s(c.attendu)) << c.chemin;
}

using Fichiers = EnvironnementLibrairie;

TEST_F(Fichiers, ExistenceWithoutRegardToCase)
{
    ecrire(s("Vuzuze50.FRA"), "x");
    ecrire(s(".cache"), "x");
    QDir(windows.path()).mkdir(s("Aide"));
    const QString d = windows.path() + QLatin1Char('/');
    struct Case { QString chemin; bool attendu; };
    // A folder counts as existing, and a pattern matches without regard to case. The dot file is
    // on the disk but is reported as absent.
    const Case cases[] = {
        {d + s("vuzuze50.fra"), true}, {d + s("VUZUZE50.FRA"), true}, {d + s("*.fra"), true},
        {d + s("aide"), true}, {d + s("absent.fra"), false}, {d + s(".cache"), false},
        {s(""), false}, {s("   "), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_FichierExiste(c.chemin), c.attendu) << c.chemin.toStdString();
    EXPECT_TRUE(LIB_CheminExiste(d + s("AIDE")));
    EXPECT_FALSE(LIB_CheminExiste(d + s("rien")));
    EXPECT_FALSE(LIB_CheminExiste(s("ab:c")));
    EXPECT_FALSE(LIB_CheminExiste(s("")));
}

TEST_F(Fichiers, FichierExisteRestartsADirWalk)
{
    ecrire(s("a.txt"), "");
    ecrire(s("b.txt"), "");
    // The walk still has b.txt to give, so an empty answer further down shows that the existence
    // test started a search of its own.
    EXPECT_EQ(winapi::Dir(windows.path() + s("/*.txt")), s("a.txt"));
    EXPECT_TRUE(LIB_FichierExiste(windows.filePath(s("a.txt"))));
    EXPECT_EQ(winapi::Dir(), QString());   // the walk was replaced by the existence test
}

TEST_F(Fichiers, CreateDeleteRenameWithMessagesOnRequest)
{
    chargerCatalogueLibrairie();
    const QString rep = windows.filePath(s("neuf"));
    EXPECT_EQ(LIB_CreerRepertoire(rep, true), 0);
    EXPECT_EQ(LIB_CreerRepertoire(rep, true), 0);   // already there
    // The parent folder x does not exist: one level is created at a time, never the missing
    // parents.
    EXPECT_EQ(LIB_CreerRepertoire(windows.filePath(s("x/y")), false), winapi::vbErrPathNotFound);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(LIB_CreerRepertoire(windows.filePath(s("x/y")), true), winapi::vbErrPathNotFound);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("L290 = ") + windows.filePath(s("x/y")) + s("\r\n\r\nL457 = Path not found (76)"));
    EXPECT_EQ(boites.calls()[0].title, s("L2831"));
    boites.clear();

    const QString a = ecrire(s("a.dat"), "1");
    const QString b = ecrire(s("b.dat"), "2");
    // Renaming onto a taken name keeps trying for five seconds; on this clock the wait takes no
    // real time.
    const rt::FakeClockScope horloge(QDateTime(QDate(2026, 12, 14), QTime(9, 0)));
    EXPECT_EQ(LIB_RenommerFic(a, b, true), winapi::vbErrFileExists);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("LIB_RenommerFic =") + a + s(" - ") + b + s("\r\n\r\n")));
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s("(58)")));
    EXPECT_EQ(LIB_SupprimerFichier(b, false), 0);
    EXPECT_EQ(LIB_RenommerFic(a, b, false), 0);
    // The content shows that a.dat itself was moved to the name, rather than the old b.dat having
    // survived.
    EXPECT_EQ(lire(b), QByteArray("1"));
    boites.clear();
    // The rename has just taken a.dat away, so deleting it must fail with "file not found".
    EXPECT_EQ(LIB_DetruireFichier(a, 1), winapi::vbErrFileNotFound);
    ASSERT_EQ(boites.calls().size(), 1);
    // The message carries the name LIB_SupprimerFichier although LIB_DetruireFichier was called.
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("LIB_SupprimerFichier =") + a));
}

// However long each pause lasts, the tries end once 5 seconds have passed on the clock.
TEST_F(Fichiers, RenameOntoATakenNameTriesAgainForFiveSecondsOfTheClock)
{
    struct Cas {
        const char* nom;
        bool cibleExiste;
        int libereeALaPause;   // 0: never
        int32_t erreur;
        int64_t attente;       // on the program's clock, in ms
        int32_t retard = 0;    // of each pause: the wait may pass its end by one pause's lateness
    };
    // Three pauses take 30 ms, so one lasts 10 ms. When each is 3 ms late, 384 pauses reach 4992
    // ms; the last must be cut to the 8 ms left, ending at 8 + 3 more, or 5003, the most allowed.
    const Cas cas[] = {
        {"free name", false, 0, 0, 0},
        {"taken, freed at the third pause", true, 3, 0, 30},
        {"taken for good", true, 0, winapi::vbErrFileExists, 5000},
        {"taken for good, each pause late", true, 0, winapi::vbErrFileExists, 5000, 3},
        {"taken for good, each pause much later", true, 0, winapi::vbErrFileExists, 5000, 250},
    };
    for (const Cas& c : cas) {
        // Both files are set up anew for each case, since a successful rename uses up a.dat and
        // leaves b.dat behind.
        const QString a = ecrire(s("a.dat"), "1");
        const QString b = windows.filePath(s("b.dat"));
        QFile::remove(b);
        if (c.cibleExiste)
            ecrire(s("b.dat"), "2");
        // Each case gets its own clock, so the elapsed time and the count of pauses start from
        // zero.
        const rt::ClockScope<HorlogeQuiLibere> horloge(b, c.libereeALaPause, c.retard);
        EXPECT_EQ(LIB_RenommerFic(a, b, false), c.erreur) << c.nom;
        EXPECT_GE(horloge->elapsed(), c.attente) << c.nom;
        // With no lateness both bounds meet and the wait must be exact: 0 ms for a free name, so
        // no pause is made when none is needed.
        EXPECT_LE(horloge->elapsed(), c.attente + c.retard) << c.nom;
        EXPECT_EQ(lire(b), c.erreur == 0 ? QByteArray("1") : QByteArray("2")) << c.nom;
        QFile::remove(a);
        QFile::remove(b);
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}
