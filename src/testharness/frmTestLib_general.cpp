// The main test form's "Général" tab: the exercise buttons, the frames "Type" (start-up
// screens) and "frmFlood" (progress panel), and the two utilities of "Divers".
#include "testharness/frmTestLib.h"

#include "runtime/controls.h"
#include "runtime/menu.h"

namespace vora {

namespace {

// A column is this width plus a gap of 120, so columns start 2400 apart. The third runs from 240 +
// 2 * 2400 = 5040 to 7320, which leaves 120 before the frames at 7440.
constexpr int32_t kLargeurBouton = 2280;
// The rows are 600 apart, so this height leaves 225 between two buttons. The eighth row starts at
// 480 + 7 * 600 = 4680 and ends at 5055.
constexpr int32_t kHautBouton = 375;

} // namespace

// Creates the controls and stores each one in its member of the form. It must run before
// relierGeneral, which dereferences these members to set their handlers.
void frmTestLib::construireGeneral()
{
    // A control added to SSTab1 goes on the tab that is current at that moment, so the tab is
    // chosen before anything is added: 0 here, 6 for "Divers" further down.
    SSTab1->setTab(0);
    // The member pointer comes in by reference, so the new button lands in the form's own member.
    // The width may be given for buttons that fill a frame; the height is the same for all.
    const auto bouton = [this](rt::CommandButton*& b, const char* nom, const char* caption, rt::Control* dans,
                               int32_t gauche, int32_t haut, int32_t largeur = kLargeurBouton) {
        b = add<rt::CommandButton>(QString::fromLatin1(nom), -1, dans);
        // Captions are read as UTF-8 because they may hold accents, as "Tester Securité" does; the
        // control names are plain ASCII, so Latin-1 is enough for them.
        b->setCaption(QString::fromUtf8(caption));
        b->move(gauche, haut, largeur, kHautBouton);
    };

    // Three columns of eight buttons.
    const struct {
        // The address of the member, not its value: the member has no button yet when the table is
        // built, and the loop below fills it through this pointer.
        rt::CommandButton** bouton;
        const char* nom;
        const char* caption;
    } boutons[] = {
        {&cmdAsciiToAnsi, "cmdAsciiToAnsi", "AsciiToAnsi"},
        {&cmdChargerMenu, "cmdChargerMenu", "VOR_ChargeMenu"},
        {&cmdCompression, "cmdCompression", "Zip"},
        {&cmdDeCompression, "cmdDeCompression", "UnZip"},
        {&cmdDemandeFichier, "cmdDemandeFichier", "DemandeFichier"},
        {&cmdDictionnaire, "cmdDictionnaire", "clsDictionnaire"},
        {&cmdEcrireProfile, "cmdEcrireProfile", "EcireProfile"},
        {&cmdFrmLibAcces, "cmdFrmLibAcces", "frmLibAcces"},
        {&cmdfrmMessage, "cmdfrmMessage", "frmMessages"},
        {&cmdInfoSys, "cmdInfoSys", "InfoSys"},
        {&CmdLibAppelerObjet, "CmdLibAppelerObjet", "Lib_AppelerObjet"},
        {&cmdLIBDir, "cmdLIBDir", "LIB_Dir"},
        {&cmdLIBLire, "cmdLIBLire", "LIB_LIRE"},
        {&cmdLienWord, "cmdLienWord", "Lien avec Word"},
        {&cmdMultiBD, "cmdMultiBD", "Multi BD"},
        {&cmdSelection, "cmdSelection", "Selectionner"},
        {&cmdTestControles, "cmdTestControles", "Test controles"},
        {&cmdtestCouriel, "cmdtestCouriel", "Test couriel"},
        {&cmdtestDePanel, "cmdtestDePanel", "Standard de Panel"},
        {&cmdTesterSecurite, "cmdTesterSecurite", "Tester Securité"},
        {&cmdTestImp, "cmdTestImp", "Imprimer"},
        {&cmdTrans, "cmdTrans", "Transaction"},
        {&Command14, "Command14", "Lib_AfficheAide"},
        {&Command34, "Command34", "LireFichiertexte"},
    };
    // The place comes from the order in the table: n / 8 is the column and n % 8 the row. For n =
    // 10 (CmdLibAppelerObjet) that is column 1, row 2, so left 240 + 2400 = 2640 and top 480 +
    // 1200 = 1680. An entry added in the middle shifts those after it, and a twenty-fifth would
    // start a column at 7440, on top of the frames.
    int16_t n = 0;
    for (const auto& b : boutons) {
        bouton(*b.bouton, b.nom, b.caption, SSTab1, 240 + (n / 8) * (kLargeurBouton + 120), 480 + (n % 8) * 600);
        ++n;
    }

    // This frame ends at 420 + 2760 = 3180, just above fraFlood, which starts at 3300.
    fraType = add<rt::Frame>(QStringLiteral("fraType"), -1, SSTab1);
    fraType->setCaption(QStringLiteral("Type"));
    fraType->move(7440, 420, 3300, 2760);
    const struct {
        rt::OptionButton** option;
        const char* nom;
        const char* caption;
    } options[] = {
        {&Option1, "Option1", "Splash"},          {&Option2, "Option2", "A propos ..."},
        {&Option3, "Option3", "Aff Texte"},       {&Option4, "Option4", "Chemin"},
        {&Option5, "Option5", "Splash - Aff Texte"}, {&Option6, "Option6", "A propos VORA"},
    };
    // Six options, 300 apart, run from 300 to 1800; the last ends at 2055, above the button at
    // 2220. One more would overlap it.
    int32_t haut = 300;
    for (const auto& o : options) {
        *o.option = add<rt::OptionButton>(QString::fromLatin1(o.nom), -1, fraType);
        (*o.option)->setCaption(QString::fromUtf8(o.caption));
        (*o.option)->move(120, haut, 1900, 255);
        haut += 300;
    }
    // In Command1_Click this box counts for the "Splash" option alone; the other options keep the
    // language at "FRA".
    chkAnglais = add<rt::CheckBox>(QStringLiteral("chkAnglais"), -1, fraType);
    chkAnglais->setCaption(QStringLiteral("Anglais"));
    chkAnglais->move(2100, 300, 1100, 255);
    // Unlike chkAnglais, Command1_Click reads this box whichever option is chosen.
    chkModeDesign = add<rt::CheckBox>(QStringLiteral("chkModeDesign"), -1, fraType);
    chkModeDesign->setCaption(QStringLiteral("Design"));
    chkModeDesign->move(2100, 600, 1100, 255);
    // The width is the frame's 3300 less a margin of 120 on each side.
    bouton(Command1, "Command1", "AffciheIntro", fraType, 120, 2220, 3060);

    fraFlood = add<rt::Frame>(QStringLiteral("fraFlood"), -1, SSTab1);
    fraFlood->setCaption(QStringLiteral("frmFlood"));
    fraFlood->move(7440, 3300, 3300, 1380);
    cboNoFlood = add<rt::ComboBox>(QStringLiteral("cboNoFlood"), -1, fraFlood);
    // A list without free typing: the choice can only be one of the entries added below.
    cboNoFlood->setStyle(rt::vbComboDropdownList);
    cboNoFlood->addItem(QStringLiteral("Base"));
    for (int i = 1; i <= 5; ++i)
        cboNoFlood->addItem(QString::number(i));
    cboNoFlood->move(120, 300, 3060, 315);
    bouton(cmdFlood, "cmdFlood", "Tester", fraFlood, 120, 840, 3060);

    // "Divers"
    SSTab1->setTab(6);
    bouton(Command29, "Command29", "Task list windows", SSTab1, 360, 2160, 2700);
    bouton(Command33, "Command33", "Command33", SSTab1, 360, 2640, 2700);
    // Back to the first tab, so that filling "Divers" does not leave it as the current one.
    SSTab1->setTab(0);
}

// Each handler captures the form and calls its method, so a click needs the form to be still
// alive. cmdFermer and the two menus are wired here too, though construireGeneral does not create
// them: they must exist before this call.
void frmTestLib::relierGeneral()
{
    cmdAsciiToAnsi->onClick = [this] { cmdAsciiToAnsi_Click(); };
    cmdChargerMenu->onClick = [this] { cmdChargerMenu_Click(); };
    cmdCompression->onClick = [this] { cmdCompression_Click(); };
    cmdDeCompression->onClick = [this] { cmdDeCompression_Click(); };
    cmdInfoSys->onClick = [this] { cmdInfoSys_Click(); };
    Command34->onClick = [this] { Command34_Click(); };
    cmdDemandeFichier->onClick = [this] { cmdDemandeFichier_Click(); };
    cmdDictionnaire->onClick = [this] { cmdDictionnaire_Click(); };
    cmdEcrireProfile->onClick = [this] { cmdEcrireProfile_Click(); };
    cmdFlood->onClick = [this] { cmdFlood_Click(); };
    cmdFrmLibAcces->onClick = [this] { cmdFrmLibAcces_Click(); };
    cmdfrmMessage->onClick = [this] { cmdfrmMessage_Click(); };
    CmdLibAppelerObjet->onClick = [this] { CmdLibAppelerObjet_Click(); };
    cmdLIBDir->onClick = [this] { cmdLIBDir_Click(); };
    cmdLIBLire->onClick = [this] { cmdLIBLire_Click(); };
    cmdLienWord->onClick = [this] { cmdLienWord_Click(); };
    cmdMultiBD->onClick = [this] { cmdMultiBD_Click(); };
    cmdSelection->onClick = [this] { cmdSelection_Click(); };
    cmdTestControles->onClick = [this] { cmdTestControles_Click(); };
    cmdtestCouriel->onClick = [this] { cmdtestCouriel_Click(); };
    cmdtestDePanel->onClick = [this] { cmdtestDePanel_Click(); };
    cmdTesterSecurite->onClick = [this] { cmdTesterSecurite_Click(); };
    cmdTestImp->onClick = [this] { cmdTestImp_Click(); };
    cmdTrans->onClick = [this] { cmdTrans_Click(); };
    Command1->onClick = [this] { Command1_Click(); };
    Command14->onClick = [this] { Command14_Click(); };
    Command29->onClick = [this] { Command29_Click(); };
    Command33->onClick = [this] { Command33_Click(); };
    cmdFermer->onClick = [this] { unload(); };
    relierMenu(*mnuFlexible, &frmTestLib::mnuFlexible_Click);
    relierMenu(*mnuAide, &frmTestLib::mnuAide_Click);
}

// Gives each member of the menu's control array the same method as handler, told apart by the
// index it receives. Only the members present at the time of the call are wired; one loaded later
// needs another call.
void frmTestLib::relierMenu(rt::Menu& menu, void (frmTestLib::*clic)(int16_t))
{
    // Members loaded at run time carry no handler of their own.
    for (rt::Control* membre : controlArray(menu.name())) {
        // The index is copied into the handler, so the click does not go back to the control to
        // find it.
        const int16_t index = membre->index();
        membre->onClick = [this, clic, index] { (this->*clic)(index); };
    }
}

} // namespace vora
