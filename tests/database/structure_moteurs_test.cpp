// The catalogue, description, code-table and validation routines on both engines (the embedded engine
// and the SQL Server back end over the PostgreSQL fixture): one schema, the same answers.
#include "core/combos.h"
#include "core/controles.h"
#include "ado/connection.h"
#include "core/masques.h"
#include "database/apiado.h"
#include "database/structure.h"
#include "database/lecture.h"
#include "database/liaison.h"
#include "database/moteur.h"
#include "database/requeteinterne.h"
#include "database/tablescodes.h"
#include "runtime/controls.h"
#include "support/database/serveur.h"

using namespace vora;

namespace {

// Decodes as UTF-8 because some of the literals hold accented letters, such as "Couleur préférée".
QString s(const char* t) { return QString::fromUtf8(t); }

// The doubled quotes are SQL escapes, so the second row holds O'BR and O'Brien and exercises
// quoting in later lookups. With ENFANTS at 2 and 0, a condition ENFANTS > 0 keeps C001 alone.
const TableTest kClient{s("CLIENT02"), s("CODE CHARACTER(4), NOM CHARACTER(20), ENFANTS INTEGER(2)"), {s("CODE")},
                        {s("('C001', 'Dupont', 2)"), s("('O''BR', 'O''Brien', 0)")}};
// It has no rows because the tests only ask about its fields: F01 and F02 are the flexible ones,
// CLE is the key.
const TableTest kFlexible{s("FLEXIB01"), s("CLE INTEGER(2), F01 CHARACTER(10), F02 CHARACTER(3)"), {s("CLE")}, {}};
// Describes the flexible fields of FLEXIB01. The row for CLE is a decoy: CLE is a key field, so
// its abbreviation must come from VORDES01 ("Clé") and not from here ("Clé flexible").
const TableTest kChampsFlexibles{
    s("VORFLX01"),
    s("NOMTABLEBD CHARACTER(8), NOMCHAMPBD CHARACTER(30), LANGUE CHARACTER(3), ABREVIATION CHARACTER(20), "
      "DESCRIPTION CHARACTER(40), TYPECHAMP CHARACTER(2)"),
    {s("NOMTABLEBD"), s("NOMCHAMPBD"), s("LANGUE")},
    {s("('FLEXIB01', 'F01', 'FRA', 'Couleur', 'Couleur préférée', '01')"),
     s("('FLEXIB01', 'F02', 'FRA', 'Taille', 'Taille choisie', '04')"),
     s("('FLEXIB01', 'CLE', 'FRA', 'Clé flexible', 'Jamais lue', '01')")}};

// Rows of the library's tables, written through the data layer once the database is open.
const char* const kLignes[] = {
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'CODE', 'Code', 'Code du client', '', '', '>AAAA', '0')",
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'NOM', 'Nom', 'Nom du client', '', '', 'TELEPHONE', '1')",
    "INSERT INTO VORDES01 VALUES ('FRA', '1', 'CLE', 'Clé', 'Clé de FLEXIB01', '', '', '', '0')",
    "INSERT INTO VORDES01 VALUES ('FRA', '0', 'CLIENT02', 'Clients', 'Fichier des clients', '', '', '', '0')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'CA', 'Can', 'Canada')",
    "INSERT INTO VORTAB01 VALUES ('FRA', 'PAYS', 'FR', 'Fra', 'France')",
    "INSERT INTO VORTAB01 VALUES ('ENG', 'PAYS', 'CA', 'Can', 'Canada (en)')",
};

} // namespace

