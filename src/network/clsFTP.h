// clsFTP: one FTP session over the internet layer (src/platform/inet), used synchronously
// from the user-interface thread: open the session, connect, list a folder, send, fetch,
// delete and rename files, work on folders. Failures leave a readable text in MessagerErreur
// and give false; only OuvrirSession and Connecter show boxes, and only as described below.
//
// Ports: InternetConnect takes the port of the installation setting "PortServeurFTP" (empty
// or 0: the service's default, 21).
// Waits: the layer's time-outs (60 s for the server's greeting, 30 s for any reply or for
// the next bytes of a transfer, after which the call fails with 12002) are replaced by the
// installation setting "DelaiAttenteFTP" (milliseconds) when it holds a positive number.
//
// Deliberate differences from the old class:
// - Connecter keeps the text of the connection's own error; the connection-state box shown
//   after it does not replace it.
// - An upload opens the local file before the remote one: a local file that cannot be read
//   fails (library text 4625) without leaving an empty remote file or an open handle.
// - A failed download leaves an existing local file untouched (the layer downloads beside it
//   and renames on success).
// FTPStatutCallback hands the bytes of a running download (ModeTransfertFTP 3) to the
// transfer dialog in use, when there is one.
#pragma once

#include "inet/ftp.h"
#include "network/clsFTPDir.h"

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <functional>

namespace vora {

// What UploadFichier reads of its calling form between two blocks.
class FormeAppelanteFTP {
public:
    virtual ~FormeAppelanteFTP() = default;
    virtual bool FTPAnnuler() const = 0;
};

// 3 while DownloadFichier runs, 0 otherwise.
int32_t& ModeTransfertFTP();

// The session's status call-back.
void FTPStatutCallback(inet::Handle handle, quintptr contexte, uint32_t statut, uint32_t information);

class clsFTP {
public:
    clsFTP();
    ~clsFTP();
    clsFTP(const clsFTP&) = delete;
    clsFTP& operator=(const clsFTP&) = delete;

    bool OuvrirSession(bool pAfficherMessageErreurConnexion);
    void FermerSession();
    bool Connecter(const QString& pNomServeurFTP, const QString& pUsagerFTP, const QString& pMotDePasseFTP);
    void Deconnecter();

    // Ours: the next Connecter waits at most `secondes` for the server's greeting (never
    // longer than the layer's own limit; 0 or less changes nothing).
    void SetDelaiConnexion(int32_t secondes);
    // Ours: ends the running call at its next network step without any box: the session
    // closes, and every later call fails until OuvrirSession.
    void Interrompre();

    // The listing of the last ListeFichierRepertoire.
    clsFTPDir& RepertoireFTP() { return repertoire_; }
    const QString& MessagerErreur() const { return messagerErreur_; }

    void SetTransferASCII() { typeTransfert_ = inet::TransferTypeAscii; }
    void SetTransferBinary() { typeTransfert_ = inet::TransferTypeBinary; }
    // They take effect at the next Connecter.
    void SetModeActif() { drapeauxConnexion_ = 0; }
    void SetModePassif() { drapeauxConnexion_ = inet::FlagPassive; }

    bool RenommerFichierFTP(const QString& pNomFichierOrig, const QString& pNouveauNomFichier);
    bool CreerRepertoireFTP(const QString& pRepertoire);
    bool EffacerRepertoireFTP(const QString& pRepertoire);
    // The current remote folder; empty on failure.
    QString GetRepertoireFTP();
    bool SetRepertoireFTP(const QString& pRepertoire);

    // The listing of the entries that fit `Filtre` (blanks read as "?"); nullptr when the
    // search found nothing or failed.
    clsFTPDir* ListeFichierRepertoire(const QString& Filtre);

    bool DownloadFichier(const QString& pNomFichierLocal, const QString& pNomFichierFTP);
    bool UploadFichier(const FormeAppelanteFTP& FormeAppelante, const QString& pNomFichierLocal,
                       const QString& pNomFichierFTP);
    bool SupprimerFichier(const QString& pNomFichierFTP);

    int32_t DimensionFichier() const { return dimensionFichier_; }
    int32_t NbBytesRecues() const { return nbBytesRecues_; }
    void setNbBytesRecues(int32_t n) { nbBytesRecues_ = n; }
    int32_t NbBytesEnvoyees() const { return nbBytesEnvoyees_; }
    void setNbBytesEnvoyees(int32_t n) { nbBytesEnvoyees_ = n; }

    // Raised by UploadFichier after each block and once at the end (bytes sent, file length).
    std::function<void(int32_t& lCurrentBytes, int32_t& lTotalBytes)> FileTransferProgress;

    // For tests: whether a session or a connection is held, and the connection's handle.
    bool sessionOuverte() const { return session_ != inet::Handle::None; }
    inet::Handle connexion() const { return connexion_; }
    uint32_t drapeauxConnexion() const { return drapeauxConnexion_; }

private:
    int32_t GetDimensionFichierFTP(const QString& nom);
    void xComposerMessageErreur(uint32_t numero, const QString& operation);
    void ajouterEntree(const inet::FindData& donnees);
    bool echec(const QString& operation);
    void progression(int32_t fait, int32_t total);

    QString adresseProxy_;
    QString portProxy_;
    inet::Handle session_ = inet::Handle::None;
    inet::Handle connexion_ = inet::Handle::None;
    inet::StatusCallback rappelPrecedent_;
    uint32_t drapeauxConnexion_ = 0;
    uint32_t typeTransfert_ = inet::TransferTypeBinary;
    int32_t dimensionFichier_ = 0;
    int32_t nbBytesRecues_ = 0;
    int32_t nbBytesEnvoyees_ = 0;
    QString messagerErreur_;
    clsFTPDir repertoire_;
    bool afficherMessages_ = true;
};

// The local date and time of a UTC file time; 30 December 1899 00:00 (with a box giving the
// error number) when it cannot be converted.
QDateTime xDateLocaleFichier(inet::FileTime temps);

} // namespace vora
