// The print routines in inches over the job's print output: texts and fonts, positions and
// measures, lines and boxes, circles, the page header and pictures.
#include "print/libimpri.h"

#include "print/decoupage.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/masques.h"
#include "core/message.h"

#include "runtime/label.h"
#include "runtime/reset.h"

#include <cmath>

namespace vora {

namespace {

constexpr float kPouce = 1440.0f;
// Stands for "where the output is now" in IMP_TexteGrise. A float holds this value exactly, so
// comparing with == works.
constexpr float kPositionCourante = -9999.0f;

// Null without a job. Unlike sortieActive it ignores the page range, so texts can be measured and
// pictures loaded on pages that are not drawn, and the layout comes out the same.
clsVorSortieImp* sortie()
{
    return impression().SortieImpression.get();
}

// The output ready for a drawing routine: none outside the page range or without a job.
// (PageActive and sortie in one look at the job: every stroke asks.)
clsVorSortieImp* sortieActive()
{
    const EtatImpression& e = impression();
    const bool active = e.NoPageCourante >= e.PremierePage && e.NoPageCourante <= e.DernierePage;
    return active ? e.SortieImpression.get() : nullptr;
}

// A pen width from a thickness in pixels; none, 0 or less draw with 1.
int16_t largeurPlume(float epaisseur)
{
    // 2.6 gives 3; 0.4 rounds to 0 and so draws with 1.
    const auto arrondie = static_cast<int16_t>(std::lround(epaisseur));
    return epaisseur == -1.0f || arrondie < 1 ? int16_t{1} : arrondie;
}

// Whether a style word is in the style text: a few characters, searched without Qt's
// machinery for long texts (every printed cell sets its style).
constexpr QStringView kNormal = u"NORMAL", kGras = u"GRAS", kItalique = u"ITALIQUE", kSouligner = u"SOULIGNER";

// Finds the word anywhere in the style, with case respected and no regard for word limits: "GRAS"
// is found at 7 in "NORMAL GRAS". A style shorter than the word gives no turn of the loop. The
// word must not be empty, since its first character is read.
bool motDeStyle(QStringView style, QStringView mot)
{
    for (qsizetype i = 0; i + mot.size() <= style.size(); ++i)
        if (style[i] == mot.front() && style.sliced(i, mot.size()) == mot)
            return true;
    return false;
}

QString positionCapturee(float twips)
{
    // Exactly seven characters, padded with zeros on the left: 1440 gives "0001440". A captured
    // entry thus has Y in characters 0 to 6, X in 7 to 13 and its text from 14 on.
    return LIB_CStr(QVariant(twips)).rightJustified(7, u'0').right(7);
}

void xIMP_Boite(clsVorSortieImp& s, float X, float Y, float Largeur, float Hauteur,
                std::optional<float> Epaisseur = {});

// Without a thickness this is one stroke. With one it is a box as high as the thickness, in
// inches; a negative thickness grows upward from Y, and a negative length runs to the left.
void xIMP_TraitHorizontal(clsVorSortieImp& s, float X, float Y, float Longueur,
                          std::optional<float> Epaisseur = {})
{
    if (!Epaisseur)
        s.Ligne(X * kPouce, Y * kPouce, (X + Longueur) * kPouce, Y * kPouce, -1, 0);
    else
        xIMP_Boite(s, X, Y, Longueur, *Epaisseur, 0.0f);
}

// The same with the axes exchanged: the thickness is the box's width, and a negative one grows to
// the left of X.
void xIMP_TraitVertical(clsVorSortieImp& s, float X, float Y, float Longueur,
                        std::optional<float> Epaisseur = {})
{
    if (!Epaisseur)
        s.Ligne(X * kPouce, Y * kPouce, X * kPouce, (Y + Longueur) * kPouce, -1, 0);
    else
        xIMP_Boite(s, X, Y, *Epaisseur, Longueur, 0.0f);
}

void xIMP_Boite(clsVorSortieImp& s, float X, float Y, float Largeur, float Hauteur,
                std::optional<float> Epaisseur)
{
    // A thickness of 0 also ends the recursion: the strokes below call this function again with 0
    // and arrive here. No thickness at all draws with 1 as the last argument, 0 draws with 2.
    if (!Epaisseur || *Epaisseur == 0.0f) {
        s.Ligne(X * kPouce, Y * kPouce, (X + Largeur) * kPouce, (Y + Hauteur) * kPouce, -1,
                Epaisseur ? 2 : 1);
        return;
    }
    // Four filled sides inside the rectangle; the bottom one a twip thicker.
    const float e = *Epaisseur;
    // For a 3 by 1 box at (1, 1) with 0.02, the top goes from y 1 to 1.02 and the left side from x
    // 1 to 1.02, while the right side goes back from x 4 to 3.98 and the bottom up from y 2. The
    // negative values keep those two sides inside the rectangle.
    xIMP_TraitHorizontal(s, X, Y, Largeur, e);
    xIMP_TraitHorizontal(s, X, Y + Hauteur, Largeur, -e - 1.0f / kPouce);
    xIMP_TraitVertical(s, X, Y, Hauteur, e);
    xIMP_TraitVertical(s, X + Largeur, Y, Hauteur, -e);
}

} // namespace

EtatImpression& impression()
{
    // Built on the first call, so code that runs during static initialisation can already use it.
    static EtatImpression etat;
    return etat;
}

void reinitialiserImpression()
{
    // The job's output goes with the old state, so a pointer taken from sortie() or sortieActive()
    // must not be kept across this call.
    impression() = EtatImpression{};
}

namespace {
// The constant exists for the registration made while it is initialised; nothing reads its value.
[[maybe_unused]] const bool remis = rt::registerReset([] { reinitialiserImpression(); });
} // namespace

bool PageActive(std::optional<int32_t> NoPage)
{
    const EtatImpression& e = impression();
    // Both ends of the range count as active. The job itself is not looked at, so this can be true
    // where sortieActive gives null.
    const int32_t page = NoPage.value_or(e.NoPageCourante);
    return page >= e.PremierePage && page <= e.DernierePage;
}

// --- Text and fonts --------------------------------------------------------------------------

void xIMP_CapturerTexte(const clsVorSortieImp& s, const QString& Texte)
{
    EtatImpression& e = impression();
    if (!e.CaptureTextes)
        return;
    const QString entree = positionCapturee(s.CurrentY()) + positionCapturee(s.CurrentX()) + Texte;
    // The list grows when the counter reaches its end. Slots beyond the counter are overwritten
    // first, so the counter, not the list's size, tells how many entries are valid.
    if (e.NbTextesCaptures >= e.TextesCaptures.size())
        e.TextesCaptures.resize(e.NbTextesCaptures + 1);
    e.TextesCaptures[e.NbTextesCaptures++] = entree;
}

void IMP_Texte(const QString& Texte, std::optional<float> X, std::optional<float> Y,
               int16_t NbFinLigne, const QString& Alignement)
{
    clsVorSortieImp* s = sortieActive();
    // Outside the page range the text, its position and its line ends are all dropped, so the
    // current position does not move.
    if (s == nullptr)
        return;
    if (X)
        s->setCurrentX(*X * kPouce);
    if (Y)
        s->setCurrentY(*Y * kPouce);
    // The message does not stop the printing: an unknown alignment goes on as left, since DROITE
    // alone is tested below.
    if (Alignement != QStringLiteral("GAUCHE") && Alignement != QStringLiteral("DROITE"))
        LIB_Message(QStringLiteral("Alignment ERROR / ERREUR de justification"), 6);
    s->setFontTransparent(true);
    s->setForeColor(impression().CouleurCourante);
    // Taken after the position is set and before the text is printed, so the entry holds the point
    // where the text starts. An empty text is captured too, though it is not printed.
    xIMP_CapturerTexte(*s, Texte);
    if (!Texte.isEmpty())
        s->ImprimeTexte(Texte, Alignement == QStringLiteral("DROITE"));
    if (NbFinLigne > 0)
        IMP_FinLigne(NbFinLigne);
}

void IMP_FinLigne(int16_t NbFinLigne)
{
    if (clsVorSortieImp* s = sortieActive())
        s->FinLigne(NbFinLigne);
}

bool IMP_Police(int16_t Taille, const QString& Style, std::optional<bool> FixedPitch,
                QString NomPolice, int32_t Couleur)
{
    clsVorSortieImp* s = sortieActive();
    // True, so that a skipped page is not taken for a font that could not be set.
    if (s == nullptr)
        return true;
    // The colour is kept in the print state and reaches the output with the next IMP_Texte, not
    // here.
    if (Couleur != -1)
        impression().CouleurCourante = Couleur;
    // A given name wins over FixedPitch. With neither, the current font stays.
    if (NomPolice.isEmpty() && FixedPitch)
        NomPolice = *FixedPitch ? QStringLiteral("Courier New") : QStringLiteral("Arial");
    bool resultat = true;
    if (!NomPolice.isEmpty())
        resultat = s->InitFontName(NomPolice);
    if (Taille > 0)
        s->setFontSize(Taille);
    if (!Style.isEmpty()) {
        // NORMAL is handled before the other words, wherever it stands in the text: "NORMAL GRAS"
        // ends in bold with the rest off, while "GRAS" alone adds bold to what is already set.
        if (motDeStyle(Style, kNormal)) {
            s->setFontBold(false);
            s->setFontItalic(false);
            s->setFontUnderline(false);
            s->setFontStrikethru(false);
        }
        if (motDeStyle(Style, kGras))
            s->setFontBold(true);
        if (motDeStyle(Style, kItalique))
            s->setFontItalic(true);
        if (motDeStyle(Style, kSouligner))
            s->setFontUnderline(true);
    }
    return resultat;
}

float IMP_XCourant(float X)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return 0;
    // The position returned is the one before the move. A negative X moves nothing, which makes
    // the call a plain read; IMP_YCourant follows the same rule.
    const float avant = s->CurrentX();
    if (X >= 0)
        s->setCurrentX(X * kPouce);
    return avant / kPouce;
}

