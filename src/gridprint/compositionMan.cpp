// The hand-filled grid's side of the page composition: its columns, cells and styles, the row
// range as one block, the page estimate and the progress.
#include "gridprint/compositionMan.h"

#include "grids/clsBrowserMan.h"
#include "print/libimpri.h"

#include "core/conversions.h"
#include "core/frmFlood.h"

#include <algorithm>

namespace vora {

namespace {

// Feeds the page composition from a hand-filled grid: column facts, cell texts, styles and the row
// range as one block. During a print, colonnesGrille_ holds each column's number in the model and
// its look in the grid's own style, so that cells skip the lookup by position;
// xCommencerImpression fills it and xFinirImpression empties it. Outside that time the same
// methods ask the grid directly. The page total is an estimate, shown by the progress panel.
constexpr float kPouce = 1440.0f;

} // namespace

CompositionGrilleMan::CompositionGrilleMan(const clsBrowserMan& grille, const OptionsImpression& options,
                                           EtatImpressionGrille& etat)
    : CompositionGrille(options, etat), grille_(grille)
{
}

int16_t CompositionGrilleMan::xNbColonnesGrille() const
{
    return grille_.NbCol();
}

float CompositionGrilleMan::xLargeurTwips(int16_t colonne) const
{
    return grille_.LargeurCol(QVariant(static_cast<int>(colonne)));
}

QString CompositionGrilleMan::xTitreColonne(int16_t colonne) const
{
    return grille_.DescEnteteCol(QVariant(static_cast<int>(colonne)));
}

bool CompositionGrilleMan::xAligneADroite(int16_t colonne) const
{
    return grille_.Alignement(QVariant(static_cast<int>(colonne))) == 1;
}

bool CompositionGrilleMan::xCaseACocher(int16_t colonne) const
{
    constexpr int16_t kTypeCaseACocher = 4;
    const QVariant col(static_cast<int>(colonne));
    return grille_.TypeChamp(col) == kTypeCaseACocher && grille_.chkSelection(col);
}

int16_t CompositionGrilleMan::xNbLignesTitre() const
{
    return grille_.NbLigneEntete();
}

QStringList CompositionGrilleMan::xEntetesSup() const
{
    QStringList entrees;
    // The count is really the last index, hence the <=: a value of 2 gives three lines and -1
    // gives none.
    for (int16_t i = 0; i <= grille_.ImprimerGrilleNbChampEntete(); ++i)
        entrees.append(grille_.ImprimerGrilleChampEntete(QVariant(static_cast<int>(i))));
    return entrees;
}

int16_t CompositionGrilleMan::xPositionSeparateur() const
{
    return grille_.SplitterPos();
}

float CompositionGrilleMan::xHauteurRangeeTwips() const
{
    return float(grille_.RowHeight());
}

float CompositionGrilleMan::xHauteurRangeePage() const
{
    // One text line is added as a spare: 360 twips with a text height of 0.125 ask for 0.25 +
    // 0.125 = 0.375 inch.
    return xHauteurRangeeTwips() / kPouce + e_.HauteurTexte;
}

int16_t CompositionGrilleMan::xLignesRangee() const
{
    const float hauteurRangee = xHauteurRangeeTwips() / kPouce;
    // Has to stay in step with the line count in xImprimerCellule: fewer lines here would let the
    // next row overlap this one. HauteurTexte must be set before the call.
    return static_cast<int16_t>(LIB_CInt(QVariant(double(hauteurRangee) / e_.HauteurTexte)));
}

void CompositionGrilleMan::xCommencerImpression()
{
    const int16_t n = xNbColonnesGrille();
    colonnesGrille_.clear();
    colonnesGrille_.reserve(static_cast<size_t>(std::max<int16_t>(n, 0)));
    for (int16_t i = 0; i < n; ++i) {
        QString nom;
        colonnesGrille_.push_back(
            {grille_.Modele().xTrouverNoCol(QVariant(static_cast<int>(i)), nom), infoStyle(kStyleBrowser, i)});
    }
    // Relies on the page height, right limit and column counts that xPreparerMiseEnPage has
    // already filled.
    e_.NbPagesTotal = xCalculerNbPages();
}

void CompositionGrilleMan::xFinirImpression()
{
    colonnesGrille_.clear();
}

bool CompositionGrilleMan::xPremierBloc(int32_t& debut, int32_t& fin)
{
    // RangeeCourante still stands at RangDeb - 1 here, and RangeeFin is exclusive with the extra
    // lines included.
    debut = e_.RangeeCourante;
    fin = e_.RangeeFin;
    return debut < fin;
}

const clsColonneBrs* CompositionGrilleMan::colonneGrille(int16_t colonne) const
{
    if (colonne < 0 || static_cast<size_t>(colonne) >= colonnesGrille_.size())
        return nullptr;
    return grille_.Modele().Colonne(colonnesGrille_[static_cast<size_t>(colonne)].noCol);
}

QString CompositionGrilleMan::xTexteCellule(int32_t rangee, int16_t colonne) const
{
    if (const clsColonneBrs* c = colonneGrille(colonne))
        return grille_.Modele().GetChampAff(rangee, *c);
    return grille_.GetChampAff(rangee, QVariant(static_cast<int>(colonne)));
}

StyleCellule CompositionGrilleMan::infoStyle(const QString& nom, int16_t colonne) const
{
    StyleCellule s;
    grille_.InfoStyle(nom, colonne, s.BackColor, s.ForeColor, s.Bold, s.Italic);
    return s;
}

StyleCellule CompositionGrilleMan::style(int32_t rangee, int16_t colonne) const
{
    const clsColonneBrs* c = colonneGrille(colonne);
    if (c == nullptr)
        return infoStyle(grille_.GetStyle(rangee, QVariant(static_cast<int>(colonne))), colonne);
    // Most cells keep the grid's style: its look was read once for the column.
    const QString nom = grille_.Modele().GetStyle(rangee, *c);
    // A non-null c proves that colonne lies inside colonnesGrille_, so the index needs no check of
    // its own.
    return nom == kStyleBrowser ? colonnesGrille_[static_cast<size_t>(colonne)].styleGrille : infoStyle(nom, colonne);
}

int32_t CompositionGrilleMan::xCalculerNbPages()
{
    const float h = IMP_TexteHeight();
    const float entete = e_.NbLignesEntetesSup * h + 3 * h + 0.575f;
    const float rangee = xHauteurRangeeTwips() / kPouce;
    float y = entete;
    int32_t pages = 1;
    for (int32_t r = o_.RangeDeb; r <= o_.RangeFin; ++r) {
        // With h = 0.125, no extra header lines, rows of 0.25 and a page of 10, the header takes
        // 0.95 and the 36th row fails on 0.375 + 9.7 > 10. A page thus holds 35 rows, 100 rows
        // make 3 pages, and two horizontal pages give 6.
        if (rangee + h + y > e_.HauteurPage) {
            ++pages;
            y = entete;
        }
        y += rangee;
    }
    return pages * xCalculerNbPagesHorizontales();
}

void CompositionGrilleMan::xAfficherProgression(frmFlood* panneau, int32_t page) const
{
    if (panneau == nullptr)
        return;
    // The estimate can fall short of the pages really printed; raising it to the current page
    // avoids a label such as 7 / 6 and keeps the gauge within its total.
    const int32_t total = std::max(e_.NbPagesTotal, page);
    panneau->AfficheLabel(QStringLiteral("LblPageImpression"),
                          QString::number(page) + QStringLiteral(" / ") + QString::number(total));
    panneau->AfficheFlood(QStringLiteral("FldPageImpression"), page, total);
}

} // namespace vora
