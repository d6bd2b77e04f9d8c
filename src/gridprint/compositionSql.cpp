// Page composition of a query grid's print, block by block from the print request.
#include "gridprint/compositionSql.h"

#include "gridprint/frmParamImpBrs.h"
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

constexpr int kRangeesPageMax = 150;
// The height of a printed row of the query grid, in twips.
constexpr float kHauteurRangee = 239.811f;

} // namespace

CompositionGrilleSql::CompositionGrilleSql(const clsBrowser& grille, SourceLignesSql& source,
                                           const OptionsImpression& options, EtatImpressionGrille& etat)
    : CompositionGrilleMan(options, etat), grille_(grille), source_(source)
{
}

int16_t CompositionGrilleSql::xNbColonnesGrille() const
{
    return std::min<int16_t>(LIB_CInt(LIB_InfoReq(grille_.NoRequete(), QStringLiteral("NBCHAMPS"))),
                             SourceLignesSql::kNbColonnes);
}

float CompositionGrilleSql::xLargeurTwips(int16_t colonne) const
{
    return colonne < xNbColonnesGrille() ? grille_.InfoColonne(colonne, 2).toFloat() : 0.0f;
}

QString CompositionGrilleSql::xTitreColonne(int16_t colonne) const
{
    // A code-table column is titled by its description's caption, after the code's.
    const QString titre = grille_.DescEnteteCol(colonne);
    const QList<ColonneImp>& colonnes = source_.ColonnesImp();
    if (colonne < colonnes.size() && xEstColonneTAB01(colonnes[colonne].Nom) && titre.contains(u','))
        return titre.mid(titre.indexOf(u',') + 1);
    return titre;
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
    if (texte == kColonneNonVisible)
        return {};
    QString ligne = xRemplacerSautLigne(texte, QStringLiteral(" "));
    ligne.chop(1);
    return ligne;
}

float CompositionGrilleSql::xHauteurRangeeTwips() const
{
    return grille_.RowHeight();
}

bool CompositionGrilleSql::xAligneADroite(int16_t colonne) const
{
    return grille_.InfoColonne(colonne, 3).toInt() == 1;
}

QStringList CompositionGrilleSql::xEntetesSup() const
{
    QStringList entrees;
    for (int16_t i = 0; i <= grille_.ImprimerGrilleNbChampEntete(); ++i)
        entrees.append(grille_.ImprimerGrilleChampEntete(i));
    return entrees;
}

void CompositionGrilleSql::xInitialiserEtatImpression()
{
    e_.ColonneCourante = 0;
    e_.NbColonnes = xNbColonnesGrille();
    e_.RangeeCourante = 0;
    e_.RangeeFin = 0;
    e_.NbColonnesFixes = std::clamp<int16_t>(o_.ColonneFixe, 0, e_.NbColonnes);
}

int16_t CompositionGrilleSql::xCalculerNbRangeesPage()
{
    const float h = IMP_TexteHeight();
    float y = e_.NbLignesEntetesSup * h + 0.575f + 3 * h;
    int16_t n = 0;
    while (n < kRangeesPageMax && !(2 * h + y > e_.HauteurPage)) {
        ++n;
        y += h;
    }
    e_.NbRangeesBloc = n;
    return n;
}