float IMP_YCourant(float Y)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return 0;
    const float avant = s->CurrentY();
    if (Y >= 0)
        s->setCurrentY(Y * kPouce);
    return avant / kPouce;
}

float IMP_TexteWidth(const QString& Texte)
{
    const clsVorSortieImp* s = sortie();
    if (s == nullptr)
        return 0;
    float plusLarge = 0;
    // The width is that of the widest line. Lines are cut at CR LF, so a lone LF stays inside its
    // line.
    for (const QString& ligne : Texte.split(QStringLiteral("\r\n"))) {
        float total = 0;
        // Long lines are measured in pieces of 100 characters and added up: 250 characters give
        // 100, 100 and 50.
        for (qsizetype debut = 0; debut < ligne.size(); debut += 100)
            total += s->TextWidth(ligne.mid(debut, 100));
        plusLarge = std::max(plusLarge, total);
    }
    return plusLarge / kPouce;
}

float IMP_TexteHeight(const QString& Texte)
{
    const clsVorSortieImp* s = sortie();
    return s == nullptr ? 0 : s->TextHeight(Texte) / kPouce;
}

float IMP_HauteurPage()
{
    const clsVorSortieImp* s = sortie();
    return s == nullptr ? 0 : s->ScaleHeight() / kPouce;
}

