// The FTP transfer dialog's file requests: send, receive and delete a list of files, with
// the progress of each file and of the list.
#include "network/frmConnexionFTP.h"

#include "busy/busy.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/message.h"
#include "core/panflood.h"
#include "core/repertoire.h"
#include "network/listesftp.h"
#include "runtime/clock.h"
#include "runtime/controls.h"

#include <QLocale>

namespace vora {
namespace {

// Carries out the sending, receiving and deleting of file lists over FTP, and displays their
// progress. Each public request stores its options, its list and its genre_ in members before
// calling xLancerTraitement, because the private method for that kind of work takes no arguments
// and reads them from there. That method splits the list and hands the files one by one to
// transmission_. Outcomes return through resultat_, or through nbRecus_ and listeRecue_ for a
// reception. The progress methods at the end update the same panels and labels while a transfer
// runs.
constexpr int32_t kMessageInformation = 6;
constexpr int32_t kMessageTitre = 14;

// Dividing by 1000.0 keeps the fractions of a second that the half-second display interval needs.
// The value drops back to 0 at midnight, so a difference between two readings can be negative.
double secondesDuJour()
{
    return rt::Now().time().msecsSinceStartOfDay() / 1000.0;
}

// A number with `decimales` decimals, digits grouped by three, under the regional separators.
QString nombreRegional(double valeur, int16_t decimales)
{
    const ContexteLibrairie& c = ctx();
    QString texte = QString::number(valeur, 'f', decimales);
    QString entier = texte.section(u'.', 0, 0);
    const QString fraction = texte.section(u'.', 1);
    // The sign is set aside during grouping; otherwise "-123456" would get a separator right after
    // the minus.
    const bool negatif = entier.startsWith(u'-');
    if (negatif)
        entier.remove(0, 1);
    // Working from the right keeps the remaining positions valid after each insertion: "1234567"
    // is cut at 4, then at 1, giving 1, 234 and 567.
    for (qsizetype i = entier.size() - 3; i > 0; i -= 3)
        entier.insert(i, c.SeparateurMille);
    // An empty regional setting falls back to a point, so the whole part and the decimals never
    // run together.
    const QString decimal = c.SeparateurDecimal.texte().isEmpty() ? QStringLiteral(".") : c.SeparateurDecimal.texte();
    return (negatif ? QStringLiteral("-") : QString()) + entier + (fraction.isEmpty() ? QString() : decimal + fraction);
}

} // namespace

// Both limits are strict: 1024 is still shown as a plain count, without decimals, and 1048576 as
// 1024 of the middle unit. With two decimals, 1536 gives 1.5, written with the digits "1" and
// "50".
QString xFormaterDimension(int32_t octets, int16_t decimales)
{
    if (octets > 1048576)
        return nombreRegional(octets / 1048576.0, decimales) + QLatin1Char(' ') + EntLib(3566);
    if (octets > 1024)
        return nombreRegional(octets / 1024.0, decimales) + QLatin1Char(' ') + EntLib(3567);
    return nombreRegional(octets, 0) + QLatin1Char(' ') + EntLib(3568);
}

void frmConnexionFTP::xAfficherChemin(const QString& chemin)
{
    // "/" is looked for only when there is no "\", so both local and remote paths can be shown.
    // "C:\a\b.txt" splits into "C:\a\", which keeps its separator, and "b.txt".
    qsizetype i = chemin.lastIndexOf(u'\\');
    if (i < 0)
        i = chemin.lastIndexOf(u'/');
    if (i < 0) {
        afficher(lblAffNomRepertoire, QString());
        afficher(lblAffNomFichier, chemin);
    } else {
        afficher(lblAffNomRepertoire, chemin.left(i + 1));
        afficher(lblAffNomFichier, chemin.mid(i + 1));
    }
    busy::runEvents(busy::Close::AtOnce);
}

bool frmConnexionFTP::FTPEnvoyerFichier(const QString& ListeFichiers, const QString& RepertoireEnvoiFTP,
                                        bool pAfficherFormeTraitement, bool pAfficherMessageErreurConnexion,
                                        const QString& pNomFichierDestination)
{
    const Travail requete(*this);
    afficherMessages_ = pAfficherMessageErreurConnexion;
    afficherForme_ = pAfficherFormeTraitement;
    repertoireEnvoi_ = xNormaliserSeparateurs(RepertoireEnvoiFTP, u'/');
    genre_ = Envoi;
    liste_ = ListeFichiers;
    // The list is held with "\", the form shown to the user; xEnvoyerFichier turns each item back
    // to "/" before touching the disk.
    liste_.replace(u'/', u'\\');
    nomDestination_ = pNomFichierDestination;
    xLancerTraitement();
    return resultat_;
}

bool frmConnexionFTP::xEnvoyerFichier()
{
    if (afficherForme_)
        LIB_PanFlood(pnlInfo, 0, 0);
    const QStringList items = xDecouperListe(liste_, QChar(0), true);
    bool resultat = false;
    const auto n = int32_t(items.size());
    if (n == 0) {
        if (afficherMessages_)
            LIB_Message(EntLib(3480), kMessageTitre, QStringLiteral("xEnvoyerFichier"), 0);
    } else {
        // The replacement name applies to a single file only; with several, they would all go to
        // the same remote name.
        const QString destination = n > 1 ? QString() : nomDestination_;
        if (afficherForme_)
            LIB_PanFlood(pnlNbFichiers, 0, n);
        for (int32_t i = 0; i < n; ++i) {
            const QString& item = items.at(i);
            // The local file: the list's "\" are this system's "/".
            const QString local = QString(item).replace(u'\\', u'/');
            // LIB_Dir gets its own copy, so whatever it does to the pattern, local still holds the
            // path to upload.
            QString motif = local;
            EntreeRepertoire entreeLocale;
            if (!LIB_Dir(motif, entreeLocale) || entreeLocale.Nom.isEmpty()) {
                if (afficherMessages_)
                    LIB_Message(EntLib(1020) + QLatin1Char(' ') + item + QLatin1Char(' ') + EntLib(2363),
                                kMessageInformation);
                // A missing file ends the whole request: the items after it are not tried.
                break;
            }
            if (afficherForme_) {
                afficher(lblAffStatutConnexion, EntLib(2362));
                afficher(lblDimension, xFormaterDimension(entreeLocale.Taille, 2));
                xAfficherChemin(item);
                busy::runEvents(busy::Close::AtOnce);
            }
            // The folder and the name are joined without adding a separator, so the caller's
            // folder must end with one: "/in/" and "a.txt" give "/in/a.txt".
            const QString distant = repertoireEnvoi_ + (destination.isEmpty() ? xNomFichierSeul(item) : destination);
            if (!transmission_->UploadFichier(*this, local, distant)) {
                if (afficherMessages_)
                    LIB_Message(transmission_->MessagerErreur(), kMessageInformation);
                break;
            }
            resultat = true;
            if (afficherForme_) {
                afficher(lblAffStatutConnexion, EntLib(2362) + QLatin1Char(' ') + EntLib(2364));
                afficher(lblAffNomRepertoire, QString());
                afficher(lblAffNomFichier, QString());
                LIB_PanFlood(pnlNbFichiers, i + 1, n);
                LIB_PanFlood(pnlInfo, 0, 0);
                afficher(lblAffNbFichiers, QString::number(i + 1) + QStringLiteral(" / ") + QString::number(n));
            }
        }
    }
    // Reached after an empty list and after an early stop as well, so the connection is closed in
    // those cases too.
    xDeconnecterServeur();
    if (afficherForme_) {
        LIB_PanFlood(pnlInfo, 0, 0);
        LIB_PanFlood(pnlNbFichiers, 0, 0);
    }
    return resultat;
}

int16_t frmConnexionFTP::FTPRecevoirFichier(QString& ListeFichiers, const QString& RepertoireDeReception,
                                            bool pAfficherFormeTraitement, bool pAfficherMessageErreurConnexion,
                                            bool pFichierRecupereAvecRepertoire, QString& pListeDesFichiersRecuperes)
{
    const Travail requete(*this);
    afficherForme_ = pAfficherFormeTraitement;
    avecRepertoire_ = pFichierRecupereAvecRepertoire;
    afficherMessages_ = pAfficherMessageErreurConnexion;
    // The caller's own list is changed here, since it is passed by reference.
    ListeFichiers.replace(u'\\', u'/');
    repertoireReception_ = xNormaliserSeparateurs(RepertoireDeReception, u'\\');
    // New names are appended to what the caller passed in, each followed by a NUL. That text must
    // therefore be empty or already end with a NUL, or its last name would merge with the first
    // new one.
    listeRecue_ = pListeDesFichiersRecuperes;
    nbRecus_ = 0;
    genre_ = Reception;
    liste_ = ListeFichiers;
    xLancerTraitement();
    // A cancelled request reports nothing, not even the files that had already arrived or the
    // names the caller passed in. This clears only the report; it deletes no file.
    if (annule_) {
        listeRecue_.clear();
        nbRecus_ = 0;
    }
    pListeDesFichiersRecuperes = listeRecue_;
    return nbRecus_;
}

bool frmConnexionFTP::xRecevoirFichier()
{
    if (afficherForme_)
        LIB_PanFlood(pnlInfo, 0, 0);
    const QStringList items = xDecouperListe(liste_, QChar(0), true);
    const auto n = int32_t(items.size());
    if (n == 0)
        return true;
    if (afficherForme_)
        LIB_PanFlood(pnlNbFichiers, 0, n);
    bool resultat = true;
    // The local folder as this system writes it.
    const QString dossier = QString(repertoireReception_).replace(u'\\', u'/');
    for (int32_t i = 0; i < n; ++i) {
        const QString& item = items.at(i);
        if (afficherForme_) {
            LIB_PanFlood(pnlInfo, 0, 0);
            xAfficherChemin(item);
            afficher(lblAffStatutConnexion, EntLib(2365));
            afficher(lblDimension, QString());
            busy::runEvents(busy::Close::AtOnce);
            if (i == 0)
                afficher(lblAffNbFichiers, QStringLiteral("0 / ") + QString::number(n));
        }
        // Only the bare name is kept locally: "pub/a/x.txt" is requested under its full path but
        // written as x.txt directly in the folder, whose text must end with a separator.
        const QString nom = xNomFichierSeul(item);
        const QString distant = xNormaliserSeparateurs(item, u'/');
        const QString local = dossier + nom;
        // The name is checked first, so a refused one never reaches DownloadFichier. Either
        // failure makes the result false but lets the loop go on to the next file, unlike sending
        // and deleting, which stop.
        if (!nomLocalSur(nom) || !transmission_->DownloadFichier(local, distant)) {
            // The layer leaves no partial file behind; an unsafe name is never written.
            resultat = false;
        } else if (!annule_) {
            // A file is counted and listed only if it is really found on disk, so nbRecus_ matches
            // the number of names added by this request.
            if (LIB_FichierExiste(local)) {
                ++nbRecus_;
                listeRecue_ += (avecRepertoire_ ? item : nom) + QChar(0);
            }
            if (afficherForme_) {
                afficher(lblAffStatutConnexion, EntLib(2365) + QLatin1Char(' ') + EntLib(2364));
                afficher(lblAffNomRepertoire, QString());
                afficher(lblAffNomFichier, QString());
                afficher(lblDimension, QString());
            }
        }
        // Cancelling, unlike a failed file, ends the loop at once. The test comes after the
        // download so that a cancellation made during it is seen before the next file starts.
        if (annule_) {
            resultat = false;
            break;
        }
        if (afficherForme_) {
            afficher(lblAffNbFichiers, QString::number(i + 1) + QStringLiteral(" / ") + QString::number(n));
            LIB_PanFlood(pnlNbFichiers, i + 1, n);
            busy::runEvents(busy::Close::AtOnce);
        }
    }
    xDeconnecterServeur();
    return resultat;
}

bool frmConnexionFTP::FTPSupprimerFichier(const QString& ListeFichiers, bool pAfficherFormeTraitement,
                                          bool pAfficherMessageErreurConnexion)
{
    const Travail requete(*this);
    afficherMessages_ = pAfficherMessageErreurConnexion;
    afficherForme_ = pAfficherFormeTraitement;
    genre_ = Suppression;
    // The separators are left as the caller wrote them, so the items must already be in the form
    // the server expects.
    liste_ = ListeFichiers;
    xLancerTraitement();
    return resultat_;
}

bool frmConnexionFTP::xSupprimerFichier()
{
    if (afficherForme_)
        LIB_PanFlood(pnlInfo, 0, 0);
    const QStringList items = xDecouperListe(liste_, QChar(0), true);
    const auto n = int32_t(items.size());
    if (n == 0)
        return false;
    if (afficherForme_)
        LIB_PanFlood(pnlNbFichiers, 0, n);
    bool resultat = false;
    for (int32_t i = 0; i < n; ++i) {
        const QString& item = items.at(i);
        if (afficherForme_) {
            afficher(lblAffStatutConnexion, EntLib(2656));
            xAfficherChemin(item);
        }
        // The first refused deletion stops the loop and makes the result false, although the files
        // before it are already gone. True therefore means that every item was deleted.
        if (!transmission_->SupprimerFichier(item)) {
            if (afficherMessages_)
                LIB_Message(transmission_->MessagerErreur(), kMessageInformation);
            resultat = false;
            break;
        }
        resultat = true;
        if (afficherForme_) {
            afficher(lblAffStatutConnexion, EntLib(2656) + QLatin1Char(' ') + EntLib(2364));
            afficher(lblAffNomRepertoire, QString());
            afficher(lblAffNomFichier, QString());
            LIB_PanFlood(pnlNbFichiers, i + 1, n);
            LIB_PanFlood(pnlInfo, 0, 0);
            afficher(lblAffNbFichiers, QString::number(i + 1) + QStringLiteral(" / ") + QString::number(n));
        }
    }
    if (afficherForme_) {
        LIB_PanFlood(pnlInfo, 0, 0);
        LIB_PanFlood(pnlNbFichiers, 0, 0);
    }
    return resultat;
}

void frmConnexionFTP::clsTransmissionFTP_FileTransferProgress(int32_t& pBytesRecues, int32_t& pBytesARecevoir)
{
    const double maintenantSec = secondesDuJour();
    // The text is refreshed at most every half second, so that frequent notifications do not spend
    // their time on repainting. The second test covers midnight: from 86399.9 to 0.2 the
    // difference is negative, and without it the display would freeze for nearly a day.
    if (maintenantSec - dernierAffichage_ >= 0.5 || maintenantSec < dernierAffichage_) {
        if (afficherForme_) {
            QString texte = xFormaterDimension(pBytesRecues, 2);
            // Without a positive total, only the amount received is shown.
            if (pBytesARecevoir > 0)
                texte += QStringLiteral(" / ") + xFormaterDimension(pBytesARecevoir, 2);
            afficher(lblDimension, texte);
        }
        dernierAffichage_ = maintenantSec;
    }
    // The bar, unlike the text, follows every notification.
    if (afficherForme_)
        LIB_PanFlood(pnlInfo, pBytesRecues, pBytesARecevoir);
}

void frmConnexionFTP::TraiterDownloadFTP(int32_t pBytesRecues)
{
    if (!transmission_)
        return;
    // pBytesRecues is the size of the latest block, not a running total as in
    // clsTransmissionFTP_FileTransferProgress: 4096 already counted plus a block of 1024 gives
    // 5120.
    transmission_->setNbBytesRecues(transmission_->NbBytesRecues() + pBytesRecues);
    const int32_t s = transmission_->DimensionFichier();
    const int32_t r = transmission_->NbBytesRecues();
    // The count is capped at the file size, so r = 5120 with s = 5000 shows a full bar and not
    // more.
    LIB_PanFlood(pnlInfo, std::min(r, s), s);
    afficher(lblDimension, s <= 0 ? xFormaterDimension(r, 2)
                                  : xFormaterDimension(std::min(r, s), 2) + QStringLiteral(" / ") +
                                        xFormaterDimension(s, 2));
    // Running events after each block keeps the window painted and lets a close request through
    // during the transfer.
    busy::runEvents(busy::Close::AtOnce);
}

void frmConnexionFTP::TraiterUploadFTP(int32_t pBytesEnvoyees)
{
    // A block reported when there is no transmission object is ignored, as its counters live
    // there.
    if (!transmission_)
        return;
    // Each call adds one block to the total, so a block must be reported exactly once.
    transmission_->setNbBytesEnvoyees(transmission_->NbBytesEnvoyees() + pBytesEnvoyees);
    const int32_t s = transmission_->DimensionFichier();
    LIB_PanFlood(pnlInfo, std::min(transmission_->NbBytesEnvoyees(), s), s);
    busy::runEvents(busy::Close::AtOnce);
}

} // namespace vora
