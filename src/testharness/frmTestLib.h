// frmTestLib: the developers' main test window of the library. Its tab control holds, on eight
// tabs, buttons that each drive one library service; every test button opens the database it
// needs under a name of its own and closes it before it returns. The window opens no database
// by itself and its close box closes it at once.
//
// Built here: the frame (tabs, labels, menus, loading, showing, the tab's double click), the
// upkeep buttons of "GestionBD" that drive frmLIBGestionBD, the load test of the data layer,
// "Générer" (VORLOG09), the lock, transaction and waiting-queue tests, the SQL Server tests, the
// exercise buttons of "Général" and "Divers" with the frames "Type" (start-up screens) and
// "frmFlood" (progress panel) and the menus mnuFlexible and mnuAide, the in-house finance
// scripts of "Finance VORA" (finance/scriptsfinance.h) and the caption-only buttons of "Icone
// bouton". The test installation's values and paths come from the settings
// (testlib/reglagestestlib.h).
//
// Where we differ from the old form:
// - "Toute les tables" with no kind chosen says so and returns instead of ending the program;
// - the upkeep journal and the database list are settings, not fixed Windows paths; a journal
//   that nothing on the machine opens is shown by the program in its read-only text window;
// - "Générer" gives the version's values to its index statement as bound parameters;
// - the stop point of "OLEDB API 2" is the test program's developer stop (finance/cadre.h),
//   which tests replace; that button reports an ADO error in a message box;
// - the login of "Maximum de connexion" ("Master") is a setting like its password;
// - "Tester" runs its job under the progress panel's one instance (frmFlood keeps a single
//   instance), reached through frmFlood::instanceExistante() while the panel shows;
// - "Lib_AfficheAide" keeps the case of its help page's path (capitals name another file here);
// - the stop of "Multi BD" goes through the run time's End (rt::End), which tests trap;
// - the load test ("Test de charge SQL Server") stops when the window is closed (its close box,
//   the program's quit) as by its stop button, instead of going on with no window.
#pragma once

#include "core/frmFlood.h"
#include "core/instanceglobale.h"
#include "dictionary/appelsgestionbd.h"
#include "grids/frmSelectionner.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace rt {
class CheckBox;
class ComboBox;
class CommandButton;
class Frame;
class Label;
class Menu;
class OptionButton;
class TabControl;
class TextBox;
} // namespace rt

