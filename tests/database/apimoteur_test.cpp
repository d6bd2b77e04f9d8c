// The engine routines on real engine folders: sessions, cursors, the relational fetch and the record buffers.
#include "database/apimoteur.h"
#include "database/bases.h"
#include "database/tamponsxql.h"
#include "support/database/moteur.h"

#include <QtEndian>

using namespace vora;

namespace {

// The buffer's characters as the engine's bytes, without the length.
QByteArray octets(const EnregistrementXQL<25000>& enr)
{
    // The length fills two bytes at the head of versAnsi(), so offset 0 of the result is the first
    // byte of the row's first field.
    return enr.versAnsi().mid(2);
}

} // namespace

// Works below LIB_OuvrirBD: a test logs in through connecter() and places its own requests with
// requete(), so it can also run with no session at all.
class Pervasive : public MoteurReel {
protected:
    QString dossier;
    // -1 stands for no session. connecter() overwrites it, so a test that logs in twice must copy
    // the first number before the second login.
    int16_t session = -1;

    void SetUp() override
    {
        MoteurReel::SetUp();
        dossier = creerBaseAvecTable(QStringLiteral("A"));
        // The routines branch on this switch; ServerBranchesWithoutAConnection turns it off again
        // to reach the other side.
        moteur(true);
    }

    void connecter()
    {
        bool pervasive = true;
        ASSERT_EQ(xLIB_ApiLogin(QString(), QString(), dossier, session, QString(), QString(), pervasive), 0);
        // The login hands the session back through its argument. No database is opened here, so
        // the fixture copies the number into the current record itself.
        xLIB_BD().IdSession = session;
    }

    // A compiled request at position `no` over the engine.
    int16_t requete(int16_t no, const QString& sql)
    {
        Requete& r = xLIB_Req(no);
        // The same SQL goes into both texts, so the statement the engine compiles is exactly the
        // one the test wrote.
        r.TexteSQL = r.TexteMoteur = sql;
        const int16_t statut = xLIB_ApiOuvrirCurseur(no);
        r.Compilee = statut == 0;
        return statut;
    }
};

TEST_F(Pervasive, EveryLoginAttemptCountsAndAFailedOneLeavesNoSession)
{
    bool pervasive = true;
    // Starts at a value other than -1, so the check below proves that the failed login wrote the
    // argument.
    int16_t s = 7;
    EXPECT_NE(xLIB_ApiLogin(QString(), QString(), racine.filePath(QStringLiteral("nulle-part/")), s, QString(), QString(),
                            pervasive),
              0);
    EXPECT_EQ(s, -1);
    EXPECT_EQ(donnees().NbLoginsXQL, 1);
    connecter();
    EXPECT_GE(session, 0);
    EXPECT_EQ(donnees().NbLoginsXQL, 2);
    EXPECT_EQ(xLIB_ApiStop(), 0);
    EXPECT_NE(xql::xPutSessionID(session), 0);   // the engine was stopped
}

TEST_F(Pervasive, StopWithoutAnyLoginLeavesTheEngineAlone)
{
    // This login goes straight to the engine, past xLIB_ApiLogin and its counter. xLIB_ApiStop
    // must then leave the session usable.
    ASSERT_EQ(xql::XQLLogin(QString(), QString(), dossier, dossier, QString(), 0), 0);
    int16_t s = -1;
    ASSERT_EQ(xql::xGetSessionID(s), 0);
    EXPECT_EQ(xLIB_ApiStop(), 0);
    EXPECT_EQ(xql::xPutSessionID(s), 0);   // still there
}

TEST_F(Pervasive, SessionSwitchAndLogout)
{
    connecter();
    const int16_t premiere = session;
    connecter();
    EXPECT_EQ(xLIB_ApiPutSessionID(-1), 0);
    // xLIB_ApiLogout takes no session number and closes the current one. The second login had
    // replaced the first, which must therefore be selected again before the logout.
    EXPECT_EQ(xLIB_ApiPutSessionID(premiere), 0);
    EXPECT_EQ(xLIB_ApiLogout(), 0);                 // closes the first
    EXPECT_NE(xLIB_ApiPutSessionID(premiere), 0);   // the engine's own status, not normalised
    EXPECT_EQ(xLIB_ApiPutSessionID(session), 0);
}

TEST_F(Pervasive, CursorCompilesTheEngineTextAndIsFreedOnce)
{
    connecter();
    EXPECT_EQ(xLIB_ApiFree(4), 0);   // never compiled
    ASSERT_EQ(requete(4, QStringLiteral("SELECT NOM FROM TA ORDER BY CLE")), 0);
    // Copied before the free, which resets NoCurseur to -1; the raw number is needed to ask the
    // engine itself whether the cursor is gone.
    const int16_t curseur = xLIB_Req(4).NoCurseur;
    EXPECT_GE(curseur, 0);
    EXPECT_EQ(xLIB_ApiFree(4), 0);
    EXPECT_EQ(xLIB_Req(4).NoCurseur, -1);
    EXPECT_EQ(xLIB_ApiFree(4), 0);   // nothing left to free
    EXPECT_NE(xql::XQLFree(curseur), 0);

    EXPECT_GT(requete(5, QStringLiteral("SELECT NOM FROM TABLEINCONNUE")), 0);
    EXPECT_GE(xLIB_Req(5).NoCurseur, 0);   // the caller frees a refused compile
    // A refused compile comes back as a status without a message box, unlike the refused cursor of
    // the next test.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Pervasive, RefusedCursorIsShown)
{
    // No session: the engine gives no cursor.
    EXPECT_NE(requete(4, QStringLiteral("SELECT NOM FROM TA")), 0);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(QStringLiteral("Erreur xLIB_APIAllocCursor : ")));
    EXPECT_EQ(xLIB_Req(4).NoCurseur, -1);
}

