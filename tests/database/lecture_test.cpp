// Reading requests and running statements on real engine folders: the busy-row retries
// against a second process, the development warning, and statements that the analysis
// refuses. The moves and their ends, and the pending substitution, run on both engines
// (serveur_test.cpp).
#include "core/contexte.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "support/database/moteur.h"
#include "support/runtime/horloge.h"
#include "support/xql/peer.h"

#include <memory>

using namespace vora;

namespace {

QString lireFichier(const QString& chemin)
{
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

} // namespace

class Lecture : public MoteurReel {
protected:
    QString dossier;

    void SetUp() override
    {
        MoteurReel::SetUp();
        dossier = creerBase(QStringLiteral("BASE"),
                            {QStringLiteral("CREATE TABLE CLIENT USING 'CLIENT.MKD' (CLE INTEGER(2), NOM CHARACTER(10)) "
                                            "WITH INDEX (CLE UNIQUE)"),
                             QStringLiteral("INSERT INTO CLIENT VALUES (1, 'un'), (2, 'deux'), (3, 'trois')")});
    }

    void ouvrirBase() { ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier), 0); }

    // The key of the request's current record.
    static int cle(int16_t req)
    {
        const QByteArray octets = xLIB_Req(req).Tampon.left(2);
        return octets.size() < 2 ? -1 : static_cast<uint8_t>(octets[0]) | (static_cast<uint8_t>(octets[1]) << 8);
    }
};

TEST_F(Lecture, RequestThatDidNotCompileReadsMinusOne)
{
    ouvrirBase();
    Requete& r = xLIB_Req(50);
    r.Compilee = true;
    r.StatutCompilation = 213;
    EXPECT_EQ(LIB_LireSQL(50, SQL_PREMIER), -1);
    EXPECT_EQ(r.DernierStatut, 1);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Lecture, UnlockBeforeAnyReadDoesNothing)
{
    ouvrirBase();
    ctx().VersionMoteurBD = QStringLiteral("7.0");
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0);
    EXPECT_EQ(LIB_LireSQL(req, SQL_UNLOCK), 0);
    EXPECT_FALSE(xLIB_Req(req).EnrLu);
}

TEST_F(Lecture, LockOnAReadOnlyRequestWarnsOncePerRun)
{
    ouvrirBase();
    ctx().ModeDeveloppement = true;
    xLIB_BD().LectureSeulParDefaut = true;
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT NOM FROM CLIENT ORDER BY CLE"), true, SQL_LECTURE), 0);
    boites.clear();
    EXPECT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    EXPECT_EQ(LIB_LireSQL(req, SQL_SUIVANT, SQL_LOCK), 0);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("ModeOuverture = SQL_LECTURE And TypeLock <> SQL_NOLOCK")));
}

TEST_F(Lecture, BusyRowIsRetriedJournaledAndShownInTheUsersLanguage)
{
    struct Cas {
        const char* langue;
        int16_t nbEssai;
        int essais;
        const char* message;
    };
    const Cas cas[] = {
        {"FRA", 20, 21, "Présentement utilisé par un autre usager"},
        {"ENG", 1, 2, "Presently in use by another user"},
    };
    // Another program holds the first row locked; it is forked before this one opens a file.
    xql::XQLStop();
    xqltest::Peer autre(dossier);
    ASSERT_TRUE(autre.started());
    ASSERT_EQ(autre.call(QStringLiteral("open SELECT * FROM CLIENT ORDER BY CLE")), 0);
    ASSERT_EQ(autre.call(QStringLiteral("fetch 1025")), 0);
    ouvrirBase();
    // The waits between tries are counted, not waited.
    const test::HorlogeScope horloge;
    for (const Cas& c : cas) {
        ctx().LangueUsager = QString::fromLatin1(c.langue);
        donnees().NbEssai = c.nbEssai;
        const int32_t avant = horloge->sommeils();
        boites.clear();
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT ORDER BY CLE")), 0);
        const int16_t statut = LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK);
        EXPECT_TRUE(statut == 84 || statut == 85) << statut;
        EXPECT_EQ(horloge->sommeils() - avant, c.essais - 1) << c.langue;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, QString::fromUtf8(c.message));
        // Without the lock the row reads at once.
        EXPECT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        LIB_FermerSQL(req);
    }
    const QString journal = lireFichier(journalDuJour());
    EXPECT_TRUE(journal.contains(QStringLiteral(" : NbEssai = 21  : SELECT * FROM CLIENT ORDER BY CLE"))) << journal.toStdString();
    EXPECT_FALSE(journal.contains(QStringLiteral(" : NbEssai = 2  :")));
}

TEST_F(Lecture, StatementsRunAndRefusedTextsAreNotSent)
{
    ouvrirBase();
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT SET NOM = 'UN' WHERE CLE = 1"), true, false, true), 0);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(xLIB_Req(req).Tampon.mid(2, 2), QByteArray("UN"));

    // A duplicate key is not retried and is reported.
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT VALUES (1, 'double')"), true, false, true), 5);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_ExecSQL"));

    // Refused by the analysis (a lower-case command in development mode): never run.
    boites.clear();
    ctx().ModeDeveloppement = true;
    EXPECT_NE(LIB_ExecSQL(QStringLiteral("delete FROM CLIENT WHERE CLE = 2"), true, false, true), 0);
    ctx().ModeDeveloppement = false;
    EXPECT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    EXPECT_EQ(cle(req), 2);

    // With `fin` a reported failure ends the program.
    EXPECT_THROW(LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT VALUES (1, 'double')"), true, true, true), rt::ProgramEnded);
}
