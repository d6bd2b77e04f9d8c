// The rules of a query grid print's bounds, as tables of cases: keywords found only where they
// are keywords of the statement, the conditions put before its ORDER BY, the start-before-end
// check, the highest value of a mask, the default end of a number line, and the pieces each
// line gives with its values bound.
#include "gridprint/bornes.h"
#include "database/motsClesSql.h"
#include "gridprint/requeteImpression.h"
#include "support/database/environnement.h"

using namespace vora;

namespace {

// The tables below hold plain char literals, so a case stays readable on one line; the conversion
// to QString happens where a value is used.
QString s(const char* t) { return QString::fromUtf8(t); }

} // namespace

// Messages are recorded, never shown.
class PrintBoundsKeywords : public DonneesPropres {};
class PrintBoundsRules : public DonneesPropres {};

// Each row pairs a statement with the place where the keyword must be found. The decoys are texts
// in apostrophes, names in quotes or brackets, sub-queries and longer words such as NOWHERE,
// WHERE_ or FROMAGE.
TEST_F(PrintBoundsKeywords, AreFoundOutsideTextsNamesSubQueriesAndLongerWords)
{
    struct Cas {
        const char* requete;
        const char* motCle;
        // Zero-based offset in the statement, -1 when the word is not there as a keyword.
        qsizetype debut;
        // Length of the text matched in the statement, not of the word searched: "order  by" with
        // two spaces gives 9 where ORDER BY has 8. A caller that cuts the statement at debut plus
        // the keyword's own length would be one character short.
        qsizetype longueur;
    };
    const Cas cas[] = {
        {"SELECT A FROM T ORDER BY A", "ORDER BY", 16, 8},
        {"SELECT A FROM T order  by A", "ORDER BY", 16, 9},
        {"SELECT A FROM T ORDER\nBY A", "ORDER BY", 16, 8},
        {"SELECT 'ORDER BY' AS X FROM T", "ORDER BY", -1, 0},
        {"SELECT 'it''s ORDER BY' FROM T ORDER BY X", "ORDER BY", 31, 8},
        {"SELECT \"ORDER BY\" FROM T", "ORDER BY", -1, 0},
        {"SELECT [WHERE] FROM T", "WHERE", -1, 0},
        {"SELECT A FROM T WHERE B IN (SELECT C FROM U WHERE D = 1)", "WHERE", 16, 5},
        {"SELECT A FROM (SELECT B FROM U WHERE C = 1) X", "WHERE", -1, 0},
        {"SELECT NOWHERE, WHERE_ FROM T", "WHERE", -1, 0},
        {"SELECT FROMAGE FROM T", "FROM", 15, 4},
        {"SELECT A.FROM_ FROM T", "FROM", 15, 4},
        {"SELECT A FROM T WHERE B = 1 OR C = 2", "OR", 28, 2},
        {"SELECT ORDRE, COULEUR FROM T", "OR", -1, 0},
    };
    for (const Cas& c : cas) {
        const PositionMotCle p = xChercherMotCle(s(c.requete), s(c.motCle));
        EXPECT_EQ(p.debut, c.debut) << c.requete;
        // The length is compared for a found keyword alone, so the 0 in the -1 rows is a filler
        // and not a checked value.
        if (p.trouve()) {
            EXPECT_EQ(p.longueur, c.longueur) << c.requete;
        }
    }
}

