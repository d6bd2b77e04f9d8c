// Task rows between two programs: each program holds the lock on its own row while its
// database is open, a killed program's row can be locked by anyone (left over), the last
// closing deletes the row; and new task numbers per station.
#include "core/dates.h"
#include "database/taches.h"
#include "support/processes/deuxprocessus.h"

using namespace vora;

class Taches : public DeuxProcessusDeuxMoteurs {};
INSTANTIATE_TEST_SUITE_P(Moteurs, Taches, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// What the embedded engine shows alone.
class TachesPervasive : public DeuxProcessus {};

TEST_P(Taches, EachProgramLocksItsOwnRowWhileItsDatabaseIsOpen)
{
    ouvrirBase();
    demarrerEnfant();
    // A plain read of a running program's row succeeds; a read with the lock is refused.
    EXPECT_EQ(sonderTache(2, 1), QStringLiteral("0 84"));
    EXPECT_EQ(enfant->commande(QStringLiteral("sonder 1 1")), QStringLiteral("0 84"));
    EXPECT_EQ(enfant->commande(QStringLiteral("boites")), QStringLiteral("0"));

    // Closing its last database deletes the program's row.
    EXPECT_EQ(enfant->commande(QStringLiteral("fermer")), QStringLiteral("ferme"));
    EXPECT_EQ(sonderTache(2, 1), QStringLiteral("9 9"));
    EXPECT_EQ(lignes(QStringLiteral("SELECT NOSTATION, TACHE FROM VORUSA04 ORDER BY VORUSA04_P")),
              QStringList{QStringLiteral("1|1")});
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(Taches, AKilledProgramsRowIsLeftOver)
{
    ouvrirBase();
    demarrerEnfant();
    ASSERT_EQ(sonderTache(2, 1), QStringLiteral("0 84"));
    enfant->tuer();
    // The row stays, and anyone can now lock it: the program that owned it has ended.
    EXPECT_EQ(sonderTacheJusqua(2, 1, QStringLiteral("0 0")), QStringLiteral("0 0"));
}

TEST_F(TachesPervasive, SystemProgramsAndDevelopmentModeKeepNoRow)
{
    struct Cas {
        bool systeme;
        bool developpement;
    };
    for (const Cas c : {Cas{true, false}, Cas{false, true}}) {
        SCOPED_TRACE(c.systeme ? "system module" : "development mode");
        ctx().ModuleSysteme = c.systeme;
        ctx().ModeDeveloppement = c.developpement;
        ouvrirBase();
        demarrerEnfant();
        EXPECT_EQ(enfant->commande(QStringLiteral("sonder 1 1")), QStringLiteral("0 0"));
        enfant.reset();
        QString nom = QStringLiteral("BASE");
        LIB_FermerBD(nom);
        // Nor does their closing delete the row of their station and task.
        ouvrirBase();
        EXPECT_EQ(sonderTache(1, 1), QStringLiteral("0 0"));
        LIB_FermerBD(nom);
    }
}

TEST_P(Taches, NewTaskNumbersFollowTheStationsHighest)
{
    ouvrirBase();
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO VORUSA04 VALUES (7, 41, 'VOR', 'VORBAT', '20261214', '080000')")), 0);
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO VORUSA04 VALUES (7, 3, 'VOR', 'VORBAT', '20261214', '080000')")), 0);
    struct Cas {
        const char* station;
        const char* attendu;
    };
    const Cas cas[] = {{"7", "42"}, {"7", "43"}, {"8", "1"}, {" 8", "2"}};
    for (const Cas& c : cas) {
        QString station = QString::fromLatin1(c.station);
        EXPECT_EQ(LIB_NouvelleTache(station, QStringLiteral("GES"), QStringLiteral("GESPAI")),
                  QString::fromLatin1(c.attendu))
            << c.station;
    }
    const QStringList rangees = lignes(QStringLiteral("SELECT * FROM VORUSA04 WHERE NOSTATION = 8 ORDER BY VORUSA04_P"));
    ASSERT_EQ(rangees.size(), 2);
    EXPECT_TRUE(rangees[0].startsWith(QStringLiteral("8|1|GES|GESPAI|") + LIB_DateJour() + u'|')) << rangees[0].toStdString();
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(TachesPervasive, DeletingATaskRow)
{
    ouvrirBase();
    struct Cas {
        const char* tache;
        bool developpement;
        bool supprimee;
    };
    const Cas cas[] = {{"0", false, false}, {"x", false, false}, {"2", true, false}, {"2", false, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.tache);
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM VORUSA04 WHERE NOSTATION = 3")), 0);
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO VORUSA04 VALUES (3, 2, 'VOR', 'VORBAT', '20261214', '080000')")), 0);
        ctx().ModeDeveloppement = c.developpement;
        xLIB_SupprimerTache(QStringLiteral("3"), QString::fromLatin1(c.tache));
        EXPECT_EQ(sonderTache(3, 2), c.supprimee ? QStringLiteral("9 9") : QStringLiteral("0 0"));
    }
}
