// The extra header lines of a grid's print description, kept alike by both grids: each line
// "<line position as 2 digits>~<left position in inches>~<True|False>~<text>", in the order
// added; the print dialogs print the lines of one position together.
#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>

namespace vora {

// Adds a line: the last two digits of the position ("03"; 123 gives "23"), the left position
// as LIB_CStr writes it (".5", "1.25", "2"), bold as "True" or "False", the text unchanged.
void xAjouterEnteteImpression(QStringList& lignes, int32_t PosY, float PosX, const QString& TexteAImprimer,
                              bool TypeEntete);
// The line at the whole value of `NoLigne`; an index outside the lines gives an empty text.
QString xEnteteImpression(const QStringList& lignes, const QVariant& NoLigne);

} // namespace vora
