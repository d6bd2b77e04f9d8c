// The print output's drawing members and its list of named pictures. Page coordinates lose
// ScaleLeft and ScaleTop on their way to the output; the members in inches convert first.
#include "print/clsVorSortieImp.h"

#include "print/rtf.h"

#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/textes.h"

#include "printer/picturecanvas.h"
#include "printer/printer.h"

#include <QTextDocument>
#include <cmath>
#include <cstdint>

namespace vora {

namespace {

constexpr int32_t kBleu = 0xFF0000; // blue as a colour number (BGR)

// GDI's rounding of device coordinates: halves to even.
double arrondi(double valeur)
{
    return std::nearbyint(valeur);
}

// A line's end in twips, to the hundredth: the composition's inches are single-precision,
// and their last bits (far below a device pixel) would be written out with every line of a
// PDF ("900.000101" where "900" is meant).
double bout(float twips)
{
    // 900.000101 becomes 90000.0101, then 90000 after the cast, and comes back as 900. The cast
    // drops the fraction towards zero, hence the half subtracted from negative values.
    const double centiemes = double(twips) * 100.0;
    // Written as a negation because every comparison with a NaN is false, so a NaN also leaves
    // here. The bound keeps the cast to int64_t below within range.
    if (!(std::abs(centiemes) < 1e15)) // far off the page, or not a number: left as it is
        return twips;
    // Rounded half away from zero as std::round, without its call (a line has four ends).
    return double(static_cast<int64_t>(centiemes + (centiemes < 0 ? -0.5 : 0.5))) / 100.0;
}

} // namespace

void clsVorSortieImp::EndDoc()
{
    // Closes the last page only if something was drawn on it, so a job that has just called
    // NewPage gets no extra blank page.
    if (!pageVide_)
        NewPage();
    xEcrireCommande(Commande::EndDoc);
    if (prn::Printer* p = imprimante())
        p->EndDoc();
}

// The "23" record is written before finPage closes the page, and nbPage_ is raised first, so pages
// are numbered from 1. Only the recording path counts pages here; with a printer nbPage_ does not
// change.
void clsVorSortieImp::NewPage()
{
    xEcrireCommande(Commande::NewPage);
    pageVide_ = true;
    orientationEnregistree_ = 0;
    if (prn::Printer* p = imprimante()) {
        p->NewPage();
    } else if (fichier_.enEcriture()) {
        ++nbPage_;
        fichier_.finPage(nbPage_);
    }
    // With the flags down, enregistrerCache records each property again at its next setting, even
    // if the value has not changed. Without this, the new page would rely on records held by an
    // earlier one and could not be replayed alone.
    std::fill(std::begin(drapeaux_), std::end(drapeaux_), false);
}

// The order matters: the text is captured and recorded as given, then the colour and position are
// changed on the canvas itself. The blue of a found word and the shift of a right-aligned text
// therefore write no records of their own, and a replay works them out again.
void clsVorSortieImp::ImprimeTexte(const QString& Texte, bool AlignerDroite)
{
    if (capture_)
        capture_(Texte);
    if (fichier_.enEcriture())
        xEcrireCommande(Commande::ImprimeTexte, {valeurTexte(Texte), valeurBool(AlignerDroite)});
    pageDessinee();
    prn::Canvas& s = sortie();
    const bool recherche = sortieEcran_ && !motRechercher_.isEmpty();
    const int32_t couleur = s.ForeColor();
    // The text is put in capitals without accents but the search word is used as it stands, so
    // motRechercher_ must already be in that form.
    const bool trouve = recherche && LIB_MajSansAccent(Texte).contains(motRechercher_);
    if (trouve)
        s.setForeColor(kBleu);
    if (!Texte.isEmpty()) {
        // With the position at 1000 and a text 300 wide, printing starts at 700 and ends at 1000.
        if (AlignerDroite)
            s.setCurrentX(s.CurrentX() - s.TextWidth(Texte));
        // Taken after the right-aligned shift and before Print, while the position is still the
        // start of the text. The isEmpty test keeps the first occurrence when later texts also
        // match.
        if (trouve && occurrence_.isEmpty())
            occurrence_ = QRectF(s.toPixels(s.CurrentX(), s.CurrentY()),
                                 QSizeF(s.TextWidth(Texte) * s.pixelsPerUnitX(),
                                        s.TextHeight(Texte) * s.pixelsPerUnitY()));
        s.Print(Texte, false);
    } else {
        s.Print(QString(), true);
    }
    // Puts the caller's colour back, so that the blue does not reach the next texts or drawings.
    if (recherche)
        s.setForeColor(couleur);
}

// The line ends themselves are not recorded; the two position records stand for them in a replay.
// A count of zero or less moves nothing but still records the position. The page is not marked as
// drawn, so line ends alone do not make EndDoc close a page.
void clsVorSortieImp::FinLigne(int16_t NbFinLigne)
{
    prn::Canvas& s = sortie();
    for (int16_t i = 0; i < NbFinLigne; ++i)
        s.Print(QString(), true);
    // Page coordinates, so that a replay on an output with other offsets lands here too.
    // (Numbers are written out only while a print file records: their text costs.)
    if (fichier_.enEcriture()) {
        // Written directly, not through enregistrerCache, so both positions are recorded whatever
        // the page's flags say.
        xEcrireCommande(Commande::CurrentX, {valeurSingle(CurrentX())});
        xEcrireCommande(Commande::CurrentY, {valeurSingle(CurrentY())});
    }
}

void clsVorSortieImp::Cercle(float X, float Y, float Rayon, int32_t Couleur, float Aspect)
{
    xEcrireCommande(Commande::Cercle, {valeurSingle(X), valeurSingle(Y), valeurSingle(Rayon),
                           valeurEntier(Couleur), valeurSingle(Aspect)});
    pageDessinee();
    // The centre loses the offsets, but the radius is a length and does not. The record above
    // keeps the page coordinates and the Aspect as given, -1 included.
    sortie().Circle(X - scaleLeft_, Y - scaleTop_, Rayon, Couleur, Aspect == -1.0f ? 1.0 : Aspect);
}

void clsVorSortieImp::Cercle2(float, float, float, int32_t, float, float, float) {}

void clsVorSortieImp::Ligne(float X1, float Y1, float X2, float Y2, int32_t Couleur,
                            int32_t OptionBoite)
{
    if (fichier_.enEcriture())
        xEcrireCommande(Commande::Ligne, {valeurSingle(X1), valeurSingle(Y1), valeurSingle(X2),
                               valeurSingle(Y2), valeurEntier(Couleur), valeurEntier(OptionBoite)});
    pageDessinee();
    static constexpr prn::LineKind genres[] = {prn::LineKind::Line, prn::LineKind::Box,
                                               prn::LineKind::FilledBox};
    // Guards the index into genres. An unknown option has by now been recorded and has marked the
    // page as drawn; it just puts nothing on the output.
    if (OptionBoite < 0 || OptionBoite > 2)
        return;
    sortie().Line(bout(X1 - scaleLeft_), bout(Y1 - scaleTop_), bout(X2 - scaleLeft_), bout(Y2 - scaleTop_),
                  Couleur, genres[OptionBoite]);
}

void clsVorSortieImp::ImprimerImage(const QString& NomImage, float X1, float Y1,
                                    float Largeur1, float Hauteur1, float X2, float Y2,
                                    float Largeur2, float Hauteur2)
{
    int index = 0;
    // Tested before the record is written, so a picture that is not loaded leaves no trace in the
    // print file.
    if (!xTrouverImage(NomImage, index))
        return;
    xEcrireCommande(Commande::ImprimerImage, {valeurTexte(NomImage), valeurSingle(X1), valeurSingle(Y1),
                           valeurSingle(Largeur1), valeurSingle(Hauteur1), valeurSingle(X2),
                           valeurSingle(Y2), valeurSingle(Largeur2), valeurSingle(Hauteur2)});
    pageDessinee();
    prn::Canvas& s = sortie();
    // Inset by a device pixel on each side, so that a frame drawn round the picture shows.
    const double pixelX = s.ScaleX(1, prn::vbPixels, prn::vbTwips);
    // On an output of 600 pixels per inch a pixel is 2.4 twips: a picture placed at 1 inch and 1
    // inch wide starts at 1442.4 and is 1435.2 wide.
    const double pixelY = s.ScaleY(1, prn::vbPixels, prn::vbTwips);
    const double x1 = X1 * prn::kTwipsPerInch + pixelX;
    const double y1 = Y1 * prn::kTwipsPerInch + pixelY;
    const double l1 = Largeur1 * prn::kTwipsPerInch - 2 * pixelX;
    const double h1 = Hauteur1 * prn::kTwipsPerInch - 2 * pixelY;
    const double x2 = X2 * prn::kTwipsPerInch;
    const double y2 = Y2 * prn::kTwipsPerInch;
    const QImage& image = images_[static_cast<size_t>(index)].image;
    // One size other than -1 is enough to choose the form with a source box.
    if (Largeur2 != -1.0f || Hauteur2 != -1.0f)
        s.PaintPicture(image, x1 - scaleLeft_, y1 - scaleTop_, l1, h1, x2, y2,
                       Largeur2 * prn::kTwipsPerInch, Hauteur2 * prn::kTwipsPerInch);
    else
        s.PaintPicture(image, x1 - scaleLeft_, y1 - scaleTop_, l1, h1, x2, y2);
}

void clsVorSortieImp::ImprimerTexteRTF(const QString& TexteFormatRTF, double PosGauche,
                                       double PosHaut, double PosBas, double PosDroite,
                                       int32_t CouleurDeFond)
{
    // The record holds left, top, bottom, right, in the order of this method's parameters, whereas
    // DrawDocument below takes right before bottom. A change to either order must keep the two
    // apart, and the replay must read the fields in the recorded order.
    xEcrireCommande(Commande::ImprimerTexteRTF, {valeurTexte(TexteFormatRTF), valeurDouble(PosGauche),
                           valeurDouble(PosHaut), valeurDouble(PosBas), valeurDouble(PosDroite),
                           valeurEntier(CouleurDeFond)});
    pageDessinee();
    const std::unique_ptr<QTextDocument> document = lireTexteRtf(TexteFormatRTF);
    sortie().DrawDocument(*document, arrondi(PosGauche - scaleLeft_), arrondi(PosHaut - scaleTop_),
                          arrondi(PosDroite - scaleLeft_), arrondi(PosBas - scaleTop_),
                          CouleurDeFond);
}

bool clsVorSortieImp::ChargerImage(const QString& NomImage, const QString& NomFichier)
{
    // Recorded before the file is looked for, and with the name as given, so a replay makes the
    // same attempt and finds the folder again for itself.
    xEcrireCommande(Commande::ChargerImage, {valeurTexte(NomImage), valeurTexte(NomFichier)});
    QString chemin = NomFichier;
    if (!chemin.contains(u'\\') && !chemin.contains(u'/'))
        chemin = ctx().RepertoireImages + chemin;
    if (!LIB_FichierExiste(chemin))
        return false;
    chemin.replace(u'\\', u'/');
    if (NomImage.trimmed().isEmpty()) {
        // Loaded into a local image first, so a file that cannot be read leaves the previous
        // unnamed picture in place. Unlike a named picture, the unnamed one is replaced at each
        // successful load.
        QImage image;
        if (!image.load(chemin))
            return false;
        images_[0].image = image;
        return true;
    }
    int index = 0;
    // A name already loaded keeps its first picture and the new file is not read, though it had to
    // exist to get this far.
    if (xTrouverImage(NomImage, index))
        return true;
    // Pictures Qt cannot read (metafiles among them) are not loaded.
    Image entree;
    if (!entree.image.load(chemin))
        return false;
    entree.nom = LIB_MajSansAccent(NomImage);
    // nbImages_ leaves out the unnamed picture at index 0, so images_ holds nbImages_ + 1 entries.
    // Both must grow together, since xTrouverImage relies on it.
    images_.push_back(std::move(entree));
    ++nbImages_;
    return true;
}

bool clsVorSortieImp::xTrouverImage(const QString& nom, int& index) const
{
    const QString cle = LIB_MajSansAccent(nom);
    // The bound is included because of the unnamed entry: with two named pictures the indexes are
    // 0, 1 and 2. That entry must exist before any search. When nothing matches, index ends one
    // past the last entry and must not be used.
    for (index = 0; index <= nbImages_; ++index)
        if (images_[static_cast<size_t>(index)].nom == cle)
            return true;
    return false;
}

bool clsVorSortieImp::EstImageChargee(const QString& NomImage) const
{
    int index = 0;
    return xTrouverImage(NomImage, index);
}

void clsVorSortieImp::InfoImage(const QString& NomImage, float& Largeur, float& Hauteur) const
{
    int index = 0;
    if (!xTrouverImage(NomImage, index))
        return;
    // Himetric units are hundredths of a millimetre, 2540 to the inch, so a width of 5080 gives 2
    // inches.
    const QSizeF himetric = prn::himetricSize(images_[static_cast<size_t>(index)].image);
    Largeur = static_cast<float>(sortie().ScaleX(himetric.width(), prn::vbHimetric, prn::vbInches));
    Hauteur = static_cast<float>(sortie().ScaleY(himetric.height(), prn::vbHimetric, prn::vbInches));
}

void clsVorSortieImp::RectangleArrondi(float X1, float Y1, float X2, float Y2, float X3, float Y3)
{
    xEcrireCommande(Commande::RectangleArrondi, {valeurSingle(X1), valeurSingle(Y1), valeurSingle(X2),
                           valeurSingle(Y2), valeurSingle(X3), valeurSingle(Y3)});
    pageDessinee();
    prn::Canvas& s = sortie();
    const double ppx = s.ScaleX(1, prn::vbInches, prn::vbPixels);
    const double ppy = s.ScaleY(1, prn::vbInches, prn::vbPixels);
    // This call takes pixels, so the offsets are the pixel ones and not scaleLeft_ and scaleTop_.
    // At 300 pixels per inch, X1 = 0.5 gives 150, and 100 with a left offset of 50. The corner
    // ellipse is a size and loses no offset.
    s.RoundRectPixels(arrondi(X1 * ppx - pixelsGauche_), arrondi(Y1 * ppy - pixelsHaut_),
                      arrondi(X2 * ppx - pixelsGauche_), arrondi(Y2 * ppy - pixelsHaut_),
                      arrondi(X3 * ppx), arrondi(Y3 * ppy));
}

// The font travels with the call, so the cached font properties and their flags are left alone.
// Unlike ImprimeTexte, this neither calls capture_ nor colours the search word.
void clsVorSortieImp::ImprimeTexteVertical(const QString& Texte, float X, float Y, int32_t Angle,
                                           const QString& Police, int16_t Dimension, bool EnGras,
                                           bool EnItalique, bool Sousligne)
{
    xEcrireCommande(Commande::ImprimeTexteVertical, {valeurTexte(Texte), valeurSingle(X), valeurSingle(Y),
                           valeurEntier(Angle), valeurTexte(Police), valeurEntier(Dimension),
                           valeurBool(EnGras), valeurBool(EnItalique), valeurBool(Sousligne)});
    pageDessinee();
    prn::Canvas& s = sortie();
    s.TextOutRotated(Texte, arrondi(s.ScaleX(X, prn::vbInches, prn::vbPixels) - pixelsGauche_),
                     arrondi(s.ScaleY(Y, prn::vbInches, prn::vbPixels) - pixelsHaut_), Angle,
                     Police, Dimension, EnGras, EnItalique, Sousligne);
}

void clsVorSortieImp::AfficherGraphique(const QImage& Image, float Largeur, float Hauteur)
{
    // Nothing is recorded, but the page counts as drawn, so EndDoc will still close it.
    pageDessinee();
    prn::Canvas& s = sortie();
    // The position is read from the output itself, where the offsets are already taken off, so
    // they are not subtracted again.
    s.PaintPicture(Image, s.CurrentX(), s.CurrentY(), Largeur * prn::kTwipsPerInch,
                   Hauteur * prn::kTwipsPerInch);
}

} // namespace vora
