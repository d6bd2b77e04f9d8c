// Field values read from real engine records, per type, and the two conveniences built on
// reading: counting rows and reading one record into texts.
#include "core/contexte.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "moteur.h"

using namespace vora;

class Valeurs : public MoteurReel {
protected:
    void SetUp() override
    {
        MoteurReel::SetUp();
        const QString dossier = creerBase(
            QStringLiteral("BASE"),
            {QStringLiteral("CREATE TABLE TYPES USING 'TYPES.MKD' (CLE INTEGER(2), GRAND INTEGER(4), REEL FLOAT(8), "
                            "JOUR DATE, HEURE TIME, MONTANT DECIMAL(6,2), ACTIF LOGICAL(1), NOM CHARACTER(8), "
                            "TEXTE NOTE(20)) WITH INDEX (CLE UNIQUE)"),
             QStringLiteral("INSERT INTO TYPES VALUES (1, -70000, 2.5, '20261214', '08300000', -12.34, 1, 'Dupont  ', 'note')"),
             QStringLiteral("INSERT INTO TYPES (CLE) VALUES (2)"),
             QStringLiteral("CREATE TABLE VAR USING 'VAR.MKD' (CLE INTEGER(2), LIBRE LVAR(40)) WITH INDEX (CLE UNIQUE)"),
             QStringLiteral("INSERT INTO VAR VALUES (1, 'longueur variable'), (2, '')")});
        ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier), 0);
    }
};

TEST_F(Valeurs, ReadFormPerType)
{
    struct Cas {
        const char* champ;
        const char* plein;   // the first row
        const char* vide;    // the row where only the key was given
    };
    const Cas cas[] = {
        {"CLE", "1", "2"},
        {"GRAND", "-70000", "0"},
        {"REEL", "2.5", "0"},
        {"JOUR", "20261214", "00000000"},
        {"HEURE", "08300000", "00000000"},
        {"MONTANT", "-12.34", "0.00"},
        {"ACTIF", "-1", "0"},
        {"NOM", "Dupont  ", "        "},
        {"TEXTE", "note", ""},
    };
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.plein)) << c.champ;
    ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.vide)) << c.champ;
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Valeurs, VariableLengthField)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VAR ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("LIBRE")), QStringLiteral("longueur variable"));
    ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("LIBRE")), QString());
}

TEST_F(Valeurs, NoRecordAndDevelopmentChecks)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), QString());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_Champ : Aucun ENR."));

    ctx().ModeDeveloppement = true;
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PRECEDENT), 9);
    EXPECT_THROW(LIB_Champ(req, QStringLiteral("CLE")), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().last().prompt, QStringLiteral("Dernière lecture statut<>0"));
}

TEST_F(Valeurs, EmptyValues)
{
    struct Cas {
        int16_t type;
        int16_t longueur;
        const char* vide;
    };
    const Cas cas[] = {{0, 3, "   "}, {1, 2, "0"}, {2, 8, "0"}, {3, 4, "00000000"}, {4, 4, "000000"},
                       {5, 6, "0"},  {6, 6, "0"}, {7, 1, "0"}, {12, 20, ""},      {-1, 4, ""}};
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_ValeurVide(c.type, c.longueur), QString::fromLatin1(c.vide)) << c.type;
}

TEST_F(Valeurs, CountingRows)
{
    struct Cas {
        const char* condition;
        bool existence;
        int32_t attendu;
    };
    const Cas cas[] = {
        {"", false, 2}, {"   ", false, 2}, {"CLE > 1", false, 1}, {"CLE > 5", false, 0},
        {"", true, 1},  {"CLE > 5", true, 0},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_CompterSQL(QStringLiteral("TYPES"), QString::fromLatin1(c.condition), c.existence), c.attendu)
            << c.condition << " " << c.existence;
    EXPECT_EQ(xLIB_BD().NbRequete, 3);   // every count closed its request
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("ABSENTE"), QString()), -1);
}

TEST_F(Valeurs, OneRecordIntoTexts)
{
    QStringList valeurs(4, QStringLiteral("avant"));
    EXPECT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT CLE, NOM FROM TYPES WHERE CLE = 1"), valeurs, SQL_PREMIER), 0);
    EXPECT_EQ(valeurs, QStringList({"1", "Dupont  ", "", ""}));
    valeurs = QStringList(2, QStringLiteral("avant"));
    EXPECT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT CLE, NOM FROM TYPES WHERE CLE = 9"), valeurs, SQL_PREMIER), 9);
    EXPECT_EQ(valeurs, QStringList({"", ""}));
    EXPECT_EQ(xLIB_BD().NbRequete, 3);
    EXPECT_TRUE(donnees().VerifierOrderBy);
}
