// The SQL Server back end's own cases: values read as texts per type (empty dates, times held
// in floats, Null characters and logicals), names of computed columns, record locks between
// two connections, recordsets across commits and rollbacks, a refused login, and the column
// type mapping.
#include "ado/connection.h"
#include "ado/recordset.h"
#include "core/contexte.h"
#include "database/apiado.h"
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"
#include "support/runtime/horloge.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <functional>

using namespace vora;

namespace {

const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')"), QStringLiteral("(3, 'trois')")}};

const TableTest kValeurs{
    QStringLiteral("VALEUR01"),
    QStringLiteral("CLE INTEGER(2), D DATE(4), H TIME(4), C CHARACTER(10), M DECIMAL(5,2), B LOGICAL(1)"),
    {QStringLiteral("CLE")},
    {QStringLiteral("(1, '01/01/1800', 83000, NULL, 12.5, 1)"),
     QStringLiteral("(2, NULL, NULL, 'abc', 0.5, NULL)"),
     QStringLiteral("(3, '03/15/2024', 12304599, '', -0.25, 0)")}};

} // namespace

class CasServeur : public SurServeur {
protected:
    void SetUp() override
    {
        SurServeur::SetUp();
        emplacement = creer(QStringLiteral("BASE"), {kClients, kValeurs});
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    QString emplacement;
};

TEST_F(CasServeur, ValuesReadAsTextsPerType)
{
    ctx().ListeOuiNon = QStringLiteral("Oui   Non   ");
    struct Cas {
        int cle;
        const char* champ;
        const char* lu;
    };
    const Cas cas[] = {
        // 1 January 1800 is the server's empty date; a Null date reads alike.
        {1, "D", "00000000"}, {2, "D", "00000000"}, {3, "D", "20240315"},
        // Times are numbers hhmmsscc in float columns; a Null time reads as no time.
        {1, "H", "00083000"}, {2, "H", "00000000"}, {3, "H", "12304599"},
        // A Null or empty character column reads as blanks of its length.
        {1, "C", "          "}, {2, "C", "abc       "}, {3, "C", "          "},
        {1, "M", "12.5"}, {2, "M", ".5"}, {3, "M", "-.25"},
        {1, "B", "-1"}, {2, "B", "0"}, {3, "B", "0"},
    };
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VALEUR01 ORDER BY CLE")), 0);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("TYPE"), QStringLiteral("D")).toInt(), 3);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("TYPE"), QStringLiteral("H")).toInt(), 4);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("TYPE"), QStringLiteral("M")).toInt(), 5);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("DECPOS"), QStringLiteral("M")).toInt(), 2);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("TYPE"), QStringLiteral("B")).toInt(), 7);
    for (const Cas& c : cas) {
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        while (LIB_Champ(req, QStringLiteral("CLE")).toInt() != c.cle)
            ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.lu)) << c.cle << c.champ;
    }
    // Display forms: no date shows empty, a Null logical shows the no item.
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_ChampAff(req, QStringLiteral("D")), QString());
    EXPECT_EQ(LIB_ChampAff(req, QStringLiteral("B")), QStringLiteral("Non   "));
    // A name with its table prefix finds the field on the server.
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("valeur01.cle")), QStringLiteral("2"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(CasServeur, UnnamedComputedColumnsTakeTheirNamesFromTheSelectList)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT MAX(NOM), 'x,y', COUNT(*) FROM CLIENT01")), 0);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NOM"), 0).toString(), QStringLiteral("MAX(NOM)"));
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NOM"), 1).toString(), QStringLiteral("'X,Y'"));
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NOM"), 2).toString(), QStringLiteral("COUNT(*)"));
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("LONGAFFICHE"), 2).toInt(), 20);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("count(*)")), QStringLiteral("3"));
    EXPECT_EQ(LIB_Champ(req, 1), QStringLiteral("x,y"));
}

