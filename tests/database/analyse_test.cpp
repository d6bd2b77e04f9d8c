// The SQL analysis and the dialect conversion: every example and edge case as a row, run on
// the engines it names, with the messages shown and the program's end.
#include "core/contexte.h"
#include "database/analyse.h"
#include "support/database/environnement.h"

#include <QStringList>

using namespace vora;

namespace {

// Values are bits, so PS is P | S and the test loop picks a run with a mask: a PS row gives 3 & 1
// = 1 and 3 & 2 = 2 and runs on both engines, while a P row gives 1 & 2 = 0 and is skipped on SQL
// Server.
enum Moteurs { P = 1, S = 2, PS = 3 };
// EXEC: the statement as it runs, its names marked after the analysis.
enum Options { DEV = 1, VERIF = 2, ORDRE = 4, ECRITURE = 8, ANSI = 16, EXEC = 32, TOUT = DEV | VERIF | ORDRE };

// One row of the table: a statement, the conditions it is analysed under, and what must come out.
// The fields are filled by position, so a new field has to go at the end or every row must change.
// Some tests below declare a local type of the same name, which hides this one inside them.
struct Cas {
    // Printed with the engine's name in each failure of the row, so a text that is unique in the
    // table leads straight to it.
    const char* nom;
    // Mask of Moteurs. A statement whose result differs between engines needs one row for each,
    // because a row holds a single expected text.
    int moteurs;
    // Mask of Options. DEV, VERIF and ORDRE become global settings in preparer, ECRITURE and ANSI
    // become fields of the request, and EXEC adds a second call after the analysis.
    int options;
    const char* sql;
    // Return code of the last call made, 0 or 1 in this table. A message does not imply 1: the row
    // that reports a SELECT without ORDER BY still expects 0. It is not compared when the program
    // is expected to end.
    int16_t resultat;
    // An empty text and nullptr differ: with an empty text the return code is still compared and
    // only the engine text is left unchecked.
    const char* moteur;      // TexteMoteur expected; nullptr when the program ends
    // Only the start of each message is written here. The test adds an empty line and the
    // statement itself, so a head must hold no "|" and must keep its closing blank where it has
    // one.
    const char* messages;    // message heads, "|" between them; "" for none
    // Names are listed in the order of their slots and spelled as the request must keep them, with
    // the "@". An empty text requires that no parameter was recorded.
    const char* parametres;  // parameter names, "|" between them
};

// Expected texts are exact, blanks included: DECIMAL(5,2) must become DECIMAL(10,2), DECIMAL(7)
// must become DECIMAL(14), and a TIME column leaves two blanks before FLOAT. Many statements come
// in pairs that differ in engine or options, which shows what causes a change: the UNION row is
// refused with TOUT and passes with 0. When a rule changes, look for the other half of the pair
// too.
const Cas kCas[] = {
    // Commands.
    {"minuscules hors développement", PS, 0, "select * from T", 0, "select * from T", "", ""},
    {"minuscules en développement", PS, DEV, "select * from T", 1, "select * from T",
     "xLIB_AnalyserRequete : Commande invalide ( Minuscule )", ""},
    {"blanc en tête", PS, DEV, " SELECT * FROM T ORDER BY A", 1, "", "xLIB_AnalyserRequete : Commande invalide ( car. blanc )", ""},
    {"aucun blanc", PS, DEV, "COMMIT", 1, "", "xLIB_AnalyserRequete : Commande invalide ( car. blanc )", ""},
    {"blanc en tête hors développement", PS, 0, "  SELECT * FROM T ORDER BY A  ", 0, "SELECT * FROM T ORDER BY A", "", ""},
    // A tab or a line break is a blank: the command ends there, and white space of any kind
    // around the text is left out.
    {"saut de ligne après la commande", PS, TOUT, "SELECT\r\n*\r\nFROM VORTAB01\r\nORDER BY VORTAB01_P", 0,
     "SELECT\r\n*\r\nFROM VORTAB01\r\nORDER BY NOMTABLE, LANGUE, VALEUR", "", ""},
    {"tabulations sans blanc", PS, DEV, "SELECT\t*\tFROM\tVORTAB01", 0, "SELECT\t*\tFROM\tVORTAB01", "", ""},
    {"tabulation en tête", PS, DEV, "\tSELECT * FROM T ORDER BY A", 1, "", "xLIB_AnalyserRequete : Commande invalide ( car. blanc )", ""},
    {"sauts de ligne autour hors développement", S, 0, "\r\n\tSELECT\t* FROM VORTAB01 WHERE A = @X\nORDER BY VORTAB01_P\r\n", 0,
     "SELECT\t* FROM VORTAB01 WHERE A = ?\nORDER BY NOMTABLE, LANGUE, VALEUR", "", "@X"},
    {"SELECT sans FROM", PS, 0, "SELECT A", 1, "SELECT A", "xLIB_AnalyserRequete : 'Erreur : SELECT sans FROM", ""},
    {"@@version", PS, TOUT, "SELECT @@version", 0, "SELECT @@version", "", ""},

    // ORDER BY.
    {"DESC refusé", PS, 0, "SELECT * FROM VORTAB01 ORDER BY LANGUE DESC", 1, "SELECT * FROM VORTAB01 ORDER BY LANGUE DESC",
     "xLIB_AnalyserRequete : 'Order BY avec DESC non supporté'", ""},
    {"index développé", P, TOUT, "SELECT * FROM VORUSA04 WHERE NOSTATION = @NoStation AND TACHE > @Tache ORDER BY VORUSA04_P", 0,
     "SELECT * FROM VORUSA04 WHERE NOSTATION = @NoStation AND TACHE > @Tache ORDER BY NOSTATION, TACHE", "", ""},
    {"index développé et paramètres", S, TOUT, "SELECT * FROM VORUSA04 WHERE NOSTATION = @NoStation AND TACHE > @Tache ORDER BY VORUSA04_P", 0,
     "SELECT * FROM VORUSA04 WHERE NOSTATION = ? AND TACHE > ? ORDER BY NOSTATION, TACHE", "", "@NoStation|@Tache"},
    // Index and table names are case-blind.
    {"index en minuscules", P, TOUT, "SELECT * FROM VORUSA04 ORDER BY vorusa04_p", 0, "SELECT * FROM VORUSA04 ORDER BY NOSTATION, TACHE",
     "", ""},
    {"table en minuscules", PS, TOUT, "SELECT * FROM vorusa04 ORDER BY VorUsa04_P", 0, "SELECT * FROM vorusa04 ORDER BY NOSTATION, TACHE",
     "", ""},
    {"index inconnu", PS, 0, "SELECT * FROM VORTAB01 ORDER BY NO_CHAMP", 0, nullptr,
     "xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Index non trouvé' ", ""},
    {"partie d'un nom d'index", PS, 0, "SELECT * FROM VORUSA04 ORDER BY SA04_P", 0, nullptr,
     "xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Index non trouvé' ", ""},
    {"index d'une autre table", PS, TOUT, "SELECT * FROM VORTAB01 ORDER BY VORUSA04_P", 0, nullptr,
     "xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Order BY' ", ""},
    {"colonnes sans index", PS, TOUT, "SELECT * FROM VORTAB01 ORDER BY LANGUE, VALEUR", 0,
     "SELECT * FROM VORTAB01 ORDER BY LANGUE, VALEUR", "", ""},
    {"sans ORDER BY", PS, TOUT, "SELECT * FROM VORTAB01 WHERE A = 1", 0, "SELECT * FROM VORTAB01 WHERE A = 1",
     "xLIB_AnalyserRequete : Requete sans 'Order BY'", ""},
    {"sans ORDER BY, vérification suspendue", PS, DEV | VERIF, "SELECT * FROM VORTAB01 WHERE A = 1", 0,
     "SELECT * FROM VORTAB01 WHERE A = 1", "", ""},
    {"sans ORDER BY, table exemptée", PS, TOUT, "SELECT * FROM libtmp01 WHERE A = 1", 0, "SELECT * FROM libtmp01 WHERE A = 1", "", ""},
    {"sans ORDER BY, agrégat", PS, TOUT, "SELECT COUNT(*) FROM VORTAB01", 0, "SELECT COUNT(*) FROM VORTAB01", "", ""},
    {"ORDER BY mal écrit", PS, TOUT, "SELECT * FROM VORTAB01 WHERE A = (1)ORDER BY A", 1, "SELECT * FROM VORTAB01 WHERE A = (1)ORDER BY A",
     "xLIB_AnalyserRequete : Erreur 'Order BY'", ""},
    {"agrégat avec ORDER BY", PS, TOUT, "SELECT COUNT(*) FROM VORTAB01 ORDER BY VORTAB01_P", 0, "SELECT COUNT(*) FROM VORTAB01",
     "xLIB_AnalyserRequete : 'Syntaxe invalide: Aggregate Function avec ORDER BY'", ""},
    {"agrégat avec ORDER BY hors développement", P, 0, "SELECT MAX(A) FROM VORTAB01 ORDER BY VORTAB01_P", 0,
     "SELECT MAX(A) FROM VORTAB01 ORDER BY NOMTABLE, LANGUE, VALEUR", "", ""},
    {"SELECT 0 sans ORDER BY", P, TOUT, "SELECT 0 FROM VORLCK01 WHERE NOMFILEATTENTE BEGINS WITH 'A'", 0,
     "SELECT 0 FROM VORLCK01 WHERE NOMFILEATTENTE BEGINS WITH 'A'", "", ""},
    {"SELECT 0 et BEGINS WITH", S, TOUT, "SELECT 0 FROM VORLCK01 WHERE NOMFILEATTENTE BEGINS WITH 'A'", 0,
     "SELECT 0 AS NB FROM VORLCK01 WHERE NOMFILEATTENTE LIKE 'A%'", "", ""},

    // Parameters.
    {"deux paramètres", S, 0, "SELECT * FROM T WHERE A = @X AND B = @Y ORDER BY A", 0,
     "SELECT * FROM T WHERE A = ? AND B = ? ORDER BY A", "", "@X|@Y"},
    {"paramètre entre parenthèses", S, 0, "SELECT * FROM T WHERE (A = @X) ORDER BY A", 0, "SELECT * FROM T WHERE (A = ?) ORDER BY A", "", "@X"},
    {"paramètres d'une liste", S, 0, "SELECT * FROM T WHERE A IN (@A,@B, @C) ORDER BY A", 0,
     "SELECT * FROM T WHERE A IN (?,?, ?) ORDER BY A", "", "@A|@B|@C"},
    {"paramètres sur Pervasive", P, 0, "SELECT * FROM T WHERE A = @X ORDER BY A", 0, "SELECT * FROM T WHERE A = @X ORDER BY A", "", ""},
    {"@ dans une chaîne", S, 0, "SELECT * FROM T WHERE MEL = 'a@b.com' AND A = @X ORDER BY A", 0,
     "SELECT * FROM T WHERE MEL = 'a@b.com' AND A = ? ORDER BY A", "", "@X"},
    // A name ends at the first character that cannot be part of one; what follows stays.
    {"paramètre suivi d'une tabulation", S, 0, "SELECT * FROM T WHERE A >= @X\tAND B <> 'x' ORDER BY A", 0,
     "SELECT * FROM T WHERE A >= ?\tAND B <> 'x' ORDER BY A", "", "@X"},
    {"paramètres suivis de fins de ligne", S, 0, "SELECT * FROM T WHERE A >= @Bas\r\n AND A <= @Haut\nORDER BY A", 0,
     "SELECT * FROM T WHERE A >= ?\r\n AND A <= ?\nORDER BY A", "", "@Bas|@Haut"},
    {"paramètres collés aux opérateurs", S, 0, "SELECT * FROM T WHERE A>=@X_1+1 AND B<>@Y;", 0,
     "SELECT * FROM T WHERE A>=?+1 AND B<>?;", "", "@X_1|@Y"},
    // A name is matched whole, in any case; a statement's WHERE names are marked as a SELECT's
    // where it runs (the analysis leaves them as written); an "@" left anywhere else outside
    // quotes never reaches the server.
    {"nom début d'un autre", S, 0, "UPDATE T SET A = 1 WHERE B = @NOMCLIENT OR C = @nom", 0,
     "UPDATE T SET A = 1 WHERE B = @NOMCLIENT OR C = @nom", "", ""},
    {"nom début d'un autre à l'exécution", S, EXEC, "UPDATE T SET A = 1 WHERE B = @NOMCLIENT OR C = @nom", 0,
     "UPDATE T SET A = 1 WHERE B = ? OR C = ?", "", "@NOMCLIENT|@nom"},
    {"nom début d'un autre écrit avant lui", S, 0, "UPDATE T SET A = @NOMCLIENT WHERE B = @NOM", 0,
     "UPDATE T SET A = @NOMCLIENT WHERE B = @NOM", "", ""},
    {"nom début d'un autre écrit avant lui à l'exécution", S, EXEC, "UPDATE T SET A = @NOMCLIENT WHERE B = @NOM", 1,
     "UPDATE T SET A = @NOMCLIENT WHERE B = ?", "xLIB_AnalyserRequete : Paramètre hors de la clause WHERE ( @NOMCLIENT )",
     "@NOM"},
    {"même nom hors WHERE", S, 0, "UPDATE T SET A = @cle WHERE B = @Cle", 0, "UPDATE T SET A = @cle WHERE B = @Cle", "", ""},
    {"même nom hors WHERE à l'exécution", S, EXEC, "UPDATE T SET A = @cle WHERE B = @Cle", 1,
     "UPDATE T SET A = ? WHERE B = @Cle", "xLIB_AnalyserRequete : Paramètre hors de la clause WHERE ( @Cle )", "@Cle"},
    {"DELETE à l'exécution", S, EXEC, "DELETE FROM T\r\nWHERE A = @Bas -- @x\r\n", 0, "DELETE FROM T\r\nWHERE A = ?", "", "@Bas"},
    {"nom dans la liste du SELECT", S, 0, "SELECT A, @X FROM T WHERE B = 1 ORDER BY A", 1,
     "SELECT A, @X FROM T WHERE B = 1 ORDER BY A", "xLIB_AnalyserRequete : Paramètre hors de la clause WHERE ( @X )", ""},
    {"nom après ORDER BY", S, 0, "SELECT * FROM T WHERE A = @X ORDER BY @Y", 1, "SELECT * FROM T WHERE A = ? ORDER BY @Y",
     "xLIB_AnalyserRequete : Paramètre hors de la clause WHERE ( @Y )", "@X"},
    {"@ sans nom", S, 0, "DELETE FROM T WHERE A = @ ", 0, "DELETE FROM T WHERE A = @", "", ""},
    {"@ sans nom à l'exécution", S, EXEC, "DELETE FROM T WHERE A = @ ", 1, "DELETE FROM T WHERE A = @",
     "xLIB_AnalyserRequete : Paramètre hors de la clause WHERE ( @ )", ""},
    {"@ dans une chaîne et un nom entre guillemets", S, 0, "UPDATE T SET A = '@x', \"B@\" = 1 WHERE C = @Y\r\n", 0,
     "UPDATE T SET A = '@x', \"B@\" = 1 WHERE C = @Y", "", ""},
    {"@ dans une chaîne et un nom entre guillemets à l'exécution", S, EXEC,
     "UPDATE T SET A = '@x', \"B@\" = 1 WHERE C = @Y\r\n", 0, "UPDATE T SET A = '@x', \"B@\" = 1 WHERE C = ?", "", "@Y"},
    {"noms d'une instruction sur Pervasive à l'exécution", P, EXEC, "UPDATE T SET A = @cle WHERE B = @cle", 0,
     "UPDATE T SET A = @cle WHERE B = @cle", "", ""},
    // Comments are white space: left out of what the engine receives, read by no rule.
    {"commentaires", PS, 0, "SELECT * FROM T -- l'index\r\nWHERE A = 'x--' /* ORDER BY B */ ORDER BY A -- fin", 0,
     "SELECT * FROM T  \r\nWHERE A = 'x--'   ORDER BY A", "", ""},
    {"commentaire et paramètres", S, 0, "SELECT * FROM T WHERE A = @X /* @Y ' */ AND B = @Z -- @W\nORDER BY A", 0,
     "SELECT * FROM T WHERE A = ?   AND B = ?  \nORDER BY A", "", "@X|@Z"},
    {"commande après un commentaire", PS, DEV, "/* note */ select * from T", 1, "",
     "xLIB_AnalyserRequete : Commande invalide ( Minuscule )", ""},
    {"commentaire non fermé", PS, 0, "DELETE FROM T /* WHERE A = 1", 0, "DELETE FROM T /* WHERE A = 1", "", ""},
    {"mot de passe tel quel", PS, 0, "SET SECURITY = a--b/*c*/d", 0, "SET SECURITY = a--b/*c*/d", "", ""},
    {"valeur d'un SET écrite telle quelle", PS, 0, "SET SECURITY = Mot@Passe", 0, "SET SECURITY = Mot@Passe", "", ""},
    {"noms hors WHERE sur Pervasive", P, 0, "UPDATE T SET A = @cle WHERE B = @cle", 0, "UPDATE T SET A = @cle WHERE B = @cle", "",
     ""},

    // Joins.
    {"(+) gardé", P, 0, "SELECT T1.A FROM T1, T2 WHERE T1.K = T2.K(+) ORDER BY T1.A", 0,
     "SELECT T1.A FROM T1, T2 WHERE T1.K = T2.K(+) ORDER BY T1.A", "", ""},
    {"(+) retiré", S, 0, "SELECT T1.A FROM T1, T2 WHERE T1.K = T2.K(+) ORDER BY T1.A", 0,
     "SELECT T1.A FROM T1, T2 WHERE T1.K = T2.K ORDER BY T1.A", "", ""},
    {"(+) sans LEFT OUTER JOIN", P, TOUT, "SELECT T1.A FROM T1, T2 WHERE T1.K = T2.K(+) ORDER BY T1.A", 0,
     "SELECT T1.A FROM T1, T2 WHERE T1.K = T2.K(+) ORDER BY T1.A",
     "xLIB_AnalyserRequete : 'Syntaxe invalide pour Outer join : (+) sans LEFT OUTER JOIN'", ""},
    {"jointure réécrite", P, 0,
     "SELECT A.X, B.Y FROM T1 AS A LEFT OUTER JOIN T2 AS B ON A.K1 = B.K1 AND A.K2 = B.K2 WHERE A.Z = 1 ORDER BY A.X", 0,
     "SELECT A.X, B.Y FROM T1 A,T2 B WHERE A.K1 = B.K1(+) AND A.K2 = B.K2(+) AND A.Z = 1 ORDER BY A.X", "", ""},
    {"jointure en développement", P, TOUT,
     "SELECT A.X, B.Y FROM T1 AS A LEFT OUTER JOIN T2 AS B ON A.K1 = B.K1 AND A.K2 = B.K2 WHERE A.Z = 1 ORDER BY A.X", 0,
     "SELECT A.X, B.Y FROM T1 A,T2 B WHERE A.K1 = B.K1(+) AND A.K2 = B.K2(+) AND A.Z = 1 ORDER BY A.X",
     "xLIB_AnalyserRequete : 'Syntaxe invalide pour Outer join : LEFT OUTER JOIN sans (+)'", ""},
    {"jointure gardée", S, 0,
     "SELECT A.X, B.Y FROM T1 AS A LEFT OUTER JOIN T2 AS B ON A.K1 = B.K1(+) WHERE A.Z = 1 ORDER BY A.X", 0,
     "SELECT A.X, B.Y FROM T1 AS A LEFT OUTER JOIN T2 AS B ON A.K1 = B.K1 WHERE A.Z = 1 ORDER BY A.X", "", ""},
    {"jointure sans ORDER BY", P, 0, "SELECT A.X FROM T1 A LEFT OUTER JOIN T2 B ON A.K = B.K(+)", 0,
     "SELECT A.X FROM T1 A,T2 B WHERE A.K = B.K(+)", "", ""},
    {"deux jointures", P, 0,
     "SELECT A.X FROM T1 A LEFT OUTER JOIN T2 B ON A.K = B.K(+) LEFT OUTER JOIN T3 C ON B.J = C.J(+) WHERE A.Z = 1 ORDER BY A.X", 0,
     "SELECT A.X FROM T1 A,T2 B,T3 C WHERE A.K = B.K(+) AND B.J = C.J(+) AND A.Z = 1 ORDER BY A.X", "", ""},
    {"jointure illisible", P, 0, "SELECT * FROM T1 INNER JOIN T2 ON T1.K = T2.K ORDER BY T1.K", 0,
     "SELECT * FROM T1 INNER JOIN T2 ON T1.K = T2.K ORDER BY T1.K", "xLIB_RequeteConvertirEnRequeteAvecJoin : Syntaxe invalide ", ""},
    {"jointure illisible sur SQL Server", S, 0, "SELECT * FROM T1 INNER JOIN T2 ON T1.K = T2.K ORDER BY T1.K", 0,
     "SELECT * FROM T1 INNER JOIN T2 ON T1.K = T2.K ORDER BY T1.K", "", ""},
    {"condition de jointure avec (", P, DEV, "SELECT A.X FROM T1 A LEFT OUTER JOIN T2 B ON (A.K = B.K(+)) ORDER BY A.X", 0, nullptr,
     "xLIB_RequeteConvertirEnRequeteAvecJoin : Syntaxe invalide ", ""},
    {"condition de jointure avec OR", P, DEV, "SELECT A.X FROM T1 A LEFT OUTER JOIN T2 B ON A.K = B.K OR A.J = B.J ORDER BY A.X", 0,
     nullptr, "xLIB_RequeteConvertirEnRequeteAvecJoin : Syntaxe invalide ", ""},
    {"index qualifié", S, 0, "SELECT A.NOSTATION FROM VORUSA04 A, VORTAB01 B WHERE A.X = B.X ORDER BY VORUSA04_P", 0,
     "SELECT A.NOSTATION FROM VORUSA04 A, VORTAB01 B WHERE A.X = B.X ORDER BY A.NOSTATION, A.TACHE", "", ""},
    {"index non qualifié sur Pervasive", P, 0, "SELECT A.NOSTATION FROM VORUSA04 A, VORTAB01 B WHERE A.X = B.X ORDER BY VORUSA04_P", 0,
     "SELECT A.NOSTATION FROM VORUSA04 A, VORTAB01 B WHERE A.X = B.X ORDER BY NOSTATION, TACHE", "", ""},
    {"index qualifié par la table", S, 0, "SELECT * FROM VORUSA04, VORTAB01 ORDER BY VORUSA04_P", 0,
     "SELECT * FROM VORUSA04, VORTAB01 ORDER BY VORUSA04.NOSTATION, VORUSA04.TACHE", "", ""},
    {"index qualifié dans une jointure", S, 0,
     "SELECT U.TACHE FROM VORUSA04 AS U LEFT OUTER JOIN T2 AS B ON U.K = B.K(+) ORDER BY VORUSA04_P", 0,
     "SELECT U.TACHE FROM VORUSA04 AS U LEFT OUTER JOIN T2 AS B ON U.K = B.K ORDER BY U.NOSTATION, U.TACHE", "", ""},
    {"index qualifié, texte ANSI", S, ANSI,
     "SELECT U.TACHE FROM VORUSA04 AS U LEFT OUTER JOIN T2 AS B ON U.K = B.K ORDER BY VORUSA04_P", 0,
     "SELECT U.TACHE FROM VORUSA04 AS U LEFT OUTER JOIN T2 AS B ON U.K = B.K ORDER BY U.NOSTATION, U.TACHE", "", ""},
    {"index d'une table secondaire", S, 0, "SELECT * FROM VORTAB01 B, VORUSA04 A ORDER BY VORUSA04_P", 0, nullptr,
     "xLIB_ConvertirNomDindexEnListeDeChamps : Erreur 'Trié sur table secondaire' ", ""},
    {"table secondaire sur Pervasive", P, 0, "SELECT * FROM VORTAB01 B, VORUSA04 A ORDER BY VORUSA04_P", 0,
     "SELECT * FROM VORTAB01 B, VORUSA04 A ORDER BY NOSTATION, TACHE", "", ""},

    // Development checks.
    {"mot réservé", PS, DEV, "SELECT * FROM T FOR UPDATE ORDER BY A", 1, "SELECT * FROM T FOR UPDATE ORDER BY A",
     "xLIB_AnalyserRequete : 'Syntaxe invalide' = Mot réservé ( OFF, FOR )", ""},
    {"colonne ambiguë", PS, TOUT, "SELECT A, B FROM T1, T2 WHERE T1.K = T2.K ORDER BY A", 0,
     "SELECT A, B FROM T1, T2 WHERE T1.K = T2.K ORDER BY A", "xLIB_AnalyserRequete : Nom de colonne ambiguë", ""},
    {"écriture avec jointure", PS, TOUT | ECRITURE, "SELECT * FROM T1, T2 WHERE T1.K = T2.K ORDER BY T1.K", 0,
     "SELECT * FROM T1, T2 WHERE T1.K = T2.K ORDER BY T1.K", "xLIB_AnalyserRequete : SQL_ECRITURE avec un JOIN", ""},
    {"écriture sans SELECT *", PS, TOUT | ECRITURE, "SELECT A FROM T ORDER BY A", 0, "SELECT A FROM T ORDER BY A",
     "xLIB_AnalyserRequete : SQL_ECRITURE <> SELECT * FROM", ""},
    {"SELECT avec ??", PS, TOUT, "SELECT ?? FROM T ORDER BY A", 0, "SELECT ?? FROM T ORDER BY A", "xLIB_AnalyserRequete : SELECT avec ??", ""},
    {"UNION", PS, TOUT, "SELECT A FROM T UNION SELECT A FROM U ORDER BY A", 1, "SELECT A FROM T UNION SELECT A FROM U ORDER BY A",
     "xLIB_AnalyserRequete : Erreur 'UNION' = ", ""},
    {"UNION hors développement", PS, 0, "SELECT A FROM T UNION SELECT A FROM U ORDER BY A", 0,
     "SELECT A FROM T UNION SELECT A FROM U ORDER BY A", "", ""},
    {"-1 booléen", PS, TOUT, "SELECT * FROM T WHERE ACTIF = -1 ORDER BY A", 0, "SELECT * FROM T WHERE ACTIF = -1 ORDER BY A",
     "xLIB_AnalyserRequete : Si la valeur -1 représente un booléen, la remplacer par 'TRUE'", ""},
    {"-1 en fin de texte", PS, DEV | VERIF, "UPDATE T SET ACTIF = -1", 0, "UPDATE T SET ACTIF = -1",
     "xLIB_AnalyserRequete : Si la valeur -1 représente un booléen, la remplacer par 'TRUE'", ""},
    {"-10 n'est pas un booléen", PS, TOUT, "SELECT * FROM T WHERE N = -10 ORDER BY A", 0, "SELECT * FROM T WHERE N = -10 ORDER BY A", "", ""},

    // SQL Server dialect.
    {"types de CREATE TABLE", S, 0, "CREATE TABLE T (A DECIMAL(5,2), B LVAR(100), C LOGICAL(1))", 0,
     "CREATE TABLE T (A DECIMAL(10,2), B TEXT, C BIT)", "", ""},
    {"CREATE TABLE sur Pervasive", P, 0, "CREATE TABLE T (A DECIMAL(5,2), B LVAR(100), C LOGICAL(1))", 0,
     "CREATE TABLE T (A DECIMAL(5,2), B LVAR(100), C LOGICAL(1))", "", ""},
    {"USING et types", S, 0, "CREATE TABLE T1 USING 'T1.MKD' (A INTEGER(4), D DATE(4), H TIME(4), N LVAR(20004), M DECIMAL(7))", 0,
     "CREATE TABLE T1 (A INT, D DATETIME, H  FLOAT, N TEXT, M DECIMAL(14))", "", ""},
    {"PAGESIZE après USING", S, 0, "CREATE TABLE T1 USING 'T1.MKD' PAGESIZE 4096 (A INTEGER(4))", 0,
     "CREATE TABLE T1 (A INT)", "", ""},
    {"PAGESIZE avant USING", S, 0, "CREATE TABLE T1 PAGESIZE 2560 USING 'T1.MKD' (A INTEGER(4))", 0,
     "CREATE TABLE T1 (A INT)", "", ""},
    {"PAGESIZE seul", S, 0, "CREATE TABLE T1 pagesize 4096(A CHARACTER(4), PAGESIZE INTEGER(4))", 0,
     "CREATE TABLE T1(A CHARACTER(4), PAGESIZE INT)", "", ""},
    {"LVAR sans parenthèse fermante", S, 0, "CREATE TABLE T (B LVAR(100", 0, "CREATE TABLE T (B LVAR(100", "", ""},
    {"ALTER TABLE DROP", S, 0, "ALTER TABLE T DROP C", 0, "ALTER TABLE T DROP COLUMN C", "", ""},
    {"CREATE INDEX", S, 0, "CREATE UNIQUE INDEX T_P ON T (A MOD, B MOD) 'MINACCEN.ALT'", 0,
     "CREATE UNIQUE INDEX T_P ON T (A, B)  ", "", ""},
    // A stored model or a caller may write the engine's words in any case.
    {"types en minuscules", S, 0, "create table T1 using 'T1.MKD' (A integer(4), N lvar(20004), M decimal(7), C logical(1))", 0,
     "create table T1 (A INT, N TEXT, M decimal(14), C BIT)", "", ""},
    {"ALTER TABLE DROP en minuscules", S, 0, "alter table T drop C", 0, "alter table T DROP COLUMN C", "", ""},
    {"CREATE INDEX en minuscules", S, 0, "create unique index T_P on T (A mod, B Mod) 'minaccen.alt'", 0,
     "create unique index T_P on T (A, B)  ", "", ""},
    // A definition laid out with tabs and line breaks is read word by word all the same.
    {"CREATE TABLE sur plusieurs lignes", S, 0,
     "CREATE\tTABLE T1 USING 'T1.MKD' (\r\n\tA\tINTEGER(4),\r\n\tC\tLOGICAL(1),\r\n\tN\tCHARACTER(10)\r\n)", 0,
     "CREATE TABLE T1 ( A INT, C BIT, N CHARACTER(10) )", "", ""},
    {"CREATE INDEX sur plusieurs lignes", S, 0, "CREATE\r\nINDEX T_X1 ON T (A\tMOD,\tB MOD)\t'MINACCEN.ALT'", 0,
     "CREATE INDEX T_X1 ON T (A, B)  ", "", ""},
    {"transaction en minuscules", S, 0, "start transaction", 0, "BEGIN TRANSACTION TVORA", "", ""},
    {"BEGINS WITH en minuscules", S, 0, "select * from T where N begins with 'Ab' order by N", 0,
     "select * from T where N LIKE 'Ab%' order by N", "", ""},
    {"transaction", S, 0, "START TRANSACTION", 0, "BEGIN TRANSACTION TVORA", "", ""},
    {"validation", S, 0, "COMMIT WORK", 0, "COMMIT TRANSACTION TVORA", "", ""},
    {"annulation", S, 0, "ROLLBACK WORK", 0, "ROLLBACK TRANSACTION TVORA", "", ""},
    {"transaction sur plusieurs lignes", S, 0, "START\tTRANSACTION;\r\n", 0, "BEGIN TRANSACTION TVORA", "", ""},
    // A statement that says more than the step has no SQL Server form: the server takes it as written.
    {"transaction et isolation", S, 0, "START TRANSACTION ISOLATION LEVEL READ COMMITTED", 0,
     "START TRANSACTION ISOLATION LEVEL READ COMMITTED", "", ""},
    {"transaction en écriture", S, 0, "start transaction read write", 0, "start transaction read write", "", ""},
    {"retour à un point", S, 0, "ROLLBACK WORK TO SAVEPOINT A", 0, "ROLLBACK WORK TO SAVEPOINT A", "", ""},
    {"validation enchaînée", S, 0, "COMMIT WORK AND CHAIN", 0, "COMMIT WORK AND CHAIN", "", ""},
    // DATE and TIME without their size have the size the embedded engine gives them.
    {"DATE et TIME sans taille", S, 0,
     "CREATE TABLE T1 USING 'T1.MKD' (DATE DATE, H TIME NOT NULL, \"D E\" date, TIME TIME)", 0,
     "CREATE TABLE T1 (DATE DATETIME, H  FLOAT NOT NULL, \"D E\" DATETIME, TIME  FLOAT)", "", ""},
    {"ALTER TABLE ADD TIME", S, 0, "ALTER TABLE T ADD TIME INTEGER(2)", 0, "ALTER TABLE T ADD TIME INT", "", ""},
    {"ALTER TABLE ADD une heure", S, 0, "ALTER TABLE T ADD H time", 0, "ALTER TABLE T ADD H  FLOAT", "", ""},
    {"booléens", S, 0, "UPDATE T SET A = TRUE, B = 'False', C = true WHERE D = FALSE", 0, "UPDATE T SET A = 1, B = 0, C = 1 WHERE D = 0", "", ""},
    {"= TRUE dans une chaîne", S, 0, "SELECT * FROM T WHERE NOTE = 'X = TRUE' AND A = TRUE ORDER BY A", 0,
     "SELECT * FROM T WHERE NOTE = 'X = TRUE' AND A = 1 ORDER BY A", "", ""},
    {"SUBSTR", S, 0, "SELECT SUBSTR(A,1,2), SUBSTR (B,1,2) FROM T WHERE C = 'SUBSTR(' ORDER BY A", 0,
     "SELECT SUBSTRING(A,1,2), SUBSTRING (B,1,2) FROM T WHERE C = 'SUBSTR(' ORDER BY A", "", ""},
    {"dates vides", S, 0, "UPDATE T SET D = '00/00/0000', E = '01/01/0001', F = '00/00/00', G = '01/01/01' WHERE N = 'du 01/01/01 au'", 0,
     "UPDATE T SET D = '01/01/1800', E = '01/02/1800', F = '01/01/1800', G = '01/01/1800' WHERE N = 'du 01/01/01 au'", "", ""},
    {"dates sur Pervasive", P, 0, "UPDATE T SET D = '00/00/0000'", 0, "UPDATE T SET D = '00/00/0000'", "", ""},
    {"BEGINS WITH avec apostrophe", S, 0, "SELECT * FROM T WHERE N BEGINS WITH 'L''A' ORDER BY N", 0,
     "SELECT * FROM T WHERE N LIKE 'L''A%' ORDER BY N", "", ""},
    {"BEGINS WITH sans fin", S, 0, "SELECT * FROM T WHERE N BEGINS WITH 'A ORDER BY N", 0,
     "SELECT * FROM T WHERE N BEGINS WITH 'A ORDER BY N", "", ""},
};

// Turns a "|" list of the table into strings, for message heads and parameter names alike. The
// literals hold accented letters, hence the decoding from UTF-8.
QStringList decouper(const char* texte)
{
    const QString t = QString::fromUtf8(texte);
    // Splitting an empty text would give a list with one empty string. The size checks would then
    // expect one message or one parameter where the row means none, so that case returns an empty
    // list.
    return t.isEmpty() ? QStringList() : t.split(u'|');
}

} // namespace

