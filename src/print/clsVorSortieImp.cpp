// The print output's set-up, geometry and properties: each property goes to the output and,
// on a screen job, to the print file (always, or once a page for the cached ones).
#include "print/clsVorSortieImp.h"

#include "core/message.h"

#include "printer/picturecanvas.h"
#include "printer/printer.h"

#include <algorithm>
#include <cmath>

namespace vora {

// The list starts with one element, the same state xReinitialiser puts it back to.
clsVorSortieImp::clsVorSortieImp() : images_(1) {}

clsVorSortieImp::~clsVorSortieImp()
{
    images_.clear();
    nbImages_ = 0;
    FermerFicImpression();
}

// Binds the job to its picture, paper and margin rules, then starts it on the printer. The members
// are filled before the last call because setSortieEcran runs xAjusterSortie, which reads the
// picture, the paper size and the margin mode.
void clsVorSortieImp::Initialise(prn::PictureCanvas* PicSortie, int32_t Papier,
                                 float LargeurPapier, float HauteurPapier,
                                 int32_t GestionDesMarges, int32_t GestionRectoVerso,
                                 bool PermettreChangementMarges,
                                 const QString& CleSauvegardeMarges)
{
    picSortie_ = PicSortie;
    papier_ = Papier;
    largeurPapier_ = LargeurPapier;
    hauteurPapier_ = HauteurPapier;
    // For these two codes the caller's sizes are ignored: 1 gives 8.5 by 11 inches and 5 gives 8.5
    // by 14. With other codes the sizes passed in stand.
    if (Papier == 1 || Papier == 5) {
        largeurPapier_ = 8.5f;
        hauteurPapier_ = Papier == 1 ? 11.0f : 14.0f;
    }
    gestionDesMarges_ = GestionDesMarges;
    gestionRectoVerso_ = GestionRectoVerso;
    permettreChangementMarges_ = PermettreChangementMarges;
    cleSauvegardeMarges_ = CleSauvegardeMarges;
    orientationEnregistree_ = 0;
    pageVide_ = true;
    fichier_.reinitialiserEcriture();
    nbPage_ = 0;
    xReinitialiser();
    setSortieEcran(false);
}

// Clearing the flags makes setCurrentX treat its next value as new even when the canvas already
// stands there. The image list goes back to one blank element while the count is 0, so its size is
// not the number of images.
void clsVorSortieImp::xReinitialiser()
{
    std::fill(std::begin(drapeaux_), std::end(drapeaux_), false);
    images_.assign(1, Image{});
    nbImages_ = 0;
}

// The canvas that the getters and setters work on. A screen job without a picture falls back to
// the printer, so a reference can be returned in that case too.
prn::Canvas& clsVorSortieImp::sortie() const
{
    if (sortieEcran_ && picSortie_ != nullptr)
        return *picSortie_;
    return prn::printer();
}

// Null on a screen job. The sheet properties use this to tell whether to ask the printer or to
// rely on the values kept here.
prn::Printer* clsVorSortieImp::imprimante() const
{
    return sortieEcran_ ? nullptr : &prn::printer();
}

void clsVorSortieImp::setSortieEcran(bool ecran)
{
    // An orientation belongs to one target: on a switch it is forgotten, and the picture lies on
    // its side until setOrientation is called. Setting the same target again keeps it, but the
    // geometry below is still computed anew.
    if (ecran != sortieEcran_) {
        orientation_ = 0;
        orientationEnregistree_ = 0;
    }
    sortieEcran_ = ecran;
    xAjusterSortie();
}

// Derives the picture's size and the page offsets from the current target, paper, orientation and
// margin mode. It has to run again after a change of target, orientation or scale mode, as the
// setters for those do.
void clsVorSortieImp::xAjusterSortie()
{
    prn::Canvas& s = sortie();
    if (sortieEcran_ && picSortie_ != nullptr) {
        float largeur = largeurPapier_;
        float hauteur = hauteurPapier_;
        // Margin mode 0 shows only the page without its margins, half an inch less each way: 8.5
        // by 11 becomes 8 by 10.5.
        if (gestionDesMarges_ == 0) {
            largeur -= 0.5f;
            hauteur -= 0.5f;
        }
        // Until an orientation is given the page lies on its side.
        const bool portrait = orientation_ == 1;
        // The sides are swapped unless the orientation is 1. For the 8 by 10.5 page above, the
        // picture gets 10.5 inches of width and 8 of height.
        picSortie_->setWidth(s.ScaleX(portrait ? largeur : hauteur, prn::vbInches, prn::vbTwips));
        picSortie_->setHeight(s.ScaleY(portrait ? hauteur : largeur, prn::vbInches, prn::vbTwips));
    }
    // In mode 0 page coordinates and canvas coordinates share their origin.
    if (gestionDesMarges_ == 0) {
        scaleTop_ = 0;
        scaleLeft_ = 0;
    } else if (gestionDesMarges_ == 1) {
        // Page coordinates from the paper's edge: the unprintable margins are taken off.
        scaleTop_ = static_cast<float>((s.Height() - s.ScaleHeight()) / 2);
        // Half the difference is one margin, which takes both sides as equal: a width of 12240
        // with 11760 usable gives 240. The picture was resized first, so these are its new sizes.
        scaleLeft_ = static_cast<float>((s.Width() - s.ScaleWidth()) / 2);
    }
    // The shift concerns the printer alone. Setters subtract the offset, so taking the shift off
    // it moves output right and down: with an offset of 240 and a shift of 100, page position 1000
    // lands at 860 instead of 760.
    if (!sortieEcran_) {
        scaleTop_ -= decalageHaut_;
        scaleLeft_ -= decalageGauche_;
    }
    // Converted last, so that the pixel offsets include the printer's shift.
    pixelsGauche_ = static_cast<float>(s.ScaleX(scaleLeft_, prn::vbTwips, prn::vbPixels));
    pixelsHaut_ = static_cast<float>(s.ScaleY(scaleTop_, prn::vbTwips, prn::vbPixels));
}

// --- Scale ---------------------------------------------------------------------------------

float clsVorSortieImp::ScaleX(float Width, int32_t FromScale, int32_t ToScale) const
{
    return static_cast<float>(sortie().ScaleX(Width, static_cast<int16_t>(FromScale),
                                              static_cast<int16_t>(ToScale)));
}

float clsVorSortieImp::ScaleY(float Height, int32_t FromScale, int32_t ToScale) const
{
    return static_cast<float>(sortie().ScaleY(Height, static_cast<int16_t>(FromScale),
                                              static_cast<int16_t>(ToScale)));
}

float clsVorSortieImp::ScaleWidth() const { return static_cast<float>(sortie().ScaleWidth()); }
float clsVorSortieImp::ScaleHeight() const { return static_cast<float>(sortie().ScaleHeight()); }

void clsVorSortieImp::setScaleWidth(float value)
{
    xEcrireCommande(Commande::ScaleWidth, {valeurSingle(value)});
    sortie().setScaleWidth(value);
}

void clsVorSortieImp::setScaleHeight(float value)
{
    xEcrireCommande(Commande::ScaleHeight, {valeurSingle(value)});
    sortie().setScaleHeight(value);
}

int32_t clsVorSortieImp::ScaleMode() const { return sortie().ScaleMode(); }

// The margin offsets come from the canvas's scale sizes, so they are computed again under the new
// mode. Unlike the scale width and height, the mode is not recorded here.
void clsVorSortieImp::setScaleMode(int32_t value)
{
    sortie().setScaleMode(static_cast<int16_t>(value));
    xAjusterSortie();
}

// --- Sheet ---------------------------------------------------------------------------------

int16_t clsVorSortieImp::Copies() const
{
    return imprimante() != nullptr ? imprimante()->Copies() : copies_;
}

void clsVorSortieImp::setCopies(int16_t value)
{
    xEcrireCommande(Commande::Copies, {valeurEntier(value)});
    // Kept on a printer job too, so that the getter has the last requested value to give once the
    // job goes to the screen.
    copies_ = value;
    if (prn::Printer* p = imprimante())
        p->setCopies(value);
}

int32_t clsVorSortieImp::Width() const { return static_cast<int32_t>(sortie().Width()); }
int32_t clsVorSortieImp::Height() const { return static_cast<int32_t>(sortie().Height()); }

void clsVorSortieImp::setWidth(int32_t twips)
{
    xEcrireCommande(Commande::Width, {valeurEntier(twips)});
    // Kept in inches because xAjusterSortie works out the picture's size from it. The next
    // adjustment therefore replaces the width given to the picture below, applying margin mode and
    // orientation.
    largeurPapier_ = static_cast<float>(twips / prn::kTwipsPerInch);
    if (prn::Printer* p = imprimante())
        p->setWidth(twips);
    else if (picSortie_ != nullptr)
        picSortie_->setWidth(twips);
}

void clsVorSortieImp::setHeight(int32_t twips)
{
    xEcrireCommande(Commande::Height, {valeurEntier(twips)});
    hauteurPapier_ = static_cast<float>(twips / prn::kTwipsPerInch);
    if (prn::Printer* p = imprimante())
        p->setHeight(twips);
    else if (picSortie_ != nullptr)
        picSortie_->setHeight(twips);
}

// The command is recorded before the printer is asked, so a refused orientation is recorded as
// well. A refusal leaves the members and the geometry as they were; a screen job has nobody to
// refuse.
void clsVorSortieImp::setOrientation(int32_t value)
{
    xEcrireCommande(Commande::Orientation, {valeurEntier(value)});
    bool accepte = true;
    if (prn::Printer* p = imprimante()) {
        accepte = p->setOrientation(static_cast<int16_t>(value));
        // Sets black directly on the printer, whether or not it accepted, without going through
        // setForeColor and its record.
        p->setForeColor(0);
    }
    if (!accepte)
        return;
    // Must precede xAjusterSortie, which reads it to choose the picture's sides.
    orientation_ = value;
    orientationEnregistree_ = value;
    xAjusterSortie();
}

int32_t clsVorSortieImp::PaperSize() const
{
    return imprimante() != nullptr ? imprimante()->PaperSize() : paperSize_;
}

void clsVorSortieImp::setPaperSize(int32_t value)
{
    xEcrireCommande(Commande::PaperSize, {valeurEntier(value)});
    paperSize_ = value;
    if (prn::Printer* p = imprimante())
        p->setPaperSize(static_cast<int16_t>(value));
}

int32_t clsVorSortieImp::Duplex() const
{
    return imprimante() != nullptr ? imprimante()->Duplex() : duplex_;
}

void clsVorSortieImp::setDuplex(int32_t value)
{
    xEcrireCommande(Commande::Duplex, {valeurEntier(value)});
    duplex_ = value;
    if (prn::Printer* p = imprimante())
        p->setDuplex(static_cast<int16_t>(value));
}

// --- Position and pens (the cached family) -------------------------------------------------

float clsVorSortieImp::CurrentX() const
{
    // Page position is canvas position plus offset, and setCurrentX takes the same offset off:
    // with an offset of 240, canvas 760 reads as 1000.
    return static_cast<float>(sortie().CurrentX() + scaleLeft_);
}

float clsVorSortieImp::CurrentY() const
{
    return static_cast<float>(sortie().CurrentY() + scaleTop_);
}

// Takes a page position. An equal value counts as already set only once the flag is up, and there
// is a shortcut for going back to the start of the last text.
void clsVorSortieImp::setCurrentX(float value)
{
    prn::Canvas& s = sortie();
    const float cible = value - scaleLeft_;
    // Back to where the text printed last began, outside a recording: the position ends
    // there whether that text moved it (then the values differ and it is set) or not (then
    // it stays), so the text need not be measured. Only where any advance shows in a single.
    if (drapeaux_[fCurrentX] && !fichier_.enEcriture()) {
        const auto texte = s.unmeasuredText();
        // A single has 24 significant bits, so 2^-21 of the value is at least four of its steps.
        // At 1000 the limit is about 0.00048 against a step of 0.00006. The fixed floor keeps the
        // limit above zero when the value is 0.
        if (texte && texte->start == double(cible) && value == static_cast<float>(texte->start + scaleLeft_)
            && texte->leastMove > std::max(std::abs(double(value)) * 0x1p-21, 1e-30)) {
            // The cache can be passed by here, since the flag is already up and nothing is being
            // recorded.
            s.setCurrentX(cible);
            return;
        }
    }
    // The flag is tested first, so CurrentX() is not asked of the canvas while it is down. The
    // lambda builds the value to record only if it is called.
    if (enregistrerCache(fCurrentX, drapeaux_[fCurrentX] && value == CurrentX(), Commande::CurrentX,
                         [&] { return valeurSingle(value); }))
        s.setCurrentX(cible);
}

void clsVorSortieImp::setCurrentY(float value)
{
    // Compared in page coordinates, then handed to the canvas without the offset. Unlike
    // setCurrentX, the comparison is made whatever the flag says.
    if (enregistrerCache(fCurrentY, value == CurrentY(), Commande::CurrentY, [&] { return valeurSingle(value); }))
        sortie().setCurrentY(value - scaleTop_);
}

int32_t clsVorSortieImp::DrawMode() const { return sortie().DrawMode(); }

void clsVorSortieImp::setDrawMode(int32_t value)
{
    // The pen and font setters share this pattern: the new value is compared with what the canvas
    // holds now, and enregistrerCache decides whether the canvas is set.
    if (enregistrerCache(fDrawMode, value == DrawMode(), Commande::DrawMode, [&] { return valeurEntier(value); }))
        sortie().setDrawMode(static_cast<int16_t>(value));
}

int32_t clsVorSortieImp::DrawStyle() const { return sortie().DrawStyle(); }

void clsVorSortieImp::setDrawStyle(int32_t value)
{
    if (enregistrerCache(fDrawStyle, value == DrawStyle(), Commande::DrawStyle, [&] { return valeurEntier(value); }))
        sortie().setDrawStyle(static_cast<int16_t>(value));
}

int16_t clsVorSortieImp::DrawWidth() const { return sortie().DrawWidth(); }

void clsVorSortieImp::setDrawWidth(int16_t value)
{
    // The comparison uses the canvas's width, not the recorded one. On screen a width of 5 is
    // drawn as 2, so asking for 5 again still compares as different.
    if (!enregistrerCache(fDrawWidth, value == DrawWidth(), Commande::DrawWidth, [&] { return valeurEntier(value); }))
        return;
    // The screen draws thick pens at 2; the record keeps the width for the printer.
    sortie().setDrawWidth(sortieEcran_ && value > 2 ? int16_t{2} : value);
}

int32_t clsVorSortieImp::FillStyle() const { return sortie().FillStyle(); }

void clsVorSortieImp::setFillStyle(int32_t value)
{
    if (enregistrerCache(fFillStyle, value == FillStyle(), Commande::FillStyle, [&] { return valeurEntier(value); }))
        sortie().setFillStyle(static_cast<int16_t>(value));
}

int32_t clsVorSortieImp::FillColor() const { return sortie().FillColor(); }

void clsVorSortieImp::setFillColor(int32_t value)
{
    if (enregistrerCache(fFillColor, value == FillColor(), Commande::FillColor, [&] { return valeurEntier(value); }))
        sortie().setFillColor(value);
}

int32_t clsVorSortieImp::ForeColor() const { return sortie().ForeColor(); }

void clsVorSortieImp::setForeColor(int32_t value)
{
    if (enregistrerCache(fForeColor, value == ForeColor(), Commande::ForeColor, [&] { return valeurEntier(value); }))
        sortie().setForeColor(value);
}

// --- Fonts ---------------------------------------------------------------------------------

float clsVorSortieImp::TextWidth(const QString& Texte) const
{
    // Measured by the current target, so the same text may give different sizes on screen and on
    // the printer.
    return static_cast<float>(sortie().TextWidth(Texte));
}

float clsVorSortieImp::TextHeight(const QString& Texte) const
{
    return static_cast<float>(sortie().TextHeight(Texte));
}

float clsVorSortieImp::FontSize() const { return static_cast<float>(sortie().FontSize()); }

void clsVorSortieImp::setFontSize(float value)
{
    if (enregistrerCache(fFontSize, value == FontSize(), Commande::FontSize, [&] { return valeurSingle(value); }))
        sortie().setFontSize(value);
}

bool clsVorSortieImp::FontBold() const { return sortie().FontBold(); }

void clsVorSortieImp::setFontBold(bool value)
{
    if (enregistrerCache(fFontBold, value == FontBold(), Commande::FontBold, [&] { return valeurBool(value); }))
        sortie().setFontBold(value);
}

bool clsVorSortieImp::FontItalic() const { return sortie().FontItalic(); }

void clsVorSortieImp::setFontItalic(bool value)
{
    if (enregistrerCache(fFontItalic, value == FontItalic(), Commande::FontItalic, [&] { return valeurBool(value); }))
        sortie().setFontItalic(value);
}

bool clsVorSortieImp::FontUnderline() const { return sortie().FontUnderline(); }

void clsVorSortieImp::setFontUnderline(bool value)
{
    if (enregistrerCache(fFontUnderline, value == FontUnderline(), Commande::FontUnderline, [&] { return valeurBool(value); }))
        sortie().setFontUnderline(value);
}

bool clsVorSortieImp::FontStrikethru() const { return sortie().FontStrikethru(); }

void clsVorSortieImp::setFontStrikethru(bool value)
{
    if (enregistrerCache(fFontStrikethru, value == FontStrikethru(), Commande::FontStrikethru, [&] { return valeurBool(value); }))
        sortie().setFontStrikethru(value);
}

QString clsVorSortieImp::FontName() const { return sortie().FontName(); }

// True when the font is in place or needed no setting; false when the canvas refused it, after the
// user was told and the former font asked for again.
bool clsVorSortieImp::InitFontName(const QString& nom)
{
    prn::Canvas& s = sortie();
    if (!enregistrerCache(fFontName, nom == s.FontName(), Commande::InitFontName, [&] { return valeurTexte(nom); }))
        return true;
    // Read before the attempt, as it is needed to go back after a refusal.
    const QString ancien = s.FontName();
    if (s.setFontName(nom))
        return true;
    LIB_Message(QStringLiteral("Font not found / Police inexistante : ") + nom, 14,
                QStringLiteral("Font error / Erreur de police"), 16);
    s.setFontName(ancien);
    return false;
}

bool clsVorSortieImp::FontTransparent() const { return sortie().FontTransparent(); }

// The printer's background mode is the drawing object's: transparent or opaque text cells.
void clsVorSortieImp::setFontTransparent(bool value)
{
    // No comparison and no flag here: while recording, each call writes a command, even for an
    // unchanged value.
    if (fichier_.enEcriture())
        xEcrireCommande(Commande::FontTransparent, {valeurBool(value)});
    sortie().setFontTransparent(value);
}

} // namespace vora