TEST_F(CasServeur, PessimisticRowGivesEightyFourToTheOtherConnectionUntilUnlocked)
{
    const test::HorlogeScope horloge; // busy rows answer at once
    ASSERT_EQ(ouvrirBase(QStringLiteral("AUTRE"), emplacement), 0);
    QString a = QStringLiteral("BASE"), b = QStringLiteral("AUTRE");
    // "SELECT * FROM" opens for writing on the server: its current row is locked.
    LIB_SelectBD(a);
    int16_t reqA = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(reqA, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    EXPECT_EQ(xLIB_Req(reqA).ModeOuverture, SQL_ECRITURE);
    ASSERT_EQ(LIB_LireSQL(reqA, SQL_PREMIER), 0);

    LIB_SelectBD(b);
    int16_t reqB = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(reqB, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    EXPECT_EQ(LIB_LireSQL(reqB, SQL_PREMIER, SQL_NOLOCK, false), 84);
    EXPECT_TRUE(xLIB_DerniereErreurADO().contains(QStringLiteral("-2147467259")));
    // Another row is free.
    EXPECT_EQ(LIB_LireSQL(reqB, SQL_DERNIER), 0);
    EXPECT_EQ(LIB_Champ(reqB, QStringLiteral("CLE")), QStringLiteral("3"));

    LIB_SelectBD(a);
    EXPECT_EQ(LIB_LireSQL(reqA, SQL_UNLOCK), 0);
    LIB_SelectBD(b);
    EXPECT_EQ(LIB_LireSQL(reqB, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(reqB, QStringLiteral("CLE")), QStringLiteral("1"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A table a script made (without the checks that keep held records) while another program's
// open transaction writes it: a request for writing reads its rows all the same, unheld; its
// write answers 84 until that transaction ends, then goes through and holds its record.
TEST_F(CasServeur, ATableAScriptMadeThatAnotherProgramWritesIsReadAndWrittenOnceItsTransactionEnds)
{
    const test::HorlogeScope horloge; // busy rows answer at once
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    for (const char* sql : {"CREATE TABLE SCRIPT01 (CLE INTEGER PRIMARY KEY, NOM CHARACTER(10))",
                            "INSERT INTO SCRIPT01 VALUES (1, 'un'), (2, 'deux'), (3, 'trois')"})
        ASSERT_EQ(autre.Execute(QString::fromLatin1(sql)), 0) << sql;
    ASSERT_EQ(autre.BeginTrans(), 0);
    ASSERT_EQ(autre.Execute(QStringLiteral("UPDATE SCRIPT01 SET NOM = 'autre' WHERE CLE = 3")), 0);

    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM SCRIPT01 ORDER BY CLE")), 0);
    EXPECT_EQ(xLIB_Req(req).ModeOuverture, SQL_ECRITURE);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("deux"));
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("écrit"));
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("SCRIPT01"), false), 84);

    ASSERT_EQ(autre.RollbackTrans(), 0);
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("écrit"));
    ASSERT_EQ(LIB_ModifierSQL(req, QStringLiteral("SCRIPT01"), false), 0);
    EXPECT_EQ(autre.Execute(QStringLiteral("UPDATE SCRIPT01 SET NOM = 'autre' WHERE CLE = 2")), ado::err::Unspecified);
    EXPECT_EQ(autre.errors().Item(0)->NativeError, ado::native::LockTimeout);
    QStringList noms(1);
    LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM SCRIPT01 WHERE CLE = 2 ORDER BY CLE"), noms, SQL_PREMIER);
    EXPECT_EQ(noms[0].trimmed(), QStringLiteral("écrit"));
    LIB_FermerSQL(req);
    EXPECT_EQ(autre.Execute(QStringLiteral("UPDATE SCRIPT01 SET NOM = 'autre' WHERE CLE = 2")), 0);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// Another program's open transaction adds 5 to a quantity: a request for writing reads the
// record unheld (10), that transaction then commits; the program's save of 11 answers 80 and
// leaves 15, for a table a script made and for one that carries the record checks; read again,
// the record is saved over 15.
TEST_F(CasServeur, ASaveOfARecordReadUnheldNeverWritesOverTheChangeCommittedSince)
{
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    const auto executer = [&](const QString& texte) {
        EXPECT_EQ(autre.Execute(texte), 0) << texte.toStdString() << ": " << autre.lastError().Description.toStdString();
    };
    executer(QStringLiteral("CREATE TABLE SCRIPT02 (CLE INTEGER PRIMARY KEY, QTE INTEGER)"));
    executer(QStringLiteral("CREATE TABLE STOCK01 (CLE INTEGER PRIMARY KEY, QTE INTEGER)"));
    // A record once held gives the table the checks.
    {
        int16_t ajout = REQNULL;
        ASSERT_EQ(LIB_InitAjoutSQL(ajout, QStringLiteral("STOCK01")), 0);
        LIB_InitChamp(ajout, QStringLiteral("CLE"), QStringLiteral("9"));
        LIB_InitChamp(ajout, QStringLiteral("QTE"), QStringLiteral("0"));
        ASSERT_EQ(LIB_AjouterSQL(ajout, QStringLiteral("STOCK01"), false), 0);
        LIB_FinAjoutSQL(ajout);
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM STOCK01 WHERE CLE = 9 ORDER BY CLE")), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        LIB_FermerSQL(req);
    }
    const auto quantite = [](const QString& table) {
        QStringList qte(1);
        LIB_LireEnrSQL(QStringLiteral("SELECT QTE FROM %1 WHERE CLE = 2 ORDER BY CLE").arg(table), qte, SQL_PREMIER);
        return qte[0].trimmed();
    };
    for (const QString& table : {QStringLiteral("SCRIPT02"), QStringLiteral("STOCK01")}) {
        SCOPED_TRACE(table.toStdString());
        executer(QStringLiteral("INSERT INTO %1 VALUES (1, 10), (2, 10), (3, 10)").arg(table));
        ASSERT_EQ(autre.BeginTrans(), 0);
        executer(QStringLiteral("UPDATE %1 SET QTE = QTE + 5 WHERE CLE = 2").arg(table));
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM %1 WHERE CLE = 2 ORDER BY CLE").arg(table)), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        ASSERT_EQ(LIB_Champ(req, QStringLiteral("QTE")).trimmed(), QStringLiteral("10"));
        ASSERT_EQ(autre.CommitTrans(), 0);
        LIB_InitChamp(req, QStringLiteral("QTE"), QStringLiteral("11"));
        EXPECT_EQ(LIB_ModifierSQL(req, table, false), 80);
        EXPECT_EQ(quantite(table), QStringLiteral("15"));
        ASSERT_EQ(LIB_LireSQL(req, SQL_COURANT), 0);
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("QTE")).trimmed(), QStringLiteral("15"));
        LIB_InitChamp(req, QStringLiteral("QTE"), QStringLiteral("16"));
        EXPECT_EQ(LIB_ModifierSQL(req, table, false), 0);
        EXPECT_EQ(quantite(table), QStringLiteral("16"));
        LIB_FermerSQL(req);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The program's own statement loses its record's hold (a session reset, or every lock let go
// and then another table written); another program then changes the record: the program's save
// answers 80 (the record-level conflict) and leaves that change as it is; the program's next
// insert through the same request still goes (its prepared statements are made again).
TEST_F(CasServeur, ASaveAfterTheHoldWasLostNeverWritesOverAnotherProgramsChange)
{
    struct Cas {
        const char* nom;
        std::function<void()> perdre; // the program's own statements, which lose the hold
    };
    const auto executer = [](const char* texte) {
        EXPECT_EQ(LIB_ExecSQL(QString::fromLatin1(texte), true, false, false), 0) << texte;
    };
    const Cas cas[] = {
        {"DISCARD ALL", [&] { executer("DISCARD ALL"); }},
        {"the locks let go, then another table written",
         [&] {
             EXPECT_EQ(xLIB_ApiADO_Connexion()->Execute(QStringLiteral("SELECT pg_advisory_unlock_all()")), 0);
             executer("UPDATE VALEUR01 SET C = 'x' WHERE CLE = 2");
         }},
    };
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'deux' WHERE CLE = 2"), true, false, false), 0);
        // An insert first: the statement it prepares is one the reset takes.
        int16_t ajout = REQNULL;
        ASSERT_EQ(LIB_InitAjoutSQL(ajout, QStringLiteral("CLIENT01")), 0);
        LIB_InitChamp(ajout, QStringLiteral("CLE"), QStringLiteral("7"));
        LIB_InitChamp(ajout, QStringLiteral("NOM"), QStringLiteral("sept"));
        ASSERT_EQ(LIB_AjouterSQL(ajout, QStringLiteral("CLIENT01"), false), 0);
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 WHERE CLE = 2 ORDER BY CLE")), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
        ASSERT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("deux"));
        c.perdre();
        ASSERT_EQ(autre.Execute(QStringLiteral("UPDATE CLIENT01 SET NOM = 'autre' WHERE CLE = 2")), 0)
            << autre.lastError().Description.toStdString();
        LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("mien"));
        EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), 80);
        QStringList nom(1);
        LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 2 ORDER BY CLE"), nom, SQL_PREMIER);
        EXPECT_EQ(nom[0].trimmed(), QStringLiteral("autre"));
        LIB_InitChamp(ajout, QStringLiteral("CLE"), QStringLiteral("8"));
        LIB_InitChamp(ajout, QStringLiteral("NOM"), QStringLiteral("huit"));
        EXPECT_EQ(LIB_AjouterSQL(ajout, QStringLiteral("CLIENT01"), false), 0);
        LIB_FinAjoutSQL(ajout);
        LIB_FermerSQL(req);
        ASSERT_EQ(LIB_ExecSQL(QStringLiteral("DELETE FROM CLIENT01 WHERE CLE > 3"), true, false, false), 0);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// Rows A, B and C made by one statement share one version; A is deleted, and a request opened
