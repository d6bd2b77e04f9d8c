// The hand-filled grid on screen: set-up, grid building and display, columns, rows and
// cells (the events and positions are in clsBrowserMan_lecture.cpp, editing and the search
// in clsBrowserMan_edition.cpp).
#include "grids/clsBrowserMan.h"

#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/souris.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowserMan_outils.h"
#include "grids/valeurs.h"
#include "runtime/colors.h"
#include "runtime/form.h"
#include "winapi/vbvalues.h"

#include <algorithm>

namespace vora {

using brsman::position;
using brsman::SansDessin;
using brsman::signet;

namespace {

// Trailing blanks cut, the others made non-breaking so that the header never wraps on them.
QString xEnteteInsecable(const QString& texte)
{
    QString t = texte;
    while (t.endsWith(u' '))
        t.chop(1);
    return t.replace(u' ', QChar(160));
}

} // namespace

// A model exists from here on: Initialise and Terminer swap in a fresh one and leave no null,
// which is why the methods use modele_ without testing it, while grille_ stays null until
// Initialise and is tested.
clsBrowserMan::clsBrowserMan() : modele_(std::make_unique<ModeleBrowserMan>()) {}

// An explicit Terminer clears initialisee_, so the layout is not saved a second time here.
clsBrowserMan::~clsBrowserMan()
{
    if (initialisee_)
        Terminer();
}

// ---------------------------------------------------------------- set-up

void clsBrowserMan::Initialise(rt::Form& nomForm, rt::DataGrid& nomGrid, bool sauveColonne, bool allowUpdate,
                               bool colonneFixe, bool selectionParCellule, bool multipleSelect, bool allowSplitter,
                               bool tRowSizable, bool tRowSelector, std::optional<bool> tMultiLine,
                               const QString& nomFicIni, bool avecScroll, const QString& descImpression,
                               const QString& descOrganisme, bool activerHotKey, bool saveDescImpression,
                               bool gererEntrer, bool replacerCurseurApresErreur, const QString& sectionIni,
                               int16_t tabNavigation)
{
    // Without an explicit choice, an editable grid gets single-line cells and a grid that is not
    // editable gets multi-line ones.
    const bool multiLigne = tMultiLine.value_or(!allowUpdate);
    // Starts over: columns, sort orders and rows of an earlier Initialise go.
    modele_ = std::make_unique<ModeleBrowserMan>();
    // The settings below are kept in members because the grid has no columns yet; Affiche builds
    // them later from the model.
    EntetesImpression.clear();
    DescImpression = descImpression;
    DescOrganisme = descOrganisme.isEmpty() ? ctx().NomOrganisme : descOrganisme;
    activerHotKey_ = activerHotKey;
    saveDescImpression_ = saveDescImpression;
    gererEntrer_ = gererEntrer;
    replacerCurseur_ = replacerCurseurApresErreur;
    lectureSeule_ = false;
    // With no file name the project code gives the name, so a project code of ABC yields ABC.INI.
    // A given name is only prefixed and must bring its own extension.
    fichierIni_ = nomFicIni.isEmpty() ? ctx().CodeProjet + QStringLiteral(".INI") : ctx().PrefixeIni + nomFicIni;

    modele_->AllowUpdate = allowUpdate;
    if (allowUpdate) {
        // The FONCTION entry of the grid's tag is an index into the access table. A non-zero entry
        // there makes the grid read-only: AllowUpdate stays true in the model, but
        // xConstruireGrille then locks every column. A number outside the table leaves editing as
        // requested.
        const QString fonction = LIB_LireTag(nomGrid.tag(), QStringLiteral("FONCTION"));
        const int32_t no = static_cast<int32_t>(winapi::Val(fonction));
        if (no >= 0 && no <= kDerniereFonction && ctx().TableAccesFonctions[static_cast<size_t>(no)] != 0)
            lectureSeule_ = true;
    }
    // Editing implies selection by cell. Multiple selection works on whole rows, so it is dropped
    // as soon as editing or cell selection is asked for, and the splitter is dropped when there
    // are no scroll bars.
    selectionCellule_ = allowUpdate || selectionParCellule;
    multipleSelect_ = !allowUpdate && !selectionParCellule && multipleSelect;
    avecSplitter_ = avecScroll && allowSplitter;

    // Affiche tests this flag to tell the first display from later ones, and Terminer and
    // ViderBrowser save no layout while it is still set.
    modele_->PremierAffichage = true;
    // Stays set after this method returns; Affiche clears it once the columns and the sort are
    // ready.
    affichageEnCours_ = true;
    tRowSizable_ = tRowSizable;
    modele_->StylesParticuliers = false;
    derniereColModifiable_ = -1;
    // Both pointers are borrowed from the caller. grille_ has to be set before the style loop
    // below, since AjouterStyle does nothing while it is null.
    nomForm_ = &nomForm;
    grille_ = &nomGrid;

    // The identifier tells apart grids that share a form or a name: grid GRD with section A and
    // index 2 gives GRD_A(2). A blank section adds nothing, and a negative index means the grid is
    // not part of a control array.
    gridId_ = nomGrid.name();
    if (!sectionIni.trimmed().isEmpty())
        gridId_ += u'_' + sectionIni;
    if (nomGrid.index() >= 0)
        gridId_ += u'(' + QString::number(nomGrid.index()) + u')';

    // A second Initialise of the same grid finds its style sets there and reuses them.
    struct Style {
        const char* nom;
        int32_t texte;
        int32_t fond;
        bool gras;
        bool italique;
    };
    const Style styles[] = {
        {"BROWSER", rt::vbWindowText, rt::vbWindowBackground, false, false},
        {"LIGNECOURANTE", rt::vbHighlightText, rt::vbHighlight, false, false},
        {"NONEDIT", rt::vbWindowText, rt::vbButtonFace, false, false},
        {"GRASITALIC", rt::vbWindowText, rt::vbWindowBackground, true, true},
        {"GRAS", rt::vbWindowText, rt::vbWindowBackground, true, false},
        {"ITALIC", rt::vbWindowText, rt::vbWindowBackground, false, true},
        {"COULEUR", rt::vbWindowText, rt::RGB(0, 255, 255), false, false},
    };
    // An existing set is overwritten in full, underline included, so that changes made since the
    // last Initialise do not linger. Only missing names go through AjouterStyle, where a failed
    // add ends the program.
    for (const Style& s : styles) {
        const QString nom = QString::fromLatin1(s.nom);
        if (rt::StyleSet* existant = nomGrid.styleSets().item(nom)) {
            existant->setForeColor(s.texte);
            existant->setBackColor(s.fond);
            existant->setBold(s.gras);
            existant->setItalic(s.italique);
            existant->setUnderline(false);
        } else {
            AjouterStyle(nom, s.texte, s.fond, s.gras, s.italique);
        }
    }

    {
        SansDessin sd(*this);
        rt::DataGrid& g = nomGrid;
        g.dataMode = rt::ssDataModeUnbound;
        g.maxSelectedRows = 0;
        g.setHeadLines(nbLigneEntete_);
        // The highlight follows the selection mode: none for multiple selection or editing, the
        // current cell for cell selection, the whole current row otherwise.
        if (multipleSelect_ || allowUpdate)
            g.setActiveRowStyleSet(QString());
        else if (selectionCellule_)
            g.setActiveCellStyleSet(QStringLiteral("LIGNECOURANTE"));
        else
            g.setActiveRowStyleSet(QStringLiteral("LIGNECOURANTE"));
        g.setStyleSet(kStyleBrowser);
        // The tabNavigation argument counts only in cell mode; a grid selected by rows keeps 1
        // whatever the caller passes.
        if (selectionCellule_) {
            g.tabNavigation = rt::ssTabNavigationGrid;
            tabNavigation_ = tabNavigation;
        } else {
            g.tabNavigation = rt::ssTabNavigationControl;
            tabNavigation_ = 1;
        }
        g.setBackColorEven(rt::vbWindowBackground);
        g.setBackColorOdd(rt::vbWindowBackground);
        g.setForeColorEven(rt::vbWindowText);
        g.setForeColorOdd(rt::vbWindowText);
        g.setScrollBars(avecScroll ? rt::ssScrollBarsAutomatic : rt::ssScrollBarsNone);
        g.allowDelete = g.allowAddNew = g.allowUpdate = false;
        g.setMultiLine(multiLigne);
        g.allowGroupMoving = false;
        g.allowGroupSizing = g.allowGroupShrinking = true;
        g.allowGroupSwapping = g.allowColumnMoving = false;
        g.allowColumnSizing = g.allowColumnShrinking = !colonneFixe;
        g.allowColumnSwapping = g.balloonHelp = false;
        g.setRowHeight(rowHeight_);
        g.allowRowSizing = tRowSizable;
        g.allowDragDrop = false;
        if (multipleSelect_)
            g.rowSelectionStyle = 0;
        g.selectTypeCol = rt::ssSelectionTypeNone;
        g.selectTypeRow = selectionCellule_ ? rt::ssSelectionTypeNone
                                            : (multipleSelect_ ? rt::ssSelectionTypeMultiSelectRange
                                                               : rt::ssSelectionTypeSingleSelect);
        // Replaces the false set above when selection is by cell, even in a grid that is not
        // editable. What may be edited is decided column by column in xConstruireGrille.
        g.allowUpdate = selectionCellule_;
        g.setSplitterVisible(avecSplitter_);
        g.setRecordSelectors(tRowSizable || tRowSelector);
        g.selectByCell = multipleSelect_;
    }

    // When InstancePrecedente is set, Affiche does not read a stored column layout, whatever the
    // caller asked for.
    sauveColonne_ = !ctx().InstancePrecedente && sauveColonne;
    // Made of the form name and gridId_, so it must come after the section and index have been
    // added.
    cleIni_ = nomForm.name() + u'.' + gridId_;
    grilleDisponible_ = true;
    colErreur_ = -1;
    rangeeErreur_ = -1;
    nomGrid.setCaption(QString());
    initialisee_ = true;
}

// Adds a new style set to the grid; Initialise changes existing ones itself instead of calling
// this. Does nothing before a grid is attached.
void clsBrowserMan::AjouterStyle(const QString& nomStyle, int32_t couleurTexte, int32_t couleurFond, bool gras,
                                 bool italique, bool souligne)
{
    if (grille_ == nullptr)
        return;
    QString erreur;
    rt::StyleSet* s = grille_->styleSets().add(nomStyle, &erreur);
    if (s == nullptr) {
        LIB_Message(erreur, 10);
        LIB_Fin();
        // Keeps the null pointer from being used below should LIB_Fin come back.
        return;
    }
    s->setBackColor(couleurFond);
    s->setForeColor(couleurTexte);
    s->setBold(gras);
    s->setItalic(italique);
    s->setUnderline(souligne);
}

// ---------------------------------------------------------------- building and display

clsColonneBrs* clsBrowserMan::colonneGrille(int16_t colGrd) const
{
    // Goes from a grid position to a field name through the current sort order, then from the name
    // to the model's column. The same position can stand for another field under another sort
    // order, so the result should not be kept across setNoTri.
    const clsTri* tri = modele_->TriCourant();
    return tri == nullptr || colGrd < 0 ? nullptr : modele_->Colonne(tri->NomCol(colGrd));
}

// The reverse of colonneGrille: field name to grid position under the current sort order, or -1
// when there is no sort order.
int16_t clsBrowserMan::colGrdDe(const QString& nom) const
{
    const clsTri* tri = modele_->TriCourant();
    return tri == nullptr ? int16_t{-1} : tri->NoColGrd(nom);
}

// Throws away the grid's groups and columns and rebuilds them from the model and the current sort
// order. Widths changed on screen are lost unless saved before, and rt::Column pointers obtained
// earlier must not be used afterwards. It fills in no rows: callers follow it with xRelierGrille
// or AffichePage.
void clsBrowserMan::xConstruireGrille()
{
    const clsTri* tri = modele_->TriCourant();
    if (grille_ == nullptr || tri == nullptr)
        return;
    SansDessin sd(*this);
    rt::DataGrid& g = *grille_;
    derniereColModifiable_ = -1;
    g.groups().removeAll();
    g.columns().removeAll();
    // Group information comes in pairs: entry 2k is the field that opens group k, entry 2k+1 its
    // caption.
    for (int16_t k = 0; k < tri->NbGroupe; ++k) {
        if (rt::Group* groupe = g.groups().add(k))
            groupe->caption = tri->InfoGroupe(static_cast<int16_t>(2 * k + 1));
    }
    g.setLevelCount(tri->NbNiveau);
    // Number of groups opened so far, hence one more than the index of the current group. If
    // groups open at fields A and D, columns A, B, C, D see k as 1, 1, 1, 2 and go to groups 0, 0,
    // 0, 1. Columns met before the first opening field are given no group.
    int16_t k = 0;
    for (int16_t i = 0; i < modele_->NbColonne(); ++i) {
        QString nom;
        // Here i is the display position under the current sort order; the lookup turns it into
        // the model's column.
        const clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(static_cast<int>(i), nom));
        if (c == nullptr)
            continue;
        const QString champ = c->NomChamp.trimmed();
        if (tri->NbGroupe > 0 && tri->InfoGroupe(static_cast<int16_t>(2 * k)) == champ)
            ++k;
        rt::Column* col = g.columns().add(i);
        if (col == nullptr)
            continue;
        col->level = 0;
        if (k > 0) {
            col->group = static_cast<int16_t>(k - 1);
            // k has already moved past the current group, so group 0 reads entries 2 and 3. Only
            // the column whose field matches takes the level; the others stay on level 0.
            if (tri->InfoNiveau(static_cast<int16_t>(2 * k)) == champ)
                col->level = static_cast<int16_t>(winapi::Val(tri->InfoNiveau(static_cast<int16_t>(2 * k + 1))));
        }
        const QString entete = c->NomEntete.isEmpty() ? c->NomChamp : c->NomEntete;
        // A column without its own width gets 110 units per character of the longer of header and
        // field, capped at 200 characters. A 5-character header over a 12-character field gives 12
        // * 110 = 1320; the cap gives 22000.
        const auto caracteres = std::min<qsizetype>(std::max<qsizetype>(entete.size(), c->LongChamp), 200);
        const float largeur = c->LargeurCol != 0 ? c->LargeurCol : static_cast<float>(110 * caracteres);
        col->name = c->NomChamp;
        col->caption = xEnteteInsecable(entete);
        col->captionAlignment = col->alignment = c->Alignement;
        col->visible = c->Visible;
        if (!c->StyleEntete.isEmpty())
            col->headStyleSet = c->StyleEntete;
        if (!c->MasqueAff.isEmpty())
            col->numberFormat = c->MasqueAff;
        col->setWidth(largeur);
        if (c->BtnSelection) {
            col->style = rt::ssStyleEditButton;
            col->buttonsAlways = false;
        }
        // Locks, drop-down lists and the NONEDIT look are applied only when the grid is editable.
        if (editable()) {
            col->locked = lectureSeule_ || !c->AllowUpdate;
            if (c->AllowUpdate) {
                if (c->cboSelection) {
                    col->style = rt::ssStyleComboBox;
                    xListeDeroulante(i, *c);
                } else {
                    col->fieldLen = c->LongChamp;
                }
                // Hidden columns are passed over, so this ends up as the position of the last
                // visible column that allows updates, or -1 if there is none.
                if (c->Visible)
                    derniereColModifiable_ = i;
            } else {
                col->styleSet = QStringLiteral("NONEDIT");
            }
        }
        // Comes last on purpose: the check box replaces a button or drop-down style set above.
        if (c->chkSelection)
            col->style = rt::ssStyleCheckBox;
    }
}

