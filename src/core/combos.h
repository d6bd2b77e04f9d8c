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

// A combo box loaded from its Tag (key TABLE, else TABLE1) when its form is prepared:
//   "MANUEL", L[, option]: the program fills it; VALEUR emptied, LONGUEUR = L, and BLANC =
//     the option when it is "B" or "T";
//   <code table>, list, display, L[, option]: the codes of one list of a code table (a name
//     ending in "TAB01"), through the database's prepared request unless the Tag has a WHERE
//     key, whose condition then joins the query; display "VDS" code - abbreviation, "VDC"
//     code - description, "DC" the description, else the abbreviation;
//   <table>, code field, description field, display, L[, option]: the rows of any table,
//     whose names must be in the dictionary; display "VD" code - description, "D" the
//     description, else the code.
// Another number of items loads nothing. A simple combo, or a drop-down combo whose display
// leaves out the code, shows "<name>.Style = <style> , invalide" (kind -2) and loads nothing.
void LIB_ChargerComboTag(rt::ComboBox* combo);

// Helpers of the loaders: the code filled with blanks or cut to L characters; an item added
// pointing to the next entry; and the first item of an option ("T" an "all" item with an
// entry of L blanks, "Z" L blanks with the entry "0", anything else L blanks with an entry of
// L blanks), whose entry comes back followed by "@".
QString xLIB_CodeALaLongueur(const QString& code, int l);
void xLIB_AjouterItemCombo(rt::ComboBox* combo, const QString& texte);
QString xLIB_AjouterPremiereEntree(rt::ComboBox* combo, const QString& option, int l);

} // namespace vora
