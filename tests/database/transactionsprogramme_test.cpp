// A transaction the program begins and ends by its own statements (the embedded dialect's START
// TRANSACTION, COMMIT WORK, ROLLBACK WORK), on both engines: its changes are seen by another
// program only once it commits, a rollback undoes them, and the session is at rest afterwards.
#include "database/apiado.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')")}};

} // namespace

class TransactionsProgramme : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        const QString emplacement = creer(QStringLiteral("BASE"), {kClients});
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        ASSERT_EQ(ouvrirBase(QStringLiteral("AUTRE"), emplacement), 0) << textes().join(u'\n').toStdString();
        selectionner("BASE");
        boites.clear();
    }

    static void selectionner(const char* nom)
    {
        QString n = QString::fromLatin1(nom);
        LIB_SelectBD(n);
    }

    static int16_t executer(const char* sql) { return LIB_ExecSQL(QString::fromLatin1(sql), true, false, false); }

    // The name of row 1 as another program reads it.
    static QString nomVuAilleurs()
    {
        selectionner("AUTRE");
        QStringList nom(1);
        LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 1 ORDER BY CLE"), nom, SQL_PREMIER);
        selectionner("BASE");
        return nom[0].trimmed();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, TransactionsProgramme, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(TransactionsProgramme, ItsOwnStatementsBeginAndEndItAndTheLibraryEndsNothing)
{
    const struct {
        const char* fin;
        const char* nom; // row 1's name after the end
    } cas[] = {{"ROLLBACK WORK", "un"}, {"COMMIT WORK", "UN"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.fin);
        ASSERT_EQ(executer("UPDATE CLIENT01 SET NOM = 'un' WHERE CLE = 1"), 0);
        EXPECT_EQ(executer("START TRANSACTION"), 0);
        // A change outside the library's own transactions, inside the program's: kept for it.
        EXPECT_EQ(executer("UPDATE CLIENT01 SET NOM = 'UN' WHERE CLE = 1"), 0);
        EXPECT_EQ(executer("DELETE FROM CLIENT01 WHERE CLE = 2"), 0);
        EXPECT_EQ(executer(c.fin), 0);
        EXPECT_EQ(nomVuAilleurs(), QString::fromLatin1(c.nom));
        // At rest: the next change is seen at once.
        EXPECT_EQ(executer("UPDATE CLIENT01 SET NOM = 'Un' WHERE CLE = 1"), 0);
        EXPECT_EQ(nomVuAilleurs(), QStringLiteral("Un"));
        ASSERT_EQ(executer("DELETE FROM CLIENT01 WHERE CLE = 2"), 0);
        ASSERT_EQ(executer("INSERT INTO CLIENT01 VALUES (2, 'deux')"), 0);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
}

// The program's begin in the spellings it writes (case, tabs, line breaks, comments, a closing
// ";"), and on the server with the modes the server takes (an isolation level, READ WRITE): each
// begins a transaction that its end commits or undoes, the statements between waiting for it.
TEST_P(TransactionsProgramme, EverySpellingOfItsBeginBeginsIt)
{
    struct Debut {
        const char* texte;
        bool surServeurSeul;
    };
    const Debut debuts[] = {
        {"START TRANSACTION", false},
        {"start transaction", false},
        {"Start Transaction;", false},
        {"START\tTRANSACTION", false},
        {"START TRANSACTION\r\n", false},
        {"/* the program's */ START TRANSACTION -- begun", false},
        {"START TRANSACTION ISOLATION LEVEL READ COMMITTED", true},
        {"start transaction read write", true},
        {"START TRANSACTION\r\n  ISOLATION LEVEL REPEATABLE READ, READ WRITE", true},
    };
    const char* const fins[] = {"ROLLBACK WORK", "commit work"};
    for (const Debut& d : debuts) {
        if (d.surServeurSeul && !serveur)
            continue;
        for (const char* fin : fins) {
            SCOPED_TRACE(std::string(d.texte) + " ... " + fin);
            const bool valide = fin[0] == 'c';
            ASSERT_EQ(executer("UPDATE CLIENT01 SET NOM = 'un' WHERE CLE = 1"), 0);
            EXPECT_EQ(executer(d.texte), 0) << xLIB_DerniereErreurADO().toStdString();
            EXPECT_EQ(executer("UPDATE CLIENT01 SET NOM = 'UN' WHERE CLE = 1"), 0);
            EXPECT_EQ(executer("INSERT INTO CLIENT01 VALUES (3, 'trois')"), 0);
            // Nothing of it is seen elsewhere before its end.
            EXPECT_EQ(nomVuAilleurs(), QStringLiteral("un"));
            EXPECT_EQ(executer(fin), 0) << xLIB_DerniereErreurADO().toStdString();
            EXPECT_EQ(nomVuAilleurs(), valide ? QStringLiteral("UN") : QStringLiteral("un"));
            EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE = 3")), valide ? 1 : 0);
            ASSERT_EQ(executer("DELETE FROM CLIENT01 WHERE CLE = 3"), 0);
        }
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
}
