// clsBrowserMan: the hand-filled grid on screen. It owns the model (columns, sort orders,
// rows; modeleBrowserMan.h) and drives one data grid control in unbound mode: the grid keeps
// only bookmarks, which are positions in the current sort order, and asks for the cells of
// the rows it draws. The owner form relays the grid's events to the members of the same name
// (UnboundReadData, UnboundPositionData, RowLoaded, KeyDown, KeyPress, Click, RowColChange,
// LostFocus, and BeforeColUpdate to ValiderCell).
//
// Deliberate differences from the old grid:
// - a second Initialise starts over (no column, sort order or row is left) and reuses the
//   style sets it finds on the grid instead of failing on them;
// - a refused cell shows its old value in its displayed form, not its stored one;
// - FindRecord answers False when no row holds the values (never True with row -1), and with
//   equal sort keys gives the position of the very row that holds them;
// - a FONCTION number outside the access table's bounds restricts nothing.
#pragma once

#include "grids/modeleBrowserMan.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace rt {
class Column;
class DataGrid;
class Form;
class RowBuffer;
} // namespace rt

namespace vora {

class clsBrowserMan {
public:
    clsBrowserMan();
    ~clsBrowserMan();
    clsBrowserMan(const clsBrowserMan&) = delete;
    clsBrowserMan& operator=(const clsBrowserMan&) = delete;

    ModeleBrowserMan& Modele() { return *modele_; }
    const ModeleBrowserMan& Modele() const { return *modele_; }

    // --- set-up and display --------------------------------------------------------------
    // Puts the grid in unbound mode with the seven style sets ("BROWSER", "LIGNECOURANTE",
    // "NONEDIT", "GRASITALIC", "GRAS", "ITALIC", "COULEUR") and the options given. An
    // editable grid whose Tag names a FONCTION the user may not change is read-only.
    void Initialise(rt::Form& nomForm, rt::DataGrid& nomGrid, bool sauveColonne = false, bool allowUpdate = false,
                    bool colonneFixe = false, bool selectionParCellule = false, bool multipleSelect = false,
                    bool allowSplitter = false, bool tRowSizable = false, bool tRowSelector = false,
                    std::optional<bool> tMultiLine = std::nullopt, const QString& nomFicIni = QString(),
                    bool avecScroll = true, const QString& descImpression = QString(),
                    const QString& descOrganisme = QString(), bool activerHotKey = false,
                    bool saveDescImpression = true, bool gererEntrer = false, bool replacerCurseurApresErreur = false,
                    const QString& sectionIni = QString(), int16_t tabNavigation = 0);
    // A style set added twice shows the run time's error and ends the program.
    void AjouterStyle(const QString& nomStyle, int32_t couleurTexte, int32_t couleurFond, bool gras, bool italique,
                      bool souligne = false);
    // Builds the columns for the current sort, rebuilds its keys (not on the first display of
    // sort 0) and reads the rows from the start.
    void Affiche();
    void AffichePage();
    void AfficheLigne(std::optional<int32_t> rowNum = std::nullopt);
    void LargeurColDefaut();
    // Shows another member of the grid's control array and moves the others out of sight
    // (their Top kept under CTRLOLDTOP in their Tag); this object keeps driving its own grid.
    void ChangeVue(rt::DataGrid& nomGrid);
    void CellStyle(const QString& leStyle, std::optional<int32_t> tRowNum = std::nullopt,
                   const QVariant& idChamp = QVariant());
    void Terminer();
    bool Redraw() const;
    void setRedraw(bool tRedraw);
    QString EnteteGrid() const;
    void setEnteteGrid(const QString& entete);
    int16_t NbLigneEntete() const;
    void setNbLigneEntete(int16_t valeur);
    int32_t RowHeight() const;
    void setRowHeight(int32_t tRowHeight);
    int16_t SplitterPos() const;
    void setSplitterPos(int16_t tSplitterPos);
    bool Initialisee() const { return initialisee_; }
    const QString& GridId() const { return gridId_; }
    const QString& CleIni() const { return cleIni_; }
    const QString& FichierIni() const { return fichierIni_; }
    QString DescImpression;
    QString DescOrganisme;