// for writing reads B without a key to find it by, so that its save finds it by its address.
// An administrator's VACUUM FULL then gives B's address to C. The save writes B (a table without
// a key, read whole: found again as read) or answers 80 with the user's value kept, whether the
// record was held or read unheld (another program's open transaction wrote the table); C is never
// written.
TEST_F(CasServeur, ASaveFoundByItsAddressAfterARewriteWritesTheRowReadOrIsRefused)
{
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0) << autre.lastError().Description.toStdString();
    const auto executer = [](const QString& texte) {
        EXPECT_EQ(LIB_ExecSQL(texte, true, false, false), 0) << texte.toStdString();
    };
    const auto valeur = [&](const QString& sql) {
        ado::Recordset rs;
        EXPECT_EQ(rs.Open(sql, &autre), 0) << sql.toStdString() << ": " << rs.lastError().Description.toStdString();
        return rs.Eof() ? QString() : rs.fields().Item(0)->Value().toString().trimmed();
    };
    const struct {
        const char* nom;
        const char* table;
        const char* select;
        bool nonTenu; // read while another program's transaction writes D
        const char* apres;
    } cas[] = {
        {"a table without a key, read whole", "LIGNE01 (NOM CHARACTER(8), QTE INTEGER)",
         "SELECT * FROM LIGNE01 WHERE NOM = 'B'", false, "B:22 C:10 D:10"},
        {"a table without a key, read whole and unheld", "LIGNE01 (NOM CHARACTER(8), QTE INTEGER)",
         "SELECT * FROM LIGNE01 WHERE NOM = 'B'", true, "B:22 C:10 D:11"},
        {"a keyed table read without its key", "LIGNE01 (CLE INTEGER, NOM CHARACTER(8), QTE INTEGER)",
         "SELECT NOM, QTE FROM LIGNE01 WHERE NOM = 'B'", false, "B:10 C:10 D:10"},
        {"a keyed table read without its key, unheld", "LIGNE01 (CLE INTEGER, NOM CHARACTER(8), QTE INTEGER)",
         "SELECT NOM, QTE FROM LIGNE01 WHERE NOM = 'B'", true, "B:10 C:10 D:11"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        executer(QStringLiteral("DROP TABLE IF EXISTS LIGNE01"));
        executer(QStringLiteral("CREATE TABLE ") + QString::fromLatin1(c.table));
        const bool cle = QString::fromLatin1(c.table).contains(QStringLiteral("CLE"));
        if (cle)
            executer(QStringLiteral("CREATE UNIQUE INDEX LIGNE01_P ON LIGNE01 (CLE)"));
        const QString colonnes = cle ? QStringLiteral("(CLE, NOM, QTE)") : QStringLiteral("(NOM, QTE)");
        const auto ligne = [cle](int n, const char* nom) {
            return cle ? QStringLiteral("(%1, '%2', 10)").arg(n).arg(QString::fromLatin1(nom))
                       : QStringLiteral("('%1', 10)").arg(QString::fromLatin1(nom));
        };
        executer(QStringLiteral("INSERT INTO LIGNE01 ") + colonnes + QStringLiteral(" VALUES ") + ligne(1, "A") + u','
                 + ligne(2, "B") + u',' + ligne(3, "C"));
        executer(QStringLiteral("INSERT INTO LIGNE01 ") + colonnes + QStringLiteral(" VALUES ") + ligne(4, "D"));
        executer(QStringLiteral("DELETE FROM LIGNE01 WHERE NOM = 'A'"));
        const QString avant = valeur(QStringLiteral("SELECT ctid::text FROM LIGNE01 WHERE NOM = 'B'"));
        if (c.nonTenu) {
            ASSERT_EQ(autre.BeginTrans(), 0);
            ASSERT_EQ(autre.Execute(QStringLiteral("UPDATE LIGNE01 SET QTE = 11 WHERE NOM = 'D'")), 0);
        }
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QString::fromLatin1(c.select), true, SQL_ECRITURE), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, true), 0);
        ASSERT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("B"));
        if (c.nonTenu) {
            ASSERT_EQ(autre.CommitTrans(), 0);
        }
        // The administrator's rewrite, again until the deleted row is gone from the file (a
        // snapshot of the server's own may still see it a moment).
        QElapsedTimer t;
        t.start();
        QString la;
        do {
            ASSERT_EQ(autre.Execute(QStringLiteral("VACUUM FULL LIGNE01")), 0) << autre.lastError().Description.toStdString();
            la = valeur(QStringLiteral("SELECT NOM FROM LIGNE01 WHERE ctid = '%1'").arg(avant));
        } while (la != QStringLiteral("C") && t.elapsed() < 60000);
        ASSERT_EQ(la, QStringLiteral("C"));
        LIB_InitChamp(req, QStringLiteral("QTE"), QStringLiteral("22"));
        const bool ecrit = QString::fromLatin1(c.apres).startsWith(QStringLiteral("B:22"));
        EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("LIGNE01"), false), ecrit ? 0 : 80);
        EXPECT_EQ(valeur(QStringLiteral("SELECT string_agg(trim(NOM) || ':' || QTE, ' ' ORDER BY NOM) FROM LIGNE01")),
                  QString::fromLatin1(c.apres));
        // Refused, the request still gives the user's value.
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("QTE")).trimmed(), QStringLiteral("22"));
        LIB_FermerSQL(req);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A time column a script made (the server's own time type, as tables made before DATE and TIME
// took their size were) reads as the run time writes a time, the end of the day included.
TEST_F(CasServeur, ATimeColumnAScriptMadeReadsAsTheRunTimeWritesATime)
{
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    for (const char* sql : {"CREATE TABLE SCRIPT03 (CLE INTEGER PRIMARY KEY, H TIME)",
                            "INSERT INTO SCRIPT03 VALUES (1, '12:30:00'), (2, '24:00:00'), (3, '00:00:00.5'), "
                            "(4, '23:59:59.999999'), (5, NULL)"})
        ASSERT_EQ(autre.Execute(QString::fromLatin1(sql)), 0) << sql << ": " << autre.lastError().Description.toStdString();
    const char* const lus[] = {"12:30:00", "24:00:00", "00:00:00", "23:59:59", ""};
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM SCRIPT03 ORDER BY CLE")), 0);
    for (size_t n = 0; n < std::size(lus); ++n) {
        ASSERT_EQ(LIB_LireSQL(req, n == 0 ? SQL_PREMIER : SQL_SUIVANT), 0);
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("H")), QString::fromLatin1(lus[n])) << "row " << n + 1;
    }
    LIB_FermerSQL(req);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// Only a request opened for writing has its rows come with their address: one that only reads