bool CompositionGrilleSql::ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau)
{
    xPreparerMiseEnPage(true);
    source_.NbLignesSup = e_.NbLignesSup;
    source_.NbLignesSupDonnees = 0;
    source_.AjouterLignesVides = o_.Sortie == 1 || o_.Sortie == 2;
    e_.ColonnesRestantes = false;
    e_.PageEntamee = false;
    IMP_Police(8, QStringLiteral("NORMAL"));
    e_.HauteurTexte = IMP_TexteHeight();
    float totalFixe = 0;
    if (!xVerifierLargeurColonnesFixes(totalFixe) || !xVerifierLargeurColonnes(totalFixe)) {
        source_.xReinitLignes();
        return false;
    }

    int32_t page = 1;
    int16_t premiereColonne = 0;
    int16_t colonneCoupure = 0;
    int32_t premiereRangeeBande = 0;
    bool fixesAFaire = true;
    int16_t nbLignes = 0;
    xImprimerEntetePage(o_.TitreImpression, premiereColonne);
    int16_t n = source_.xChargerLignes(xCalculerNbRangeesPage());
    IMP_FinLigne(1);
    IMP_Police(8, QStringLiteral("NORMAL"));

    const auto lignesRangee = static_cast<int16_t>(LIB_CInt(QVariant(double(kHauteurRangee) / 1440.0 / e_.HauteurTexte)));
    float x = o_.MargeGauche;
    e_.RangeeCourante = 0;
    while (n > 0) {
        if (AnnulerPrint)
            return true;
        const bool blocFini = e_.RangeeCourante >= n;
        const bool pagePleine = e_.NbRangeesPage > 0 && IMP_YCourant() + 2 * e_.HauteurTexte > e_.HauteurPage;
        if (blocFini || pagePleine) {
            if (e_.ImprimerBordure)
                IMP_LigneHorizontale(o_.MargeGauche + 0.025f, IMP_YCourant(), x - o_.MargeGauche);
            e_.NbRangeesPage = 0;
            if (e_.ColonnesRestantes) {
                // The next horizontal page of the band, from the buffer.
                e_.RangeeCourante = premiereRangeeBande;
                premiereColonne = colonneCoupure;
            } else {
                premiereColonne = 0;
                colonneCoupure = 0;
                if (blocFini) {
                    n = source_.xChargerLignes();
                    e_.RangeeCourante = 0;
                }
                // A page that filled before its block ended goes on with the block's rows.
                premiereRangeeBande = e_.RangeeCourante;
            }
            e_.ColonnesRestantes = false;
            if (n <= 0)
                break;
            IMP_NouvellePage(&AnnulerPrint);
            e_.PageEntamee = false;
            if (AnnulerPrint)
                continue;
            ++page;
            if (panneau != nullptr)
                panneau->AfficheLabel(QStringLiteral("LblPageImpression"), QString::number(page));
            xImprimerEntetePage(o_.TitreImpression, premiereColonne);
            IMP_FinLigne(1);
        }

        const int32_t r = e_.RangeeCourante;
        x = o_.MargeGauche;
        e_.ColonneCourante = premiereColonne;
        e_.ColonnesRestantes = false;
        bool aucuneCellule = true;
        while (!AnnulerPrint && e_.ColonneCourante < e_.NbColonnes && !e_.ColonnesRestantes) {
            const int16_t c = e_.ColonneCourante;
            if (xImprimable(c) && source_.Cellule(r, c) != kColonneNonVisible) {
                if (!aucuneCellule && largeur(c) + x + 0.1f > e_.LimiteDroite) {
                    e_.ColonnesRestantes = true;
                    colonneCoupure = c;
                } else {
                    e_.PageEntamee = true;
                    int16_t derniereFixe = -1;
                    if (fixesAFaire) {
                        int16_t nbFixes = 0;
                        for (int16_t f = 0; f < e_.NbColonnes && nbFixes < e_.NbColonnesFixes; ++f) {
                            if (!xImprimable(f))
                                continue;
                            const StyleCellule sf = style(r, f);
                            xImprimerCellule(xTexteCellule(r, f), f, x, sf, nbLignes, false, false, nbFixes == 0,
                                             false, true);
                            ++nbFixes;
                            derniereFixe = f;
                            aucuneCellule = false;
                        }
                        fixesAFaire = false;
                    }
                    // The fixed columns just printed are not printed again by the walk.
                    if (c <= derniereFixe) {
                        e_.ColonneCourante = derniereFixe;
                    } else {
                        const bool fin = derniere(c, x);
                        xImprimerCellule(xTexteCellule(r, c), c, x, style(r, c), nbLignes, false, false, aucuneCellule,
                                         fin, false);
                        aucuneCellule = false;
                    }
                }
            }
            ++e_.ColonneCourante;
            IMP_Police(0, QStringLiteral("NORMAL"));
        }
        IMP_FinLigne(lignesRangee);
        ++e_.NbRangeesPage;
        ++e_.RangeeCourante;
        fixesAFaire = true;
    }
    source_.xReinitLignes();
    if (!AnnulerPrint && e_.ImprimerBordure)
        IMP_LigneHorizontale(o_.MargeGauche + 0.025f, IMP_YCourant(), x - o_.MargeGauche);
    return true;
}

} // namespace vora
