// clsAppercuImp: lines and boxed cells on the thumbnail's picture box.
#include "gridprint/clsAppercuImp.h"

#include "printer/picturecanvas.h"
#include "runtime/pictures.h"

#include <algorithm>

namespace vora {

namespace {

// The gap between a left- or right-aligned text and its cell's side, in the picture's scale.
constexpr double kMargeTexte = 0.025;

} // namespace

// Draws lines and boxed cells with text on a picture box, keeping a copy of each drawing setting.
// Initialise must come first, because the drawing methods and most setters reach the picture
// through dessin(), which needs picture_. Setters pass their value on to the canvas, where it
// stays in force for later calls, while the outline colour is handed over with each line or box.
// AjusterEchelle clears the picture, so it belongs before any drawing.
int16_t clsAppercuImp::Initialise(rt::Form& NomForm, rt::PictureBox& NomPictureBox, const QString& NomFicIni)
{
    Q_UNUSED(NomFicIni);
    // Only the addresses are kept, so the form and the picture box must outlive their use here.
    form_ = &NomForm;
    picture_ = &NomPictureBox;
    // These defaults are stored without going through the setters, so the canvas does not receive
    // them. A caller that depends on one must set it, as xDessinerApercu does.
    couleurContenuCellule_ = 0;
    couleurContourCellule_ = 0;
    largeurLignes_ = 1;
    mesureAUtiliser_ = 5;
    couleurFondPictureBox_ = 8421504;
    couleurFondCellule_ = 0xFFFFFF;
    styleFondCellule_ = 0;
    imprimerTexteGras_ = false;
    imprimerTexteItalic_ = false;
    largeurColonne_ = 0.5f;
    hauteurRangee_ = 0.2f;
    dessin().setBackColor(picture_->backColor());
    return 0;
}

prn::PictureCanvas& clsAppercuImp::dessin() const
{
    Q_ASSERT(picture_ != nullptr);
    return picture_->drawing();
}

void clsAppercuImp::setCouleurContenuCellule(int32_t p)
{
    couleurContenuCellule_ = p;
    dessin().setForeColor(p);
}

void clsAppercuImp::setLargeurLignes(int16_t p)
{
    largeurLignes_ = p;
    dessin().setDrawWidth(p);
}

void clsAppercuImp::setMesureAUtiliser(int16_t p)
{
    mesureAUtiliser_ = p;
    dessin().setScaleMode(p);
}

// The box and its canvas each hold a background colour; both are set so that a later clear matches
// the box.
void clsAppercuImp::setCouleurFondPictureBox(int32_t p)
{
    couleurFondPictureBox_ = p;
    picture_->setBackColor(p);
    dessin().setBackColor(p);
}

void clsAppercuImp::setCouleurFondCellule(int32_t p)
{
    couleurFondCellule_ = p;
    dessin().setFillColor(p);
}

void clsAppercuImp::setStyleFondCellule(int16_t p)
{
    styleFondCellule_ = p;
    dessin().setFillStyle(p);
}

void clsAppercuImp::setImprimerTexteGras(bool p)
{
    imprimerTexteGras_ = p;
    dessin().setFontBold(p);
}

void clsAppercuImp::setImprimerTexteItalic(bool p)
{
    imprimerTexteItalic_ = p;
    dessin().setFontItalic(p);
}

void clsAppercuImp::ViderAppercu()
{
    dessin().Cls();
}

void clsAppercuImp::AjouterLigne(float pX1, float pY1, float pX2, float pY2)
{
    dessin().Line(pX1, pY1, pX2, pY2, couleurContourCellule_);
}

void clsAppercuImp::AjouterCellule(float pX1, float pY1, float pX2, float pY2, const QString& pContenuCellule,
                                   bool pSaveCurrentXY, int16_t pAlignementTexte)
{
    prn::PictureCanvas& d = dessin();
    d.Line(pX1, pY1, pX2, pY2, couleurContourCellule_, prn::LineKind::Box);
    if (pContenuCellule.isEmpty())
        return;
    // Read after the box is drawn, so the position saved is the cell's far corner, not the one
    // before the call.
    const double x0 = d.CurrentX();
    const double y0 = d.CurrentY();
    const double largeurTexte = d.TextWidth(pContenuCellule);
    // One letter stands for the line height, so the vertical place does not depend on the content.
    const double hauteurTexte = d.TextHeight(QStringLiteral("X"));
    // With pY2 = 1.0, a row of 0.14 and a text height of 0.1, y is 1.0 - 0.07 - 0.05 = 0.88,
    // leaving 0.02 above and below.
    const double y = pY2 - hauteurRangee_ / 2.0 - hauteurTexte / 2.0;
    switch (pAlignementTexte) {
    case 0:
        d.setCurrentX(pX1 + kMargeTexte);
        d.setCurrentY(y);
        break;
    case 1:
        d.setCurrentX(pX2 - largeurColonne_ / 2.0 - largeurTexte / 2.0);
        d.setCurrentY(y);
        break;
    case 2:
        d.setCurrentX(pX2 - largeurTexte - kMargeTexte);
        d.setCurrentY(y);
        break;
    default: break;
    }
    d.Print(pContenuCellule);
    if (pSaveCurrentXY) {
        d.setCurrentX(x0);
        d.setCurrentY(y0);
    }
}

void clsAppercuImp::Affiche()
{
    dessin().Refresh();
}

void clsAppercuImp::AjusterEchelle(double largeurPouces, double hauteurPouces)
{
    prn::PictureCanvas& d = dessin();
    const QSize pixels = d.image().size();
    // Pixels per inch at magnification 1. Dividing out the current magnification keeps repeated
    // calls from compounding.
    const double naturel = d.ScaleX(1, prn::vbInches, prn::vbPixels) / d.magnification();
    // For a box of 200 by 200 pixels at 96 per inch and an area of 2.4 by 2.9, the ratios are 0.87
    // and 0.72; the smaller wins so that both sides fit.
    const double facteur = std::min({1.0, pixels.width() / (naturel * largeurPouces),
                                     pixels.height() / (naturel * hauteurPouces)});
    const int16_t mode = d.ScaleMode();
    d.setMagnification(facteur);
    // The box keeps its size: the same pixels now hold more inches.
    d.setWidth(d.ScaleX(pixels.width(), prn::vbPixels, prn::vbTwips));
    d.setHeight(d.ScaleY(pixels.height(), prn::vbPixels, prn::vbTwips));
    d.setScaleMode(mode);
    // Anything drawn at the former scale would no longer match.
    d.Cls();
}

double clsAppercuImp::LargeurAppercu() const
{
    return dessin().ScaleWidth();
}

double clsAppercuImp::HauteurAppercu() const
{
    return dessin().ScaleHeight();
}

} // namespace vora
