// The two forms of a cell of the hand-filled grid: the stored form that the rows keep and the
// owner program reads back, and the displayed form the grid shows. The regional values (date
// order and separators, the year, the yes/no words) come from the library context.
#pragma once

#include "grids/clsColonneBrs.h"

#include <QString>

namespace vora {

// A typed value in its stored form: numbers rounded to NbDec decimals with "." (at least NbDec
// decimals written), check boxes "-1" or "0"; a blank value of a NulPermis column stays blank.
QString xNormaliserValeur(const QString& valeur, const clsColonneBrs& colonne);

// A cell's text back to its stored form (types 2, 4, 5, 6 and 7 converted).
QString xValeurStockee(const clsColonneBrs& colonne, const QString& texte);

// A stored value's displayed form, without the display mask (MasqueAff).
QString xValeurAffichee(const clsColonneBrs& colonne, const QString& valeur);

// A typed date in "yyyymmdd" (the local order and separator, or eight digits); False with the
// output equal to the input when it cannot be read. A blank date gives eight spaces.
bool xDateVersAAAAMMJJ(const QString& date, QString& sortie);

// Hours and minutes typed with SeparateurHeure to the stored "hmm" ("-030" for -0:30), and back.
QString xHeureMinVersStockee(const QString& texte);
QString xHeureMinAffichee(const QString& stockee);

// A list value's description, and a typed value or description's list value; "" when absent.
QString xDescCombo(const clsColonneBrs& colonne, const QString& valeur);
QString xValeurCombo(const clsColonneBrs& colonne, const QString& texte);

} // namespace vora
