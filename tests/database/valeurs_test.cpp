// Field values read from real engine records, per type, in text and display form; values
// packed into columns; and the two conveniences built on reading: counting rows and reading
// one record into texts.
#include "baseecriture.h"
#include "core/contexte.h"
#include "database/champs.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "database/valeurspervasive.h"

using namespace vora;

// Row 1 of TYPES fills every column and row 2 gives only its key, so each type can be read both
// filled and empty. VAR has a table to itself for the variable-length column, with one filled and
// one empty value. Tests rely on these exact rows: the counts, for instance, expect two in TYPES.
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

// The text form does not depend on regional settings: a point for decimals, eight digits for dates
// and times, -1 for a true logical. A character field keeps its padding to the column's width,
// while a note comes back without any. Columns not given at the insert read as their type's empty
// value, so MONTANT gives "0.00" with its two decimals and JOUR gives eight zeros.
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
    // A field by number, given as a number or as a text, counted from 0; a name in any case.
    for (const QVariant& troisieme : {QVariant(2), QVariant(QStringLiteral("2")), QVariant(QStringLiteral("reel"))})
        EXPECT_EQ(LIB_Champ(req, troisieme), QStringLiteral("2.5")) << troisieme.toString().toStdString();
    ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.vide)) << c.champ;
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The display form follows the regional separators, and xLIB_FormaterValeurChamp turns it back
// into the text form: 1234.5 shows as "1 234,50" and returns as "1234.50". The way back is not
// always exact: REEL holds 2.5, shows as "3" and returns as "3". An empty date shows as nothing
// and returns as eight zeros, whereas an empty time stays an empty text.
TEST_F(Valeurs, DisplayFormPerTypeAndBack)
{
    valeursRegionales(QStringLiteral(","), QStringLiteral(" "));
    // No amount in the fixture reaches a thousand, so this third row is added to bring the
    // grouping separator into play.
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO TYPES (CLE, MONTANT, ACTIF) VALUES (3, 1234.5, 0)"), true, false,
                          false),
              0);
    struct Cas {
        int cle;
        const char* champ;
        const char* affiche;
        const char* retour;   // xLIB_FormaterValeurChamp of the display form
    };
    const Cas cas[] = {
        {1, "CLE", "1", "1"},
        {1, "GRAND", "-70000", "-70000"},
        {1, "REEL", "3", "3"},
        {1, "JOUR", "14/12/2026", "20261214"},
        {1, "HEURE", "08:30:00:00", "08300000"},
        {1, "MONTANT", "-12,34", "-12.34"},
        {1, "ACTIF", "Oui   ", "-1"},
        {1, "NOM", "Dupont  ", "Dupont  "},
        {1, "TEXTE", "note", "note"},
        {2, "REEL", "0", "0"},
        {2, "JOUR", "", "00000000"},
        {2, "HEURE", "", ""},
        {2, "MONTANT", "0,00", "0.00"},
        {2, "ACTIF", "Non   ", "0"},
        {3, "MONTANT", "1 234,50", "1234.50"},
    };
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    // `lue` counts the rows read so far. The inner loop reads forward until the case's row is
    // current, so the cases must be listed by ascending `cle`; a case for an earlier row would be
    // checked against the wrong record.
    int lue = 0;
    for (const Cas& k : cas) {
        for (; lue < k.cle; ++lue)
            ASSERT_EQ(LIB_LireSQL(req, lue == 0 ? SQL_PREMIER : SQL_SUIVANT), 0);
        const QString champ = QString::fromLatin1(k.champ);
        const QString affiche = LIB_ChampAff(req, champ);
        EXPECT_EQ(affiche, QString::fromUtf8(k.affiche)) << k.cle << " " << k.champ;
        EXPECT_EQ(xLIB_FormaterValeurChamp(req, champ, affiche), QString::fromLatin1(k.retour)) << k.cle << " " << k.champ;
    }
    // With "." as the decimal separator the point stays.
    valeursRegionales(QStringLiteral("."), QStringLiteral(","));
    // The request is still on row 3, so the same record is shown again under the new separators,
    // without another read.
    EXPECT_EQ(LIB_ChampAff(req, QStringLiteral("MONTANT")), QStringLiteral("1,234.50"));
    EXPECT_TRUE(boites.calls().isEmpty());
    LIB_FermerSQL(req);

    // No current record: the display form's own title, and no development check.
    ctx().ModeDeveloppement = true;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    // The request is open but nothing has been read yet. The result is an empty text and one
    // message, even in development mode.
    EXPECT_EQ(LIB_ChampAff(req, QStringLiteral("CLE")), QString());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_ChampAff : Aucun ENR."));
}

