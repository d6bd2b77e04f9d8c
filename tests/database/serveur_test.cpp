// The data layer's scenarios on both engines (the embedded engine and the SQL Server back end
// over the PostgreSQL fixture): opening with the library's requests and the index dictionary,
// requests and their fields, reads in both directions with every lock value and both ends,
// counting, one-record reads, substitution and statements, with keywords in any case.
#include "core/contexte.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"
#include "support/runtime/horloge.h"

using namespace vora;

namespace {

QString nuls(const char* texte)
{
    return QString::fromLatin1(texte).replace(u'|', QChar(u'\0'));
}

const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')"), QStringLiteral("(3, 'trois')")}};

} // namespace

class Scenarios : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        emplacement = creer(QStringLiteral("BASE"), {kClients});
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    // The key of the request's current record.
    static int cle(int16_t req) { return LIB_Champ(req, QStringLiteral("CLE")).trimmed().toInt(); }

    QString emplacement;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Scenarios, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Scenarios, OpeningReadsTheIndexDictionaryAndOpensTheLibraryRequests)
{
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 1);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("LECTURESEULPARDEFAUT")).toBool(), serveur);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("ADONOMBD")).toString(), serveur ? pg->name() : QString());
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("ADONOMSERVEUR")).toString().isEmpty(), !serveur);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("CHEMINDICTIONNAIRE")).toString(), emplacement.section(u';', 0, 0));
    // Field descriptions, code table and task rows.
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBREQLIB")).toInt(), 3);
    const BaseDonnees& bd = xLIB_BD();
    const int16_t client = bd.chercherIndex(QStringLiteral("CLIENT01_P"));
    ASSERT_GE(client, 0);
    EXPECT_EQ(bd.champsIndex(client), QStringLiteral("CLE"));
    const int16_t des = bd.chercherIndex(QStringLiteral("VORDES01_P"));
    ASSERT_GE(des, 0);
    EXPECT_EQ(bd.champsIndex(des), QStringLiteral("LANGUE, CHAMP, NOMCHAMPBD"));
    EXPECT_TRUE(boites.calls().isEmpty());

    // An index name after ORDER BY becomes its fields, and the fields are described.
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLIENT01_P")), 0);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NBCHAMPS")).toInt(), 2);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("NOM"), 1).toString(), QStringLiteral("NOM"));
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("TYPE"), QStringLiteral("cle")).toInt(), 1);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("TYPE"), 1).toInt(), 0);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("LONGUEUR"), 1).toInt(), 10);
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("ALIGNEMENT"), 0).toInt(), 1);
    LIB_FermerSQL(req);
    EXPECT_EQ(req, REQNULL);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBREQUETE")).toInt(), 3);

    QString nom = QStringLiteral("BASE");
    LIB_FermerBD(nom);
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 0);
}

TEST_P(Scenarios, MovesWithEachLockValueAndBothEnds)
{
    const test::HorlogeScope horloge; // busy rows answer at once
    struct Pas {
        int16_t operation;
        int16_t statut;
        // The current record after the move; after 9 the embedded engine keeps the record
        // last read, while the server has none (reading a field there is a caller's fault).
        int cle;
    };
    const Pas pas[] = {
        // Past the first row the cursor stands before it: the next move reads it again.
        {SQL_PREMIER, 0, 1}, {SQL_PRECEDENT, 9, 1}, {SQL_SUIVANT, 0, 1}, {SQL_SUIVANT, 0, 2}, {SQL_SUIVANT, 0, 3},
        {SQL_SUIVANT, 9, 3}, {SQL_DERNIER, 0, 3},   {SQL_PRECEDENT, 0, 2}, {SQL_PREMIER, 0, 1},
    };
    for (const int16_t verrou : {SQL_NOLOCK, SQL_LOCK, SQL_MLOCK}) {
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE")), 0);
        for (const Pas& p : pas) {
            EXPECT_EQ(LIB_LireSQL(req, p.operation, verrou), p.statut) << p.operation << " " << verrou;
            EXPECT_EQ(xLIB_Req(req).DernierStatut, p.statut);
            if (p.statut == 0 || !serveur) {
                EXPECT_EQ(cle(req), p.cle) << p.operation << " " << verrou;
            }
        }
        EXPECT_TRUE(xLIB_Req(req).EnrLu);
        EXPECT_EQ(LIB_LireSQL(req, SQL_UNLOCK), 0);
        LIB_FermerSQL(req);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Scenarios, AnEmptyResultAnswersNineAndUnlockStillSucceeds)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 WHERE CLE > 10 ORDER BY CLE")), 0);
    for (const int16_t operation : {SQL_PREMIER, SQL_DERNIER, SQL_SUIVANT, SQL_PRECEDENT})
        EXPECT_EQ(LIB_LireSQL(req, operation), 9) << operation;
    EXPECT_EQ(LIB_LireSQL(req, SQL_UNLOCK), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(Scenarios, CountsAndReadsOneRecordIntoTexts)
{
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("  ")), 3);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE > 1")), 2);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE > 1"), true), 1);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE > 9"), true), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE > 9")), 0);

    QStringList valeurs(3, QStringLiteral("x"));
    EXPECT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT CLE, NOM FROM CLIENT01 ORDER BY CLE"), valeurs, SQL_DERNIER), 0);
    EXPECT_EQ(valeurs, (QStringList{QStringLiteral("3"), QStringLiteral("trois     "), QString()}));
    EXPECT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT CLE, NOM FROM CLIENT01 WHERE CLE > 9 ORDER BY CLE"), valeurs,
                             SQL_PREMIER),
              9);
    EXPECT_EQ(valeurs, QStringList(3));
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBREQUETE")).toInt(), 3);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(Scenarios, SubstitutionAppliesAtTheNextRead)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 WHERE CLE >= @Cle ORDER BY CLE")), 0);
    // Lists that do not match: stored without a word, refused at the read (never a read on
    // other values), and every read tries them again until new lists come.
    EXPECT_EQ(LIB_SubstSQL(req, 2, nuls("Cle|Nom|"), nuls("2|")), 0);
    const int16_t refus = LIB_LireSQL(req, SQL_PREMIER);
    EXPECT_GT(refus, 0);
    EXPECT_EQ(xLIB_Req(req).DernierStatut, refus);
    EXPECT_EQ(LIB_LireSQL(req, SQL_PREMIER), refus);
    boites.clear();

    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Cle|"), nuls("2|")), 0);
    EXPECT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(cle(req), 2);
    EXPECT_TRUE(xLIB_Req(req).SubstAppliquee);
    EXPECT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    EXPECT_EQ(cle(req), 3);
    // New values rerun the statement.
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Cle|"), nuls("3|")), 0);
    EXPECT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(cle(req), 3);
    EXPECT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 9);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(Scenarios, AValueListPastSixteenBitsIsTakenWholeOrRefusedNeverCut)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 WHERE CLE >= @Cle ORDER BY CLE")), 0);
    // 65,537 characters: a 16-bit length would wrap to 1 and keep "2" alone.
    const QString valeur = QStringLiteral("2") + QString(65535, u' ') + QChar(u'\0');
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Cle|"), valeur), 0);
    const int16_t statut = LIB_LireSQL(req, SQL_PREMIER);
    if (serveur) {
        // SQL Server trims the value and takes it whole.
        EXPECT_EQ(statut, 0);
        EXPECT_EQ(cle(req), 2);
        EXPECT_TRUE(xLIB_Req(req).SubstAppliquee);
    } else {
        EXPECT_EQ(statut, kStatutListesInvalides);
        EXPECT_FALSE(xLIB_Req(req).SubstAppliquee);
    }
}