// Fills a column's drop-down list from two parallel strings separated by @, one holding the values
// and one the texts shown. The grid column must already have been added.
void clsBrowserMan::xListeDeroulante(int16_t c, const clsColonneBrs& colonne)
{
    rt::Column* col = grille_->columns()[c];
    if (col == nullptr)
        return;
    col->removeAllItems();
    const QStringList valeurs = colonne.ValeurCombo.split(u'@');
    const QStringList descs = colonne.DescCombo.split(u'@');
    // Counts separators, not pieces, so each value must be followed by its own @. For 1@2@ the
    // count is 2, and the empty third piece that split yields is ignored. A missing description
    // comes out as an empty text.
    const qsizetype n = colonne.ValeurCombo.count(u'@');
    // The blank choice takes list position 0, which moves the texts of the real values down by
    // one: value d gets its text at d + 1.
    const int32_t decalage = colonne.cboBlancPermis ? 1 : 0;
    if (colonne.cboBlancPermis) {
        col->addItem(QString(colonne.LongChamp, u' '));
        col->setList(0, QStringLiteral(" "));
    }
    for (qsizetype d = 0; d < n; ++d) {
        col->addItem(valeurs.value(d));
        col->setList(static_cast<int32_t>(d) + decalage, descs.value(d));
    }
}

