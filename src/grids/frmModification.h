// frmModification: edits the DESCRIPTION of the record that the caller's query selects. The
// query's first field is the key: its short description titles the form and its value is
// shown beside it. The record is read under the one-record lock, and OK writes it back to
// NomFichier (library text 318 when the write is refused).
//
// Requete and NomFichier are trusted SQL of the calling program: they are sent as given and
// must never carry what a user typed. The values edited are written through the record.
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

class frmModification : public FenetreEdition, public InstanceGlobale<frmModification> {
    Q_OBJECT

public:
    void LoadForm(int16_t NoSecurite = -1);
    // True when OK closed the form and the record was written. DescriptionCle is the caller's
    // name of the key; the form shows the request's own.
    bool ShowForm(const QString& Requete, const QString& NomFichier, const QString& DescriptionCle);
    void UnloadForm();

    rt::Label* lblDescription = nullptr;
    rt::Label* lblSelDescription = nullptr;
    rt::Label* Label2 = nullptr;
    rt::TextBox* txtDescription = nullptr;

private:
    friend class InstanceGlobale<frmModification>;
    frmModification();
};

} // namespace vora