    // --- columns, sort orders, rows (the model, plus what the grid shows) ----------------
    bool AjouterCol(std::unique_ptr<clsColonneBrs>& colonne) { return modele_->AjouterCol(colonne); }
    void AjouterTri(const QString& listeChampsTri, const QString& listeOrdreChamp,
                    const std::optional<QString>& listeChampsRech = std::nullopt, bool triDecroissant = false)
    {
        modele_->AjouterTri(listeChampsTri, listeOrdreChamp, listeChampsRech, triDecroissant);
    }
    int16_t NoTri() const { return modele_->NoTri(); }
    // Another sort order (below 20) becomes current and the grid shows it.
    void setNoTri(int16_t numero);
    int32_t AddRow(int16_t nbChamp, const QString& varListe, const QString& valListe,
                   const QString& styleListe = QStringLiteral("BROWSER"));
    void DeleteRow(std::optional<int32_t> rowNum = std::nullopt);
    void DeleteSelRow();
    void EffaceSelection();
    void ViderBrowser();
    void EnteteCol(const QVariant& idChamp, std::optional<QString> nomEntete = std::nullopt,
                   std::optional<float> largeur = std::nullopt);
    QString NomCol(std::optional<int16_t> noCol = std::nullopt) const;
    float LargeurCol(const QVariant& idChamp) const;
    void setLargeurCol(const QVariant& idChamp, float largeur);
    bool VisibleCol(const QVariant& idChamp) const;
    void setVisibleCol(const QVariant& idChamp, bool visible);
    int16_t Alignement(const QVariant& idChamp) const;
    QString DescEnteteCol(const QVariant& idChamp) const { return modele_->DescEnteteCol(idChamp); }
    // 1 and False while the grid is not initialised.
    int16_t TypeChamp(const QVariant& idChamp) const { return initialisee_ ? modele_->TypeChamp(idChamp) : int16_t{1}; }
    bool chkSelection(const QVariant& idChamp) const { return initialisee_ && modele_->chkSelection(idChamp); }

    // --- cells ---------------------------------------------------------------------------
    // Stored form of a column in the current row, read from the grid cell.
    QString Champ(const QVariant& idChamp) const;
    // The grid cell's text in the current row.
    QString ChampAff(const QVariant& idChamp) const;
    QString GetChamp(int32_t rowNum, const QVariant& idChamp) const { return modele_->GetChamp(rowNum, idChamp); }
    QString GetChampAff(int32_t rowNum, const QVariant& idChamp) const { return modele_->GetChampAff(rowNum, idChamp); }
    QString GetStyle(int32_t rowNum, const QVariant& idChamp) const { return modele_->GetStyle(rowNum, idChamp); }
    void InitChamp(const QVariant& idChamp, QString& valeur, std::optional<int32_t> rowNum = std::nullopt);

    // --- the grid's events ---------------------------------------------------------------
    void UnboundReadData(rt::RowBuffer& rowBuf, const QVariant& startLocation, bool readPriorRows);
    void UnboundPositionData(const QVariant& startLocation, int32_t numberOfRowsToMove, QVariant& newLocation) const;
    bool RowLoaded(const QVariant& tRowNum);
    void KeyDown(int16_t& keyCode, int16_t shift);
    void KeyPress(int16_t& keyAscii);
    void Click();
    void RowColChange(const QVariant& tLastRow, int16_t lastCol);
    void LostFocus();

    // --- position and selection ----------------------------------------------------------
    int32_t Row() const;
    void setRow(int32_t rowNum);
    int16_t Col() const;
    void setCol(int16_t noCol);
    int32_t FirstRow() const;
    void setFirstRow(int32_t tNoRow);
    int16_t LeftCol() const;
    void setLeftCol(int16_t noCol);
    bool RowAffiche(int32_t rowNum) const;
    int32_t NbRow() const { return modele_->NbRow(); }
    int16_t NbCol() const { return modele_->NbColonne(); }
    int32_t NbSelRow() const;
    int32_t NumSelRow(int32_t selNum) const;
    bool RowIsSelected(int32_t rowNum) const;
    void setRowIsSelected(int32_t rowNum, bool selectionne);

    // --- editing -------------------------------------------------------------------------
    // From the grid's BeforeColUpdate of `colIndex`: validates the typed text; True when it
    // is valid and differs from the stored value. Unless `autreValidation` leaves it to the
    // caller, the value is stored (CellValide True) or refused with a beep, the message
    // "Valeur = <text>", the old value back in the cell and `cancel` -1.
    bool ValiderCell(int16_t colIndex, QString& valeurRetour, int16_t& cancel, bool autreValidation = false,
                     QString* oldValue = nullptr);
    void CellValide(int16_t colIndex, bool valide, QString& newValeur, int16_t& cancel,
                    const QString& messageAff = QString(), std::optional<QString> oldValue = std::nullopt);
    bool AllowUpdateCol(const QVariant& idChamp) const;
    void setAllowUpdateCol(const QVariant& idChamp, bool allow);
    bool EnrValide() const;
    // The hand-shake of a cell button: False `disponible` asks to start an action (True when
    // granted, `nomChamp` the current column's field), True ends it.
    bool BtnClickedDisponible(QString& nomChamp, bool disponible, bool rafraichirLigne = true);
    int16_t ColErreur() const { return colErreur_; }
    int32_t RangeeErreur() const { return rangeeErreur_; }