// While a search is active the grid holds only the rows found, so its row count must come from
// here and not from NbRow.
int32_t clsBrowserMan::nbLignesGrille() const
{
    return modele_->RechercheActive ? modele_->NbRangeeRecherche : modele_->NbRow();
}

// Full display: saves or reads the layout, rebuilds columns and sort, then binds the rows. It ends
// any search and goes back to the first row; AffichePage is the lighter call that can keep the
// current row.
void clsBrowserMan::Affiche()
{
    if (grille_ == nullptr)
        return;
    LIB_Souris(11);
    {
        SansDessin sd(*this);
        if (avecSplitter_)
            grille_->setSplitterPos(0);
        affichageEnCours_ = true;
        AnnulerRecherche();
        // The first display has nothing on screen to save and reads the stored layout instead.
        // Later displays save the current layout before the rebuild destroys it, except during a
        // sort change, where setNoTri has already saved it.
        if (modele_->PremierAffichage) {
            if (sauveColonne_)
                xLireAffichage(true);
        } else if (!changementTri_) {
            xSauverAffichage(modele_->NoTri());
        }
        xConstruireGrille();
        // Second reading, made now that the grid's columns exist; the one above ran before they
        // were built.
        if (sauveColonne_)
            xLireAffichage(false);
        // The position was set to 0 directly on the grid, not through setSplitterPos, so
        // positionSplitter_ still holds the wanted value.
        if (positionSplitter_ >= 0)
            setSplitterPos(positionSplitter_);
        grille_->setCaption(QString());
        if (!(modele_->PremierAffichage && modele_->NoTri() == 0))
            modele_->xReconstruireTri();
        // Cleared before the rows are bound, once columns, layout and sort are in place.
        affichageEnCours_ = false;
        xRelierGrille();
        if (selectionCellule_)
            grille_->setTabStop(modele_->NbRow() > 0);
    }
    // Must wait until the end, because the steps above still test the flag.
    modele_->PremierAffichage = false;
    LIB_Souris();
}