float IMP_LargeurPage()
{
    const clsVorSortieImp* s = sortie();
    return s == nullptr ? 0 : s->ScaleWidth() / kPouce;
}

int16_t IMP_TexteDecoupe(const QString& Texte, QStringList& Lignes, float LargeurPouces,
                         std::optional<int16_t> NbLignesMax, bool PointsSuspension)
{
    const clsVorSortieImp* s = sortie();
    // Without a job the result is 0 and Lignes stays as it was.
    if (s == nullptr)
        return 0;
    // The limit is turned into twips because the measuring function answers in twips; both have to
    // be in the same unit.
    return IMP_DecouperTexte([s](const QString& t) { return double(s->TextWidth(t)); }, Texte,
                             Lignes, LargeurPouces * kPouce, NbLignesMax, PointsSuspension);
}

int16_t IMP_TexteDecoupe(const QString& Texte, QString& Ligne, float LargeurPouces,
                         std::optional<int16_t> NbLignesMax, bool PointsSuspension)
{
    const clsVorSortieImp* s = sortie();
    if (s == nullptr)
        return 0;
    return IMP_DecouperTexte([s](const QString& t) { return double(s->TextWidth(t)); }, Texte,
                             Ligne, LargeurPouces * kPouce, NbLignesMax, PointsSuspension);
}

