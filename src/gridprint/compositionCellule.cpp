// The cell printer of a grid print: shading, border and separator lines,
// the text cut to the column (left or right aligned) or a drawn check box, line by line for
// a cell of several text lines.
#include "gridprint/compositionGrille.h"

#include "gridprint/entetesImpression.h"

#include "print/libimpri.h"

#include "core/conversions.h"
#include "runtime/colors.h"

#include <cmath>

namespace vora {

namespace {

// Prints one grid cell and moves the caller's x past it. xImprimerCellule takes a single-line path
// or loops over text lines; both draw the left and top lines, the shading, the content through
// xContenuCellule and then the right line, an order that keeps the shading under the text.
// Positions are in inches. The drawing position belongs to the whole print job, so it is saved and
// put back around the drawing, and the cell ends at its top y: the caller advances the row.
constexpr int32_t kGris = 12632256; // C0C0C0
const QString kCrLf = QStringLiteral("\r\n");

void boite(float x, float y, float largeur, float hauteur)
{
    IMP_Rectangle(x, y, largeur, hauteur, 0.0f, kGris, -1, false, 0);
}

// A check-box cell's state; a text the core cannot read as a Boolean is unchecked.
bool coche(const QString& texte)
{
    try {
        return LIB_CBool(QVariant(texte));
    } catch (...) {
        return false;
    }
}

// Whether a cell text holds a line break; a cell is short, so one pass without Qt's search.
bool contientCrLf(QStringView texte)
{
    for (qsizetype i = 0; i + 1 < texte.size(); ++i)
        if (texte[i] == u'\r' && texte[i + 1] == u'\n')
            return true;
    return false;
}

int16_t multiple(int16_t n, int16_t intervalle)
{
    // An interval of 0 or less counts as 1, which avoids a division by zero and makes every row
    // match. With an interval of 3, rows 3, 6 and 9 give 0.
    return static_cast<int16_t>(n % std::max<int16_t>(intervalle, 1));
}

} // namespace

void CompositionGrille::xContenuCellule(const QString& texte, int16_t colonne, float x, float y, float w,
                                           bool titre, bool multiLigne, bool pointsSuspension)
{
    if (!titre && caseACocher(colonne)) {
        const float r = xHauteurRangeeTwips() / 1440.0f;
        const float th = e_.ImpressionEcran ? 0.01f : 0.003125f;
        // On the single-line path the box is centred between the side lines: with w = 1 and r =
        // 0.25 it starts at x + 0.45 with size 0.175, so its middle, x + 0.5375, is halfway from x
        // + 0.025 to x + 1.05.
        if (multiLigne)
            xImprimerCaseACocher(x, y + th, QString(), coche(texte), r - th, e_.ImpressionEcran);
        else
            xImprimerCaseACocher(x + w / 2 - r / 2 + 0.075f, y + 0.0125f, QString(), coche(texte), r - 0.075f,
                                 e_.ImpressionEcran);
        IMP_YCourant(y);
        return;
    }
    QString ligne;
    IMP_TexteDecoupe(texte, ligne, w - 0.025f, std::nullopt, pointsSuspension);
    if (droite(colonne))
        IMP_Texte(ligne, x + w, std::nullopt, 0, QStringLiteral("DROITE"));
    else
        IMP_Texte(ligne, x + 0.075f);
}

void CompositionGrille::xImprimerCellule(const QString& pTexte, int16_t pColonne, float& pX,
                                            const StyleCellule& pStyle, int16_t& pNbLignes, bool pCadreTitre,
                                            bool pTitre, bool pPremiere, bool pDerniere, bool pFixe)
{
    const float X = pX;
    const float W = largeur(pColonne);
    const float H = e_.HauteurTexte;
    const float th = e_.ImpressionEcran ? 0.01f : 0.003125f;
    const bool bord = e_.ImprimerBordure;
    // Text lines that fit the row, rounded to the nearest: 510 twips over a text height of 0.125
    // is 2.83, so 3.
    const int16_t t = pTitre ? xNbLignesTitre()
                             : static_cast<int16_t>(std::nearbyint(xHauteurRangeeTwips() / 1440.0 / H));
    // NbRangeesPage goes up only after a row is printed, so + 1 numbers the page's first row 1; an
    // interval of 2 shades rows 2, 4 and 6. A style's own back colour also comes out as the grey
    // of boite.
    const bool ombre = (pTitre && e_.OmbragerEntete) || (pFixe && e_.OmbragerColFixe)
        || (!pTitre && e_.ImprimerOmbrage && multiple(e_.NbRangeesPage + 1, e_.IntervalleOmbrage) == 0)
        || pStyle.BackColor != rt::vbWindowBackground;
    const bool ligneDessous = (pCadreTitre && bord)
        || (e_.ImprimerLignesHor && multiple(e_.NbRangeesPage + 1, e_.IntervalleLigneHor) == 0);
    const auto bordGauche = [&](float haut) {
        if (pPremiere && bord) {
            IMP_LigneVerticale(X + 0.025f, haut, H);
            IMP_YCourant(haut);
        }
    };
    // pX moves by W + 0.025, so X + W + 0.05 is also where the next cell's left edge falls. The
    // last cell follows the border option, the others the vertical-lines option.
    const auto ligneDroite = [&](float haut) {
        if ((pDerniere && bord) || (!pDerniere && e_.ImprimerLignesVert)) {
            IMP_LigneVerticale(X + W + 0.05f, haut, H);
            IMP_YCourant(haut);
        }
    };
    const float Y0 = IMP_YCourant();

    if (t < 2 && !contientCrLf(pTexte)) {
        pNbLignes = 1;
        bordGauche(Y0);
        if (pCadreTitre && bord)
            IMP_LigneHorizontale(X + 0.025f, IMP_YCourant(), W + 0.025f);
        const float xs = IMP_XCourant();
        const float ys = IMP_YCourant();
        // The left and top lines are already drawn, so the box starts th inside them; its right
        // side still reaches X + W + 0.05, where the right line is drawn afterwards.
        if (ombre) {
            if (bord || e_.ImprimerLignesHor || e_.ImprimerLignesVert)
                boite(X + 0.025f + th, ys + th, W + 0.025f - th, H - th);
            else
                boite(X + 0.025f, ys, W + 0.025f, H);
        }
        IMP_XCourant(xs);
        IMP_YCourant(ys);
        xContenuCellule(pTexte, pColonne, X, ys, W, pTitre, false, true);
        ligneDroite(ys);
        if (ligneDessous)
            IMP_LigneHorizontale(X + 0.025f, IMP_YCourant() + t * H, W + 0.025f);
    } else {
        bordGauche(Y0);
        pNbLignes = 0;
        QString reste = pTexte;
        // Runs t times even when the text is used up, so shading and side lines cover the whole
        // row; text beyond t lines is dropped. Two text lines with t = 3 end with an empty one.
        while (pNbLignes < t) {
            const int16_t k = pNbLignes;
            const float haut = IMP_YCourant();
            bordGauche(haut);
            if (k == 0 && pCadreTitre && bord)
                IMP_LigneHorizontale(X + 0.025f, haut, W + 0.025f);
            QString piece;
            const qsizetype saut = reste.indexOf(kCrLf);
            if (saut >= 0) {
                piece = reste.left(saut);
                reste = reste.mid(saut + kCrLf.size());
            } else {
                piece = reste;
                reste.clear();
            }
            piece = piece.trimmed();
            // Trimming the rest also removes blank lines at its start: A, an empty line, then B
            // puts B on the second line.
            reste = reste.trimmed();
            const float xs = IMP_XCourant();
            if (ombre) {
                // With a border each box starts th low, so a middle one, H tall, ends where the
                // next begins; the last is th shorter and stops at the row's bottom edge.
                if (!bord)
                    boite(X + 0.025f, haut, W + 0.025f, H);
                else if (t < 2 || k == t - 1)
                    boite(X + 0.025f + th, haut + th, W + 0.025f - th, H - th);
                else if (k == 0)
                    boite(X + 0.025f + th, haut + th, W + 0.025f - th, H + th);
                else
                    boite(X + 0.025f + th, haut + th, W + 0.025f - th, H);
            }
            IMP_XCourant(xs);
            IMP_YCourant(haut);
            xContenuCellule(piece, pColonne, X, haut, W, pTitre, true, reste.isEmpty());
            ligneDroite(haut);
            ++pNbLignes;
            IMP_FinLigne(1);
        }
        if (ligneDessous)
            IMP_LigneHorizontale(X + 0.025f, IMP_YCourant(), W + 0.025f);
    }
    IMP_YCourant(Y0);
    pX = X + W + 0.025f;
}

} // namespace vora
