// The upkeep's texts and rules that need no database: status texts, elapsed time, journal
// lines, the flexible type rule, column types and the data file of a definition.
#include "database/statuts.h"
#include "dictionary/modele.h"
#include "dictionary/textesgestionbd.h"
#include "support/database/moteur.h"

using namespace vora;

namespace {

// Calls the text and rule functions of the database upkeep with literal input and compares what
// they return, mostly through tables of cases looped over in the test body. In the type test two
// functions form a chain: the converter fills type, length and decimals, and xTypeChampSQL turns
// these into a column type. Bad input is refused in two ways: by a false or empty result, or, for
// an unknown field type, by a message box and the end of the program. Literals are decoded as
// UTF-8, so an accented letter reaches the functions as one character.
QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

// Adds nothing of its own; the settings (reglage) and the recorded message boxes (boites, textes)
// are inherited.
class TextesGestionBD : public MoteurReel {};

TEST_F(TextesGestionBD, StatusTexts)
{
    struct Cas {
        int16_t statut;
        const char* detail;
        QString texte;
    };
    const Cas cas[] = {
        {0, "", s("Succès")},
        {-4, "", s("Erreur, Table non défini dans la MRD")},
        {-7, "GESCLI01", s("Erreur de transfert de données (Table -> Table tempo) ( GESCLI01 )")},
        {-12, "Nb. champs VORFLX01 : 2, T : 1", s("Erreur, incohérence VORFLX01 et cette table flexible ( Nb. champs VORFLX01 : 2, T : 1 )")},
        {-14, "", s("Erreur, cette table est défini dans le MRD")},
        {-15, "", s("Erreur, nom de table invalide")},
        {-16, "", s("Erreur, index du modèle incohérent")},
        {84, "", s("Statut = 84 ") + LIB_TexteStatut(84)},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xDescriptionStatut(c.statut, s(c.detail)), c.texte) << c.statut;
    // The expected text for 84 is built with this same function, so an empty result would pass the
    // loop unnoticed.
    EXPECT_FALSE(LIB_TexteStatut(84).isEmpty());
}

TEST_F(TextesGestionBD, ElapsedTimeKeepsItsWidth)
{
    struct Cas {
        float debut;
        float maintenant;
        const char* texte;
    };
    // Each unit takes four characters, a number padded to three and its letter, so the text stays
    // 12 wide. 3825 - 100 = 3725 s gives 1h 2m 5s; 3605 s has no full minute, and that field is
    // left blank, while seconds show even at 0. A start later than the current time means a new
    // day: 5 - 86390 + 86400 = 15 s.
    const Cas cas[] = {
        {100.f, 105.f, "          5s"},
        {100.f, 3825.f, "  1h  2m  5s"},
        {100.f, 3705.f, "  1h      5s"},
        {100.f, 160.f, "      1m  0s"},
        // Within the same second it counts as one.
        {100.2f, 100.4f, "          1s"},
        // Midnight passed.
        {86390.f, 5.f, "         15s"},
        {0.f, 36000.f, " 10h      0s"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xDelaiEcoule(c.debut, c.maintenant), s(c.texte)) << c.debut << " -> " << c.maintenant;
}

TEST_F(TextesGestionBD, JournalLines)
{
    // Entries are separated by an asterisk; the second one carries TAB after the table's name.
    reglage(s("ListeTablesFlexibles"), s("GESFLX01*GESTAB01 TAB*"));
    struct Cas {
        const char* texte;
        const char* table;
        const char* definition;
        bool validation;
        QString ligne;
    };
    // A given text is returned as it is. Otherwise the table's name and its marks fill 16 columns,
    // so the operations line up whether the mark is FLX, TAB FL or absent. A name is cut to 15
    // characters to leave a space after it, and validation leaves out the operation and the time.
    const Cas cas[] = {
        {"Début", "", "", false, s("Début")},
        {"", "", "", false, QString()},
        {"", "ZUREDE01", "CREATE TABLE ZUREDE01 USING 'ZUREDE01.MKD' (A CHARACTER(1))", false,
         s("ZUREDE01        Reconstruire      1m  5s  Succès")},
        {"", "GESFLX01", "", false, s("GESFLX01 FLX    Reconstruire      1m  5s  Succès")},
        {"", "GESTAB01", "CREATE TABLE GESTAB01 USING 'GESTAB01.TAB' (A CHARACTER(1))", false,
         s("GESTAB01 TAB FL Reconstruire      1m  5s  Succès")},
        {"", "UNNOMDETABLETROPLONG", "", true, s("UNNOMDETABLETRO Succès")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLigneJournal(s(c.texte), s(c.table), s("Reconstruire"), s("Succès"), s("  1m  5s"), s(c.definition),
                                c.validation),
                  c.ligne)
            << c.table;
}

TEST_F(TextesGestionBD, FlexibleTypesBecomeColumns)
{
    struct Cas {
        const char* type;
        int16_t longueur;
        int16_t decimales;
        const char* colonne;
    };
    // For numbers the column's size is in bytes, not digits. Without decimals, 2, 4 and 9 digits
    // fit integers of 1, 2 and 4 bytes; 10 digits go to a packed decimal, where ten digits and the
    // sign make 11 half-bytes, so 6 bytes. With decimals, 7 digits and the sign fill exactly 4
    // bytes.
    const Cas cas[] = {
        {"01", 10, 0, "CHARACTER(10)"}, {"04", 3, 0, "CHARACTER(3)"},  {"02", 2, 0, "INTEGER(1)"},
        {"03", 4, 0, "INTEGER(2)"},     {"02", 9, 0, "INTEGER(4)"},    {"02", 10, 0, "DECIMAL(6)"},
        {"02", 7, 2, "DECIMAL(4,2)"},   {"05", 0, 0, "LOGICAL(1)"},    {"06", 0, 0, "DATE(4)"},
        {"07", 0, 0, "TIME(4)"},        {"08", 60, 0, "LVAR(64)"},
    };
    for (const Cas& c : cas) {
        // Started at -1 so that an output the converter forgot to fill would show up in the column
        // text.
        int16_t type = -1, longueur = -1, decimales = -1;
        ASSERT_TRUE(xConvertirTypeChampLogiqueEnPhysique(s(c.type), c.longueur, c.decimales, type, longueur, decimales))
            << c.type;
        EXPECT_EQ(xTypeChampSQL(type, longueur, decimales), s(c.colonne)) << c.type << "/" << c.longueur;
    }
    // A text field of no length gives no column.
    int16_t type = 0, longueur = 0, decimales = 0;
    EXPECT_FALSE(xConvertirTypeChampLogiqueEnPhysique(s("01"), 0, 0, type, longueur, decimales));
    // Covers the refused empty text field too: it is reported by the return value alone, without a
    // message.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(TextesGestionBD, AnUnknownFlexibleTypeEndsTheProgram)
{
    int16_t type = 0, longueur = 0, decimales = 0;
    EXPECT_THROW(xConvertirTypeChampLogiqueEnPhysique(s("09"), 5, 0, type, longueur, decimales), rt::ProgramEnded);
    EXPECT_EQ(textes(), QStringList{s("xConvertirTypeChampLogiqueEnPhysique : Type de champ invalide : 09")});
}

// A stored index statement turned into the naming of the index made with the table.
TEST_F(TextesGestionBD, TheNamingOfAnIndexMadeWithItsTable)
{
    struct Cas {
        const char* stocke;
        qsizetype numero;
        const char* attendu;
    };
    // The USING clause with the index number goes just before ON, and the rest of the statement,
    // its letter case and a trailing file name included, is kept. An index without a name, or a
    // statement that creates none, gives an empty text.
    for (const Cas& c : {Cas{"CREATE UNIQUE INDEX T_P ON T (A, B)", 0, "CREATE UNIQUE INDEX T_P USING 0 IN DICTIONARY ON T (A, B)"},
                         Cas{"create index T_X1 on T (C) 'C:\\MinAccen.Alt'", 2,
                             "create index T_X1 USING 2 IN DICTIONARY on T (C) 'C:\\MinAccen.Alt'"},
                         Cas{"CREATE INDEX ON T (C)", 1, ""}, Cas{"DROP INDEX T_X1", 1, ""}}) {
        EXPECT_EQ(xInstructionNommerIndex(s(c.stocke), c.numero), s(c.attendu)) << c.stocke;
    }
}

TEST_F(TextesGestionBD, DataFileOfADefinitionAndTableNames)
{
    EXPECT_EQ(xFichierDonnees(s("CREATE TABLE T using 'T.MKD' (A CHARACTER(1))")), s("T.MKD"));
    EXPECT_EQ(xFichierDonnees(s("CREATE TABLE T (A CHARACTER(1))")), QString());
    // The closing quote is missing, so no file name is taken from the rest of the statement.
    EXPECT_EQ(xFichierDonnees(s("CREATE TABLE T USING 'T.MKD")), QString());
    for (const char* nom : {"GESCLI01", "T_1"})
        EXPECT_TRUE(xNomTableValide(s(nom))) << nom;
    // An accented letter is refused like punctuation, and so is an empty name.
    for (const char* nom : {"", "T 1", "T;", "T'", "T-1", "TÉ"})
        EXPECT_FALSE(xNomTableValide(s(nom))) << nom;
}