// Common ground of the tests: preparer sets the engine, the indexes and the checks, the call under
// test runs, and boites then holds the message boxes it showed. Tests that loop call preparer
// again for each run, because the fixture is built once per test and not once per row.
class Analyse : public DonneesPropres {
protected:
    // Brings the shared state back to a known point for one run. The options argument takes the
    // bits of Options, but only DEV, VERIF and ORDRE are read here; the request's own settings are
    // left to the caller.
    void preparer(bool pervasive, int options)
    {
        // The reset comes first, because the engine, the indexes and the check flags are then set
        // on top of it.
        reinitialiserDonnees();
        moteur(pervasive);
        BaseDonnees& bd = xLIB_BD();
        // This name begins with the whole of VORUSA04_P and is added before it on purpose of
        // order: a search that accepted a common beginning would meet it first and expand ORDER BY
        // VORUSA04_P to TACHE, where the rows expect NOSTATION, TACHE.
        bd.ajouterIndex(QStringLiteral("VORUSA04_P2"), QStringLiteral("TACHE"));
        bd.ajouterIndex(QStringLiteral("VORUSA04_P"), QStringLiteral("NOSTATION, TACHE"));
        // The three indexes are all the dictionary holds for these tests. The rows that name
        // NO_CHAMP or SA04_P rely on neither being in it, so adding such an index here would
        // change their outcome.
        bd.ajouterIndex(QStringLiteral("VORTAB01_P"), QStringLiteral("NOMTABLE, LANGUE, VALEUR"));
        // Each mask leaves zero or the bit itself, so the flag is set when the option is present.
        // ORDRE is separate from VERIF so that a row can suspend the ORDER BY check alone, as DEV
        // | VERIF does.
        ctx().ModeDeveloppement = options & DEV;
        donnees().VerifierRequetes = options & VERIF;
        donnees().VerifierOrderBy = options & ORDRE;
        // A run that ended the program leaves that end under way, and a later call may then return
        // without doing its work, as the last test shows. Clearing it here lets the next row run
        // normally.
        xLIB_ReinitialiserFin();
        // Message counts are compared exactly, so boxes left by the previous run would make the
        // next one fail.
        boites.clear();
    }