// Gives each test the same open database on either engine, holding the three tables above and the
// library rows of kLignes. The rows can only be inserted after the opening, since they go through
// LIB_ExecSQL. Named masks are set up as well, because the description of NOM refers to the mask
// TELEPHONE by name.
class StructureMoteurs : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        xLIB_InitMasquesNommes();
        // Names are separated by asterisks. FLEXIB01 stands second, so a lookup that considered
        // the first entry alone would miss it.
        reglage(s("ListeTablesFlexibles"), s("AUTRE*FLEXIB01*"));
        const QString lieu = creer(s("BASE"), {kClient, kFlexible, kChampsFlexibles});
        ASSERT_EQ(ouvrirBase(s("BASE"), lieu), 0) << textes().join(u'\n').toStdString();
        for (const char* ligne : kLignes)
            ASSERT_EQ(LIB_ExecSQL(s(ligne), true, false, false), 0) << ligne << textes().join(u'\n').toStdString();
        // Messages from the setup are dropped, so that a test expecting no message box judges its
        // own calls only.
        boites.clear();
    }
};

// Each test runs once per engine; where the answers rightly differ, the test chooses its
// expectation with `serveur`.
INSTANTIATE_TEST_SUITE_P(Moteurs, StructureMoteurs, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(StructureMoteurs, TablesAndFields)
{
    InfoTableDDF info;
    EXPECT_TRUE(LIB_InfoTable(s("CLIENT02"), info));
    EXPECT_NE(info.IdTable, 0);
    // The embedded engine keeps a table in a file of its own, while a server table has no path to
    // report.
    EXPECT_EQ(info.Chemin, serveur ? QString() : s("CLIENT02.MKD"));
    // The two texts come from the VORDES01 row whose third column is the table's name, CLIENT02.
    EXPECT_EQ(info.Abreviation, s("Clients"));
    EXPECT_EQ(info.Description, s("Fichier des clients"));
    EXPECT_FALSE(LIB_InfoTable(s("ABSENT01"), info));
    // Pasted unescaped between quotes, this name would make the condition true for every table. It
    // has to be searched for as a plain name, which matches nothing.
    EXPECT_FALSE(LIB_InfoTable(s("CLIENT02' OR 'A'='A"), info));
    // `info` was filled by the first lookup, so the 0 shows that a failed lookup clears the
    // identifier instead of leaving that of CLIENT02.
    EXPECT_EQ(info.IdTable, 0);

    struct Cas {
        const char* table;
        const char* champ;
        const char* index;
        bool existe;
    };
    // An empty field or index name means that part is not checked: with both empty, only the
    // table's existence counts.
    const Cas cas[] = {
        {"CLIENT02", "", "", true},          {"ABSENT01", "", "", false},
        {"CLIENT02", "NOM", "", true},       {"CLIENT02", "F01", "", false},
        {"CLIENT02", "", "CLIENT02_P", true}, {"CLIENT02", "", "CLIENT02_9", false},
        {"FLEXIB01", "F02", "", true},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_ExisteDansDDF(s(c.table), s(c.champ), s(c.index)), c.existe)
            << c.table << " " << c.champ << " " << c.index;

    // Read again because the refused lookups above left IdTable at 0, and the field lookups need
    // the table's real identifier.
    ASSERT_TRUE(LIB_InfoTable(s("CLIENT02"), info));
    InfoChampDDF champ;
    ASSERT_TRUE(xLIB_InfoChampDDF(info.IdTable, s("CODE"), champ));
    // CODE is CHARACTER(4), hence type 0 and size 4; ENFANTS is INTEGER(2) and gives type 1.
    EXPECT_EQ(champ.Type, 0);
    EXPECT_EQ(champ.Taille, 4);
    ASSERT_TRUE(xLIB_InfoChampDDF(info.IdTable, s("ENFANTS"), champ));
    EXPECT_EQ(champ.Type, 1);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(StructureMoteurs, AnExistenceCheckAsksTheCatalogueInTheSpellingsAUserWrites)
{
    // On the server a statement that failed would be the connection's last error: a known one first.
    ado::Connection* connexion = serveur ? xLIB_ApiADO_Connexion(-1) : nullptr;
    // No table is called MARQUE_ABSENTE, so the statement fails with 42P01, PostgreSQL's state for
    // an undefined table. On the embedded engine the pointer is null and this step is skipped.
    if (connexion) {
        ASSERT_NE(connexion->Execute(s("SELECT * FROM MARQUE_ABSENTE")), 0);
        ASSERT_EQ(connexion->lastError().SQLState, s("42P01"));
    }
    struct Cas {
        const char* table;
        const char* champ;
        bool existe;
    };
    // Letter case, a leading tab and a trailing line break make no difference to the name:
    // "CLIENT02\r\n" finds CLIENT02. A missing table stays missing, even when the field asked for
    // exists in another one.
    const Cas cas[] = {
        {"CLIENT02", "", true},     {"client02", "", true},       {"Client02", "", true},
        {"\tCLIENT02", "", true},   {"CLIENT02\r\n", "", true},   {"client02", "nom", true},
        {"Client02", "Enfants", true}, {"client02", "absent", false}, {"ABSENT01", "", false},
        {"absent01", "", false},    {"Absent01\r\n", "nom", false},
    };
    for (const Cas& c : cas) {
        EXPECT_EQ(LIB_ExisteDansDDF(s(c.table), s(c.champ)), c.existe) << c.table << " " << c.champ;
        InfoTableDDF info;
        // LIB_InfoTable looks at the table alone, so for the field "absent" it still succeeds
        // although the existence check fails. QByteArray makes this a comparison of characters; ==
        // on two plain char pointers would compare addresses.
        EXPECT_EQ(LIB_InfoTable(s(c.table), info), c.existe || QByteArray(c.champ) == "absent") << c.table;
    }
    if (connexion) {
        EXPECT_EQ(connexion->lastError().SQLState, s("42P01")) << connexion->lastError().Description.toStdString();
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// LIB_NomsIndex takes a table and LIB_ChampsIndex an index. Given the table name CLIENT02, the
// second answers an empty string. Fields come back in key order, joined by a comma and a space.
TEST_P(StructureMoteurs, IndexKeys)
{
    EXPECT_EQ(LIB_NomsIndex(s("CLIENT02")), s("CLIENT02_P"));
    EXPECT_EQ(LIB_ChampsIndex(s("CLIENT02_P")), s("CODE"));
    EXPECT_EQ(LIB_ChampsIndex(s("VORFLX01_P")), s("NOMTABLEBD, NOMCHAMPBD, LANGUE"));
    EXPECT_EQ(LIB_ChampsIndex(s("CLIENT02")), QString());
}

TEST_P(StructureMoteurs, DescriptionsAndFlexibleFields)
{
    InfoChampDesc info;
    EXPECT_EQ(LIB_InfoChamp(s("CODE"), info, s("CLIENT02")), s("Code"));
    EXPECT_EQ(info.Masque, s(">AAAA"));
    // No table is given here: the field name is enough to find the description.
    EXPECT_EQ(LIB_InfoChamp(s("NOM"), info), s("Nom"));
    // CODE carries its mask directly, while NOM carries the name of one. CodeMasque keeps that
    // name, and Masque receives the mask it stands for, the same one LIB_Masque returns.
    EXPECT_EQ(info.CodeMasque, s("TELEPHONE"));
    EXPECT_EQ(info.Masque, LIB_Masque(s("TELEPHONE")).Masque);
    // ENFANTS exists in CLIENT02 but has no row in VORDES01, so the answer is empty, without a
    // message.
    EXPECT_EQ(LIB_InfoChamp(s("ENFANTS"), info), QString());

    EXPECT_EQ(LIB_InfoChamp(s("F01"), info, s("FLEXIB01")), s("Couleur"));
    EXPECT_EQ(info.Description, s("Couleur préférée"));
    EXPECT_EQ(LIB_InfoChamp(s("F02"), info, s("FLEXIB01")), s("Taille"));
    // F02 differs from F01 by its TYPECHAMP, 04 instead of 01. Its description names VORFLX02 as
    // the validation table, with the flexible table's own name as the code.
    EXPECT_EQ(info.NomTableValidation, s("VORFLX02"));
    EXPECT_EQ(info.NomCodeValidation, s("FLEXIB01"));
    EXPECT_EQ(LIB_InfoChamp(s("CLE"), info, s("FLEXIB01")), s("Clé"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The setting and the table's name are case-blind, as the upkeep reads them: a flexible table
// named in small letters, or given so, has its flexible fields; its key stays a plain field.
TEST_P(StructureMoteurs, FlexibleFieldsWhateverTheCaseOfTheTablesName)
{
    // Replaces the list set in SetUp with one in mixed case, so the setting and the argument
    // differ in spelling for each of the three names.
    reglage(s("ListeTablesFlexibles"), s("autre*Flexib01*"));
    for (const char* table : {"FLEXIB01", "flexib01", "Flexib01"}) {
        SCOPED_TRACE(table);
        InfoChampDesc info;
        EXPECT_EQ(LIB_InfoChamp(s("F01"), info, s(table)), s("Couleur"));
        EXPECT_EQ(LIB_InfoChamp(s("F02"), info, s(table)), s("Taille"));
        // Whatever the spelling of the argument, the code comes back in capitals, as the rows of
        // VORFLX01 write the table's name.
        EXPECT_EQ(info.NomCodeValidation, s("FLEXIB01"));
        EXPECT_EQ(LIB_InfoChamp(s("CLE"), info, s(table)), s("Clé"));
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(StructureMoteurs, CodeListsCombosAndTypedCodes)
{
    // Returns the long text of the code, "France", and not the short "Fra". A code missing from
    // the list gives an empty string.
    EXPECT_EQ(LIB_ChampTAB01(s("VORTAB01"), s("PAYS"), s("FR")), s("France"));
    EXPECT_EQ(LIB_ChampTAB01(s("VORTAB01"), s("PAYS"), s("D")), QString());

    rt::Form form(s("frmTest"));
    auto* pays = form.add<rt::ComboBox>(s("cboPays"));
    pays->setStyle(rt::vbComboDropdownList);
    // The tag tells xLIB_InitCtrl what to load, so it must be set before that call.
    pays->setTag(s("[TABLE=VORTAB01,PAYS,VDS,3,T]"));
    xLIB_InitCtrl(pays);
    // Two French codes plus a blank entry at index 0. The ENG row for CA adds nothing, or the list
    // would have four entries.
    ASSERT_EQ(pays->listCount(), 3);
    EXPECT_EQ(pays->list(1), s("CA - Can"));
    // The codes go back into the tag in list order, each padded to the width of 3 and followed by
    // @: three blanks, then "CA " and "FR ".
    EXPECT_EQ(LIB_LireTag(pays->tag(), s("VALEUR")), s("   @CA @FR @"));

    auto* clients = form.add<rt::ComboBox>(s("cboClients"));
    clients->setStyle(rt::vbComboDropdownList);
    // The WHERE part filters the rows: O'BR has ENFANTS at 0 and drops out. The blank entry seen
    // in the first list is absent here, so the stored value is C001 alone.
    clients->setTag(s("[TABLE=CLIENT02,CODE,NOM,VD,4][WHERE=ENFANTS > 0]"));
    xLIB_InitCtrl(clients);
    EXPECT_EQ(LIB_LireTag(clients->tag(), s("VALEUR")), s("C001@"));

    auto* code = form.add<rt::MaskEdBox>(s("mskCode"));
    auto* nom = form.add<rt::TextBox>(s("txtNom"));
    code->setText(s("O'BR"));
    // The typed code is looked up in CODE, and NOM of the row found is copied into the text box.
    // The apostrophe in O'BR must reach the engine as part of the value.
    EXPECT_TRUE(LIB_ValiderSel(code, s("CLIENT02"), s("CODE"), QString(), nom, s("NOM")));
    EXPECT_EQ(nom->text(), s("O'Brien"));
    // As raw SQL this would select every row; taken as a value it equals no code, so validation
    // fails.
    code->setText(s("C001' OR '1'='1"));
    EXPECT_FALSE(LIB_ValiderSel(code, s("CLIENT02"), s("CODE"), QString(), nom, s("NOM")));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(StructureMoteurs, TableNamesListTheDatabasesOwnTablesInOrder)
{
    // Collects the names whose start is `prefixe`, reading the first record and then the next ones
    // until the status is no longer 0, which also ends an empty result. Names are put in capitals
    // because the engines' catalogues may spell them differently.
    const auto noms = [](const QString& prefixe) {
        QStringList r;
        RequeteInterne req(xLIB_Moteur().requeteNomsTables(prefixe));
        for (int16_t op = SQL_PREMIER; req.lire(op) == 0; op = SQL_SUIVANT)
            r << req.champ(0).toUpper();
        return r;
    };
    // An empty prefix lists everything, sorted by name. Besides the three tables made by SetUp
    // this includes the library's own, but no system table of the engine.
    EXPECT_EQ(noms({}), (QStringList{s("CLIENT02"), s("FLEXIB01"), s("VORDES01"), s("VORFLX01"), s("VORTAB01"),
                                     s("VORUSA04")}));
    EXPECT_EQ(noms(s("VORT")), QStringList{s("VORTAB01")});
    EXPECT_EQ(noms(s("C")), QStringList{s("CLIENT02")});
    // The quote is part of the prefix: it matches no table and must not break the statement, which
    // would raise a message.
    EXPECT_EQ(noms(s("V'")), QStringList{});
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A value searched for as the start of a column matches literally: the engine's wildcards,
// its escape character and quotes in it stand for themselves.
TEST_P(StructureMoteurs, StartsWithTakesTheValueLiterally)
{
    // The names are chosen so that a pattern character left active would bring in extra rows: "A_"
    // read as a wildcard would match all six, and A[E] as a pattern would match AE.
    for (const char* ligne : {"('A001', 'A%B', 0)", "('A002', 'AXB', 0)", "('A003', 'A_C', 0)", "('A004', 'A!D', 0)",
                              "('A005', 'A[E]', 0)", "('A006', 'AE', 0)"})
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO CLIENT02 VALUES ") + s(ligne), true, false, false), 0) << ligne;
    struct Cas {
        const char* debut;
        QStringList codes;
    };
    // Each prefix with a special character must find exactly the row that contains it, while the
    // plain "A" finds all six new rows and neither of the two from the setup.
    const Cas cas[] = {
        {"A%", {s("A001")}},
        {"A_", {s("A003")}},
        {"A!", {s("A004")}},
        {"A[", {s("A005")}},
        {"A", {s("A001"), s("A002"), s("A003"), s("A004"), s("A005"), s("A006")}},
        {"O'B", {s("O'BR")}},
        {"Z", {}},
    };
    for (const Cas& c : cas) {
        QString valeur = s(c.debut);
        // The condition refers to the value by the name DEBUT, the same name under which the
        // request binds it. The call comes first, and the variable it was given is the one bound
        // afterwards.
        const QString condition = xLIB_Moteur().conditionDebutePar(s("NOM"), s("DEBUT"), valeur);
        // CLIENT02_P is the index name and stands for its field, CODE. The order matters because
        // the expected lists are compared element by element.
        RequeteInterne req(s("SELECT CODE FROM CLIENT02 WHERE ") + condition + s(" ORDER BY CLIENT02_P"),
                           {{s("DEBUT"), valeur}});
        QStringList codes;
        for (int16_t op = SQL_PREMIER; req.lire(op) == 0; op = SQL_SUIVANT)
            codes << req.champ(0);
        EXPECT_EQ(codes, c.codes) << c.debut;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
