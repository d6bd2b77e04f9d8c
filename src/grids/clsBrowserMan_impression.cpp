// What the hand-filled grid hands to its print set-up dialog: the print description (title,
// organisation line, extra header lines), its style sets and column information, and the
// dialog itself, which installs itself on DialogueImpression.
#include "grids/clsBrowserMan.h"

#include "core/conversions.h"
#include "datagrid/datagrid.h"
#include "datagrid/stylesets.h"
#include "grids/entetesImpression.h"
#include "runtime/colors.h"

#include <cmath>

namespace vora {

std::function<void(clsBrowserMan&)>& clsBrowserMan::DialogueImpression()
{
    // One dialog shared by all grids. As a static local it is built on the first call, so code
    // that installs a dialog during program start-up finds it ready.
    static std::function<void(clsBrowserMan&)> dialogue;
    return dialogue;
}

void clsBrowserMan::ImprimerGrille()
{
    // An empty std::function throws when called, hence the test.
    if (DialogueImpression())
        DialogueImpression()(*this);
}

QString clsBrowserMan::NomGrid() const
{
    return grille_ == nullptr ? QString() : grille_->name();
}

void clsBrowserMan::ImprimerGrilleViderEntete()
{
    EntetesImpression.clear();
}

void clsBrowserMan::ImprimerGrilleAjouterEntete(int32_t PosY, float PosX, const QString& TexteAImprimer,
                                                bool TypeEntete)
{
    xAjouterEnteteImpression(EntetesImpression, PosY, PosX, TexteAImprimer, TypeEntete);
}

QString clsBrowserMan::ImprimerGrilleChampEntete(const QVariant& NoLigne) const
{
    return xEnteteImpression(EntetesImpression, NoLigne);
}

void clsBrowserMan::InfoStyle(const QString& pNomStyle, int16_t Colonne, int32_t& pBackColor,
                              int32_t& pForeColor, bool& pBold, bool& pItalic, bool* pSouligne) const
{
    QString nom = pNomStyle;
    if (nom.trimmed().isEmpty() || nom == kStyleBrowser) {
        nom = kStyleBrowser;
        const clsColonneBrs* c = modele_->Colonne(modele_->NomCol(Colonne));
        // The locked look applies only when the whole grid is editable; on a display grid, a
        // column with AllowUpdate False keeps "BROWSER". A style set asked for by another name
        // skips this choice.
        if (editable() && c != nullptr && !c->AllowUpdate)
            nom = QStringLiteral("NONEDIT");
    }
    const rt::StyleSet* s = grille_ == nullptr ? nullptr : grille_->styleSets().item(nom);
    // Each colour falls back separately: a style set with only a back colour keeps it and takes
    // the window's text colour.
    pBackColor = s != nullptr ? s->backColor().value_or(rt::vbWindowBackground) : rt::vbWindowBackground;
    pForeColor = s != nullptr ? s->foreColor().value_or(rt::vbWindowText) : rt::vbWindowText;
    pBold = s != nullptr && s->bold();
    pItalic = s != nullptr && s->italic();
    if (pSouligne != nullptr)
        *pSouligne = s != nullptr && s->underline();
}

QString clsBrowserMan::InfoColonne(const QVariant& IdChamp, int16_t TypeInformation) const
{
    QString nom;
    const clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(IdChamp, nom));
    // An unknown field and a number outside the columns both end here.
    if (c == nullptr)
        return QString();
    switch (TypeInformation) {
    case 1:
        return QString::number(c->NbDec);
    case 2:
        // With a mask of 10 characters and a LongChamp of 8 the answer is "10"; with an empty mask
        // it is "8".
        return QString::number(c->MasqueAff.isEmpty() ? c->LongChamp : c->MasqueAff.size());
    default:
        return QString();
    }
}

} // namespace vora
