// The zip dialog's unzip members: one archive tested then extracted, and the mass unzip of
// every archive a list of patterns finds.
#include "network/frmCompression.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/repertoire.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "runtime/controls.h"
#include "zipctl/errors.h"

namespace vora {
namespace {

// Runs archives through the unzip control duzZIP in two phases: ActionTest first, then extraction
// where the test leaves error code 0. UnZIPFichiers makes the test itself and leaves the
// extraction to the form that xAfficherFeuille shows. UnZIPFichiersMassif stores its arguments in
// the form's fields, and xDecompresserMassif reads them back while it walks the archives found.
// Both entries return false at once when occupe() is true, and both take their results before
// UnloadForm. The settings of an extraction must come after xInitialiserDecompression, which
// overwrites them.
constexpr int16_t kMaxMotifs = 100;
constexpr int16_t kSansMessage = zipctl::UE_EMPTY;

// The failure of the test action, told (kind 6) when asked and worth telling.
void signalerEchecTest(int16_t code, bool erreur)
{
    // UE_EMPTY gets no box even when erreur is true, but the callers still count it as a failure
    // because they test the error code themselves.
    if (code != kSansMessage && erreur)
        LIB_Message(EntLib(3776) + u' ' + QString::number(code), 6);
}

} // namespace

// Brings the control back to a known state, with error code 0 and no archive, destination, file
// filter or password. ecraser_ and silencieux_ are read here, so they must hold their values
// before the call; the archive and the folder flag must be set after it.
void frmCompression::xInitialiserDecompression()
{
    duzZIP.setActionDZ(zipctl::UnzipControl::ActionNone);
    duzZIP.setDecryptCode(QString());
    duzZIP.setDecryptFlag(false);
    duzZIP.setDestination(QString());
    duzZIP.setErrorCode(0);
    duzZIP.setFilespec(QString());
    duzZIP.setMajorStatusFlag(true);
    duzZIP.setMessageCallbackFlag(true);
    duzZIP.setMinorStatusFlag(true);
    duzZIP.setNoDirectoryItemsFlag(true);
    duzZIP.setNoDirectoryNamesFlag(true);
    duzZIP.setOverwriteFlag(ecraser_);
    duzZIP.setQuietFlag(silencieux_);
    duzZIP.setRecurseFlag(true);
    duzZIP.setZIPFile(QString());
}

// An empty password falls back on the setting MotDePasseArchiveDefaut. Without decryption the code
// is left alone, which after xInitialiserDecompression means empty.
void frmCompression::xDecrypter(bool decrypter, const QString& motDePasse)
{
    duzZIP.setDecryptFlag(decrypter);
    if (decrypter)
        duzZIP.setDecryptCode(motDePasse.isEmpty() ? xLIB_Reglage(QStringLiteral("MotDePasseArchiveDefaut"))
                                                   : motDePasse);
}

bool frmCompression::UnZIPFichiers(const QString& RepertoireNomZIP, const QString& RepertoireDestination,
                                   const QString& FichierADecompresser, bool Erreur, bool InclureSousRep,
                                   bool ZIPencrypter, OptionsCompression* AutresOptions, bool ModeQuiet,
                                   bool EcraserFichier, const QString& pNouveauMotDePasse,
                                   bool pAfficherBoutonAnnuler)
{
    if (occupe())
        return false;
    frmCompression& f = charger();
    const Travail travail(f);
    f.xInitialiserFeuille(pAfficherBoutonAnnuler);
    const QString adresse = xCheminCourt(xRepertoire(RepertoireNomZIP)) + xNomFichier(RepertoireNomZIP);
    f.erreur_ = Erreur;
    f.silencieux_ = ModeQuiet;
    f.ecraser_ = EcraserFichier;
    f.action_ = zipctl::UnzipControl::ActionExtract;
    f.xViderMatrice();
    zipctl::UnzipControl& unzip = f.duzZIP;
    f.xInitialiserDecompression();
    // Has to follow the reset, which sets this flag to true: with InclureSousRep true it returns
    // to false here.
    unzip.setNoDirectoryNamesFlag(!InclureSousRep);
    unzip.setZIPFile(adresse);
    unzip.setActionDZ(zipctl::UnzipControl::ActionTest);

    bool resultat = false;
    if (unzip.ErrorCode() == 0) {
        // The reset clears the path and folder flag that served the test, so both are given again
        // before the settings proper to the extraction.
        f.xInitialiserDecompression();
        unzip.setNoDirectoryNamesFlag(!InclureSousRep);
        unzip.setZIPFile(adresse);
        unzip.setDestination(RepertoireDestination);
        unzip.setFilespec(FichierADecompresser);
        f.xDecrypter(ZIPencrypter, pNouveauMotDePasse);
        f.xAfficherArchive(adresse);
        // Comes after the settings above so that the caller's options can replace them.
        if (AutresOptions)
            AutresOptions->PG_UNZIPOptions(unzip);
        f.setCaption(EntLib(2045));
        LIB_AffecterCtrl(f.lblFichier, EntLib(2044));
        resultat = f.xAfficherFeuille();
    } else {
        signalerEchecTest(unzip.ErrorCode(), f.erreur_);
    }
    f.UnloadForm();
    return resultat;
}

bool frmCompression::UnZIPFichiersMassif(const QString& RepertoireNomZIP, const QString& RepertoireDestination,
                                         const QString& FichierADecompresser, bool Erreur,
                                         MatriceElements& MatRetour, bool InclureSousRep, bool ZIPencrypter,
                                         OptionsCompression* AutresOptions, bool ModeQuiet,
                                         const QString& pNouveauMotDePasse, bool pAfficherBoutonAnnuler)
{
    if (occupe())
        return false;
    frmCompression& f = charger();
    const Travail travail(f);
    f.xInitialiserFeuille(pAfficherBoutonAnnuler);
    f.xViderMatrice();
    f.erreur_ = Erreur;
    f.massif_ = true;
    f.silencieux_ = ModeQuiet;
    f.action_ = zipctl::UnzipControl::ActionExtract;
    f.options_ = AutresOptions;
    f.xInitialiserDecompression();
    LIB_AffecterCtrl(f.lblRepertoire, xRepertoire(RepertoireNomZIP));
    LIB_AffecterCtrl(f.lblInfoZIP, xNomFichier(RepertoireNomZIP));
    // The mass run takes no arguments, so what it needs travels in these fields; they must be
    // filled before xAfficherFeuille.
    f.listeArchives_ = RepertoireNomZIP;
    f.destination_ = RepertoireDestination;
    f.specification_ = FichierADecompresser;
    f.sousRepertoires_ = InclureSousRep;
    f.decrypter_ = ZIPencrypter;
    f.motDePasse_ = pNouveauMotDePasse;
    f.premiereErreur_ = 0;
    LIB_AffecterCtrl(f.lblFichier, EntLib(2044));
    f.setCaption(EntLib(2045));
    const bool resultat = f.xAfficherFeuille();
    // Rows 0 to n for n items: the last one stays empty.
    MatRetour = f.matrice_.mid(0, f.nbElements_ + 1);
    f.UnloadForm();
    return resultat;
}

void frmCompression::xDecompresserMassif()
{
    duzZIP.setNoDirectoryNamesFlag(!sousRepertoires_);
    if (options_)
        options_->PG_UNZIPOptions(duzZIP);
    // The list is created with 100 entries for LIB_ExtraireValeur to fill. The separator is a
    // string holding one NUL character, not an empty string.
    QStringList motifs(kMaxMotifs);
    const int16_t nbMotifs = LIB_ExtraireValeur(listeArchives_, motifs, QString(QChar(0)), false, true, true);

    // A first pass counts the archives so that the second can show its progress against a total.
    // Each pass walks on a copy of the pattern, which keeps motifs intact; an archive found by two
    // patterns counts twice and is processed twice.
    int32_t total = 0;
    for (int16_t i = 0; i < nbMotifs; ++i) {
        QString motif = motifs.at(i);
        EntreeRepertoire entree;
        while (LIB_Dir(motif, entree))
            ++total;
    }
    // Finding no archive is told whatever erreur_ holds, and still counts as success unless the
    // user cancelled.
    if (total == 0) {
        LIB_Message(EntLib(2133), 6);
        resultat_ = !annule_;
        return;
    }

    int32_t k = 1;
    for (int16_t i = 0; i < nbMotifs && !annule_; ++i) {
        // The entries found give a bare name, so the folder comes from the pattern. It is joined
        // to the name without adding a separator, so it must already end with one.
        const QString dossier = LIB_ExtraireChemin(motifs.at(i), true);
        QString motif = motifs.at(i);
        EntreeRepertoire entree;
        while (!annule_ && LIB_Dir(motif, entree)) {
            LIB_AffecterCtrl(lblRepertoire, dossier);
            xAfficherLibelle(lblInfoZIP, entree.Nom);
            cheminArchive_ = dossier + entree.Nom;
            // Keeps 100 for the last archive: the 299th of 300 gives 99.67, and if that rounds to
            // 100 it is brought back to 99.
            pourcentageArchives_ = LIB_CLng(double(k) / double(total) * 100.0);
            if (k < total && pourcentageArchives_ == 100)
                pourcentageArchives_ = 99;
            duzZIP.setZIPFile(cheminArchive_);
            duzZIP.setActionDZ(zipctl::UnzipControl::ActionTest);
            if (duzZIP.ErrorCode() == 0) {
                // From here ErrorCode() tells of the extraction and no longer of the test. The
                // reset also drops the caller's options, hence their second application below.
                xInitialiserDecompression();
                duzZIP.setNoDirectoryNamesFlag(!sousRepertoires_);
                duzZIP.setZIPFile(cheminArchive_);
                duzZIP.setDestination(destination_);
                duzZIP.setFilespec(specification_);
                xDecrypter(decrypter_, motDePasse_);
                if (options_)
                    options_->PG_UNZIPOptions(duzZIP);
                duzZIP.setActionDZ(zipctl::UnzipControl::ActionExtract);
            } else {
                // A failed test skips this archive's extraction, but the loop goes on with the
                // next one.
                signalerEchecTest(duzZIP.ErrorCode(), erreur_);
            }
            // The run fails with its first failing archive, not only with the last one.
            if (premiereErreur_ == 0)
                premiereErreur_ = duzZIP.ErrorCode();
            xAfficherPourcentage(pnlInfoZIP, k, total);
            ++k;
        }
    }
    // With codes 0, 9 and 0 for three archives, premiereErreur_ stays 9 and the run fails although
    // the last one succeeded.
    resultat_ = premiereErreur_ == 0 && !annule_;
}

} // namespace vora
