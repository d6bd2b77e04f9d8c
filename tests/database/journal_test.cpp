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

QByteArray lire(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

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
        c.RepertoireApplication = application.path() + u'/';
        c.SeparateurHeure = QStringLiteral(":");
        c.CodeProjet = QStringLiteral("VORBAT");
        c.TitreLong = QStringLiteral("Traitements");
    }


    QString fichierDuJour() const { return application.filePath(QStringLiteral("JRN/20261214.JRN")); }
};

TEST_F(Journal, NoFolderNoJournal)
{
    xLIB_FixerRepertoireJournal();
    EXPECT_TRUE(donnees().RepertoireJournal.isEmpty());
    xLIB_EcrireJournal(QStringLiteral("LIB_LireSQL, Statut = 84, x"));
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
    const Cas cas[] = {
        {"JD", " Jean ", "Dupont ", "", "LIB_LireSQL, Statut = 84, ligne1\r\nligne2",
         "09:05 JD ( Jean Dupont )        VORBAT Traitements : LIB_LireSQL, Statut = 84, ligne1 ligne2\r\n"},
        {"", "Jean", "Dupont", "  ", "texte", "09:05 VORBAT Traitements : texte\r\n"},
        {"MB", "Marie-Hélène", "Beauchemin-Lefebvre", " poste 3 ", "a\r\nb\r\nc",
         "09:05 MB ( Marie-H\xe9l\xe8ne Beauche VORBAT Traitements : a b c [poste 3]\r\n"},
        // "  )" padded to 20 characters.
        {"X", "", "", "", "", "09:05 X (   )" "                 " " VORBAT Traitements : \r\n"},
    };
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
    horloge->regler([] { return QDateTime(QDate(2026, 12, 15), QTime(0, 1)); });
    xLIB_EcrireJournal(QStringLiteral("mardi"));
    EXPECT_EQ(lire(fichierDuJour()), QByteArray("09:05 VORBAT Traitements : lundi\r\n"));
    EXPECT_EQ(lire(application.filePath(QStringLiteral("JRN/20261215.JRN"))), QByteArray("00:01 VORBAT Traitements : mardi\r\n"));
}

TEST_F(Journal, AFileThatCannotBeOpenedIsTriedOnceMoreThenLost)
{
    ASSERT_TRUE(QDir(application.path()).mkpath(QStringLiteral("JRN/20261214.JRN")));
    xLIB_FixerRepertoireJournal();
    int attentes = 0;
    xLIB_EcrireJournalAvecAttente(QStringLiteral("perdu"), [&] { ++attentes; });
    EXPECT_EQ(attentes, 1);
    EXPECT_TRUE(boites.calls().isEmpty());

    // A file that opens needs no second try.
    ASSERT_TRUE(QDir(application.path()).rmdir(QStringLiteral("JRN/20261214.JRN")));
    xLIB_EcrireJournalAvecAttente(QStringLiteral("écrit"), [&] { ++attentes; });
    EXPECT_EQ(attentes, 1);
    EXPECT_EQ(lire(fichierDuJour()), QByteArray("09:05 VORBAT Traitements : \xe9" "crit\r\n"));
}
