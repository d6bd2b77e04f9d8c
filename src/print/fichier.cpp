// The print output's print file: opening it for writing or reading, the recorder, closing.
#include "print/clsVorSortieImp.h"

#include "core/fichiers.h"
#include "core/message.h"
#include "winapi/workfile.h"

namespace vora {

bool clsVorSortieImp::OuvrirFicImpression(QString& NomFic, int32_t ModeOuvertureFic)
{
    if (ModeOuvertureFic == FichierImpression::Ecriture) {
        fichier_.fermer(0);
        fichier_.reinitialiserEcriture();
        nbPage_ = 0;
        QString dossier;
        QString nom;
        nomFichier_ = xNomFichierImpression(dossier, nom) + QStringLiteral(".IMP");
        if (LIB_FichierExiste(nomFichier_))
            LIB_DetruireFichier(nomFichier_, 1);
        // Held as in use from its making, so that a program starting meanwhile leaves it (only
        // a dead program's print file goes at a start); made again when one took it first.
        enUsage_ = winapi::Fd();
        for (int essai = 0; essai < 3 && !enUsage_.ok(); ++essai) {
            if (!fichier_.creer(nomFichier_)) {
                LIB_Message(QStringLiteral("Erreur / Error, OuvrirFicImpression : ") + nomFichier_, -2);
                return false;
            }
            enUsage_ = winapi::holdFile(nomFichier_);
        }
        xEcrireCommande(Commande::Entete, {valeurEntier(papier_), valeurSingle(largeurPapier_),
                               valeurSingle(hauteurPapier_), valeurEntier(gestionDesMarges_),
                               valeurEntier(gestionRectoVerso_),
                               valeurBool(permettreChangementMarges_),
                               valeurTexte(cleSauvegardeMarges_)});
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
    LIB_DetruireFichier(nomFichier_, 1);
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