TEST_F(Pervasive, RelationalFetchFillsTheLargeBuffer)
{
    connecter();
    ASSERT_EQ(requete(6, QStringLiteral("SELECT * FROM TA ORDER BY CLE")), 0);
    EnregistrementXQL<25000>& enr = tamponsXQL().EnrXQL25000;
    // The second argument picks the row: 1 reads the first, 2 the next. The table holds two rows,
    // so the third fetch below answers 9, the end of the rows.
    ASSERT_EQ(xLIB_ApiPervasive7_Fetch(6, 1), 0);
    EXPECT_EQ(enr.Longueur, 12);   // INTEGER(2) + CHARACTER(10)
    const QByteArray r = octets(enr);
    EXPECT_EQ(qFromLittleEndian<qint16>(r.constData()), 1);
    // CLE takes bytes 0 and 1, so NOM starts at 2; "A un" is filled with six spaces to its ten
    // characters.
    EXPECT_EQ(r.mid(2, 10), QByteArray("A un      "));
    ASSERT_EQ(xLIB_ApiPervasive7_Fetch(6, 2), 0);
    EXPECT_EQ(octets(enr).mid(2, 10), QByteArray("A deux    "));
    EXPECT_EQ(xLIB_ApiPervasive7_Fetch(6, 2), 9);
}

TEST(TamponXQL, EngineFormIsTheLengthThenOneBytePerCharacter)
{
    EnregistrementXQL<1024> enr;
    enr.Longueur = 3;
    enr.Donnees = QStringLiteral("été");
    const QByteArray a = enr.versAnsi();
    ASSERT_EQ(a.size(), 2 + 1024);
    EXPECT_EQ(qFromLittleEndian<qint16>(a.constData()), 3);
    // Each é is the single byte E9, where UTF-8 would use two. The fourth byte is already filler:
    // Longueur is 3, yet the form keeps its full 1024 characters.
    EXPECT_EQ(a.mid(2, 4), QByteArray("\xe9t\xe9 "));
    EnregistrementXQL<1024> retour;
    retour.depuisAnsi(a);
    EXPECT_EQ(retour.Longueur, 3);
    EXPECT_EQ(retour.Donnees.texte(), enr.Donnees.texte());
}

TEST_F(Pervasive, ServerBranchesWithoutAConnection)
{
    moteur(false);
    bool pervasive = false;
    int16_t s = 3;
    // Nothing listens on port 1 of this machine: the login is refused at once.
    EXPECT_EQ(xLIB_ApiLogin(QStringLiteral("u"), QStringLiteral("p"), QString(), s, QStringLiteral("cat"),
                            QStringLiteral("127.0.0.1:1"), pervasive),
              kStatutConnexionEchouee);
    EXPECT_EQ(s, -1);
    // The counter covers engine logins, so a server attempt leaves it at 0.
    EXPECT_EQ(donnees().NbLoginsXQL, 0);
    EXPECT_FALSE(donnees().DerniereErreurADO.isEmpty());
    int16_t curseur = -1;
    EXPECT_EQ(xLIB_APIAllocCursor(curseur), 0);
    EXPECT_EQ(curseur, 1);
    // A request of a database without a connection: the layer's error, shown.
    EXPECT_EQ(xLIB_ApiOuvrirCurseur(4), 3709);
    // The one box comes from opening the cursor: the refused login reported through its status and
    // DerniereErreurADO.
    EXPECT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(xLIB_ApiFree(4), 0);
    EXPECT_EQ(xLIB_ApiLogout(), 0);
    EXPECT_EQ(xLIB_ApiStop(), 0);
}

TEST_F(Pervasive, DefaultLoginComesFromTheSettings)
{
    // An old value shows that an empty setting overwrites the argument instead of leaving it as it
    // was.
    QVariant motDePasse = QStringLiteral("ancien");
    EXPECT_EQ(xLIB_UsagerParDefaut(motDePasse), QString());   // shipped empty
    EXPECT_EQ(motDePasse.toString(), QString());
    // Changed after a first call has answered: the second call must read the settings again.
    reglage(QStringLiteral("UsagerParDefautBD"), QStringLiteral("ADMIN1"));
    reglage(QStringLiteral("MotDePasseParDefautBD"), QStringLiteral("Secret9pw"));
    EXPECT_EQ(xLIB_UsagerParDefaut(motDePasse), QStringLiteral("ADMIN1"));
    EXPECT_EQ(motDePasse.toString(), QStringLiteral("Secret9pw"));
}
