// The hand-filled grid on screen: cell editing and validation, the cell-button hand-shake,
// and the search.
#include "grids/clsBrowserMan.h"

#include "core/afficher.h"
#include "core/message.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowserMan_outils.h"
#include "grids/frmManRecherche.h"
#include "grids/valeurs.h"
#include "grids/validation.h"
#include "runtime/system.h"

#include <algorithm>

namespace vora {

using brsman::position;
using brsman::SansDessin;
using brsman::signet;

namespace {

// Ctrl+F reaches KeyPress as character 6. It is the one key that still opens the search on an
// editable grid, where the others belong to the cell being typed.
constexpr int16_t kCtrlF = 6;

} // namespace

// ---------------------------------------------------------------- editing

bool clsBrowserMan::ValiderCell(int16_t colIndex, QString& valeurRetour, int16_t& cancel, bool autreValidation,
                                QString* oldValue)
{
    const rt::Column* col = grille_ == nullptr ? nullptr : grille_->columns()[colIndex];
    if (col == nullptr || Row() >= NbRow())
        return false;
    const QString saisie = col->text();
    const QString champ = NomCol(colIndex);
    const QString ancienne = modele_->GetChamp(Row(), champ);
    // Handed out before the AllowUpdate test, so the caller gets the old value even when a locked
    // column makes the result False.
    if (oldValue != nullptr)
        *oldValue = ancienne;
    const clsColonneBrs* c = colonneGrille(colIndex);
    if (c == nullptr || !c->AllowUpdate)
        return false;
    // Marks a validation in progress; until CellValide clears it, BtnClickedDisponible refuses to
    // start an action.
    grilleDisponible_ = false;
    const bool valide = xValiderValeur(*c, saisie, valeurRetour);
    // The old value is passed on as if it were valid: the typed text is dropped without a beep, a
    // message or a cancel.
    if (lectureSeule_) {
        QString remise = ancienne;
        CellValide(colIndex, true, remise, cancel, QString(), ancienne);
        return false;
    }
    // Compares stored forms, not the typed text, so a text that converts to the value already
    // stored is no change.
    if (valeurRetour != ancienne) {
        // Only a valid change is left to the caller, who must then call CellValide, or the cell
        // buttons stay refused. A bad value is refused here even with autreValidation.
        if (valide && autreValidation)
            return true;
        CellValide(colIndex, valide, valeurRetour, cancel, QStringLiteral("Valeur = ") + saisie, ancienne);
        return valide;
    }
    CellValide(colIndex, true, valeurRetour, cancel, QString(), ancienne);
    return false;
}

// Ends a validation, whether called by ValiderCell or by a caller that asked for autreValidation.
// Only a refusal writes cancel; an accepted value leaves it as received.
void clsBrowserMan::CellValide(int16_t colIndex, bool valide, QString& newValeur, int16_t& cancel,
                               const QString& messageAff, std::optional<QString> oldValue)
{
    {
        SansDessin sd(*this);
        const QString champ = NomCol(colIndex);
        if (colIndex >= 0 && grille_ != nullptr) {
            const QString ancienne = oldValue.value_or(modele_->GetChamp(Row(), champ));
            if (valide) {
                InitChamp(champ, newValeur);
            } else {
                // This is how a refusal reaches KeyDown and BtnClickedDisponible: they set both
                // fields to -1, make the grid validate its pending text, then test colErreur_.
                colErreur_ = colIndex;
                rangeeErreur_ = Row();
                // A blank message refuses without beep or box.
                if (!messageAff.trimmed().isEmpty()) {
                    rt::Beep();
                    LIB_Message(messageAff, 4, QString(), 0);
                }
                // The old value as the cell shows it (its stored form would show a date as
                // its eight digits).
                const clsColonneBrs* c = colonneGrille(colIndex);
                if (rt::Column* col = grille_->columns()[colIndex])
                    col->setValue(c == nullptr ? ancienne : xValeurAffichee(*c, ancienne));
                cancel = -1;
                // Leaves the cell and comes back to it, so at least two columns are needed: column
                // 3 goes through 2, column 0 through 1.
                if (replacerCurseur_ && grille_->cols() > 1) {
                    setCol(colIndex == 0 ? int16_t{1} : static_cast<int16_t>(colIndex - 1));
                    setCol(colIndex);
                }
            }
        }
    }
    // Reached on every path, even with a negative colIndex or no grid, so a finished validation
    // cannot leave the buttons blocked.
    grilleDisponible_ = true;
}

bool clsBrowserMan::AllowUpdateCol(const QVariant& idChamp) const
{
    // Reads the lock of the grid column, not the model's AllowUpdate; in cell selection
    // RowColChange also moves that lock.
    const rt::Column* col = initialisee_ ? colonneDe(idChamp) : nullptr;
    return col != nullptr && !col->locked;
}

void clsBrowserMan::setAllowUpdateCol(const QVariant& idChamp, bool allow)
{
    rt::Column* col = nullptr;
    clsColonneBrs* c = colonnesAChanger(idChamp, col);
    if (c == nullptr)
        return;
    // The model's flag and the grid's lock must change together: ValiderCell, Click and
    // RowColChange read the first, AllowUpdateCol the second.
    c->AllowUpdate = allow;
    if (col != nullptr) {
        col->locked = !allow;
        col->styleSet = allow ? kStyleBrowser : QStringLiteral("NONEDIT");
        grille_->refresh();
    }
}

// True as soon as one column of the current row is not empty in the grid; a position outside the
// rows gives False.
bool clsBrowserMan::EnrValide() const
{
    if (!initialisee_ || grille_ == nullptr || grille_->cols() == 0 || Row() < 0 || Row() >= modele_->NbRangee())
        return false;
    for (int16_t c = 0; c < modele_->NbColonne(); ++c) {
        if (!Champ(static_cast<int>(c)).isEmpty())
            return true;
    }
    return false;
}

bool clsBrowserMan::BtnClickedDisponible(QString& nomChamp, bool disponible, bool rafraichirLigne)
{
    colErreur_ = -1;
    rangeeErreur_ = -1;
    if (!disponible) {
        if (!grilleDisponible_) {
            rt::Beep();
            return false;
        }
        // The cell is noted now because the closing call refreshes this row and returns to it,
        // wherever the action has moved the cursor.
        nomChamp = NomCol(Col());
        boutonCol_ = Col();
        boutonRow_ = Row();
        SansDessin sd(*this);
        xMettreAJourGrille();
        if (colErreur_ == -1) {
            // Set after the update, because a validation run by that update ends in CellValide,
            // which makes the grid available again.
            grilleDisponible_ = false;
            return true;
        }
        setRow(rangeeErreur_);
        setCol(colErreur_);
        return false;
    }
    if (grilleDisponible_)
        return false;
    // Waiting events run while the grid is still marked busy, so a queued click on a cell button
    // is refused instead of starting a second action.
    rt::DoEvents();
    {
        SansDessin sd(*this);
        if (rafraichirLigne)
            AfficheLigne(boutonRow_);
        setRow(boutonRow_);
        setCol(boutonCol_);
    }
    grilleDisponible_ = true;
    // The closing call answers False even when all went well; True is kept for a granted start.
    return false;
}

// ---------------------------------------------------------------- search

void clsBrowserMan::AnnulerRecherche()
{
    if (modele_->AnnulerRecherche())
        setEnteteGrid(QString());
}

void clsBrowserMan::xAppliquerRecherche()
{
    const QString entete = modele_->xAppliquerRecherche();
    if (modele_->RechercheActive)
        setEnteteGrid(entete);
}

int16_t clsBrowserMan::PositionDansLaGrille(float x, float y, int16_t& noDeLaColonne, int32_t& noRow) const
{
    noDeLaColonne = -1;
    noRow = -1;
    if (grille_ == nullptr)
        return rt::ssWhereIsOutside;
    const int16_t zone = grille_->whereIs(x, y);
    if (const int16_t c = grille_->colContaining(x, y); c >= 0)
        noDeLaColonne = c;
    // rowContaining counts lines on screen; the bookmark turns that into a position in the sort
    // order. Column and row are looked up separately, so one may be -1 without the other.
    if (const int32_t ligne = grille_->rowContaining(y); ligne >= 0)
        noRow = position(grille_->rowBookmark(ligne));
    return zone;
}

void clsBrowserMan::Recherche(int16_t& keyAscii)
{
    if (editable() && keyAscii != kCtrlF)
        return;
    const clsTri* tri = modele_->TriCourant();
    modele_->NbChampRecherche = tri == nullptr ? int16_t{0} : tri->NbChampsRech();
    // Lets through Ctrl+F and characters above the space: 65 opens the dialog, 13 and 32 do not. A
    // sort order without search fields opens nothing.
    if (!(keyAscii > 32 || keyAscii == kCtrlF) || modele_->NbChampRecherche <= 0 || nomForm_ == nullptr)
        return;
    if (!LIB_FrmDisponible(*nomForm_, false)) {
        rt::Beep();
        return;
    }
    if (frmManRecherche::ShowForm(*modele_, modele_->NoTri(), keyAscii, gridId_, *nomForm_, modele_->ValeurRecherche,
                                  modele_->RestRecherche)) {
        SansDessin sd(*this);
        xAppliquerRecherche();
        if (modele_->RechercheActive) {
            // An active search only needs the rows bound again; without one the whole display is
            // rebuilt.
            xRelierGrille();
        } else {
            changementTri_ = true;
            Affiche();
            changementTri_ = false;
        }
    }
    // The key is used up, even when the dialog was dismissed, so that the grid does not act on it
    // too.
    keyAscii = 0;
    LIB_FrmDisponible(*nomForm_, true);
}

void clsBrowserMan::Recherche(int16_t& keyAscii, const QStringList& valeurChamp, const QList<int16_t>& restChamp)
{
    if (editable() && keyAscii != kCtrlF)
        return;
    keyAscii = 0;
    // The restriction codes set the count, capped so that the loop stays inside the model's
    // arrays. With two codes and one value, the second search value is empty.
    modele_->NbChampRecherche = static_cast<int16_t>(
        std::min<qsizetype>(restChamp.size(), ModeleBrowserMan::kNbChampsRechercheMax));
    for (int16_t i = 0; i < modele_->NbChampRecherche; ++i) {
        modele_->ValeurRecherche[i] = valeurChamp.value(i);
        modele_->RestRecherche[i] = restChamp.value(i);
    }
    if (nomForm_ == nullptr)
        return;
    SansDessin sd(*this);
    int16_t touche = 0;
    if (frmManRecherche::ShowForm(*modele_, modele_->NoTri(), touche, gridId_, *nomForm_, modele_->ValeurRecherche,
                                  modele_->RestRecherche, true)) {
        xAppliquerRecherche();
        if (modele_->RechercheActive) {
            xRelierGrille();
        } else {
            xSauverAffichage(modele_->NoTri());
            Affiche();
        }
    }
}

} // namespace vora
