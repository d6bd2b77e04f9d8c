// Code-table constants of a query: a select item written as a text between apostrophes whose
// content is "table,code field,kind,list" (the table VORTAB01 or a software's <prefix>TAB01),
// shown as the code's text from the code table instead of the text itself. The query grid's
// cells and its print share these.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// The text is such a constant with its apostrophes: it begins with "'", is longer than 8
// characters and its characters 5 to 10 are "TAB01,".
bool xEstConstanteCodeTable(const QString& texte);

// The text a constant (its content, without apostrophes) shows for the current record of
// request `noRequete`: kind "S" (the default) the code's abbreviation, "D" its description,
// "CS" and "CD" the code, a blank and the same; the list defaults to the code field's name.
// Any other kind shows the description. Fewer than two items: the empty text.
QString xTexteConstanteCodeTable(int16_t noRequete, const QString& contenu);

} // namespace vora
