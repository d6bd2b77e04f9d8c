// The data dictionary on both engines: one schema gives the same table lists, fields, display
// lengths, index keys and labels whether the catalogue is X$File and X$Field or the server's
// SYSOBJECTS and SYSCOLUMNS.
#include "database/lecture.h"
#include "dictionary/clsDictionnaire.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

// The literals hold accented letters, such as "Numéro" and "modèle", so they are decoded as UTF-8;
// another decoding would make the label comparisons fail.
QString s(const char* t) { return QString::fromUtf8(t); }

// Each entry gives a table's name, its columns, its key columns and its rows written as SQL value
// lists. The tests compare whole table lists and field positions, so a table added here, or a
// column moved in DICCLI01, changes what they must expect.
const QList<TableTest> kSchema = {
    {s("DICCLI01"),
     s("CODE CHARACTER(4), NOM CHARACTER(20), SOLDE DECIMAL(5,2), OUVERT DATE, HEURE TIME, ACTIF LOGICAL(1), "
       "ENFANTS INTEGER(4)"),
     {s("CODE"), s("NOM")},
     {}},
    {s("DICCLI02"), s("CODE CHARACTER(4), PRIX DECIMAL(6)"), {s("CODE")}, {}},
    // Its first eight characters are those of DICCLI02: never listed.
    {s("DICCLI02B"), s("CODE CHARACTER(4), SOLDE DECIMAL(6)"), {s("CODE")}, {}},
    {s("DICFLX01"), s("CLE INTEGER(4), F01 CHARACTER(10)"), {s("CLE")}, {}},
    {s("KZDDEF01"), s("NOMCHAMPNOT CHARACTER(20), MASQUE CHARACTER(20), TYPECHAMP CHARACTER(2)"), {s("NOMCHAMPNOT")},
     {s("('COULEUR', '>AAA', '04')"), s("('MODELE', '', '01')")}},
    {s("KZDDEF02"), s("NOMCHAMPNOT CHARACTER(20), LANGUE CHARACTER(3), ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40)"),
     {s("NOMCHAMPNOT"), s("LANGUE")},
     {s("('COULEUR', 'FRA', 'Coul.', 'Couleur du modèle')"), s("('COULEUR', 'ENG', 'Col.', 'Colour')")}},
    {s("KZDNOT02"), s("NONOTICE INTEGER(4), COULEUR CHARACTER(10), MODELE CHARACTER(10)"), {s("NONOTICE")}, {}},
    {s("QWAART01"), s("CODE CHARACTER(6), PRIX DECIMAL(5,2)"), {s("CODE")}, {}},
    {s("VORFLX01"),
     s("NOMTABLEBD CHARACTER(8), NOMCHAMPBD CHARACTER(30), LANGUE CHARACTER(3), ABREVIATION CHARACTER(20), "
       "DESCRIPTION CHARACTER(40), TYPECHAMP CHARACTER(2), LONGUEUR INTEGER(2), NBDECIMAL INTEGER(2)"),
     {s("NOMTABLEBD"), s("NOMCHAMPBD"), s("LANGUE")},
     {s("('DICFLX01', 'F01', 'FRA', 'Coul. flex.', 'Couleur flexible', '04', 10, 0)")}},
    // Sorts after the engine's own tables: never listed.
    {s("YEAR2000"), s("CLE INTEGER(4)"), {s("CLE")}, {}},
};

// The second value tells the two kinds of row apart: '1' for a field's labels, '0' for a table's.
// HEURE and DICCLI02 have no row, and the label test relies on that.
const char* const kDescriptions[] = {
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'NOM', 'Nom', 'Nom du client', '', '', '', '0')",
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'CODE', 'Code', 'Code du client', 'VORTAB01', 'CODES', '>AAAA', '0')",
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'NONOTICE', 'No', 'Numéro de notice', '', '', '', '0')",
    "INSERT INTO VORDES01 VALUES ('FRA', '0', 'DICCLI01', 'Clients', 'Fichier des clients', '', '', '', '0')",
};

} // namespace

