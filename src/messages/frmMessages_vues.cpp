// The message list's views on screen: the switch of view, the column and combo widths, the
// cascade of substitution combos and the group it shows, and the sort menu.
#include "messages/frmMessages.h"

#include "core/afficher.h"
#include "core/aide.h"
#include "core/catalogue.h"
#include "core/combos.h"
#include "core/controles.h"
#include "core/souris.h"
#include "datagrid/datagrid.h"
#include "grids/clsColonneBrs.h"
#include "runtime/controls.h"
#include "runtime/shapes.h"
#include "runtime/timer.h"
#include "runtime/twips.h"

#include <QFontMetricsF>
#include <QHash>
#include <QSet>
#include <cmath>
#include <vector>

namespace vora {

namespace {

// Ends each value in a group's key: the values A and B1 give "A", NUL, "B1", NUL. The final NUL
// keeps a prefix from matching a longer value that begins alike.
const QChar kNul(0);

QString texteTousLesLignes()
{
    return QStringLiteral("(") + EntLib(545) + QStringLiteral(")");
}

int32_t arrondi(float twips)
{
    return static_cast<int32_t>(std::lround(twips));
}

// A combo of no length lists nothing: a field whose values are all empty gets one character.
int16_t longueurCombo(const ModeleMessages::ChampSubst& s)
{
    return std::max<int16_t>(s.LongueurMax, 1);
}

} // namespace

float frmMessages::largeurTexte(const QString& texte) const
{
    // The font measures in pixels; positions and widths on the form are in twips.
    return static_cast<float>(QFontMetricsF(font()).horizontalAdvance(texte) * rt::TwipsPerPixel);
}

// Widens each column of the current view to its longest text, then derives from these widths those
// of the substitution combos and the form's minimum width. The lines must already be in the grid
// object, since its rows are what is measured.
void frmMessages::xAjusterLargeurs()
{
    ModeleMessages::Vue& v = modele_.vue();
    clsBrowserMan& brs = *v.Browser;
    const auto colonneGrille = [&brs](const ModeleMessages::Colonne& c) {
        return brs.Modele().Colonne(c.NomChamp);
    };
    const QFontMetricsF mesure(font());
    // Codes and groups repeat from line to line: each text is measured once (up to a bound,
    // past which new texts are measured without being kept).
    constexpr qsizetype kTextesRetenus = 4096;
    QHash<QString, float> largeurs;
    // Looked up once instead of at each line. Index k here is index k of v.Colonnes; a null entry
    // makes the loop below fetch the text by field name.
    std::vector<const clsColonneBrs*> colonnes;
    for (const ModeleMessages::Colonne& c : v.Colonnes)
        colonnes.push_back(colonneGrille(c));
    for (int32_t r = 0; r < brs.NbRow(); ++r) {
        for (size_t k = 0; k < v.Colonnes.size(); ++k) {
            ModeleMessages::Colonne& c = v.Colonnes[k];
            const QString texte = colonnes[k] != nullptr ? brs.Modele().GetChampAff(r, *colonnes[k])
                                                         : brs.GetChampAff(r, c.NomChamp);
            auto it = largeurs.constFind(texte);
            if (it == largeurs.cend()) {
                const auto w = static_cast<float>(
                    arrondi(static_cast<float>(mesure.horizontalAdvance(texte) * rt::TwipsPerPixel)));
                // With the table full, `it` still points at its end and must not be read, so the
                // width is applied here and the step below skipped.
                if (largeurs.size() >= kTextesRetenus) {
                    c.LargeurCol = std::max(c.LargeurCol, w);
                    continue;
                }
                it = largeurs.insert(texte, w);
            }
            c.LargeurCol = std::max(c.LargeurCol, *it);
        }
    }
    // Done before the next loop, while LargeurCol has not yet taken in this call's heading and
    // margin: a widest text of 1200 twips gives a combo of 1590.
    int32_t combo = 0;
    for (ModeleMessages::ChampSubst& s : v.ChampsSubst) {
        s.LargeurCombo = arrondi(v.Colonnes[static_cast<size_t>(s.NoColonne)].LargeurCol + 390);
        combo = std::max(combo, s.LargeurCombo);
    }
    // Widest heading among the combo fields, as these headings become the labels to the left of
    // the combos.
    float entete = 0;
    for (ModeleMessages::Colonne& c : v.Colonnes) {
        const auto w = static_cast<float>(arrondi(largeurTexte(c.NomEntete) + 30));
        if (c.ChampCombo)
            entete = std::max(entete, w);
        c.LargeurCol = std::max(c.LargeurCol, w) + 105;
        // The grid's own column, when there is one, takes the same width.
        if (clsColonneBrs* g = colonneGrille(c))
            g->LargeurCol = c.LargeurCol;
    }
    // Labels and combos side by side plus 450 twips. The maximum keeps the need of the views
    // already measured; ShowForm starts it at 0.
    largeurMinimale_ = std::max(largeurMinimale_, entete + static_cast<float>(combo) + 450);
}

// Switches the screen to the view picked: grid, substitution combos, sort menu, then the group
// that view was last showing.
void frmMessages::cboVue_Click()
{
    const QString code = LIB_LireCtrl(cboVue);
    // Choosing the view already shown changes nothing.
    if (code == LIB_LireCtrl(cboVue, true))
        return;
    bool accepter = true;
    LIB_CtrlAnnuler(cboVue, accepter);
    const auto nouvelle = static_cast<int16_t>(code.toInt());

    // Called on the view being left, hence before setVueCourante; vue() means the new view from
    // there on.
    modele_.vue().Browser->ChangeVue(*grdMessage(nouvelle));
    // The combo stays disabled until the switch is complete; the last line enables it again.
    LIB_CtrlActif(cboVue, false);
    modele_.setVueCourante(nouvelle);
    ModeleMessages::Vue& v = modele_.vue();
    // Opening a view is what counts as having looked at it for cmdFermer_Click.
    v.Consultee = true;
    // Comes before the sort menu, which reads the first combo's position to choose its titles.
    xInitChampsSubst();
    xInitMenuTri();

    const bool lignes = nbChampsSubst() > 0 && cboVue->visible();
    Line2->setVisible(lignes);
    Line1->setVisible(lignes);
    rt::DataGrid* g = grdMessage(nouvelle);
    // Computed after xInitChampsSubst has moved the grid's top; 1320 twips remain below for the
    // buttons. With a height of 3690 and a top at 900 the grid gets 1470.
    g->setHeight(height() - g->top() - 1170 - 150);

    if (nbChampsSubst() > 0) {
        if (v.GroupeAffiche < 0) {
            LIB_AffecterCtrl(cboChampSubst[0], QString());
        } else {
            // The key gives back the choice of each combo. They are set from first to last because
            // the list of each depends on the choices before it.
            const QStringList valeurs = v.Groupes[static_cast<size_t>(v.GroupeAffiche)].Cle.split(kNul);
            for (int16_t i = 0; i < nbChampsSubst(); ++i)
                LIB_AffecterCtrl(cboChampSubst[i], valeurs.value(i));
        }
    }
    LIB_CtrlActif(cboVue, true);
}

void frmMessages::xInitChampsSubst()
{
    const ModeleMessages::Vue& v = modele_.vue();
    const int16_t n = nbChampsSubst();
    const float tous = largeurTexte(texteTousLesLignes());
    int32_t etiquettes = 0;
    for (int16_t i = 0; i < n; ++i) {
        // Combos and labels are shared by the views: missing ones are loaded, and those a view
        // does not need are hidden further down, not unloaded.
        if (i >= cboChampSubst.size()) {
            cboChampSubst.append(load(*cboChampSubst[0], i));
            lblEntChampSubst.append(load(*lblEntChampSubst[0], i));
            cboChampSubst[i]->onClick = [this, i] { cboChampSubst_Click(i); };
        }
        rt::ComboBox* combo = cboChampSubst[i];
        const ModeleMessages::ChampSubst& s = v.ChampsSubst[static_cast<size_t>(i)];
        combo->setTabIndex(static_cast<int16_t>(cmdFermer.last()->tabIndex() + i + 1));
        // Never narrower than the text of the entry for all lines.
        combo->setWidth(std::max(s.LargeurCombo, arrondi(tous + 390)));
        // The tag carries the code length for this view's field, so it is rewritten before the
        // combo is loaded from it.
        combo->setTag(LIB_EcrireTag(combo->tag(), QStringLiteral("TABLE"),
                                    QStringLiteral("MANUEL,") + QString::number(longueurCombo(s))));
        LIB_ChargerComboTag(combo);
        if (i > 0)
            combo->setTop(cboChampSubst[i - 1]->top() + 375);
        lblEntChampSubst[i]->setTop(combo->top() + 75);
        LIB_AffecterCtrl(lblEntChampSubst[i], v.Colonnes[static_cast<size_t>(s.NoColonne)].NomEntete);
        // Measured after the heading is in place; the combos are aligned on the widest label only
        // once all are known.
        etiquettes = std::max(etiquettes, lblEntChampSubst[i]->width());
    }
    rt::DataGrid* g = v.Grille;
    // The grid starts under the last combo, or takes the place of the first one when the view has
    // no substitution field.
    if (n > 0)
        g->setTop(cboChampSubst[n - 1]->top() + 375);
    else
        g->setTop(cboVue->visible() ? cboChampSubst[0]->top() - 75 : cboChampSubst[0]->top());
    for (int16_t i = 0; i < cboChampSubst.size(); ++i) {
        cboChampSubst[i]->setLeft(etiquettes + 75 + 150);
        cboChampSubst[i]->setVisible(i < n);
        lblEntChampSubst[i]->setVisible(i < n);
    }
    if (n > 0) {
        // Only the first combo is filled here; selecting its first entry sets off the cascade that
        // fills the others.
        xRemplirChampSubst(0);
        cboChampSubst[0]->setListIndex(0);
    }
}

// Lists in combo k the values found together with the choices of combos 0 to k - 1, each once, in
// the order of the groups.
void frmMessages::xRemplirChampSubst(int16_t k)
{
    const ModeleMessages::Vue& v = modele_.vue();
    const int16_t longueur = longueurCombo(v.ChampsSubst[static_cast<size_t>(k)]);
    QString prefixe;
    for (int16_t i = 0; i < k; ++i)
        prefixe += xLIB_LireCombo(cboChampSubst[i]).trimmed() + kNul;
    rt::ComboBox* combo = cboChampSubst[k];
    LIB_ComboBox(combo, 0);
    // True when all earlier combos are on the blank code for all lines, which leaves a prefix of k
    // NULs. For the first combo the prefix is empty, so it always offers that entry.
    const bool surTout = prefixe == QString(k, kNul);
    if (surTout)
        LIB_ComboBox(combo, 1, QString(longueur, u' '), texteTousLesLignes());
    // Without a choice above, a deeper combo offers nothing but the entry for all lines.
    if (surTout && k > 0)
        return;
    QSet<QString> ajoutes;
    for (const ModeleMessages::Groupe& g : v.Groupes) {
        if (!g.Cle.startsWith(prefixe))
            continue;
        // With the prefix "A", NUL and the key "A", NUL, "B1", NUL, the end is found at 4 and the
        // value is the two characters from 2: "B1".
        const qsizetype fin = g.Cle.indexOf(kNul, prefixe.size());
        const QString valeur = g.Cle.mid(prefixe.size(), fin - prefixe.size());
        // Codes are padded or cut to the combo's length; reading one back therefore calls for
        // trimmed() before it is compared with a key.
        const QString code = valeur.leftJustified(longueur, u' ', true);
        // Groups that differ only in a later field give the same value here.
        if (ajoutes.contains(code))
            continue;
        ajoutes.insert(code);
        const QString nom = v.Colonnes[static_cast<size_t>(v.ChampsSubst[static_cast<size_t>(k)].NoColonne)].NomChamp;
        LIB_ComboBox(combo, 1, code, modele_.DescriptionChamp(nom, code));
    }
}

void frmMessages::cboChampSubst_Click(int16_t k)
{
    if (k < nbChampsSubst() - 1) {
        rt::ComboBox* suivant = cboChampSubst[k + 1];
        // The next combo's choice is read before the refill empties it, then kept if still listed;
        // otherwise the first entry is taken. Either way its own click carries the cascade on.
        const QString code = xLIB_LireCombo(suivant);
        xRemplirChampSubst(static_cast<int16_t>(k + 1));
        if (LIB_ComboTrouver(suivant, code))
            LIB_AffecterCtrl(suivant, code);
        else
            suivant->setListIndex(0);
    } else {
        // End of the cascade: the grid is refilled by the timer, once, whichever combo the user
        // changed.
        tmrAffiche->setEnabled(true);
    }
}

void frmMessages::xAppliquerChoixSubst()
{
    ModeleMessages::Vue& v = modele_.vue();
    const int16_t n = nbChampsSubst();
    // Entry 0 of the first combo is the one for all lines.
    const bool tout = n == 0 || cboChampSubst[0]->listIndex() == 0;
    // Within one group the substitution columns would repeat the same value on each line, so they
    // appear only with all lines. This is done even when the group has not changed.
    for (const ModeleMessages::ChampSubst& s : v.ChampsSubst)
        v.Browser->setVisibleCol(v.Colonnes[static_cast<size_t>(s.NoColonne)].NomChamp, tout);

    int16_t groupe = -1;
    if (!tout) {
        QString cle;
        // Rebuilt exactly as the keys are written, each value without blanks and followed by NUL;
        // the comparison is on the whole key.
        for (int16_t i = 0; i < n; ++i)
            cle += xLIB_LireCombo(cboChampSubst[i]).trimmed() + kNul;
        for (size_t g = 0; g < v.Groupes.size(); ++g) {
            if (v.Groupes[g].Cle == cle) {
                groupe = static_cast<int16_t>(g);
                break;
            }
        }
    }
    // The grid already holds these lines, so it is not emptied and filled again.
    if (groupe == v.GroupeAffiche)
        return;
    v.GroupeAffiche = groupe;
    LIB_Souris(11);
    v.Browser->ViderBrowser();
    const auto nbColonnes = static_cast<int16_t>(v.Colonnes.size());
    for (size_t g = 0; g < v.Groupes.size(); ++g) {
        // A group of -1 lets the lines of all groups through.
        if (groupe >= 0 && g != static_cast<size_t>(groupe))
            continue;
        for (const QString& ligne : v.Groupes[g].Lignes)
            v.Browser->AddRow(nbColonnes, v.ListeChamps, ligne, kStyleBrowser);
    }
    v.Browser->Affiche();
    LIB_Souris();
}

void frmMessages::xInitMenuTri()
{
    const ModeleMessages::Vue& v = modele_.vue();
    // A first sort without a title means the view has nothing to offer: the entries, the submenu
    // and the separator are all hidden.
    const auto nb = static_cast<int16_t>(v.Tris.empty() || v.Tris.front().Titre.isEmpty() ? 0 : v.Tris.size());
    mnuTris->setVisible(nb > 0);
    MnuSepare->setVisible(nb > 0);
    const bool complet = nbChampsSubst() > 0 && cboChampSubst[0]->listIndex() == 0;
    for (int16_t j = 0; j < nb; ++j) {
        // Entries are added as needed and kept for the other views; the loop after this one hides
        // those beyond the view's count.
        if (j >= mnuTri.size()) {
            mnuTri.append(load(*mnuTri[0], j));
            mnuTri[j]->onClick = [this, j] { mnuTri_Click(j); };
        }
        const ModeleMessages::TriVue& t = v.Tris[static_cast<size_t>(j)];
        mnuTri[j]->setCaption(complet ? t.TitreComplet : t.Titre);
        mnuTri[j]->setVisible(true);
    }
    for (qsizetype j = nb; j < mnuTri.size(); ++j)
        mnuTri[j]->setVisible(false);
    LIB_CocherMenu(*mnuTri[0], 0);
}

void frmMessages::mnuTri_Click(int16_t j)
{
    if (!LIB_FrmDisponible(*this, false, mnuTri[j]))
        return;
    ModeleMessages::Vue& v = modele_.vue();
    v.Browser->setNoTri(j);
    // Read back rather than taken from j, so that the tick and the search button follow the sort
    // the grid object really holds.
    const int16_t tri = v.Browser->NoTri();
    LIB_CocherMenu(*mnuTri[0], tri);
    // Same condition as in grdMessage_KeyPress: the button disappears for the sorts on which
    // typing opens no search.
    cmdRecherche->setVisible(tri >= 0 && static_cast<size_t>(tri) < v.Tris.size() &&
                             !v.Tris[static_cast<size_t>(tri)].Titre.isEmpty());
    LIB_FrmDisponible(*this, true);
}

} // namespace vora
