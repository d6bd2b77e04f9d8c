// The layout thumbnail's composition.
#include "gridprint/apercu.h"

#include "gridprint/clsAppercuImp.h"

#include "core/catalogue.h"

#include <algorithm>
#include <cmath>

namespace vora {

namespace {

// Composes a miniature printed page on a clsAppercuImp: xDessinerApercu clears the picture, fits
// the scale to the page that FormatPageApercu gives, paints the page white with xDessinerPage,
// then draws the grid row by row. Colours, bold and scale are state of the clsAppercuImp and carry
// over from one call to the next. Boxes are therefore outlined in white, and ligneNoire switches
// to black for one line at a time. A line is drawn after the boxes that share its edge, since they
// would paint over it.
constexpr int32_t kBlanc = 0xFFFFFF;
constexpr int32_t kNoir = 0;
constexpr int32_t kGris = 8421504;
constexpr double kLargeurCellule = 0.44;
constexpr double kHauteurCellule = 0.14;
// The cells of a row lie this much below its line, as the thumbnail has always drawn them.
constexpr double kDecalage = 0.001;
constexpr int16_t kPouces = 5;
constexpr double kBord = 0.1;

// A line in black; the outline colour goes back to the white that the page left.
void ligneNoire(clsAppercuImp& a, double x1, double y1, double x2, double y2)
{
    a.setCouleurContourCellule(kNoir);
    a.AjouterLigne(float(x1), float(y1), float(x2), float(y2));
    a.setCouleurContourCellule(kBlanc);
}

} // namespace

// The row counts leave one row height blank above row 1 and end inside the page: letter portrait
// ends at (17 + 1) * 0.14 = 2.52 of 2.7 inches.
FormatApercu FormatPageApercu(const QString& OrientationPapier, const QString& FormatPapier)
{
    const bool portrait = OrientationPapier == u"1";
    const bool lettre = FormatPapier == u"1";
    if (portrait)
        return lettre ? FormatApercu{2.2, 2.7, 17} : FormatApercu{2.2, 3.2, 21};
    return lettre ? FormatApercu{2.7, 2.2, 14} : FormatApercu{3.2, 2.2, 14};
}

void xDessinerPage(clsAppercuImp& apercu, float X, float Y, float Largeur, float Hauteur)
{
    apercu.setCouleurFondCellule(kBlanc);
    apercu.setCouleurContourCellule(kBlanc);
    apercu.AjouterCellule(X, Y, X + Largeur, Y + Hauteur, QString(), false, 0);
}

void xDessinerApercu(clsAppercuImp& a, const OptionsImpression& o, bool ChargementEnCours)
{
    // Inches must be set before the page is fitted, as AjusterEchelle puts back the mode it finds
    // and the centring then reads the box in it.
    a.setMesureAUtiliser(kPouces);
    a.ViderAppercu();
    if (ChargementEnCours)
        return;
    a.setLargeurLignes(1);
    a.setCouleurFondCellule(kBlanc);
    a.setStyleFondCellule(0);
    a.setCouleurContenuCellule(kNoir);
    // Texts are placed from these two sizes, not from the box drawn, so they must match the cell
    // size used in the loops.
    a.setLargeurColonne(float(kLargeurCellule));
    a.setHauteurRangee(float(kHauteurCellule));

    const FormatApercu f = FormatPageApercu(o.OrientationPapier, o.FormatPapier);
    // The whole page shows, with a little of the background round it.
    a.AjusterEchelle(f.largeur + 2 * kBord, f.hauteur + 2 * kBord);
    const double marges = double(o.MargeGauche) + double(o.MargeDroite);
    // With margins of 0.25 each on a 2.2 page, 1.7 / 0.44 = 3.86 gives 3 columns. Margins wider
    // than the page give 0 rather than a negative count.
    const int colonnes = std::max(0, int(std::floor((f.largeur - marges) / kLargeurCellule)));
    // Intervals below 1 are refused by the dialog; a hand-edited setting must not divide by 0.
    const int intervalleOmbrage = std::max<int>(1, o.IntervalleOmbrage);
    const int intervalleLigne = std::max<int>(1, o.IntervalleLigneHor);

    // Read after AjusterEchelle, which changes how many inches the box holds.
    const double x0 = a.LargeurAppercu() / 2 - f.largeur / 2;
    const double y0 = a.HauteurAppercu() / 2 - f.hauteur / 2;
    xDessinerPage(a, float(x0), float(y0), float(f.largeur), float(f.hauteur));

    const double gauche = x0 + o.MargeGauche;
    const QString texteTitre = EntLib(2352);
    const QString texteDonnee = EntLib(1394);
    const QString texteFixe = EntLib(2914);
    for (int r = 1; r <= f.rangees; ++r) {
        const double y1 = y0 + r * kHauteurCellule + kDecalage;
        const double y2 = y0 + (r + 1) * kHauteurCellule + kDecalage;
        for (int c = 1; c <= colonnes; ++c) {
            const double x1 = gauche + (c - 1) * kLargeurCellule;
            const double x2 = gauche + c * kLargeurCellule;
            const bool fixe = c <= o.ColonneFixe;
            bool gras = false;
            int32_t fond = kBlanc;
            QString texte;
            if (r == 1) {
                if (o.OmbragerEntete || (fixe && o.OmbragerColFixe))
                    fond = kGris;
                gras = true;
                texte = texteTitre;
            } else {
                if (fixe) {
                    texte = texteFixe;
                    if (o.OmbragerColFixe)
                        fond = kGris;
                } else {
                    texte = texteDonnee;
                }
                if (r == f.rangees && o.ImpLigneTotal)
                    gras = true;
                // An interval of 3 shades rows 4, 7, 10. This overrides the colour chosen above,
                // so fixed columns with their own shading are left out to stay grey.
                if (o.ImpIntervalleOmbrage && (!fixe || !o.OmbragerColFixe))
                    fond = (r - 1) % intervalleOmbrage == 0 ? kGris : kBlanc;
            }
            a.setImprimerTexteGras(gras);
            a.setCouleurFondCellule(fond);
            a.AjouterCellule(float(x1), float(y1), float(x2), float(y2), texte, false, 0);
            // A cell rules only its top and left edges. With an interval of 2 the separators lie
            // above rows 4, 6, 8; the edges above rows 1 and 2 depend on the border option alone.
            if ((r <= 2 && o.ImprimerBordure) || (r > 2 && o.LignesHorizontales && (r - 2) % intervalleLigne == 0))
                ligneNoire(a, x1, y1, x2, y1);
            if ((c == 1 && o.ImprimerBordure) || (c > 1 && o.LignesVerticales))
                ligneNoire(a, x1, y1, x1, y2);
        }
        if (o.ImprimerBordure) {
            const double droite = gauche + colonnes * kLargeurCellule;
            ligneNoire(a, droite, y1, droite, y2);
        }
    }
    const double bas = y0 + (f.rangees + 1) * kHauteurCellule + kDecalage;
    for (int c = 1; c <= colonnes; ++c) {
        const double x1 = gauche + (c - 1) * kLargeurCellule;
        const double x2 = gauche + c * kLargeurCellule;
        if (o.ImprimerBordure)
            ligneNoire(a, x1, bas, x2, bas);
        // The same test as in the loop, for r = rangees + 1: 17 rows and an interval of 2 give 16
        // % 2 = 0, so the line is drawn.
        if (o.LignesHorizontales && (f.rangees - 1) % intervalleLigne == 0)
            ligneNoire(a, x1, bas, x2, bas);
    }
    a.setImprimerTexteGras(false);
}

} // namespace vora
