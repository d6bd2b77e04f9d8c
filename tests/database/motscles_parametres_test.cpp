// A request's keywords written in any case, or apart by any white space, still let its @names
// be bound on both engines: the server engine sends them as markers, which it finds in the
// WHERE clause only.
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

// The keys run 1, 2, 3 without a gap, and both tests count on it: ">= 2" leaves "deux" and
// "trois", and deleting keys upward from 1 leaves 3 - cle rows.
const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')"), QStringLiteral("(3, 'trois')")}};

} // namespace

class MotsClesParametres : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        emplacement = creer(QStringLiteral("BASE"), {kClients});
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        // Anything shown while the database was opened is dropped, so the tests' checks for an
        // empty list speak only of their own statements.
        boites.clear();
    }

    QString emplacement;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, MotsClesParametres, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(MotsClesParametres, TheBoundNameSelectsItsRowsWhateverTheKeywordsCaseOrSpacing)
{
    // The last text holds the keyword inside quotes. No row has that name, so the extra condition
    // removes nothing and the rows expected stay the same.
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
        // The request opens with its name still unbound; the value comes before the first read.
        // Name and value are each passed with a closing NUL.
        ASSERT_EQ(LIB_SubstSQL(req, 1, QStringLiteral("cle") + QChar(0), QStringLiteral("2") + QChar(0)), 0);
        QStringList lues;
        // Any status but 0 ends the loop, a failure as well as the end of the rows; a failure
        // halfway shows as a list too short.
        for (int16_t statut = LIB_LireSQL(req, SQL_PREMIER); statut == 0; statut = LIB_LireSQL(req, SQL_SUIVANT))
            lues << LIB_Champ(req, QStringLiteral("NOM")).trimmed();
        EXPECT_EQ(lues, (QStringList{QStringLiteral("deux"), QStringLiteral("trois")}));
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        boites.clear();
        LIB_FermerSQL(req);
    }
}

TEST_P(MotsClesParametres, AStatementBindsItsNameAfterAWhereOfAnyCaseOrSpacing)
{
    const char* const instructions[] = {
        "delete from client01 where cle = @cle",
        "Delete From Client01\nWhere\tCle = @Cle",
    };
    // Each statement deletes the next key: the first text key 1, the second key 2.
    int cle = 1;
    for (const char* texte : instructions) {
        SCOPED_TRACE(texte);
        EXPECT_EQ(xLIB_ExecSQLParametres(QString::fromLatin1(texte), {{QStringLiteral("cle"), QString::number(cle)}},
                                         true, false, false),
                  0)
            << textes().join(u'\n').toStdString();
        EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("CLE = %1").arg(cle)), 0);
        // A blank condition counts the whole table: 2 rows after the first delete, 1 after the
        // second. A delete that lost its WHERE would leave 0.
        EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QStringLiteral("  ")), 3 - cle);
        ++cle;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
