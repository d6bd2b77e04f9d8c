// frmImpressionSauvegarder: keeps a previewed print in the database. The dialog asks for a
// description, an abbreviation and a note; OK zips the job's print file and stores, in one
// transaction, the header row of VORIMS01, the archive in pieces of 15,000 characters in
// VORIMS02 and the user's access row in VORIMS04, then closes. A failed save leaves the
// dialog open (the data layer has shown why) and no row of it in any table.
//
// Calling order: LoadForm, ShowForm when LoadForm answered True, UnloadForm in every case.
//
// Where we differ from the old dialog:
// - a piece holds the archive's bytes one for one, each byte as the Windows-1252 character
//   of that number, so the archive reads back byte for byte;
// - a compression that fails is a failure (status -1): nothing is stored and the dialog
//   stays open, instead of closing as if the print had been saved.
#pragma once

#include "core/instanceglobale.h"
#include "runtime/form.h"

#include <QString>
#include <cstdint>

namespace rt {
class CommandButton;
class Label;
class TextBox;
} // namespace rt

namespace vora {

// The pieces of an archive: 15,000 bytes each, then the rest (empty when the size is a
// multiple of 15,000).
constexpr qint64 kTaillePieceImpression = 15000;

class frmImpressionSauvegarder : public rt::Form, public InstanceGlobale<frmImpressionSauvegarder> {
    Q_OBJECT

public:
    // Prepares the form; True.
    bool LoadForm();
    // Keeps the print file, puts the description in the description and abbreviation boxes
    // and shows the dialog modally; True when it was left by OK.
    bool ShowForm(const QString& NomFicImp, const QString& Description);
    // Unloads the form and releases the instance: `this` is gone after.
    void UnloadForm();

    // The save itself: the data layer's status, 0 when saved; -1 when the print file could
    // not be compressed. NoImpSauve receives the number of the saved print.
    int16_t xSauvegarderImpression(const QString& NomFicImp, QString& NoImpSauve);

    rt::Label* lblDescription = nullptr;
    rt::TextBox* txtDescription = nullptr;
    rt::Label* lblAbreviation = nullptr;
    rt::TextBox* txtAbreviation = nullptr;
    rt::Label* lblNote = nullptr;
    rt::TextBox* txtNote = nullptr;
    rt::CommandButton* cmdOk = nullptr;
    rt::CommandButton* cmdAnnuler = nullptr;

private:
    friend class InstanceGlobale<frmImpressionSauvegarder>;
    frmImpressionSauvegarder();

    void cmdOk_Click();
    void cmdAnnuler_Click();

    QString nomFichier_;
};

} // namespace vora
