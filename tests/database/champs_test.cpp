// Setting the fields of a request's current record on a real engine database: the rules per
// type (logical values, number texts read as numbers or packed whole, NUL characters, texts
// too long, variable-length fields), a request without a record, and the name or number
// that names a field.
#include "baseecriture.h"
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/requetes.h"

using namespace vora;

namespace {

// A 16-bit integer value (a plain int16_t would become a 32-bit one).
QVariant entier16(int16_t n)
{
    return QVariant::fromValue(n);
}

} // namespace

class Champs : public BaseEcriture {
protected:
    int16_t req = REQNULL;

    // The write request on the first row of TYPES, read.
    void lireType()
    {
        ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("TYPES"), QStringLiteral("CLE = 1"), true), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    }
};

TEST_F(Champs, LogicalValuesInDevelopmentMode)
{
    ctx().ModeDeveloppement = true;
    struct Cas {
        QVariant valeur;
        const char* lu;   // "" : refused, the field keeps "-1"
    };
    const Cas cas[] = {
        {QStringLiteral("vrai"), "-1"},      {QStringLiteral("FAUX"), "0"},  {QStringLiteral("True"), "-1"},
        {QString(), "0"},                    {QStringLiteral("1"), "-1"},    {QStringLiteral("-1"), "-1"},
        {entier16(0), "0"},                  {entier16(-1), "-1"},           {int32_t(2), "-1"},
        {true, "-1"},                        {2.5, "-1"},                    {QStringLiteral("OUI"), ""},
        {entier16(2), ""},                   {QStringLiteral("2"), ""},
    };
    lireType();
    for (const Cas& c : cas) {
        LIB_InitChamp(req, QStringLiteral("ACTIF"), true);
        boites.clear();
        LIB_InitChamp(req, QStringLiteral("ACTIF"), c.valeur);
        const bool refuse = !*c.lu;
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("ACTIF")), refuse ? QStringLiteral("-1") : QString::fromLatin1(c.lu))
            << c.valeur.toString().toStdString();
        ASSERT_EQ(boites.calls().size(), refuse ? 1 : 0) << c.valeur.toString().toStdString();
        if (refuse) {
            EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_InitChamp()"));
            EXPECT_TRUE(boites.calls()[0].prompt.startsWith(
                QStringLiteral("Valeur invalide pour un champ de type LOGICAL\r\n\r\nNom du champ = ACTIF")));
        }
    }
}

TEST_F(Champs, LogicalValueThatIsNeitherTrueNorFalseEndsTheProgram)
{
    lireType();
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("ACTIF"), QStringLiteral("OUI")), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls().last().prompt.contains(QStringLiteral("LIB_InitChamp('ACTIF',OUI)")))
        << boites.calls().last().prompt.toStdString();
}

TEST_F(Champs, NumberTextsReadAsNumbersOrPackedWhole)
{
    struct Cas {
        const char* champ;
        QVariant valeur;
        const char* lu;
    };
    const Cas cas[] = {
        // Under 15 characters a text is read as a number up to the first character that is not one.
        {"MONTANT", QStringLiteral("12.5abc"), "12.50"},
        {"MONTANT", QStringLiteral("00012.50000000"), "12.50"},
        {"GRAND", QStringLiteral("  42  "), "42"},
        {"GRAND", QStringLiteral(""), "0"},
        {"GRAND", QStringLiteral("-7abc"), "-7"},
        {"GRAND", QStringLiteral("1.0"), "1"},
        {"MONTANT", QStringLiteral("12.50"), "12.50"},
        {"MONTANT", QStringLiteral("-3.25"), "-3.25"},
        {"MONTANT", QStringLiteral("0.5"), "0.50"},
        // Whole numbers and eight-digit dates.
        {"GRAND", 123, "123"},
        {"GRAND", QVariant::fromValue<short>(-7), "-7"},
        {"GRAND", QVariant::fromValue<qint64>(42), "42"},
        {"JOUR", QStringLiteral("20261214"), "20261214"},
        // From 15 characters on it is packed whole, so no digit is lost to a double.
        {"GROS", QStringLiteral("12345678901234567"), "12345678901234567.00"},
        {"GROS", QStringLiteral("  123456789012.34"), "123456789012.34"},
        // Other values take their invariant text.
        {"GROS", 0.5, "0.50"},
        {"REEL", 1.25, "1.25"},
        {"JOUR", QStringLiteral(""), "00000000"},
        {"HEURE", QStringLiteral("123456"), "12345600"},
        {"HEURE", QStringLiteral(""), "00000000"},
        {"NOM", 42, "42      "},
        {"NOM", QVariant(), "        "},
    };
    lireType();
    for (const Cas& c : cas) {
        LIB_InitChamp(req, QString::fromLatin1(c.champ), c.valeur);
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.lu))
            << c.champ << " " << c.valeur.toString().toStdString();
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
    EXPECT_EQ(LIB_ModifierEnr(req), 0);
    LIB_FermerSQL(req);
    EXPECT_EQ(rangee(QStringLiteral("SELECT GROS, NOM FROM TYPES WHERE CLE = 1"), 2),
              QStringList({"0.50", "        "}));
    // A text of 15 characters or more that is not a number is refused whole.
    lireType();
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("GRAND"), QStringLiteral("12 and a long tail")), rt::ProgramEnded);
}