// --- Lines and boxes -------------------------------------------------------------------------

void IMP_Ligne(float X1, float Y1, float X2, float Y2, float Epaisseur, int32_t Couleur,
               int16_t Style)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    // In this mode the line is a plain stroke: thickness, colour and style are not used.
    if (impression().LignesEnBoites) {
        s->Ligne(X1 * kPouce, Y1 * kPouce, X2 * kPouce, Y2 * kPouce, -1, 0);
        return;
    }
    s->setDrawWidth(largeurPlume(Epaisseur));
    s->setDrawStyle(Style);
    s->Ligne(X1 * kPouce, Y1 * kPouce, X2 * kPouce, Y2 * kPouce, Couleur, 0);
    // Puts the style back to the value the other routines leave, so that this line's style does
    // not carry over to the next drawing.
    s->setDrawStyle(6);
}

void IMP_LigneHorizontale(float X, float Y, float Longueur, float Epaisseur)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    if (impression().LignesEnBoites) {
        // -1 stands for "not given" and becomes an empty optional, which draws a stroke. Any other
        // thickness makes a filled box and is read in inches there, not as a pen width.
        xIMP_TraitHorizontal(*s, X, Y, Longueur,
                             Epaisseur == -1.0f ? std::nullopt : std::optional(Epaisseur));
        return;
    }
    s->setDrawWidth(largeurPlume(Epaisseur));
    s->Ligne(X * kPouce, Y * kPouce, (X + Longueur) * kPouce, Y * kPouce, -1, 0);
}

void IMP_LigneVerticale(float X, float Y, float Longueur, float Epaisseur)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    if (impression().LignesEnBoites) {
        // As in IMP_LigneHorizontale, -1 becomes an empty optional and gives a plain stroke.
        xIMP_TraitVertical(*s, X, Y, Longueur,
                           Epaisseur == -1.0f ? std::nullopt : std::optional(Epaisseur));
        return;
    }
    s->setDrawWidth(largeurPlume(Epaisseur));
    s->Ligne(X * kPouce, Y * kPouce, X * kPouce, (Y + Longueur) * kPouce, -1, 0);
}