// Gives the grid its row count, rebinds it and makes the first row current. The current position
// is lost, and an empty grid is left without a move.
void clsBrowserMan::xRelierGrille()
{
    const int32_t n = nbLignesGrille();
    grille_->setRows(n);
    grille_->reBind();
    if (grille_->rows() > 0) {
        setRow(position(grille_->rowBookmark(0)));
        grille_->moveFirst();
        if (modele_->RechercheActive)
            setCol(0);
    }
}

void clsBrowserMan::AffichePage()
{
    if (grille_ == nullptr)
        return;
    SansDessin sd(*this);
    const int32_t n = nbLignesGrille();
    // With no current row, or fewer than two rows, there is no position worth keeping and the grid
    // is bound afresh. Otherwise the count is adjusted and the grid refreshed in place.
    if (Row() < 0 || n < 2) {
        xRelierGrille();
    } else {
        grille_->setRows(n);
        if (editable())
            grille_->update();
        grille_->refresh();
    }
    if (selectionCellule_)
        grille_->setTabStop(modele_->NbRow() > 0);
}

// Redraws one row if it is on screen, the current one by default. Cells can only be written
// through the current row, so the row is made current first.
void clsBrowserMan::AfficheLigne(std::optional<int32_t> rowNum)
{
    if (grille_ == nullptr)
        return;
    const int32_t r = rowNum.value_or(Row());
    SansDessin sd(*this);
    const int32_t premiere = FirstRow();
    const QVariant derniere = grille_->rowBookmark(grille_->visibleRows() - 1);
    // No bookmark on the last visible line means the rows end before the bottom of the grid, so
    // any row from the first visible one on is in view. Otherwise r must lie between the two ends:
    // with rows 10 to 24 in view, row 30 is left alone.
    if ((!derniere.isValid() || derniere.isNull()) && r >= premiere) {
        const int32_t courante = Row();
        setRow(r);
        // If the move did not take, the values would be written into another row.
        if (Row() == r) {
            xAfficherRangee(r);
            grille_->update();
        }
        setRow(courante);
    } else if (r >= premiere && r <= position(derniere)) {
        setRow(r);
        if (Row() == r) {
            xAfficherRangee(r);
            grille_->update();
        }
    }
}

