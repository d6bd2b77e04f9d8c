// frmLIBGestionBD: the library's database upkeep. A program loads the form (exclusive or shared),
// calls its methods and unloads it. Each method checks the load, records its mode and shows the
// form modally; the form's activation runs the work of the mode on the current database,
// showing progress on its labels, then hides the form, which hands the result back.
//
// Modes: 1 create a table from the stored model, 2 rebuild a table (reconstruction.h), 3 drop a
// table the model does not define, 4 a conversion (create, rebuild and drop lists with a result
// journal), 5 clear the rows of ended programs, 6 validate tables against the model. The
// security methods act at once without showing the form. A method called before a successful LoadForm, or one that needs exclusive mode after
// LoadForm(False), shows a kind-12 message and ends the program.
//
// A validation or a conversion that loses the server's connection stops there with one message
// and status 2103, whatever it was doing (reading the catalogue or the model, copying rows), and
// its journal names the loss once; no table is written down as undefined, different or failed
// for a step the connection cut. While either runs, the data layer keeps its own reports of
// failures on the lost connection to its journal.
//
// Where we differ from the old form: the exclusive load counts only the task and station rows
// that another running program holds (a row it can lock belongs to an ended program), so the
// clean-up of ended programs can be reached; a table name other than letters, digits and "_"
// is refused with status -15 before any statement; a drop happens only when the model does not
// define the table (-4), never after another failed reading. A stored model whose first index
// statement does not make <table>_P (-2), or whose index statements are unreadable or at odds
// with the WITH INDEX clause made from them (-16), is refused before any table is touched, by
// every mode that reads it (modele.h). A conversion returns the first
// failure of its run (0 when every operation succeeded), and a validation counts a table whose
// field count differs from the model's as a failure (-1). The cancel button stops the external
// transfer program of a rebuild; nothing else can be interrupted, and the window cannot be
// closed while it works: the work is one of the library's waits (busy/busy.h), so a close of
// another window made meanwhile (the main window's close box) is answered once it is done.
// The window paints its progress at every step of the work (the old form let events run once
// a second at most, so that a window over others stayed unpainted).
#pragma once

#include "core/instanceglobale.h"
#include "database/statuts.h"
#include "dictionary/appelsgestionbd.h"
#include "dictionary/journalresultat.h"
#include "dictionary/modele.h"
#include "dictionary/reconstruction.h"
#include "dictionary/usagersactifs.h"
#include "runtime/form.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <cstdint>

namespace rt {
class CommandButton;
class Image;
class Label;
class Line;
class PictureBox;
class ProgressBar;
} // namespace rt

namespace vora {

class frmLIBGestionBD : public rt::Form, public InstanceGlobale<frmLIBGestionBD> {
    Q_OBJECT

public:
    enum Mode : int16_t { Aucun = 0, Creer = 1, Reconstruire = 2, Supprimer = 3, Convertir = 4, UsagersActifs = 5, Valider = 6 };

    ~frmLIBGestionBD() override;

    // False after "Base de données en utilisation" (another running program holds a row of
    // VORUSA04 or VORUSA07) or "Requête ouverte dans la base de données" (kind 6), exclusive
    // mode only. False too, with a box, while the form's work runs.
    bool LoadForm(bool Exclusif);
    // A work asked while one of the form's runs (by the program's code, from the events that
    // work lets run) is refused at once: -17, "Erreur, une autre reconstruction est en cours".
    // Creates the table from the stored model; DescStatut receives the status text.
    int16_t CreerTable(const QString& NomTable, QString& DescStatut);
    // Drops a table that the model does not define: -14 when it defines it.
    int16_t SupprimerTable(const QString& NomTable);
    // Rebuilds the table to the model's definition, keeping its rows; DescStatut receives the
    // status text ("Succès").
    int16_t ReconstruireTable(const QString& NomTable, QString& DescStatut);
    // Creates, rebuilds and drops the tables of the three lists (names separated by ","), in that
    // order, writing the result journal (none for an empty path). ObjetPourCallBack (may be null)
    // approves each rebuilt table; it is probed first, and one that does not answer shows
    // "frmLIBGestionBaseDeDonnee.Conversion : invalide 'CALLBACK'" (kind -1). With
    // ArreterSurErreur the run stops at the first failing table. Returns the first failure's
    // status, 0 when all succeeded, -1 when the call-back or the journal was refused (nothing done).
    int16_t Conversion(const QString& ListeCreerTable, const QString& ListeReconstruireTable,
                       const QString& ListeSupprimerTable, const QString& FichierJournalResultat,
                       AppelsGestionBD* ObjetPourCallBack, bool ArreterSurErreur);
    // Compares each listed table, as the engine describes it, with the model's definition and
    // journals the first difference ("Ok" when none). Returns the last table's status (0 it
    // matches, -1 a field or the field count differs, else the reading's or the open's), -1
    // when the journal cannot be created.
    int16_t ValiderModelDeDonnee(const QString& ListeNomTable, const QString& FichierJournalResultat);
    // The journal file the last conversion or validation wrote: the one it was given, or the
    // name beside it that it took while another program's job held that one (journalresultat.h).
    const QString& JournalEcrit() const { return journal_.chemin(); }
    // Saves the form's settings and releases the instance. Asked while the form's work runs
    // (from the events it lets run: a timer), done once that work returns.
    void UnloadForm();

