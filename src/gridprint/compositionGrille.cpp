// Page composition of a grid's print: state, width checks, horizontal page count, pages.
#include "gridprint/compositionGrille.h"

#include "gridprint/entetesImpression.h"

#include "print/libimpri.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/message.h"
#include "core/textes.h"

#include <algorithm>

namespace vora {

namespace {

// Lays a grid out on the open print job, one band of rows after another, each across its
// horizontal pages. ImprimerGrille prepares the print state e_, measures the text, checks the
// widths, then walks the rows, breaking downwards on the page height and sideways on LimiteDroite.
// xImprimerEntetePage repeats the sideways test so that titles and cells break at the same column,
// and the horizontal page count simulates it without printing. What depends on the grid comes from
// virtual methods; Impression reads the column facts once per print.
constexpr float kPouce = 1440.0f;
constexpr float kColonneReduite = 150.0f;

} // namespace

bool xColonneSelectionnee(const QString& ListeColonnesImp, int16_t colonne)
{
    // The number is searched with its tildes, so column 1 does not match the 12 of ~12~; the list
    // therefore needs a tilde at both ends too.
    return ListeColonnesImp.contains(u'~' + QString::number(colonne) + u'~');
}

bool xColonneImprimable(const OptionsImpression& o, int16_t colonne, float largeurTwips)
{
    return xColonneSelectionnee(o.ListeColonnesImp, colonne) && (!o.ColonnesReduites || largeurTwips > kColonneReduite);
}

// The options are copied but the state is shared: etat must outlive this object, and its owner
// sees the changes made here.
CompositionGrille::CompositionGrille(const OptionsImpression& options, EtatImpressionGrille& etat)
    : o_(options), e_(etat)
{
}

// For the time of one print: the columns' facts read once, and the grid's own start and end.
class CompositionGrille::Impression {
public:
    explicit Impression(CompositionGrille& c) : c_(c)
    {
        const int16_t n = c_.xNbColonnesGrille();
        c_.colonnes_.clear();
        c_.colonnes_.reserve(static_cast<size_t>(std::max<int16_t>(n, 0)));
        for (int16_t i = 0; i < n; ++i) {
            const float w = c_.xLargeurTwips(i);
            c_.colonnes_.push_back({w, xColonneImprimable(c_.o_, i, w), c_.xAligneADroite(i), c_.xCaseACocher(i)});
        }
    }
    // Runs on each way out of ImprimerGrille, a refused width check or an exception included. Once
    // colonnes_ is empty, questions about a column go to the grid again.
    ~Impression()
    {
        c_.xFinirImpression();
        c_.colonnes_.clear();
    }
    Impression(const Impression&) = delete;
    Impression& operator=(const Impression&) = delete;

private:
    CompositionGrille& c_;
};

// Null outside a print or for a column out of range; the callers then ask the grid. The pointer
// holds only until colonnes_ changes.
const CompositionGrille::Colonne* CompositionGrille::colonneLue(int16_t colonne) const
{
    if (colonne < 0 || static_cast<size_t>(colonne) >= colonnes_.size())
        return nullptr;
    return &colonnes_[static_cast<size_t>(colonne)];
}

float CompositionGrille::largeur(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return (lue != nullptr ? lue->largeurTwips : xLargeurTwips(colonne)) / kPouce;
}

bool CompositionGrille::droite(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? lue->droite : xAligneADroite(colonne);
}

bool CompositionGrille::caseACocher(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? lue->caseACocher : xCaseACocher(colonne);
}

bool CompositionGrille::xImprimable(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? lue->imprimable : xColonneImprimable(o_, colonne, xLargeurTwips(colonne));
}

int16_t CompositionGrille::xNbColonnesImprimables() const
{
    int16_t n = 0;
    for (int16_t c = 0; c < xNbColonnesGrille(); ++c)
        if (xImprimable(c))
            ++n;
    return n;
}

void CompositionGrille::policeCellule(const StyleCellule& s) const
{
    // RangeeFin is exclusive, so the total is the row just before it, extra lines counted; it
    // prints bold whatever the cell's style.
    if (o_.ImpLigneTotal && e_.RangeeCourante == e_.RangeeFin - 1) {
        IMP_Police(8, QStringLiteral("GRAS"));
        return;
    }
    QString style = QStringLiteral("NORMAL");
    if (s.Bold && s.Italic)
        style = QStringLiteral("GRASITALIQUE");
    else if (s.Bold)
        style = QStringLiteral("GRAS");
    else if (s.Italic)
        style = QStringLiteral("ITALIQUE");
    IMP_Police(0, style);
}

void CompositionGrille::xPreparerMiseEnPage(bool AjouterLignesSup)
{
    e_.OmbrageOuSeparation = o_.ImpIntervalleOmbrage || o_.LignesHorizontales;
    e_.ImprimerLignesHor = o_.LignesHorizontales;
    e_.ImprimerOmbrage = o_.ImpIntervalleOmbrage;
    e_.ImprimerLignesVert = o_.LignesVerticales;
    e_.OmbragerEntete = o_.OmbragerEntete;
    e_.OmbragerColFixe = o_.OmbragerColFixe;
    e_.ImprimerBordure = o_.ImprimerBordure;
    e_.ImpressionEcran = o_.Sortie == 2;
    e_.HauteurPage = IMP_HauteurPage();
    e_.LimiteDroite = IMP_LargeurPage() - (o_.MargeDroite + o_.MargeGauche);
    e_.IntervalleOmbrage = o_.IntervalleOmbrage;
    e_.IntervalleLigneHor = o_.IntervalleLigneHor;
    e_.NbRangeesPage = 0;
    e_.DerniereColonne = o_.DerniereColonne;
    // Resets RangeeFin from the options, so it must come before the extra lines are added; this
    // also keeps a second call from adding them twice.
    xInitialiserEtatImpression();
    if (AjouterLignesSup) {
        e_.NbLignesSup = o_.LignesSup;
        e_.RangeeFin += e_.NbLignesSup;
    }
}

void CompositionGrille::xInitialiserEtatImpression()
{
    e_.ColonneCourante = 0;
    e_.NbColonnes = xNbColonnesGrille();
    // RangDeb counts from 1 and the rows from 0, while RangeeFin is exclusive: 1 to 10 gives rows
    // 0 to 9.
    e_.RangeeCourante = o_.RangeDeb - 1;
    e_.RangeeFin = o_.RangeFin;
    // The grid's splitter may stand past the columns it has: the fixed columns end at the
    // last grid column.
    const int16_t fixes = o_.TypeColonneFixe == 1 ? xPositionSeparateur() : o_.ColonneFixe;
    e_.NbColonnesFixes = std::clamp<int16_t>(fixes, 0, e_.NbColonnes);
}

// The fixed columns are the first NbColonnesFixes printable ones, not the first by index. Two of 1
// inch with margins of 0.25 give 2 x 1.05 + 0.5 + 0.1 = 2.7. TotalFixe is filled even when the
// check refuses.
bool CompositionGrille::xVerifierLargeurColonnesFixes(float& TotalFixe)
{
    float total = 0;
    int16_t n = 0;
    for (int16_t c = 0; c < e_.NbColonnes && n < e_.NbColonnesFixes; ++c) {
        if (xImprimable(c)) {
            total += largeur(c) + 0.05f;
            ++n;
        }
    }
    TotalFixe = total + o_.MargeGauche + o_.MargeDroite + 0.1f;
    if (IMP_LargeurPage() >= TotalFixe)
        return true;
    LIB_Message(EntLib(2704) + LIB_SautLigne(1) + EntLib(2705), 6);
    return false;
}

// ImprimerGrille relies on this check: the first column after the repeated fixed ones is printed
// without another test of its width.
bool CompositionGrille::xVerifierLargeurColonnes(float TotalFixe)
{
    const float page = IMP_LargeurPage();
    int16_t fixes = 0;
    for (int16_t c = 0; c < e_.NbColonnes; ++c) {
        // A fixed column is in TotalFixe already: it never stands beside itself.
        if (fixes < e_.NbColonnesFixes && xImprimable(c)) {
            ++fixes;
            continue;
        }
        if (!xColonneSelectionnee(o_.ListeColonnesImp, c))
            continue;
        if (page >= largeur(c) + 0.05f + TotalFixe)
            continue;
        LIB_Message(EntLib(1775) + u' '
                        + xDerniereLigneTexte(xTitreColonne(c)) + u' '
                        + EntLib(2702) + LIB_SautLigne(1) + EntLib(2703),
                    6);
        return false;
    }
    return true;
}

// Needs the column counts and LimiteDroite set by xPreparerMiseEnPage. With LimiteDroite 7.5, a
// left margin of 0.5, no fixed columns and five columns of 2 inches, x goes 0.5, 2.525, 4.55,
// 6.575; the fourth column would need 8.675, so it opens page 2 and the result is 2.
int32_t CompositionGrille::xCalculerNbPagesHorizontales() const
{
    float x = o_.MargeGauche;
    int32_t pages = 1;
    bool pageOccupee = false;
    for (int16_t c = 0; c < e_.NbColonnes; ++c) {
        if (!xImprimable(c))
            continue;
        const float w = largeur(c);
        // The first column of a page is printed there even when too wide (ImprimerGrille).
        if (pageOccupee && w + x + 0.1f > e_.LimiteDroite) {
            ++pages;
            x = o_.MargeGauche;
            int16_t n = 0;
            for (int16_t f = 0; f < e_.NbColonnes && n < e_.NbColonnesFixes; ++f) {
                if (xImprimable(f)) {
                    x += largeur(f) + 0.025f;
                    ++n;
                }
            }
        }
        x += w + 0.025f;
        pageOccupee = true;
    }
    return pages;
}

// Only picks the border or the separator for the cell's right side; the page break itself is
// decided in the walk. colonne + 1 may lie past the columns read, and largeur then asks the grid.
bool CompositionGrille::derniere(int16_t colonne, float x) const
{
    return colonne == e_.DerniereColonne || largeur(colonne) + x + largeur(colonne + 1) + 0.2f > e_.LimiteDroite;
}

bool CompositionGrille::ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau)
{
    const Impression impression(*this);
    xPreparerMiseEnPage(true);
    e_.ColonnesRestantes = false;
    e_.PageEntamee = false;
    // The font is set before measuring, because HauteurTexte decides how many text lines a cell
    // gets; xCommencerImpression comes after both so that it can count on them.
    IMP_Police(8, QStringLiteral("NORMAL"));
    e_.HauteurTexte = IMP_TexteHeight();
    xCommencerImpression();
    float totalFixe = 0;
    if (!xVerifierLargeurColonnesFixes(totalFixe) || !xVerifierLargeurColonnes(totalFixe))
        return false;

    int32_t page = 1;
    int16_t premiereColonne = 0;
    int16_t colonneCoupure = 0;
    int16_t nbLignes = 0;
    xAfficherProgression(panneau, page);
    xImprimerEntetePage(o_.TitreImpression, premiereColonne);
    int32_t debut = 0;
    int32_t fin = 0;
    bool rangees = xPremierBloc(debut, fin);
    IMP_FinLigne(1);
    IMP_Police(8, QStringLiteral("NORMAL"));

    const float hauteurRangee = xHauteurRangeePage();
    const int16_t lignesRangee = xLignesRangee();
    const bool fixesPremierePage = xFixesSurPremierePage();
    int32_t premiereRangeeBande = debut;
    e_.RangeeCourante = debut;
    // Declared outside the loop because, after a row, it holds the row's right end, which gives
    // the closing border line its length.
    float x = o_.MargeGauche;
    // With one block of 50 rows, 40 to a page and two horizontal pages, the order is rows 0-39
    // left, 0-39 right, 40-49 left, 40-49 right. premiereRangeeBande keeps the row to go back to,
    // colonneCoupure the column to resume at.
    while (rangees) {
        if (AnnulerPrint)
            return true;
        const bool blocFini = e_.RangeeCourante >= fin;
        const bool pagePleine = e_.NbRangeesPage > 0 && hauteurRangee + IMP_YCourant() > e_.HauteurPage;
        if (blocFini || pagePleine) {
            // A block printed across all its horizontal pages: the next one, or the end.
            if (blocFini && !e_.ColonnesRestantes) {
                // A further block opens a new page, even when the current one has room left.
                if (!xBlocSuivant(debut, fin))
                    break;
                e_.RangeeCourante = debut;
            }
            if (e_.ImprimerBordure)
                IMP_LigneHorizontale(o_.MargeGauche + 0.025f, IMP_YCourant(), x - o_.MargeGauche);
            e_.NbRangeesPage = 0;
            if (e_.ColonnesRestantes) {
                // The next horizontal page of the band, from the same block.
                premiereColonne = colonneCoupure;
                e_.RangeeCourante = premiereRangeeBande;
            } else {
                // A new band, where the last one stopped.
                premiereRangeeBande = e_.RangeeCourante;
                premiereColonne = 0;
                colonneCoupure = 0;
            }
            e_.ColonnesRestantes = false;
            // This call can turn AnnulerPrint on; the continue then reaches the return at the top
            // of the loop before another header is printed.
            IMP_NouvellePage(&AnnulerPrint);
            e_.PageEntamee = false;
            if (AnnulerPrint)
                continue;
            ++page;
            xAfficherProgression(panneau, page);
            xImprimerEntetePage(o_.TitreImpression, premiereColonne);
            IMP_FinLigne(1);
        }

        const int32_t r = e_.RangeeCourante;
        x = o_.MargeGauche;
        e_.ColonneCourante = premiereColonne;
        e_.ColonnesRestantes = false;
        bool fixesAFaire = fixesPremierePage || premiereColonne > 0;
        bool aucuneCellule = true;
        while (!AnnulerPrint && e_.ColonneCourante < e_.NbColonnes && !e_.ColonnesRestantes) {
            const int16_t c = e_.ColonneCourante;
            if (xImprimable(c) && !xCelluleMasquee(r, c)) {
                const StyleCellule st = style(r, c);
                // The first column of a horizontal page is printed even when it does not fit
                // (it passed the width check): otherwise every next page would start on it.
                if (!aucuneCellule && largeur(c) + x + 0.1f > e_.LimiteDroite) {
                    // Ends the row's walk; colonneCoupure has kept c, so the increment below does
                    // not lose the column.
                    e_.ColonnesRestantes = true;
                    colonneCoupure = c;
                } else {
                    e_.PageEntamee = true;
                    int16_t derniereFixe = -1;
                    // The fixed cells go ahead of column c and clear aucuneCellule, so the left
                    // border is drawn only at the first of them.
                    if (fixesAFaire) {
                        int16_t n = 0;
                        for (int16_t f = 0; f < e_.NbColonnes && n < e_.NbColonnesFixes; ++f) {
                            if (!xImprimable(f))
                                continue;
                            const StyleCellule sf = style(r, f);
                            policeCellule(sf);
                            xImprimerCellule(xTexteCellule(r, f), f, x, sf, nbLignes, false, false, n == 0, false,
                                             true);
                            ++n;
                            derniereFixe = f;
                            aucuneCellule = false;
                        }
                        fixesAFaire = false;
                    }
                    // The fixed columns just printed are not printed again by the walk.
                    if (c <= derniereFixe) {
                        // The increment below then steps past the last fixed column: with columns
                        // 0 and 1 fixed, the walk goes on at 2.
                        e_.ColonneCourante = derniereFixe;
                    } else {
                        policeCellule(st);
                        const bool dernier = derniere(c, x);
                        xImprimerCellule(xTexteCellule(r, c), c, x, st, nbLignes, false, false, aucuneCellule,
                                         dernier, false);
                        aucuneCellule = false;
                    }
                }
            }
            ++e_.ColonneCourante;
            IMP_Police(0, QStringLiteral("NORMAL"));
        }
        // Each cell went back to the row's top, so the height of the whole row is advanced here,
        // once.
        IMP_FinLigne(lignesRangee);
        ++e_.NbRangeesPage;
        ++e_.RangeeCourante;
    }
    if (!AnnulerPrint && e_.ImprimerBordure)
        IMP_LigneHorizontale(o_.MargeGauche + 0.025f, IMP_YCourant(), x - o_.MargeGauche);
    return true;
}

