// The library context: one process-wide set of values that the host program, the entry
// routine and LIB_Initialise fill and that every routine of the library reads. Every field
// starts empty, 0 or False (a fixed-length text starts as NUL characters).
#pragma once

#include "core/textefixe.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace vora {

// Function numbers of the access table run from 0 to this bound.
constexpr int kDerniereFonction = 30000;

struct ContexteLibrairie {
    // Identity of the program, the user and the workstation.
    QString PrefixeProduit;
    QString PrefixeProduitSauve;
    QString CodeProjet;
    QString CodeUsager;
    QString PrenomUsager;
    QString NomUsager;
    QString LangueUsager;
    QString NoStation;
    QString NoTache;
    TexteFixe<6> CodeOrganisme;
    QString NomOrganisme;
    bool ModuleSysteme = false;
    bool InstancePrecedente = false;
    bool ModeDeveloppement = false;
    int32_t LCIDUsager = 0;
    float VersionWindows = 0;
    QString NomWindows;
    QString VariableEnvironnementPoste;

    // Folders and files. Folders keep their trailing "/".
    QString RepertoireApplication;
    QString RepertoireInstallation;
    QString RepertoireIni;
    QString PrefixeIni;
    // The settings files whose write was refused at this moment (LIB_EcrireProfile), for any
    // reason: the user was told, and the next writes of the moment try once, without a box.
    // Emptied when the program's events run again outside the library's waits.
    std::vector<QString> IniRefusesDuMoment;
    QString CheminBD;
    QString RepertoireImpression;
    // The folders whose dead print files this run removed already (xLIB_NettoyerDossierImpression).
    std::vector<QString> DossiersImpressionNettoyes;
    QString RepertoireImages;
    QString RepertoireRapports;
    QString CibleAide;
    QString FichierErreursSQL;
    QString BaseCatalogueLibrairie;
    QString BaseCatalogueApplication;
    int32_t NbTextesLibrairie = 0;
    int32_t NbTextesApplication = 0;
    bool CatalogueEnMemoire = false;
    QString CatalogueEnMemoireTexte;

    // Titles and versions.
    QString TitreApplication;
    QString NomLogiciel;
    QString TitreLong;
    int16_t NoTitre = 0;
    int16_t NoTitreLong = 0;
    QString TexteComplementaire;
    QString VersionMajeure;
    QString VersionMineure;
    QString VersionRevision;
    bool VersionExeEnErreur = false;
    QString VersionBDMajeure;
    QString VersionBDMineure;
    QString RevisionBD;

    // Regional values, read once at start-up.
    TexteFixe<1> SeparateurDecimal;
    QString SeparateurMille;
    TexteFixe<1> FormatMonetaire;
    TexteFixe<1> OrdreDate;
    TexteFixe<1> SeparateurDate;
    TexteFixe<10> MasqueDate;
    TexteFixe<1> SeparateurHeure;
    TexteFixe<5> MasqueHeure;
    TexteFixe<8> DateJour;
    TexteFixe<4> AnneeJour;
    TexteFixe<2> MoisJour;
    TexteFixe<2> JourJour;

    // Lists, colours and switches.
    TexteFixe<12> ListeOuiNon;
    TexteFixe<8> CodeTable;
    int32_t CouleurChamp = 0;
    int32_t CouleurCle = 0;
    int32_t CouleurEntete = 0;
    int32_t CouleurAvis = 0;
    int32_t CouleurFond = 0;
    bool AideEnLigne = false;
    bool MenuSystemeNotes = false;
    bool IntroAffichee = false;
    bool ArretApresMessage = false;
    bool DialogueImpressionCommun = false;
    bool BDOuverte = false;
    QString VersionMoteurBD;
    QString TypeMoteurBD;
    bool JournalTransactions = false;
    bool TraceAppels = false;
    bool InitFormEnCours = false;
    int16_t NbExclusions = 0;
    // The host's field exclusion list, NbExclusions entries of two lists of field names in
    // which every name is preceded by a NUL character.
    struct Exclusion {
        QString Liste1;
        QString Liste2;
    };
    std::vector<Exclusion> ListeExclusions;
    int32_t PortSMTP = 0;
    QString ServeurCourrielDefaut;
    QString CourrielExpediteurDefaut;
    QString AdresseProxyFTP;
    int32_t PortProxyFTP = 0;
    bool ModePassifFTP = false;
    bool BoutonSelectionVisible = false;
    QString ImprimanteSysteme;
    std::array<int16_t, kDerniereFonction + 1> TableAccesFonctions{};

    // Host switches that no library routine writes.
    QString ModeMenuDisp;
    bool NettoyageControleComplet = false;
    bool MonnaieSelonRegion = false;
    bool AttenteFileProlongee = false;
    bool ControleRejets = false;
    // Shows the print button of the selection list.
    bool ImprimerListeSelection = false;
    QString ComplementJournal;
};

// The process-wide context.
ContexteLibrairie& ctx();

// Puts every field back to its loading value (for tests).
void reinitialiserContexte();

} // namespace vora