// Packed values are strings in which each character stands for one byte. Integers put the low byte
// first: 258 is 1 * 256 + 2, hence the characters 2 then 1. An empty value packs as zero bytes
// over the column's size. A true logical packs as 1 although it reads back as "-1", and a text
// passes unchanged, here with 9 characters for a column of 8.
TEST_F(Valeurs, PackingPerType)
{
    const QChar nul(u'\0');
    struct Cas {
        const char* champ;
        const char* valeur;
        QString octets;
    };
    const Cas cas[] = {
        {"CLE", "", QString(2, nul)},
        {"CLE", "258", QString(QChar(2)) + QChar(1)},
        {"JOUR", "", QString(4, nul)},
        {"ACTIF", "VRAI", QString(QChar(1))},
        {"ACTIF", "0", QString(nul)},
        {"NOM", "tel quel ", QStringLiteral("tel quel ")},
    };
    int16_t req = REQNULL;
    // Packing needs only the description of the columns, so no record is read before it.
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_ApiPervasive7_PackSQL(req, LIB_NoChampReq(req, QString::fromLatin1(c.champ)),
                                             QString::fromLatin1(c.valeur)),
                  c.octets)
            << c.champ << " " << c.valeur;

    // A time is completed to eight digits; what the column cannot hold is an error, never blanks.
    struct Conversion {
        int16_t type;
        int16_t taille;
        const char* valeur;
        const char* valeurApres;
        bool erreur;
    };
    // 40000 is refused because a signed two-byte integer stops at 32767. 123.5 needs four digits,
    // one more than two bytes hold, while 12.5 fits easily in four bytes. On an error the value is
    // left as it was given.
    const Conversion conversions[] = {
        {4, 4, " 0830 ", "08300000", false},
        {4, 4, "", "00000000", false},
        {1, 2, "", "0", false},
        {1, 2, "40000", "40000", true},
        {5, 2, "123.5", "123.5", true},   // two bytes hold three digits
        {5, 4, "12.5", "12.5", false},
    };
    for (const Conversion& c : conversions) {
        QString valeur = QString::fromLatin1(c.valeur);
        // The flag starts as the opposite of what is expected, so the conversion must write it on
        // success as well as on failure.
        bool erreur = !c.erreur;
        const QString octets = xLIB_ApiPervasive7_STRVersSQL(c.type, c.taille, 1, valeur, erreur);
        EXPECT_EQ(valeur, QString::fromLatin1(c.valeurApres));
        EXPECT_EQ(erreur, c.erreur) << c.type << " " << c.valeur;
        // A failed conversion returns no bytes at all; a successful one fills the column's size
        // exactly.
        EXPECT_EQ(octets.size(), c.erreur ? 0 : c.taille) << c.type << " " << c.valeur;
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

// A variable-length field returns just what was stored, without padding to the declared 40. The
// empty value comes back as an empty text, unlike the blanks of an empty CHARACTER column.
TEST_F(Valeurs, VariableLengthField)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM VAR ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("LIBRE")), QStringLiteral("longueur variable"));
    ASSERT_EQ(LIB_LireSQL(req, SQL_SUIVANT), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("LIBRE")), QString());
}

// Outside development mode, reading a field before any record gives an empty text and one message.
// In development mode, reading a field after a read that failed ends the program instead.
TEST_F(Valeurs, NoRecordAndDevelopmentChecks)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), QString());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_Champ : Aucun ENR."));

    ctx().ModeDeveloppement = true;
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    // Going back from the first row leaves the last read with status 9, the state the development
    // check looks for.
    ASSERT_EQ(LIB_LireSQL(req, SQL_PRECEDENT), 9);
    EXPECT_THROW(LIB_Champ(req, QStringLiteral("CLE")), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().last().prompt, QStringLiteral("Dernière lecture statut<>0"));
}

// These are empty values by type alone, and they can differ from what an empty column reads as: a
// time gives six zeros here but eight from a record, and a decimal gives "0" without its decimals.
// Only the character type uses the length, giving that many blanks. The unknown type -1 gives an
// empty text.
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

// A condition that is empty or only blanks counts the whole table. With `existence` set the answer
// is 1 or 0 whatever the number of rows: the same two rows count as 2 without it and as 1 with it.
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
    // A table that does not exist gives -1, which keeps a failure apart from a count of zero. This
    // call comes after the check for messages, so it has no part in that check.
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("ABSENTE"), QString()), -1);
}