void CompositionGrille::xImprimerEntetePage(const QString& titre, int16_t premiereColonne)
{
    QString organisme = o_.OrganismeImpression;
    IMP_Entete(titre, organisme, std::nullopt, o_.MargeGauche, nullptr, true, true, QString());
    if (o_.ImprimerEntetesSup)
        e_.NbLignesEntetesSup = xImprimerEntetesSup(xEntetesSup(), o_.MargeGauche, o_.MargeDroite);
    IMP_Police(8, QStringLiteral("GRAS"));
    float x = o_.MargeGauche;
    // On the first page the fixed columns go through the ordinary walk, marked as fixed by
    // compteur < NbColonnesFixes; on a continuation page they are printed ahead of it.
    bool fixesAFaire = premiereColonne > 0;
    int16_t compteur = 0;
    int16_t nbLignes = 0;
    for (int16_t c = premiereColonne; c < e_.NbColonnes; ++c) {
        if (!xImprimable(c))
            continue;
        const StyleCellule st = style(1, c);
        if (compteur > 0 && largeur(c) + x + 0.1f > e_.LimiteDroite)
            break;
        int16_t derniereFixe = -1;
        if (fixesAFaire) {
            int16_t n = 0;
            for (int16_t f = 0; f < e_.NbColonnes && n < e_.NbColonnesFixes; ++f) {
                if (!xImprimable(f))
                    continue;
                xImprimerCellule(xTitreColonne(f), f, x, style(e_.RangeeCourante, f), nbLignes, true, true, n == 0,
                                 false, true);
                ++n;
                ++compteur;
                derniereFixe = f;
            }
            fixesAFaire = false;
        }
        // As in the rows: the fixed titles just printed are not printed again.
        if (c <= derniereFixe) {
            c = derniereFixe;
            continue;
        }
        const bool fin = derniere(c, x);
        xImprimerCellule(xTitreColonne(c), c, x, st, nbLignes, true, true, compteur == 0, fin,
                         compteur < e_.NbColonnesFixes);
        ++compteur;
    }
    IMP_Police(8, QStringLiteral("GRAS"));
    // The title cells return to their top line and ImprimerGrille adds one line itself: a
    // three-line title advances 2 here and 1 there. nbLignes stays 0 when no title is printed,
    // hence the max.
    IMP_FinLigne(static_cast<int16_t>(std::max(0, nbLignes - 1)));
}

} // namespace vora
