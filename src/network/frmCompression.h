// frmCompression: the zip dialog. Each public member is one self-contained call: it loads
// the dialog's one instance, sets up a zip control (add, delete) or the unzip control (test,
// extract), shows the dialog modally, runs the control's action at the first activation
// while the control's events show the archive, the current item and two percentages (with
// a cancel button that asks first), hides, unloads and returns True when the control ended
// with ErrorCode 0 and nobody cancelled. The dialog does one call at a time: a call made
// while another one works (from the events that work lets run, a timer's) is refused at once
// with a beep, as a busy form refuses, and answers False without touching anything (MatRetour
// included). The action is one of the library's waits (busy/busy.h): a close of another window
// made meanwhile (the main window's close box) is answered once the call is done.
//
// The controls are the stand-ins of zipctl (over libzip): a change to an archive is written
// whole or not at all, so a failed or cancelled zip or delete leaves the archive as it was;
// an extraction refuses entries that would land outside the destination (absolute names,
// "..", links), says which through the control's message and reports the failure.
//
// Deliberate differences:
// - The archive password used when encryption is asked with an empty password is the
//   installation setting MotDePasseArchiveDefaut (VORA.INI, REGLAGES), never written to a
//   journal, trace or message; encryption with no password at all fails (ErrorCode 16).
// - UnZIPFichiersMassif answers False when any archive of the run failed (the first failure
//   counts, not only the last action's result).
// - Folders have no short form on this file system: an archive is addressed by its path.
// - Typed parameters replace the run time's check of the optional parameters.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"
#include "zipctl/unzip.h"
#include "zipctl/zip.h"

#include <QList>
#include <QString>
#include <array>
#include <cstdint>

namespace rt {
class CommandButton;
class Frame;
class Label;
class Panel3D;
} // namespace rt

namespace vora {

// The caller's object given as AutresOptions: the dialog hands it the control after its own
// settings so that the caller sets further properties. A member left as is answers False
// ("not implemented") and the dialog goes on without it.
class OptionsCompression {
public:
    virtual ~OptionsCompression() = default;
    virtual bool PG_ZIPOptions(zipctl::ZipControl& dzZIP);
    virtual bool PG_UNZIPOptions(zipctl::UnzipControl& duzZIP);
};

// One row of the item matrix: 0 the archive path, 1 the item, 2 "OK" or "BAD", 3 the overall
// percentage, 4 the share of archives done (mass unzip).
using LigneElement = std::array<QString, 5>;
using MatriceElements = QList<LigneElement>;

class frmCompression : public rt::Form, public InstanceGlobale<frmCompression> {
    Q_OBJECT

public:
    // Adds ListeFichiers (a file, a folder or a pattern; several separated by NUL) to the
    // archive (ActionDZ 4), or runs another action of the zip control. Folder names and
    // recursion go with InclureSousRep; ZIPencrypter encrypts with pNouveauMotDePasse, or
    // MotDePasseArchiveDefaut when it is empty. Erreur is kept and has no effect.
    static bool ZIPFichiers(const QString& RepertoireNomZIP, const QString& ListeFichiers, bool Erreur,
                            bool InclureSousRep = false, bool ZIPencrypter = false, int16_t ActionDZ = 4,
                            OptionsCompression* AutresOptions = nullptr, const QString& pNouveauMotDePasse = QString(),
                            bool pAfficherBoutonAnnuler = false);
    // Deletes the entries ListeFichiers names from the archive.
    static bool SupprimerFichiersZipper(const QString& RepertoireNomZIP, const QString& ListeFichiers, bool Erreur,
                                        bool pAfficherBoutonAnnuler, bool pModeQuiet);
    // Tests the archive, then extracts the entries FichierADecompresser names into
    // RepertoireDestination. A failed test answers False, with library text 3776 and the
    // ErrorCode (kind 6) when Erreur is set and the code is not 48.
    static bool UnZIPFichiers(const QString& RepertoireNomZIP, const QString& RepertoireDestination,
                              const QString& FichierADecompresser, bool Erreur, bool InclureSousRep = false,
                              bool ZIPencrypter = false, OptionsCompression* AutresOptions = nullptr,
                              bool ModeQuiet = false, bool EcraserFichier = false,
                              const QString& pNouveauMotDePasse = QString(), bool pAfficherBoutonAnnuler = false);
    // Extracts every archive that the NUL-separated patterns of RepertoireNomZIP find (at
    // most 100 patterns); MatRetour receives the item matrix, one row per item plus an empty
    // last row. No archive found: library text 2133 (kind 6), True.
    static bool UnZIPFichiersMassif(const QString& RepertoireNomZIP, const QString& RepertoireDestination,
                                    const QString& FichierADecompresser, bool Erreur, MatriceElements& MatRetour,
                                    bool InclureSousRep = false, bool ZIPencrypter = false,
                                    OptionsCompression* AutresOptions = nullptr, bool ModeQuiet = false,
                                    const QString& pNouveauMotDePasse = QString(), bool pAfficherBoutonAnnuler = false);
    // Texts of two unzip messages for callers that handle them themselves.
    static void UnZIPMessageCallBack(int32_t& MsgID, int32_t& mbType, int32_t& p1, int32_t& p2, QString& sz1,
                                     QString& sz2, int32_t& rc);

