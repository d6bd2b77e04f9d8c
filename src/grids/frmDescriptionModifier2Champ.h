// frmDescriptionModifier2Champ: edits the DESCRIPTION and the ABREVIATION of the record of
// table NomFichier that ClauseWhere selects. The first field is the key: its description
// (DescriptionChamp when given) titles the form and its value is shown beside it. A blank
// abbreviation takes the description's first 15 characters when the description is left and
// on OK. The record is read under the one-record lock, and OK writes it back (library text 318
// when the write is refused).
//
// NomFichier and ClauseWhere are trusted SQL of the calling program: they are sent as given
// and must never carry what a user typed. The values edited are written through the record.
//
// Calling order: LoadForm, ShowForm, UnloadForm. LoadForm's function number applies the
// user's right: without read access ShowForm answers False and shows nothing; with read
// access only the record is shown and never written.
#pragma once

#include "core/instanceglobale.h"
#include "grids/fenetreEdition.h"

#include <QString>
#include <cstdint>

namespace rt {
class Label;
class TextBox;
} // namespace rt

namespace vora {

class frmDescriptionModifier2Champ : public FenetreEdition, public InstanceGlobale<frmDescriptionModifier2Champ> {
    Q_OBJECT

public:
    void LoadForm(int16_t pNoSecurite = -1);
    // True when OK closed the form and the record was written.
    bool ShowForm(const QString& NomFichier, const QString& ClauseWhere, const QString& DescriptionChamp = QString());
    void UnloadForm();

    rt::Label* lblEntCle = nullptr;
    rt::Label* lblCle = nullptr;
    rt::Label* lblComplete = nullptr;
    rt::TextBox* txtDescriptionComplete = nullptr;
    rt::Label* lblSommaire = nullptr;
    rt::TextBox* txtDescriptionSommaire = nullptr;

private:
    friend class InstanceGlobale<frmDescriptionModifier2Champ>;
    frmDescriptionModifier2Champ();
    // A blank abbreviation takes the start of the description.
    void xCompleterAbreviation();
};

} // namespace vora
