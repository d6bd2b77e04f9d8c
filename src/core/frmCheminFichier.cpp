// The path chooser: the common dialog for files, the drive and folder lists for folders.
#include "core/frmCheminFichier.h"

#include "core/afficher.h"
#include "core/catalogue.h"
#include "core/dialogue.h"
#include "core/fichiers.h"
#include "core/initform.h"
#include "core/message.h"
#include "core/systeme.h"
#include "runtime/controls.h"
#include "winapi/vberror.h"


namespace vora {

namespace {

// Flags of the boxes: save with overwrite prompt; open with or without "file must exist".
constexpr int32_t kSauver = rt::cdlOFNOverwritePrompt | rt::cdlOFNPathMustExist;
constexpr int32_t kOuvrirExistant =
    rt::cdlOFNHideReadOnly | rt::cdlOFNPathMustExist | rt::cdlOFNFileMustExist | rt::cdlOFNShareAware;
// Differs from kOuvrirExistant only in leaving out the file-must-exist flag.
constexpr int32_t kOuvrir = rt::cdlOFNHideReadOnly | rt::cdlOFNPathMustExist | rt::cdlOFNShareAware;

} // namespace

frmCheminFichier::frmCheminFichier() : rt::Form(QStringLiteral("frmCheminFichier"))
{
    xPreparerDialogueFixe(*this, QStringLiteral("Chemin(L296)"), 5160, 3645);

    lblUnite = add<rt::Label>(QStringLiteral("lblUnite"));
    lblUnite->setCaption(QStringLiteral("Unité(L1134)"));
    lblUnite->move(75, 150, 2000, 255);
    drvUnite = add<rt::DriveListBox>(QStringLiteral("drvUnite"));
    drvUnite->move(150, 450, 4890, 315);
    lblChemin = add<rt::Label>(QStringLiteral("lblChemin"));
    lblChemin->setCaption(QStringLiteral("Chemin(L296)"));
    lblChemin->move(75, 975, 2000, 255);
    dirChemin = add<rt::DirListBox>(QStringLiteral("dirChemin"));
    dirChemin->move(150, 1275, 4890, 1830);
    cmdOk = add<rt::CommandButton>(QStringLiteral("cmdOk"));
    cmdOk->setCaption(QStringLiteral("Ok (L19)"));
    cmdOk->move(1275, 3225, 1215, 330);
    cmdAnnuler = add<rt::CommandButton>(QStringLiteral("cmdAnnuler"));
    cmdAnnuler->setCaption(QStringLiteral("Annuler (L20)"));
    cmdAnnuler->move(2625, 3225, 1215, 330);
    cmdAnnuler->setCancel(true);
    dlgBase = add<rt::CommonDialog>(QStringLiteral("dlgBase"));

    drvUnite->onChange = [this] { drvUnite_Change(); };
    cmdOk->onClick = [this] { hide(); };
    cmdAnnuler->onClick = [this] {
        // Closing by Esc or the close box must not leave the OK button as the active control.
        cmdAnnuler->setFocus();
        hide();
    };
    onQueryUnload = [this](int16_t& cancel, int16_t unloadMode) {
        if (LIB_FrmQueryUnload(cancel, unloadMode))
            cmdAnnuler->raiseClick();
    };
}

void frmCheminFichier::LoadForm()
{
    load();
    LIB_InitForm(*this, QVariant(true), {}, 0);
    // The drive to go back to when a later choice fails; drvUnite_Change moves it on after each
    // drive that opens.
    derniereUnite_ = drvUnite->listIndex();
}

QString frmCheminFichier::ShowForm(const QString& EnteteDia, const QString& Selection, const QString& Filtre,
                                   bool Chemin, bool FichierDoitExister, const QString& RepertoireDefaut)
{
    // The folder lists serve just one case, a folder wanted with no starting selection; a given
    // selection goes to the common dialog even when Chemin is true.
    if (!Selection.isEmpty() || !Chemin)
        return xBoiteFichier(EnteteDia, Selection, Filtre, Chemin, FichierDoitExister, RepertoireDefaut);

    setCaption(EnteteDia);
    // The tests run in this order so that the folder list is sent only to a folder that exists, on
    // a drive that the drive list has accepted.
    if (!RepertoireDefaut.isEmpty() && LIB_CheminExiste(RepertoireDefaut) && drvUnite->setDrive(RepertoireDefaut))
        dirChemin->setPath(RepertoireDefaut);
    show(rt::vbModal);
    // An empty string tells the caller that no folder was chosen.
    return LIB_FrmOkActif(*this) ? LIB_AjouterBarre(dirChemin->path()) : QString();
}

QString frmCheminFichier::xBoiteFichier(const QString& EnteteDia, const QString& Selection, const QString& Filtre,
                                        bool Chemin, bool FichierDoitExister, const QString& RepertoireDefaut)
{
    // A file that may be new (Chemin and FichierDoitExister both false) gets the save box; the
    // rest get the open box, which asks for an existing file only when FichierDoitExister is true.
    // With Chemin alone true, kOuvrir applies.
    const bool sauver = !Chemin && !FichierDoitExister;
    dlgBase->setFlags(sauver ? kSauver : FichierDoitExister ? kOuvrirExistant : kOuvrir);
    dlgBase->setDialogTitle(EnteteDia);
    // Makes a cancel arrive as the cdlCancel error, caught below: resultat then stays empty.
    // Errors with another number go on to the caller.
    dlgBase->setCancelError(true);
    dlgBase->setFileName(Selection);
    dlgBase->setFilter(Filtre);
    if (!RepertoireDefaut.isEmpty())
        dlgBase->setInitDir(RepertoireDefaut);
    QString resultat;
    try {
        if (sauver ? dlgBase->showSave() : dlgBase->showOpen())
            resultat = dlgBase->fileName().trimmed();
    } catch (const winapi::RuntimeError& e) {
        if (e.number() != rt::cdlCancel)
            throw;
    }
    // Tested again after the dialog, on the trimmed name, so that a required file that cannot be
    // found gives an empty result; a cancel also ends here in that mode.
    if (FichierDoitExister && (resultat.isEmpty() || !LIB_FichierExiste(resultat)))
        return {};
    // The user picks a file, but only its folder is handed back.
    if (Chemin)
        return LIB_ExtraireChemin(resultat, true);
    return resultat;
}

void frmCheminFichier::drvUnite_Change()
{
    const QString unite = drvUnite->drive();
    if (dirChemin->setPath(unite)) {
        // Updated only after the folder list took the drive, so a failed choice never becomes the
        // one to go back to.
        derniereUnite_ = drvUnite->listIndex();
        return;
    }
    LIB_Message(EntLib(1134) + QLatin1Char(' ') + unite + QLatin1Char(' ') + EntLib(1173), 14, EntLib(457), 0);
    // Puts the drive list back on the last accepted drive, so that it does not go on showing one
    // that the folder list refused.
    drvUnite->setListIndex(derniereUnite_);
}

void frmCheminFichier::UnloadForm()
{
    unload();
    InstanceGlobale<frmCheminFichier>::liberer(this);
}

} // namespace vora
