// The upkeep form's conversion: lists of tables to create, rebuild and drop in one run, the
// caller's call-back probed first, and the result journal's head, lines and foot.
#include "dictionary/frmLIBGestionBD.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/masques.h"
#include "core/message.h"
#include "core/panflood.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/donnees.h"
#include "database/suspension.h"
#include "database/versions.h"
#include "dictionary/textesgestionbd.h"
#include "runtime/clock.h"
#include "runtime/controls.h"

namespace vora {

namespace {

// Merges three name lists into one list of work, each table with a letter for its operation, and
// passes control to executer. Conversion prepares what xConversion relies on: that list, the
// stop-on-error flag, the call-back object and a zeroed premierEchec_. xConversion then walks the
// list in order, creations first, then rebuilds, then drops, and writes a journal line for each
// table it finishes. The outcome comes back through premierEchec_: the first status other than 0,
// unless a lost connection replaces it.
constexpr int16_t kNbLogicielsMax = 51;

// The names of a list separated by ",", trimmed and in capitals; empty names are left out.
QStringList noms(const QString& liste)
{
    QStringList items(liste.count(u',') + 1);
    items.resize(LIB_ExtraireValeur(liste, items));
    // Each name in the spelling the dictionary, the model and the catalogue keep.
    for (QString& nom : items)
        nom = nom.trimmed().toUpper();
    // Done after the trimming, so a name made only of spaces goes too.
    items.removeAll(QString());
    return items;
}

// Finds a name to show in the message about a refused call-back. The object is known only by its
// call-back class, so its other bases are tried at run time: a form first, then any QObject. An
// object that is neither, or null, gives an empty name.
QString nomObjet(const AppelsGestionBD* objet)
{
    if (const auto* form = dynamic_cast<const rt::Form*>(objet))
        return form->name();
    if (const auto* o = dynamic_cast<const QObject*>(objet))
        return o->objectName();
    return QString();
}

const QString kRegle(40, u'-');

} // namespace

// Does nothing while no journal is open, so callers write without checking. A line that cannot be
// written shows a message, but the run goes on.
void frmLIBGestionBD::xEcrireJournalResultat(const QString& texte, const QString& table, const QString& operation,
                                             const QString& resultat, const QString& delai)
{
    if (!journal_.ouvert())
        return;
    const QString ligne =
        xLigneJournal(texte, table, operation, resultat, delai, definition_.DefinitionTable, mode_ == Valider);
    if (!journal_.ecrire(ligne))
        LIB_Message(QStringLiteral("xEcrireJournalResultat"), 10);
}

void frmLIBGestionBD::xEcrireVersions()
{
    QStringList logiciels(kNbLogicielsMax);
    const int16_t n = LIB_LireListeLogiciels(logiciels);
    // Passing through a number drops leading zeros: "04", "02" and "00" are written as "4.2
    // révision 0". A text that is not a number becomes 0.
    const auto entier = [](const QString& t) { return QString::number(t.toInt()); };
    for (int16_t i = 0; i < n; ++i) {
        QString majeure, mineure, revision;
        xLIB_LireVersionBD(logiciels[i], majeure, mineure, revision, true);
        xEcrireJournalResultat(logiciels[i] + u' ' + entier(majeure) + u'.' + entier(mineure) + QStringLiteral(" révision ")
                               + entier(revision));
    }
}

int16_t frmLIBGestionBD::Conversion(const QString& ListeCreerTable, const QString& ListeReconstruireTable,
                                    const QString& ListeSupprimerTable, const QString& FichierJournalResultat,
                                    AppelsGestionBD* ObjetPourCallBack, bool ArreterSurErreur)
{
    xVerifierLoadForm(true);
    // Tested before the work list and the other members are touched, since a run already under way
    // would be using them.
    if (refuseEnTravail())
        return kStatutAutreReconstruction;
    const ValeurTemporaire<bool> perteDite(donnees().PerteConnexionDiteParAppelant, true);
    xPreparerAffichage(true, EntLib(287));
    listeTables_.clear();
    arreterSurErreur_ = ArreterSurErreur;
    // A table named in two lists is handled twice, once for each operation, in this order.
    for (const auto& [liste, lettre] : {std::pair{&ListeCreerTable, u'C'}, std::pair{&ListeReconstruireTable, u'R'},
                                        std::pair{&ListeSupprimerTable, u'S'}}) {
        for (const QString& nom : noms(*liste))
            listeTables_.append({nom, QChar(lettre)});
    }

    objetPourCallBack_ = ObjetPourCallBack;
    bool callBack = false;
    if (ObjetPourCallBack) {
        QString test = QStringLiteral("TEST");
        // Only an empty answer counts as not implemented; the verdict itself is ignored here. An
        // implementation must therefore accept a call with "TEST" for both names, for which no
        // rebuild is under way.
        if (!ObjetPourCallBack->PG_frmLIBGestionBD(test, QStringLiteral("TEST"), lblInfo)) {
            LIB_Message(QStringLiteral("frmLIBGestionBaseDeDonnee.Conversion : invalide 'CALLBACK'\r\n\r\n")
                            + nomObjet(ObjetPourCallBack) + QStringLiteral(".PG_frmLIBGestionBD ( )"),
                        -1);
            // The form gives up the caller's object on each way out from here on, so that no
            // pointer to it is left once the caller may have destroyed it.
            objetPourCallBack_ = nullptr;
            return -1;
        }
        callBack = true;
    }

    if (!FichierJournalResultat.isEmpty()) {
        // A journal was asked for, so failing to open it ends the call before any table is
        // touched.
        if (!journal_.ouvrir(FichierJournalResultat)) {
            LIB_Message(QStringLiteral("frmLIBGestionBaseDeDonnee.Conversion : Fichier du journal de résultat invalide\r\n\r\n[")
                            + FichierJournalResultat + u']',
                        -1);
            objetPourCallBack_ = nullptr;
            return -1;
        }
        // Set before the first line, because xEcrireJournalResultat looks at the mode when it
        // builds one.
        mode_ = Convertir;
        xEcrireJournalResultat(QStringLiteral("Début de la conversion : ") + LIB_DateToTexte());
        xEcrireJournalResultat(QStringLiteral("Base de données : ") + ctx().CheminBD);
        xEcrireVersions();
        xEcrireJournalResultat(QString());
        xEcrireJournalResultat(QString(), QStringLiteral("Table"), QStringLiteral("Opération"), QStringLiteral("Résultat"),
                               QStringLiteral("Délai"));
        xEcrireJournalResultat(QString(), kRegle, kRegle, kRegle, kRegle);
        xEcrireJournalResultat(QString());
    }

    // xConversion records a failure only while this is still 0, so a value left by an earlier run
    // would hide the new one.
    premierEchec_ = 0;
    executer(Convertir, callBack);

    if (journal_.ouvert()) {
        // The closing lines need the mode set again, as the opening ones did; it returns to Aucun
        // once they are written.
        mode_ = Convertir;
        xEcrireJournalResultat(QString());
        xEcrireJournalResultat(QStringLiteral("Fin de la conversion : ") + LIB_DateToTexte());
        mode_ = Aucun;
        journal_.fermer();
    }
    objetPourCallBack_ = nullptr;
    return premierEchec_;
}

void frmLIBGestionBD::xConversion()
{
    const auto nbTables = static_cast<double>(listeTables_.size());
    LIB_PanFlood(prgConversion, 0, nbTables, lblPourcent);
    repeindre();
    for (qsizetype i = 0; i < listeTables_.size(); ++i) {
        const QString table = listeTables_[i].first;
        xInitialiserTable(table);
        QString travail, resultat, delai;
        // The run stops at a lost connection, whose line is the table's only one: what the loss
        // cut is no fault of the table. The run's status is the loss.
        bool perdue = connexionPerdue(table);
        if (!perdue) {
            switch (listeTables_[i].second.unicode()) {
            case u'C':
                xCreer();
                travail = QStringLiteral("Créer");
                resultat = xDescriptionStatut(statut_, definition_.DetailStatut);
                break;
            case u'S':
                xSupprimer();
                travail = QStringLiteral("Supprimer");
                resultat = xDescriptionStatut(statut_, definition_.DetailStatut);
                break;
            // Any letter other than C or S is a rebuild. It is the only operation that is timed,
            // so the delay column stays empty for the other two, and its result text is filled in
            // by xReconstruireTable.
            default: {
                operation(EntLib(1356));
                info(table);
                const float debut = rt::TimerSeconds();
                statut_ = xReconstruireTable(table, resultat);
                travail = QStringLiteral("Reconstruire");
                delai = xDelaiEcoule(debut, rt::TimerSeconds());
                break;
            }
            }
            // After the work, the connection is checked only when the operation failed, to tell a
            // loss from a fault of the table itself.
            perdue = statut_ != 0 && connexionPerdue(table);
        }
        if (perdue) {
            // Replaces even an earlier failure: statuses 0 and 5 followed by a loss return the
            // loss, while 0, 5 and 7 without one return 5.
            premierEchec_ = statut_;
            break;
        }
        xEcrireJournalResultat(QString(), table, travail, resultat, delai);
        if (premierEchec_ == 0)
            premierEchec_ = statut_;
        LIB_PanFlood(prgConversion, static_cast<double>(i + 1), nbTables, lblPourcent);
        repeindre();
        // Comes after the journal line and the progress bar, so the table that stops the run is
        // still reported.
        if (statut_ != 0 && arreterSurErreur_)
            break;
    }
}

} // namespace vora
