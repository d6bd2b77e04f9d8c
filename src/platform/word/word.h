// The word processor behind the letters (stand-in for the automation object "Word.basic"):
// exactly the commands the letter routines send, under their French names, with their
// arguments in order. Each answers false where Word would raise an error.
//
// Back ends: WriterWord drives LibreOffice Writer through our bridge process (one Writer,
// started on the first letter, kept for the program's life); Enregistreur
// (word/enregistreur.h) records the commands for tests. The factory gives the installed back
// end, nullptr when there is none or Writer cannot start (the creation of the object fails).
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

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

// Creates the installed back end (WriterWord by default); nullptr when none is installed or
// it cannot start.
std::unique_ptr<WordBasic> creer();

// Replaces the factory (an empty one: no word processor at all); returns the previous one.
using Fabrique = std::function<std::unique_ptr<WordBasic>()>;
Fabrique installerFabrique(Fabrique fabrique);

class PontWriter;

// A program that speaks the Writer bridge's protocol (PontWriter), with its arguments.
struct CommandePont {
    QString programme;
    QStringList arguments;
};

// The default back end: each command is one request to the Writer bridge. Window commands do
// nothing where Writer runs headless. A command that Writer refuses answers false; its reason
// goes to the trace and stays in raison().
class WriterWord : public WordBasic {
public:
    explicit WriterWord(std::shared_ptr<PontWriter> pont);

    bool FenAppReduction() override;
    bool FenAppAgrandissement() override;
    bool FenAppRestauration() override;
    bool FichierOuvrir(const QString& fichier, int confirmer, int lectureSeule, int ajouterListe,
                       int lectureSeuleConseillee, const QString& motDePasseDocument, const QString& motDePasseModele,
                       int retablir, const QString& motDePasseEcriture,
                       const QString& motDePasseEcritureModele) override;
    bool FichierModeles(int stocker, const QString& modele, int ajoutsAutomatiques) override;
    bool OutilsMacro(const QString& nom, int executer) override;
    bool FusionTypeDocPrincipal(int type) override;
    bool FusionOuvrirSourceDonnees(const QString& fichier, int confirmer, int lectureSeule, int lienSource,
                                   int ajouterListe, const QString& motDePasseDocument,
                                   const QString& motDePasseModele, int retablir,
                                   const QStringList& cinqTextes) override;
    bool FusionModifDocPrincipal() override;
    bool NomFichier(QString& nom) override;
    bool FichierEnregistrer() override;
    bool FichierFermer() override;

    // Writer's reason for the last refused command; empty after a success.
    QString raison() const { return raison_; }
    // The current document as Writer holds it: "fichier", "modele" (the template's URL),
    // "source" and "table" (the merge source), "champs" (its field names) and "texte".
    QJsonObject etatDocument();

    // The bridge that the default factory shares between its objects, started now unless it
    // runs; nullptr (with the reason in the trace and in `raison`) when Writer cannot start.
    // A start that failed is remembered for the program's run: later calls answer at once
    // with the same reason rather than wait for Writer again.
    static std::shared_ptr<PontWriter> pontPartage(QString& raison);

    // Stands another program in for the shared bridge (nullopt: the Writer bridge again) and
    // returns the previous one; the bridge that ran is ended and a failed start forgotten.
    static std::optional<CommandePont> installerCommandePont(std::optional<CommandePont> commande);

private:
    bool demander(const QString& commande, const QJsonObject& arguments = {});

    std::shared_ptr<PontWriter> pont_;
    QString raison_;
    QJsonValue valeur_; // the last answer's value
};

} // namespace word