    // Runs the analysis; true when it ended the program.
    static bool analyser(const QString& sql, Requete& req, int16_t& resultat)
    {
        // Only the end of the program is caught; another exception goes through and fails the
        // test. When the end is thrown the assignment does not take place, so resultat keeps the
        // value the caller gave it.
        try {
            resultat = xLIB_AnalyserRequete(sql, req);
        } catch (const rt::ProgramEnded&) {
            return true;
        }
        return false;
    }
};

// Runs each row on each engine it names: prepare, analyse, mark the parameters if asked, then
// compare the outcome, the text, the messages and the parameters. The comparisons use EXPECT so
// that one run reports all its differences, and ASSERT where a wrong size would make the indexing
// that follows invalid.
TEST_F(Analyse, EveryCaseOnItsEngines)
{
    for (const Cas& c : kCas) {
        for (const bool pervasive : {true, false}) {
            // Tests the engine's own bit, since comparing for equality would drop the PS rows,
            // whose value is 3.
            if (!(c.moteurs & (pervasive ? P : S)))
                continue;
            // Both engines share the row's name, so the suffix tells which of the two runs failed.
            const std::string nom = std::string(c.nom) + (pervasive ? " [Pervasive]" : " [SQL Server]");
            // Done inside the inner loop because the two runs of a PS row must not share messages,
            // flags or an end under way.
            preparer(pervasive, c.options);
            // A new request for each run, so that parameters and clauses of the previous statement
            // cannot pass for results of this one.
            Requete req;
            // Set before the analysis, which must see how the request will be opened: the two rows
            // that expect an SQL_ECRITURE message are those that carry the ECRITURE bit. Other
            // rows get -1.
            req.ModeOuverture = (c.options & ECRITURE) ? SQL_ECRITURE : -1;
            // Marks the text as the ANSI form. One row uses it, to check that an index name in the
            // ORDER BY is still expanded and qualified: VORUSA04_P becomes U.NOSTATION, U.TACHE.
            req.AnsiSQL = c.options & ANSI;
            const QString sql = QString::fromUtf8(c.sql);
            // A value no row expects, so a result that was not written cannot be mistaken for 0 or
            // 1.
            int16_t resultat = -99;
            const bool termine = analyser(sql, req, resultat);
            // Marking follows only an analysis that succeeded, and its result replaces the first
            // one. For SET A = @cle WHERE B = @Cle the analysis gives 0 and leaves the text alone;
            // marking then puts "?" at the first match, which is the one in SET, finds @Cle still
            // in the text and gives 1.
            if (!termine && resultat == 0 && (c.options & EXEC))
                resultat = xLIB_MarquerParametresInstruction(req);
            // Works both ways: a row without an engine text must end the program, and a row with
            // one must not.
            EXPECT_EQ(termine, c.moteur == nullptr) << nom;
            // After an end there is no return code to compare, but the messages and parameters
            // below are still checked.
            if (c.moteur) {
                EXPECT_EQ(resultat, c.resultat) << nom;
                // Rows refused for their first blank or their lower case may leave the engine text
                // empty in the table, which drops this comparison and keeps the one on the return
                // code.
                if (*c.moteur) {
                    EXPECT_EQ(req.TexteMoteur, QString::fromUtf8(c.moteur)) << nom;
                }
            }
            // An empty list is a real expectation here: the size check then requires that the
            // analysis showed no box.
            const QStringList attendus = decouper(c.messages);
            // The sizes must agree before the loop indexes the calls. As ASSERT leaves the whole
            // test, a wrong count also stops the rows after it; the failure line prints the texts
            // so that the cause can be seen at once.
            ASSERT_EQ(boites.calls().size(), attendus.size()) << nom << ": " << textes().join(u'/').toStdString();
            // Messages are compared in the order they were shown, so a row with several heads also
            // fixes the order of the checks.
            for (qsizetype i = 0; i < attendus.size(); ++i) {
                // The refusal about blanks quotes the statement as it was given, since the blank
                // at its start is the point. For " SELECT * FROM T ORDER BY A" the leading blank
                // must appear in the message.
                const bool brut = attendus[i].contains(QStringLiteral("car. blanc"));
                // Other messages quote the statement without the white space around it, yet
                // otherwise as the caller wrote it: comments stay and no name is marked, even
                // where the engine text has already been changed.
                const QString texteSQL = brut ? sql : sql.trimmed();
                // An index not found is named after the statement, with its table.
                QString suite;
                // This message alone carries a third part, built here from the statement so that
                // the rows need not repeat it.
                if (attendus[i].contains(QStringLiteral("Index non trouvé"))) {
                    // Takes what follows the first "ORDER BY ": the row on NO_CHAMP gives
                    // "NO_CHAMP". The search respects case, so a row expecting this message has to
                    // write the words in capitals with one blank after them.
                    const QString index = sql.section(QStringLiteral("ORDER BY "), 1).trimmed();
                    // The table comes from the index name and not from the FROM clause: NO_CHAMP
                    // gives NO, and SA04_P gives SA04 although the statement reads VORUSA04.
                    const QString table = index.section(u'_', 0, 0);
                    // The second marker occurs twice, once for each language, and both are filled
                    // with the table by the same argument.
                    suite = QStringLiteral("\r\n\r\n%1 : index absent (table %2 absente ou sans cet index) / index missing "
                                           "(table %2 missing or without this index)")
                                .arg(index, table);
                }
                // Full equality, so the line breaks between the parts and the closing blank of
                // some heads count as well.
                EXPECT_EQ(boites.calls()[i].prompt, attendus[i] + QStringLiteral("\r\n\r\n") + texteSQL + suite) << nom;
                // The remark about -1 is only advice: its rows expect 0 and an unchanged text. Its
                // box carries 64 where the others carry 16.
                const bool avis = attendus[i].contains(QStringLiteral("-1 représente"));
                EXPECT_EQ(boites.calls()[i].buttons, avis ? 64 : 16) << nom;
                // The common title belongs to the errors, so the advice is left out of this
                // comparison.
                if (!avis) {
                    EXPECT_EQ(boites.calls()[i].title, QStringLiteral("Erreur / Error ( LIBBD110 )")) << nom;
                }
            }
            const QStringList parametres = decouper(c.parametres);
            // Compared after an end too, and on Pervasive, where names stay in the text and the
            // count must be 0. It stops the test on a difference because the loop below reads the
            // slots by that count.
            ASSERT_EQ(req.NbParametres, parametres.size()) << nom;
            // Slot order matters because the "?" marks have lost their names: for A = ? AND B = ?
            // the first slot must be @X and the second @Y.
            for (qsizetype i = 0; i < parametres.size(); ++i)
                EXPECT_EQ(req.Parametres[static_cast<size_t>(i)], parametres[i]) << nom;
        }
    }
}