// would fetch it row after row for nothing. Both read their rows, and the one reading only still
// reads its current record again by the table's key.
TEST_F(CasServeur, OnlyARequestOpenedForWritingFetchesTheRowsAddresses)
{
    // The statements of the session's cursors over CLIENT01, and whether each asks for the address.
    const auto adresses = [] {
        ado::Recordset rs;
        EXPECT_EQ(rs.Open(QStringLiteral("SELECT statement FROM pg_cursors"), xLIB_ApiADO_Connexion()), 0);
        std::vector<bool> avecAdresse;
        for (; !rs.Eof(); rs.MoveNext()) {
            const QString t = rs.fields().Item(0)->Value().toString();
            if (t.contains(QStringLiteral("CLIENT01"), Qt::CaseInsensitive) && !t.contains(QStringLiteral("pg_cursors")))
                avecAdresse.push_back(t.contains(QStringLiteral("ctid"), Qt::CaseInsensitive));
        }
        return avecAdresse;
    };
    int16_t lecture = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(lecture, QStringLiteral("SELECT CLE, NOM FROM CLIENT01 ORDER BY CLE"), true, SQL_LECTURE), 0);
    EXPECT_EQ(adresses(), std::vector<bool>{false});
    int16_t ecriture = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(ecriture, QStringLiteral("SELECT CLE, NOM FROM CLIENT01 ORDER BY CLE"), true, SQL_ECRITURE),
              0);
    std::vector<bool> deux = adresses();
    std::sort(deux.begin(), deux.end());
    EXPECT_EQ(deux, (std::vector<bool>{false, true}));

    for (const int16_t req : {lecture, ecriture}) {
        ASSERT_EQ(LIB_LireSQL(req, SQL_DERNIER), 0);
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("trois"));
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    }
    LIB_FermerSQL(ecriture);
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'changé' WHERE CLE = 1"), true, false, false), 0);
    EXPECT_EQ(LIB_LireSQL(lecture, SQL_COURANT), 0);
    EXPECT_EQ(LIB_Champ(lecture, QStringLiteral("NOM")).trimmed(), QStringLiteral("changé"));
    LIB_FermerSQL(lecture);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A program at rest holds no table: after its login and a read closed, its session is idle and
