// The test program's demo database.
#include "testharness/demo/basedemo.h"
#include "testharness/demo/fichiersdemo.h"
#include "testharness/demo/tablesdemo.h"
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
    // Made without the library's requests (their tables are not there yet), then opened as
    // the program opens it: the library's requests find their tables.
    int16_t statut = dansLaBase(dossier, false, [] { return CreerTablesDemo(); });
    if (statut == 0)
        statut = dansLaBase(dossier, true, [] { return int16_t{0}; });
    // The other product's database: its client table alone.
    const QString autre = dossier + s(kDossierAutreProduit) + u'/';
    if (statut == 0 && (statut = xql::CreateDatabase(autre)) == 0) {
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
