// The demo database's tables and rows.
#include "testharness/demo/tablesdemo.h"

namespace vora::demo {

using finance::Colonne;
using finance::Table;

namespace {

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

QString version(int16_t n)
{
    return QString::number(n).rightJustified(4, u'0');
}

const QList<Colonne> kCodes = {
    {"LANGUE", "CHARACTER(3)"},       {"NOMTABLE", "CHARACTER(8)"},     {"VALEUR", "CHARACTER(10)"},
    {"ABREVIATION", "CHARACTER(20)"}, {"DESCRIPTION", "CHARACTER(40)"},
};
const QString kCleCodes = s("LANGUE, NOMTABLE, VALEUR");
const QList<Colonne> kVersion = {
    {"LOGICIEL", "CHARACTER(3)"}, {"VERMAJEUR", "CHARACTER(4)"}, {"VERMINEUR", "CHARACTER(4)"},
    {"VERREVISION", "CHARACTER(4)"},
};
const QList<Colonne> kRapport = {
    {"LOGICIEL", "CHARACTER(3)"}, {"TYPERAPPORT", "INTEGER(2)"}, {"NOSEQRAPP", "INTEGER(2)"},
};

// The products and projects the buttons leave in the context before "VOR_ChargeMenu": the
// program's own (VOR, VORBAT), the finance module's of "AffciheIntro" and "Test controles" (QWA;
// QWDFAC, QWDCLI, and VORRAP of the control form), the dictionary's (KZD) and the lock tests'
// (JRV), in any order the user presses them. The menu 03TROISIEME of the program's own project
// lists reports, that of the other projects exports, whatever the product.
const QStringList kLogicielsMenus = {QStringLiteral("VOR"), QStringLiteral("QWA"), QStringLiteral("KZD"),
                                     QStringLiteral("JRV")};
const QStringList kProjetsMenus = {QStringLiteral("VORBAT"), QStringLiteral("QWDFAC"), QStringLiteral("QWDCLI"),
                                   QStringLiteral("VORRAP")};
const QString kProjetRapports = QStringLiteral("VORBAT");
const char* const kMenu = "03TROISIEME";

// The rows `ligne` gives for each product of the menus. Its reports: 4,12 made by the report
// library, 4,13 by the report program (VORRAP20) and reserved to the user 0001 and the group
// ADMIN; 7,1 the report the export items run.
QList<QStringList> lignesRapports(QList<QStringList> (*ligne)(const QString&))
{
    QList<QStringList> l;
    for (const QString& logiciel : kLogicielsMenus)
        l << ligne(logiciel);
    return l;
}

// The library's tables: every opening reads VORDES01 and the code table of its product (VOR,
// and QWA, KZD, JRV for the buttons that switch product), takes its task row in VORUSA04;
// the users and rights, the waiting queue, the print preview's rights.
QList<Table> tablesLibrairie()
{
    return {
        // "Maximum de connexion" orders the descriptions by the field's length too (0 for a
        // table's row).
        {s("VORDES01"),
         {{"LANGUE", "CHARACTER(3)"}, {"CHAMP", "LOGICAL(1)"}, {"NOMCHAMPBD", "CHARACTER(30)"},
          {"ABREVIATION", "CHARACTER(20)"}, {"DESCRIPTION", "CHARACTER(40)"}, {"NOMTABLEBD", "CHARACTER(8)"},
          {"NOMTABLE", "CHARACTER(8)"}, {"MASQUE", "CHARACTER(30)"}, {"MASQUEVAR", "LOGICAL(1)"},
          {"LONGUEURCHAMP", "INTEGER(2)"}},
         s("LANGUE, CHAMP, NOMCHAMPBD"),
         {},
         {{s("FRA"), s("TRUE"), s("LANGUE"), s("Langue"), s("Code de langue"), s("VORTAB01"), s("LANGUE"), {}, s("FALSE"),
           s("3")},
          {s("FRA"), s("TRUE"), s("DESCRIPTION"), s("Description"), s("Description"), {}, {}, {}, s("FALSE"), s("40")},
          {s("FRA"), s("FALSE"), s("VORBAT01"), s("Bâtisses"), s("Table de test des verrous"), {}, {}, {}, s("FALSE"),
           s("0")},
          {s("ENG"), s("TRUE"), s("LANGUE"), s("Language"), s("Language code"), s("VORTAB01"), s("LANGUE"), {},
           s("FALSE"), s("3")}}},
        {s("VORUSA04"),
         {{"NOSTATION", "INTEGER(2)"}, {"TACHE", "INTEGER(2)"}, {"LOGICIEL", "CHARACTER(3)"},
          {"PROJETDEV", "CHARACTER(8)"}, {"DATECREATION", "CHARACTER(8)"}, {"HEURECREATION", "CHARACTER(6)"}},
         s("NOSTATION, TACHE")},
        // The selection button reads the module of each code too.
        {s("VORTAB01"),
         kCodes + QList<Colonne>{{"MODULE", "CHARACTER(3)"}},
         kCleCodes,
         {},
         {{s("FRA"), s("LANGUE"), s("FRA"), s("Français"), s("Langue française"), s("VOR")},
          {s("FRA"), s("LANGUE"), s("ENG"), s("Anglais"), s("Langue anglaise"), s("VOR")},
          {s("ENG"), s("LANGUE"), s("FRA"), s("French"), s("French language"), s("VOR")},
          {s("ENG"), s("LANGUE"), s("ENG"), s("English"), s("English language"), s("VOR")},
          {s("FRA"), s("ETAT"), s("AC"), s("Actif"), s("Actif"), s("VOR")},
          {s("FRA"), s("ETAT"), s("IN"), s("Inactif"), s("Inactif"), s("VOR")},
          {s("FRA"), {}, s("LANGUE"), s("Langues"), s("Table des langues"), s("VOR")},
          {s("FRA"), {}, s("ETAT"), s("États"), s("Table des états"), s("VOR")},
          {s("ENG"), {}, s("LANGUE"), s("Languages"), s("Language table"), s("VOR")},
          {s("ENG"), {}, s("ETAT"), s("States"), s("State table"), s("VOR")}}},
        {s("QWATAB01"), kCodes, kCleCodes, {}, {{s("FRA"), s("LANGUE"), s("FRA"), s("Français"), s("Langue française")}}},
        {s("KZDTAB01"), kCodes, kCleCodes},
        // The lock and waiting-queue tests run as the product JRV.
        {s("JRVTAB01"), kCodes, kCleCodes, {}, {{s("FRA"), s("LANGUE"), s("FRA"), s("Français"), s("Langue française")}}},
        {s("VORUSA07"), {{"NOSTATION", "INTEGER(2)"}, {"LOGICIEL", "CHARACTER(3)"}}, s("NOSTATION")},
        {s("VORLCK01"),
         {{"LOGICIEL", "CHARACTER(3)"}, {"NOMFILEATTENTE", "CHARACTER(20)"}, {"NOSEQ", "INTEGER(4)"},
          {"USAGER", "CHARACTER(8)"}, {"NOM", "CHARACTER(30)"}, {"PRENOM", "CHARACTER(30)"}, {"NOSTATION", "INTEGER(2)"},
          {"TACHE", "INTEGER(2)"}, {"DATEATTENTE", "CHARACTER(8)"}, {"HEUREATTENTE", "CHARACTER(6)"},
          {"DESCRIPTION", "CHARACTER(60)"}},
         s("LOGICIEL, NOMFILEATTENTE, NOSEQ")},
        // The program's user (the about box shows the name) and the group of the report rights.
        {s("ZUREDE01"),
         {{"USAGER", "CHARACTER(8)"}, {"GROUPEUSAGER", "CHARACTER(10)"}, {"PRENOM", "CHARACTER(30)"},
          {"NOM", "CHARACTER(30)"}},
         s("USAGER"),
         {},
         {{s("0001"), s("ADMIN"), s("Jorel"), s("Vasquin")}}},
        {s("VORUSA03"),
         {{"GROUPEUSAGER", "CHARACTER(10)"}, {"LOGICIEL", "CHARACTER(3)"}, {"PROJETDEV", "CHARACTER(8)"},
          {"PRJFONCTION", "INTEGER(2)"}, {"ACCESFONCTION", "INTEGER(2)"}},
         s("GROUPEUSAGER, LOGICIEL, PROJETDEV, PRJFONCTION")},
        // The version database of "Générer".
        {s("VORLOG03"), kVersion + QList<Colonne>{{"ACTIVE", "LOGICAL(1)"}},
         s("LOGICIEL, VERMAJEUR, VERMINEUR, VERREVISION"), {}, {{s("VOR"), s("0001"), s("0000"), s("0001"), s("TRUE")}}},
        {s("VORLOG07"), kVersion + QList<Colonne>{{"NOINDEX", "INTEGER(2)"}, {"NOMINDEX", "CHARACTER(20)"},
                                                  {"LSTCHAMPSBD", "CHARACTER(250)"}},
         s("LOGICIEL, VERMAJEUR, VERMINEUR, VERREVISION, NOINDEX"),
         {},
         {{s("VOR"), s("0001"), s("0000"), s("0001"), s("1"), s("VORBAT01_P"), s("CLE")},
          {s("VOR"), s("0001"), s("0000"), s("0001"), s("2"), s("VORTAB01_P"), s("LANGUE,NOMTABLE,VALEUR")}}},
        {s("VORLOG09"), kVersion + QList<Colonne>{{"NOSEQ", "CHARACTER(3)"}, {"INFOINDEX", "LVAR(20004)"}},
         s("LOGICIEL, VERMAJEUR, VERMINEUR, VERREVISION, NOSEQ")},
    };
}

// The flexible menu of "VOR_ChargeMenu" and the reports its items run, by both roads.
QList<Table> tablesMenus()
{
    QList<QStringList> menus, rapportsMenu, exportsMenu;
    for (const QString& logiciel : kLogicielsMenus) {
        for (const QString& projet : kProjetsMenus) {
            const bool rapports = projet == kProjetRapports;
            menus << QStringList{s("FRA"), logiciel, projet, s(kMenu), rapports ? s("01") : s("02")};
            if (rapports) {
                rapportsMenu << QStringList{logiciel, projet, s(kMenu), s("1"), s("4"), s("12")}
                             << QStringList{logiciel, projet, s(kMenu), s("2"), s("4"), s("13")};
            } else {
                exportsMenu << QStringList{logiciel, projet, s(kMenu), s("1"), s("7"), s("1")};
            }
        }
    }
    menus << QStringList{s("FRA"), s("VOR"), s("VORBAT"), s("01PREMIER"), s("02")};
    exportsMenu << QStringList{s("VOR"), s("VORBAT"), s("01PREMIER"), s("1"), s("7"), s("1")};
    const QList<Colonne> menu = {{"LOGICIEL", "CHARACTER(3)"}, {"PROJETDEV", "CHARACTER(8)"},
                                 {"CODEMENU", "CHARACTER(12)"}, {"ORDRE", "INTEGER(2)"}};
    return {
        {s("VORPRO04"),
         {{"LANGUE", "CHARACTER(3)"}, {"LOGICIEL", "CHARACTER(3)"}, {"PROJETDEV", "CHARACTER(8)"},
          {"CODEMENU", "CHARACTER(12)"}, {"TYPEMENU", "CHARACTER(2)"}},
         s("LANGUE, LOGICIEL, PROJETDEV, CODEMENU"),
         {},
         menus},
        {s("VORRAP15"), menu + kRapport.mid(1), s("LOGICIEL, PROJETDEV, CODEMENU, TYPERAPPORT, NOSEQRAPP"),
         {s("VORRAP15_X1 (ORDRE)")}, rapportsMenu},
        {s("VORRAP01"), kRapport + QList<Colonne>{{"DESCRIPTION", "CHARACTER(40)"}, {"RAPPORTGLOBAL", "LOGICAL(1)"}},
         s("LOGICIEL, TYPERAPPORT, NOSEQRAPP"),
         {},
         lignesRapports([](const QString& l) {
             return QList<QStringList>{{l, s("4"), s("12"), s("Bâtisses de l'organisme"), s("TRUE")},
                                       {l, s("4"), s("13"), s("Usagers et groupes"), s("FALSE")},
                                       {l, s("7"), s("1"), s("Liste des clients"), s("TRUE")}};
         })},
        {s("VORRAP11"), kRapport + QList<Colonne>{{"GROUPEUSAGER", "CHARACTER(10)"}},
         s("LOGICIEL, TYPERAPPORT, NOSEQRAPP, GROUPEUSAGER"),
         {},
         lignesRapports([](const QString& l) { return QList<QStringList>{{l, s("0"), s("13"), s("ADMIN")}}; })},
        {s("VORRAP12"), kRapport + QList<Colonne>{{"USAGER", "CHARACTER(8)"}}, s("LOGICIEL, TYPERAPPORT, NOSEQRAPP, USAGER"),
         {},
         lignesRapports([](const QString& l) { return QList<QStringList>{{l, s("0"), s("13"), s("0001")}}; })},
        {s("VORRAP20"), kRapport, s("LOGICIEL, TYPERAPPORT, NOSEQRAPP"), {},
         lignesRapports([](const QString& l) { return QList<QStringList>{{l, s("4"), s("13")}}; })},
        {s("VOREXP02"), menu + QList<Colonne>{{"TYPEEXPORT", "INTEGER(2)"}, {"CODEEXPORT", "CHARACTER(8)"}},
         s("LOGICIEL, PROJETDEV, CODEMENU, TYPEEXPORT, CODEEXPORT"),
         {s("VOREXP02_X1 (ORDRE)")}, exportsMenu},
        {s("VOREXP01"),
         {{"LOGICIEL", "CHARACTER(3)"}, {"TYPEEXPORT", "INTEGER(2)"}, {"CODEEXPORT", "CHARACTER(8)"},
          {"DESCRIPTION", "CHARACTER(40)"}},
         s("LOGICIEL, TYPEEXPORT, CODEEXPORT"),
         {},
         lignesRapports([](const QString& l) { return QList<QStringList>{{l, s("7"), s("1"), s("Liste des clients")}}; })},
    };
}

// The tables the test forms read: the lock tests' VORBAT01, the control test form's paths;
// those the upkeep buttons' conversion rebuilds (KZDNOT02 with the notice definitions that the
// dictionary class reads beside it).
QList<Table> tablesTest()
{
    const QList<Colonne> codeDescription = {{"CODE", "CHARACTER(6)"}, {"DESCRIPTION", "CHARACTER(40)"}};
    return {
        {s("VORBAT01"), {{"CLE", "INTEGER(2)"}, {"DESCRIPTION", "CHARACTER(20)"}}, s("CLE"), {},
         {{s("1"), s("premier")}, {s("2"), s("second")}, {s("3"), s("troisieme")}}},
        {s("VORCHE01"), {{"CHEMIN", "CHARACTER(30)"}}, s("CHEMIN"), {}, {{QString()}, {s("/donnees/a")}, {s("/donnees/b")}}},
        {s("VORDDD01"), codeDescription, s("CODE"), {}, {{s("DDD"), s("Domaine de démonstration")}}},
        {s("VORBAN01"), codeDescription, s("CODE"), {}, {{s("815"), s("Caisse populaire")}, {s("006"), s("Banque")}}},
        {s("KWMELE01"), codeDescription, s("CODE"), {}, {{s("E1"), s("Élément un")}}},
        {s("KWMINE01"), codeDescription, s("CODE"), {}, {{s("I1"), s("Inventaire un")}}},
        {s("VORRAP30"), kRapport + QList<Colonne>{{"DESCRIPTION", "CHARACTER(40)"}}, s("LOGICIEL, TYPERAPPORT, NOSEQRAPP"),
         {}, {{s("VOR"), s("4"), s("12"), s("Bâtisses de l'organisme")}}},
        {s("KZDNOT02"), {{"NONOTICE", "INTEGER(4)"}, {"TITRE", "CHARACTER(40)"}}, s("NONOTICE"), {},
         {{s("1"), s("Première notice")}}},
        {s("KZDDEF01"), {{"NOMCHAMPNOT", "CHARACTER(20)"}, {"MASQUE", "CHARACTER(30)"}, {"TYPECHAMP", "CHARACTER(2)"}},
         s("NOMCHAMPNOT"), {}, {{s("TITRE"), {}, s("01")}}},
        {s("KZDDEF02"),
         {{"LANGUE", "CHARACTER(3)"}, {"NOMCHAMPNOT", "CHARACTER(20)"}, {"ABREVIATION", "CHARACTER(20)"},
          {"DESCRIPTION", "CHARACTER(40)"}},
         s("LANGUE, NOMCHAMPNOT"), {}, {{s("FRA"), s("TITRE"), s("Titre"), s("Titre de la notice")}}},
    };
}

// The archive table of an older version, which the data model no longer describes: the
// upkeep's "Conversion" drops it.
Table tableArchive()
{
    return {s("VORARC01"), {{"NOARCHIVE", "INTEGER(4)"}, {"DESCRIPTION", "CHARACTER(40)"}}, s("NOARCHIVE"), {},
            {{s("1"), s("Archive de la version précédente")}}};
}

} // namespace

QStringList tablesHorsModele()
{
    return {tableArchive().nom};
}

QString logicielTable(const QString& table)
{
    return table.startsWith(u"ZUR") ? s("VOR") : table.left(3);
}

QStringList logicielsDemo()
{
    return {s("VOR"), s("QWA"), s("QWC"), s("QWD"), s("KZD"), s("JRV"), s("KWM")};
}

QList<Table> tablesDemo(const QList<Table>& tablesModele)
{
    QList<Table> tables = tablesLibrairie() + tablesMenus() + tablesTest();
    Table modele{s("VORSYS01"),
                 {{"LOGICIEL", "CHARACTER(3)"}, {"NOMTABLEBD", "CHARACTER(8)"}, {"VERMAJEUR", "CHARACTER(4)"},
                  {"VERMINEUR", "CHARACTER(4)"}, {"VERREVISION", "CHARACTER(4)"}, {"REQUETE", "LVAR(4000)"}},
                 s("LOGICIEL, NOMTABLEBD, VERMAJEUR, VERMINEUR, VERREVISION")};
    // A table of the dictionary button's software, at its own version, that the demo lacks:
    // "CreerTable" makes it.
    modele.lignes << QStringList{s("DIC"), s("DICNEW01"), s("0001"), s("0002"), s("0003"),
                                 s("CREATE TABLE DICNEW01 USING 'DICNEW01.MKD' (CODE CHARACTER(4), NOM CHARACTER(20));\r\n"
                                   "CREATE UNIQUE INDEX DICNEW01_P ON DICNEW01 (CODE, NOM)")};
    for (const Table& t : tables + tablesModele + QList<Table>{modele})
        modele.lignes << QStringList{logicielTable(t.nom), t.nom, version(kVersionMajeure), version(kVersionMineure),
                                     version(kVersionRevision), finance::requeteModele(t)};
    return tables << modele << tableArchive();
}

} // namespace vora::demo