// another connection takes the tables exclusively at once. While another connection holds a
// table so (as a rebuild does), a read of it answers 84 with the library's own notice.
TEST_F(CasServeur, AProgramAtRestHoldsNothingAndATableHeldElsewhereIsEightyFour)
{
    const test::HorlogeScope horloge; // busy tables answer at once
    ctx().LangueUsager = QStringLiteral("FRA");
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE"), true, SQL_LECTURE), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    LIB_FermerSQL(req);

    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    {
        ado::Recordset etat;
        etat.setLockType(ado::LockType::ReadOnly);
        ASSERT_EQ(etat.Open(QStringLiteral("SELECT state FROM pg_stat_activity WHERE pid = %1")
                                .arg(PQbackendPID(xLIB_ApiADO_Connexion()->handle())),
                            &autre),
                  0);
        EXPECT_EQ(etat.fields().Item(0)->Value().toString(), QStringLiteral("idle"));
    }
    ASSERT_EQ(autre.BeginTrans(), 0);
    for (const char* table : {"CLIENT01", "VORDES01", "VORTAB01", "VORUSA04"}) {
        EXPECT_EQ(autre.Execute(QStringLiteral("LOCK TABLE %1 IN ACCESS EXCLUSIVE MODE NOWAIT").arg(QLatin1String(table))), 0)
            << table << ": " << autre.lastError().Description.toStdString();
    }

    boites.clear();
    req = REQNULL;
    EXPECT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE"), true, SQL_LECTURE), 84);
    ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Présentement utilisé par un autre usager"));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Non disponible (84 )"));
    ASSERT_EQ(autre.RollbackTrans(), 0);
    req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE"), true, SQL_LECTURE), 0);
    LIB_FermerSQL(req);
}

