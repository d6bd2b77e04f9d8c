// The test program's demo database.
#include "testharness/demo/basedemo.h"
#include "testharness/demo/fichiersdemo.h"
#include "testharness/demo/tablesdemo.h"
#include "testharness/finance/basefinance.h"

#include "core/fichiers.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/transactions.h"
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

QString s(const char* t)
{
    return QString::fromUtf8(t);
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

// Runs `travail` with the data layer's boxes written into `erreur` and its fatal errors ending
// this work, not the program.
int16_t sousGarde(QString& erreur, const std::function<int16_t()>& travail)
{
    const BoitesEnTexte boites(erreur);
    const rt::EndTrap fin;
    int16_t statut = -1;
    try {
        statut = travail();
    } catch (const rt::ProgramEnded&) {
        statut = -1;
    }
    xql::XQLStop();
    return statut;
}

// Opens the database of `emplacement` through the library (no library request: its tables
// are not there yet), runs `travail`, closes it.
int16_t dansLaBase(const QString& emplacement, bool requetesLib, const std::function<int16_t()>& travail)
{
    // The product line's code tables, whatever product the context names.
    QString nom = s("DEMO"), usager, motDePasse, lieu = emplacement, donnees = emplacement, code = s("VOR"), chemin;
    int16_t statut = LIB_OuvrirBD(nom, usager, motDePasse, lieu, donnees, !requetesLib, false, requetesLib, false,
                                  code, chemin);
    if (statut != 0)
        return statut;
    statut = travail();
    LIB_FermerBD(nom);
    return statut;
}

// Makes the tables on the open database, then opens it as the program opens it: the
// library's requests find their tables.
int16_t remplirTables(const QString& emplacement, const std::function<int16_t()>& creer)
{
    const int16_t statut = dansLaBase(emplacement, false, creer);
    return statut != 0 ? statut : dansLaBase(emplacement, true, [] { return int16_t{0}; });
}

// The demo's tables made in one transaction of the server: every table with its rows, or
// none. A failure rolls it back; a fatal error of the data layer ends the work through the
// program's end, which closes the session, and the server rolls back what it did not commit,
// as it does for a lost connection or a killed program.
int16_t creerTablesEnTransaction()
{
    QString debut = QString::fromLatin1(TRS_DEBUT);
    if (const int16_t statut = LIB_TransactionBD(debut); statut != 0)
        return statut;
    // A lock of the server's own (its upkeep of the catalogue, another session's catalogue work)
    // is waited for, not taken for a user's row.
    int16_t statut = xLIB_AttendreVerrousTransaction();
    if (statut == 0)
        statut = CreerTablesDemo();
    QString fin = QString::fromLatin1(statut == 0 ? TRS_ECRIRE : TRS_ANNULER);
    const int16_t statutFin = LIB_TransactionBD(fin);
    return statut != 0 ? statut : statutFin;
}

// The files the buttons open and the other product's database (its client table alone), in
// the demo's folder.
int16_t remplirDossier(const QString& dossier, QString& erreur)
{
    const QString autre = dossier + s(kDossierAutreProduit) + u'/';
    int16_t statut = xql::CreateDatabase(autre);
    if (statut == 0) {
        statut = dansLaBase(autre, false, [] {
            return finance::creerTables({finance::tablesFinance(s(kTableClientsAutreProduit)).constLast()});
        });
    }
    if (statut != 0) {
        erreur += (erreur.isEmpty() ? QString() : s("\n")) + s("tables non créées");
        return statut;
    }
    QString fichier;
    if (!CreerFichiersDemo(dossier + s(kDossierFichiers), fichier)) {
        erreur = fichier + s(" : fichier impossible à écrire");
        return -1;
    }
    return 0;
}

// The embedded engine's demo: the database and the files in one folder.
int16_t remplirPervasive(const QString& dossier, QString& erreur)
{
    if (const int16_t statut = xql::CreateDatabase(dossier); statut != 0) {
        erreur = s("création de la base refusée par le moteur");
        return statut;
    }
    const int16_t statut = remplirTables(dossier, [] { return CreerTablesDemo(); });
    if (statut != 0) {
        erreur += (erreur.isEmpty() ? QString() : s("\n")) + s("tables non créées");
        return statut;
    }
    return remplirDossier(dossier, erreur);
}

// Makes `cible` through `remplir` in a folder beside it, renamed once whole, so that an
// interrupted build leaves no half folder behind.
int16_t aCote(const QString& cible, QString& erreur, const std::function<int16_t(const QString&)>& remplir)
{
    const QString enCours = cible + s(".en-cours");
    QDir(enCours).removeRecursively();
    if (!QDir().mkpath(enCours)) {
        erreur = enCours + s(" : dossier impossible à créer");
        return -1;
    }
    int16_t statut = sousGarde(erreur, [&] { return remplir(enCours + u'/'); });
    if (statut == 0 && !QDir().rename(enCours, cible)) {
        erreur = enCours + s(" : impossible de le renommer en ") + cible;
        statut = -1;
    }
    if (statut != 0)
        QDir(enCours).removeRecursively();
    return statut;
}

// A location's folder (its local side) and, for a server location, the rest (";catalog;server").
struct Emplacement {
    QString dossier;
    QString serveur;
};

Emplacement decouper(const QString& emplacement)
{
    const qsizetype pv = emplacement.indexOf(u';');
    if (pv < 0)
        return {QDir::cleanPath(QFileInfo(emplacement).absoluteFilePath()), {}};
    const QString dossier = emplacement.left(pv).trimmed();
    return {dossier.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(dossier).absoluteFilePath()), emplacement.mid(pv)};
}

