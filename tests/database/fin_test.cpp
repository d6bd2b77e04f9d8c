// The program's end, the closing of a database's requests and the VORAINFO.LOG dump, on
// real engine folders.
#include "core/contexte.h"
#include "core/fin.h"
#include "database/apimoteur.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "database/trace.h"
#include "support/database/moteur.h"

#include <QFile>

using namespace vora;

// Runs the end of a program on real engine folders: databases are opened, requests are put on
// them, the closing routines run, and the tests check what is left in the library's data, on the
// engine, in the trace and in the message boxes. Requests are numbered per database, and xLIB_Req
// and xLIB_BD work on the current one, so the order of opening and selecting decides which
// database a step touches. ouvrirSur lets LIB_OuvrirSQL pick the number, while requete fills a
// chosen position by hand. Cursor numbers are kept aside because a closed request no longer holds
// its own.
class Fin : public MoteurReel {
protected:
    // Opens a request over the table on the current database; its cursor.
    static int16_t ouvrirSur(const QString& table)
    {
        int16_t no = REQNULL;
        EXPECT_EQ(LIB_OuvrirSQL(no, QStringLiteral("SELECT * FROM ") + table), 0);
        // A failed open leaves `no` at REQNULL and EXPECT_EQ does not stop the helper, so -1 is
        // returned instead of using REQNULL as a request number.
        return no == REQNULL ? int16_t(-1) : xLIB_Req(no).NoCurseur;
    }

    // Opens request `no` of the current database on the engine by hand, at a position of the
    // test's choice.
    int16_t requete(int16_t no, const QString& table, int16_t mode = SQL_LECTURE)
    {
        Requete& r = xLIB_Req(no);
        r.Utilisee = true;
        r.NomTable = table;
        r.ModeOuverture = mode;
        // The cursor call below receives the number alone, so the text and the mode must already
        // be in the entry.
        r.TexteSQL = r.TexteMoteur = QStringLiteral("SELECT * FROM ") + table;
        EXPECT_EQ(xLIB_ApiOuvrirCurseur(no), 0);
        r.Compilee = true;
        // Counted by hand because LIB_OuvrirSQL is bypassed; the dump reports this count.
        ++xLIB_BD().NbRequete;
        return r.NoCurseur;
    }

    QString trace() const { return windows() + QStringLiteral("/INFODEBU.TXT"); }
};

TEST_F(Fin, ClosesEveryDatabaseLastOpenedFirstThenEndsOnce)
{
    QList<int16_t> curseurs;
    for (const char* n : {"A", "B", "C"}) {
        const QString nom = QString::fromLatin1(n);
        ASSERT_EQ(ouvrir(nom, creerBaseAvecTable(nom)), 0);
        // Two requests per database, numbered 4 and 5 in each, give six cursors to check after the
        // end.
        curseurs << ouvrirSur(QStringLiteral("T") + nom) << ouvrirSur(QStringLiteral("T") + nom);
    }
    ctx().TraceAppels = true;
    int16_t avecFichier = 1;
    LIB_InfoDebug(true, avecFichier);

    EXPECT_THROW(LIB_Fin(), rt::ProgramEnded);
    EXPECT_EQ(donnees().NbBD, 0);
    EXPECT_FALSE(donnees().TraceActive);
    const QStringList t = lignes(trace());
    // Three databases with three traced closings each give nine lines: C's first, then B's, then
    // A's, and within a database by rising number.
    const QStringList fermetures = t.filter(QStringLiteral("0<-LIB_FermerSQL"));
    // The library's requests 1 and 2 are below NbReqLib (3) and not traced; the task row is.
    EXPECT_EQ(fermetures, QStringList({"0<-LIB_FermerSQL[3,VORUSA04] ", "0<-LIB_FermerSQL[4,TC] ", "0<-LIB_FermerSQL[5,TC] ",
                                       "0<-LIB_FermerSQL[3,VORUSA04] ", "0<-LIB_FermerSQL[4,TB] ", "0<-LIB_FermerSQL[5,TB] ",
                                       "0<-LIB_FermerSQL[3,VORUSA04] ", "0<-LIB_FermerSQL[4,TA] ", "0<-LIB_FermerSQL[5,TA] "}));
    ASSERT_FALSE(t.isEmpty());
    EXPECT_EQ(t.last(), QStringLiteral("******************( LIB_InfoDebug -Fin  ) ******************"));
    // The engine refuses to free a cursor twice, so a non-zero status here proves that the closing
    // had freed it.
    for (int16_t c : curseurs)
        EXPECT_NE(xql::XQLFree(c), 0) << c;   // freed by the closing
    int16_t curseur = -1;
    EXPECT_NE(xql::XQLCursor(curseur), 0);    // no session is left
    EXPECT_TRUE(boites.calls().isEmpty());

    EXPECT_NO_THROW(LIB_Fin());   // a second call returns at once
}

