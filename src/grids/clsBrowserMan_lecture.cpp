// The hand-filled grid on screen: the grid's events (unbound reading, keys, clicks, the
// current cell), the current row and column, and the selection.
#include "grids/clsBrowserMan.h"

#include "core/contexte.h"
#include "core/disposition.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowserMan_outils.h"
#include "runtime/form.h"

namespace vora {

using brsman::position;
using brsman::SansDessin;
using brsman::signet;

namespace {

// Key codes as KeyDown receives them.
constexpr int16_t kToucheEntree = 13;
constexpr int16_t kToucheTab = 9;
constexpr int16_t kToucheDroite = 39;
constexpr int16_t kToucheBas = 40;
constexpr int16_t kToucheP = 80;
constexpr int16_t kToucheI = 73;
// A character code as KeyPress receives it, unlike the key codes above.
constexpr int16_t kCtrlF = 6;

} // namespace

// ---------------------------------------------------------------- the grid's events

void clsBrowserMan::UnboundReadData(rt::RowBuffer& rowBuf, const QVariant& startLocation, bool readPriorRows)
{
    if (affichageEnCours_)
        return;
    const clsTri* tri = modele_->TriCourant();
    const int32_t n = tri == nullptr ? 0 : tri->NbEnr();
    const int32_t pas = readPriorRows ? -1 : 1;
    // The start row itself is not sent again: from position 10, reading goes on at 11 forwards or
    // 9 backwards. Without a start it begins at 0, or at n - 1 when reading backwards.
    int32_t p = startLocation.isValid() && !startLocation.isNull() ? position(startLocation) + pas
                                                                   : (readPriorRows ? n - 1 : 0);
    int32_t i = 0;
    // Without a sort order n is 0, so the loop, which uses tri, is not entered.
    while (p >= 0 && p < n && i < rowBuf.rowCount()) {
        // Deleted and hidden rows are passed over without using a place in the buffer: p moves on,
        // i does not.
        if (!modele_->RangeeSupprimee(tri->LigneRef(p)) && tri->ChampAffiche(p)) {
            // Only the bookmark is given; RowLoaded fills the cells when the row is loaded.
            rowBuf.setBookmark(i, signet(p));
            ++i;
        }
        p += pas;
    }
    // Gives the number of rows really supplied: a buffer of 50 with 12 rows left comes back with
    // 12, which tells the grid it has reached the end.
    rowBuf.setRowCount(i);
}

// Plain arithmetic on positions: from 20, a move of 5 gives 25, counting hidden and deleted rows
// that UnboundReadData would skip.
void clsBrowserMan::UnboundPositionData(const QVariant& startLocation, int32_t numberOfRowsToMove,
                                        QVariant& newLocation) const
{
    const int32_t depart = startLocation.isValid() && !startLocation.isNull()
                               ? position(startLocation)
                               : (numberOfRowsToMove >= 0 ? 0 : modele_->NbRow() - 1);
    newLocation = signet(depart + numberOfRowsToMove);
}

bool clsBrowserMan::RowLoaded(const QVariant& tRowNum)
{
    if (!tRowNum.isValid() || tRowNum.isNull() || modele_->NbTri() == 0 || affichageEnCours_ || grille_ == nullptr)
        return false;
    const int32_t p = position(tRowNum);
    if (p >= modele_->NbRow())
        return false;
    // The style pass is skipped when the model holds no particular styles.
    if (modele_->StylesParticuliers) {
        for (int16_t c = 0; c < grille_->cols(); ++c)
            xStyleCellule(c, p);
    }
    for (int16_t c = 0; c < grille_->cols(); ++c)
        xAfficherCellule(c, p);
    return true;
}

// Needs the position left by CellValide, so KeyDown must call it before setting the two fields
// back to -1.
void clsBrowserMan::allerAuRefus(bool selectionner)
{
    setRow(rangeeErreur_);
    setCol(colErreur_);
    if (selectionner && grille_ != nullptr) {
        grille_->setActiveCellSelStart(0);
        if (const rt::Column* col = grille_->columns()[colErreur_])
            grille_->setActiveCellSelLength(static_cast<int32_t>(col->text().size()));
    }
}

// Rewrites keyCode to steer the grid: unchanged lets it act, another code replaces the key, 0
// swallows it. Moves made here can make the grid validate the edited cell; a refusal then shows in
// colErreur_.
void clsBrowserMan::KeyDown(int16_t& keyCode, int16_t shift)
{
    colErreur_ = -1;
    rangeeErreur_ = -1;
    if (grille_ == nullptr)
        return;
    const clsTri* tri = modele_->TriCourant();
    const int32_t nbEnr = tri == nullptr ? 0 : tri->NbEnr();
    if (keyCode == kToucheEntree && gererEntrer_ && shift == 0) {
        // Enter becomes the down arrow, and the grid makes the move itself.
        keyCode = kToucheBas;
    } else if (keyCode == kToucheTab && editable() && Col() == derniereColModifiable_) {
        // Shift+Tab (shift 1) aims at the row above, Tab at the row below.
        const int32_t cible = Row() + (shift == 1 ? -1 : 1);
        // Leaves the grid when tabNavigation_ is 1 or no row remains: with 10 rows, Tab on row 9
        // gives 10 and Shift+Tab on row 0 gives -1.
        if (tabNavigation_ == 1 || cible < 0 || cible >= nbEnr) {
            keyCode = 0;
            SansDessin sd(*this);
            xMettreAJourGrille();
            // The focus moves to another control only if the pending text was accepted; otherwise
            // the refused cell is selected again.
            if (colErreur_ == -1) {
                bool suivant = shift == 0;
                LIB_CtrlSuivant(*nomForm_, grille_, suivant);
            } else {
                allerAuRefus(true);
            }
        } else {
            SansDessin sd(*this);
            keyCode = 0;
            setRow(cible);
            // Starts the new row at its first scrolling column, unless leaving the old row was
            // refused.
            if (colErreur_ == -1)
                setCol(LeftCol());
            else
                allerAuRefus(false);
        }
    } else if (keyCode == kToucheDroite && editable() && avecSplitter_ && Col() + 1 == modele_->NbColonne()) {
        keyCode = 0;
        // On the last row the right arrow is swallowed and nothing moves.
        if (Row() < nbEnr - 1) {
            SansDessin sd(*this);
            setRow(Row() + 1);
            if (colErreur_ == -1)
                setCol(LeftCol());
            else
                allerAuRefus(false);
        }
    } else if ((keyCode == kToucheP || keyCode == kToucheI) && activerHotKey_ && shift == 2) {
        ImprimerGrille();
    }
    colErreur_ = -1;
    rangeeErreur_ = -1;
}

void clsBrowserMan::KeyPress(int16_t& keyAscii)
{
    // A display grid has no cell to type in, so its keys all go to the search.
    if (keyAscii == kCtrlF || !editable()) {
        Recherche(keyAscii);
        return;
    }
    // Control characters such as backspace (8) pass unchanged, so correcting a cell still works.
    if (Col() < 0 || keyAscii < 32)
        return;
    const clsColonneBrs* c = colonneGrille(Col());
    if (c == nullptr)
        return;
    const QString decimale = ctx().SeparateurDecimal.texte();
    const QString heure = ctx().SeparateurHeure.texte();
    QChar ch(static_cast<char16_t>(keyAscii));
    QString permis;
    switch (c->TypeChamp) {
    case kColNombre:
        // The point is typed as the decimal separator in use: with a comma set, "." becomes ",".
        // If NbDec is 0 the separator is not in permis and the key is dropped.
        if (ch == u'.' && !decimale.isEmpty())
            ch = decimale[0];
        permis = c->Signe ? QStringLiteral("0123456789-") : QStringLiteral("0123456789");
        if (c->NbDec > 0)
            permis += decimale;
        break;
    case kColDate: permis = QStringLiteral("0123456789") + ctx().SeparateurDate.texte(); break;
    case kColHeure: permis = QStringLiteral("0123456789") + heure; break;
    case kColHeuresMinutes:
        if (ch == u'.' && !heure.isEmpty())
            ch = heure[0];
        permis = QStringLiteral("-0123456789") + heure;
        break;
    // Other column types take any character.
    default: return;
    }
    // Filters one character at a time; whether the whole text makes a valid value is checked
    // later, by ValiderCell. 0 drops the key.
    keyAscii = permis.contains(ch) ? static_cast<int16_t>(ch.unicode()) : int16_t{0};
}

// Selects the whole text of number and time cells so that typing replaces it. RowColChange calls
// it as well, so arriving by keyboard has the same effect.
void clsBrowserMan::Click()
{
    if (grille_ == nullptr || !editable() || Row() < 0 || Col() < 0)
        return;
    const clsColonneBrs* c = colonneGrille(Col());
    if (c != nullptr && c->AllowUpdate
        && (c->TypeChamp == kColNombre || c->TypeChamp == kColHeure || c->TypeChamp == kColHeuresMinutes)) {
        grille_->setActiveCellSelStart(0);
        if (const rt::Column* col = grille_->columns()[Col()])
            grille_->setActiveCellSelLength(static_cast<int32_t>(col->text().size()));
    }
}

void clsBrowserMan::RowColChange(const QVariant&, int16_t)
{
    if (grille_ == nullptr)
        return;
    if (editable()) {
        if (Col() < 0 || affichageEnCours_)
            return;
        const clsColonneBrs* c = colonneGrille(Col());
        if (c != nullptr && !c->AllowUpdate && modele_->NbColonne() > 0) {
            // Searches to the right and wraps round: from column 3 of 5 it tries 3, 4, 0, 1, 2. If
            // no column is visible and editable, the cursor stays put.
            for (int16_t b = 0; b < grille_->cols(); ++b) {
                const auto candidat = static_cast<int16_t>((Col() + b) % modele_->NbColonne());
                const clsColonneBrs* k = colonneGrille(candidat);
                if (k != nullptr && k->Visible && k->AllowUpdate) {
                    // Should this raise the event again, the column found is editable, so the
                    // search does not restart.
                    setCol(candidat);
                    break;
                }
            }
        }
        Click();
    } else if (selectionCellule_) {
        // Locks the current column and unlocks the others, so the lock follows the cursor.
        for (int16_t c = 0; c < grille_->columns().count(); ++c)
            grille_->columns()[c]->locked = c == Col();
    }
}

void clsBrowserMan::LostFocus()
{
    if (editable())
        xMettreAJourGrille();
}

void clsBrowserMan::xMettreAJourGrille()
{
    if (grille_ == nullptr || grille_->rows() == 0 || grille_->cols() == 0 || !editable())
        return;
    // Nothing is sent for a display grid or an empty one. Otherwise the update makes the grid
    // validate pending text, and callers learn of a refusal through colErreur_.
    SansDessin sd(*this);
    grille_->update();
}

// ---------------------------------------------------------------- position and selection

int32_t clsBrowserMan::Row() const
{
    return grille_ == nullptr ? -1 : position(grille_->bookmark());
}

void clsBrowserMan::setRow(int32_t rowNum)
{
    // A position out of range or hidden is ignored without notice, so the current row may be
    // unchanged after the call. The range tests come before ChampAffiche is asked about the
    // position.
    if (grille_ == nullptr || rowNum < 0 || rowNum >= NbRow() || !modele_->TriCourant()->ChampAffiche(rowNum))
        return;
    grille_->setBookmark(signet(rowNum));
}

int16_t clsBrowserMan::Col() const
{
    return grille_ == nullptr ? int16_t{-1} : grille_->col();
}

void clsBrowserMan::setCol(int16_t noCol)
{
    if (grille_ != nullptr && noCol >= 0 && noCol < grille_->cols())
        grille_->setCol(noCol);
}

int32_t clsBrowserMan::FirstRow() const
{
    if (grille_ == nullptr)
        return 0;
    const QVariant p = grille_->firstRow();
    return p.isValid() && !p.isNull() ? position(p) : 0;
}

void clsBrowserMan::setFirstRow(int32_t tNoRow)
{
    if (grille_ != nullptr && tNoRow <= NbRow())
        grille_->setFirstRow(signet(tNoRow));
}

int16_t clsBrowserMan::LeftCol() const
{
    if (grille_ == nullptr)
        return -1;
    if (!avecSplitter_)
        return grille_->leftCol();
    // With a splitter, counts the visible columns in display order and returns the first one past
    // the fixed ones: for a splitter position of 2, the third. Columns with a negative left edge
    // are not counted.
    int16_t compte = 0;
    for (int16_t k = 0; k < grille_->columns().count(); ++k) {
        // k is a place on screen; colPosition turns it into a column index, which differs once
        // columns have been moved.
        const rt::Column* col = grille_->columns()[grille_->colPosition(k)];
        if (col != nullptr && col->left() >= 0 && col->visible) {
            ++compte;
            if (compte > grille_->splitterPos())
                return col->index();
        }
    }
    return -1;
}

void clsBrowserMan::setLeftCol(int16_t noCol)
{
    if (grille_ == nullptr || noCol < 0 || noCol >= grille_->cols() || !grille_->columns()[noCol]->visible)
        return;
    if (!avecSplitter_) {
        grille_->setLeftCol(noCol);
        return;
    }
    // Scrolls one column at a time and reads the result again. The loop must stop when a scroll
    // changes nothing, as at the end of the columns, or it would never finish.
    for (int16_t avant = LeftCol(); avant != noCol;) {
        grille_->scroll(avant > noCol ? -1 : 1, 0);
        const int16_t apres = LeftCol();
        if (apres == avant)
            break;
        avant = apres;
    }
}

bool clsBrowserMan::RowAffiche(int32_t rowNum) const
{
    return rowNum >= 0 && rowNum < NbRow() && modele_->TriCourant()->ChampAffiche(rowNum);
}

int32_t clsBrowserMan::NbSelRow() const
{
    return grille_ == nullptr ? 0 : grille_->selBookmarks().count();
}

int32_t clsBrowserMan::NumSelRow(int32_t selNum) const
{
    if (grille_ == nullptr || selNum < 0 || selNum >= grille_->selBookmarks().count())
        return -1;
    // Without multiple selection the current row stands for the selection, whatever valid selNum
    // is given.
    return multipleSelect_ ? position(grille_->selBookmarks().item(selNum)) : Row();
}

bool clsBrowserMan::RowIsSelected(int32_t rowNum) const
{
    if (grille_ == nullptr || !RowAffiche(rowNum))
        return false;
    return multipleSelect_ ? grille_->selBookmarks().contains(signet(rowNum)) : Row() == rowNum;
}

void clsBrowserMan::setRowIsSelected(int32_t rowNum, bool selectionne)
{
    if (grille_ == nullptr || !RowAffiche(rowNum))
        return;
    if (multipleSelect_) {
        rt::SelBookmarks& sel = grille_->selBookmarks();
        // remove takes the place in the selection list, not the row's position, hence the indexOf;
        // a row that is not selected is left alone.
        if (selectionne)
            sel.add(signet(rowNum));
        else if (const int32_t i = sel.indexOf(signet(rowNum)); i >= 0)
            sel.remove(i);
        grille_->refresh();
    } else if (selectionne) {
        setRow(rowNum);
    }
}

} // namespace vora