// Rebuilds the columns without reading the stored layout, so widths return to the model's
// LargeurCol or to the computed default.
void clsBrowserMan::LargeurColDefaut()
{
    if (grille_ == nullptr)
        return;
    affichageEnCours_ = true;
    if (avecSplitter_)
        grille_->setSplitterPos(0);
    xConstruireGrille();
    if (positionSplitter_ >= 0)
        setSplitterPos(positionSplitter_);
    affichageEnCours_ = false;
    AffichePage();
}

// Brings one grid of a control array into view and parks the others far above the form. The parked
// grids remember their real top in the CTRLOLDTOP entry of their tag, from which it is restored
// here.
void clsBrowserMan::ChangeVue(rt::DataGrid& nomGrid)
{
    if (grille_ == nullptr || nomForm_ == nullptr)
        return;
    if (grille_->index() != nomGrid.index())
        xSauverAffichage(modele_->NoTri());
    const QString ancienTop = LIB_LireTag(nomGrid.tag(), QStringLiteral("CTRLOLDTOP"));
    if (!ancienTop.isEmpty())
        nomGrid.setTop(static_cast<int32_t>(LIB_CSng(ancienTop)));
    rt::Control* actif = nomForm_->activeControl();
    nomGrid.setVisible(true);
    // Showing the grid may move the focus; it goes back to the control that had it, unless that
    // control bears the grid's own name.
    if (actif != nullptr && nomForm_->activeControl() != actif && actif->name() != nomGrid.name())
        actif->setFocus();
    nomGrid.setTabStop(true);
    for (rt::Control* membre : nomForm_->controlArray(grille_->name())) {
        if (membre == &nomGrid || membre->index() == nomGrid.index())
            continue;
        // Written only when the tag has no value yet, so a second pass does not replace the real
        // top with -30000.
        if (LIB_LireTag(membre->tag(), QStringLiteral("CTRLOLDTOP")).isEmpty())
            membre->setTag(LIB_EcrireTag(membre->tag(), QStringLiteral("CTRLOLDTOP"), LIB_CStr(membre->top())));
        membre->setTop(-30000);
        membre->setTabStop(false);
    }
}

// Writes styles and values of a whole row into the grid's current row. The caller must already
// have made that position current.
void clsBrowserMan::xAfficherRangee(int32_t position)
{
    for (int16_t c = 0; c < grille_->cols(); ++c) {
        xStyleCellule(c, position);
        xAfficherCellule(c, position);
    }
}