TEST_F(Champs, CharacterValues)
{
    const QString nul(QChar(u'\0'));
    lireType();
    // Cut or padded to the field; only the development mode warns of the cut.
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("Abcdefghij"));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")), QStringLiteral("Abcdefgh"));
    EXPECT_TRUE(boites.calls().isEmpty());
    ctx().ModeDeveloppement = true;
    LIB_InitChamp(req, 8, QStringLiteral("Klmnopqrst"));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("nom")), QStringLiteral("Klmnopqr"));
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur : LIB_InitChamp"));
    EXPECT_EQ(boites.calls()[0].prompt,
              QStringLiteral("LongueurChamp=8\r\nChamp [NOM]\r\n\r\nLongueurValeur=10\r\nValeur [Klmnopqrst]\r\n\r\n"
                             "Requête=SELECT * FROM TYPES WHERE CLE = 1"));
    // A NUL character only when allowed.
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("a") + nul + QStringLiteral("b"), true);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")), QStringLiteral("a") + nul + QStringLiteral("b     "));
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("a") + nul), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().last().title, QStringLiteral("Erreur / LIB_InitChamp() : Chr(0)"));
    EXPECT_EQ(boites.calls().last().prompt,
              QStringLiteral("Champ = NOM\r\n\r\nValeur = a@\r\n\r\n@ = Chr(0)\r\n\r\nRequête = SELECT * FROM TYPES "
                             "WHERE CLE = 1"));
}

TEST_F(Champs, VariableLengthFieldsEndTheRecord)
{
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("VAR")), 0);
    for (const char* texte : {"une valeur assez longue", "", "courte"}) {
        LIB_InitChamp(req, QStringLiteral("LIBRE"), QString::fromLatin1(texte));
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("LIBRE")), QString::fromLatin1(texte));
    }
    LIB_InitChamp(req, QStringLiteral("CLE"), 1);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("VAR"), true), 0);
    LIB_FinAjoutSQL(req);
    EXPECT_EQ(rangee(QStringLiteral("SELECT * FROM VAR"), 2), QStringList({"1", "courte"}));

    // The note field of TYPES: the text up to the first NUL.
    lireType();
    LIB_InitChamp(req, QStringLiteral("TEXTE"), QStringLiteral("note"));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("TEXTE")), QStringLiteral("note"));
    EXPECT_EQ(LIB_ModifierEnr(req), 0);
    LIB_FermerSQL(req);
    const QStringList lus = rangee(QStringLiteral("SELECT * FROM TYPES WHERE CLE = 1"), 10);
    EXPECT_EQ(lus[9], QStringLiteral("note"));
    EXPECT_EQ(lus[8], QStringLiteral("un      "));
}

TEST_F(Champs, WithoutACurrentRecordNothingChanges)
{
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    LIB_InitChamp(req, QStringLiteral("CLE"), 3);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_InitChamp() : Aucun ENR."));
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Champ = CLE\r\n\r\nRequête = SELECT * FROM TYPES ORDER BY CLE"));
    EXPECT_TRUE(xLIB_Req(req).Tampon.isEmpty());
    EXPECT_TRUE(xLIB_Req(req).EnrModifie);
    // A field the request does not have ends the program.
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("ABSENT"), 3), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().last().prompt, QStringLiteral("'ABSENT' inexistant"));
}

TEST_F(Champs, ValueTheEngineConversionRefusesEndsTheProgram)
{
    lireType();
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("REEL"), QStringLiteral("abc")), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls()[0].prompt.contains(
        QStringLiteral("Champ [REEL]\r\nType [Float]\r\nLongueur Dict. [8]\r\nValeur [abc]\r\nLongueur Valeur [3]\r\n")))
        << boites.calls()[0].prompt.toStdString();
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / xLIB_ApiPervasive7_PackSQL"));
}
