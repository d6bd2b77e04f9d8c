// The hand-filled grid on screen: set-up, grid building and display, the grid's events,
// positions and selection, editing and the search.
#include "grids/clsBrowserMan.h"

#include "core/afficher.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/fin.h"
#include "core/message.h"
#include "core/souris.h"
#include "datagrid/datagrid.h"
#include "grids/frmManRecherche.h"
#include "grids/valeurs.h"
#include "grids/validation.h"
#include "runtime/colors.h"
#include "runtime/form.h"
#include "runtime/system.h"
#include "winapi/vbvalues.h"

#include <algorithm>

namespace vora {

namespace {

constexpr int16_t kToucheEntree = 13;
constexpr int16_t kToucheTab = 9;
constexpr int16_t kToucheDroite = 39;
constexpr int16_t kToucheBas = 40;
constexpr int16_t kToucheP = 80;
constexpr int16_t kToucheI = 73;
constexpr int16_t kCtrlF = 6;

QVariant signet(int32_t position) { return QVariant(static_cast<int>(position)); }

int32_t position(const QVariant& signet)
{
    return signet.isValid() && !signet.isNull() ? static_cast<int32_t>(LIB_CLng(signet)) : -1;
}

// Trailing blanks cut, the others made non-breaking so that the header never wraps on them.
QString xEnteteInsecable(const QString& texte)
{
    QString t = texte;
    while (t.endsWith(u' '))
        t.chop(1);
    return t.replace(u' ', QChar(160));
}

// A run of drawing switched off, switched on again on every path.
class SansDessin {
public:
    explicit SansDessin(clsBrowserMan& grille) : grille_(grille) { grille_.setRedraw(false); }
    ~SansDessin() { grille_.setRedraw(true); }
    SansDessin(const SansDessin&) = delete;
    SansDessin& operator=(const SansDessin&) = delete;

private:
    clsBrowserMan& grille_;
};

} // namespace

clsBrowserMan::clsBrowserMan() : modele_(std::make_unique<ModeleBrowserMan>()) {}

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
    const bool multiLigne = tMultiLine.value_or(!allowUpdate);
    DescImpression = descImpression;
    DescOrganisme = descOrganisme.isEmpty() ? ctx().NomOrganisme : descOrganisme;
    activerHotKey_ = activerHotKey;
    saveDescImpression_ = saveDescImpression;
    gererEntrer_ = gererEntrer;
    replacerCurseur_ = replacerCurseurApresErreur;
    lectureSeule_ = false;
    fichierIni_ = nomFicIni.isEmpty() ? ctx().CodeProjet + QStringLiteral(".INI") : ctx().PrefixeIni + nomFicIni;

    modele_->AllowUpdate = allowUpdate;
    if (allowUpdate) {
        const QString fonction = LIB_LireTag(nomGrid.tag(), QStringLiteral("FONCTION"));
        const int32_t no = static_cast<int32_t>(winapi::Val(fonction));
        if (no >= 0 && no <= kDerniereFonction && ctx().TableAccesFonctions[static_cast<size_t>(no)] != 0)
            lectureSeule_ = true;
    }
    selectionCellule_ = allowUpdate || selectionParCellule;
    multipleSelect_ = !allowUpdate && !selectionParCellule && multipleSelect;
    avecSplitter_ = avecScroll && allowSplitter;

    modele_->PremierAffichage = true;
    affichageEnCours_ = true;
    tRowSizable_ = tRowSizable;
    modele_->StylesParticuliers = false;
    derniereColModifiable_ = -1;
    nomForm_ = &nomForm;
    grille_ = &nomGrid;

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
        if (multipleSelect_ || allowUpdate)
            g.setActiveRowStyleSet(QString());
        else if (selectionCellule_)
            g.setActiveCellStyleSet(QStringLiteral("LIGNECOURANTE"));
        else
            g.setActiveRowStyleSet(QStringLiteral("LIGNECOURANTE"));
        g.setStyleSet(kStyleBrowser);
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
        g.allowUpdate = selectionCellule_;
        g.setSplitterVisible(avecSplitter_);
        g.setRecordSelectors(tRowSizable || tRowSelector);
        g.selectByCell = multipleSelect_;
    }

    sauveColonne_ = !ctx().InstancePrecedente && sauveColonne;
    cleIni_ = nomForm.name() + u'.' + gridId_;
    grilleDisponible_ = true;
    colErreur_ = -1;
    rangeeErreur_ = -1;
    nomGrid.setCaption(QString());
    initialisee_ = true;
}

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
    const clsTri* tri = modele_->TriCourant();
    return tri == nullptr || colGrd < 0 ? nullptr : modele_->Colonne(tri->NomCol(colGrd));
}