void clsBrowserMan::xAfficherCellule(int16_t c, int32_t position)
{
    if (position < 0 || position >= modele_->NbRangee() || c < 0)
        return;
    const clsColonneBrs* col = colonneGrille(c);
    rt::Column* colonne = grille_->columns()[c];
    if (col == nullptr || colonne == nullptr)
        return;
    // The value goes to whatever row is current in the grid; position only chooses which row of
    // the model is read.
    colonne->setValue(xValeurAffichee(*col, modele_->GetChamp(position, col->NomChamp)));
}

void clsBrowserMan::xStyleCellule(int16_t c, int32_t position)
{
    const clsColonneBrs* col = colonneGrille(c);
    rt::Column* colonne = grille_->columns()[c];
    if (col == nullptr || colonne == nullptr)
        return;
    QString style = modele_->GetStyle(position, col->NomChamp);
    // Only the standard style gives way to NONEDIT, so a style set through CellStyle stays visible
    // in a column that cannot be edited.
    if (style == kStyleBrowser && !col->AllowUpdate && editable())
        style = QStringLiteral("NONEDIT");
    colonne->setCellStyleSet(style);
}

// Sets the style of one cell, by default in the current row and column. The model keeps it for any
// valid row, but the grid is touched only if that row is current; other rows need a later redraw.
void clsBrowserMan::CellStyle(const QString& leStyle, std::optional<int32_t> tRowNum, const QVariant& idChamp)
{
    if (grille_ == nullptr)
        return;
    SansDessin sd(*this);
    const int32_t r = tRowNum.value_or(Row());
    const clsTri* tri = modele_->TriCourant();
    if (tri == nullptr || r < 0 || r >= tri->NbEnr())
        return;
    // The style is stored under the row's own reference and not its sorted position, so it follows
    // the row when the sort order changes.
    const int32_t ligne = tri->LigneRef(r);
    int16_t c = -1;
    QString nom;
    if (!idChamp.isValid()) {
        c = Col();
        if (c < 0 || modele_->xTrouverNoCol(static_cast<int>(c), nom) < 0)
            return;
    } else {
        if (modele_->xTrouverNoCol(idChamp, nom) < 0)
            return;
        c = tri->NoColGrd(nom);
    }
    if (leStyle != kStyleBrowser)
        modele_->StylesParticuliers = true;
    if (clsColonneBrs* col = modele_->Colonne(nom))
        col->setStyle(ligne, leStyle);
    if (r == Row() && c >= 0) {
        xStyleCellule(c, r);
        rt::Column* colonne = grille_->columns()[c];
        if (selectionCellule_ && !editable() && Col() == c && colonne != nullptr) {
            // In cell selection without editing, the current column is unlocked just for the
            // update and locked again at once.
            colonne->locked = false;
            grille_->update();
            colonne->locked = true;
        } else {
            grille_->update();
        }
    }
}

// Saves the layout if the grid was ever displayed, then drops all columns and rows. The empty
// model left behind keeps later calls from meeting a null pointer, and Initialise can be called
// again.
void clsBrowserMan::Terminer()
{
    if (!modele_->PremierAffichage)
        xSauverAffichage(modele_->NoTri());
    modele_ = std::make_unique<ModeleBrowserMan>();
    initialisee_ = false;
}

bool clsBrowserMan::Redraw() const
{
    return grille_ != nullptr && grille_->redraw();
}

// Calls nest: only the first false and the last matching true reach the grid. For false, false,
// true, true the level goes 1, 2, 1, 0 and drawing resumes at the fourth call. A true too many
// leaves the level at 0.
void clsBrowserMan::setRedraw(bool tRedraw)
{
    if (!tRedraw) {
        if (niveauRedraw_ == 0 && grille_ != nullptr)
            grille_->setRedraw(false);
        ++niveauRedraw_;
        return;
    }
    niveauRedraw_ = static_cast<int16_t>(std::max(0, niveauRedraw_ - 1));
    if (niveauRedraw_ == 0 && grille_ != nullptr)
        grille_->setRedraw(true);
}

QString clsBrowserMan::EnteteGrid() const
{
    return grille_ == nullptr ? QString() : grille_->caption();
}

void clsBrowserMan::setEnteteGrid(const QString& entete)
{
    if (grille_ != nullptr)
        grille_->setCaption(entete);
}

int16_t clsBrowserMan::NbLigneEntete() const
{
    return grille_ == nullptr ? nbLigneEntete_ : grille_->headLines();
}

// A value given before Initialise is kept and applied there.
void clsBrowserMan::setNbLigneEntete(int16_t valeur)
{
    nbLigneEntete_ = valeur;
    if (initialisee_ && grille_ != nullptr)
        grille_->setHeadLines(valeur);
}

