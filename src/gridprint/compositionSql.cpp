// The query grid's side of the page composition: its columns, and the rows of the print
// request block by block.
#include "gridprint/compositionSql.h"

#include "gridprint/exportgrille.h"
#include "gridprint/sourceLignesSql.h"

#include "grids/clsBrowser.h"
#include "print/libimpri.h"

#include "core/conversions.h"
#include "core/frmFlood.h"
#include "database/requetes.h"
#include "runtime/colors.h"

#include <algorithm>

namespace vora {

namespace {

// Supplies the shared page composition with a query grid's data: column facts come from the grid
// and its requests, cell text from the row source, which holds one block of rows at a time.
// xCommencerImpression prepares the source, xPremierBloc works out how many rows a page takes and
// loads that many, and xBlocSuivant loads again until no row comes. The text height, page height
// and extra header count in e_ must be set before the rows per page are worked out, since the
// result depends on them.
constexpr int kRangeesPageMax = 150;
// The height of a printed row of the query grid, in twips.
constexpr float kHauteurRangee = 239.811f;

} // namespace

CompositionGrilleSql::CompositionGrilleSql(const clsBrowser& grille, SourceLignesSql& source,
                                           const OptionsImpression& options, EtatImpressionGrille& etat)
    : CompositionGrille(options, etat), grille_(grille), source_(source)
{
}

int16_t CompositionGrilleSql::xNbColonnesGrille() const
{
    // Columns beyond the number the row source can hold are left out of the print.
    return std::min<int16_t>(LIB_CInt(LIB_InfoReq(grille_.NoRequete(), QStringLiteral("NBCHAMPS"))),
                             SourceLignesSql::kNbColonnes);
}

float CompositionGrilleSql::xLargeurTwips(int16_t colonne) const
{
    return colonne < xNbColonnesGrille() ? grille_.InfoColonne(colonne, 2).toFloat() : 0.0f;
}

QString CompositionGrilleSql::xTitreColonne(int16_t colonne) const
{
    // A code-table column is titled by its description's caption, after the code's. The
    // field is asked of the print request: the first page's titles come before the row
    // source reads its columns.
    const QString titre = grille_.DescEnteteCol(colonne);
    const QString nom = LIB_InfoReq(source_.NoReqImpression, QStringLiteral("NOM"), colonne).toString();
    // Cuts at the first comma only: "Code,Name" gives "Name" and "A,B,C" gives "B,C".
    if (xEstColonneTAB01(nom) && titre.contains(u','))
        return titre.mid(titre.indexOf(u',') + 1);
    return titre;
}

bool CompositionGrilleSql::xAligneADroite(int16_t colonne) const
{
    return grille_.InfoColonne(colonne, 3).toInt() == 1;
}

QStringList CompositionGrilleSql::xEntetesSup() const
{
    QStringList entrees;
    // The bound is inclusive: a count of 2 reads entries 0, 1 and 2, and -1 reads none.
    for (int16_t i = 0; i <= grille_.ImprimerGrilleNbChampEntete(); ++i)
        entrees.append(grille_.ImprimerGrilleChampEntete(i));
    return entrees;
}

float CompositionGrilleSql::xHauteurRangeeTwips() const
{
    return grille_.RowHeight();
}

float CompositionGrilleSql::xHauteurRangeePage() const
{
    // Every row is one line of text.
    return 2 * e_.HauteurTexte;
}

int16_t CompositionGrilleSql::xLignesRangee() const
{
    // Converts twips to inches (239.811 / 1440 is about 0.167) and divides by the text height,
    // which must therefore be set already.
    return static_cast<int16_t>(LIB_CInt(QVariant(double(kHauteurRangee) / 1440.0 / e_.HauteurTexte)));
}

int16_t CompositionGrilleSql::xCalculerNbRangeesPage()
{
    const float h = IMP_TexteHeight();
    // Simulates the page going down: the extra header lines, a fixed 0.575 inch and three text
    // lines come first, then rows are added while two text heights still fit. With h = 0.125, no
    // extra line and a page of 10 inches, y starts at 0.95 and may reach 9.75, which gives 71
    // rows. The limit of 150 also ends the loop if the text height is 0.
    float y = e_.NbLignesEntetesSup * h + 0.575f + 3 * h;
    int16_t n = 0;
    while (n < kRangeesPageMax && !(2 * h + y > e_.HauteurPage)) {
        ++n;
        y += h;
    }
    e_.NbRangeesBloc = n;
    return n;
}

void CompositionGrilleSql::xCommencerImpression()
{
    source_.NbLignesSup = e_.NbLignesSup;
    // The row source is shared with the export, so its settings are put back before any block is
    // loaded. Empty rows are wanted only for the printer (1) and the screen (2).
    source_.NbLignesSupDonnees = 0;
    source_.AjouterLignesVides = o_.Sortie == 1 || o_.Sortie == 2;
}

void CompositionGrilleSql::xFinirImpression()
{
    source_.xReinitLignes();
}

bool CompositionGrilleSql::bloc(int16_t n, int32_t& debut, int32_t& fin) const
{
    debut = 0;
    // Rows are numbered from 0 again in each block. A count of 0 or less gives an empty range and
    // false, which tells the caller that the rows are finished.
    fin = std::max<int16_t>(n, 0);
    return n > 0;
}

bool CompositionGrilleSql::xPremierBloc(int32_t& debut, int32_t& fin)
{
    return bloc(source_.xChargerLignes(xCalculerNbRangeesPage()), debut, fin);
}

bool CompositionGrilleSql::xBlocSuivant(int32_t& debut, int32_t& fin)
{
    return bloc(source_.xChargerLignes(), debut, fin);
}

StyleCellule CompositionGrilleSql::style(int32_t, int16_t) const
{
    StyleCellule s;
    s.BackColor = rt::vbWindowBackground;
    s.ForeColor = rt::vbWindowText;
    return s;
}

QString CompositionGrilleSql::xTexteCellule(int32_t rangee, int16_t colonne) const
{
    const QString& texte = source_.Cellule(rangee, colonne);
    // The mark is tested on the raw text, before line breaks are replaced. xCelluleMasquee makes
    // the same test, so that a masked cell can be told from an empty one.
    if (texte == kColonneNonVisible)
        return {};
    QString ligne = xRemplacerSautLigne(texte, QStringLiteral(" "));
    // xRemplacerSautLigne adds one replacement after the text as well, and this removes it: "a",
    // CR LF, "b" becomes "a b " and then "a b".
    ligne.chop(1);
    return ligne;
}

bool CompositionGrilleSql::xCelluleMasquee(int32_t rangee, int16_t colonne) const
{
    return source_.Cellule(rangee, colonne) == kColonneNonVisible;
}

void CompositionGrilleSql::xAfficherProgression(frmFlood* panneau, int32_t page) const
{
    if (panneau != nullptr && page > 1)
        panneau->AfficheLabel(QStringLiteral("LblPageImpression"), QString::number(page));
}

} // namespace vora
