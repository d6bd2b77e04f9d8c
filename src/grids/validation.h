// Validation of a value typed into a cell of the hand-filled grid: the text checked against
// its column's type and attributes and turned into the stored form the row keeps.
#pragma once

#include "grids/clsColonneBrs.h"

#include <QString>

namespace vora {

// True when `saisie` is a valid value of the column; `sortie` then holds its stored form
// (normalised: decimals of numbers, "-1"/"0" of check boxes). A refused list value leaves
// the typed text in `sortie`. A stored form longer than LongChamp is refused.
//   text: with a list, a list value or description (any case, accents ignored);
//   date: read in the local order, a real calendar day, or blank (eight spaces);
//   time of day: "hhmm" (the local separator accepted), hours 0-23, minutes 0-59;
//   hours and minutes: always (a bare number is hours);
//   number: blank only with NulPermis; "(..)" and, for MONTANT, "$" around the number;
//           the local decimal and thousands separators; negative only with Signe.
bool xValiderValeur(const clsColonneBrs& colonne, const QString& saisie, QString& sortie);

// The run time's numeric test with the local conventions: an optional sign before or after,
// digits with the thousands separator between them, at most one decimal separator.
bool xEstNumerique(const QString& texte);

} // namespace vora