// Whether the open database holds a demo made before: its tables are made in one transaction
// whose last step records the data model's version of DIC. A demo once made is left as it is, so
// that a table the user's upkeep dropped (the "Conversion" drops VORARC01) does not come back.
bool demoFaite()
{
    QString majeure, mineure, revision;
    xLIB_LireVersionBD(s("DIC"), majeure, mineure, revision);
    return !majeure.isEmpty();
}

// The folder of a server demo made before: its files and the other product's database.
bool dossierServeurFait(const QString& dossier)
{
    return QFileInfo(dossier + u'/' + s(kDossierFichiers)).isDir()
           && LIB_FichierExiste(dossier + u'/' + s(kDossierAutreProduit) + s("/FILE.DDF"));
}

} // namespace

QStringList TablesBaseDemo()
{
    QStringList noms;
    for (const finance::Table& t : tablesDemo(finance::tablesFinance()))
        noms << t.nom;
    return noms + finance::tablesBaseFinance();
}

int16_t CreerTablesDemo()
{
    int16_t statut = finance::creerTables(tablesDemo(finance::tablesFinance()));
    if (statut == 0)
        statut = finance::creerBaseFinance();
    // The version of DIC that the data model's DICNEW01 describes; every other software's.
    if (statut == 0)
        statut = LIB_EcrireVersionBD(s("DIC"), 1, 2, 3);
    for (const QString& logiciel : logicielsDemo()) {
        if (statut == 0)
            statut = LIB_EcrireVersionBD(logiciel, kVersionMajeure, kVersionMineure, kVersionRevision);
    }
    return statut;
}

int16_t CreerBaseDemo(const QString& emplacement, QString& erreur)
{
    const Emplacement e = decouper(emplacement);
    if (e.dossier.isEmpty()) {
        erreur = emplacement + s(" : le dossier des fichiers de la démonstration manque (dossier;catalogue;serveur)");
        return -1;
    }
    if (e.serveur.isEmpty()) {
        if (QFileInfo::exists(e.dossier)) {
            erreur = e.dossier + s(" existe déjà");
            return -1;
        }
        return aCote(e.dossier, erreur, [&erreur](const QString& dossier) { return remplirPervasive(dossier, erreur); });
    }
    // On a server the database is the server's: its tables are made in place, in one
    // transaction; only the folder of the files is built aside.
    const bool dossierFait = dossierServeurFait(e.dossier);
    if (!dossierFait && QFileInfo::exists(e.dossier)) {
        erreur = e.dossier + s(" existe déjà");
        return -1;
    }
    const int16_t statut = sousGarde(erreur, [&] {
        return remplirTables(e.dossier + e.serveur, [] { return demoFaite() ? int16_t{0} : creerTablesEnTransaction(); });
    });
    if (statut != 0) {
        erreur += (erreur.isEmpty() ? QString() : s("\n")) + s("tables non créées sur le serveur (rien n'y est resté)");
        return statut;
    }
    if (dossierFait)
        return 0;
    return aCote(e.dossier, erreur, [&erreur](const QString& dossier) { return remplirDossier(dossier, erreur); });
}

int ModeBaseDemo(const QString& emplacement)
{
    // The demo, once made, is not made again, on either engine.
    if (!emplacement.contains(u';') && LIB_FichierExiste(LIB_AjouterBarre(emplacement) + s("FILE.DDF")))
        return 0;
    QString erreur;
    const int16_t statut = CreerBaseDemo(emplacement, erreur);
    if (statut != 0) {
        QTextStream(stderr) << "Base de démonstration non créée (" << statut << ") : " << erreur << '\n';
        return 1;
    }
    return 0;
}

} // namespace vora::demo
