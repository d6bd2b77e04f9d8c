// The query grid's print query and row source on both engines: the bounds' values bound (an
// apostrophe or a quote typed in a bound finds exactly its rows and never enters the
// statement), the has-rows test, blocks of exactly the block size and one more, the reading in
// descending order, the empty rows after the last record, and the code-table and constant
// columns with and without the owner form's call-back.
#include "core/contexte.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "gridprint/requeteImpression.h"
#include "gridprint/sourceLignesSql.h"
#include "grids/clsBrowser.h"
#include "runtime/form.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

// Opens a small client table on both database engines, has RequeteImpression build and open a
// bounded statement, and checks the rows SourceLignesSql then gives block by block. The fixture's
// ouvrir() passes the query's number and text to the source, so it must run before lire(), which
// empties the source and reads until a block brings no row. The expected statements, block sizes
// and cells follow from the few rows made here.
QString s(const char* t) { return QString::fromUtf8(t); }

// CLE 1..n with the names given; CODE AC for odd keys, IN for even ones; ACTIF on odd keys;
// NAISSANCE on day CLE of January 2024.
TableTest clients(const QStringList& noms)
{
    TableTest t{s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12), CODE CHARACTER(2), NAISSANCE DATE(4), ACTIF LOGICAL(1)"),
                {s("CLE")}, {}};
    // The key is also the day of NAISSANCE, so a list may hold at most 31 names. The third name
    // gets key 3, code AC, 01/03/2024 and ACTIF 1.
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const int cle = int(i) + 1;
        // These rows are written as SQL literals, so an apostrophe is doubled: D'ARC goes in as
        // 'D''ARC'.
        t.lignes << s("(%1, '%2', '%3', '01/%4/2024', %5)")
                        .arg(cle)
                        .arg(QString(noms[i]).replace(u'\'', s("''")))
                        .arg(cle % 2 ? s("AC") : s("IN"))
                        .arg(cle, 2, 10, QChar(u'0'))
                        .arg(cle % 2);
    }
    return t;
}

QStringList numerotes(int n)
{
    // Padding to four digits makes the order by name match the order by key: N0002 comes before
    // N0010.
    QStringList r;
    for (int i = 1; i <= n; ++i)
        r << s("N%1").arg(i, 4, 10, QChar(u'0'));
    return r;
}

const char* const kCodes[] = {
    "INSERT INTO VORTAB01 VALUES ('FRA', 'ETAT', 'AC', 'Actif', 'Client actif')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'ETAT', 'IN', 'Inactif', 'Client inactif')",
};

const QString kParNom = QStringLiteral("SELECT CLE, NOM FROM CLIENT01 ORDER BY NOM");

LigneBorne texte(const char* debut, const char* fin, bool active = true)
{
    return {s("NOM"), kBorneCaractere, s(debut), s(fin), active};
}

// An owner form whose call-back answers the constant columns.
class Proprietaire : public rt::Form, public AppelsBrowser {
public:
    Proprietaire() : rt::Form(s("frmClients")) {}
    QStringList appels;
    std::optional<QString> PG_RowLoaded(const QString& utiliser, int16_t noRequete, const QString& colonne) override
    {
        appels << utiliser + u'|' + colonne;
        // NOM is read through the query number received, so the answer is right only if that query
        // stands on the row being loaded.
        return s("nom %1\r\nsuite").arg(LIB_Champ(noRequete, s("NOM")).trimmed());
    }
};

} // namespace