    // instanceExistante(): the instance while a call runs (for the controls' events and
    // tests), else nullptr.

    // Controls.
    rt::Frame* fraZIP = nullptr;
    rt::Label* lblRepertoire = nullptr;
    rt::Label* lblInfoZIP = nullptr;
    rt::Label* lblFichier = nullptr;
    rt::Label* lblInfoFichier = nullptr;
    rt::Panel3D* pnlInfoFichier = nullptr;
    rt::Panel3D* pnlInfoZIP = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;
    rt::Label* lblEntete(int16_t index) const;
    zipctl::ZipControl dzZIP;
    zipctl::UnzipControl duzZIP;

    // The cancel button's Click (and Escape).
    void cmdAnnuler_Click();

    // State read by tests.
    bool annule() const { return annule_; }
    const MatriceElements& matrice() const { return matrice_; }
    int16_t nbElements() const { return nbElements_; }

private:
    friend class InstanceGlobale<frmCompression>;
    frmCompression();
    // The instance is always reached loaded, through charger().
    using InstanceGlobale<frmCompression>::instance;
    static frmCompression& charger();
    // True, with a beep (a busy form's refusal), while a call's work runs: a call made from the
    // events it lets run (a timer's) would show the window a second time over the first call's
    // and wait for ever in it.
    static bool occupe();

    void xInitialiserFeuille(bool afficherBoutonAnnuler);
    void xInitialiserCompression();
    void xInitialiserDecompression();
    void xViderMatrice();
    bool xAfficherFeuille();
    void activation();
    // Lets the events run at LIB_DoEvents' pace; under the wait's rules while the action runs.
    void xLaisserEvenements();
    void xExecuterAction();
    void xDecompresserMassif();
    void xStatutGlobal(const QString& texte, int32_t pourcentage, bool& annuler);
    void xStatutFichier(const QString& texte, int32_t pourcentage, bool& annuler);
    void xAjouterElement(const QString& element);
    void xAfficherLibelle(rt::Label* etiquette, const QString& texte);
    void xAfficherPourcentage(rt::Panel3D* panneau, int32_t fait, int32_t total);
    void xAfficherArchive(const QString& chemin);
    void xMessageZIP(int32_t MsgID, int32_t p1, int32_t p2, QString& sz1, QString& sz2, int32_t& rc) const;
    void xMessageUnZIP(int32_t MsgID, int32_t p1, int32_t p2, QString& sz1, QString& sz2, int32_t& rc) const;
    // Decryption settings of an extraction.
    void xDecrypter(bool decrypter, const QString& motDePasse);
    // Unloads the form and releases the instance: `this` is gone after. Each call holds a
    // Travail through its work (its progress lets the program's events run): asked then, by
    // the call's own end or by another call that a timer made meanwhile, it waits for the
    // outermost call's end.
    void UnloadForm();

    bool annule_ = false;
    bool premiereActivation_ = false;
    bool enAction_ = false; // the control's action runs (a wait)
    bool resultat_ = false;
    bool erreur_ = false;
    bool massif_ = false;
    bool silencieux_ = false;
    bool ecraser_ = false;
    int16_t action_ = 4;
    MatriceElements matrice_;
    int16_t nbElements_ = 0;
    QString dernierArchive_;
    QString dernierElement_;
    QString cheminArchive_;
    QString partieRepertoire_, partieNom_;
    int32_t pourcentageGlobal_ = 0;
    int32_t pourcentageArchives_ = 0;
    int32_t hauteurInitiale_ = 0;

    // Mass unzip.
    QString listeArchives_, destination_, specification_, motDePasse_;
    bool sousRepertoires_ = false, decrypter_ = false;
    OptionsCompression* options_ = nullptr;
    int16_t premiereErreur_ = 0;
};

// Path parts of an archive address: the folder up to and including its last ":", "\" or
// "/" ("" without one), the name after it, and the folder's short form (the folder itself:
// this file system has no short names).
QString xRepertoire(const QString& chemin);
QString xNomFichier(const QString& chemin);
QString xCheminCourt(const QString& repertoire);

} // namespace vora
