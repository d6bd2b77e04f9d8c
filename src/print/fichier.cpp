// The print output's print file: opening it for writing or reading, the recorder, closing.
#include "print/clsVorSortieImp.h"

#include "core/fichierpdf.h"
#include "core/message.h"
#include "winapi/ownfiles.h"

#include <cerrno>

namespace vora {

namespace {

// Names tried for one print file: the user and task's, then the same with "_2", "_3"...
constexpr int kNomsImpression = 100;

} // namespace

bool clsVorSortieImp::OuvrirFicImpression(QString& NomFic, int32_t ModeOuvertureFic)
{
    if (ModeOuvertureFic == FichierImpression::Ecriture) {
        fichier_.fermer(0);
        fichier_.reinitialiserEcriture();
        nbPage_ = 0;
        enUsage_ = winapi::Fd();
        QString dossier;
        QString nom;
        const QString base = xNomFichierImpression(dossier, nom);
        // Whatever the folder is called and whenever the program named it, the first print there
        // removes what a killed program of this user left in it.
        xLIB_NettoyerDossierImpression(dossier);
        // A name that is free: no file there, or a print file that a dead program of this user
        // made under that name (removed). A live program's file under the same name (the same
        // user and task, or the same second in development mode) and a file of the user's (a
        // copy of a print file too) stay, and the next name is taken.
        for (int rang = 1; rang <= kNomsImpression && !enUsage_.ok(); ++rang) {
            nomFichier_ = base + (rang == 1 ? QString() : QStringLiteral("_") + QString::number(rang))
                          + kExtensionFichierImpression.toString();
            enUsage_ = winapi::createOwnFile(nomFichier_);
            if (enUsage_.ok())
                break;
            if (errno != EEXIST)
                break;
            if (winapi::removeDeadOwnFile(nomFichier_))
                enUsage_ = winapi::createOwnFile(nomFichier_);
        }
        if (!enUsage_.ok() || !fichier_.creer(enUsage_)) {
            winapi::removeOwnFile(enUsage_, nomFichier_);
            enUsage_ = winapi::Fd();
            LIB_Message(QStringLiteral("Erreur / Error, OuvrirFicImpression : ") + nomFichier_, -2);
            return false;
        }
        xEcrireCommande(Commande::Entete, {valeurEntier(papier_), valeurSingle(largeurPapier_),
                               valeurSingle(hauteurPapier_), valeurEntier(gestionDesMarges_),
                               valeurEntier(gestionRectoVerso_),
                               valeurBool(permettreChangementMarges_),
                               valeurTexte(cleSauvegardeMarges_)});
        // On disk at once, noted as this program writes it: what a clean-up finds otherwise is
        // no longer the file this program wrote.
        fichier_.ecrirePage();
        return true;
    }
    if (ModeOuvertureFic == FichierImpression::Lecture) {
        if (!NomFic.isEmpty())
            nomFichier_ = NomFic;
        int32_t pages = 0;
        if (const auto refus = fichier_.ouvrirLecture(nomFichier_, pages)) {
            // A damaged or truncated file is refused rather than read past its end.
            nbPage_ = 0;
            LIB_Message(*refus + QStringLiteral(" : ") + nomFichier_, -2);
            return false;
        }
        nbPage_ = pages;
        pageCourante_ = 0;
        xRejouerPage(1, true);
        return true;
    }
    return false;
}

void clsVorSortieImp::FermerFicImpression()
{
    fichier_.fermer(fichier_.enEcriture() ? nbPage_ : 0);
}

void clsVorSortieImp::SupprimerFicImpression()
{
    // Only the file made here: another program's under the same name is never touched.
    winapi::removeOwnFile(enUsage_, nomFichier_);
    enUsage_ = winapi::Fd();
}

void clsVorSortieImp::xEcrireCommande(Commande commande, const QStringList& valeurs)
{
    if (!fichier_.enEcriture())
        return;
    // Every page states its orientation before anything else, so it replays on its own.
    if (orientationEnregistree_ == 0 && commande != Commande::Entete
        && commande != Commande::Orientation)
        setOrientation(orientation_);
    fichier_.ajouter(construireEnregistrement(commande, valeurs));
    if (commande == Commande::EndDoc || commande == Commande::NewPage)
        fichier_.ecrirePage();
}

} // namespace vora