void IMP_Rectangle(float X, float Y, float Largeur, float Hauteur,
                   std::optional<float> Epaisseur, int32_t FillColor, int32_t FillStyle,
                   bool SansContour, float Arrondi)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    const float x1 = X * kPouce;
    const float y1 = Y * kPouce;
    const float x2 = (X + Largeur) * kPouce;
    const float y2 = (Y + Hauteur) * kPouce;
    // This mode comes before all the others: colour, fill style, missing outline and rounded
    // corners have no effect in it.
    if (impression().LignesEnBoites) {
        xIMP_Boite(*s, X, Y, Largeur, Hauteur,
                   !Epaisseur || *Epaisseur == -1.0f ? std::nullopt : Epaisseur);
        return;
    }
    // A missing thickness counts as 1. One of 0 or less also draws with a pen of 1, but it still
    // matters for the outline colour of a filled rectangle below.
    const float epaisseur = Epaisseur.value_or(1.0f);
    s->setDrawWidth(epaisseur > 0 ? largeurPlume(epaisseur) : int16_t{1});
    if (Arrondi != 0.0f) {
        s->setFillStyle(FillStyle == -1 ? 0 : FillStyle);
        if (FillColor != -1)
            s->setFillColor(FillColor);
        s->setDrawStyle(SansContour ? 5 : 0);
        // Inches here, where Ligne takes twips: the converted x1 to y2 are not for this call.
        s->RectangleArrondi(X, Y, X + Largeur, Y + Hauteur, Arrondi, Arrondi);
    } else if (FillColor != -1) {
        s->setFillStyle(FillStyle == -1 ? 0 : FillStyle);
        s->setFillColor(FillColor);
        if (SansContour)
            s->setDrawStyle(5);
        // With a thickness of 0 or less the outline takes the fill colour, so no separate border
        // shows.
        s->Ligne(x1, y1, x2, y2, epaisseur > 0 ? -1 : FillColor, 1);
        s->setDrawStyle(6);
    } else if (FillStyle != -1) {
        s->setFillStyle(FillStyle);
        s->Ligne(x1, y1, x2, y2, -1, 1);
    } else {
        // Four sides, each from where the previous one ended.
        s->setFillStyle(1);
        // A 3 by 2 rectangle at (1, 1) goes to (4, 1), (4, 3), (1, 3) and back to (1, 1). This
        // relies on Ligne leaving the current position at its end point.
        xIMP_TraitHorizontal(*s, X, Y, Largeur);
        xIMP_TraitVertical(*s, IMP_XCourant(), IMP_YCourant(), Hauteur);
        // Read after the second side, this is the lower right corner. The position is put back
        // there at the end, because the last side finishes at the upper left.
        const float droite = IMP_XCourant();
        const float bas = IMP_YCourant();
        xIMP_TraitHorizontal(*s, droite, bas, -Largeur);
        xIMP_TraitVertical(*s, IMP_XCourant(), IMP_YCourant(), -Hauteur);
        s->setCurrentX(droite * kPouce);
        s->setCurrentY(bas * kPouce);
    }
    // Later shapes expect fill style 1; the test spares a call when it is already set.
    if (s->FillStyle() != 1)
        s->setFillStyle(1);
}

void IMP_TexteGrise(const QString& Texte, float X, float Y, int16_t NbFinLigne,
                    const QString& Alignement, float Epaisseur, int32_t CouleurFondTexte,
                    float* Largeur)
{
    const float xAvant = IMP_XCourant();
    const float yAvant = IMP_YCourant();
    // Goes in as the least width of the background and comes out as the width used, so a caller
    // can pass it on to the next text. Null means no least width.
    float largeur = Largeur != nullptr ? *Largeur : 0.0f;
    const float texte = IMP_TexteWidth(Texte);
    if (texte > largeur) {
        const bool ecran = sortie() != nullptr && sortie()->SortieEcran();
        // The screen gets 3% more: a text of 2 inches has a background of 2.06. A width already
        // large enough is not stretched.
        largeur = ecran ? texte * 1.03f : texte;
        if (Largeur != nullptr)
            *Largeur = largeur;
    }
    if (X == kPositionCourante)
        X = IMP_XCourant();
    if (Y == kPositionCourante)
        Y = IMP_YCourant();
    // The background begins 0.01 inch before the text and is that much wider. With a width of 2, a
    // left text at 1 covers 0.99 to 3, and a right text at 5 covers 2.99 to 5.
    const float gauche = Alignement == QStringLiteral("GAUCHE") ? X - 0.01f : X - largeur - 0.01f;
    // Drawn before the text, which would otherwise lie under the grey.
    IMP_Rectangle(gauche, Y, largeur + 0.01f, IMP_TexteHeight(Texte),
                  Epaisseur == -1.0f ? std::nullopt : std::optional(Epaisseur), CouleurFondTexte);
    IMP_XCourant(xAvant);
    IMP_YCourant(yAvant);
    IMP_Texte(Texte, X, Y, NbFinLigne, Alignement);
}

