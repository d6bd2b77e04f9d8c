// frmCaracteristiqueModifier: edits the quantity (NOMBRE) of one characteristic of a room, or
// of a section of a room, in table VORCLO02. LoadForm opens the record's request for writing
// (building, room, section and characteristic are bound parameters) and keeps it until
// UnloadForm; ShowForm gives the parameters, reads the record under the one-record lock and,
// on OK, writes it back. The window's position is kept between uses.
//
// Calling order: LoadForm, ShowForm, UnloadForm. LoadForm's function number applies the
// user's right: without read access LoadForm opens nothing and answers False; with read access
// only the record is shown and never written.
#pragma once

#include "core/instanceglobale.h"
#include "grids/fenetreEdition.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace rt {
class Label;
class MaskEdBox;
} // namespace rt

namespace vora {

class frmCaracteristiqueModifier : public FenetreEdition, public InstanceGlobale<frmCaracteristiqueModifier> {
    Q_OBJECT

public:
    // True when the record's request could be opened. ModifierLocal: the room itself (its
    // SECTION is three blanks); else a section, which ShowForm's Section names.
    bool LoadForm(bool ModifierLocal, int16_t NoSecuriteForm = -1);
    // True when the record was written.
    bool ShowForm(const QString& Batisse, const QString& BatisseLocal, const QString& Caracteristique,
                  const std::optional<QString>& Section = std::nullopt);
    // Saves the window's position, closes the request and unloads the form.
    void UnloadForm();

    rt::Label* lblEntTypeEquipement = nullptr;
    rt::Label* lblTypeEquipement = nullptr;
    rt::Label* lblQuantite = nullptr;
    rt::MaskEdBox* txtQuantite = nullptr;

private:
    friend class InstanceGlobale<frmCaracteristiqueModifier>;
    frmCaracteristiqueModifier();

    int16_t noRequete_ = -1;
};

} // namespace vora
