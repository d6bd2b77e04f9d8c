// Value conversions of the library: loosely typed values (QVariant with the run time's type
// codes, see winapi/vbvalues.h) into the canonical forms, the optional-parameter check and
// the names of value types.
//
// As in the run time, LIB_CInt and LIB_CLng out of range, LIB_CStr of Null and a text that
// LIB_CBool cannot read raise the run time's error (winapi::RuntimeError 6, 94 or 13) to the
// caller: these are the caller's faults.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace vora {

// Checks an optional parameter on entry. Missing: takes the default. Otherwise it must have
// the expected type code (an Integer passes where a Long is expected); any other type shows
// the message kind 14 "<actual> au lieu de <expected>" titled "<routine> : Paramètre non
// valide" and ends the program through LIB_Fin.
void xLIB_ValiderParametre(QVariant& parametre, int16_t typeAttendu, bool manquant,
                           const QVariant& defaut, const QString& routine);

// Text of a value: a text as is, a Boolean "True"/"False", a number its invariant Str form.
QString LIB_CStr(const QVariant& valeur);

// A text through Val (locale-free, "." decimal point); other values by the standard rule.
double LIB_CDbl(const QVariant& valeur);
float LIB_CSng(const QVariant& valeur);

// A text through Val, rounded half to even; other values by the standard rule (True gives
// -1); a byte array gives 0 to LIB_CLng.
int16_t LIB_CInt(const QVariant& valeur);
int32_t LIB_CLng(const QVariant& valeur);

// Empty text False; "VRAI"/"FAUX" in any case or accents; numbers and numeric texts 0 False,
// else True; "True"/"False".
bool LIB_CBool(const QVariant& valeur);

// Name of a type code: table field types (champ true) or value types (champ false).
QString TypeDonnee(int16_t code, bool champ = true);

} // namespace vora
