// The copy of a large table by the external transfer program: the work file names the database
// and the statements; the program deletes it when it has finished and leaves the error file when
// it failed. The form watches the work file, the program and its cancel button meanwhile.
#include "dictionary/reconstruction.h"

#include "core/contexte.h"
#include "core/dates.h"
#include "core/fichiers.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/repertoire.h"
#include "core/systeme.h"
#include "runtime/app.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/process.h"

#include <QFile>
#include <cmath>

namespace vora {

namespace {

constexpr int kPasMesure = 70;
constexpr float kPas = 0.1f;
const QString kRotation = QStringLiteral("|/-\\|/-\\");

// The size of a file in millions of bytes, to the nearest whole number; 0 when it is missing.
int32_t millions(const QString& chemin)
{
    QString motif = chemin;
    EntreeRepertoire e;
    if (!LIB_Dir(motif, e) || e.Nom.isEmpty())
        return 0;
    return static_cast<int32_t>(std::lround(e.Taille / 1e6));
}

QString dossierTravail()
{
    const QString reglage = xLIB_Reglage(QStringLiteral("RepertoireTravailTransfert")).trimmed();
    return LIB_AjouterBarre(reglage.isEmpty() ? rt::App().path() : reglage);
}

bool ecrireTravail(const QString& chemin, const QStringList& lignes)
{
    QFile f(winapi::toUnixSeparators(chemin));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        LIB_Message(QStringLiteral("Ouverture : ") + chemin, 10);
        return false;
    }
    // Errors while writing are ignored: a short file makes the program fail, which it reports.
    f.write(winapi::toWindows1252(lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    return true;
}

} // namespace

int16_t Reconstruction::xTransfererExterne(const QString& transfert)
{
    const QString heure = LIB_HeureJour();
    const QString dossier = dossierTravail();
    const QString travail = dossier + QStringLiteral("VOREXSQL_TRA.") + heure;
    const QString erreur = dossier + QStringLiteral("VOREXSQL_ERR.") + heure;
    LIB_SupprimerFichier(travail, false);
    LIB_SupprimerFichier(erreur, false);
    const int32_t taille0 = millions(etat_.FichierDonnees);

    QStringList lignes{QStringLiteral("CHEMINBD:") + ctx().CheminBD, QStringLiteral("REQUETE:") + transfert};
    for (const IndexModele& index : d_.Modele.Index)
        lignes << QStringLiteral("REQUETE:") + xInstructionIndex(index, kTableTemporaire, o_.CheminMinAccen);
    ecrireTravail(travail, lignes);

    const QVariant tache = LIB_Executer(c_.CheminTransfertExterne, 6,
                                        QStringList{QStringLiteral("frmLIBGestionBD:") + travail + u';' + erreur + u';'});
    const auto processus = static_cast<qint64>(tache.toDouble());
    if (processus < 1)
        return -1;

    int pas = 0;
    int32_t mesure = 1;
    QString pourcentage;
    bool arrete = false;
    while (LIB_FichierExiste(travail)) {
        if (c_.annule && c_.annule()) {
            winapi::terminateProcess(processus);
            arrete = true;
            break;
        }
        // Ended without finishing its work: nobody will delete the work file.
        if (!winapi::processRunning(processus)) {
            arrete = LIB_FichierExiste(travail);
            break;
        }
        LIB_Attendre(kPas);
        ++pas;
        if (pas % kPasMesure == 0) {
            const int32_t taille = millions(etat_.FichierDonneesTempo);
            if (taille > 0 && taille != mesure && taille0 > 0) {
                const auto p = static_cast<int32_t>(std::lround(100.0 * taille / taille0));
                pourcentage = p >= 1 ? QString::number(p) + u'%' : QString();
            }
            if (taille > 0)
                mesure = taille;
        }
        if (c_.rotation)
            c_.rotation(pourcentage + QStringLiteral(" (") + kRotation[(pas - 1) % kRotation.size()] + u')');
    }
    if (c_.rotation)
        c_.rotation(QString());
    if (arrete) {
        LIB_SupprimerFichier(travail, false);
        return -1;
    }
    return LIB_FichierExiste(erreur) ? int16_t(-1) : int16_t(0);
}

} // namespace vora
