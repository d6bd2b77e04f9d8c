// The daily journal: its folder, the line's layout byte for byte, and a file that cannot be
// opened.
#include "core/contexte.h"
#include "database/journal.h"
#include "support/database/environnement.h"
#include "support/runtime/horloge.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace vora;

namespace {

// Checks the journal by comparing the bytes of its files in a temporary application folder, under
// a clock that the tests set. The fixture fixes the day, the hour and the project's names; a test
// then creates the JRN folder, calls xLIB_FixerRepertoireJournal to record it, and writes. That
// order matters, because a folder missing at the time of the call leaves the journal off. For a
// file that cannot be opened, HorlogeAttente replaces the clock and can clear the obstacle during
// the wait.
QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    // A missing file, or a folder at that path, reads as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The journal's clock: standing still, it removes the folder that stands in the file's place
// while it waits (another program letting the file go).
class HorlogeAttente : public rt::FakeClock {
public:
    explicit HorlogeAttente(QString dossier)
        : rt::FakeClock(QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30))), dossier_(std::move(dossier))
    {
    }
    void wait(int32_t milliseconds) override
    {
        // The time is advanced first, so elapsed() counts the wait even when no folder is to be
        // removed; an empty path means that the obstacle stays.
        rt::FakeClock::wait(milliseconds);
        if (!dossier_.isEmpty())
            QDir().rmdir(dossier_);
    }

private:
    QString dossier_;
};

} // namespace

class Journal : public DonneesPropres {
protected:
    QTemporaryDir application;
    test::HorlogeScope horloge;

    void SetUp() override
    {
        DonneesPropres::SetUp();
        horloge->regler([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 5, 30)); });
        ContexteLibrairie& c = ctx();
        // The closing slash is needed: the journal's folder is expected as this text followed by
        // "JRN/".
        c.RepertoireApplication = application.path() + u'/';
        c.SeparateurHeure = QStringLiteral(":");
        c.CodeProjet = QStringLiteral("VORBAT");
        c.TitreLong = QStringLiteral("Traitements");
    }


    // Stays on 14 December even when a test moves the clock; the next day's file has to be named
    // apart.
    QString fichierDuJour() const { return application.filePath(QStringLiteral("JRN/20261214.JRN")); }
};

TEST_F(Journal, NoFolderNoJournal)
{
    xLIB_FixerRepertoireJournal();
    EXPECT_TRUE(donnees().RepertoireJournal.isEmpty());
    xLIB_EcrireJournal(QStringLiteral("LIB_LireSQL, Statut = 84, x"));
    // Neither call creates the folder, so the application folder stays empty.
    EXPECT_TRUE(QDir(application.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(Journal, LineLayout)
{
    ASSERT_TRUE(QDir(application.path()).mkdir(QStringLiteral("JRN")));
    xLIB_FixerRepertoireJournal();
    EXPECT_EQ(donnees().RepertoireJournal, application.path() + QStringLiteral("/JRN/"));

    struct Cas {
        const char* code;
        const char* prenom;
        const char* nom;
        const char* complement;
        const char* texte;
        QByteArray ligne;
    };
    // After the code and "( ", the name with its " )" is brought to 20 characters: "Jean Dupont )"
    // is 13 and gets 7 blanks, while the long name is cut at "Beauche" and loses its bracket.
    // Without a code the whole block is left out. Line breaks in the text become one blank, a
    // complement is trimmed and put in brackets, and accents are single bytes.
    const Cas cas[] = {
        {"JD", " Jean ", "Dupont ", "", "LIB_LireSQL, Statut = 84, ligne1\r\nligne2",
         "09:05 JD ( Jean Dupont )        VORBAT Traitements : LIB_LireSQL, Statut = 84, ligne1 ligne2\r\n"},
        {"", "Jean", "Dupont", "  ", "texte", "09:05 VORBAT Traitements : texte\r\n"},
        {"MB", "Marie-Hélène", "Beauchemin-Lefebvre", " poste 3 ", "a\r\nb\r\nc",
         "09:05 MB ( Marie-H\xe9l\xe8ne Beauche VORBAT Traitements : a b c [poste 3]\r\n"},
        // "  )" padded to 20 characters.
        {"X", "", "", "", "", "09:05 X (   )" "                 " " VORBAT Traitements : \r\n"},
    };
    // Grows with each case, since a line is added to the day's file without touching the earlier
    // ones.
    QByteArray attendu;
    for (const Cas& c : cas) {
        ctx().CodeUsager = QString::fromUtf8(c.code);
        ctx().PrenomUsager = QString::fromUtf8(c.prenom);
        ctx().NomUsager = QString::fromUtf8(c.nom);
        ctx().ComplementJournal = QString::fromUtf8(c.complement);
        xLIB_EcrireJournal(QString::fromUtf8(c.texte));
        attendu += c.ligne;
        EXPECT_EQ(lire(fichierDuJour()), attendu) << c.texte;
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Journal, OneFilePerDay)
{
    ASSERT_TRUE(QDir(application.path()).mkdir(QStringLiteral("JRN")));
    xLIB_FixerRepertoireJournal();
    xLIB_EcrireJournal(QStringLiteral("lundi"));
    // The folder is not fixed again: the file's name comes from the date at each write.
    horloge->regler([] { return QDateTime(QDate(2026, 12, 15), QTime(0, 1)); });
    xLIB_EcrireJournal(QStringLiteral("mardi"));
    EXPECT_EQ(lire(fichierDuJour()), QByteArray("09:05 VORBAT Traitements : lundi\r\n"));
    EXPECT_EQ(lire(application.filePath(QStringLiteral("JRN/20261215.JRN"))), QByteArray("00:01 VORBAT Traitements : mardi\r\n"));
}

TEST_F(Journal, AFileThatCannotBeOpenedIsTriedOnceMoreAfterASecondThenLost)
{
    ASSERT_TRUE(QDir(application.path()).mkdir(QStringLiteral("JRN")));
    xLIB_FixerRepertoireJournal();
    struct Cas {
        const char* nom;
        bool bloque;            // a folder stands in the file's place
        bool libereEnAttente;   // ... and goes during the wait
        int64_t attente;        // on the program's clock, in ms
        bool ecrit;
    };
    // The first case opens at once, the second succeeds on the second try, and the third fails
    // both times.
    const Cas cas[] = {
        {"opens", false, false, 0, true},
        {"freed during the wait", true, true, 1000, true},
        {"never opens", true, false, 1000, false},
    };
    for (const Cas& c : cas) {
        // Removes the file written by the case before, which would keep mkpath from putting a
        // folder there.
        QFile::remove(fichierDuJour());
        if (c.bloque) {
            ASSERT_TRUE(QDir().mkpath(fichierDuJour())) << c.nom;
        }
        // The second passes on the program's clock, at once.
        const rt::ClockScope<HorlogeAttente> attente(c.libereEnAttente ? fichierDuJour() : QString());
        xLIB_EcrireJournal(QStringLiteral("écrit"));
        // No wait when the first try opens, 1000 ms otherwise; a third try after another wait
        // would show 2000.
        EXPECT_EQ(attente->elapsed(), c.attente) << c.nom;
        // The literal is split after \xe9 because the "c" that follows is a hexadecimal digit and
        // would be read as part of the escape.
        EXPECT_EQ(lire(fichierDuJour()), c.ecrit ? QByteArray("09:05 VORBAT Traitements : \xe9" "crit\r\n") : QByteArray())
            << c.nom;
        // Clears the folder left by the case that is never freed; on a written file rmdir fails
        // and changes nothing.
        QDir().rmdir(fichierDuJour());
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}