int16_t clsBrowserMan::colGrdDe(const QString& nom) const
{
    const clsTri* tri = modele_->TriCourant();
    return tri == nullptr ? int16_t{-1} : tri->NoColGrd(nom);
}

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
    for (int16_t k = 0; k < tri->NbGroupe; ++k) {
        if (rt::Group* groupe = g.groups().add(k))
            groupe->caption = tri->InfoGroupe(static_cast<int16_t>(2 * k + 1));
    }
    g.setLevelCount(tri->NbNiveau);
    int16_t k = 0;
    for (int16_t i = 0; i < modele_->NbColonne(); ++i) {
        QString nom;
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
            if (tri->InfoNiveau(static_cast<int16_t>(2 * k)) == champ)
                col->level = static_cast<int16_t>(winapi::Val(tri->InfoNiveau(static_cast<int16_t>(2 * k + 1))));
        }
        const QString entete = c->NomEntete.isEmpty() ? c->NomChamp : c->NomEntete;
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
        if (editable()) {
            col->locked = lectureSeule_ || !c->AllowUpdate;
            if (c->AllowUpdate) {
                if (c->cboSelection) {
                    col->style = rt::ssStyleComboBox;
                    xListeDeroulante(i, *c);
                } else {
                    col->fieldLen = c->LongChamp;
                }
                if (c->Visible)
                    derniereColModifiable_ = i;
            } else {
                col->styleSet = QStringLiteral("NONEDIT");
            }
        }
        if (c->chkSelection)
            col->style = rt::ssStyleCheckBox;
    }
}

void clsBrowserMan::xListeDeroulante(int16_t c, const clsColonneBrs& colonne)
{
    rt::Column* col = grille_->columns()[c];
    if (col == nullptr)
        return;
    col->removeAllItems();
    const QStringList valeurs = colonne.ValeurCombo.split(u'@');
    const QStringList descs = colonne.DescCombo.split(u'@');
    const qsizetype n = colonne.ValeurCombo.count(u'@');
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

int32_t clsBrowserMan::nbLignesGrille() const
{
    return modele_->RechercheActive ? modele_->NbRangeeRecherche : modele_->NbRow();
}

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
        xConstruireGrille();
        if (positionSplitter_ >= 0)
            setSplitterPos(positionSplitter_);
        grille_->setCaption(QString());
        if (!(modele_->PremierAffichage && modele_->NoTri() == 0))
            modele_->xReconstruireTri();
        affichageEnCours_ = false;
        xRelierGrille();
        if (selectionCellule_)
            grille_->setTabStop(modele_->NbRow() > 0);
    }
    modele_->PremierAffichage = false;
    LIB_Souris();
}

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