TEST_F(Fin, WithNothingOpenTheProgramSimplyEnds)
{
    int16_t sansFichier = 0;
    // The trace is on but without its file, so the end must not create one.
    LIB_InfoDebug(true, sansFichier);
    EXPECT_THROW(LIB_Fin(), rt::ProgramEnded);
    EXPECT_FALSE(QFile::exists(trace()));
    EXPECT_EQ(donnees().NbLoginsXQL, 0);
}

TEST_F(Fin, AReportRaisedWhileEndingDoesNotEndTwice)
{
    ASSERT_EQ(ouvrir(QStringLiteral("A"), creerBase(QStringLiteral("A"))), 0);
    // Without the session the closing's frees and logout are refused: fatal reports, and
    // the program still ends once.
    ASSERT_EQ(xql::XQLLogout(), 0);
    EXPECT_THROW(LIB_Fin(), rt::ProgramEnded);
    QStringList titres;
    for (const rt::MsgBoxCall& c : boites.calls())
        titres << c.title;
    // The base has no request of the test's own: the library's three give three refused closings,
    // and the logout gives the fourth report. A report does not cut the closing short, since NbBD
    // still reaches 0.
    EXPECT_EQ(titres, QStringList({"Erreur / LIB_FermerSQL", "Erreur / LIB_FermerSQL", "Erreur / LIB_FermerSQL",
                                   "Erreur / LIB_FermerBD"}));
    EXPECT_EQ(donnees().NbBD, 0);
}

TEST_F(Fin, ClosingRequestsFreesEveryOneAndTheLibrarysNumbers)
{
    ASSERT_EQ(ouvrir(QStringLiteral("A"), creerBaseAvecTable(QStringLiteral("A"))), 0);
    ASSERT_EQ(ouvrir(QStringLiteral("B"), creerBaseAvecTable(QStringLiteral("B"))), 0);
    QString a = QStringLiteral("A");
    LIB_SelectBD(a);
    QList<int16_t> curseurs;
    // Takes in both ends of the range, 0 and kDerniereRequete, and leaves gaps, so a closing that
    // stopped at the first free position or skipped an end would be caught.
    for (int16_t no : {int16_t(0), int16_t(5), int16_t(9), kDerniereRequete})
        curseurs << requete(no, QStringLiteral("TA"));
    for (int16_t no : {int16_t(1), int16_t(2), int16_t(3)})
        curseurs << xLIB_Req(no).NoCurseur;   // the library's
    QString b = QStringLiteral("B");
    // B is made current so that the closing below has to find A by its name.
    LIB_SelectBD(b);

    xLIB_FermerRequetesLib(QStringLiteral("A"));
    // An empty name selects nothing and returns the name of the current database.
    QString vide;
    EXPECT_EQ(LIB_SelectBD(vide), QStringLiteral("A"));   // found by name and made current
    const BaseDonnees& bd = xLIB_BD();
    EXPECT_EQ(bd.NbRequete, 0);
    EXPECT_EQ(bd.ReqDescChamp, REQNULL);
    // A free position has no text and a cursor of -1; the last number is included.
    for (int16_t no = 0; no <= kDerniereRequete; ++no)
        EXPECT_TRUE(xLIB_Req(no).TexteSQL.isEmpty() && xLIB_Req(no).NoCurseur == -1) << no;
    for (int16_t c : curseurs)
        EXPECT_NE(xql::XQLFree(c), 0) << c;
}