void IMP_Cercle(float X, float Y, float Rayon, int32_t FillStyle, int16_t DrawWidth,
                int32_t FillColor, int32_t Couleur)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    if (Couleur == -1)
        Couleur = 0;
    s->setFillStyle(FillStyle);
    s->setDrawWidth(DrawWidth);
    // A filled circle takes two passes: the first fills it with style 0, the second draws the
    // contour with style 1. The FillStyle argument thus matters when no fill colour is given, and
    // then there is one pass.
    if (FillColor != -1) {
        s->setFillColor(FillColor);
        s->setFillStyle(0);
        s->Cercle(X * kPouce, Y * kPouce, Rayon * kPouce, Couleur, -1);
        s->setFillStyle(1);
    }
    s->Cercle(X * kPouce, Y * kPouce, Rayon * kPouce, Couleur, -1);
    s->setFillStyle(1);
}

// --- Page header -----------------------------------------------------------------------------

void IMP_Entete(const QString& Titre, const QString& Organisme, std::optional<int32_t> NoPage,
                float XGauche, rt::Label* EtiquettePage, bool ImprimerDate, bool ImprimerNoPage,
                const QString& TexteDate)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    EtatImpression& e = impression();
    if (ctx().ModeDeveloppement && s->GestionDesMarges() == 1)
        LIB_Message(QStringLiteral("IMP_Entete ne fonctionne pas avec la gestion des marges à la feuille"), 6);
    e.DescriptionImp = Titre;
    if (EtiquettePage != nullptr) {
        // The label shows the current page even when NoPage gives another number for the printed
        // header.
        EtiquettePage->setCaption(LIB_CStr(QVariant(e.NoPageCourante)));
        EtiquettePage->refresh();
    }
    const QString style = QStringLiteral("NORMAL GRAS");
    IMP_Police(10, style, false, QString(), -1);
    const float largeurPage = IMP_LargeurPage();
    // A given text is printed even with ImprimerDate off; without one the day's date is used. It
    // stands against the right edge at the top.
    if (!TexteDate.isEmpty() || ImprimerDate)
        IMP_Texte(TexteDate.isEmpty() ? LIB_DateToTexte() : TexteDate, largeurPage, 0.0f, 1,
                  QStringLiteral("DROITE"));
    // No Y is given, so the number goes on the line below the date, or at the current height when
    // no date was printed.
    if (ImprimerNoPage)
        IMP_Texte(QStringLiteral("Page ") + LIB_CStr(QVariant(NoPage.value_or(e.NoPageCourante))),
                  largeurPage, std::nullopt, 1, QStringLiteral("DROITE"));
    IMP_Police(12, style, false, QString(), -1);
    // Y goes back to 0 so that the left column starts level with the date. The title follows one
    // line down, and the two line ends after it leave a blank line before the page's body.
    IMP_Texte(Organisme, XGauche, 0.0f, 1);
    IMP_Texte(Titre, XGauche, std::nullopt, 2);
    // The body starts in this font, not in the bold one of the header.
    IMP_Police(10, QStringLiteral("NORMAL"), false, QString(), -1);
}

// --- Pictures --------------------------------------------------------------------------------

bool IMP_ChargerImage(const QString& NomImage, const QString& NomFichier)
{
    // The page range is not asked, so a picture loaded while a skipped page is current is there
    // for later pages.
    clsVorSortieImp* s = sortie();
    return s != nullptr && s->ChargerImage(NomImage, NomFichier);
}