// Both engines share this fixture; where their catalogues differ, a test picks its expected value
// with the inherited flag serveur.
class Dictionnaire : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        reglage(s("ListeTablesFlexibles"), s("DICFLX01*"));
        ASSERT_EQ(ouvrirBase(s("BASE"), creer(s("BASE"), kSchema)), 0) << textes().join(u'\n').toStdString();
        for (const char* sql : kDescriptions)
            ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
        // Boxes raised while the base was being prepared are forgotten here, so that TearDown
        // judges only those of the test itself.
        boites.clear();
    }

    void TearDown() override
    {
        // A message box shown by the dictionary fails the test, even when the values it returned
        // were right.
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        DeuxMoteurs::TearDown();
    }

    // Reading a name means moving the dictionary onto that table, hence the cast: NoTable changes
    // the current table. On return d stands on its last table, so a test must select its own table
    // again before reading fields.
    static QStringList noms(const clsDictionnaire& d)
    {
        QStringList n;
        for (int16_t i = 0; i < d.NbTable(); ++i) {
            const_cast<clsDictionnaire&>(d).NoTable(i);
            n << d.TableNom();
        }
        return n;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, Dictionnaire, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Dictionnaire, ListsTheTablesTheRestrictionsKeep)
{
    // logiciels holds prefixes of table names and champs field names, both separated by commas; an
    // empty string sets no restriction.
    struct Cas {
        const char* logiciels;
        const char* champs;
        QStringList tables;
    };
    // A table needs only one of the fields: with SOLDE,PRIX, DICCLI01 is kept for SOLDE and
    // DICCLI02 for PRIX. The two restrictions add up: with DIC and CODE,NOM, QWAART01 has CODE but
    // is dropped for its prefix. The blank after the comma in "DIC, QWA" must not matter.
    const Cas cas[] = {
        {"DIC, QWA", "", {s("DICCLI01"), s("DICCLI02"), s("DICFLX01"), s("QWAART01")}},
        {"QWA", "", {s("QWAART01")}},
        {"", "SOLDE,PRIX", {s("DICCLI01"), s("DICCLI02"), s("QWAART01")}},
        // A table holding both fields is listed once.
        {"DIC", "CODE,NOM", {s("DICCLI01"), s("DICCLI02")}},
        {"ZZZ", "", {}},
        // A restriction that is no plain field name is never written into the query.
        {"", "SOLDE') OR ('1' = '1", {}},
    };
    for (const Cas& c : cas) {
        clsDictionnaire d;
        int16_t ddf = 0;
        // Initialise returns true only when at least one table is kept, so a case that expects no
        // table also expects false.
        EXPECT_EQ(d.Initialise(ddf, s(c.logiciels), s(c.champs)), !c.tables.isEmpty()) << c.logiciels << c.champs;
        QStringList lus = noms(d);
        // The order in which the catalogue gives the tables is not under test, so the list is
        // sorted before it is compared.
        lus.sort();
        EXPECT_EQ(lus, c.tables) << c.logiciels << " / " << c.champs;
    }
}

TEST_P(Dictionnaire, EveryTableButTheEnginesOwnAndThoseSortingAfterThem)
{
    clsDictionnaire d;
    int16_t ddf = 0;
    ASSERT_TRUE(d.Initialise(ddf, QString(), QString()));
    QStringList lus = noms(d);
    lus.sort();
    // VORDES01, VORTAB01 and VORUSA04 are not in kSchema but belong to the opened base, so they
    // are listed too.
    EXPECT_EQ(lus, (QStringList{s("DICCLI01"), s("DICCLI02"), s("DICFLX01"), s("KZDDEF01"), s("KZDDEF02"), s("KZDNOT02"),
                                s("QWAART01"), s("VORDES01"), s("VORFLX01"), s("VORTAB01"), s("VORUSA04")}));
    // YEAR2000 exists in the database, but it was left out of the list, and -1 is the answer for a
    // name that is not listed.
    EXPECT_EQ(d.PosiTable(s("year2000")), -1);
    EXPECT_EQ(d.PosiTable(QString()), -1);
    d.TableCourante(s("dicflx01"));
    EXPECT_EQ(d.TableNom(), s("DICFLX01"));
    // The table is flexible because its name matches the pattern DICFLX01* set in SetUp; the next
    // selection checks that the answer follows the current table.
    EXPECT_TRUE(d.TableChampFlexible());
    d.TableCourante(s("DICCLI01"));
    EXPECT_FALSE(d.TableChampFlexible());
}