    // --- search --------------------------------------------------------------------------
    // From a key (6 = Ctrl+F opens the search dialog empty, another printable key starts its
    // first value), or with values and restriction codes given by the program.
    void Recherche(int16_t& keyAscii);
    void Recherche() { int16_t k = 6; Recherche(k); }
    void Recherche(int16_t& keyAscii, const QStringList& valeurChamp, const QList<int16_t>& restChamp);
    void AnnulerRecherche();
    bool FindRecord(int32_t& noRow, const std::optional<QString>& varListe = std::nullopt,
                    const QString& valListe = QString()) const
    {
        return modele_->FindRecord(noRow, varListe, valListe);
    }
    // The grid's area under a point (twips; the control's GridWhereIs codes) and, when the
    // point is on them, the grid column and the row's position (else -1 each).
    int16_t PositionDansLaGrille(float x, float y, int16_t& noDeLaColonne, int32_t& noRow) const;

    // --- print (the grid print set-up dialog reads these; clsBrowserMan_impression.cpp) ---
    // Loads, shows and unloads the print set-up dialog installed below (nothing without one).
    void ImprimerGrille();
    // The print set-up of the hand-filled grid installs itself here.
    static std::function<void(clsBrowserMan&)>& DialogueImpression();
    rt::Form* NomForm() const { return nomForm_; }
    // The Name of the grid control; empty without one.
    QString NomGrid() const;
    bool SaveDescImpression() const { return saveDescImpression_; }
    // Extra header lines: "<line as 2 digits>~<left position>~<True|False>~<text>".
    void ImprimerGrilleViderEntete();
    void ImprimerGrilleAjouterEntete(int32_t PosY, float PosX, const QString& TexteAImprimer,
                                     bool TypeEntete = false);
    // The index of the last line, -1 when there is none.
    int16_t ImprimerGrilleNbChampEntete() const { return static_cast<int16_t>(EntetesImpression.size() - 1); }
    // An index outside the lines gives an empty text.
    QString ImprimerGrilleChampEntete(const QVariant& NoLigne) const;
    // Colours and font of a style set of the grid; "BROWSER" or a blank name is the grid's
    // default, or "NONEDIT" for a locked column of an editable grid. A style set the grid
    // lacks gives the window colours, not bold, not italic.
    void InfoStyle(const QString& pNomStyle, int16_t Colonne, int32_t& pBackColor, int32_t& pForeColor,
                   bool& pBold, bool& pItalic, bool* pSouligne = nullptr) const;
    // 1: the number of decimals; 2: the display mask's length, else LongChamp; other codes
    // (and a column number outside the grid) an empty text.
    QString InfoColonne(const QVariant& IdChamp, int16_t TypeInformation) const;

private:
    // The layout line of the grid in its settings file (sort, splitter, widths by field).
    void xLireAffichage(bool triSeulement);
    void xAppliquerLargeurs();
    void xSauverAffichage(int16_t noTri);
    void xConstruireGrille();
    void xRelierGrille();
    void xListeDeroulante(int16_t c, const clsColonneBrs& colonne);
    void xAfficherRangee(int32_t position);
    void xAfficherCellule(int16_t c, int32_t position);
    void xStyleCellule(int16_t c, int32_t position);
    void xMettreAJourGrille();
    void xAppliquerRecherche();
    void allerAuRefus(bool selectionner);
    clsColonneBrs* colonneGrille(int16_t colGrd) const;
    int16_t colGrdDe(const QString& nom) const;
    // The grid's column of a field; null without a grid or for an unknown field.
    rt::Column* colonneDe(const QVariant& idChamp) const;
    // A field's column of the model, for a change made to it and, in `col`, to its grid column
    // (null when the grid lacks it); null before Initialise, without a grid or for an unknown field.
    clsColonneBrs* colonnesAChanger(const QVariant& idChamp, rt::Column*& col) const;
    bool editable() const { return modele_->AllowUpdate; }
    int32_t nbLignesGrille() const;

    std::unique_ptr<ModeleBrowserMan> modele_;
    rt::Form* nomForm_ = nullptr;
    rt::DataGrid* grille_ = nullptr;
    QString gridId_;
    QString cleIni_;
    QString fichierIni_;
    bool selectionCellule_ = false;
    bool multipleSelect_ = false;
    bool lectureSeule_ = false;
    bool sauveColonne_ = false;
    bool avecSplitter_ = false;
    int16_t positionSplitter_ = 0;
    int32_t rowHeight_ = 225;
    bool tRowSizable_ = false;
    int16_t nbLigneEntete_ = 1;
    bool gererEntrer_ = false;
    bool replacerCurseur_ = false;
    bool activerHotKey_ = false;
    bool saveDescImpression_ = true;
    int16_t tabNavigation_ = 0;
    bool affichageEnCours_ = false;
    bool changementTri_ = false;
    bool initialisee_ = false;
    int16_t derniereColModifiable_ = -1;
    int16_t niveauRedraw_ = 0;
    bool grilleDisponible_ = true;
    int16_t colErreur_ = -1;
    int32_t rangeeErreur_ = -1;
    int16_t boutonCol_ = -1;
    int32_t boutonRow_ = -1;
    std::vector<float> tabLargeur_;   // by position of the column in the column collection
    QStringList EntetesImpression;    // the extra header lines of the print
};

} // namespace vora