void clsBrowserMan::AfficheLigne(std::optional<int32_t> rowNum)
{
    if (grille_ == nullptr)
        return;
    const int32_t r = rowNum.value_or(Row());
    SansDessin sd(*this);
    const int32_t premiere = FirstRow();
    const QVariant derniere = grille_->rowBookmark(grille_->visibleRows() - 1);
    if ((!derniere.isValid() || derniere.isNull()) && r >= premiere) {
        const int32_t courante = Row();
        setRow(r);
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

void clsBrowserMan::ChangeVue(rt::DataGrid& nomGrid)
{
    if (grille_ == nullptr || nomForm_ == nullptr)
        return;
    const QString ancienTop = LIB_LireTag(nomGrid.tag(), QStringLiteral("CTRLOLDTOP"));
    if (!ancienTop.isEmpty())
        nomGrid.setTop(static_cast<int32_t>(LIB_CSng(ancienTop)));
    rt::Control* actif = nomForm_->activeControl();
    nomGrid.setVisible(true);
    if (actif != nullptr && nomForm_->activeControl() != actif && actif->name() != nomGrid.name())
        actif->setFocus();
    nomGrid.setTabStop(true);
    for (rt::Control* membre : nomForm_->controlArray(grille_->name())) {
        if (membre == &nomGrid || membre->index() == nomGrid.index())
            continue;
        if (LIB_LireTag(membre->tag(), QStringLiteral("CTRLOLDTOP")).isEmpty())
            membre->setTag(LIB_EcrireTag(membre->tag(), QStringLiteral("CTRLOLDTOP"), LIB_CStr(membre->top())));
        membre->setTop(-30000);
        membre->setTabStop(false);
    }
}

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
    colonne->setValue(xValeurAffichee(*col, modele_->GetChamp(position, col->NomChamp)));
}

void clsBrowserMan::xStyleCellule(int16_t c, int32_t position)
{
    const clsColonneBrs* col = colonneGrille(c);
    rt::Column* colonne = grille_->columns()[c];
    if (col == nullptr || colonne == nullptr)
        return;
    QString style = modele_->GetStyle(position, col->NomChamp);
    if (style == kStyleBrowser && !col->AllowUpdate && editable())
        style = QStringLiteral("NONEDIT");
    colonne->setCellStyleSet(style);
}

void clsBrowserMan::CellStyle(const QString& leStyle, std::optional<int32_t> tRowNum, const QVariant& idChamp)
{
    if (grille_ == nullptr)
        return;
    SansDessin sd(*this);
    const int32_t r = tRowNum.value_or(Row());
    const clsTri* tri = modele_->TriCourant();
    if (tri == nullptr || r < 0 || r >= tri->NbEnr())
        return;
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
            colonne->locked = false;
            grille_->update();
            colonne->locked = true;
        } else {
            grille_->update();
        }
    }
}

void clsBrowserMan::Terminer()
{
    modele_ = std::make_unique<ModeleBrowserMan>();
    initialisee_ = false;
}

bool clsBrowserMan::Redraw() const
{
    return grille_ != nullptr && grille_->redraw();
}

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
    // The display rebuilds the keys, except on the first display of sort order 0.
    if (modele_->ChoisirTri(numero, modele_->PremierAffichage && numero == 0)) {
        changementTri_ = true;
        Affiche();
        changementTri_ = false;
    }
    LIB_Souris();
}

int32_t clsBrowserMan::AddRow(int16_t nbChamp, const QString& varListe, const QString& valListe,
                              const QString& styleListe)
{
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
    if (grille_ != nullptr && r == Row()) {
        if (r > 0)
            grille_->movePrevious();
        else
            grille_->moveNext();
    }
    modele_->DeleteRow(r);
}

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
    if (!modele_->PremierAffichage)
        AnnulerRecherche();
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
    QString nom;
    if (grille_ == nullptr || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return 0;
    const rt::Column* col = grille_->columns()[colGrdDe(nom)];
    return col == nullptr ? 0 : col->width();
}