TEST_F(CasServeur, RecordsetSurvivesACommitAndRecoversAfterARollback)
{
    int16_t avant = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(avant, QStringLiteral("SELECT CLE FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(avant, SQL_PREMIER), 0);
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("START TRANSACTION"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("COMMIT WORK"), true, false, false), 0);
    ASSERT_EQ(LIB_LireSQL(avant, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_Champ(avant, 0), QStringLiteral("2"));

    // A recordset opened inside a transaction that is rolled back loses its cursor; the next
    // move declares it again where it stood.
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("START TRANSACTION"), true, false, false), 0);
    int16_t dedans = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(dedans, QStringLiteral("SELECT CLE FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(dedans, SQL_PREMIER), 0);
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("ROLLBACK WORK"), true, false, false), 0);
    ASSERT_EQ(LIB_LireSQL(dedans, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_Champ(dedans, 0), QStringLiteral("2"));
    ASSERT_EQ(LIB_LireSQL(avant, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_Champ(avant, 0), QStringLiteral("3"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(CasServeur, UpdateOutsideATransactionIsCommittedInOneOfItsOwn)
{
    ASSERT_EQ(ouvrirBase(QStringLiteral("AUTRE"), emplacement), 0);
    QString a = QStringLiteral("BASE"), b = QStringLiteral("AUTRE");
    LIB_SelectBD(a);
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'UN' WHERE CLE = 1"), true, false, true), 0);
    EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
    LIB_SelectBD(b);
    QStringList nom(1);
    ASSERT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 1 ORDER BY CLE"), nom, SQL_PREMIER), 0);
    EXPECT_EQ(nom[0].trimmed(), QStringLiteral("UN"));

    // A failing UPDATE is rolled back and reported with the server's words.
    LIB_SelectBD(a);
    EXPECT_GT(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET INCONNU = 1 WHERE CLE = 1"), true, false, true), 0);
    EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("inconnu"))) << boites.calls()[0].prompt.toStdString();
}

TEST_F(CasServeur, DuplicateKeyGivesFive)
{
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT01 VALUES (2, 'double')"), false, false, false), 5);
    EXPECT_TRUE(xLIB_DerniereErreurADO().contains(QStringLiteral("(-2147217873)")));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(CasServeur, RefusedLoginGivesTwelveWithTheLastError)
{
    const adotest::PgEnv& env = adotest::PgEnv::get();
    const QString secret = QStringLiteral("pas-le-bon;password=x");
    EXPECT_EQ(ouvrirBase(QStringLiteral("REFUS"), emplacement, secret), 12);
    EXPECT_EQ(donnees().NbBD, 1);
    const QString erreur = xLIB_DerniereErreurADO();
    EXPECT_TRUE(erreur.contains(QStringLiteral("(-2147467259)"))) << erreur.toStdString();
    EXPECT_FALSE(erreur.contains(secret));
    EXPECT_FALSE(erreur.contains(env.value("PGPASSWORD")));
    // Reported for the server: the status and the server's words.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(QStringLiteral("Statut = 12"))) << boites.calls()[0].prompt.toStdString();
    EXPECT_TRUE(boites.calls()[0].prompt.contains(erreur));
    EXPECT_FALSE(xLIB_BD(1).Moteur);
}

TEST(TypesServeur, AdoTypesMapOntoLibraryTypes)
{
    struct Cas {
        int32_t ado;
        uint8_t echelle;
        int16_t type;
    };
    const Cas cas[] = {{2, 0, 1},   {3, 0, 1},   {16, 0, 1},  {17, 0, 1},   {5, 0, 4},    {11, 0, 7},
                       {129, 0, 0}, {200, 0, 0}, {202, 0, 0}, {131, 2, 5},  {135, 0, 4},  {135, 3, 3},
                       {135, 7, -1}, {201, 0, 13}, {4, 0, -1}, {20, 0, -1}, {133, 0, -1}};
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_TypeADOToTypeMKE(c.ado, c.echelle), c.type) << c.ado << " " << int(c.echelle);
    EXPECT_EQ(xLIB_ApiADO_TypeLock(SQL_ECRITURE), 2);
    EXPECT_EQ(xLIB_ApiADO_TypeLock(SQL_LECTURE), 3);
    EXPECT_EQ(xLIB_ApiADO_TypeLock(-1), 3);
}

TEST_F(CasServeur, AFailedOpenIsShownWithTheServersWordsAndFreesThePosition)
{
    const int nbRequetes = LIB_InfoBD(QStringLiteral("NBREQUETE")).toInt();
    int16_t req = 7;
    const int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ABSENT01 ORDER BY CLE"));
    EXPECT_EQ(statut, 10001);
    EXPECT_EQ(req, REQNULL);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBREQUETE")).toInt(), nbRequetes);
    // The opening's own message, then the error report of the request.
    ASSERT_EQ(boites.calls().size(), 2);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(QStringLiteral("Erreur = -2147217865 : ")));
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("absent01")));
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(QStringLiteral("\r\n\r\nSELECT * FROM ABSENT01 ORDER BY CLE")));
    EXPECT_TRUE(boites.calls()[1].prompt.startsWith(QStringLiteral("Statut = 10001")));
}

