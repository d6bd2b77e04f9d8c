// A word processor for tests: records every command with its arguments, in order, as
// "Name(arg, arg, ...)" (texts between quotes), answers NomFichier with the last document
// opened (or what the test sets), and fails the commands the test names.
#pragma once

#include "word/word.h"

#include <QSet>
#include <optional>
#include <memory>

namespace word {

class Enregistreur : public WordBasic {
public:
    struct Etat {
        QStringList commandes;
        QSet<QString> echecs;        // command names that fail
        std::optional<QString> nomFichier; // NomFichier's answer when set
    };

    explicit Enregistreur(std::shared_ptr<Etat> etat) : etat_(std::move(etat)) {}

    bool FenAppReduction() override { return noter(QStringLiteral("FenAppReduction"), {}); }
    bool FenAppAgrandissement() override { return noter(QStringLiteral("FenAppAgrandissement"), {}); }
    bool FenAppRestauration() override { return noter(QStringLiteral("FenAppRestauration"), {}); }
    bool FichierOuvrir(const QString& fichier, int confirmer, int lectureSeule, int ajouterListe,
                       int lectureSeuleConseillee, const QString& motDePasseDocument, const QString& motDePasseModele,
                       int retablir, const QString& motDePasseEcriture, const QString& motDePasseEcritureModele) override;
    bool FichierModeles(int stocker, const QString& modele, int ajoutsAutomatiques) override;
    bool OutilsMacro(const QString& nom, int executer) override;
    bool FusionTypeDocPrincipal(int type) override;
    bool FusionOuvrirSourceDonnees(const QString& fichier, int confirmer, int lectureSeule, int lienSource,
                                   int ajouterListe, const QString& motDePasseDocument,
                                   const QString& motDePasseModele, int retablir,
                                   const QStringList& cinqTextes) override;
    bool FusionModifDocPrincipal() override { return noter(QStringLiteral("FusionModifDocPrincipal"), {}); }
    bool NomFichier(QString& nom) override;
    bool FichierEnregistrer() override { return noter(QStringLiteral("FichierEnregistrer"), {}); }
    bool FichierFermer() override { return noter(QStringLiteral("FichierFermer"), {}); }

private:
    bool noter(const QString& nom, const QStringList& arguments);
    std::shared_ptr<Etat> etat_;
    QString ouvert_;
};

// Installs a factory of recorders sharing one state while alive (or, with `aucun`, no word
// processor at all), and puts the previous factory back.
class PorteeEnregistreur {
public:
    explicit PorteeEnregistreur(bool aucun = false);
    ~PorteeEnregistreur();
    PorteeEnregistreur(const PorteeEnregistreur&) = delete;
    PorteeEnregistreur& operator=(const PorteeEnregistreur&) = delete;
    Enregistreur::Etat& operator*() const { return *etat_; }
    Enregistreur::Etat* operator->() const { return etat_.get(); }

private:
    std::shared_ptr<Enregistreur::Etat> etat_;
    Fabrique precedente_;
};

} // namespace word