TEST_P(Dictionnaire, FieldsWithTheirTypesAndDisplayLengths)
{
    struct Cas {
        const char* nom;
        int16_t type;
        const char* longueur;
        const char* affichage;
        int16_t decimales;
        const char* tag;
    };
    // The server keeps a decimal of n bytes with 2n digits, a date as a date and time of 8 bytes,
    // and a time as a float.
    const Cas cas[] = {
        {"CODE", 0, "4", "4", 0, ""},
        {"NOM", 0, "20", "20", 0, ""},
        serveur ? Cas{"SOLDE", 5, "9", "20", 2, "NOMBRE(20,2)"} : Cas{"SOLDE", 5, "5", "12", 2, "NOMBRE(12,2)"},
        serveur ? Cas{"OUVERT", 3, "8", "8", 0, "DATE"} : Cas{"OUVERT", 3, "4", "8", 0, "DATE"},
        serveur ? Cas{"HEURE", -1, "8", "8", 0, ""} : Cas{"HEURE", 4, "4", "6", 0, "HRMIN"},
        {"ACTIF", 7, "1", "1", 0, ""},
        {"ENFANTS", 1, "4", "9", 0, "NOMBRE(9)"},
    };
    clsDictionnaire d;
    int16_t ddf = 0;
    ASSERT_TRUE(d.Initialise(ddf, s("DIC"), QString()));
    d.TableCourante(s("DICCLI01"));
    // The loop below uses the field's position as index into cas, which has seven entries in the
    // column order of DICCLI01. Stopping here on another count keeps it from reading past the
    // array.
    ASSERT_EQ(d.NbChamp(), 7);
    for (int16_t i = 0; i < d.NbChamp(); ++i) {
        d.NoChamp(i);
        const Cas& c = cas[i];
        EXPECT_EQ(d.ChampNom(), s(c.nom));
        EXPECT_EQ(d.ChampType(), c.type) << c.nom;
        EXPECT_EQ(d.ChampLongueur(), s(c.longueur)) << c.nom;
        EXPECT_EQ(d.ChampLongueurAff(), s(c.affichage)) << c.nom;
        EXPECT_EQ(d.ChampNbDecimale(), c.decimales) << c.nom;
        EXPECT_EQ(d.GetStringTypeChamp(), s(c.tag)) << c.nom;
    }
    // Positions outside the list leave the current field.
    d.ChampCourant(s("heure"));
    EXPECT_EQ(d.NoChamp(), 4);
    // With seven fields the positions run from 0 to 6, so NbChamp() is the first one outside the
    // list.
    d.NoChamp(d.NbChamp());
    d.NoChamp(-1);
    d.ChampCourant(s("AUCUN"));
    EXPECT_EQ(d.NoChamp(), 4);
    d.TableCourante(s("DICCLI02"));
    d.ChampCourant(s("PRIX"));
    // The expected widths fit twice the stored bytes plus two: 6 bytes give 14. On the server
    // those 6 bytes become 12 digits, kept in 9 bytes, which give 20. PRIX has no decimals here,
    // so the tag carries the width alone.
    EXPECT_EQ(d.GetStringTypeChamp(), serveur ? s("NOMBRE(20)") : s("NOMBRE(14)"));
}

TEST_P(Dictionnaire, OneFieldAndWhetherATableHasIt)
{
    clsDictionnaire d;
    int16_t ddf = 0;
    ASSERT_TRUE(d.Initialise(ddf, s("DIC,QWA"), QString()));
    // VORDES01 is in the database, but the restriction to DIC and QWA keeps it off the list: -1
    // means the table is not listed, 9 that it is listed without that field, and 0 that the field
    // was found. After a failure the field list is empty.
    EXPECT_EQ(d.InitUnChamp(s("VORDES01"), s("NOM")).value<int16_t>(), -1);
    EXPECT_EQ(d.NbChamp(), 0);
    EXPECT_EQ(d.InitUnChamp(s("DICCLI01"), s("PRIX")).value<int16_t>(), 9);
    EXPECT_EQ(d.NbChamp(), 0);
    EXPECT_EQ(d.InitUnChamp(s("qwaart01"), s("PRIX")).value<int16_t>(), 0);
    ASSERT_EQ(d.NbChamp(), 1);
    // A successful call also makes the field's table the current one.
    EXPECT_EQ(d.TableNom(), s("QWAART01"));
    EXPECT_EQ(d.ChampNom(), s("PRIX"));
    EXPECT_EQ(d.ChampLongueurAff(), serveur ? s("20") : s("12"));

    // The loaded list now holds only PRIX of QWAART01, so these answers cannot come from it;
    // ChampExiste must look up the table it is given.
    EXPECT_TRUE(d.ChampExiste(s("DICCLI01"), s("SOLDE")));
    EXPECT_FALSE(d.ChampExiste(s("DICCLI01"), s("PRIX")));
    EXPECT_FALSE(d.ChampExiste(s("AUCUNE"), s("CODE")));
}

