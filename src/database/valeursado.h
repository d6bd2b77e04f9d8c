// Field values on SQL Server: a recordset field's value turned into the library's text or
// display form, and a value in the library's form turned into the field's.
//
// Text forms as on the embedded engine (valeurspervasive.h). The server has no zero date: no
// date is stored as 1 January 1800 and reads back as "00000000"; a Null time reads as
// "00000000" too (the original ends the program on it).
#pragma once

#include <QString>
#include <QVariant>

namespace vora {

struct DescripteurChamp;

// The server's date that stands for no date, as "yyyymmdd".
inline const QString kDateVideServeur = QStringLiteral("18000101");

// The library's text of a field value (its display form with `affichage`); a Null value reads
// as its type's empty text.
QString xLIB_TexteValeurAdo(const DescripteurChamp& c, const QVariant& valeur, bool affichage);
// Whether xLIB_TexteValeurAdo gives a text value as it stands, for the field's type.
bool xLIB_ChampTexte(const DescripteurChamp& c);

// The value a field of that description takes for a value in the library's form: a character
// value cut to the field's length, an integer through LIB_CLng, a decimal through LIB_CDbl, a
// date "yyyymmdd" ("00000000" is 1 January 1800), a time as the number of its first 8 digits
// completed with zeros, a logical through LIB_CBool, any other value as it is. A value the
// conversion refuses raises its run-time error (winapi::RuntimeError).
QVariant xLIB_ValeurAdo(const DescripteurChamp& c, const QVariant& valeur);

} // namespace vora