void IMP_InfoImage(const QString& NomImage, float& Largeur, float& Hauteur)
{
    // Without a job both sizes keep the caller's values, so they should be set beforehand, as
    // IMP_Image does.
    if (const clsVorSortieImp* s = sortie())
        s->InfoImage(NomImage, Largeur, Hauteur);
}

void IMP_Image(const QString& NomImage, std::optional<float> X, std::optional<float> Y,
               std::optional<float> Largeur, std::optional<float> Hauteur, int16_t Mode,
               int16_t Ancrage)
{
    clsVorSortieImp* s = sortieActive();
    if (s == nullptr)
        return;
    if (!s->EstImageChargee(NomImage)) {
        LIB_Message(QStringLiteral("Image non chargée"), 6);
        return;
    }
    // A missing position is the current one, and a missing size is the picture's own, read just
    // below.
    const float x = X.value_or(s->CurrentX() / kPouce);
    const float y = Y.value_or(s->CurrentY() / kPouce);
    float ln = 0;
    float hn = 0;
    IMP_InfoImage(NomImage, ln, hn);
    const float l = Largeur.value_or(ln);
    const float h = Hauteur.value_or(hn);
    const bool ancrageValide = Ancrage >= 1 && Ancrage <= 5;
    switch (Mode) {
    case 1:
        s->ImprimerImage(NomImage, x, y, l, h, 0, 0, -1, -1);
        break;
    case 2: {
        // Ancrage indexes the two tables below, so a value outside 1 to 5 has to leave here.
        if (!ancrageValide)
            return;
        // What the frame cuts off. A 4 by 3 picture in a 2 by 2 frame has 2 and 1 to spare:
        // Ancrage 1 starts at (0, 0), 4 at (2, 1) and 5, the centre, at (1, 0.5).
        const float dx = ln - l;
        const float dy = hn - h;
        static constexpr float facteurX[] = {0, 1, 0, 1, 0.5f};
        static constexpr float facteurY[] = {0, 0, 1, 1, 0.5f};
        s->ImprimerImage(NomImage, x, y, l, h, dx * facteurX[Ancrage - 1],
                         dy * facteurY[Ancrage - 1], l, h);
        break;
    }
    case 3: {
        // The sizes are divisors below, so a picture without width or height is not drawn.
        if (!ancrageValide || ln <= 0 || hn <= 0)
            return;
        const float rL = l / ln;
        const float rH = h / hn;
        // The smaller ratio is used for both directions, which keeps the proportions and stays
        // within the frame.
        if (rH > rL) {
            // Fills the width; Ancrage places it up or down.
            const float hauteur = hn * rL;
            const float libre = h - hauteur;
            // A 4 by 2 picture in a 2 by 3 frame is drawn 2 by 1 with 2 free: 0 down for Ancrage 1
            // and 2, 2 down for 3 and 4, 1 down for 5.
            const float decale = Ancrage <= 2 ? 0 : Ancrage <= 4 ? libre : libre / 2;
            s->ImprimerImage(NomImage, x, y + decale, l, hauteur, 0, 0, -1, -1);
        } else {
            const float largeur = ln * rH;
            const float libre = l - largeur;
            // Here the height is filled: a 2 by 4 picture in a 3 by 2 frame is drawn 1 by 2 with 2
            // free, moved right by 2 for Ancrage 2 and 4 and by 1 for 5. Equal ratios come here
            // too, with nothing free.
            const float decale = Ancrage == 5 ? libre / 2 : (Ancrage == 2 || Ancrage == 4) ? libre : 0;
            s->ImprimerImage(NomImage, x + decale, y, largeur, h, 0, 0, -1, -1);
        }
        break;
    }
    default:
        break;
    }
}

} // namespace vora
