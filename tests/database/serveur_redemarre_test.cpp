// The server restarted by its administrator (pg_ctl restart -m fast) under an insert request and
// a write request that held its record, on a cluster of its own (its CTest entry starts one and
// names the script that restarts it): the call that meets the lost connection fails, nothing of
// it is done later, no call ends the program, and each request works again at its next use.
#include "clientsperte.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "database/valeurs.h"
#include "runtime/end.h"
#include "support/database/serveur.h"

#include <QProcess>
#include <functional>

using namespace vora;

namespace {

const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')"), QStringLiteral("(3, 'trois')")}};

} // namespace

class ServeurRedemarre : public SurServeur {
protected:
    void SetUp() override
    {
        script_ = qEnvironmentVariable("VORA_PG_RESTART");
        if (script_.isEmpty())
            GTEST_SKIP() << "restarts a server of its own: its CTest entry database.RestartedServerOwnCluster gives one";
        SurServeur::SetUp();
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), creer(QStringLiteral("BASE"), {kClients})), 0)
            << textes().join(u'\n').toStdString();
        ASSERT_EQ(directe.Open(pg->connectionText()), 0) << directe.lastError().Description.toStdString();
        boites.clear();
    }

    void TearDown() override
    {
        // The test's database goes on a running server.
        if (arrete_) {
            EXPECT_TRUE(serveur(QStringLiteral("startup")));
        }
        SurServeur::TearDown();
    }

    bool serveur(const QString& action)
    {
        const bool ok = QProcess::execute(script_, {action, adotest::PgEnv::get().path()}) == 0;
        if (ok)
            arrete_ = action == QStringLiteral("shutdown");
        return ok;
    }

    // The server restarted, its connections ended; the one past the program opened again.
    void redemarrer()
    {
        directe.Close();
        ASSERT_TRUE(serveur(QStringLiteral("restart")));
        ASSERT_EQ(directe.Open(pg->connectionText()), 0) << directe.lastError().Description.toStdString();
    }

    // The server stopped by its administrator, then started again.
    void arreter()
    {
        directe.Close();
        ASSERT_TRUE(serveur(QStringLiteral("shutdown")));
    }
    void demarrer()
    {
        ASSERT_TRUE(serveur(QStringLiteral("startup")));
        ASSERT_EQ(directe.Open(pg->connectionText()), 0) << directe.lastError().Description.toStdString();
    }

    QString clients() { return clientsperte::clients(directe); }

    ado::Connection directe;

private:
    QString script_;
    bool arrete_ = false;
};

TEST_F(ServeurRedemarre, AnInsertRequestInsertsAgainAtItsNextInsert)
{
    int16_t ajout = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(ajout, QStringLiteral("CLIENT01")), 0);
    const auto ajouter = [&](int cle, const char* nom) { return clientsperte::ajouter(ajout, cle, nom); };
    ASSERT_EQ(ajouter(4, "quatre"), 0);
    ASSERT_NO_FATAL_FAILURE(redemarrer());
    EXPECT_EQ(ajouter(5, "cinq"), kStatutConnexionPerdue);
    EXPECT_EQ(ajouter(6, "six"), 0);
    EXPECT_EQ(ajouter(7, "sept"), 0);
    // While the server is down the inserts fail; once it is up again the values given insert.
    ASSERT_NO_FATAL_FAILURE(arreter());
    EXPECT_NE(ajouter(8, "huit"), 0);
    EXPECT_NE(LIB_AjouterSQL(ajout, QStringLiteral("CLIENT01"), false), 0);
    ASSERT_NO_FATAL_FAILURE(demarrer());
    EXPECT_EQ(LIB_Champ(ajout, QStringLiteral("NOM")).trimmed(), QStringLiteral("huit"));
    EXPECT_EQ(LIB_AjouterSQL(ajout, QStringLiteral("CLIENT01"), false), 0);
    LIB_FinAjoutSQL(ajout);
    EXPECT_EQ(clients(), QStringLiteral("1:un 2:deux 3:trois 4:quatre 6:six 7:sept 8:huit"));
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'ensuite' WHERE CLE = 1"), false, false, false), 0);
}

// After the restart the write request's record, held before, is read again, given a value and
// saved, in either order: the calls before it is read again from its first row fail, never end
// the program; read again, it saves.
TEST_F(ServeurRedemarre, AWriteRequestThatHeldItsRecordWorksOnceReadAgain)
{
    const struct {
        const char* nom;
        std::function<void(int16_t req)> apres; // the calls after the restart, before the request is read again
        bool arret = false; // the server is down during those calls, and started again after them
    } cas[] = {
        {"read again, then a value and a save",
         [](int16_t req) {
             EXPECT_NE(LIB_LireSQL(req, SQL_COURANT, SQL_LOCK, false), 0);
             EXPECT_NE(LIB_LireSQL(req, SQL_COURANT, SQL_LOCK, false), 0);
             LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("perdu"));
             EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), kStatutConnexionPerdue);
         }},
        {"a value and a save, then read again",
         [](int16_t req) {
             LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("perdu"));
             EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), kStatutConnexionPerdue);
             EXPECT_NE(LIB_LireSQL(req, SQL_COURANT, SQL_LOCK, false), 0);
         }},
        {"the server down: read again from the first row, a value and a save",
         [](int16_t req) {
             EXPECT_NE(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false), 0);
             EXPECT_NE(LIB_LireSQL(req, SQL_COURANT, SQL_LOCK, false), 0);
             LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("perdu"));
             EXPECT_NE(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), 0);
             EXPECT_NE(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false), 0);
         },
         true},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.nom);
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("CLIENT01"), QStringLiteral("CLE = 2 ORDER BY CLE"), false), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false), 0);
        ASSERT_NO_FATAL_FAILURE(c.arret ? arreter() : redemarrer());
        EXPECT_NO_THROW(c.apres(req));
        if (c.arret) {
            ASSERT_NO_FATAL_FAILURE(demarrer());
        }
        // The program's statements go in again while the request is still open.
        EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'un' WHERE CLE = 1"), false, false, false), 0);
        EXPECT_EQ(clients(), QStringLiteral("1:un 2:deux 3:trois"));
        EXPECT_NO_THROW({
            ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false), 0);
            EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("deux"));
            LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("écrit"));
            EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), 0);
        });
        LIB_FermerSQL(req);
        EXPECT_EQ(clients(), QStringLiteral("1:un 2:écrit 3:trois"));
        EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'deux' WHERE CLE = 2"), false, false, false), 0);
    }
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 1);
}
