// One row read by its key, in each form a program writes it, the same on both engines: the
// record or 9; inside the program's transaction its own writes, and after the rollback the rows
// as they stand again; a request of parameters kept open past the rows of a first read. On the
// server each form is one statement a read, a request of parameters parsed once.
#include "ado/connection.h"
#include "database/apiado.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"
#include "support/postgres/statementlog.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

QString nul(const QString& t) { return t + QChar(u'\0'); }

const TableTest kClients{s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(10)"), {s("CLE")},
                         {s("(1, 'un')"), s("(2, 'deux')"), s("(3, 'trois')")}};

// "<key> <name>" of the record a read gave, or "statut <n>".
QString lu(int16_t statut, const QString& cle, const QString& nom)
{
    return statut != 0 ? s("statut ") + QString::number(statut) : cle.trimmed() + u' ' + nom.trimmed();
}

// The same of a request's read.
QString lu(int16_t req, int16_t statut)
{
    return statut != 0 ? lu(statut, {}, {}) : lu(statut, LIB_Champ(req, 0), LIB_Champ(req, 1));
}

// Each form reads the row of one key: the statement's text with the key in it, "@CLE" given
// by LIB_SubstSQL, one request of "@CLE" kept open (given a new value each read), LIB_LireEnrSQL.
class Formes {
public:
    ~Formes() { LIB_FermerSQL(gardee_); }

    QString texte(int cle)
    {
        int16_t req = REQNULL;
        const int16_t ouvert = LIB_OuvrirSQL(req, s("SELECT CLE, NOM FROM CLIENT01 WHERE CLE = %1").arg(cle));
        if (ouvert != 0)
            return lu(ouvert, {}, {});
        const QString r = lu(req, LIB_LireSQL(req, SQL_PREMIER));
        LIB_FermerSQL(req);
        return r;
    }

    QString substitution(int cle)
    {
        int16_t req = REQNULL;
        const int16_t ouvert = LIB_OuvrirSQL(req, kParametre);
        if (ouvert != 0)
            return lu(ouvert, {}, {});
        LIB_SubstSQL(req, 1, nul(s("CLE")), nul(QString::number(cle)));
        const QString r = lu(req, LIB_LireSQL(req, SQL_PREMIER));
        LIB_FermerSQL(req);
        return r;
    }

    QString gardee(int cle)
    {
        if (gardee_ == REQNULL && LIB_OuvrirSQL(gardee_, kParametre) != 0)
            return s("non ouverte");
        LIB_SubstSQL(gardee_, 1, nul(s("CLE")), nul(QString::number(cle)));
        return lu(gardee_, LIB_LireSQL(gardee_, SQL_PREMIER));
    }

    QString enregistrement(int cle)
    {
        QStringList valeurs(2);
        const int16_t statut =
            LIB_LireEnrSQL(s("SELECT CLE, NOM FROM CLIENT01 WHERE CLE = %1").arg(cle), valeurs, SQL_PREMIER);
        return lu(statut, valeurs[0], valeurs[1]);
    }

    // Every form's reading of the key.
    QStringList toutes(int cle)
    {
        return {texte(cle), substitution(cle), gardee(cle), enregistrement(cle)};
    }

private:
    const QString kParametre = s("SELECT CLE, NOM FROM CLIENT01 WHERE CLE = @CLE");
    int16_t gardee_ = REQNULL;
};

} // namespace

class LectureParCle : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        QStringList lignes;
        for (int k = 1; k <= 1100; ++k)
            lignes << s("(%1, 'n%1')").arg(k);
        const TableTest grand{s("GRAND01"), s("CLE INTEGER(4), NOM CHARACTER(10)"), {s("CLE")}, lignes};
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {kClients, grand})), 0) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    void TearDown() override
    {
        formes.reset();
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        DeuxMoteurs::TearDown();
    }

    static QStringList quatreFois(const char* t) { return QStringList(4, s(t)); }

    std::unique_ptr<Formes> formes = std::make_unique<Formes>();
};

