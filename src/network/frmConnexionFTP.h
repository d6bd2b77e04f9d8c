// frmConnexionFTP: the FTP transfer dialog. A caller loads it (which opens the internet
// session), gives it the site and the credentials, then asks for one request at a time: list
// a remote folder (FTPDir), or send, receive or delete a NUL-separated list of files. Each
// request connects, runs and disconnects, shown (site, status, folder and file, per-file
// and per-list progress, a cancel button) or hidden. One application-wide instance: the
// status call-back of clsFTP reaches it through instanceExistante().
//
// Calling order: LoadForm; FTPInitialiserConnexion; any number of requests; UnloadForm.
// NePlusUtiliser1 to 3 and ConnexionVORA are ignored; the passive mode comes from
// ModePassifFTP of the library context. Ours: NePlusUtiliser4, the caller's connection
// time-out in seconds, bounds the wait for the server at each connection (the layer's own
// limits still hold; 0 or less leaves them alone).
//
// Names taken from a remote list are reduced to their last component before they are put
// after the local receive folder; "", "." and ".." are refused (the file counts as failed).
#pragma once

#include "core/instanceglobale.h"
#include "network/clsFTP.h"
#include "runtime/form.h"

#include <QList>
#include <QString>
#include <cstdint>
#include <memory>
#include <utility>

namespace rt {
class CommandButton;
class Label;
class Panel3D;
class PictureBox;
} // namespace rt

namespace vora {

struct clsFTPInfoFichier {
    QString RepertoireTete;
    bool TypeFichier = false;
    bool TypeRepertoire = false;
    QString NomFichierOuRepertoire;
    QString Dimension;     // bytes, decimal digits
    QString DateCreation;  // "yyyymmdd" of the last write, local time
    QString HeureCreation; // "hhmmss" followed by "00"
};

class frmConnexionFTP : public rt::Form, public InstanceGlobale<frmConnexionFTP>, public FormeAppelanteFTP {
    Q_OBJECT

public:
    // Kinds of request.
    enum Genre : int16_t { Envoi = 0, Reception = 1, Liste = 2, Suppression = 3 };

    ~frmConnexionFTP() override;

    bool LoadForm(bool ConnexionVORA, bool pFormeModale, bool pAfficherMessageErreurConnexion,
                  bool& pConnexionImpossible);
    // Unloads the dialog and releases the application-wide instance: `this` is gone after.
    // Asked while a request of the dialog's runs (from the events it runs: a timer, another
    // window's Unload), the request stops at its next network step, without any box, and the
    // dialog is unloaded as it ends, then destroyed from the event loop.
    void UnloadForm();
    void FTPActiverTraitement();
    bool FTPConnexionImpossible() const { return connexionImpossible_; }
    // Ours: ends the running request at its next network step, without any box (the
    // program is closing); the request fails and later ones too, until UnloadForm.
    void FTPInterrompre();
    bool FTPAnnuler() const override { return annule_; }
    void setFTPAnnuler(bool annule) { annule_ = annule; }
    bool FTPInitialiserConnexion(const QString& pAdresseFTP, const QString& pNomUsager, const QString& pMotPasse,
                                 const QString& NePlusUtiliser1, bool NePlusUtiliser2, const QString& NePlusUtiliser3,
                                 int32_t NePlusUtiliser4, bool pAfficherMessageErreurConnexion);
    int16_t FTPDir(const QString& Repertoire, bool pAfficherFormeTraitement, bool pAfficherMessageErreurConnexion,
                   const QString& pFiltreDIR);

    // The file requests.
    bool FTPEnvoyerFichier(const QString& ListeFichiers, const QString& RepertoireEnvoiFTP,
                           bool pAfficherFormeTraitement, bool pAfficherMessageErreurConnexion,
                           const QString& pNomFichierDestination = QString());
    int16_t FTPRecevoirFichier(QString& ListeFichiers, const QString& RepertoireDeReception,
                               bool pAfficherFormeTraitement, bool pAfficherMessageErreurConnexion,
                               bool pFichierRecupereAvecRepertoire, QString& pListeDesFichiersRecuperes);
    bool FTPSupprimerFichier(const QString& ListeFichiers, bool pAfficherFormeTraitement,
                             bool pAfficherMessageErreurConnexion);