class PrintQuery : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ctx().CodeProjet = s("VORTST");
    }
    void TearDown() override
    {
        requete.fermer();
        DeuxMoteurs::TearDown();
    }

    void base(const QStringList& noms)
    {
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), {clients(noms)})), 0) << textes().join(u'\n').toStdString();
        for (const char* sql : kCodes)
            ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
        boites.clear();
    }

    int16_t ouvrir(const QString& init, const QList<LigneBorne>& lignes, bool croissant = true)
    {
        // The source is set even when the opening fails; after an empty last end the number passed
        // on is REQNULL.
        const int16_t statut = requete.ouvrir(REQNULL, init, lignes, true, {});
        source.NoReqImpression = requete.numero();
        source.RequeteImpression = requete.texte();
        source.TrierCroissant = croissant;
        return statut;
    }

    // Column `c` of every row the source gives in blocks of `bloc`; the block sizes in `blocs`.
    QStringList lire(int16_t bloc, QList<int16_t>* blocs = nullptr, int c = 1)
    {
        QStringList r;
        source.xReinitLignes();
        // The source is kept from one case to the next, so its rows and this count start afresh
        // for each reading.
        source.NbLignesSupDonnees = 0;
        // Only the first call gives the block size; the later ones rely on the source keeping it.
        // The 10000-row limit stops a source that would go on giving rows for ever.
        for (int16_t n = source.xChargerLignes(bloc); n > 0 && r.size() < 10000; n = source.xChargerLignes()) {
            if (blocs)
                *blocs << n;
            // The row index starts again at 0 in each block. NOM is a fixed 12-character column,
            // hence the trimming.
            for (int i = 0; i < n; ++i)
                r << source.Cellule(i, c).trimmed();
        }
        // This -1 is the helper's own end mark, added whatever ended the loop.
        if (blocs)
            *blocs << -1;
        return r;
    }

    RequeteImpression requete;
    SourceLignesSql source;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, PrintQuery, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(PrintQuery, TypedBoundsFindExactlyTheirRowsWithoutEnteringTheStatement)
{
    base({s("DUBOIS"), s("D'ARC"), s("D'ARCHE"), s("DUPONT"), s("MARTIN"), s("X' OR 'A'='A"), s("ZOE")});
    struct Cas {
        const char* nom;
        QList<LigneBorne> lignes;
        QStringList noms;
    };
    const LigneBorne actif{s("ACTIF"), kBorneLogique, s("TRUE"), s(""), true};
    // Keys follow the list above, from DUBOIS 1 to ZOE 7. The logical line keeps keys 1, 3, 5 and
    // 7, and the range D to N then drops ZOE. The dates up to 3 January keep keys 1 to 3, and the
    // next case keeps 4 and 5.
    const Cas cas[] = {
        {"a range holding apostrophes", {texte("D'ARC", "DUBOIS")}, {s("D'ARC"), s("D'ARCHE"), s("DUBOIS")}},
        {"the defaults: everything", {texte("", "zzzzzzzzzzzz")},
         {s("D'ARC"), s("D'ARCHE"), s("DUBOIS"), s("DUPONT"), s("MARTIN"), s("X' OR 'A'='A"), s("ZOE")}},
        {"a quote that would open the statement is a value", {texte("X' OR 'A'='A", "X' OR 'A'='A")},
         {s("X' OR 'A'='A")}},
        {"nothing between the bounds", {texte("E", "L")}, {}},
        {"a logical line first", {actif, texte("D", "N")}, {s("DUBOIS"), s("D'ARCHE"), s("MARTIN")}},
        {"an equality then a range", {texte("DUPONT", "DUPONT"), {s("CLE"), kBorneEntier, s("0"), s("99"), true}},
         {s("DUPONT")}},
        {"an empty date start bounds above only",
         {{s("NAISSANCE"), kBorneDate, s(""), s("20240103"), true}}, {s("D'ARC"), s("D'ARCHE"), s("DUBOIS")}},
        {"a date range", {{s("NAISSANCE"), kBorneDate, s("20240104"), s("20240105"), true}}, {s("DUPONT"), s("MARTIN")}},
    };
    for (const Cas& c : cas) {
        const QString init = c.lignes[0].nom == u"NAISSANCE"
                                 ? s("SELECT CLE, NOM FROM CLIENT01 ORDER BY NAISSANCE")
                                 : kParNom;
        ASSERT_EQ(ouvrir(init, c.lignes), 0) << c.nom << textes().join(u'\n').toStdString();
        // Neither initial statement holds a literal, so an apostrophe here could only come from a
        // bound's value.
        EXPECT_FALSE(requete.texte().contains(u'\'')) << c.nom << ": " << requete.texte().toStdString();
        QStringList lus = lire(100);
        lus.sort();
        QStringList attendus = c.noms;
        attendus.sort();
        EXPECT_EQ(lus, attendus) << c.nom;
        EXPECT_EQ(requete.xRequeteContientEnr(), c.noms.isEmpty() ? 0 : 1) << c.nom;
        requete.fermer();
    }
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(PrintQuery, TheStatementKeepsItsOrderByAndAnEmptyLastEndOpensNothing)
{
    base(numerotes(3));
    ASSERT_EQ(ouvrir(s("SELECT CLE, NOM FROM CLIENT01 WHERE CLE > 1 ORDER BY NOM"), {texte("", "zz")}), 0);
    // The bounds join the existing WHERE with AND, ahead of ORDER BY. An empty text start still
    // gets its parameter, unlike the empty date start tested above.
    EXPECT_EQ(requete.texte(),
              s("SELECT CLE, NOM FROM CLIENT01 WHERE CLE > 1  AND  ( NOM >= @BORNE0 AND NOM <= @BORNE0FIN ) ORDER BY NOM"));
    EXPECT_TRUE(requete.ouverte());
    EXPECT_EQ(lire(10), (QStringList{s("N0002"), s("N0003")}));

    // The query opened just before must be gone too: no number is left to read from.
    EXPECT_EQ(ouvrir(kParNom, {texte("A", "")}), kStatutFinBorneVide);
    EXPECT_FALSE(requete.ouverte());
    EXPECT_EQ(requete.numero(), REQNULL);

    // With the bounds tab hidden the sort's statement is printed as it is.
    ASSERT_EQ(requete.ouvrir(REQNULL, kParNom, {texte("N0002", "N0002")}, false, {}), 0);
    EXPECT_EQ(requete.texte(), kParNom);
}

TEST_P(PrintQuery, TheGridsOwnValuesAreGivenWithTheBounds)
{
    base(numerotes(6));
    const QString init = s("SELECT CLE, NOM FROM CLIENT01 WHERE CLE >= @MINIMUM ORDER BY NOM");
    // A count, then the names and the values, each item ended by a null character. The name goes
    // without the @ it has in the statement.
    const SubstitutionGrille grille{1, s("MINIMUM") + QChar(u'\0'), s("3") + QChar(u'\0')};
    ASSERT_EQ(requete.ouvrir(REQNULL, init, {texte("N0001", "N0005")}, true, grille), 0) << textes().join(u'\n').toStdString();
    source.NoReqImpression = requete.numero();
    source.RequeteImpression = requete.texte();
    EXPECT_EQ(lire(10), (QStringList{s("N0003"), s("N0004"), s("N0005")}));
    EXPECT_EQ(requete.xRequeteContientEnr(), 1);
}

TEST_P(PrintQuery, BlocksOfExactlyTheBlockSizeAndOneMoreLoseNoRow)
{
    base(numerotes(7));
    struct Cas {
        int16_t bloc;
        bool croissant;
        QList<int16_t> blocs;
    };
    // Seven rows in blocks of 7 must end after one block, with nothing behind it. Blocks of 6
    // leave a last block of 1, and a block of 200 shrinks to the 7 rows there are.
    const Cas cas[] = {
        {7, true, {7, -1}}, {6, true, {6, 1, -1}}, {3, true, {3, 3, 1, -1}}, {1, true, {1, 1, 1, 1, 1, 1, 1, -1}},
        {7, false, {7, -1}}, {6, false, {6, 1, -1}}, {200, true, {7, -1}},
    };
    for (const Cas& c : cas) {
        ASSERT_EQ(ouvrir(kParNom, {texte("", "zz")}, c.croissant), 0);
        QList<int16_t> blocs;
        // The statement says ORDER BY NOM in both directions, so the source alone has to turn the
        // rows round.
        QStringList attendus = numerotes(7);
        if (!c.croissant)
            std::reverse(attendus.begin(), attendus.end());
        EXPECT_EQ(lire(c.bloc, &blocs), attendus) << c.bloc << (c.croissant ? "" : " descending");
        EXPECT_EQ(blocs, c.blocs) << c.bloc << (c.croissant ? "" : " descending");
        requete.fermer();
    }
}

TEST_P(PrintQuery, EmptyRowsFollowTheLastRecordOnlyWhenPrinting)
{
    base(numerotes(2));
    struct Cas {
        bool impression;
        int16_t lignesSup;
        QList<int16_t> blocs;
        QStringList noms;
    };
    // Two records fill the first block exactly, then the three empty rows come as blocks of 2 and
    // 1. The second case asks for three as well but has the flag off and gets none.
    const Cas cas[] = {
        {true, 3, {2, 2, 1, -1}, {s("N0001"), s("N0002"), s(""), s(""), s("")}},
        {false, 3, {2, -1}, {s("N0001"), s("N0002")}},
        {true, 0, {2, -1}, {s("N0001"), s("N0002")}},
    };
    for (const Cas& c : cas) {
        ASSERT_EQ(ouvrir(kParNom, {texte("", "zz")}), 0);
        source.AjouterLignesVides = c.impression;
        source.NbLignesSup = c.lignesSup;
        QList<int16_t> blocs;
        EXPECT_EQ(lire(2, &blocs), c.noms) << c.impression << c.lignesSup;
        EXPECT_EQ(blocs, c.blocs) << c.impression << c.lignesSup;
        requete.fermer();
    }
    // No record at all: the first block already answers -1 and the query has no rows.
    ASSERT_EQ(ouvrir(kParNom, {texte("X", "Y")}), 0);
    source.AjouterLignesVides = true;
    QList<int16_t> blocs;
    EXPECT_TRUE(lire(5, &blocs).isEmpty());
    EXPECT_EQ(blocs, (QList<int16_t>{-1}));
    EXPECT_EQ(requete.xRequeteContientEnr(), 0);
}

TEST_P(PrintQuery, CodeTableAndConstantColumns)
{
    base(numerotes(2));
    const QString init =
        s("SELECT NOM, 'VORTAB01,CODE,CD,ETAT', 'fixe' AS CONSTANTE, CODE FROM CLIENT01 ORDER BY NOM");
    ASSERT_EQ(ouvrir(init, {texte("", "zz")}), 0) << textes().join(u'\n').toStdString();
    ASSERT_EQ(source.xChargerLignes(10), 2);
    ASSERT_EQ(source.NbColonnesImp(), 4);
    EXPECT_TRUE(xEstColonneTAB01(source.ColonnesImp()[1].Nom)) << source.ColonnesImp()[1].Nom.toStdString();
    EXPECT_TRUE(xEstColonneConstante(source.ColonnesImp()[2].Nom, init)) << source.ColonnesImp()[2].Nom.toStdString();
    EXPECT_FALSE(xEstColonneConstante(source.ColonnesImp()[0].Nom, init));
    EXPECT_FALSE(xEstColonneConstante(source.ColonnesImp()[1].Nom, init)) << "a code table is no plain constant";
    // Key 1 is odd, so its code is AC. The cell joins that code to the last text of its VORTAB01
    // row, not to the shorter one before it.
    EXPECT_EQ(source.Cellule(0, 1), s("AC Client actif"));
    EXPECT_EQ(source.Cellule(1, 1), s("IN Client inactif"));
    EXPECT_EQ(source.Cellule(0, 2), kColonneNonVisible) << "nobody fills the constant";
    EXPECT_EQ(source.Cellule(1, 3).trimmed(), s("IN"));

    // With the owner's call-back the constant is its answer on one line.
    Proprietaire form;
    source.Appels = &form;
    // The spaces are there to be dropped: the owner must receive IMPRESSION, as the last check
    // shows.
    source.UtiliserPG_RowLoaded = s(" IMPRESSION ");
    requete.fermer();
    ASSERT_EQ(ouvrir(init, {texte("", "zz")}), 0);
    // The first reading left its rows in the source; they go before the new query is read.
    source.xReinitLignes();
    ASSERT_EQ(source.xChargerLignes(10), 2);
    // The answer's line break becomes a space and another one ends the text, so these cells are
    // compared untrimmed.
    EXPECT_EQ(source.Cellule(0, 2), s("nom N0001 suite "));
    EXPECT_EQ(source.Cellule(1, 2), s("nom N0002 suite "));
    ASSERT_FALSE(form.appels.isEmpty());
    EXPECT_EQ(form.appels.last(), s("IMPRESSION|") + source.ColonnesImp()[2].Nom);
}
