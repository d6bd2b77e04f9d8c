// Page composition of a hand-filled grid's print: state, width checks, page counts, pages.
#include "gridprint/compositionMan.h"

#include "gridprint/entetesImpression.h"

#include "grids/clsBrowserMan.h"
#include "print/libimpri.h"

#include "core/catalogue.h"
#include "core/conversions.h"
#include "core/frmFlood.h"
#include "core/message.h"
#include "core/textes.h"

#include <algorithm>

namespace vora {

namespace {

constexpr float kPouce = 1440.0f;
constexpr float kColonneReduite = 150.0f;

} // namespace

bool xColonneSelectionnee(const QString& ListeColonnesImp, int16_t colonne)
{
    return ListeColonnesImp.contains(u'~' + QString::number(colonne) + u'~');
}

bool xColonneImprimable(const OptionsImpression& o, int16_t colonne, float largeurTwips)
{
    return xColonneSelectionnee(o.ListeColonnesImp, colonne) && (!o.ColonnesReduites || largeurTwips > kColonneReduite);
}

CompositionGrilleMan::CompositionGrilleMan(const clsBrowserMan& grille, const OptionsImpression& options,
                                           EtatImpressionGrille& etat)
    : o_(options), e_(etat), grille_(&grille)
{
}

CompositionGrilleMan::CompositionGrilleMan(const OptionsImpression& options, EtatImpressionGrille& etat)
    : o_(options), e_(etat)
{
}

int16_t CompositionGrilleMan::xNbColonnesGrille() const
{
    return grille_->NbCol();
}

float CompositionGrilleMan::xLargeurTwips(int16_t colonne) const
{
    return grille_->LargeurCol(QVariant(static_cast<int>(colonne)));
}

QString CompositionGrilleMan::xTitreColonne(int16_t colonne) const
{
    return grille_->DescEnteteCol(QVariant(static_cast<int>(colonne)));
}

QString CompositionGrilleMan::xTexteCellule(int32_t rangee, int16_t colonne) const
{
    if (const clsColonneBrs* c = colonneGrille(colonne))
        return grille_->Modele().GetChampAff(rangee, *c);
    return grille_->GetChampAff(rangee, QVariant(static_cast<int>(colonne)));
}

float CompositionGrilleMan::xHauteurRangeeTwips() const
{
    return float(grille_->RowHeight());
}

int16_t CompositionGrilleMan::xNbLignesTitre() const
{
    return grille_->NbLigneEntete();
}

bool CompositionGrilleMan::xAligneADroite(int16_t colonne) const
{
    return grille_->Alignement(QVariant(static_cast<int>(colonne))) == 1;
}

bool CompositionGrilleMan::xCaseACocher(int16_t colonne) const
{
    constexpr int16_t kTypeCaseACocher = 4;
    const QVariant col(static_cast<int>(colonne));
    return grille_->TypeChamp(col) == kTypeCaseACocher && grille_->chkSelection(col);
}

QStringList CompositionGrilleMan::xEntetesSup() const
{
    QStringList entrees;
    for (int16_t i = 0; i <= grille_->ImprimerGrilleNbChampEntete(); ++i)
        entrees.append(grille_->ImprimerGrilleChampEntete(QVariant(static_cast<int>(i))));
    return entrees;
}

// Fills the columns' facts for the time of one print, and forgets them after it.
class CompositionGrilleMan::ColonnesLues {
public:
    explicit ColonnesLues(CompositionGrilleMan& c) : c_(c)
    {
        const int16_t n = c_.xNbColonnesGrille();
        c_.colonnes_.clear();
        c_.colonnes_.reserve(static_cast<size_t>(std::max<int16_t>(n, 0)));
        for (int16_t i = 0; i < n; ++i) {
            const float w = c_.xLargeurTwips(i);
            QString nom;
            c_.colonnes_.push_back({w, xColonneImprimable(c_.o_, i, w), c_.xAligneADroite(i), c_.xCaseACocher(i),
                                    c_.grille_->Modele().xTrouverNoCol(QVariant(static_cast<int>(i)), nom),
                                    c_.infoStyle(kStyleBrowser, i)});
        }
    }
    ~ColonnesLues() { c_.colonnes_.clear(); }
    ColonnesLues(const ColonnesLues&) = delete;
    ColonnesLues& operator=(const ColonnesLues&) = delete;

private:
    CompositionGrilleMan& c_;
};

const CompositionGrilleMan::Colonne* CompositionGrilleMan::colonneLue(int16_t colonne) const
{
    if (colonne < 0 || static_cast<size_t>(colonne) >= colonnes_.size())
        return nullptr;
    return &colonnes_[static_cast<size_t>(colonne)];
}

const clsColonneBrs* CompositionGrilleMan::colonneGrille(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? grille_->Modele().Colonne(lue->noCol) : nullptr;
}

float CompositionGrilleMan::largeur(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return (lue != nullptr ? lue->largeurTwips : xLargeurTwips(colonne)) / kPouce;
}

bool CompositionGrilleMan::droite(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? lue->droite : xAligneADroite(colonne);
}

bool CompositionGrilleMan::caseACocher(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? lue->caseACocher : xCaseACocher(colonne);
}

bool CompositionGrilleMan::xImprimable(int16_t colonne) const
{
    const Colonne* lue = colonneLue(colonne);
    return lue != nullptr ? lue->imprimable : xColonneImprimable(o_, colonne, xLargeurTwips(colonne));
}

int16_t CompositionGrilleMan::xNbColonnesImprimables() const
{
    int16_t n = 0;
    for (int16_t c = 0; c < xNbColonnesGrille(); ++c)
        if (xImprimable(c))
            ++n;
    return n;
}

StyleCellule CompositionGrilleMan::infoStyle(const QString& nom, int16_t colonne) const
{
    StyleCellule s;
    grille_->InfoStyle(nom, colonne, s.BackColor, s.ForeColor, s.Bold, s.Italic);
    return s;
}

StyleCellule CompositionGrilleMan::style(int32_t rangee, int16_t colonne) const
{
    const clsColonneBrs* c = colonneGrille(colonne);
    if (c == nullptr)
        return infoStyle(grille_->GetStyle(rangee, QVariant(static_cast<int>(colonne))), colonne);
    // Most cells keep the grid's style: its look was read once for the column.
    const QString nom = grille_->Modele().GetStyle(rangee, *c);
    return nom == kStyleBrowser ? colonneLue(colonne)->styleGrille : infoStyle(nom, colonne);
}

void CompositionGrilleMan::policeCellule(const StyleCellule& s) const
{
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

void CompositionGrilleMan::xPreparerMiseEnPage(bool AjouterLignesSup)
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
    xInitialiserEtatImpression();
    if (AjouterLignesSup) {
        e_.NbLignesSup = o_.LignesSup;
        e_.RangeeFin += e_.NbLignesSup;
    }
}

void CompositionGrilleMan::xInitialiserEtatImpression()
{
    e_.ColonneCourante = 0;
    e_.NbColonnes = xNbColonnesGrille();
    e_.RangeeCourante = o_.RangeDeb - 1;
    e_.RangeeFin = o_.RangeFin;
    // The grid's splitter may stand past the columns it has: the fixed columns end at the
    // last grid column.
    const int16_t fixes = o_.TypeColonneFixe == 1 ? grille_->SplitterPos() : o_.ColonneFixe;
    e_.NbColonnesFixes = std::clamp<int16_t>(fixes, 0, e_.NbColonnes);
}

bool CompositionGrilleMan::xVerifierLargeurColonnesFixes(float& TotalFixe)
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

bool CompositionGrilleMan::xVerifierLargeurColonnes(float TotalFixe)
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

int32_t CompositionGrilleMan::xCalculerNbPages()
{
    const float h = IMP_TexteHeight();
    const float entete = e_.NbLignesEntetesSup * h + 3 * h + 0.575f;
    const float rangee = xHauteurRangeeTwips() / kPouce;
    float y = entete;
    int32_t pages = 1;
    for (int32_t r = o_.RangeDeb; r <= o_.RangeFin; ++r) {
        if (rangee + h + y > e_.HauteurPage) {
            ++pages;
            y = entete;
        }
        y += rangee;
    }
    return pages * xCalculerNbPagesHorizontales();
}

int32_t CompositionGrilleMan::xCalculerNbPagesHorizontales() const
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

bool CompositionGrilleMan::derniere(int16_t colonne, float x) const
{
    return colonne == e_.DerniereColonne || largeur(colonne) + x + largeur(colonne + 1) + 0.2f > e_.LimiteDroite;
}

void CompositionGrilleMan::afficherProgression(frmFlood* panneau, int32_t page) const
{
    if (panneau == nullptr)
        return;
    const int32_t total = std::max(e_.NbPagesTotal, page);
    panneau->AfficheLabel(QStringLiteral("LblPageImpression"),
                          QString::number(page) + QStringLiteral(" / ") + QString::number(total));
    panneau->AfficheFlood(QStringLiteral("FldPageImpression"), page, total);
}

bool CompositionGrilleMan::ImprimerGrille(bool& AnnulerPrint, frmFlood* panneau)
{
    const ColonnesLues colonnes(*this);
    xPreparerMiseEnPage(true);
    int32_t premiereRangeeBande = e_.RangeeCourante;
    int16_t premiereColonne = e_.ColonneCourante;
    int32_t page = 1;
    e_.ColonnesRestantes = false;
    e_.PageEntamee = false;
    int16_t colonneCoupure = 0;
    bool bandeCoupee = false;
    bool fixesAFaire = false;
    int16_t nbLignes = 0;

    IMP_Police(8, QStringLiteral("NORMAL"));
    e_.HauteurTexte = IMP_TexteHeight();
    e_.NbPagesTotal = xCalculerNbPages();
    float totalFixe = 0;
    if (!xVerifierLargeurColonnesFixes(totalFixe) || !xVerifierLargeurColonnes(totalFixe))
        return false;

    afficherProgression(panneau, page);
    xImprimerEntetePage(o_.TitreImpression, premiereColonne);
    IMP_FinLigne(1);
    IMP_Police(8, QStringLiteral("NORMAL"));

    const float hauteurRangee = xHauteurRangeeTwips() / kPouce;
    const auto lignesRangee = static_cast<int16_t>(LIB_CInt(QVariant(double(hauteurRangee) / e_.HauteurTexte)));
    float x = o_.MargeGauche;
    for (;;) {
        if (AnnulerPrint)
            return true;
        if (e_.RangeeCourante >= e_.RangeeFin && !e_.ColonnesRestantes)
            break;
        if (hauteurRangee + e_.HauteurTexte + IMP_YCourant() > e_.HauteurPage
            || (e_.RangeeCourante == e_.RangeeFin && e_.ColonnesRestantes)) {
            if (e_.ImprimerBordure)
                IMP_LigneHorizontale(o_.MargeGauche + 0.025f, IMP_YCourant(), x - o_.MargeGauche);
            e_.NbRangeesPage = 0;
            if (e_.ColonnesRestantes && colonneCoupure < e_.NbColonnes) {
                premiereColonne = colonneCoupure;
                e_.RangeeCourante = premiereRangeeBande;
                e_.ColonnesRestantes = false;
            } else {
                premiereRangeeBande = e_.RangeeCourante;
                premiereColonne = 0;
                colonneCoupure = 0;
                bandeCoupee = false;
                fixesAFaire = false;
            }
            IMP_NouvellePage(&AnnulerPrint);
            e_.PageEntamee = false;
            if (AnnulerPrint)
                continue;
            ++page;
            afficherProgression(panneau, page);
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
            if (xImprimable(c)) {
                const StyleCellule st = style(r, c);
                // The first column of a horizontal page is printed even when it does not fit
                // (it passed the width check): otherwise every next page would start on it.
                if (!aucuneCellule && largeur(c) + x + 0.1f > e_.LimiteDroite) {
                    e_.ColonnesRestantes = true;
                    colonneCoupure = c;
                    bandeCoupee = true;
                    fixesAFaire = true;
                } else {
                    e_.PageEntamee = true;
                    bool colonnePrise = false;
                    if (premiereColonne > 0 && fixesAFaire) {
                        int16_t n = 0;
                        for (int16_t f = 0; f < e_.NbColonnes && n < e_.NbColonnesFixes; ++f) {
                            if (!xImprimable(f))
                                continue;
                            const StyleCellule sf = style(r, f);
                            policeCellule(sf);
                            xImprimerCellule(xTexteCellule(r, f), f, x, sf,
                                             nbLignes, false, false, n == 0, false, true);
                            ++n;
                            aucuneCellule = false;
                            colonnePrise = colonnePrise || f == c;
                        }
                        fixesAFaire = false;
                    }
                    // A page that starts on a fixed column has just printed it as such.
                    if (!colonnePrise) {
                        policeCellule(st);
                        const bool fin = derniere(c, x);
                        xImprimerCellule(xTexteCellule(r, c), c, x, st, nbLignes,
                                         false, false, aucuneCellule, fin, false);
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
        fixesAFaire = bandeCoupee;
    }
    if (!AnnulerPrint && e_.ImprimerBordure)
        IMP_LigneHorizontale(o_.MargeGauche + 0.025f, IMP_YCourant(), x - o_.MargeGauche);
    return true;
}

void CompositionGrilleMan::xImprimerEntetePage(const QString& titre, int16_t premiereColonne)
{
    QString organisme = o_.OrganismeImpression;
    IMP_Entete(titre, organisme, std::nullopt, o_.MargeGauche, nullptr, true, true, QString());
    if (o_.ImprimerEntetesSup)
        e_.NbLignesEntetesSup = xImprimerEntetesSup(xEntetesSup(), o_.MargeGauche, o_.MargeDroite);
    IMP_Police(8, QStringLiteral("GRAS"));
    float x = o_.MargeGauche;
    bool fixesAFaire = premiereColonne > 0;
    int16_t compteur = 0;
    int16_t nbLignes = 0;
    const auto titreDe = [this](int16_t c) { return xTitreColonne(c); };
    for (int16_t c = premiereColonne; c < e_.NbColonnes; ++c) {
        if (!xImprimable(c))
            continue;
        const StyleCellule st = style(1, c);
        if (compteur > 0 && largeur(c) + x + 0.1f > e_.LimiteDroite)
            break;
        bool colonnePrise = false;
        if (fixesAFaire) {
            int16_t n = 0;
            for (int16_t f = 0; f < e_.NbColonnes && n < e_.NbColonnesFixes; ++f) {
                if (!xImprimable(f))
                    continue;
                xImprimerCellule(titreDe(f), f, x, style(e_.RangeeCourante, f), nbLignes, true, true, n == 0, false,
                                 true);
                ++n;
                ++compteur;
                colonnePrise = colonnePrise || f == c;
            }
            fixesAFaire = false;
        }
        if (colonnePrise)
            continue;
        const bool fin = derniere(c, x);
        xImprimerCellule(titreDe(c), c, x, st, nbLignes, true, true, compteur == 0, fin,
                         compteur < e_.NbColonnesFixes);
        ++compteur;
    }
    IMP_Police(8, QStringLiteral("GRAS"));
    IMP_FinLigne(static_cast<int16_t>(std::max(0, nbLignes - 1)));
}

} // namespace vora