// Looks at the fields the analysis fills in the request and not at the engine text. Keywords are
// left out of each clause, so ORDER BY A is kept as "A", and a clause that the statement lacks is
// expected empty.
TEST_F(Analyse, CutsTheClauses)
{
    // Expected pieces of one statement. The type is local because these columns serve this test
    // alone.
    struct Decoupe {
        const char* sql;
        const char* commande;
        const char* liste;
        // Everything between FROM and the next clause, so a list such as "T1, T2" stays in one
        // piece. It is not compared for the row with a join.
        const char* table;
        // Conditions of an ON are not part of it: the join row expects an empty text here.
        const char* where;
        const char* orderBy;
        // Also decides the engine of the row, so setting it changes how the statement is run and
        // not only what is expected.
        bool avecJoin;
        // True for a list with a comma as well as for a join, whereas avecJoin is true for the
        // join alone.
        bool plusieurs;
        // Set by an aggregate in general and not just by COUNT: the row that expects true uses
        // SUM(A).
        bool count;
    };
    // The UPDATE row fixes the limit of the cut: its command is recorded, while the table and the
    // clauses stay empty. The row with "order by" in lower case shows that keywords are found in
    // any case.
    const Decoupe cas[] = {
        {"SELECT A, B FROM T WHERE A = 1 AND B = 2 ORDER BY A", "SELECT", "A, B", "T", "A = 1 AND B = 2", "A", false, false, false},
        {"SELECT * FROM T", "SELECT", "*", "T", "", "", false, false, false},
        {"SELECT * FROM T order by A", "SELECT", "*", "T", "", "A", false, false, false},
        {"SELECT SUM(A) FROM T1, T2 WHERE T1.K = T2.K", "SELECT", "SUM(A)", "T1, T2", "T1.K = T2.K", "", false, true, true},
        {"SELECT T.A FROM T LEFT OUTER JOIN U ON T.K = U.K(+) ORDER BY T.A", "SELECT", "T.A", "T LEFT OUTER JOIN U ON T.K = U.K(+)",
         "", "T.A", true, true, false},
        {"UPDATE T SET A = 1", "UPDATE", "", "", "", "", false, false, false},
    };
    for (const Decoupe& c : cas) {
        // No option is set, so the development checks do not add messages or refusals to what is a
        // test of the cut.
        preparer(true, 0);
        Requete req;
        // A join would be rewritten on Pervasive: look at the cut on SQL Server for it.
        if (c.avecJoin)
            moteur(false);
        // The fields mean something only after a successful analysis, hence the stop on any other
        // result.
        ASSERT_EQ(xLIB_AnalyserRequete(QString::fromUtf8(c.sql), req), 0) << c.sql;
        EXPECT_EQ(req.Commande, QString::fromUtf8(c.commande)) << c.sql;
        EXPECT_EQ(req.ListeSelect, QString::fromUtf8(c.liste)) << c.sql;
        // The value written for the join row documents the cut but is not compared; the flags and
        // the other clauses still are.
        if (!c.avecJoin) {
            EXPECT_EQ(req.NomTable, QString::fromUtf8(c.table)) << c.sql;
        }
        EXPECT_EQ(req.ClauseWhere, QString::fromUtf8(c.where)) << c.sql;
        EXPECT_EQ(req.ClauseOrderBy, QString::fromUtf8(c.orderBy)) << c.sql;
        EXPECT_EQ(req.AvecJoin, c.avecJoin) << c.sql;
        EXPECT_EQ(req.PlusieursTables, c.plusieurs) << c.sql;
        EXPECT_EQ(req.IncluCount, c.count) << c.sql;
        // The request keeps the caller's statement beside the engine's, which lets messages and
        // later steps refer to the original.
        EXPECT_EQ(req.TexteSQL, QString::fromUtf8(c.sql)) << c.sql;
    }
}

