// Combo boxes that show texts and carry codes: the codes live in the Tag key VALEUR as
// entries of exactly LONGUEUR characters each followed by "@", and every item's ItemData is
// the number of its entry, so that a sorted list keeps its link.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace rt {
class ComboBox;
}

namespace vora {

// Builds a hand-filled list: action 0 starts it (with the blank or "all" entry of BLANC),
// 1 adds a code and its text, 2 removes the entry of a code. Only for a drop-down list
// (Style 2): another style shows "LIB_ComboBox : Combo <> DropDown" (kind -2) and ends the
// program. Without LONGUEUR nothing changes.
void LIB_ComboBox(rt::ComboBox* combo, int16_t action, const QString& code = QString(),
                  const std::optional<QString>& texte = std::nullopt);

// The list index of the item whose entry is the code (filled or cut to LONGUEUR), -1 when
// there is none; with `ajouter`, a code not listed is first added as an item showing it.
int16_t xLIB_ChercherCode(rt::ComboBox* combo, const QString& code, bool ajouter);
// Whether an item carries the code.
bool LIB_ComboTrouver(rt::ComboBox* combo, const QString& code);
// The code of the selected item, or an empty text.
QString xLIB_LireCombo(const rt::ComboBox* combo);
// A drop-down list is always valid; another style selects the item of its typed code and
// is valid when there is one.
bool xLIB_ValiderCombo(rt::ComboBox* combo);

// A combo box loaded from its Tag when its form is prepared: a hand-filled TABLE keeps its
// items; a code table comes from the data layer.
void LIB_ChargerComboTag(rt::ComboBox* combo);

} // namespace vora
