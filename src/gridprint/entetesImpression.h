// Routines that both grid print dialogs share for the page header: the extra header lines of
// the grid's print description, the drawn check box, and the last line of a title.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace vora {

// Prints the entries "<line>~<left>~<True|False>~<text>" (line positions and left positions
// in increasing order), each line's texts cut to one line before the next entry of the line
// or the right margin, at most 20 lines, then one empty line. Returns the number of line
// positions met (0 and nothing fed without entries). Out-of-order entries and the 21st line
// are reported in development mode only (library texts 2821 and 2820).
int16_t xImprimerEntetesSup(const QStringList& entrees, float MargeGauche, float MargeDroite);
// A square of side `cote` at (X, Y), the text 0.1 inch after it and, when checked, a check
// mark (thickness 2 on the screen, 6 on paper).
void xImprimerCaseACocher(float X, float Y, const QString& texte, bool coche, float cote, bool ecran);
// The text after its last CR LF (the whole text without one).
QString xDerniereLigneTexte(const QString& texte);

} // namespace vora
