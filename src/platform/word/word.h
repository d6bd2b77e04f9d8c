// The word processor behind the letters (stand-in for the automation object "Word.basic"):
// exactly the commands the letter routines send, under their French names, with their
// arguments in order. Each answers false where Word would raise an error.
//
// Back ends: BureauWord opens the letter in the desktop's application (xdg-open) and
// fails the commands it cannot perform (template, macro, mail merge, save, close), so that
// the user is told; Enregistreur (word/enregistreur.h) records the commands for tests. The
// factory gives the installed back end, nullptr when there is none (the creation of the
// object fails).
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace word {

class WordBasic {
public:
    virtual ~WordBasic() = default;

    virtual bool FenAppReduction() = 0;
    virtual bool FenAppAgrandissement() = 0;
    virtual bool FenAppRestauration() = 0;
    // FichierOuvrir: file, confirm conversions, read-only, add to list, read-only
    // recommended, document password, template password, revert, two write passwords.
    virtual bool FichierOuvrir(const QString& fichier, int confirmer, int lectureSeule, int ajouterListe,
                               int lectureSeuleConseillee, const QString& motDePasseDocument,
                               const QString& motDePasseModele, int retablir, const QString& motDePasseEcriture,
                               const QString& motDePasseEcritureModele) = 0;
    virtual bool FichierModeles(int stocker, const QString& modele, int ajoutsAutomatiques) = 0;
    virtual bool OutilsMacro(const QString& nom, int executer) = 0;
    virtual bool FusionTypeDocPrincipal(int type) = 0;
    // FusionOuvrirSourceDonnées: the data file, then the twelve options in order.
    virtual bool FusionOuvrirSourceDonnees(const QString& fichier, int confirmer, int lectureSeule,
                                           int lienSource, int ajouterListe, const QString& motDePasseDocument,
                                           const QString& motDePasseModele, int retablir,
                                           const QStringList& cinqTextes) = 0;
    virtual bool FusionModifDocPrincipal() = 0;
    // NomFichier: the current document's full name; false when there is none.
    virtual bool NomFichier(QString& nom) = 0;
    virtual bool FichierEnregistrer() = 0;
    virtual bool FichierFermer() = 0;
};

// Creates the installed back end (BureauWord by default); nullptr when none is installed.
std::unique_ptr<WordBasic> creer();

// Replaces the factory (an empty one: no word processor at all); returns the previous one.
using Fabrique = std::function<std::unique_ptr<WordBasic>()>;
Fabrique installerFabrique(Fabrique fabrique);

// The default back end: the document goes to the desktop's application through xdg-open
// (started with the path as its one argument, no shell); what the desktop's application
// cannot be asked (templates, macros, mail merge, saving or closing from here) fails.
class BureauWord : public WordBasic {
public:
    bool FenAppReduction() override { return true; }
    bool FenAppAgrandissement() override { return true; }
    bool FenAppRestauration() override { return true; }
    bool FichierOuvrir(const QString& fichier, int, int, int, int, const QString&, const QString&, int,
                       const QString&, const QString&) override;
    bool FichierModeles(int, const QString&, int) override { return false; }
    bool OutilsMacro(const QString&, int) override { return false; }
    bool FusionTypeDocPrincipal(int) override { return false; }
    bool FusionOuvrirSourceDonnees(const QString&, int, int, int, int, const QString&, const QString&, int,
                                   const QStringList&) override
    {
        return false;
    }
    bool FusionModifDocPrincipal() override { return false; }
    bool NomFichier(QString& nom) override;
    bool FichierEnregistrer() override { return false; }
    bool FichierFermer() override { return false; }

private:
    QString ouvert_;
};

} // namespace word