TEST_F(PrintBoundsKeywords, ConditionsGoBeforeTheOrderByOfTheStatementItself)
{
    // The pieces carry their own parentheses and outer spaces, as the bounds code builds them.
    // That is where the double spaces of the expected statements come from, and the comparison is
    // on the exact text.
    const QStringList pieces{s(" ( A = @BORNE0 ) "), s(" ( B >= @BORNE1 AND B <= @BORNE1FIN ) ")};
    struct Cas {
        const char* requete;
        const char* attendu;
    };
    // Pieces are joined by AND and put right before the statement's own ORDER BY, or at the end
    // when there is none. They open a WHERE if the statement has none and continue it with AND
    // otherwise. AND binds tighter than OR, so without the added parentheses in the last case the
    // rows with C = 1 would escape the bounds.
    const Cas cas[] = {
        {"SELECT A FROM T ORDER BY A",
         "SELECT A FROM T  WHERE  ( A = @BORNE0 )  AND  ( B >= @BORNE1 AND B <= @BORNE1FIN ) ORDER BY A"},
        {"SELECT A FROM T",
         "SELECT A FROM T WHERE  ( A = @BORNE0 )  AND  ( B >= @BORNE1 AND B <= @BORNE1FIN ) "},
        {"SELECT A FROM T WHERE C = 1 ORDER BY A",
         "SELECT A FROM T WHERE C = 1  AND  ( A = @BORNE0 )  AND  ( B >= @BORNE1 AND B <= @BORNE1FIN ) ORDER BY A"},
        // A WHERE and an ORDER BY of a sub-query or a text are not the statement's.
        {"SELECT A, 'ORDER BY WHERE' FROM T WHERE C IN (SELECT D FROM U WHERE E = 1 ORDER BY D) ORDER BY A",
         "SELECT A, 'ORDER BY WHERE' FROM T WHERE C IN (SELECT D FROM U WHERE E = 1 ORDER BY D)  AND  ( A = @BORNE0 )  AND "
         " ( B >= @BORNE1 AND B <= @BORNE1FIN ) ORDER BY A"},
        {"SELECT A FROM (SELECT A FROM U WHERE E = 1) ORDER BY A",
         "SELECT A FROM (SELECT A FROM U WHERE E = 1)  WHERE  ( A = @BORNE0 )  AND  ( B >= @BORNE1 AND B <= @BORNE1FIN ) "
         "ORDER BY A"},
        // The bounds restrict every row of an OR, not only its last term.
        {"SELECT A FROM T WHERE C = 1 OR C = 2 ORDER BY A",
         "SELECT A FROM T WHERE (C = 1 OR C = 2)  AND  ( A = @BORNE0 )  AND  ( B >= @BORNE1 AND B <= @BORNE1FIN ) "
         "ORDER BY A"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xAjouterConditionsWhere(s(c.requete), pieces), s(c.attendu)) << c.requete;
    // With no piece the statement comes back unchanged, without a dangling WHERE.
    EXPECT_EQ(xAjouterConditionsWhere(s("SELECT A FROM T ORDER BY A"), {}), s("SELECT A FROM T ORDER BY A"));
}

TEST_F(PrintBoundsRules, AStartMayNotPassItsEnd)
{
    struct Cas {
        const char* debut;
        const char* fin;
        bool numerique;
        bool valide;
    };
    // An empty or blank end sets no upper limit, so any start passes. Texts compare without regard
    // to case: "a" passes "B" although its character code is higher than that of "B". The numeric
    // flag reverses some results: 10 to 9 is in order as text, since "1" sorts before "9", but not
    // as numbers. Equal ends are valid, 2.5 and 2.50 included.
    const Cas cas[] = {
        {"B", "", false, true},      {"B", "   ", false, true},   {"A", "B", false, true},   {"B", "B", false, true},
        {"B", "A", false, false},    {"a", "B", false, false},    {"B", "a", false, true},   {" A", "B ", false, true},
        {"10", "9", false, true},   {"10", "9", true, false},    {"9", "10", true, true},   {"9", "10", false, false},
        {"", "0", true, true},       {"-5", "-6", true, false},   {"2.5", "2.50", true, true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xBornesEnOrdre(s(c.debut), s(c.fin), c.numerique), c.valide)
            << c.debut << " / " << c.fin << (c.numerique ? " numeric" : "");
}

TEST_F(PrintBoundsRules, DefaultEndsAreTheHighestValueAFieldHolds)
{
    // Literals of the mask are dropped, so (999) 999-9999 gives ten nines. A letter position gives
    // z, or Z from a > up to the next <: "a>C<?" gives z, Z, z.
    const std::pair<const char*, const char*> masques[] = {
        {">AA-999", "ZZ999"}, {"&&&", "zzz"}, {"##9", "999"}, {"a>C<?", "zZz"}, {"(999) 999-9999", "9999999999"}, {"", ""},
    };
    for (const auto& [masque, attendu] : masques)
        EXPECT_EQ(xPlusGrandeValeurMasque(s(masque)), s(attendu)) << masque;
    // For 1 to 4 the count is the longest run of nines that a signed integer of that many bytes
    // can hold, for instance 9999 under 32767 for 2. The other lengths tried, 0 and 8, both give
    // eleven nines.
    const std::pair<int16_t, int> longueurs[] = {{1, 2}, {2, 4}, {3, 6}, {4, 9}, {0, 11}, {8, 11}};
    for (const auto& [longueur, n] : longueurs)
        EXPECT_EQ(xFinNumeriqueDefaut(longueur), QString(n, u'9')) << longueur;
    // These two lists are samples, not the whole range: 9, 10 and 12 appear in neither, so a
    // change to them would go unnoticed here.
    for (int16_t type : {0, 1, 3, 4, 5, 7, 13})
        EXPECT_TRUE(xTypeBorneAdmis(type)) << type;
    for (int16_t type : {2, 6, 8, 11, 14, -1})
        EXPECT_FALSE(xTypeBorneAdmis(type)) << type;
}

// The last enabled line gives a range with two parameters, and an enabled line before it gives an
// equality with one. Parameter names take the index of the line, not a running count: after a
// logical line at index 0, which binds nothing, the next line still uses BORNE1.
TEST_F(PrintBoundsRules, EachLineGivesItsPieceWithItsValuesBound)
{
    struct Cas {
        const char* nom;
        QList<LigneBorne> lignes;
        QStringList pieces;
        // The complete list expected after the call, in order; it is empty when the pieces need no
        // bound value.
        ParametresSQL parametres;
    };
    const LigneBorne nomDupont{s("NOM"), kBorneCaractere, s("DUPONT"), s("DUPONT"), true};
    // A logical value is written into the statement instead of being bound, so anything but its
    // two words must come out as FALSE. Empty values differ by type: an empty text start is bound
    // as it is, while an empty date start drops its half of the condition and its parameter.
    const Cas cas[] = {
        {"one text range, its apostrophe bound as typed",
         {{s("NOM"), kBorneCaractere, s("D'ARC"), s("DUPONT"), true}},
         {s(" ( NOM >= @BORNE0 AND NOM <= @BORNE0FIN ) ")},
         {{s("BORNE0"), s("D'ARC")}, {s("BORNE0FIN"), s("DUPONT")}}},
        {"an equality before the range of the last enabled line",
         {nomDupont, {s("CLE"), kBorneEntier, s("0"), s("99"), true}},
         {s(" ( NOM = @BORNE0 ) "), s(" ( CLE >= @BORNE1 AND CLE <= @BORNE1FIN ) ")},
         {{s("BORNE0"), s("DUPONT")}, {s("BORNE1"), s("0")}, {s("BORNE1FIN"), s("99")}}},
        {"disabled lines after the last enabled one take no part",
         {{s("NOM"), kBorneCaractere, s("A"), s("B"), true}, {s("CLE"), kBorneEntier, s("0"), s("99"), false}},
         {s(" ( NOM >= @BORNE0 AND NOM <= @BORNE0FIN ) ")},
         {{s("BORNE0"), s("A")}, {s("BORNE0FIN"), s("B")}}},
        {"no line enabled: line 0 still gives its range",
         {{s("NOM"), kBorneCaractere, s(""), s("zzz"), false}},
         {s(" ( NOM >= @BORNE0 AND NOM <= @BORNE0FIN ) ")},
         {{s("BORNE0"), s("")}, {s("BORNE0FIN"), s("zzz")}}},
        {"a logical line compares with its word, wherever it stands",
         {{s("ACTIF"), kBorneLogique, s("TRUE"), s(""), true}, {s("NOM"), kBorneCaractere, s("A"), s("B"), true}},
         {s(" ( ACTIF = TRUE ) "), s(" ( NOM >= @BORNE1 AND NOM <= @BORNE1FIN ) ")},
         {{s("BORNE1"), s("A")}, {s("BORNE1FIN"), s("B")}}},
        {"an unchecked logical line alone",
         {{s("ACTIF"), kBorneLogique, s("FALSE"), s(""), true}},
         {s(" ( ACTIF = FALSE ) ")},
         {}},
        {"a logical line never carries another text",
         {{s("ACTIF"), kBorneLogique, s("1) OR (1 = 1"), s(""), true}},
         {s(" ( ACTIF = FALSE ) ")},
         {}},
        {"a date range binds its dates as mm/dd/yyyy",
         {{s("NAISSANCE"), kBorneDate, s("20240105"), s("20241231"), true}},
         {s(" ( NAISSANCE >= @BORNE0 AND NAISSANCE <= @BORNE0FIN ) ")},
         {{s("BORNE0"), s("01/05/2024")}, {s("BORNE0FIN"), s("12/31/2024")}}},
        {"an empty date start bounds the date above only",
         {{s("NAISSANCE"), kBorneDate, s(""), s("20241231"), true}},
         {s(" ( NAISSANCE <= @BORNE0FIN ) ")},
         {{s("BORNE0FIN"), s("12/31/2024")}}},
        {"an empty date equality before the range adds nothing",
         {{s("NAISSANCE"), kBorneDate, s(""), s(""), true}, {s("NOM"), kBorneCaractere, s("A"), s("B"), true}},
         {s(" ( NOM >= @BORNE1 AND NOM <= @BORNE1FIN ) ")},
         {{s("BORNE1"), s("A")}, {s("BORNE1FIN"), s("B")}}},
    };
    for (const Cas& c : cas) {
        // The list starts with a leftover entry, so the comparison below also proves that the call
        // empties it before adding its own parameters.
        ParametresSQL p{{s("ancien"), s("x")}};
        QString resume;
        EXPECT_EQ(xConditionsBornes(REQNULL, c.lignes, p, resume), c.pieces) << c.nom;
        EXPECT_EQ(p, c.parametres) << c.nom;
    }
}

// The same statement and line go through three calls that differ in the restriction and in the
// flag that turns the bounds on. The last call, with restriction 0 and the flag set, is the one
// that changes the statement.
TEST_F(PrintBoundsRules, AnalyseRequeteLeavesTheStatementAloneWithoutBoundsOrRestriction)
{
    const QString requete = s("SELECT NOM FROM CLIENT01 ORDER BY NOM");
    const QList<LigneBorne> lignes{{s("NOM"), kBorneCaractere, s("A"), s("B"), true}};
    ParametresSQL p;
    QString msg;
    EXPECT_EQ(xAnalyseRequeteBornes(REQNULL, requete, lignes, 0, false, p, msg), requete) << "bounds tab hidden";
    EXPECT_TRUE(p.isEmpty());
    EXPECT_EQ(xAnalyseRequeteBornes(REQNULL, requete, lignes, 3, true, p, msg), requete) << "restriction 3";
    EXPECT_EQ(xAnalyseRequeteBornes(REQNULL, requete, lignes, 0, true, p, msg),
              s("SELECT NOM FROM CLIENT01  WHERE  ( NOM >= @BORNE0 AND NOM <= @BORNE0FIN ) ORDER BY NOM"));
    // One range binds two values, BORNE0 and BORNE0FIN.
    EXPECT_EQ(p.size(), 2);
    // The message shows the values themselves between apostrophes, while the statement holds just
    // their parameter names.
    EXPECT_TRUE(msg.contains(s("'A'")) && msg.contains(s("'B'"))) << msg.toStdString();
}