TEST_P(Dictionnaire, IndexKeysNameTheirFieldsInKeyOrder)
{
    clsDictionnaire d;
    int16_t ddf = 0;
    ASSERT_TRUE(d.Initialise(ddf, s("DIC"), QString()));
    d.TableCourante(s("DICCLI01"));
    // InitIndex takes the indexes of the current table, so the table has to be selected first.
    d.InitIndex();
    ASSERT_EQ(d.NbIndex(), 1);
    EXPECT_EQ(d.IndexNbChamp(), 2);
    EXPECT_EQ(d.IndexDesc(), s("CODE,NOM"));
    // This turns a place in the key into the field's position in the table: CODE is field 0 and
    // NOM field 1.
    EXPECT_EQ(d.IndexNoChampTable(0), 0);
    EXPECT_EQ(d.IndexNoChampTable(1), 1);
    // The number as the catalogue gives it.
    EXPECT_EQ(d.PosiIndex(d.IndexNom()), 0);
    // The same single index is numbered from 1 on the server and from 0 on the embedded engine.
    EXPECT_EQ(d.IndexNom(), serveur ? s("1") : s("0"));
    // The separator differs from that of IndexDesc: a comma and a blank here, a bare comma there.
    EXPECT_EQ(d.ChampsDunIndex(s("DICCLI01_P")), s("CODE, NOM"));
    EXPECT_EQ(d.IndexDuneTable(s("DICCLI01")), s("DICCLI01_P"));
}

TEST_P(Dictionnaire, LabelsOfTablesAndFields)
{
    clsDictionnaire d;
    int16_t ddf = 0;
    // No restriction is set, because the test also visits KZDNOT02, which a DIC prefix would leave
    // out.
    ASSERT_TRUE(d.Initialise(ddf, QString(), QString()));
    d.TableCourante(s("DICCLI01"));
    EXPECT_EQ(d.TableAbreviation(), s("Clients"));
    EXPECT_EQ(d.TableDescription(), s("Fichier des clients"));
    d.ChampCourant(s("CODE"));
    EXPECT_EQ(d.ChampAbreviation(), s("Code"));
    EXPECT_EQ(d.ChampDescription(), s("Code du client"));
    EXPECT_EQ(d.ChampMasque(), s(">AAAA"));
    EXPECT_EQ(d.ChampNomTableValidation(), s("VORTAB01"));
    EXPECT_EQ(d.ChampNomCodeValidation(), s("CODES"));
    d.ChampCourant(s("HEURE"));
    // A field without a description row gets an empty label, whereas a table falls back on its
    // name.
    EXPECT_EQ(d.ChampDescription(), QString());

    // Without a description row the table's name stands for both labels.
    d.TableCourante(s("DICCLI02"));
    EXPECT_EQ(d.TableAbreviation(), s("DICCLI02"));
    EXPECT_EQ(d.TableDescription(), s("DICCLI02"));

    // A flexible table's fields come from VORFLX01.
    d.TableCourante(s("DICFLX01"));
    d.ChampCourant(s("F01"));
    EXPECT_EQ(d.ChampDescription(), s("Couleur flexible"));
    // The VORFLX01 row has no validation columns: the dictionary itself supplies VORFLX02 as the
    // table and the flexible table's name as the code.
    EXPECT_EQ(d.ChampNomTableValidation(), s("VORFLX02"));
    EXPECT_EQ(d.ChampNomCodeValidation(), s("DICFLX01"));

    // The notice table takes its French labels from its definition tables.
    d.TableCourante(s("KZDNOT02"));
    d.ChampCourant(s("COULEUR"));
    // KZDDEF02 holds two rows for COULEUR, and the French one must win over 'Col.' of the ENG row;
    // the mask comes from KZDDEF01.
    EXPECT_EQ(d.ChampAbreviation(), s("Coul."));
    EXPECT_EQ(d.ChampDescription(), s("Couleur du modèle"));
    EXPECT_EQ(d.ChampMasque(), s(">AAA"));
    EXPECT_EQ(d.ChampNomTableValidation(), s("KZDDEF04"));
    EXPECT_EQ(d.ChampNomCodeValidation(), s("COULEUR"));
    d.ChampCourant(s("MODELE"));
    // MODELE is defined in KZDDEF01 but has no label row in KZDDEF02, so its description stays
    // empty.
    EXPECT_EQ(d.ChampDescription(), QString());
    d.ChampCourant(s("NONOTICE"));
    // NONOTICE is in neither definition table, so its label comes from its VORDES01 row.
    EXPECT_EQ(d.ChampAbreviation(), s("No"));
}

