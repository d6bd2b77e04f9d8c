// frmCheminFichier: the path chooser. It asks for a file to open or save through the common
// dialog, or for a folder through its drive and folder lists; the print engine and the grid
// print set-up dialogs name their output files with it.
//
// Dialog protocol: LoadForm, ShowForm (the chosen path, or "" when cancelled), UnloadForm
// (releases the global instance). A drive that cannot be read shows library texts 1134 and
// 1173 titled 457, and the drive list goes back to the last drive that could be read.
// Drives are the root and the mount points (runtime/drivelists.h); folders end in "/".
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class CommandButton;
class CommonDialog;
class DirListBox;
class DriveListBox;
class Label;
} // namespace rt

namespace vora {

class frmCheminFichier : public rt::Form, public InstanceGlobale<frmCheminFichier> {
    Q_OBJECT

public:
    // Prepares the form and remembers the drive list's position.
    void LoadForm();
    // With a `Selection` or without `Chemin`: the common dialog (save box when neither
    // `Chemin` nor `FichierDoitExister`; open box otherwise) gives a file, or its folder when
    // `Chemin`; a file that must exist and does not gives "". With an empty `Selection` and
    // `Chemin`: the form's lists give a folder ending in "/" when the OK button closed them.
    QString ShowForm(const QString& EnteteDia, const QString& Selection, const QString& Filtre, bool Chemin,
                     bool FichierDoitExister = true, const QString& RepertoireDefaut = QString());
    // Unloads the form and releases the global instance: the object is gone after this call.
    void UnloadForm();

    rt::Label* lblUnite = nullptr;
    rt::DriveListBox* drvUnite = nullptr;
    rt::Label* lblChemin = nullptr;
    rt::DirListBox* dirChemin = nullptr;
    rt::CommandButton* cmdOk = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;
    rt::CommonDialog* dlgBase = nullptr;

private:
    friend class InstanceGlobale<frmCheminFichier>;
    frmCheminFichier();

    QString xBoiteFichier(const QString& EnteteDia, const QString& Selection, const QString& Filtre, bool Chemin,
                          bool FichierDoitExister, const QString& RepertoireDefaut);
    void drvUnite_Change();

    int16_t derniereUnite_ = 0;
};

} // namespace vora