TEST_F(Valeurs, OneRecordIntoTexts)
{
    // The list is longer than the two columns selected and starts filled, which shows that the
    // entries beyond the columns are emptied and that the list keeps its size.
    QStringList valeurs(4, QStringLiteral("avant"));
    EXPECT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT CLE, NOM FROM TYPES WHERE CLE = 1"), valeurs, SQL_PREMIER), 0);
    EXPECT_EQ(valeurs, QStringList({"1", "Dupont  ", "", ""}));
    valeurs = QStringList(2, QStringLiteral("avant"));
    // When no row matches, the status is 9 and every entry is emptied, so the caller does not keep
    // values from before the call.
    EXPECT_EQ(LIB_LireEnrSQL(QStringLiteral("SELECT CLE, NOM FROM TYPES WHERE CLE = 9"), valeurs, SQL_PREMIER), 9);
    EXPECT_EQ(valeurs, QStringList({"", ""}));
    EXPECT_EQ(xLIB_BD().NbRequete, 3);
    // Neither SELECT above has an ORDER BY, and the setting must still be true once the calls are
    // over.
    EXPECT_TRUE(donnees().VerifierOrderBy);
}

// Every kind of number, date, time, logical and character, read row after row by number and
// by name: each text is the field's text form, and a text already given stays as it was when
// the next rows are read (the storage of the texts serves again only once they are let go).
TEST_F(Valeurs, EveryKindReadRowAfterRowKeepsTheTextsAlreadyGiven)
{
    // The columns are sized so that the rows can reach their limits: -128 and 127 for one byte,
    // 999 for a two-byte decimal, and 999999999.99, eleven digits, for a six-byte one. FIN has all
    // of its three digits after the point.
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("CREATE TABLE SORTES USING 'SORTES.MKD' (CLE INTEGER(2), PETIT INTEGER(1), "
                                         "GRAND INTEGER(8), JOUR DATE, HEURE TIME, MONTANT DECIMAL(6,2), "
                                         "ENTIER DECIMAL(2,0), FIN DECIMAL(2,3), ACTIF LOGICAL(1), NOM CHARACTER(6)) "
                                         "WITH INDEX (CLE UNIQUE)"),
                          true, false, false),
              0);
    for (const char* valeurs : {"(1, -128, -9000000000000, '20261214', '23595999', -12.3, 999, 0.005, 1, 'Été €')",
                                "(3, 127, 123456789012, '19000101', '00000001', 999999999.99, -5, -0.5, 0, 'abcdef')"})
        ASSERT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO SORTES VALUES ") + QString::fromUtf8(valeurs), true, false, false), 0);
    // Key 2 is inserted last, so the reading order comes from ORDER BY and not from the order of
    // insertion.
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO SORTES (CLE) VALUES (2)"), true, false, false), 0);
    const QStringList lignes[] = {
        {"1", "-128", "-9000000000000", "20261214", "23595999", "-12.30", "999", "0.005", "-1", QString::fromUtf8("Été € ")},
        {"2", "0", "0", "00000000", "00000000", "0.00", "0", "0.000", "0", "      "},
        {"3", "127", "123456789012", "19000101", "00000001", "999999999.99", "-5", "-0.500", "0", "abcdef"},
    };
    const QStringList noms = {"CLE", "PETIT", "GRAND", "JOUR", "HEURE", "MONTANT", "ENTIER", "FIN", "ACTIF", "NOM"};
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM SORTES ORDER BY CLE")), 0);
    // The texts of each row are kept here while later rows are read, and they are compared again
    // after the loop. If a text's storage were reused too early, row 1 would then show the
    // contents of a later row.
    std::vector<QStringList> gardes;
    for (int ligne = 0; ligne < 3; ++ligne) {
        ASSERT_EQ(LIB_LireSQL(req, ligne == 0 ? SQL_PREMIER : SQL_SUIVANT), 0);
        QStringList parNumero, parNom;
        for (int champ = 0; champ < noms.size(); ++champ) {
            parNumero.append(LIB_Champ(req, champ));
            parNom.append(LIB_Champ(req, noms[champ]));
        }
        EXPECT_EQ(parNumero, lignes[ligne]);
        EXPECT_EQ(parNom, lignes[ligne]);
        gardes.push_back(parNumero);
    }
    for (int ligne = 0; ligne < 3; ++ligne)
        EXPECT_EQ(gardes[static_cast<size_t>(ligne)], lignes[ligne]) << "kept from row " << ligne + 1;
    // A text changed by its holder leaves the next read alone, and the other way round.
    QString change = LIB_Champ(req, 5);
    // Writing to the copy must detach it from whatever storage the library shares with it. Field 5
    // therefore still reads "999999999.99", and the change to "799999999.99" survives the move
    // back to row 1.
    change[0] = u'7';
    EXPECT_EQ(LIB_Champ(req, 5), QStringLiteral("999999999.99"));
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_EQ(change, QStringLiteral("799999999.99"));
    EXPECT_EQ(LIB_Champ(req, 5), QStringLiteral("-12.30"));
    LIB_FermerSQL(req);
    EXPECT_TRUE(boites.calls().isEmpty());
}