void clsBrowserMan::setLargeurCol(const QVariant& idChamp, float largeur)
{
    QString nom;
    if (grille_ == nullptr || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return;
    if (rt::Column* col = grille_->columns()[colGrdDe(nom)])
        col->setWidth(largeur);
}

bool clsBrowserMan::VisibleCol(const QVariant& idChamp) const
{
    QString nom;
    if (!initialisee_ || grille_ == nullptr || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return false;
    const rt::Column* col = grille_->columns()[colGrdDe(nom)];
    return col != nullptr && col->visible;
}

void clsBrowserMan::setVisibleCol(const QVariant& idChamp, bool visible)
{
    QString nom;
    if (!initialisee_ || grille_ == nullptr)
        return;
    clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(idChamp, nom));
    if (c == nullptr)
        return;
    c->Visible = visible;
    if (rt::Column* col = grille_->columns()[colGrdDe(nom)]) {
        col->visible = visible;
        grille_->refresh();
    }
}

int16_t clsBrowserMan::Alignement(const QVariant& idChamp) const
{
    QString nom;
    if (!initialisee_ || grille_ == nullptr || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return 1;
    const rt::Column* col = grille_->columns()[colGrdDe(nom)];
    return col == nullptr ? int16_t{1} : col->alignment;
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
    const QString texte = c->cboSelection ? xValeurCombo(*c, col->text()) : col->value().toString();
    return xValeurStockee(*c, texte);
}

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

// ---------------------------------------------------------------- the grid's events

void clsBrowserMan::UnboundReadData(rt::RowBuffer& rowBuf, const QVariant& startLocation, bool readPriorRows)
{
    if (affichageEnCours_)
        return;
    const clsTri* tri = modele_->TriCourant();
    const int32_t n = tri == nullptr ? 0 : tri->NbEnr();
    const int32_t pas = readPriorRows ? -1 : 1;
    int32_t p = startLocation.isValid() && !startLocation.isNull() ? position(startLocation) + pas
                                                                   : (readPriorRows ? n - 1 : 0);
    int32_t i = 0;
    while (p >= 0 && p < n && i < rowBuf.rowCount()) {
        if (!modele_->RangeeSupprimee(tri->LigneRef(p)) && tri->ChampAffiche(p)) {
            rowBuf.setBookmark(i, signet(p));
            ++i;
        }
        p += pas;
    }
    rowBuf.setRowCount(i);
}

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
    if (modele_->StylesParticuliers) {
        for (int16_t c = 0; c < grille_->cols(); ++c)
            xStyleCellule(c, p);
    }
    for (int16_t c = 0; c < grille_->cols(); ++c)
        xAfficherCellule(c, p);
    return true;
}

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

void clsBrowserMan::KeyDown(int16_t& keyCode, int16_t shift)
{
    colErreur_ = -1;
    rangeeErreur_ = -1;
    if (grille_ == nullptr)
        return;
    const clsTri* tri = modele_->TriCourant();
    const int32_t nbEnr = tri == nullptr ? 0 : tri->NbEnr();
    if (keyCode == kToucheEntree && gererEntrer_ && shift == 0) {
        keyCode = kToucheBas;
    } else if (keyCode == kToucheTab && editable() && Col() == derniereColModifiable_) {
        const int32_t cible = Row() + (shift == 1 ? -1 : 1);
        if (tabNavigation_ == 1 || cible < 0 || cible >= nbEnr) {
            keyCode = 0;
            SansDessin sd(*this);
            xMettreAJourGrille();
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
            if (colErreur_ == -1)
                setCol(LeftCol());
            else
                allerAuRefus(false);
        }
    } else if (keyCode == kToucheDroite && editable() && avecSplitter_ && Col() + 1 == modele_->NbColonne()) {
        keyCode = 0;
        if (Row() < nbEnr - 1) {
            SansDessin sd(*this);
            setRow(Row() + 1);
            if (colErreur_ == -1)
                setCol(LeftCol());
            else
                allerAuRefus(false);
        }
    } else if ((keyCode == kToucheP || keyCode == kToucheI) && activerHotKey_ && shift == 2) {
        // Printing the grid belongs to the grid print set-up, which this grid does not offer yet.
    }
    colErreur_ = -1;
    rangeeErreur_ = -1;
}

void clsBrowserMan::KeyPress(int16_t& keyAscii)
{
    if (keyAscii == kCtrlF || !editable()) {
        Recherche(keyAscii);
        return;
    }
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
    default: return;
    }
    keyAscii = permis.contains(ch) ? static_cast<int16_t>(ch.unicode()) : int16_t{0};
}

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
            for (int16_t b = 0; b < grille_->cols(); ++b) {
                const auto candidat = static_cast<int16_t>((Col() + b) % modele_->NbColonne());
                const clsColonneBrs* k = colonneGrille(candidat);
                if (k != nullptr && k->Visible && k->AllowUpdate) {
                    setCol(candidat);
                    break;
                }
            }
        }
        Click();
    } else if (selectionCellule_) {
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
    int16_t compte = 0;
    for (int16_t k = 0; k < grille_->columns().count(); ++k) {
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
        if (selectionne)
            sel.add(signet(rowNum));
        else if (const int32_t i = sel.indexOf(signet(rowNum)); i >= 0)
            sel.remove(i);
        grille_->refresh();
    } else if (selectionne) {
        setRow(rowNum);
    }
}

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
    if (oldValue != nullptr)
        *oldValue = ancienne;
    const clsColonneBrs* c = colonneGrille(colIndex);
    if (c == nullptr || !c->AllowUpdate)
        return false;
    grilleDisponible_ = false;
    const bool valide = xValiderValeur(*c, saisie, valeurRetour);
    if (lectureSeule_) {
        QString remise = ancienne;
        CellValide(colIndex, true, remise, cancel, QString(), ancienne);
        return false;
    }
    if (valeurRetour != ancienne) {
        if (valide && autreValidation)
            return true;
        CellValide(colIndex, valide, valeurRetour, cancel, QStringLiteral("Valeur = ") + saisie, ancienne);
        return valide;
    }
    CellValide(colIndex, true, valeurRetour, cancel, QString(), ancienne);
    return false;
}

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
                colErreur_ = colIndex;
                rangeeErreur_ = Row();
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
                if (replacerCurseur_ && grille_->cols() > 1) {
                    setCol(colIndex == 0 ? int16_t{1} : static_cast<int16_t>(colIndex - 1));
                    setCol(colIndex);
                }
            }
        }
    }
    grilleDisponible_ = true;
}