TEST(DictionnaireLongueurs, DisplayLengthByTypeAndSize)
{
    struct Cas {
        int32_t type;
        int16_t longueur;
        int16_t affichage;
    };
    // Integers widen by steps, and a size of 0 is given the same width as 8 bytes, 11. Types 0 and
    // 13 keep their size as width.
    const Cas cas[] = {{1, 1, 2}, {1, 2, 4}, {1, 3, 6}, {1, 4, 9}, {1, 8, 11}, {1, 0, 11}, {3, 4, 8}, {4, 4, 6},
                       {5, 5, 12}, {7, 1, 1}, {0, 30, 30}, {13, 64, 64}};
    for (const Cas& c : cas)
        EXPECT_EQ(clsDictionnaire::LongueurAffichage(c.type, c.longueur), c.affichage) << c.type << "/" << c.longueur;
}

// A table and its fields named in small letters: the catalogue's names are found whatever
// their case, by every way the dictionary looks for them.
TEST_P(Dictionnaire, NamesAreFoundWhateverTheirCase)
{
    const TableTest minuscules{s("diccas01"), s("code CHARACTER(4), solde DECIMAL(5,2)"), {s("code")}, {}};
    // The table is created after SetUp, in the dialect of the engine under test, and before any
    // dictionary here reads the catalogue.
    ASSERT_EQ(LIB_ExecSQL(serveur ? creationServeur(minuscules) : creationPervasive(minuscules), true, false, false), 0)
        << textes().join(u'\n').toStdString();
    struct Cas {
        const char* logiciels;
        const char* champs;
    };
    for (const Cas& c : {Cas{"DIC", ""}, Cas{"dic", ""}, Cas{"", "SOLDE"}, Cas{"", "solde"}}) {
        clsDictionnaire d;
        int16_t ddf = 0;
        ASSERT_TRUE(d.Initialise(ddf, s(c.logiciels), s(c.champs))) << c.logiciels << c.champs;
        // The name is expected in capitals although the table was created in small letters. Only
        // its presence is checked, since other tables meet the same restrictions.
        EXPECT_TRUE(noms(d).contains(s("DICCAS01"))) << c.logiciels << c.champs << " " << noms(d).join(u',').toStdString();
    }
    clsDictionnaire d;
    int16_t ddf = 0;
    ASSERT_TRUE(d.Initialise(ddf, s("DIC"), QString()));
    d.TableCourante(s("DicCas01"));
    EXPECT_EQ(d.TableNom(), s("DICCAS01"));
    EXPECT_TRUE(d.ChampExiste(s("DICCAS01"), s("SOLDE")));
    EXPECT_TRUE(d.ChampExiste(s("diccas01"), s("Solde")));
    EXPECT_FALSE(d.ChampExiste(s("DICCAS01"), s("PRIX")));
    EXPECT_EQ(d.InitUnChamp(s("DICCAS01"), s("SOLDE")).value<int16_t>(), 0);
    ASSERT_EQ(d.NbChamp(), 1);
    EXPECT_EQ(d.ChampNom(), s("SOLDE"));
}