TEST_F(CasServeur, MoreColumnsThanARequestHoldsAreRefusedWithAStatus)
{
    QStringList colonnes;
    for (int i = 0; i < 202; ++i)
        colonnes << QStringLiteral("CLE AS C%1").arg(i);
    int16_t req = REQNULL;
    EXPECT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT %1 FROM CLIENT01 ORDER BY CLE").arg(colonnes.join(QStringLiteral(", ")))),
              kStatutTropDeChamps);
    EXPECT_EQ(req, REQNULL);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("NbChamp > MAX_FIELD_COUNT")));
    // 201 columns open.
    boites.clear();
    colonnes.removeLast();
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT %1 FROM CLIENT01 ORDER BY CLE").arg(colonnes.join(QStringLiteral(", ")))), 0);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NBCHAMPS")).toInt(), 201);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NOM"), 200).toString(), QStringLiteral("C200"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(CasServeur, AnAddedRecordCarriesTheValuesGiven)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    QVariantList valeurs;
    xLIB_ApiADO_LireValeurs(req, valeurs);
    ASSERT_EQ(valeurs.size(), 2);
    EXPECT_EQ(valeurs[0].toInt(), 1);
    EXPECT_EQ(valeurs[1].toString(), QStringLiteral("un        "));

    valeurs[0] = 4;
    EXPECT_EQ(xLIB_ApiADO_AjouterModifier(req, true, valeurs), 0);
    EXPECT_TRUE(xLIB_Req(req).EnrModifie);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), QStringLiteral("4"));
    ASSERT_EQ(xLIB_RecordsetAdo(req)->Update(), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("NOM = 'un'")), 2);

    // A request whose compile failed adds nothing.
    Requete& r = xLIB_Req(60);
    r.Compilee = true;
    r.StatutCompilation = 10001;
    EXPECT_EQ(xLIB_ApiADO_AjouterModifier(60, false, valeurs), -1);
}

TEST_F(CasServeur, TheServersVersionReadsAsOneRecord)
{
    QStringList version(1);
    ASSERT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT @@version"), version, SQL_PREMIER), 0);
    const QString ligne = version[0].section(u'\n', 0, 0);
    EXPECT_TRUE(ligne.contains(QStringLiteral(" - "))) << ligne.toStdString();
    EXPECT_FALSE(ligne.section(u'-', 1).section(u'(', 0, 0).trimmed().isEmpty()) << ligne.toStdString();
}

TEST_F(CasServeur, FieldsSetFromTheirTextsAreWrittenAndReadBack)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VALEUR01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    struct Cas {
        const char* champ;
        QVariant donne;
        const char* relu;
    };
    const Cas cas[] = {
        {"D", QStringLiteral("20240229"), "20240229"}, {"H", QStringLiteral("1230"), "12300000"},
        {"C", QStringLiteral("douze caracteres"), "douze cara"}, {"M", QStringLiteral("7.25"), "7.25"},
        {"B", QStringLiteral("faux"), "0"}, {"CLE", 11, "11"},
    };
    for (const Cas& c : cas)
        LIB_InitChamp(req, QString::fromLatin1(c.champ), c.donne);
    ASSERT_EQ(xLIB_ApiADO_Ecrire(req), 0);
    EXPECT_FALSE(xLIB_Req(req).EnrModifie);
    LIB_FermerSQL(req);
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VALEUR01 WHERE CLE = 11 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.relu)) << c.champ;

    // No date stores the server's empty date, which reads back as no date.
    LIB_InitChamp(req, QStringLiteral("D"), QStringLiteral("00000000"));
    ASSERT_EQ(xLIB_ApiADO_Ecrire(req), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("D")), QStringLiteral("00000000"));
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("VALEUR01"), QStringLiteral("D = '01/01/1800' AND CLE = 11")), 1);

    // An insert keeps the values written in the next row of the sequence.
    QVariantList vide;
    ASSERT_EQ(xLIB_ApiADO_AjouterModifier(req, false, vide), 0);
    for (const Cas& c : cas)
        LIB_InitChamp(req, QString::fromLatin1(c.champ), c.donne);
    LIB_InitChamp(req, 0, 12);
    ASSERT_EQ(xLIB_ApiADO_Ecrire(req), 0);
    ASSERT_EQ(xLIB_ApiADO_RecommencerAjout(req), 0);
    EXPECT_TRUE(xLIB_Req(req).EnrModifie);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), QStringLiteral("12"));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("C")), QStringLiteral("douze cara"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();

    // A value that cannot be given ends the program after the report.
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("B"), QStringLiteral("peut-etre")), rt::ProgramEnded);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("LIB_InitChamp('B',peut-etre) \r\n\r\n Statut = 13")))
        << boites.calls()[0].prompt.toStdString();
}

