// The layout thumbnail of the print set-up dialogs: a miniature of one printed page with the
// layout being chosen, drawn with clsAppercuImp on the dialog's picture box picAppercu. The
// page has a fixed size per orientation and paper, every cell is 0.44 by 0.14 inch, the
// margins are drawn at their real size and the cells hold fixed library texts.
#pragma once

#include "gridprint/etatImpressionGrille.h"

#include <QString>

#include <cstdint>

namespace vora {

class clsAppercuImp;

// The page's size in inches and its row count for an orientation ("1" portrait) and a paper
// ("1" letter, else legal).
struct FormatApercu {
    double largeur;
    double hauteur;
    int16_t rangees;
};
FormatApercu FormatPageApercu(const QString& OrientationPapier, const QString& FormatPapier);

// xDessinerPage: the blank page, a white box from (X, Y), Largeur by Hauteur; leaves the
// outline colour white.
void xDessinerPage(clsAppercuImp& apercu, float X, float Y, float Largeur, float Hauteur);

// The drawing of xAfficherApercu: clears the picture in inches and, unless the dialog is
// loading, draws the page centred with its cells, shading, border and separators, from the
// page set-up and the layout options (OmbragerEntete, ImprimerBordure, LignesVerticales,
// LignesHorizontales, IntervalleLigneHor, ColonneFixe, OmbragerColFixe,
// ImpIntervalleOmbrage, IntervalleOmbrage, ImpLigneTotal). The dialog then refreshes its
// horizontal page count (not while loading).
void xDessinerApercu(clsAppercuImp& apercu, const OptionsImpression& options, bool ChargementEnCours);

} // namespace vora