namespace vora {

class frmLIBGestionBD;

class frmTestLib : public rt::Form,
                   public InstanceGlobale<frmTestLib>,
                   public AppelsGestionBD,
                   public TraitementMassif,
                   public AppelsSelection {
    Q_OBJECT

public:
    // The one instance, loaded (made on first use).
    static frmTestLib& instance();
    // Unloads and forgets the instance.
    static void liberer();
    ~frmTestLib() override;

    // Empties the lock lines, takes the time stamp, puts it in the caption and shows the
    // window (LIB_FrmAfficher: modally over another window, else until it is hidden).
    void ShowForm();

    // The upkeep form's call-back during a conversion this form started: 0 for every call.
    std::optional<int16_t> PG_frmLIBGestionBD(QString& NomTable, const QString& NomTableTempo,
                                              rt::Label* AfficheInfo) override;

    // The progress panel's job of "Tester": ten clients of 301 invoice steps each, a wait of
    // 0.01 second a step; a confirmed cancel ends it after the current step.
    void PG_TraitementMassif(bool& FinTraitement) override;
    // The selection dialog's option button: nothing to do.
    bool PG_frmSelectionnerOption(int16_t& Index) override;
    void TestCOlor() {}
    // Lists the invoices settled in a month whose first item names the month before, into a
    // report file that the message names.
    void JuilletEnAout();

    // The time of showing, six digits: the title of the lock tests' pauses.
    const QString& horodatage() const { return horodatage_; }
    bool arretDemande() const { return arret_; }

    rt::TabControl* SSTab1 = nullptr;
    // "Général"
    rt::CommandButton* Command16 = nullptr; // "LockDansTans"
    rt::CommandButton* cmdInitInstallation = nullptr;
    rt::CommandButton* cmdAsciiToAnsi = nullptr;
    rt::CommandButton* cmdChargerMenu = nullptr;
    rt::CommandButton* cmdCompression = nullptr;
    rt::CommandButton* cmdDeCompression = nullptr;
    rt::CommandButton* cmdDemandeFichier = nullptr;
    rt::CommandButton* cmdDictionnaire = nullptr;
    rt::CommandButton* cmdEcrireProfile = nullptr;
    rt::CommandButton* cmdFrmLibAcces = nullptr;
    rt::CommandButton* cmdfrmMessage = nullptr;
    rt::CommandButton* cmdInfoSys = nullptr;
    rt::CommandButton* CmdLibAppelerObjet = nullptr;
    rt::CommandButton* cmdLIBDir = nullptr;
    rt::CommandButton* cmdLIBLire = nullptr;
    rt::CommandButton* cmdLienWord = nullptr;
    rt::CommandButton* cmdMultiBD = nullptr;
    rt::CommandButton* cmdSelection = nullptr;
    rt::CommandButton* cmdTestControles = nullptr;
    rt::CommandButton* cmdtestCouriel = nullptr;
    rt::CommandButton* cmdtestDePanel = nullptr;
    rt::CommandButton* cmdTesterSecurite = nullptr;
    rt::CommandButton* cmdTestImp = nullptr;
    rt::CommandButton* cmdTrans = nullptr;
    rt::CommandButton* Command14 = nullptr; // "Lib_AfficheAide"
    rt::CommandButton* Command34 = nullptr; // "LireFichiertexte"
    // The frame "Type" (start-up screens)
    rt::Frame* fraType = nullptr;
    rt::OptionButton* Option1 = nullptr; // "Splash"
    rt::OptionButton* Option2 = nullptr; // "A propos ..."
    rt::OptionButton* Option3 = nullptr; // "Aff Texte"
    rt::OptionButton* Option4 = nullptr; // "Chemin"
    rt::OptionButton* Option5 = nullptr; // "Splash - Aff Texte"
    rt::OptionButton* Option6 = nullptr; // "A propos VORA"
    rt::CheckBox* chkAnglais = nullptr;
    rt::CheckBox* chkModeDesign = nullptr;
    rt::CommandButton* Command1 = nullptr; // "AffciheIntro"
    // The frame "frmFlood" (progress panel)
    rt::Frame* fraFlood = nullptr;
    rt::ComboBox* cboNoFlood = nullptr;
    rt::CommandButton* cmdFlood = nullptr; // "Tester"
    // "Test ADO"
    rt::CommandButton* Command13 = nullptr; // "OLEDB API"
    rt::CommandButton* Command18 = nullptr; // "OLEDB CreerTable"
    rt::CommandButton* Command8 = nullptr;  // "OLEDB API 2"
    // "Finance VORA": the reports
    rt::CommandButton* Command10 = nullptr; // "Statistique Finance VORA"
    rt::CommandButton* Command11 = nullptr; // "Facture/Mois VORA"
    rt::CommandButton* Command24 = nullptr; // "Facture/Année VORA"
    rt::CommandButton* Command23 = nullptr; // "StatFinVORA"
    rt::CommandButton* Command30 = nullptr; // "StatFinVORACategClient"
    rt::CommandButton* Command19 = nullptr; // "StatFinVORAclient"
    // "Finance VORA": the fix-ups, the client lists and the folder script
    rt::CommandButton* Command17 = nullptr; // "Générer le champ recursive"
    rt::CommandButton* Command31 = nullptr; // "Générer - Contrat 3 ans Terminé"
    rt::CommandButton* Command32 = nullptr; // "GenererReference1"
    rt::CommandButton* Command9 = nullptr;  // "Modifier Desc Poste Budg"
    rt::CommandButton* Command15 = nullptr; // "Export pour CAR"
    rt::CommandButton* Command35 = nullptr; // "Vérifier CAR - REP GESTION"
    rt::CommandButton* Command37 = nullptr; // "Vérifier CAR - DOSSIER INST."
    rt::CommandButton* Command38 = nullptr; // "CreerRepertoire"
    // "Icone bouton": a frame of 22 buttons cmdIcone(0 to 21), captions only
    rt::Frame* fraIconeBouton = nullptr;
    // "Test de Lock"
    rt::CheckBox* chkSqlServer = nullptr;
    rt::CommandButton* Command12 = nullptr; // "VORBAT01 modif sans trans"
    rt::CommandButton* Command25 = nullptr; // "VORBAT01 modif avec trans"
    rt::CommandButton* Command26 = nullptr; // "VORBAT01 lecture"
    rt::CommandButton* Command39 = nullptr; // "VORBAT01 lecture Avec lock "
    rt::CommandButton* Command40 = nullptr; // "VORBAT01 lecture Avec lock et Unlock"
    rt::Label* lblInfoLock = nullptr;
    // "File attente"
    rt::CommandButton* Command27 = nullptr; // "Station 1"
    rt::CommandButton* Command28 = nullptr; // "Station 2"
    // "Divers"
    rt::Frame* fraVORLOG07 = nullptr;
    rt::CommandButton* cmdGenererVORLOG09 = nullptr;
    rt::Label* lblLogiciel = nullptr;
    rt::CommandButton* Command29 = nullptr; // "Task list windows"
    rt::CommandButton* Command33 = nullptr;
    rt::CommandButton* Command36 = nullptr; // "Conv. Fichiers Ascii en ANSI"
    // "GestionBD"
    rt::Label* lblBaseDeDonnees = nullptr;
    rt::ComboBox* cboCheminBD = nullptr;
    rt::Label* lblNomTable = nullptr;
    rt::TextBox* txtNomTable = nullptr;
    rt::CommandButton* cmdCreerTab = nullptr;
    rt::ComboBox* cboTypeTraitement = nullptr;
    rt::CommandButton* cmdReconstruireUneBD = nullptr;
    rt::CommandButton* cmdConversion = nullptr;
    rt::CommandButton* cmdCallBack = nullptr;
    rt::CommandButton* cmdTestChargeSqlServer = nullptr;
    rt::CommandButton* cmdArreterTest = nullptr;
    rt::CommandButton* cmdMaxConnect = nullptr;
    // Below the tabs
    rt::CommandButton* cmdFermer = nullptr;
    rt::Label* lblInformation = nullptr;
    rt::Label* Label2 = nullptr;
    rt::Label* Label4 = nullptr;
    rt::Menu* MenuFlex = nullptr;
    rt::Menu* mnuFlexible = nullptr; // element 0
    rt::Menu* mnuAideParent = nullptr;
    rt::Menu* mnuAide = nullptr; // element 0

    // GestionBD (upkeep, load test) and Divers
    void cmdCreerTab_Click();
    void cmdReconstruireUneBD_Click();
    void cmdConversion_Click();
    void cmdCallBack_Click();
    void cmdTestChargeSqlServer_Click();
    void cmdArreterTest_Click();
    void cmdGenererVORLOG09_Click();
    // Lock, transaction and waiting-queue tests
    void TesterLock(const QString& action);
    void Command39_Click();
    void Command40_Click();
    void Command16_Click();
    void Command27_Click();
    void Command28_Click();
    // The exercise buttons of "Général" and "Divers"
    void cmdAsciiToAnsi_Click();
    void cmdChargerMenu_Click();
    void mnuFlexible_Click(int16_t index);
    void cmdCompression_Click();
    // "UnZip", "InfoSys" and "LireFichiertexte" drive nothing: the status line says so.
    void cmdDeCompression_Click();
    void cmdInfoSys_Click();
    void Command34_Click();
    void cmdDemandeFichier_Click();
    void cmdDictionnaire_Click();
    void cmdEcrireProfile_Click();
    void cmdFlood_Click();
    void cmdFrmLibAcces_Click();
    void cmdfrmMessage_Click();
    void CmdLibAppelerObjet_Click();
    void cmdLIBDir_Click();
    void cmdLIBLire_Click();
    void cmdLienWord_Click();
    void cmdMultiBD_Click();
    void cmdSelection_Click();
    void cmdTestControles_Click();
    void cmdtestCouriel_Click();
    void cmdtestDePanel_Click();
    void cmdTesterSecurite_Click();
    void cmdTestImp_Click();
    void cmdTrans_Click();
    void Command1_Click();
    void Command14_Click();
    void Command29_Click();
    void Command33_Click();
    void mnuAide_Click(int16_t index);
    // SQL Server tests
    void cmdMaxConnect_Click();
    void Command13_Click();
    void Command18_Click();
    void Command8_Click();

private:
    friend class InstanceGlobale<frmTestLib>;
    frmTestLib();
    void construire();
    void construireGestionBD();
    void construireLock();
    void construireGeneral();
    void relierGeneral();
    void construireFinance();
    void construireIconeBouton();
    void relierFinance();
    // Gives every member of a menu array (mnuFlexible, mnuAide) its click, with its index.
    void relierMenu(rt::Menu& menu, void (frmTestLib::*clic)(int16_t));
    void relier();
    // Every button with a handler empties the status line before its work.
    void effacerEtatAuClic();
    void Form_Load();

    // Sets the status line and repaints it at once. A `dossier` follows the text, shortened in
    // its middle when the line has no room for it whole, and is the line's tip in full.
    void etat(const QString& texte, const QString& dossier = QString());
    // "UnZip", "InfoSys" and "LireFichiertexte": the button's caption and the catalogue's
    // "no action" on the status line.
    void aucuneAction(const rt::CommandButton& bouton);
    // Appends a line to lblInfoLock.
    void ligneLock(const QString& texte);
    // The pause of the lock tests: kind 14, titled with the time stamp.
    void pause(const QString& texte);
    // Sets CheminBD to the chosen location and opens it as "TEST"; its status.
    int16_t ouvrirBaseTest();
    // Opens "TEST", runs `travail` on the upkeep form when it loads (exclusive or not), then
    // unloads the form and closes the database. Nothing when the database does not open.
    void avecGestionBD(bool exclusif, const std::function<void(frmLIBGestionBD&)>& travail);
    // Sets CheminBD to the chosen location; the table named on the tab, in capitals.
    QString tableChoisie();
    // The upkeep's list of tables: every table of the current database but the dictionary's
    // version entries (names beginning with a lower-case "y"), joined by ",".
    static QString listeTables();
    // Runs a conversion (rebuild list, deletion list) and opens the journal.
    void conversion(const QString& reconstruire, const QString& supprimer, bool rappel);
    // Validates the tables against the stored model, into the journal.
    void validation(const QString& tables);
    // The upkeep's journal opened on the desktop; when nothing opens it (now or when the
    // desktop's opener answers), shown in the library's read-only text window, titled by its
    // path; one that cannot be read gets the opener's message.
    void ouvrirJournal();
    // The lock tests that read with a lock ("Avec lock", "Avec lock et Unlock").
    void lectureAvecLock(bool deverrouiller);
    // "Station 1" and "Station 2".
    void station(bool deuxieme);

    bool arret_ = false;
    bool fermeture_ = false; // the load test closes its requests
    QString horodatage_;
};

} // namespace vora