TEST_P(Scenarios, StatementsRunDuplicatesAreFiveAndFinEndsTheProgram)
{
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'UN' WHERE CLE = 1"), true, false, true), 0);
    QStringList valeurs(1);
    ASSERT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 1 ORDER BY CLE"), valeurs, SQL_PREMIER), 0);
    EXPECT_EQ(valeurs[0].trimmed(), QStringLiteral("UN"));
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("DELETE FROM CLIENT01 WHERE CLE = 3"), true, false, true), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QString()), 2);
    EXPECT_TRUE(boites.calls().isEmpty());

    // A duplicate key is 5, reported once.
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT01 VALUES (1, 'double')"), true, false, true), 5);
    EXPECT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QString()), 2);
    // With `fin` a reported failure ends the program.
    EXPECT_THROW(LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT01 VALUES (1, 'double')"), true, true, true),
                 rt::ProgramEnded);
}

// A request's keywords written in any case, or apart by any white space, still let its @names
// be bound: the server engine sends them as markers, which it finds in the WHERE clause only.
TEST_P(Scenarios, TheBoundNameSelectsItsRowsWhateverTheKeywordsCaseOrSpacing)
{
    const char* const requetes[] = {
        "select * from client01 where cle >= @cle order by cle",
        "Select * From Client01 Where Cle >= @Cle Order By Cle",
        "SELECT * FROM CLIENT01 wHeRe CLE >= @Cle oRdEr bY CLE",
        "select *\nfrom client01\nwhere cle >= @cle\norder by cle",
        "select * from client01\twhere\tcle >= @cle\torder  by cle",
        "select * from client01 where nom <> ' where ' and cle >= @cle order by cle",
    };
    for (const char* texte : requetes) {
        SCOPED_TRACE(texte);
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QString::fromLatin1(texte)), 0) << textes().join(u'\n').toStdString();
        ASSERT_EQ(LIB_SubstSQL(req, 1, QStringLiteral("cle") + QChar(0), QStringLiteral("2") + QChar(0)), 0);
        QStringList lues;
        for (int16_t statut = LIB_LireSQL(req, SQL_PREMIER); statut == 0; statut = LIB_LireSQL(req, SQL_SUIVANT))
            lues << LIB_Champ(req, QStringLiteral("NOM")).trimmed();
        EXPECT_EQ(lues, (QStringList{QStringLiteral("deux"), QStringLiteral("trois")}));
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        boites.clear();
        LIB_FermerSQL(req);
    }
}

TEST_P(Scenarios, AStatementBindsItsNameAfterAWhereOfAnyCaseOrSpacing)
{
    const char* const instructions[] = {
        "delete from client01 where cle = @cle",
        "Delete From Client01\nWhere\tCle = @Cle",
    };
    int cle = 1;
    for (const char* texte : instructions) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(xLIB_ExecSQLParametres(QString::fromLatin1(texte), {{QStringLiteral("cle"), QString::number(cle)}},
                                         true, false, false),
                  0)
            << textes().join(u'\n').toStdString();
        EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE = %1").arg(cle)), 0);
        EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("  ")), 3 - cle);
        ++cle;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
