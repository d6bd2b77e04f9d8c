// Field type names and mappings, column definitions, flexible types, SQL date and time.
#include "database/typeschamp.h"
#include "support/database/environnement.h"

using namespace vora;

using TypesChamp = DonneesPropres;

// The short form is not simply the first four letters: code 1 gives "Int " with a trailing blank
// where a cut would give "Inte", and code 16 stays at the three letters of "Bit". Codes on either
// side of 0 to 18 still get a text, "Invalid=" followed by the code, which shortens to "Inva".
TEST_F(TypesChamp, Names)
{
    struct Cas { int16_t code; const char* nom; const char* court; };
    const Cas cas[] = {
        {0, "Character", "Char"}, {1, "Integer", "Int "}, {2, "Float", "Floa"}, {3, "Date", "Date"},
        {4, "Time", "Time"}, {5, "Decimal", "Deci"}, {6, "Money", "Mone"}, {7, "Logical", "Logi"},
        {8, "Numeric", "Nume"}, {9, "BFloat", "BFlo"}, {10, "LString", "LStr"}, {11, "ZString", "ZStr"},
        {12, "Note", "Note"}, {13, "LVar", "LVar"}, {14, "Unsigned Binary", "Unsi"}, {15, "AutoInc", "Auto"},
        {16, "Bit", "Bit"}, {17, "NumericSTS", "Nume"}, {18, "NumericSA", "Nume"},
        {19, "Invalid=19", "Inva"}, {-1, "Invalid=-1", "Inva"}, {255, "Invalid=255", "Inva"},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(xLIB_TypeChamp(c.code), QString::fromLatin1(c.nom)) << c.code;
        EXPECT_EQ(xLIB_TypeChamp(c.code, true), QString::fromLatin1(c.court)) << c.code;
    }
}

// A name is matched in any case, and one that is not known, the empty one included, gives -1
// without a message. The engines part only on TIME: Pervasive gives 4, while the server gives 0
// and shows a message.
TEST_F(TypesChamp, SqlTypeNames)
{
    struct Cas { const char* nom; int16_t pervasive; int16_t sqlServer; };
    const Cas cas[] = {
        {"CHARACTER", 0, 0}, {"character", 0, 0}, {"Logical", 7, 7}, {"DATE", 3, 3}, {"FLOAT", 4, 4},
        {"INTEGER", 1, 1}, {"decimal", 5, 5}, {"LVAR", 13, 13}, {"VARCHAR", -1, -1}, {"", -1, -1},
        {"time", 4, 0},
    };
    // The engine is chosen before the whole table runs, and the messages are cleared before each
    // name, so the count checked after a call belongs to that call alone.
    for (const bool pervasive : {true, false}) {
        moteur(pervasive);
        for (const Cas& c : cas) {
            boites.clear();
            EXPECT_EQ(xLIB_TypeSQLToTypeMKE(QString::fromLatin1(c.nom)), pervasive ? c.pervasive : c.sqlServer) << c.nom;
            // The table holds "time" in lower case, so the name is raised to capitals before the
            // comparison.
            const bool message = !pervasive && QString::fromLatin1(c.nom).toUpper() == QStringLiteral("TIME");
            ASSERT_EQ(boites.calls().size(), message ? 1 : 0) << c.nom;
            if (message) {
                EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Erreur : xLIB_TypeSQLToTypeMKE=TIME"));
                EXPECT_EQ(boites.calls()[0].buttons, 64);
            }
        }
    }
}

// The second argument stays at 8 throughout, so the number alone decides the result here. A number
// with no counterpart gives -1, as an unknown name does.
TEST_F(TypesChamp, SqlServerTypeNumbers)
{
    const std::pair<int16_t, int16_t> cas[] = {
        {56, 1}, {175, 0}, {58, 4}, {61, 3}, {104, 7}, {106, 5}, {35, 13}, {62, -1}, {167, -1}, {0, -1},
    };
    for (const auto& [xtype, type] : cas)
        EXPECT_EQ(xLIB_TypeSqlServerToTypeMKE(xtype, 8), type) << xtype;
}