// On Pervasive a join is turned into a table list and conditions, and the request must follow the
// new text. Otherwise a later step would read a table name and a WHERE clause that no longer match
// what the engine receives.
TEST_F(Analyse, TheJoinRewriteSetsTableAndWhere)
{
    // Pervasive is needed here, since the join is kept as written on SQL Server and these fields
    // would not be rewritten.
    preparer(true, 0);
    Requete req;
    ASSERT_EQ(xLIB_AnalyserRequete(QStringLiteral("SELECT A.X FROM T1 AS A LEFT OUTER JOIN T2 AS B ON A.K = B.K WHERE A.Z = 1 ORDER BY A.X"), req), 0);
    // The word AS is dropped and the tables are joined by a comma without a blank: T1 AS A and T2
    // AS B give "T1 A,T2 B".
    EXPECT_EQ(req.NomTable, QStringLiteral("T1 A,T2 B"));
    // The ON condition goes before the statement's own, and the joined side receives the (+) it
    // did not have: A.K = B.K becomes A.K = B.K(+), then AND A.Z = 1.
    EXPECT_EQ(req.ClauseWhere, QStringLiteral("A.K = B.K(+) AND A.Z = 1"));
    // The rewrite must leave the order as it was, with its column still qualified by the alias.
    EXPECT_EQ(req.ClauseOrderBy, QStringLiteral("A.X"));
}

