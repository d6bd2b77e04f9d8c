// The test program's FTP window.
#include "network/frmtestFTP.h"

#include "busy/busy.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/reglages.h"
#include "network/frmConnexionFTP.h"
#include "core/identifiantsusage.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "runtime/msgbox.h"

#include <QWidget>

namespace vora {

// Builds the window that tries out an FTP site, and runs the trial. The constructor creates the
// controls and ties their events to the click methods; the Tester click then drives the shared
// frmConnexionFTP dialogue through load, connection, listing and unload. Closing can happen while
// that click is still waiting on the network, so two flags link them: testEnCours_ tells the
// unload handler that there is something to interrupt, and fermeture_ tells the resumed click to
// end without a verdict.
void frmtestFTP::liberer()
{
    InstanceGlobale<frmtestFTP>::liberer(instanceExistante());
}

frmtestFTP::frmtestFTP() : rt::Form(QStringLiteral("frmtestFTP"))
{
    setCaption(QStringLiteral("Test FTP - VORA"));
    setBorderStyle(rt::vbFixedDialog);
    setMinButton(false);
    setMaxButton(false);
    setShowInTaskbar(false);
    move(6645, 4320, 4470, 2340);

    chkModePassif = add<rt::CheckBox>(QStringLiteral("chkModePassif"));
    chkModePassif->setCaption(QStringLiteral("Mode passif"));
    if (QWidget* w = chkModePassif->widget())
        w->setLayoutDirection(Qt::RightToLeft); // the text to the left of the box
    chkModePassif->move(375, 375, 1965, 240);
    Label1 = add<rt::Label>(QStringLiteral("Label1"));
    Label1->setCaption(QStringLiteral("Dir : Site FTP"));
    Label1->setBackStyle(0);
    Label1->move(375, 900, 1440, 315);
    txtSiteFTP = add<rt::TextBox>(QStringLiteral("txtSiteFTP"));
    txtSiteFTP->move(2175, 900, 2040, 315);
    cmdtester = add<rt::CommandButton>(QStringLiteral("cmdtester"));
    cmdtester->setCaption(QStringLiteral("Tester"));
    cmdtester->move(300, 1725, 1215, 315);
    cmdFermer = add<rt::CommandButton>(QStringLiteral("cmdFermer"));
    cmdFermer->setCaption(QStringLiteral("Fermer"));
    cmdFermer->move(3000, 1725, 1215, 315);

    // The site is filled in when the form loads, not during construction, so the setting is read
    // at that moment.
    onLoad = [this] { LIB_AffecterCtrl(txtSiteFTP, xLIB_Reglage(QStringLiteral("SiteFTPDefaut"))); };
    cmdtester->onClick = [this] { cmdtester_Click(); };
    cmdFermer->onClick = [this] { cmdFermer_Click(); };
    onUnload = [this](int16_t&) {
        if (!testEnCours_)
            return;
        // Set before the interruption, so that cmdtester_Click finds it true once its pending FTP
        // call returns.
        fermeture_ = true;
        if (frmConnexionFTP* dialogue = frmConnexionFTP::instanceExistante())
            dialogue->FTPInterrompre();
    };
}

void frmtestFTP::cmdtester_Click()
{
    ctx().ModePassifFTP = LIB_CBool(LIB_LireCtrl(chkModePassif));
    QString usager;
    // usager starts empty and is passed by reference to receive the user name, so this call must
    // come before the connection that uses both values.
    const QString motPasse = xLIB_MotPasse(QStringLiteral("MAJLOG"), usager);
    const QString site = LIB_LireCtrl(txtSiteFTP);

    bool succes = false;
    bool connexionImpossible = false;
    testEnCours_ = true;
    fermeture_ = false;
    frmConnexionFTP& dialogue = frmConnexionFTP::instance();
    // The window's close box stops the test at once; its buttons wait like any other window's.
    const busy::Own fermeture(window(), busy::Own::CloseOnly);
    // Success needs all three steps in turn: load, connection, then a listing that returns 0 or
    // more. A failure at any step leaves succes false.
    if (dialogue.LoadForm(false, true, true, connexionImpossible)) {
        if (dialogue.FTPInitialiserConnexion(site, usager, motPasse, QString(), ctx().ModePassifFTP, QString(), 60,
                                             false))
            succes = dialogue.FTPDir(QStringLiteral("/"), false, false, QStringLiteral("*.*")) >= 0;
    }
    // Runs on every path, even after a failed load, and before fermeture_ is looked at, so that a
    // closed window still leaves the dialogue unloaded.
    dialogue.UnloadForm();
    testEnCours_ = false;
    if (fermeture_)
        return; // the window was closed meanwhile: the program is ending
    rt::MsgBox(succes ? QStringLiteral("Succès") : QStringLiteral("Échec"), rt::vbOKOnly, QStringLiteral("VORA - FTP"));
}

void frmtestFTP::cmdFermer_Click()
{
    rt::End(0);
}

} // namespace vora
