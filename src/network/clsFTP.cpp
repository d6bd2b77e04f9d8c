// One FTP session over the internet layer.
#include "network/clsFTP.h"

#include "busy/busy.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/reglages.h"
#include "core/sablier.h"
#include "network/frmConnexionFTP.h"
#include "runtime/reset.h"

#include <QFile>

namespace vora {
namespace {

// Size in bytes of one upload block and of the stack buffer that holds it, so no single read in
// UploadFichier may ask for more. A file of 1000 bytes goes out as 3 blocks of 255 and a remainder
// of 235.
constexpr int32_t kBloc = 255;
constexpr int32_t kMessageInformation = 6;

// Fixed words, not texts of the library catalogue.
QString vraiFaux(bool b)
{
    return b ? QStringLiteral("True") : QStringLiteral("False");
}

// The proxy lines that both failure boxes end with.
QString lignesProxy(int32_t texteMode)
{
    // Both boxes share the proxy values of the library context, the ones OuvrirSession opens the
    // session with. Only the label of the passive-mode line differs: the caller passes its text
    // number, 4635 from OuvrirSession and 3613 from Connecter.
    const ContexteLibrairie& c = ctx();
    return EntLib(3590) + QStringLiteral(" : ") + c.AdresseProxyFTP + QStringLiteral("\r\n") + EntLib(3591) +
           QStringLiteral(" : ") + QString::number(c.PortProxyFTP) + QStringLiteral("\r\n") + EntLib(texteMode) +
           QStringLiteral(" : ") + vraiFaux(c.ModePassifFTP);
}

// The server port of the installation; 0 (the service's default) when unset or invalid.
uint16_t portServeur()
{
    bool ok = false;
    const uint port = xLIB_Reglage(QStringLiteral("PortServeurFTP")).trimmed().toUInt(&ok);
    // The range is checked before the narrowing to 16 bits: 70000 would otherwise wrap to port
    // 4464.
    return ok && port <= 65535 ? uint16_t(port) : inet::InvalidPortNumber;
}

// The installation's limit on every network wait, in milliseconds; 0 when unset or invalid.
uint32_t delaiAttente()
{
    bool ok = false;
    const uint delai = xLIB_Reglage(QStringLiteral("DelaiAttenteFTP")).trimmed().toUInt(&ok);
    // An empty, negative or non-numeric setting fails the conversion and gives 0, for which
    // OuvrirSession sets no limit of its own.
    return ok ? delai : 0;
}

} // namespace

int32_t& ModeTransfertFTP()
{
    // One value for the whole program, not one per session: DownloadFichier writes it and
    // FTPStatutCallback, which knows no clsFTP object, reads it.
    static int32_t mode = 0;
    return mode;
}

namespace {
// The constant exists only so that the registration runs during static initialisation; its value
// is not read.
[[maybe_unused]] const bool remis = rt::registerReset([] { ModeTransfertFTP() = 0; });
} // namespace

void FTPStatutCallback(inet::Handle, quintptr, uint32_t statut, uint32_t information)
{
    // Responses also arrive for listings, uploads and folder commands. Only those received while a
    // download runs are passed on as byte counts.
    if (statut != inet::StatusResponseReceived || ModeTransfertFTP() != 3)
        return;
    if (frmConnexionFTP* dialogue = frmConnexionFTP::instanceExistante())
        dialogue->TraiterDownloadFTP(int32_t(information));
}

// Converts in two steps: the layer shifts the UTC count to local time, then the date and time are
// read off that count. A failed conversion still returns a usable date, so a listing goes on with
// its other entries.
QDateTime xDateLocaleFichier(inet::FileTime temps)
{
    inet::FileTime local = 0;
    if (!inet::FileTimeToLocalFileTime(temps, local)) {
        LIB_Message(QString::number(inet::GetLastError()), kMessageInformation);
        return QDateTime(QDate(1899, 12, 30), QTime(0, 0));
    }
    // The local count read as wall-clock time.
    const QDateTime utc = inet::dateTimeFromFileTime(local);
    // Rebuilding from date and time alone makes Qt take them as local time. Left marked as UTC,
    // the value would be shifted a second time: 12:00 UTC in a zone five hours behind is already
    // 07:00 here and would show as 02:00.
    return QDateTime(utc.date(), utc.time());
}

clsFTP::clsFTP()
{
    // The name is appended without a separator, so RepertoireApplication must end with one.
    const QString fichier = ctx().RepertoireApplication + QStringLiteral("VORAINST.FIC");
    LIB_LireProfile(QStringLiteral("PROXY"), QStringLiteral("AdresseProxy"), QString(), adresseProxy_, fichier);
    LIB_LireProfile(QStringLiteral("PROXY"), QStringLiteral("PortFTP"), QString(), portProxy_, fichier);
}

clsFTP::~clsFTP()
{
    // The connection goes before the session it belongs to. Both calls do nothing when their
    // handle is None, so this also holds after a failed opening or after Interrompre.
    Deconnecter();
    FermerSession();
}

bool clsFTP::OuvrirSession(bool pAfficherMessageErreurConnexion)
{
    const Sablier sablier;
    // Kept for Connecter, which obeys the same choice. The version and dialling boxes below appear
    // whatever its value.
    afficherMessages_ = pAfficherMessageErreurConnexion;

    uint32_t majeure = 0;
    uint32_t mineure = 0;
    int32_t code = 0;
    // Version 1.0 gives 3, 1.1 gives 4 and 1.2 gives 5; any other version gives 1 and a failed
    // query leaves 0. Only 5 passes the test below, so the layer must report exactly 1.2.
    if (inet::InternetQueryVersion(majeure, mineure))
        code = majeure == 1 && mineure <= 2 ? int32_t(3 + mineure) : 1;
    if (code != 5) {
        LIB_Message(EntLib(3482) + QStringLiteral(": ") + EntLib(3484) + QLatin1Char(' ') + QString::number(code) +
                        QStringLiteral("\r\n") + EntLib(3483),
                    kMessageInformation);
        return false;
    }
    // A connection of an earlier session must not outlive this point: Connecter has to make a new
    // one on the session opened below.
    if (connexion_ != inet::Handle::None) {
        inet::InternetCloseHandle(connexion_);
        connexion_ = inet::Handle::None;
    }
    if (!inet::InternetAutodial(1)) {
        LIB_Message(EntLib(3496), kMessageInformation);
        return false;
    }
    const ContexteLibrairie& c = ctx();
    const QString agent = QStringLiteral("FTP Client");
    // A session opened by an earlier call is replaced, never left open behind the new one.
    if (session_ != inet::Handle::None && (c.AdresseProxyFTP.isEmpty() || c.PortProxyFTP != 0))
        FermerSession();
    // Without a proxy address the system's own configuration applies. An address with port 0 opens
    // nothing and session_ stays as it was, which is why the close above is skipped in that case.
    if (c.AdresseProxyFTP.isEmpty())
        session_ = inet::InternetOpen(agent, inet::OpenTypePreconfig);
    else if (c.PortProxyFTP != 0)
        session_ = inet::InternetOpen(agent, inet::OpenTypeProxy,
                                      QStringLiteral("ftp://") + c.AdresseProxyFTP + QLatin1Char(':') +
                                          QString::number(c.PortProxyFTP));

    if (session_ != inet::Handle::None) {
        // The call-back and the time-outs are set on the session before any connection is made on
        // it.
        rappelPrecedent_ = inet::InternetSetStatusCallback(session_, FTPStatutCallback);
        if (const uint32_t delai = delaiAttente()) {
            inet::InternetSetOption(session_, inet::OptionConnectTimeout, delai);
            inet::InternetSetOption(session_, inet::OptionReceiveTimeout, delai);
        }
        return true;
    }
    // The text is composed even when boxes are turned off, so the caller can still read it in
    // MessagerErreur.
    xComposerMessageErreur(inet::GetLastError(), QStringLiteral("InternetOpen"));
    if (afficherMessages_) {
        LIB_Message(messagerErreur_, kMessageInformation);
        LIB_Message(lignesProxy(4635), kMessageInformation);
    }
    return false;
}

void clsFTP::FermerSession()
{
    if (session_ == inet::Handle::None)
        return;
    // The call-back is removed first, so that closing the handle cannot report to
    // FTPStatutCallback any more.
    inet::InternetSetStatusCallback(session_, {});
    inet::InternetCloseHandle(session_);
    session_ = inet::Handle::None;
    connexion_ = inet::Handle::None; // closed with its session
    // Counterpart of the InternetAutodial call in OuvrirSession. The early return above keeps it
    // from running when no session is held.
    inet::InternetAutodialHangup(0);
}

bool clsFTP::Connecter(const QString& pNomServeurFTP, const QString& pUsagerFTP, const QString& pMotDePasseFTP)
{
    const Sablier sablier;
    // Without a session nothing is tried, and MessagerErreur keeps its former text.
    if (session_ == inet::Handle::None)
        return false;
    connexion_ = inet::InternetConnect(session_, pNomServeurFTP, portServeur(), pUsagerFTP, pMotDePasseFTP,
                                       inet::ServiceFtp, drapeauxConnexion_, 0);
    if (connexion_ != inet::Handle::None)
        return true;

    // Composed before the connection state is queried, so the number is that of the failed
    // InternetConnect.
    xComposerMessageErreur(inet::GetLastError(), QStringLiteral("Connecter"));
    if (afficherMessages_)
        LIB_Message(QStringLiteral("InternetOpen : ") + QString::number(quintptr(session_)) + QStringLiteral(",  ") +
                        messagerErreur_,
                    kMessageInformation);
    uint32_t etat = 0;
    if (inet::InternetGetConnectedState(etat)) {
        QString texte;
        // The state is a set of bits, so several texts can add up: a configured connection over a
        // local network gives text 3488, then text 3489 on the next line.
        const auto ajouter = [&](uint32_t drapeau, int32_t numero, bool saut) {
            if (etat & drapeau)
                texte += EntLib(numero) + (saut ? QStringLiteral("\r\n") : QString());
        };
        ajouter(inet::ConnectionConfigured, 3488, true);
        ajouter(inet::ConnectionLan, 3489, true);
        ajouter(inet::ConnectionProxy, 3490, true);
        ajouter(inet::ConnectionModem, 3491, false);
        ajouter(inet::ConnectionOffline, 3492, true);
        ajouter(inet::RasInstalled, 3493, true);
        if (afficherMessages_)
            LIB_Message(texte + QStringLiteral("\r\n") + lignesProxy(3613), kMessageInformation);
    }
    return false;
}

void clsFTP::SetDelaiConnexion(int32_t secondes)
{
    // The limit is read from the session, so this needs an open one and must come between
    // OuvrirSession and Connecter to count for that connection.
    uint32_t actuel = 0;
    if (secondes <= 0 || !inet::InternetQueryOption(session_, inet::OptionConnectTimeout, actuel))
        return;
    const uint32_t demande = uint32_t(secondes) * 1000u;
    // The limit can only go down; a current value of 0 is taken as no limit. With 60000 in force,
    // 10 seconds sets 10000 while 90 seconds changes nothing. The lowered value stays on the
    // session, so a later call cannot raise it again.
    if (actuel == 0 || demande < actuel)
        inet::InternetSetOption(session_, inet::OptionConnectTimeout, demande);
}

void clsFTP::Interrompre()
{
    // Cleared before the session closes, so that a Connecter that fails because of the close shows
    // no box. It stays off until OuvrirSession sets it again.
    afficherMessages_ = false;
    FermerSession();
}

void clsFTP::Deconnecter()
{
    // The session stays open, so Connecter can be called again without another OuvrirSession.
    if (connexion_ == inet::Handle::None)
        return;
    inet::InternetCloseHandle(connexion_);
    connexion_ = inet::Handle::None;
}

void clsFTP::xComposerMessageErreur(uint32_t numero, const QString& operation)
{
    QString texte = inet::FormatMessage(numero);
    // Trailing line breaks are cut so that the message can end a line of a box cleanly.
    while (texte.endsWith(u'\n') || texte.endsWith(u'\r'))
        texte.chop(1);
    messagerErreur_ = QLatin1Char('(') + operation + QStringLiteral(") ") + EntLib(3351) + QStringLiteral(": ") +
                      QString::number(numero) + QStringLiteral(", ") + EntLib(3352) + QStringLiteral(": ") + texte;
    // This code means that the reason lies in the server's own reply. The reply then replaces the
    // whole text; if it cannot be fetched, the text composed above stays.
    if (numero == inet::err::InternetExtendedError) {
        uint32_t erreur = 0;
        QString reponse;
        if (inet::InternetGetLastResponseInfo(erreur, reponse))
            messagerErreur_ = reponse;
    }
}

// Always gives false, so callers can write "call || echec(name)": the right side runs only after a
// failure, and at once, while GetLastError still holds that call's error.
bool clsFTP::echec(const QString& operation)
{
    xComposerMessageErreur(inet::GetLastError(), operation);
    return false;
}

bool clsFTP::RenommerFichierFTP(const QString& pNomFichierOrig, const QString& pNouveauNomFichier)
{
    return inet::FtpRenameFile(connexion_, pNomFichierOrig, pNouveauNomFichier) ||
           echec(QStringLiteral("RenommerFichierFTP"));
}

bool clsFTP::CreerRepertoireFTP(const QString& pRepertoire)
{
    return inet::FtpCreateDirectory(connexion_, pRepertoire) || echec(QStringLiteral("CreerRepertoireFTP"));
}

bool clsFTP::EffacerRepertoireFTP(const QString& pRepertoire)
{
    return inet::FtpRemoveDirectory(connexion_, pRepertoire) || echec(QStringLiteral("EffacerRepertoireFTP"));
}

QString clsFTP::GetRepertoireFTP()
{
    QString dossier;
    if (!inet::FtpGetCurrentDirectory(connexion_, dossier)) {
        echec(QStringLiteral("FtpGetCurrentDirectory"));
        return {};
    }
    return dossier;
}

bool clsFTP::SetRepertoireFTP(const QString& pRepertoire)
{
    return inet::FtpSetCurrentDirectory(connexion_, pRepertoire) || echec(QStringLiteral("FtpSetCurrentDirectory"));
}

bool clsFTP::SupprimerFichier(const QString& pNomFichierFTP)
{
    return inet::FtpDeleteFile(connexion_, pNomFichierFTP) || echec(QStringLiteral("SupprimerFichier"));
}

void clsFTP::ajouterEntree(const inet::FindData& d)
{
    QString nom = d.fileName;
    // Whatever follows the first null character is not part of the name.
    if (const qsizetype nul = nom.indexOf(QChar(0)); nul >= 0)
        nom.truncate(nul);
    // Each of the three times is converted on its own; one that fails shows its box and is stored
    // as 30 December 1899.
    repertoire_.Ajouter(int32_t(d.attributes), xDateLocaleFichier(d.creationTime), xDateLocaleFichier(d.lastAccessTime),
                        xDateLocaleFichier(d.lastWriteTime), int64_t(d.fileSize), nom);
}

clsFTPDir* clsFTP::ListeFichierRepertoire(const QString& Filtre)
{
    // Emptied before the search, so a failure leaves an empty listing and not the previous
    // folder's. The pointer returned at the end is to this same member, so the next call changes
    // what an earlier caller still holds.
    repertoire_.Effacer();
    QString motif = Filtre;
    // "?" stands for any one character: "my file.txt" is searched as "my?file.txt", which
    // "my_file.txt" fits too.
    motif.replace(u' ', u'?');
    inet::FindData donnees;
    const inet::Handle recherche = inet::FtpFindFirstFile(connexion_, motif, donnees, 0, 0);
    if (recherche == inet::Handle::None) {
        // Finding nothing is not treated as an error: the result is nullptr but no new text is
        // composed.
        if (inet::GetLastError() != inet::err::NoMoreFiles)
            xComposerMessageErreur(inet::GetLastError(), QStringLiteral("ListeFichierRepertoire"));
        return nullptr;
    }
    ajouterEntree(donnees);
    while (inet::InternetFindNextFile(recherche, donnees))
        ajouterEntree(donnees);
    // The loop ends both at the last entry and on a failure; only the error code tells them apart,
    // and it must be read before the handle is closed. After a failure the entries read so far are
    // still returned, with the reason in MessagerErreur.
    if (inet::GetLastError() != inet::err::NoMoreFiles)
        xComposerMessageErreur(inet::GetLastError(), QStringLiteral("ListeFichierRepertoire"));
    inet::InternetCloseHandle(recherche);
    return &repertoire_;
}

int32_t clsFTP::GetDimensionFichierFTP(const QString& nom)
{
    QString motif = nom;
    motif.replace(u' ', u'?');
    inet::FindData donnees;
    const inet::Handle recherche = inet::FtpFindFirstFile(connexion_, motif, donnees, 0, 0);
    if (recherche == inet::Handle::None) {
        const uint32_t erreur = inet::GetLastError();
        // Gives -1 when no file fits the name and -2 when the search itself failed, each with its
        // text composed.
        if (erreur == inet::err::NoMoreFiles) {
            xComposerMessageErreur(erreur, QStringLiteral("GetDimensionFichierFTP"));
            return -1;
        }
        xComposerMessageErreur(erreur, QStringLiteral("FtpFindFirstFile"));
        return -2;
    }
    // The search is closed before returning, so none is left open on the connection when
    // DownloadFichier goes on to fetch the file.
    inet::InternetCloseHandle(recherche);
    return int32_t(donnees.fileSizeLow());
}

bool clsFTP::DownloadFichier(const QString& pNomFichierLocal, const QString& pNomFichierFTP)
{
    if (pNomFichierLocal.isEmpty() || pNomFichierFTP.isEmpty())
        return false;
    // From here until the reset below, FTPStatutCallback forwards the received counts to the
    // transfer dialog.
    ModeTransfertFTP() = 3;
    nbBytesRecues_ = 0;
    // Asked before the transfer, so that DimensionFichier can be read while it runs. A negative
    // result does not stop the download.
    dimensionFichier_ = GetDimensionFichierFTP(pNomFichierFTP);
    const bool ok = inet::FtpGetFile(connexion_, pNomFichierFTP, pNomFichierLocal, false, 0x80,
                                     inet::FlagReload | inet::FlagNeedFile, 1);
    // Reset after success and failure alike, otherwise responses to later commands would count as
    // downloaded bytes.
    ModeTransfertFTP() = 0;
    return ok;
}

void clsFTP::progression(int32_t fait, int32_t total)
{
    // Calling an empty std::function would throw. The handler gets references to this method's own
    // copies, so changing them does not disturb the upload loop.
    if (FileTransferProgress)
        FileTransferProgress(fait, total);
}

bool clsFTP::UploadFichier(const FormeAppelanteFTP& FormeAppelante, const QString& pNomFichierLocal,
                           const QString& pNomFichierFTP)
{
    const QString local = pNomFichierLocal.trimmed();
    const QString distant = pNomFichierFTP.trimmed();
    // A blank name means there is nothing to send and counts as success, unlike in
    // DownloadFichier, where an empty name gives false.
    if (local.isEmpty() || distant.isEmpty())
        return true;

    QFile fichier(local);
    if (!fichier.open(QIODevice::ReadOnly)) {
        messagerErreur_ = EntLib(4625);
        return false;
    }
    const int32_t longueur = int32_t(fichier.size());
    // The transfer type is the one last chosen with SetTransferASCII or SetTransferBinary; it is
    // read here, for each upload.
    const inet::Handle distante = inet::FtpOpenFile(connexion_, distant, inet::GenericWrite, typeTransfert_, 0);
    if (distante == inet::Handle::None)
        return echec(QStringLiteral("FtpOpenFile:PutFile"));

    bool resultat = true;
    int32_t envoyes = 0;
    char bloc[kBloc];
    // Reads `taille` bytes and writes them; false (text composed) when either fails.
    const auto envoyer = [&](int32_t taille, const QString& operation) {
        // A short read counts as a failure: the sizes come from the length taken at the start, so
        // a file that shrank meanwhile is not sent as if complete.
        if (fichier.read(bloc, taille) != taille) {
            messagerErreur_ = EntLib(4625);
            return false;
        }
        uint32_t ecrits = 0;
        if (!inet::InternetWriteFile(distante, bloc, uint32_t(taille), ecrits))
            return echec(operation);
        return true;
    };
    // Whole blocks only; the remainder follows after the loop. An empty file skips both, yet its
    // remote file has been opened and is closed as usual.
    for (int32_t i = 0; i < longueur / kBloc; ++i) {
        if (!envoyer(kBloc, QStringLiteral("InternetWriteFile"))) {
            inet::InternetCloseHandle(distante);
            return false;
        }
        // The upload holds the user-interface thread, so events are run between blocks; this is
        // where a cancel request can reach the calling form. Interrompre may also run here, and
        // the next write then fails.
        busy::runEvents(busy::Close::AtOnce);
        envoyes += kBloc;
        progression(envoyes, longueur);
        if (FormeAppelante.FTPAnnuler())
            break;
    }
    // Asked again after the loop, which covers the break above as well as files shorter than one
    // block, for which the loop never asked.
    if (FormeAppelante.FTPAnnuler()) {
        messagerErreur_ = EntLib(4626);
        resultat = false;
    } else if (longueur % kBloc != 0) {
        // No early return here: the remote file must still be closed below.
        if (!envoyer(longueur % kBloc, QStringLiteral("InternetWriteFile 2")))
            resultat = false;
    }
    envoyes = longueur;
    fichier.close();
    // This call accounts for the remainder: a file of 600 bytes reports 255, 510, then 600.
    progression(longueur, longueur);
    // Closing the remote file ends the upload; the server may still refuse the end of it.
    if (!inet::InternetCloseHandle(distante) && resultat)
        resultat = echec(QStringLiteral("InternetWriteFile 2"));
    // The remote file is closed after a failed or cancelled send too, but a failure of the close
    // is reported only when nothing failed before it, so the first reason is kept.
    return resultat;
}

} // namespace vora