// Checks both sides of the limit on both engines. The limit belongs to the rewrite for Pervasive,
// so SQL Server, which takes the join as written, accepts eleven.
TEST_F(Analyse, TenJoinsPassAndTheEleventhIsRefused)
{
    for (const int joins : {10, 11}) {
        for (const bool pervasive : {true, false}) {
            preparer(pervasive, 0);
            // T0 is the main table, so the number of the last table equals the number of joins.
            QString sql = QStringLiteral("SELECT T0.A FROM T0");
            // One argument fills both markers: for j = 1 the text added is LEFT OUTER JOIN T1 ON
            // T0.K = T1.K(+).
            for (int j = 1; j <= joins; ++j)
                sql += QStringLiteral(" LEFT OUTER JOIN T%1 ON T0.K = T%1.K(+)").arg(j);
            sql += QStringLiteral(" ORDER BY T0.A");
            Requete req;
            const int16_t r = xLIB_AnalyserRequete(sql, req);
            // Of the four runs, only eleven joins on Pervasive must be refused.
            const bool refuse = pervasive && joins == 11;
            EXPECT_EQ(r, refuse ? 1 : 0) << joins << " " << pervasive;
            // The refusal gives 1 with a single message and does not end the program, unlike the
            // unreadable join conditions in the table.
            if (refuse) {
                ASSERT_EQ(boites.calls().size(), 1);
                EXPECT_EQ(boites.calls()[0].prompt,
                          QStringLiteral("xLIB_RequeteConvertirEnRequeteAvecJoin : Plus de 10 jointures\r\n\r\n") + sql);
            } else {
                // A join count within the limit, or one the engine does not care about, must pass
                // without a message.
                EXPECT_TRUE(boites.calls().isEmpty()) << joins << " " << pervasive;
            }
            // Checks the shape of the longest rewrite allowed: T0 and ten joined tables make
            // eleven names in order. A (+) already written must not be doubled, so the first
            // condition is still T0.K = T1.K(+).
            if (pervasive && joins == 10) {
                EXPECT_TRUE(req.TexteMoteur.startsWith(QStringLiteral("SELECT T0.A FROM T0,T1,T2,T3,T4,T5,T6,T7,T8,T9,T10 WHERE T0.K = T1.K(+) AND")));
            }
        }
    }
}