int32_t clsBrowserMan::RowHeight() const
{
    return initialisee_ && grille_ != nullptr ? grille_->rowHeight() : rowHeight_;
}

void clsBrowserMan::setRowHeight(int32_t tRowHeight)
{
    // The height is ignored, not even remembered, unless the rows are sizable.
    if (!tRowSizable_)
        return;
    rowHeight_ = tRowHeight;
    if (initialisee_ && grille_ != nullptr)
        grille_->setRowHeight(tRowHeight);
}

int16_t clsBrowserMan::SplitterPos() const
{
    return avecSplitter_ && grille_ != nullptr ? grille_->splitterPos() : int16_t{-1};
}

void clsBrowserMan::setSplitterPos(int16_t tSplitterPos)
{
    if (!avecSplitter_ || grille_ == nullptr)
        return;
    // Remembered even when the grid has too few columns for it now, so that Affiche can try again
    // after the rebuild.
    positionSplitter_ = tSplitterPos;
    if (tSplitterPos >= 0 && tSplitterPos < grille_->cols())
        grille_->setSplitterPos(tSplitterPos);
}

// ---------------------------------------------------------------- columns, sort orders, rows

void clsBrowserMan::setNoTri(int16_t numero)
{
    if (numero >= ModeleBrowserMan::kNbTrisSelectionnables)
        return;
    LIB_Souris(11);
    AnnulerRecherche();
    // Has to come before ChoisirTri and the rebuild, while the grid still shows the old columns.
    xSauverAffichage(numero);
    // The display rebuilds the keys, except on the first display of sort order 0.
    if (modele_->ChoisirTri(numero, modele_->PremierAffichage && numero == 0)) {
        // Tells Affiche that the layout has just been saved, so it is not saved again under the
        // new sort order.
        changementTri_ = true;
        Affiche();
        changementTri_ = false;
    }
    LIB_Souris();
}

int32_t clsBrowserMan::AddRow(int16_t nbChamp, const QString& varListe, const QString& valListe,
                              const QString& styleListe)
{
    // In an editable grid that has rows, the grid is updated before the model grows.
    if (grille_ != nullptr && grille_->rows() > 0 && grille_->cols() > 0 && editable()) {
        SansDessin sd(*this);
        grille_->update();
    }
    return modele_->AddRow(nbChamp, varListe, valListe, styleListe);
}

void clsBrowserMan::DeleteRow(std::optional<int32_t> rowNum)
{
    const int32_t r = rowNum.value_or(Row());
    if (r < 0 || r >= modele_->NbRow())
        return;
    // The current row is left before it disappears: to the row above, or to the one below when it
    // is the first. The grid's own row count is not changed here; AffichePage brings it back in
    // line.
    if (grille_ != nullptr && r == Row()) {
        if (r > 0)
            grille_->movePrevious();
        else
            grille_->moveNext();
    }
    modele_->DeleteRow(r);
}

// Deletes the selected rows, then clears the selection, whose bookmarks would otherwise point at
// other rows.
void clsBrowserMan::DeleteSelRow()
{
    if (grille_ == nullptr)
        return;
    QList<int32_t> positions;
    const rt::SelBookmarks& sel = grille_->selBookmarks();
    for (int32_t i = 0; i < sel.count(); ++i) {
        const QVariant b = sel.item(i);
        if (b.isValid() && !b.isNull() && !b.toString().isEmpty())
            positions << static_cast<int32_t>(LIB_CLng(b));
    }
    std::sort(positions.begin(), positions.end());
    // Goes from the highest position down, since a deletion shifts the rows after it. With 2, 5
    // and 7 selected, removing 2 first would turn row 5 into row 4.
    for (auto it = positions.crbegin(); it != positions.crend(); ++it)
        DeleteRow(*it);
    EffaceSelection();
}

void clsBrowserMan::EffaceSelection()
{
    if (grille_ != nullptr)
        grille_->selBookmarks().removeAll();
}

void clsBrowserMan::ViderBrowser()
{
    // The layout is saved while the columns are still known to the model.
    if (!modele_->PremierAffichage) {
        AnnulerRecherche();
        xSauverAffichage(modele_->NoTri());
    }
    modele_->ViderBrowser();
    if (grille_ != nullptr) {
        grille_->setRows(0);
        grille_->selBookmarks().removeAll();
    }
}

void clsBrowserMan::EnteteCol(const QVariant& idChamp, std::optional<QString> nomEntete, std::optional<float> largeur)
{
    QString nom;
    clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(idChamp, nom));
    if (c == nullptr)
        return;
    const int16_t g = colGrdDe(nom);
    // An omitted argument keeps the present value. Before the first display only the model
    // changes, and xConstruireGrille picks it up.
    c->NomEntete = nomEntete.value_or(c->NomEntete);
    c->LargeurCol = largeur.value_or(c->LargeurCol);
    if (initialisee_ && !modele_->PremierAffichage && grille_ != nullptr) {
        if (rt::Column* col = grille_->columns()[g]) {
            col->caption = xEnteteInsecable(c->NomEntete);
            col->setWidth(c->LargeurCol);
        }
    }
}

