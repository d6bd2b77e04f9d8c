// clsAppercuImp: the small drawing class behind the print set-up dialogs' layout thumbnail.
// It keeps a picture box and a few drawing settings, and draws lines and boxed cells with an
// aligned text in the picture box's scale (inches when MesureAUtiliser is 5).
//
// Setting a property stores it and, for those that the picture box has (text colour, line
// width, scale, background, cell fill and its style, bold, italic), passes it on at once;
// the outline colour and the column and row sizes used to place texts are kept here.
// Initialise does not touch the picture box, except that its drawing takes the box's own
// background colour, so that ViderAppercu clears to what the box shows.
#pragma once

#include <QString>
#include <QVariant>
#include <cstdint>

namespace prn {
class PictureCanvas;
}

namespace rt {
class Form;
class PictureBox;
} // namespace rt

namespace vora {

class clsAppercuImp {
public:
    // Keeps the form (unused) and the picture box and sets the eleven defaults. `NomFicIni` is
    // accepted and not used. Always 0.
    int16_t Initialise(rt::Form& NomForm, rt::PictureBox& NomPictureBox, const QString& NomFicIni = QString());
    // Does nothing.
    QVariant Terminer() { return QVariant(); }

    void setCouleurContenuCellule(int32_t pCouleurContenuCellule);
    int32_t CouleurContenuCellule() const { return couleurContenuCellule_; }
    void setCouleurContourCellule(int32_t pCouleurContourCellule) { couleurContourCellule_ = pCouleurContourCellule; }
    int32_t CouleurContourCellule() const { return couleurContourCellule_; }
    void setLargeurLignes(int16_t pLargeurLignes);
    int16_t LargeurLignes() const { return largeurLignes_; }
    void setMesureAUtiliser(int16_t pMesureAUtiliser);
    int16_t MesureAUtiliser() const { return mesureAUtiliser_; }
    void setCouleurFondPictureBox(int32_t pCouleurFondPictureBox);
    int32_t CouleurFondPictureBox() const { return couleurFondPictureBox_; }
    void setCouleurFondCellule(int32_t pCouleurFondCellule);
    int32_t CouleurFondCellule() const { return couleurFondCellule_; }
    void setStyleFondCellule(int16_t pStyleFondCellule);
    int16_t StyleFondCellule() const { return styleFondCellule_; }
    void setImprimerTexteGras(bool pImprimerTexteGras);
    bool ImprimerTexteGras() const { return imprimerTexteGras_; }
    void setImprimerTexteItalic(bool pImprimerTexteItalic);
    bool ImprimerTexteItalic() const { return imprimerTexteItalic_; }
    void setLargeurColonne(float pLargeurColonne) { largeurColonne_ = pLargeurColonne; }
    float LargeurColonne() const { return largeurColonne_; }
    void setHauteurRangee(float pHauteurRangee) { hauteurRangee_ = pHauteurRangee; }
    float HauteurRangee() const { return hauteurRangee_; }

    // Clears the picture box to its background (what is drawn is always kept when the box is
    // covered and uncovered).
    void ViderAppercu();
    // A line in CouleurContourCellule.
    void AjouterLigne(float pX1, float pY1, float pX2, float pY2);
    // A box outlined in CouleurContourCellule and filled as StyleFondCellule and
    // CouleurFondCellule say; the drawing position ends at (pX2, pY2). A text is then placed
    // by pAlignementTexte (0 left, 1 centred in a column of LargeurColonne ending at pX2,
    // 2 right; vertically centred in a row of HauteurRangee ending at pY2; any other value
    // prints at the far corner); with pSaveCurrentXY the drawing position is kept.
    void AjouterCellule(float pX1, float pY1, float pX2, float pY2, const QString& pContenuCellule,
                        bool pSaveCurrentXY, int16_t pAlignementTexte);
    // Shows what was drawn.
    void Affiche();

    // The picture box's inner size in its scale, for centring a drawing.
    double LargeurAppercu() const;
    double HauteurAppercu() const;

    // Draws smaller, lines' lengths and texts alike, when an area of that many inches would
    // not fit the box at its natural size, so that the whole area shows; never larger. What
    // was drawn is cleared. (The old thumbnail cut off the pages larger than its box.)
    void AjusterEchelle(double largeurPouces, double hauteurPouces);

private:
    prn::PictureCanvas& dessin() const;

    rt::Form* form_ = nullptr;
    rt::PictureBox* picture_ = nullptr;
    int32_t couleurContenuCellule_ = 0;
    int32_t couleurContourCellule_ = 0;
    int16_t largeurLignes_ = 1;
    int16_t mesureAUtiliser_ = 5;
    int32_t couleurFondPictureBox_ = 8421504;
    int32_t couleurFondCellule_ = 0xFFFFFF;
    int16_t styleFondCellule_ = 0;
    bool imprimerTexteGras_ = false;
    bool imprimerTexteItalic_ = false;
    float largeurColonne_ = 0.5f;
    float hauteurRangee_ = 0.2f;
};

} // namespace vora