// Checks the limit from both sides. The request has 21 places, so the 22nd name must be refused
// and not written beyond the last one.
TEST_F(Analyse, TwentyOneParametersPassAndTheTwentySecondIsRefused)
{
    for (const int nombre : {21, 22}) {
        // SQL Server is the engine that needs the names replaced; on Pervasive the count would
        // stay 0 and the limit would not be reached.
        preparer(false, 0);
        QStringList conditions;
        // Numbers start at 0, so 21 conditions use @P0 to @P20 and the 22nd adds @P21. Some names
        // begin with another, such as @P1 and @P10, which must still be told apart.
        for (int i = 0; i < nombre; ++i)
            conditions << QStringLiteral("C%1 = @P%1").arg(i);
        const QString sql = QStringLiteral("SELECT * FROM T WHERE ") + conditions.join(QStringLiteral(" AND ")) + QStringLiteral(" ORDER BY C0");
        Requete req;
        const int16_t r = xLIB_AnalyserRequete(sql, req);
        EXPECT_EQ(r, nombre == 22 ? 1 : 0);
        // Expected in both runs: when the extra name is refused, the 21 before it have already
        // been recorded and the count stops there.
        EXPECT_EQ(req.NbParametres, 21);
        // Index 20 is the last place, which shows that the limit is reached and not cut one short.
        EXPECT_EQ(req.Parametres[20], QStringLiteral("@P20"));
        if (nombre == 22) {
            ASSERT_EQ(boites.calls().size(), 1);
            // The message quotes the statement with its names, although part of it has been marked
            // by then.
            EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("xLIB_AnalyserRequete : Plus de 21 paramètres\r\n\r\n") + sql);
        } else {
            // With 21 names each one must have been replaced, so no "@" may be left in what the
            // server receives.
            EXPECT_FALSE(req.TexteMoteur.contains(u'@'));
        }
    }
}

// With no index known at all, a name in ORDER BY is passed on as written and without a message.
// This differs from a dictionary that lacks one name, where the table expects the program to end.
TEST_F(Analyse, WithoutAnIndexDictionaryTheOrderByStays)
{
    for (const bool pervasive : {true, false}) {
        preparer(pervasive, 0);
        // Replaces the whole database object, which removes the indexes preparer has just added
        // and the engine setting with them.
        xLIB_BD() = BaseDonnees();
        // Has to follow the replacement above, which would otherwise leave both runs on the same
        // default engine.
        xLIB_BD().EstPervasive = pervasive;
        Requete req;
        // The name used is one preparer normally knows, so it would be expanded if any trace of
        // the dictionary remained.
        ASSERT_EQ(xLIB_AnalyserRequete(QStringLiteral("SELECT * FROM VORTAB01 ORDER BY VORTAB01_P"), req), 0);
        EXPECT_EQ(req.TexteMoteur, QStringLiteral("SELECT * FROM VORTAB01 ORDER BY VORTAB01_P"));
        EXPECT_TRUE(boites.calls().isEmpty());
    }
}

// Calls the expansion directly, without the analysis that usually fills the request before it. The
// result has to show in three places: the returned text, the text passed in and the clause of the
// request.
TEST_F(Analyse, IndexExpansionReplacesTheNameAndSetsTheClause)
{
    preparer(true, 0);
    Requete req;
    // The expansion needs the table as well as the name, because an index of another table is
    // refused: VORUSA04_P on VORTAB01 ends the program in the table of cases.
    req.NomTable = QStringLiteral("VORTAB01");
    req.ClauseOrderBy = QStringLiteral("VORTAB01_P");
    // Not constant, since the function changes it in place.
    QString texte = QStringLiteral("SELECT * FROM VORTAB01 ORDER BY VORTAB01_P");
    EXPECT_EQ(xLIB_ConvertirNomDindexEnListeDeChamps(texte, req), QStringLiteral("SELECT * FROM VORTAB01 ORDER BY NOMTABLE, LANGUE, VALEUR"));
    // The caller's own variable must hold the expanded text too, so a caller may ignore the
    // returned value.
    EXPECT_EQ(texte, QStringLiteral("SELECT * FROM VORTAB01 ORDER BY NOMTABLE, LANGUE, VALEUR"));
    // The clause must follow the text, or a later reader of the request would still find the index
    // name there.
    EXPECT_EQ(req.ClauseOrderBy, QStringLiteral("NOMTABLE, LANGUE, VALEUR"));
}