TEST_F(CasServeur, TheEndOfTheProgramClosesTheServerDatabases)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_THROW(LIB_Fin(), rt::ProgramEnded);
    EXPECT_EQ(donnees().NbBD, 0);
    EXPECT_EQ(donnees().NbLoginsXQL, 0);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(CasServeur, DevelopmentChecksOfTheValuesSet)
{
    ctx().ModeDeveloppement = true;
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VALEUR01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    struct Cas {
        const char* champ;
        const char* donne;
        const char* titre;   // of the message, none when the value passes
        const char* relu;    // the field afterwards
    };
    const Cas cas[] = {
        {"C", "beaucoup trop long", "Erreur : LIB_InitChamp", "beaucoup t"},
        {"B", "OUI", "Erreur / LIB_InitChamp()", "-1"},   // refused: the field keeps its value
        {"B", "FAUX", nullptr, "0"},
        {"H", "2500", "Erreur : LIB_InitChamp", "25000000"},
        {"H", "123", "Erreur : LIB_InitChamp", "12300000"},
        {"H", "2400", nullptr, "24000000"},
    };
    for (const Cas& c : cas) {
        boites.clear();
        LIB_InitChamp(req, QString::fromLatin1(c.champ), QString::fromLatin1(c.donne));
        if (c.titre) {
            ASSERT_EQ(boites.calls().size(), 1) << c.champ << c.donne;
            EXPECT_EQ(boites.calls()[0].title, QString::fromLatin1(c.titre));
        } else {
            EXPECT_TRUE(boites.calls().isEmpty()) << c.champ << c.donne;
        }
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromUtf8(c.relu)) << c.champ << c.donne;
    }
    // A request opened for reading takes no value on the server.
    int16_t lecture = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(lecture, QStringLiteral("SELECT CLE FROM VALEUR01 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(lecture, SQL_PREMIER), 0);
    EXPECT_THROW(LIB_InitChamp(lecture, QStringLiteral("CLE"), 5), rt::ProgramEnded);
}

// A transaction the program opens by its own statement, however spelled, is the program's: the
// library commits, rolls back or leaves open none of it around the statements that follow.
TEST_F(CasServeur, AProgramsTransactionInAnySpellingIsItsOwnToEnd)
{
    ASSERT_EQ(ouvrirBase(QStringLiteral("AUTRE"), emplacement), 0);
    QString a = QStringLiteral("BASE"), b = QStringLiteral("AUTRE");
    const auto nomVuAilleurs = [&] {
        LIB_SelectBD(b);
        QStringList nom(1);
        LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 1 ORDER BY CLE"), nom, SQL_PREMIER);
        LIB_SelectBD(a);
        return nom[0].trimmed();
    };
    const char* const debuts[] = {"BEGIN WORK", "BEGIN ISOLATION LEVEL SERIALIZABLE", "START TRANSACTION",
                                  "start transaction", "\tBegin -- the program's\r\n"};
    const struct {
        const char* texte;
        bool garde;
    } fins[] = {{"ABORT", false}, {"ROLLBACK WORK", false}, {"ROLLBACK AND NO CHAIN", false}, {"END", true}, {"COMMIT", true}};
    for (const char* debut : debuts) {
        for (const auto& fin : fins) {
            SCOPED_TRACE(std::string(debut) + " ... " + fin.texte);
            LIB_SelectBD(a);
            ASSERT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'un' WHERE CLE = 1"), true, false, false), 0);
            EXPECT_EQ(LIB_ExecSQL(QString::fromLatin1(debut), true, false, false), 0) << xLIB_DerniereErreurADO().toStdString();
            EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'UN' WHERE CLE = 1"), true, false, false), 0);
            EXPECT_EQ(nomVuAilleurs(), QStringLiteral("un"));
            EXPECT_EQ(LIB_ExecSQL(QString::fromLatin1(fin.texte), true, false, false), 0);
            EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
            EXPECT_EQ(nomVuAilleurs(), fin.garde ? QStringLiteral("UN") : QStringLiteral("un"));
            // At rest: the next change is seen at once.
            EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'Un' WHERE CLE = 1"), true, false, false), 0);
            EXPECT_EQ(nomVuAilleurs(), QStringLiteral("Un"));
        }
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
}

// A program timer that begins a transaction, writes and rolls back while another job of the
// program waits for the server on a session of its own: the rollback ends what the server has
// open, and the program's session is at rest afterwards.
TEST_F(CasServeur, ATimersTransactionDuringAJobsWaitIsRolledBackOnTheServer)
{
    MoteurBD& moteur = xLIB_Moteur();
    ASSERT_EQ(moteur.ouvrirSessionTravaux(), 0);
    moteur.surSessionTravaux(true);
    int16_t debut = -1, ecrit = -1, annule = -1;
    QTimer::singleShot(0, [&] {
        QString type = QString::fromLatin1(TRS_DEBUT);
        debut = LIB_TransactionBD(type);
        ecrit = LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'minuterie' WHERE CLE = 2"), false, false, false);
        type = QString::fromLatin1(TRS_ANNULER);
        annule = LIB_TransactionBD(type);
    });
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = NOM WHERE CLE = 3 AND pg_sleep(0.5) IS NOT NULL"), true, false, false), 0) << xLIB_DerniereErreurADO().toStdString() << textes().join(u'\n').toStdString();
    moteur.surSessionTravaux(false);
    moteur.fermerSessionTravaux();
    EXPECT_EQ(debut, 0);
    EXPECT_EQ(ecrit, 0);
    EXPECT_EQ(annule, 0);
    EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    ado::Recordset rs;
    ASSERT_EQ(rs.Open(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                     "state LIKE 'idle in transaction%'"),
                      &autre),
              0);
    EXPECT_EQ(rs.fields().Item(0)->Value().toInt(), 0);
    rs.Close();
    QStringList nom(1);
    ASSERT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 2 ORDER BY CLE"), nom, SQL_PREMIER), 0);
    EXPECT_EQ(nom[0].trimmed(), QStringLiteral("deux"));
}
