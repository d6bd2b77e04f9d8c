// The write protocols on both engines: the insert sequence (fields kept from one insert to
// the next, the counter raised on a duplicate key), the write request that updates the record
// found or adds a new one, the update of the current record and the delete by condition.
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

const TableTest kClients{QStringLiteral("CLIENT01"),
                         QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10), SOLDE DECIMAL(5,2), ACTIF LOGICAL(1)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un', 1.5, 1)"), QStringLiteral("(2, 'deux', 2.5, 0)")}};

} // namespace

class Ecritures : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), creer(QStringLiteral("BASE"), {kClients})), 0)
            << textes().join(u'\n').toStdString();
        boites.clear();
    }

    // The fields of the row of key `cle`, empty when there is none. Each engine writes its
    // decimals in its own form ("2.50", "2.5"): the amount is compared as a number.
    static QStringList rangee(int cle)
    {
        QStringList t(3);
        LIB_LireEnrSQL(QStringLiteral("SELECT NOM, SOLDE, ACTIF FROM CLIENT01 WHERE CLE = %1 ORDER BY CLE").arg(cle), t,
                       SQL_PREMIER);
        t[1] = QString::number(t[1].toDouble());
        return t;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Ecritures, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Ecritures, InsertSequenceKeepsTheFieldsFromOneInsertToTheNext)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("CLIENT01")), 0);
    // A new record holds the empty value of each type.
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")), QString(10, u' '));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("SOLDE")).toDouble(), 0.0);
    LIB_InitChamp(req, QStringLiteral("CLE"), 3);
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("trois"));
    LIB_InitChamp(req, QStringLiteral("SOLDE"), QStringLiteral("3.25"));
    LIB_InitChamp(req, QStringLiteral("ACTIF"), QStringLiteral("VRAI"));
    ASSERT_EQ(LIB_AjouterSQL(req, QStringLiteral("CLIENT01"), true), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")), QStringLiteral("trois     "));
    LIB_InitChamp(req, QStringLiteral("CLE"), 4);
    ASSERT_EQ(LIB_AjouterSQL(req, QStringLiteral("CLIENT01"), true), 0);
    LIB_FinAjoutSQL(req);
    EXPECT_EQ(req, REQNULL);
    EXPECT_EQ(rangee(3), (QStringList{QStringLiteral("trois     "), QStringLiteral("3.25"), QStringLiteral("-1")}));
    EXPECT_EQ(rangee(4), rangee(3));
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QString()), 4);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Ecritures, DuplicateKeyRaisesTheCounterWithinTheTries)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("CLIENT01")), 0);
    LIB_InitChamp(req, QStringLiteral("CLE"), 1);
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("nouveau"));
    // The embedded engine tries 20 times (1 and 2 are taken, 3 is free); the server once.
    const int16_t statut = LIB_AjouterSQL(req, QStringLiteral("CLIENT01"), false, QStringLiteral("CLE"));
    EXPECT_EQ(statut, serveur ? 5 : 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), serveur ? QStringLiteral("2") : QStringLiteral("3"));
    LIB_FinAjoutSQL(req);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QString()), serveur ? 2 : 3);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Ecritures, WriteRequestUpdatesTheRecordFoundOrAddsANewOne)
{
    for (const int cle : {2, 7}) {
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("CLIENT01"), QStringLiteral("CLE = @Cle ORDER BY CLE"), true), 0);
        ASSERT_EQ(LIB_SubstSQL(req, 1, QStringLiteral("Cle") + QChar(u'\0'), QString::number(cle) + QChar(u'\0')), 0);
        const int16_t lu = LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK);
        if (lu == 9) {
            LIB_InitEnr(req);
            LIB_InitChamp(req, QStringLiteral("CLE"), cle);
        } else {
            ASSERT_EQ(lu, 0);
        }
        LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("écrit"));
        EXPECT_EQ(lu == 9 ? LIB_AjouterEnr(req) : LIB_ModifierEnr(req), 0) << cle;
        LIB_FermerSQL(req);
    }
    // The other fields of the record found are kept.
    EXPECT_EQ(rangee(2), (QStringList{QStringLiteral("écrit     "), QStringLiteral("2.5"), QStringLiteral("0")}));
    EXPECT_EQ(rangee(7), (QStringList{QStringLiteral("écrit     "), QStringLiteral("0"), QStringLiteral("0")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Ecritures, UpdateOfTheCurrentRecordAndDeleteByCondition)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 WHERE CLE = 1 ORDER BY CLE"), true, SQL_ECRITURE), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    LIB_InitChamp(req, QStringLiteral("SOLDE"), QStringLiteral("99.99"));
    LIB_InitChamp(req, QStringLiteral("ACTIF"), QStringLiteral("faux"));
    EXPECT_TRUE(xLIB_Req(req).EnrModifie);
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), true), 0);
    LIB_FermerSQL(req);
    EXPECT_EQ(rangee(1), (QStringList{QStringLiteral("un        "), QStringLiteral("99.99"), QStringLiteral("0")}));

    EXPECT_EQ(LIB_SupprimerENR(QStringLiteral("CLIENT01"), QStringLiteral("CLE > 1"), true), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QString()), 1);
    EXPECT_EQ(LIB_SupprimerENR(QStringLiteral("CLIENT01"), QString(), true), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("CLIENT01"), QString()), 0);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Ecritures, ValuesSetAreReadAsSetBeforeAndAfterTheInsertAndFromTheTable)
{
    struct Cas {
        const char* champ;
        QVariant donnee;
        QString lu;
    };
    // Characters of the Windows code page beyond ASCII, a number given as one, texts to trim.
    const Cas cas[] = {
        {"CLE", 7, QStringLiteral("7")},
        {"NOM", QStringLiteral("Été à 5 €"), QStringLiteral("Été à 5 € ")},
        {"SOLDE", QStringLiteral(" -12.5 "), QStringLiteral("-12.5")},
        {"ACTIF", QStringLiteral("FAUX"), QStringLiteral("0")},
    };
    // Each engine writes its decimals in its own form: the amount is compared as a number.
    const auto lu = [](int16_t req, const char* champ) {
        const QString t = LIB_Champ(req, QString::fromLatin1(champ));
        return QByteArray(champ) == "SOLDE" ? QString::number(t.toDouble()) : t;
    };
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("CLIENT01")), 0);
    for (const Cas& c : cas)
        LIB_InitChamp(req, QString::fromLatin1(c.champ), c.donnee);
    // Before the insert the server's recordset holds a text as given, unpadded.
    const auto sansBlancsFinaux = [](QString t) {
        while (t.endsWith(u' '))
            t.chop(1);
        return t;
    };
    for (const Cas& c : cas)
        EXPECT_EQ(sansBlancsFinaux(lu(req, c.champ)), sansBlancsFinaux(c.lu)) << "before the insert: " << c.champ;
    ASSERT_EQ(LIB_AjouterSQL(req, QStringLiteral("CLIENT01"), true), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(lu(req, c.champ), c.lu) << "after the insert: " << c.champ;
    LIB_FinAjoutSQL(req);

    // Read from the table; then the same request with another select list finds the fields
    // where they now are, and reads the record it then reads.
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 WHERE CLE = 7")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(lu(req, c.champ), c.lu) << "read: " << c.champ;
    ASSERT_EQ(LIB_ReouvrirSQL(req, QStringLiteral("SELECT ACTIF, NOM, CLE FROM CLIENT01 WHERE CLE = 1"), true), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")), QStringLiteral("un        "));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), QStringLiteral("1"));
    EXPECT_EQ(LIB_Champ(req, 0), QStringLiteral("-1"));
    LIB_FermerSQL(req);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