// A text may hold two statements, the second after //ANSI_SQL, and the insertion has to be made in
// both so that they return the same columns. It goes after DISTINCT when that word is present,
// because SELECT K, DISTINCT A would not be valid SQL.
TEST_F(Analyse, InsertAfterSelect)
{
    struct Cas { const char* requete; const char* resultat; };
    // In the last row the second part is not a SELECT, so it must come back unchanged while the
    // first part still receives the insertion.
    const Cas cas[] = {
        {"SELECT A FROM T", "SELECT K, A FROM T"},
        {"SELECT DISTINCT A FROM T", "SELECT DISTINCT K, A FROM T"},
        {"SELECT A FROM T //ANSI_SQL SELECT A FROM T", "SELECT K, A FROM T //ANSI_SQL SELECT K, A FROM T"},
        {"SELECT DISTINCT A FROM T //ANSI_SQL SELECT DISTINCT A FROM T",
         "SELECT DISTINCT K, A FROM T //ANSI_SQL SELECT DISTINCT K, A FROM T"},
        {"SELECT A FROM T //ANSI_SQL UPDATE", "SELECT K, A FROM T //ANSI_SQL UPDATE"},
    };
    // The inserted text brings its own comma and blank; the function adds neither.
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_InsererApresSelect(QString::fromUtf8(c.requete), QStringLiteral("K, ")), QString::fromUtf8(c.resultat)) << c.requete;
}

// The condition goes in just before ORDER BY, after WHERE when the statement has none and after
// AND when it has one. Both parts of a text with //ANSI_SQL are treated, each according to its own
// clauses.
TEST_F(Analyse, ConditionInTheWhereClause)
{
    struct Cas { const char* requete; const char* resultat; };
    // In the last row the first part has no WHERE and the second has one, so one call must use
    // both forms. The doubled blanks around //ANSI_SQL are expected back as single ones.
    const Cas cas[] = {
        {"SELECT * FROM VORTAB01 ORDER BY VORTAB01_P", "SELECT * FROM VORTAB01 WHERE LANGUE = 'FRA' ORDER BY VORTAB01_P"},
        {"SELECT * FROM VORTAB01 WHERE NOMTABLE = @CodeTable ORDER BY VORTAB01_P",
         "SELECT * FROM VORTAB01 WHERE NOMTABLE = @CodeTable AND LANGUE = 'FRA' ORDER BY VORTAB01_P"},
        {"SELECT * FROM VORTAB01 ORDER BY VORTAB01_P  //ANSI_SQL  SELECT * FROM VORTAB01 WHERE A = 1 ORDER BY NOMTABLE",
         "SELECT * FROM VORTAB01 WHERE LANGUE = 'FRA' ORDER BY VORTAB01_P //ANSI_SQL SELECT * FROM VORTAB01 WHERE A = 1 AND LANGUE = 'FRA' ORDER BY NOMTABLE"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_AjouterUneConditionDansLaClauseWhere(QString::fromUtf8(c.requete), QStringLiteral("LANGUE = 'FRA'")),
                  QString::fromUtf8(c.resultat)) << c.requete;
    // All these statements have an ORDER BY, so none may raise the message that it is required.
    EXPECT_TRUE(boites.calls().isEmpty());
}

// Finding the place to insert takes more than a search for the word: case, quotes, word limits and
// parentheses all count. A mistake here would put the condition into a text or a sub-query and
// return the wrong rows without an error.
TEST_F(Analyse, TheConditionFindsTheKeywordsWhateverTheirCaseAndOnlyTheStatementsOwn)
{
    struct Cas { const char* requete; const char* resultat; };
    // Parentheses around an OR are needed because AND binds more tightly: B = 1 OR B = 2 AND
    // LANGUE = 'FRA' would let through rows with B = 1 in any language. The two blanks after the
    // closing parenthesis are part of the expected text, and a line break before ORDER BY is
    // expected back as a blank.
    const Cas cas[] = {
        {"select * from t where a = 1 order by k", "select * from t where a = 1 AND LANGUE = 'FRA' order by k"},
        {"SELECT * FROM T Where A = 1 Order  By K", "SELECT * FROM T Where A = 1 AND LANGUE = 'FRA' Order  By K"},
        {"SELECT * FROM T\nORDER BY K", "SELECT * FROM T WHERE LANGUE = 'FRA' ORDER BY K"},
        // A column, a text or a name holding the words is not the clause.
        {"SELECT whereabouts FROM T ORDER BY K", "SELECT whereabouts FROM T WHERE LANGUE = 'FRA' ORDER BY K"},
        {"SELECT 'a where b', \"where\" FROM T ORDER BY K",
         "SELECT 'a where b', \"where\" FROM T WHERE LANGUE = 'FRA' ORDER BY K"},
        {"SELECT A, 'x order by y' FROM T ORDER BY A", "SELECT A, 'x order by y' FROM T WHERE LANGUE = 'FRA' ORDER BY A"},
        // A sub-query's clauses are its own.
        {"SELECT A FROM T WHERE B IN (SELECT C FROM U WHERE D = 1 ORDER BY C) ORDER BY A",
         "SELECT A FROM T WHERE B IN (SELECT C FROM U WHERE D = 1 ORDER BY C) AND LANGUE = 'FRA' ORDER BY A"},
        {"SELECT A FROM (SELECT A FROM U WHERE D = 1) ORDER BY A",
         "SELECT A FROM (SELECT A FROM U WHERE D = 1) WHERE LANGUE = 'FRA' ORDER BY A"},
        // The condition restricts every row of an OR.
        {"SELECT A FROM T WHERE B = 1 OR B = 2 ORDER BY A",
         "SELECT A FROM T WHERE (B = 1 OR B = 2)  AND LANGUE = 'FRA' ORDER BY A"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_AjouterUneConditionDansLaClauseWhere(QString::fromUtf8(c.requete), QStringLiteral("LANGUE = 'FRA'")),
                  QString::fromUtf8(c.resultat)) << c.requete;
    // Checked before the call that follows, since a refusal for want of an ORDER BY shows a
    // message of its own.
    EXPECT_TRUE(boites.calls().isEmpty());
    // Words of an ORDER BY inside a text are no ORDER BY.
    EXPECT_THROW(xLIB_AjouterUneConditionDansLaClauseWhere(QStringLiteral("select a, 'order by' from t"), QStringLiteral("A = 1")),
                 rt::ProgramEnded);
}

// The caller's spelling of the words is kept and only the place is found without regard to case.
TEST_F(Analyse, InsertAfterASelectWrittenInAnyCase)
{
    struct Cas { const char* requete; const char* resultat; };
    // The column distinctive begins with the letters of DISTINCT. The word must be matched whole,
    // or the insertion would land inside the column name.
    const Cas cas[] = {
        {"select a from t", "select K, a from t"},
        {"Select Distinct a from t", "Select Distinct K, a from t"},
        {"SELECT distinctive FROM T", "SELECT K, distinctive FROM T"},
        {"select a from t //ANSI_SQL select distinct a from t", "select K, a from t //ANSI_SQL select distinct K, a from t"},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_InsererApresSelect(QString::fromUtf8(c.requete), QStringLiteral("K, ")), QString::fromUtf8(c.resultat)) << c.requete;
}

// An ORDER BY is a precondition of adding a condition, because the insertion is placed in front of
// it. Without one the program ends after a single message and no statement is returned.
TEST_F(Analyse, ConditionWithoutOrderByEndsTheProgram)
{
    // Kept in a variable because the same text is sent twice and also closes the expected message.
    const QString requete = QStringLiteral("SELECT * FROM VORTAB01");
    EXPECT_THROW(xLIB_AjouterUneConditionDansLaClauseWhere(requete, QStringLiteral("A = 1")), rt::ProgramEnded);
    // Exactly one box is expected, and the size is checked before the first call is read.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt,
              QStringLiteral("xLIB_AjouterUneConditionDansLaClauseWhere : Order by obligatoire\r\n\r\n") + requete);
    // Once the end is under way the query comes back unchanged.
    EXPECT_EQ(xLIB_AjouterUneConditionDansLaClauseWhere(requete, QStringLiteral("A = 1")), requete);
}