QString clsBrowserMan::NomCol(std::optional<int16_t> noCol) const
{
    return modele_->NomCol(noCol.value_or(Col()));
}

float clsBrowserMan::LargeurCol(const QVariant& idChamp) const
{
    const rt::Column* col = colonneDe(idChamp);
    return col == nullptr ? 0 : col->width();
}

// Changes the grid alone; the model keeps its own width, which is what LargeurColDefaut goes back
// to.
void clsBrowserMan::setLargeurCol(const QVariant& idChamp, float largeur)
{
    if (rt::Column* col = colonneDe(idChamp))
        col->setWidth(largeur);
}

bool clsBrowserMan::VisibleCol(const QVariant& idChamp) const
{
    const rt::Column* col = initialisee_ ? colonneDe(idChamp) : nullptr;
    return col != nullptr && col->visible;
}

void clsBrowserMan::setVisibleCol(const QVariant& idChamp, bool visible)
{
    rt::Column* col = nullptr;
    clsColonneBrs* c = colonnesAChanger(idChamp, col);
    if (c == nullptr)
        return;
    // Kept in the model as well, so the next rebuild of the columns does not undo the change.
    c->Visible = visible;
    if (col != nullptr) {
        col->visible = visible;
        grille_->refresh();
    }
}

int16_t clsBrowserMan::Alignement(const QVariant& idChamp) const
{
    const rt::Column* col = initialisee_ ? colonneDe(idChamp) : nullptr;
    return col == nullptr ? int16_t{1} : col->alignment;
}

// Finds the grid's column for a field name or number, or null without a grid or for an unknown
// field. The pointer is good only until the columns are rebuilt.
rt::Column* clsBrowserMan::colonneDe(const QVariant& idChamp) const
{
    QString nom;
    if (grille_ == nullptr || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return nullptr;
    return grille_->columns()[colGrdDe(nom)];
}

// Returns the model's column and hands back the grid's through col. The latter can be null while
// the former is valid, so callers test both.
clsColonneBrs* clsBrowserMan::colonnesAChanger(const QVariant& idChamp, rt::Column*& col) const
{
    col = nullptr;
    if (!initialisee_ || grille_ == nullptr)
        return nullptr;
    QString nom;
    clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(idChamp, nom));
    if (c != nullptr)
        col = grille_->columns()[colGrdDe(nom)];
    return c;
}

// ---------------------------------------------------------------- cells

QString clsBrowserMan::Champ(const QVariant& idChamp) const
{
    QString nom;
    const clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(idChamp, nom));
    const int16_t g = colGrdDe(nom);
    const rt::Column* col = grille_ == nullptr || g < 0 ? nullptr : grille_->columns()[g];
    if (c == nullptr || col == nullptr)
        return QString();
    // Reads the grid's current row, not the model. A drop-down list yields the text shown, which
    // is first turned back into its value; then the value is converted to its stored form.
    const QString texte = c->cboSelection ? xValeurCombo(*c, col->text()) : col->value().toString();
    return xValeurStockee(*c, texte);
}

// Gives the text as displayed, without the conversions done by Champ, or an empty string if the
// column is not found.
QString clsBrowserMan::ChampAff(const QVariant& idChamp) const
{
    QString nom;
    if (modele_->xTrouverNoCol(idChamp, nom) < 0)
        return QString();
    const int16_t g = colGrdDe(nom);
    const rt::Column* col = grille_ == nullptr || g < 0 ? nullptr : grille_->columns()[g];
    return col == nullptr ? QString() : col->text();
}

void clsBrowserMan::InitChamp(const QVariant& idChamp, QString& valeur, std::optional<int32_t> rowNum)
{
    const int32_t r = rowNum.value_or(Row());
    SansDessin sd(*this);
    QString nom;
    if (r < 0 || r >= modele_->NbRow() || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return;
    const int16_t g = colGrdDe(nom);
    // The model is updated for any valid row, even without a grid. The screen follows only when
    // that row is current, because xAfficherCellule writes into the current row.
    modele_->InitChamp(nom, valeur, r);
    if (grille_ == nullptr || r != Row() || g < 0)
        return;
    xAfficherCellule(g, r);
    rt::Column* col = grille_->columns()[g];
    if (selectionCellule_ && !editable() && Col() == g && col != nullptr) {
        col->locked = false;
        grille_->update();
        col->locked = true;
    } else {
        grille_->update();
    }
}

} // namespace vora
