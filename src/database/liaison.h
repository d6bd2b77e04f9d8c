// Forms bound to the data layer: the controls whose DataField names a field of a request are
// filled from its current record and written back into it; a masked edit box is prepared for
// a request's field; a typed code is checked against a table or a code-table list.
//
// Choosing the bound controls: in the order of the form's Controls, a control with a
// DataField (trimmed) is taken when `table` is empty and DataField holds no ".", or when
// DataField begins with `table` and "."; the field is DataField itself, or without its table
// prefix when `garderPrefixe` is false. A control whose value cannot be read or written is
// skipped; a field that the request does not have ends the program (LIB_Champ).
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace rt {
class Control;
class Form;
} // namespace rt

namespace vora {

// The bound controls show the record's values (trailing blanks removed), remembered as their
// old values.
void LIB_ChampsCtrl(int16_t noRequete, const rt::Form& form, const QString& table = QString(), bool garderPrefixe = true);

// The bound controls (labels and fields of the exclusion list left out) are written into the
// current record; true when one of them held a value (trimmed) other than the record's.
bool LIB_CtrlChamps(int16_t noRequete, const rt::Form& form, const QString& table = QString(), bool garderPrefixe = true);

// 1 or 2 when the name (its table prefix left out, in capitals without accents) is in the
// first or second list of an entry of the context's exclusion list; else 0.
int16_t xLIB_ChampDansListeExclusion(const QString& nom);

// The part after the first "."; the name itself without ".".
QString xLIB_SansPrefixeTable(const QString& nom);

// Prepares a masked edit box for the request's field: Tag LGCHAMP (the length, 60 at most),
// TYPEDON (the type code), MASQUE (when the field's description names a named mask), TYPE
// and MaxLength by type, then the box's mask. With a key code (not -1), `accepte` tells
// whether that key may be typed in the field. Another control than a masked edit box shows
// the type mismatch and ends the program; an unknown field ends it too.
void LIB_PreparerCtrl(int16_t noRequete, const QVariant& champ, rt::Control* boite, bool& accepte,
                      int16_t codeTouche = -1);

// True when the box is empty or its value exists as `champCode` in `table` (under the extra
// condition when given), or, for a code table whose condition is at most 10 characters, in
// the list the condition names. When found the box shows the code and the description box
// (with a description field) the description; when empty the description box is emptied.
// The typed value reaches the engine as a bound parameter; the table and field names must be
// in the dictionary ("LIB_ValiderSel : <name> inexistant", kind -2, and false otherwise).
bool LIB_ValiderSel(rt::Control* boite, const QString& table, const QString& champCode,
                    const QString& condition = QString(), rt::Control* boiteDescription = nullptr,
                    const QString& champDescription = QString());

} // namespace vora