INSTANTIATE_TEST_SUITE_P(Moteurs, LectureParCle, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(LectureParCle, EachFormReadsTheKeysRecordOrNine)
{
    EXPECT_EQ(formes->toutes(2), quatreFois("2 deux"));
    EXPECT_EQ(formes->toutes(7), quatreFois("statut 9"));
    EXPECT_EQ(formes->toutes(3), quatreFois("3 trois"));
}

TEST_P(LectureParCle, InsideTheProgramsTransactionEachFormSeesItsWritesThenTheRowsAsTheyStandAgain)
{
    EXPECT_EQ(formes->toutes(1), quatreFois("1 un"));
    QString debut = s(TRS_DEBUT), annuler = s(TRS_ANNULER);
    ASSERT_EQ(LIB_TransactionBD(debut), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT01 (CLE, NOM) VALUES (7, 'sept')"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("UPDATE CLIENT01 SET NOM = 'change' WHERE CLE = 2"), true, false, false), 0);
    EXPECT_EQ(formes->toutes(7), quatreFois("7 sept"));
    EXPECT_EQ(formes->toutes(2), quatreFois("2 change"));
    ASSERT_EQ(LIB_TransactionBD(annuler), 0);
    EXPECT_EQ(formes->toutes(7), quatreFois("statut 9"));
    EXPECT_EQ(formes->toutes(2), quatreFois("2 deux"));
}

// Past the rows a first read gives (a thousand on the server), and back, and to the end: the
// same rows both ways.
TEST_P(LectureParCle, ARequestOfParametersKeptOpenMovesPastItsFirstRowsAndBack)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT CLE, NOM FROM GRAND01 WHERE CLE >= @DEBUT ORDER BY CLE")), 0);
    const auto ligne = [req](int16_t operation) { return lu(req, LIB_LireSQL(req, operation)); };
    ASSERT_EQ(LIB_SubstSQL(req, 1, nul(s("DEBUT")), nul(s("5"))), 0);
    EXPECT_EQ(ligne(SQL_PREMIER), s("5 n5"));
    QString derniere;
    for (int i = 0; i < 1050; ++i)
        derniere = ligne(SQL_SUIVANT);
    EXPECT_EQ(derniere, s("1055 n1055"));
    EXPECT_EQ(ligne(SQL_PRECEDENT), s("1054 n1054"));
    EXPECT_EQ(ligne(SQL_DERNIER), s("1100 n1100"));
    EXPECT_EQ(ligne(SQL_PRECEDENT), s("1099 n1099"));
    ASSERT_EQ(LIB_SubstSQL(req, 1, nul(s("DEBUT")), nul(s("1099"))), 0);
    EXPECT_EQ(ligne(SQL_PREMIER), s("1099 n1099"));
    EXPECT_EQ(ligne(SQL_SUIVANT), s("1100 n1100"));
    EXPECT_EQ(ligne(SQL_SUIVANT), s("statut 9"));
    LIB_FermerSQL(req);
}

class LectureParCleServeur : public SurServeur {
protected:
    void SetUp() override
    {
        SurServeur::SetUp();
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {kClients})), 0) << textes().join(u'\n').toStdString();
        ado::Connection* c = xLIB_ApiADO_Connexion();
        journal = std::make_unique<adotest::StatementLog>(
            c->handle(), adotest::Cluster::fromFacts([](const char* k) { return adotest::PgEnv::get().value(k); }),
            [c] { c->settle(); });
        ASSERT_TRUE(journal->ok()) << journal->error().toStdString();
        boites.clear();
    }

    void TearDown() override
    {
        journal.reset();
        formes.reset();
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        SurServeur::TearDown();
    }

    std::unique_ptr<adotest::StatementLog> journal;
    std::unique_ptr<Formes> formes = std::make_unique<Formes>();
};

// Each form: one statement a read, the request of parameters parsed once for all its reads.
TEST_F(LectureParCleServeur, EachFormIsOneStatementARead)
{
    using Forme = QString (Formes::*)(int);
    const std::pair<const char*, Forme> cas[] = {{"texte", &Formes::texte},
                                                 {"substitution", &Formes::substitution},
                                                 {"gardee", &Formes::gardee},
                                                 {"enregistrement", &Formes::enregistrement}};
    for (const auto& [nom, forme] : cas) {
        SCOPED_TRACE(nom);
        EXPECT_EQ((formes.get()->*forme)(1), s("1 un"));
        for (int cle : {2, 3, 9}) {
            QString r;
            const QStringList instructions = journal->during([&] { r = (formes.get()->*forme)(cle); });
            EXPECT_EQ(r, cle == 9 ? s("statut 9") : cle == 2 ? s("2 deux") : s("3 trois"));
            EXPECT_EQ(instructions.size(), 1) << instructions.join(u'\n').toStdString();
        }
    }
    QStringList valeurs(1);
    ASSERT_EQ(LIB_LireEnrSQL(s("SELECT COUNT(*) FROM pg_prepared_statements WHERE statement LIKE '%CLE = $1%'"),
                             valeurs, SQL_PREMIER),
              0);
    EXPECT_EQ(valeurs[0].trimmed(), s("1"));
}

// A request opened for writing holds the record it reads, as before: its read and the hold.
TEST_F(LectureParCleServeur, AReadForWritingHoldsItsRecord)
{
    int16_t req = REQNULL;
    QStringList instructions = journal->during([&] {
        ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM CLIENT01 WHERE CLE = 2")), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    });
    ASSERT_FALSE(instructions.isEmpty());
    EXPECT_TRUE(instructions[0].contains(s("WHERE CLE = 2"))) << instructions.join(u'\n').toStdString();
    EXPECT_FALSE(instructions.join(u'\n').contains(s("DECLARE"))) << instructions.join(u'\n').toStdString();
    // Another program cannot change the record meanwhile.
    ado::Connection autre;
    ASSERT_EQ(autre.Open(pg->connectionText()), 0);
    ASSERT_EQ(autre.setCommandTimeout(5), 0);
    EXPECT_NE(autre.Execute(s("UPDATE CLIENT01 SET NOM = 'autre' WHERE CLE = 2")), 0);
    EXPECT_EQ(autre.lastError().NativeError, 1222);
    LIB_FermerSQL(req);
    EXPECT_EQ(autre.Execute(s("UPDATE CLIENT01 SET NOM = 'autre' WHERE CLE = 2")), 0)
        << autre.lastError().Description.toStdString();
}