TEST_F(Fin, DumpOfTheOpenDatabasesAndRequests)
{
    const QString dump = windows() + QStringLiteral("/VORAINFO.LOG");
    const QString egal(75, u'=');
    // The title lines fill the same 75 columns as the plain ones: 57 signs plus the 18 characters
    // of the opening title, 59 plus the 16 of the closing one.
    const QStringList debut = {egal, QString(57, u'=') + QStringLiteral(" LIB_InfoBD -Début"), QString()};
    const QStringList finDump = {egal, QString(59, u'=') + QStringLiteral(" LIB_InfoBD -Fin")};

    EXPECT_EQ(LIB_InfoBD(QStringLiteral("FICHIERANSI")), QVariant());
    EXPECT_EQ(lignes(dump), debut + QStringList({QString(), "NbRequete = 0 ( 0 compilée, 0 en attente )"}) + finDump);

    const QString a = creerBaseAvecTable(QStringLiteral("A"));
    const QString b = creerBaseAvecTable(QStringLiteral("B"));
    ASSERT_EQ(ouvrir(QStringLiteral("A"), a), 0);
    requete(5, QStringLiteral("TA"));
    requete(7, QStringLiteral("TA"), SQL_ECRITURE);
    Requete& enAttente = xLIB_Req(8);
    enAttente.TexteSQL = QStringLiteral("SELECT NOM FROM TA");
    // Request 8 has a text but no cursor and is not marked compiled, so it counts as the one
    // pending.
    ++xLIB_BD().NbRequete;
    // Copied while A is still current, because opening B makes xLIB_Req look at B. The same three
    // texts are expected for both databases.
    const QStringList bibliotheque = {xLIB_Req(1).TexteSQL, xLIB_Req(2).TexteSQL, xLIB_Req(3).TexteSQL};
    ASSERT_EQ(ouvrir(QStringLiteral("B"), b), 0);
    LIB_InfoBD(QStringLiteral("FICHIERANSI"));

    // The library's requests (1 to 3, no open mode on a database that is not read-only by
    // default) and, on A, the test's own.
    const auto listeRequetes = [&](bool avecTest) {
        QStringList l{QStringLiteral("Statut   NoReq Requete")};
        for (int n = 1; n <= kDerniereRequete; ++n) {
            // The status takes 10 characters and the number 3, then two blanks; request 5 gives
            // "Compilée L  5  SELECT * FROM TA". Free positions keep their line, and request 0 is
            // not listed.
            const QString no = QString::number(n).rightJustified(3) + QStringLiteral("  ");
            if (n <= 3)
                l << QStringLiteral("Compilée  ") + no + bibliotheque[n - 1];
            else if (avecTest && n == 5)
                l << QStringLiteral("Compilée L") + no + QStringLiteral("SELECT * FROM TA");
            else if (avecTest && n == 7)
                l << QStringLiteral("Compilée  ") + no + QStringLiteral("SELECT * FROM TA");
            else if (avecTest && n == 8)
                l << QString(10, u' ') + no + QStringLiteral("SELECT NOM FROM TA");
            else
                l << QString(10, u' ') + no;
        }
        return l;
    };
    QStringList attendu = debut;
    // B was opened last, so it carries the (*) of the current database. A counts six requests (1
    // to 3, 5, 7, 8) and B three: 9, of which 8 compiled. The first dump is absent from the
    // expected lines, as each call rewrites the file.
    attendu << QStringLiteral("Base de données = A, ") + a << listeRequetes(true)
            << QStringLiteral("Base de données = B (*) , ") + b << listeRequetes(false) << QString()
            << QStringLiteral("NbRequete = 9 ( 8 compilée, 1 en attente )");
    EXPECT_EQ(lignes(dump), attendu + finDump);
}
