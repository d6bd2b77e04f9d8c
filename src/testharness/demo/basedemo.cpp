// The test program's demo database.
#include "testharness/demo/basedemo.h"
#include "testharness/finance/basefinance.h"

#include "core/fichiers.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/versions.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"
#include "xql/xql.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QTextStream>
#include <functional>

namespace vora::demo {
namespace {

struct Table {
    const char* nom;
    const char* colonnes;
    QStringList cle;           // the columns of <name>_P, in order
    QStringList lignes = {};   // "(1, 'un')" ...
    QStringList index = {};    // further indexes: "<name>_X1 ON <name> (COL)"
};

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

const char* const kColonnesCodes = "LANGUE CHARACTER(3), NOMTABLE CHARACTER(8), VALEUR CHARACTER(10), "
                                   "ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40)";

// The library's own tables: every opening reads VORDES01 and the code tables of its product
// (VOR, and QWA / KZD for the buttons that switch product), takes its task row in VORUSA04;
// the waiting queue, the upkeep's model and active users, the print preview's rights.
QList<Table> tablesLibrairie()
{
    return {
        {"VORDES01",
         "LANGUE CHARACTER(3), CHAMP LOGICAL(1), NOMCHAMPBD CHARACTER(30), ABREVIATION CHARACTER(20), "
         "DESCRIPTION CHARACTER(40), NOMTABLEBD CHARACTER(8), NOMTABLE CHARACTER(8), MASQUE CHARACTER(30), "
         "MASQUEVAR LOGICAL(1)",
         {s("LANGUE"), s("CHAMP"), s("NOMCHAMPBD")},
         {s("('FRA', 1, 'LANGUE', 'Langue', 'Code de langue', 'VORTAB01', 'LANGUE', '', 0)"),
          s("('FRA', 1, 'DESCRIPTION', 'Description', 'Description', '', '', '', 0)"),
          s("('FRA', 0, 'VORBAT01', 'Bâtisses', 'Table de test des verrous', '', '', '', 0)"),
          s("('ENG', 1, 'LANGUE', 'Language', 'Language code', 'VORTAB01', 'LANGUE', '', 0)")}},
        {"VORUSA04",
         "NOSTATION INTEGER(2), TACHE INTEGER(2), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), "
         "DATECREATION CHARACTER(8), HEURECREATION CHARACTER(6)",
         {s("NOSTATION"), s("TACHE")}},
        // The selection button reads the module of each code too.
        {"VORTAB01", "LANGUE CHARACTER(3), NOMTABLE CHARACTER(8), VALEUR CHARACTER(10), ABREVIATION CHARACTER(20), "
                     "DESCRIPTION CHARACTER(40), MODULE CHARACTER(3)",
         {s("LANGUE"), s("NOMTABLE"), s("VALEUR")},
         {s("('FRA', 'LANGUE', 'FRA', 'Français', 'Langue française', 'VOR')"),
          s("('FRA', 'LANGUE', 'ENG', 'Anglais', 'Langue anglaise', 'VOR')"),
          s("('ENG', 'LANGUE', 'FRA', 'French', 'French language', 'VOR')"),
          s("('ENG', 'LANGUE', 'ENG', 'English', 'English language', 'VOR')"),
          s("('FRA', 'ETAT', 'AC', 'Actif', 'Actif', 'VOR')"),
          s("('FRA', 'ETAT', 'IN', 'Inactif', 'Inactif', 'VOR')"),
          s("('FRA', '', 'LANGUE', 'Langues', 'Table des langues', 'VOR')"),
          s("('FRA', '', 'ETAT', 'États', 'Table des états', 'VOR')"),
          s("('ENG', '', 'LANGUE', 'Languages', 'Language table', 'VOR')"),
          s("('ENG', '', 'ETAT', 'States', 'State table', 'VOR')")}},
        {"QWATAB01", kColonnesCodes, {s("LANGUE"), s("NOMTABLE"), s("VALEUR")},
         {s("('FRA', 'LANGUE', 'FRA', 'Français', 'Langue française')")}},
        {"KZDTAB01", kColonnesCodes, {s("LANGUE"), s("NOMTABLE"), s("VALEUR")}},
        {"VORUSA07", "NOSTATION INTEGER(2), LOGICIEL CHARACTER(3)", {s("NOSTATION")}},
        {"VORLCK01",
         "LOGICIEL CHARACTER(3), NOMFILEATTENTE CHARACTER(20), NOSEQ INTEGER(4), USAGER CHARACTER(8), "
         "NOM CHARACTER(30), PRENOM CHARACTER(30), NOSTATION INTEGER(2), TACHE INTEGER(2), DATEATTENTE CHARACTER(8), "
         "HEUREATTENTE CHARACTER(6), DESCRIPTION CHARACTER(60)",
         {s("LOGICIEL"), s("NOMFILEATTENTE"), s("NOSEQ")}},
        // The upkeep's stored model: one table of the software DIC at version 1.2.3.
        {"VORSYS01",
         "LOGICIEL CHARACTER(3), NOMTABLEBD CHARACTER(8), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), "
         "VERREVISION CHARACTER(4), REQUETE CHARACTER(250)",
         {s("LOGICIEL"), s("NOMTABLEBD"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION")},
         {s("('DIC', 'DICNEW01', '0001', '0002', '0003', 'CREATE TABLE DICNEW01 USING ''DICNEW01.MKD'' "
            "(CODE CHARACTER(4), NOM CHARACTER(20));\r\nCREATE UNIQUE INDEX DICNEW01_P ON DICNEW01 (CODE, NOM)')")}},
        {"ZUREDE01", "USAGER CHARACTER(8), GROUPEUSAGER CHARACTER(10)", {s("USAGER")},
         {s("('0001', 'ADMIN')")}},
        {"VORUSA03",
         "GROUPEUSAGER CHARACTER(10), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), PRJFONCTION INTEGER(2), "
         "ACCESFONCTION INTEGER(2)",
         {s("GROUPEUSAGER"), s("LOGICIEL"), s("PROJETDEV"), s("PRJFONCTION")}},
        // The menus and exports of "ChargerMenu".
        {"VORPRO04",
         "LANGUE CHARACTER(3), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(12), "
         "TYPEMENU CHARACTER(2)",
         {s("LANGUE"), s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU")},
         {s("('FRA', 'VOR', 'VORBAT', '01PREMIER', '02')")}},
        {"VOREXP02",
         "LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(12), ORDRE INTEGER(2), "
         "TYPEEXPORT INTEGER(2), CODEEXPORT CHARACTER(8)",
         {s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU"), s("TYPEEXPORT"), s("CODEEXPORT")},
         {s("('VOR', 'VORBAT', '01PREMIER', 1, 7, 'CLIENTS')")},
         {s("VOREXP02_X1 ON VOREXP02 (ORDRE)")}},
        {"VOREXP01", "LOGICIEL CHARACTER(3), TYPEEXPORT INTEGER(2), CODEEXPORT CHARACTER(8), DESCRIPTION CHARACTER(40)",
         {s("LOGICIEL"), s("TYPEEXPORT"), s("CODEEXPORT")},
         {s("('VOR', 7, 'CLIENTS', 'Liste des clients')")}},
        // The version database of "Générer".
        {"VORLOG03",
         "LOGICIEL CHARACTER(3), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), VERREVISION CHARACTER(4), "
         "ACTIVE LOGICAL(1)",
         {s("LOGICIEL"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION")},
         {s("('VOR', '0001', '0000', '0001', 1)")}},
        {"VORLOG07",
         "LOGICIEL CHARACTER(3), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), VERREVISION CHARACTER(4), "
         "NOINDEX INTEGER(2), NOMINDEX CHARACTER(20), LSTCHAMPSBD CHARACTER(250)",
         {s("LOGICIEL"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION"), s("NOINDEX")},
         {s("('VOR', '0001', '0000', '0001', 1, 'VORBAT01_P', 'CLE')"),
          s("('VOR', '0001', '0000', '0001', 2, 'VORTAB01_P', 'LANGUE,NOMTABLE,VALEUR')")}},
        {"VORLOG09",
         "LOGICIEL CHARACTER(3), VERMAJEUR CHARACTER(4), VERMINEUR CHARACTER(4), VERREVISION CHARACTER(4), "
         "NOSEQ CHARACTER(3), INFOINDEX LVAR(20004)",
         {s("LOGICIEL"), s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION"), s("NOSEQ")}},
    };
}

// The tables the test forms read: the lock tests' VORBAT01, the control test form's paths. The
// control test form's budget items (QWCPOS01) and the start-up screen's addresses (VORADR01)
// are the finance scripts' own tables (creerBaseFinance).
QList<Table> tablesTest()
{
    return {
        {"VORBAT01", "CLE INTEGER(2), DESCRIPTION CHARACTER(20)", {s("CLE")},
         {s("(1, 'premier')"), s("(2, 'second')"), s("(3, 'troisieme')")}},
        {"VORCHE01", "CHEMIN CHARACTER(30)", {s("CHEMIN")},
         {s("('')"), s("('/donnees/a')"), s("('/donnees/b')")}},
    };
}

QList<Table> toutesLesTables()
{
    return tablesLibrairie() + tablesTest();
}

// The statements that make a table, its indexes and its rows, as the embedded engine takes them.
QStringList instructions(const Table& t)
{
    const QString nom = s(t.nom);
    QStringList segments;
    for (qsizetype i = 0; i < t.cle.size(); ++i)
        segments << t.cle[i] + (i + 1 < t.cle.size() ? s(" UNIQUE SEG") : s(" UNIQUE"));
    QStringList l{s("CREATE TABLE %1 USING '%1.MKD' (%2) WITH INDEX (%3)")
                      .arg(nom, s(t.colonnes), segments.join(s(", ")))};
    for (const QString& index : t.index)
        l << s("CREATE INDEX ") + index;
    for (const QString& ligne : t.lignes)
        l << s("INSERT INTO %1 VALUES %2").arg(nom, ligne);
    return l;
}

// Every box the data layer shows while the database is made is a failure's reason.
class BoitesEnTexte {
public:
    explicit BoitesEnTexte(QString& texte)
        : precedent_(rt::setMsgBoxHandler([&texte](const rt::MsgBoxCall& c) {
              texte += (texte.isEmpty() ? QString() : s("\n")) + c.prompt;
              return rt::defaultAnswer(c.buttons);
          }))
    {
    }
    ~BoitesEnTexte() { rt::setMsgBoxHandler(std::move(precedent_)); }
    BoitesEnTexte(const BoitesEnTexte&) = delete;
    BoitesEnTexte& operator=(const BoitesEnTexte&) = delete;

private:
    rt::MsgBoxHandler precedent_;
};

// Opens the new database through the library (no library request: its tables are not there
// yet), runs `travail`, closes it.
int16_t dansLaBase(const QString& dossier, bool requetesLib, const std::function<int16_t()>& travail)
{
    // The product line's code tables, whatever product the context names.
    QString nom = s("DEMO"), usager, motDePasse, emplacement = dossier, donnees = dossier, code = s("VOR"), chemin;
    int16_t statut = LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, !requetesLib, false, requetesLib,
                                  false, code, chemin);
    if (statut != 0)
        return statut;
    statut = travail();
    LIB_FermerBD(nom);
    return statut;
}

int16_t remplir(const QString& dossier, QString& erreur)
{
    if (const int16_t statut = xql::CreateDatabase(dossier); statut != 0) {
        erreur = s("création de la base refusée par le moteur");
        return statut;
    }
    int16_t statut = dansLaBase(dossier, false, [&erreur] {
        for (const Table& t : toutesLesTables()) {
            for (const QString& sql : instructions(t)) {
                if (const int16_t st = LIB_ExecSQL(sql, true, false, false); st != 0) {
                    erreur += (erreur.isEmpty() ? QString() : s("\n")) + sql;
                    return st;
                }
            }
        }
        // The version of DIC that the upkeep's model describes; the product line's and the
        // dictionary button's software's, that the buttons checking the version expect.
        int16_t st = LIB_EcrireVersionBD(s("DIC"), 1, 2, 3);
        for (const char* code : {"VOR", "KZD"}) {
            if (st == 0)
                st = LIB_EcrireVersionBD(s(code), 5, 0, 7);
        }
        return st;
    });
    // The "Finance VORA" tab's tables, made through the library's requests once their own tables
    // exist; then opened as the program opens it: the library's requests find their tables.
    if (statut == 0)
        statut = dansLaBase(dossier, true, [] { return finance::creerBaseFinance(); });
    if (statut == 0)
        statut = dansLaBase(dossier, true, [] { return int16_t{0}; });
    return statut;
}

} // namespace

QStringList TablesBaseDemo()
{
    QStringList noms;
    for (const Table& t : toutesLesTables())
        noms << s(t.nom);
    return noms + finance::tablesBaseFinance();
}

int16_t CreerBaseDemo(const QString& dossier, QString& erreur)
{
    const QString cible = QDir::cleanPath(QFileInfo(dossier).absoluteFilePath());
    if (QFileInfo::exists(cible)) {
        erreur = cible + s(" existe déjà");
        return -1;
    }
    const QString enCours = cible + s(".en-cours");
    QDir(enCours).removeRecursively();
    if (!QDir().mkpath(enCours)) {
        erreur = enCours + s(" : dossier impossible à créer");
        return -1;
    }
    int16_t statut = 0;
    {
        const BoitesEnTexte boites(erreur);
        // A fatal error of the data layer ends this work, not the program.
        const rt::EndTrap fin;
        try {
            statut = remplir(enCours + u'/', erreur);
        } catch (const rt::ProgramEnded&) {
            statut = -1;
        }
        xql::XQLStop();
    }
    if (statut == 0 && !QDir().rename(enCours, cible)) {
        erreur = enCours + s(" : impossible de le renommer en ") + cible;
        statut = -1;
    }
    if (statut != 0)
        QDir(enCours).removeRecursively();
    return statut;
}

int ModeBaseDemo(const QString& dossier)
{
    if (LIB_FichierExiste(LIB_AjouterBarre(dossier) + s("FILE.DDF")))
        return 0;
    QString erreur;
    const int16_t statut = CreerBaseDemo(dossier, erreur);
    if (statut != 0) {
        QTextStream(stderr) << "Base de démonstration non créée (" << statut << ") : " << erreur << '\n';
        return 1;
    }
    return 0;
}

} // namespace vora::demo