    bool SecuriteActive();
    int16_t ActiverSecurite();
    int16_t DeActiverSecurite();
    int16_t ActiverSecuriteAccesLecture(const QString& CodeUsager, const QString& MotDePasse);
    // Clears the rows of ended programs; ListeProjetOuvert receives the description of the
    // project of each row still held, each followed by CR LF. Entete is not shown.
    void UtilisteurActif(const QString& Entete, const QString& NoStationMenu, const QString& ListeProjetDevDelimVirgule,
                         QString& ListeProjetOuvert);

    // State the activation works from.
    bool FormChargee() const { return formChargee_; }
    int16_t ModeTraitement() const { return mode_; }
    int16_t StatutCourant() const { return statut_; }
    const DefinitionModele& Definition() const { return definition_; }
    QString CheminMinAccen() const { return options_.CheminMinAccen; }
    QString CheminTransfertExterne() const { return cheminTransfert_; }
    const EtatReconstruction& EtatRebuild() const { return etatReconstruction_; }
    // For tests: the seams of a rebuild's statements and renames, and the external threshold.
    ContexteReconstruction& xContexteReconstruction() { return contexte_; }

    // The progress line shown (caption) or hidden; the operation and information lines move
    // below it.
    void xPreparerAffichage(bool afficher, const QString& caption);

    rt::PictureBox* picLogo = nullptr;
    rt::Image* imgSignatureVORA = nullptr;
    rt::Label* lblRotation = nullptr;
    rt::Line* Line1 = nullptr;
    rt::Label* lblProgression = nullptr;
    rt::Label* lblPourcent = nullptr;
    rt::ProgressBar* prgConversion = nullptr;
    rt::Label* lblOperation2 = nullptr;
    rt::Label* lblOperation = nullptr;
    rt::Label* lblinfo2 = nullptr;
    rt::Label* lblInfo = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

private:
    friend class InstanceGlobale<frmLIBGestionBD>;
    frmLIBGestionBD();

    void construire();
    void xVerifierLoadForm(bool exclusif) const;
    // A work asked while the form's own runs (by the program's code, from the events that work
    // lets run): refused with kStatutAutreReconstruction, naming the running work's table, the
    // running work's state untouched (taking its window would wait for it, under it, for ever).
    bool refuseEnTravail(QString* DescStatut = nullptr) const;
    void xInitialiserTable(const QString& table);
    // Records the mode and shows the form; the activation runs it.
    void executer(Mode mode, bool callBack = false);
    void Form_Activate();
    void xCreer();
    void xSupprimer();
    int16_t xReconstruireTable(const QString& table, QString& resultat);
    void xConversion();
    void xValiderTables();
    // The server's connection is gone: the status is kStatutConnexionPerdue, the journal's line
    // for `table` and one message say so, and the job stops. False while it is there.
    bool connexionPerdue(const QString& table);
    // One journal line while a journal is open; a failed write shows "xEcrireJournalResultat".
    void xEcrireJournalResultat(const QString& texte, const QString& table = QString(),
                                const QString& operation = QString(), const QString& resultat = QString(),
                                const QString& delai = QString());
    // The software version lines of the journal's head.
    void xEcrireVersions();
    void info(const QString& texte);
    void operation(const QString& texte);
    // The work runs inside the activation, where no event loop turns: the window paints its
    // progress because the work lets the events run at each step (not once a second as
    // LIB_DoEvents), under the rules of the library's waits, and waits before its first step
    // until the window is on the screen.
    void repeindre();
    void attendreAffichage();

    bool formChargee_ = false;
    bool exclusif_ = false;
    Mode mode_ = Aucun;
    QString tableCourante_;
    DefinitionModele definition_;
    OptionsModele options_;
    int16_t statut_ = 0;
    bool callBackValide_ = false;
    bool arreterSurErreur_ = true;
    QString cheminTransfert_;
    DemandeUsagersActifs demande_;
    QString projetsOuverts_;
    ContexteReconstruction contexte_;
    EtatReconstruction etatReconstruction_;
    bool annulation_ = false;
    bool travailEnCours_ = false; // the activation runs the work of the mode
    AppelsGestionBD* objetPourCallBack_ = nullptr;
    QList<QPair<QString, QChar>> listeTables_;
    QStringList listeValidation_;
    JournalResultat journal_;
    int16_t premierEchec_ = 0;
};

} // namespace vora