// A number without decimals becomes the smallest integer for its digits: 1 or 2 give one byte, 3
// or 4 give two, 5 to 9 give four. From 10 digits, or with decimals, it becomes a DECIMAL sized in
// bytes, length / 2 + 1: 7 digits give 7 / 2 + 1 = 4, and 10 or 11 both give 6. A long text
// declares its length plus 4, so 100 gives LVAR(104), yet the size handed back is 4.
TEST_F(TypesChamp, ColumnDefinitions)
{
    struct Cas { int16_t genre; int16_t longueur; int16_t decimales; const char* texte; int16_t taille; int16_t type; };
    const Cas cas[] = {
        {GenreTexte, 30, 0, "CHARACTER(30)", 30, 0},
        {GenreNombre, 10, 0, "DECIMAL(6)", 6, 5},
        {GenreNombre, 7, 2, "DECIMAL(4,2)", 4, 5},
        {GenreNombre, 9, 0, "INTEGER(4)", 4, 1},
        {GenreNombre, 5, 0, "INTEGER(4)", 4, 1},
        {GenreNombre, 4, 0, "INTEGER(2)", 2, 1},
        {GenreNombre, 3, 0, "INTEGER(2)", 2, 1},
        {GenreNombre, 2, 0, "INTEGER(1)", 1, 1},
        {GenreNombre, 1, 0, "INTEGER(1)", 1, 1},
        {GenreNombre, 11, 0, "DECIMAL(6)", 6, 5},
        {GenreNombre, 1, 1, "DECIMAL(1,1)", 1, 5},
        {GenreTexteLong, 100, 0, "LVAR(104)", 4, 13},
        {GenreOuiNon, 1, 0, "LOGICAL(1)", 1, 7},
        {GenreDate, 8, 0, "DATE(4)", 4, 3},
        {GenreHeure, 6, 0, "TIME(4)", 4, 4},
    };
    for (const Cas& c : cas) {
        // Both outputs start at -9, a value no case expects, so an output left unwritten fails the
        // comparison.
        int16_t taille = -9;
        int16_t type = -9;
        EXPECT_EQ(xLIB_BatirChampSQL(c.genre, c.longueur, c.decimales, &taille, &type), QString::fromLatin1(c.texte))
            << c.genre << " " << c.longueur;
        EXPECT_EQ(taille, c.taille) << c.texte;
        EXPECT_EQ(type, c.type) << c.texte;
    }
    // The two output pointers may be left out when only the column text is wanted.
    EXPECT_EQ(xLIB_BatirChampSQL(GenreTexte, 12, 0), QStringLiteral("CHARACTER(12)"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(TypesChamp, AnUnknownKindEndsTheProgram)
{
    // 0 and 7 lie outside the valid kinds, as does a negative value. The ending state is reset and
    // the messages are cleared for each kind, so that the single message checked was shown for
    // that kind.
    for (const int16_t genre : {int16_t(0), int16_t(7), int16_t(-1)}) {
        xLIB_ReinitialiserFin();
        boites.clear();
        EXPECT_THROW(xLIB_BatirChampSQL(genre, 10, 0), rt::ProgramEnded) << genre;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("xLIB_BatirChampSQL : Type de champ invalide"));
        EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / Error ( LIBBD110 )"));
    }
}

// Flexible codes are two-character texts. "02" and "03" follow the number rules of
// ColumnDefinitions: 9 digits give a four-byte integer, and 8 digits with 3 decimals give a
// decimal of 8 / 2 + 1 = 5 bytes. For "08" the size is the full 204 for a length of 200, unlike
// the 4 that xLIB_BatirChampSQL hands back for a long text.
TEST_F(TypesChamp, FlexibleTypes)
{
    struct Cas { const char* flexible; int16_t longueur; int16_t decimales; int16_t type; int16_t taille; };
    const Cas cas[] = {
        {"01", 25, 0, 0, 25}, {"04", 6, 0, 0, 6},
        {"02", 9, 0, 1, 4}, {"02", 4, 0, 1, 2}, {"02", 2, 0, 1, 1}, {"02", 10, 0, 5, 6}, {"02", 7, 2, 5, 4},
        {"03", 3, 0, 1, 2}, {"03", 8, 3, 5, 5},
        {"05", 1, 0, 7, 1}, {"06", 8, 0, 3, 4}, {"07", 4, 0, 4, 4}, {"08", 200, 0, 13, 204},
    };
    for (const Cas& c : cas) {
        const auto d = xLIB_DefinitionFlexible(QString::fromLatin1(c.flexible), c.longueur, c.decimales);
        // A fatal check is needed here because the next lines dereference the optional.
        ASSERT_TRUE(d.has_value()) << c.flexible;
        EXPECT_EQ(d->type, c.type) << c.flexible << " " << c.longueur;
        EXPECT_EQ(d->tailleAffichee, c.taille) << c.flexible << " " << c.longueur;
    }
    // The code must match exactly: "1" is not completed to "01", and "010" is not cut down to it.
    for (const char* invalide : {"00", "09", "1", "", "AB", "010"})
        EXPECT_FALSE(xLIB_DefinitionFlexible(QString::fromLatin1(invalide), 5, 0).has_value()) << invalide;
    EXPECT_EQ(xLIB_GenreFlexible(QStringLiteral("04")), GenreTexte);
    EXPECT_EQ(xLIB_GenreFlexible(QStringLiteral("03")), GenreNombre);
}

// The eight digits, year first, are rearranged as month/day/year. The zero date goes through the
// same rearrangement and comes out as "00/00/0000", not as an empty text.
TEST_F(TypesChamp, SqlDates)
{
    const std::pair<const char*, const char*> cas[] = {
        {"20261214", "12/14/2026"}, {"00000000", "00/00/0000"}, {"18000101", "01/01/1800"},
    };
    for (const auto& [date, sql] : cas)
        EXPECT_EQ(LIB_DateSQL(QString::fromLatin1(date)), QString::fromLatin1(sql)) << date;
}

// Digits missing from a time count as zeros. Pervasive gets hours, minutes and seconds with
// colons, so the last two of eight digits are dropped; the server gets all eight digits without
// separators. For example, "0930" becomes "09:30:00" on the first and "09300000" on the second.
TEST_F(TypesChamp, SqlTimesOnEachEngine)
{
    struct Cas { const char* heure; const char* pervasive; const char* sqlServer; };
    const Cas cas[] = {
        {"0930", "09:30:00", "09300000"},
        {"093015", "09:30:15", "09301500"},
        {"2359", "23:59:00", "23590000"},
        {"00000000", "00:00:00", "00000000"},
    };
    for (const bool pervasive : {true, false}) {
        moteur(pervasive);
        for (const Cas& c : cas)
            EXPECT_EQ(LIB_HeureSQL(QString::fromLatin1(c.heure)), QString::fromLatin1(pervasive ? c.pervasive : c.sqlServer))
                << c.heure << " " << pervasive;
    }
}