    void clsTransmissionFTP_FileTransferProgress(int32_t& pBytesRecues, int32_t& pBytesARecevoir);
    void TraiterDownloadFTP(int32_t pBytesRecues);
    void TraiterUploadFTP(int32_t pBytesEnvoyees);

    int16_t DIR_NombreFichier() const { return derniereEntree_; }
    QString DIR_RepertoireTete(int16_t NoFichier) const { return entree(NoFichier).RepertoireTete; }
    QString DIR_NomFichierOuRepertoire(int16_t NoFichier) const { return entree(NoFichier).NomFichierOuRepertoire; }
    QString DIR_Dimension(int16_t NoFichier) const { return entree(NoFichier).Dimension; }
    QString DIR_DateCreation(int16_t NoFichier) const { return entree(NoFichier).DateCreation; }
    QString DIR_HeureCreation(int16_t NoFichier) const { return entree(NoFichier).HeureCreation; }
    bool DIR_TypeFichier(int16_t NoFichier) const { return entree(NoFichier).TypeFichier; }
    bool DIR_TypeRepertoire(int16_t NoFichier) const { return entree(NoFichier).TypeRepertoire; }
    bool ConnecterAuServeur() const { return connecte_; }

    // The session object while loaded (nullptr otherwise).
    clsFTP* clsTransmissionFTP() const { return transmission_.get(); }

    // The controls, for the jobs and for tests.
    rt::PictureBox* SSPanel1 = nullptr;
    rt::Label* lblSiteConnecte = nullptr;
    rt::Label* lblAffSiteConnexion = nullptr;
    rt::Label* lblStatutConnexion = nullptr;
    rt::Label* lblAffStatutConnexion = nullptr;
    rt::Label* Label1 = nullptr;
    rt::Label* lblAffNomRepertoire = nullptr;
    rt::Label* lblNomFichier = nullptr;
    rt::Label* lblAffNomFichier = nullptr;
    rt::Label* lblStatutTransfert = nullptr;
    rt::Panel3D* pnlInfo = nullptr;
    rt::Label* lblDimension = nullptr;
    rt::Label* lblNbFichiers = nullptr;
    rt::Panel3D* pnlNbFichiers = nullptr;
    rt::Label* lblAffNbFichiers = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

    // The cancel button's Click.
    void cmdAnnuler_Click();

private:
    friend class InstanceGlobale<frmConnexionFTP>;
    frmConnexionFTP();
    void decharger();
    void construire();
    const clsFTPInfoFichier& entree(int16_t no) const;

    void xLancerTraitement();
    void xExecuterTraitement();
    bool xConnecterServeur();
    void xDeconnecterServeur();
    bool xListerRepertoire();
    bool xEnvoyerFichier();
    bool xRecevoirFichier();
    bool xSupprimerFichier();
    void xAfficherChemin(const QString& chemin);
    void afficher(rt::Label* label, const QString& texte);
    void activation();

    std::unique_ptr<clsFTP> transmission_;
    QString site_, usager_, motPasse_;
    int16_t genre_ = Liste;
    QString liste_;
    QString repertoireEnvoi_, repertoireReception_, repertoireListe_;
    QString nomDestination_;
    QString filtre_;
    bool afficherForme_ = false;
    bool modale_ = false;
    bool afficherMessages_ = false;
    bool enAttente_ = false;
    bool connecte_ = false;
    bool connexionImpossible_ = false;
    bool annule_ = false;
    int32_t delaiConnexion_ = 0; // seconds, 0: the layer's
    bool resultat_ = false;
    QString listeRecue_;
    int16_t nbRecus_ = 0;
    bool avecRepertoire_ = false;
    double dernierAffichage_ = 0;
    QList<clsFTPInfoFichier> resultatRepertoire_;
    int16_t derniereEntree_ = -1;
};

// Sizes as text, for the progress labels: bytes, KB or MB by library texts 3568, 3567 and
// 3566, with `decimales` decimals under the user's regional separators.
QString xFormaterDimension(int32_t octets, int16_t decimales);


} // namespace vora