bool clsBrowserMan::AllowUpdateCol(const QVariant& idChamp) const
{
    QString nom;
    if (!initialisee_ || grille_ == nullptr || modele_->xTrouverNoCol(idChamp, nom) < 0)
        return false;
    const rt::Column* col = grille_->columns()[colGrdDe(nom)];
    return col != nullptr && !col->locked;
}

void clsBrowserMan::setAllowUpdateCol(const QVariant& idChamp, bool allow)
{
    QString nom;
    if (!initialisee_ || grille_ == nullptr)
        return;
    clsColonneBrs* c = modele_->Colonne(modele_->xTrouverNoCol(idChamp, nom));
    if (c == nullptr)
        return;
    c->AllowUpdate = allow;
    if (rt::Column* col = grille_->columns()[colGrdDe(nom)]) {
        col->locked = !allow;
        col->styleSet = allow ? kStyleBrowser : QStringLiteral("NONEDIT");
        grille_->refresh();
    }
}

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
        nomChamp = NomCol(Col());
        boutonCol_ = Col();
        boutonRow_ = Row();
        SansDessin sd(*this);
        xMettreAJourGrille();
        if (colErreur_ == -1) {
            grilleDisponible_ = false;
            return true;
        }
        setRow(rangeeErreur_);
        setCol(colErreur_);
        return false;
    }
    if (grilleDisponible_)
        return false;
    rt::DoEvents();
    {
        SansDessin sd(*this);
        if (rafraichirLigne)
            AfficheLigne(boutonRow_);
        setRow(boutonRow_);
        setCol(boutonCol_);
    }
    grilleDisponible_ = true;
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
            xRelierGrille();
        } else {
            changementTri_ = true;
            Affiche();
            changementTri_ = false;
        }
    }
    keyAscii = 0;
    LIB_FrmDisponible(*nomForm_, true);
}

void clsBrowserMan::Recherche(int16_t& keyAscii, const QStringList& valeurChamp, const QList<int16_t>& restChamp)
{
    if (editable() && keyAscii != kCtrlF)
        return;
    keyAscii = 0;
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
        if (modele_->RechercheActive)
            xRelierGrille();
        else
            Affiche();
    }
}

} // namespace vora
