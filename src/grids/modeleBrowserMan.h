// The hand-filled grid's model: its columns, its sort orders and its rows, without any
// widget. The on-screen grid owns one and adds what needs the grid control (current row,
// captions, widths, redisplay). Rows are numbered from 0 in the order they were added; a
// position is the place of a row in the current sort order.
//
// Errors the original reported by a message and the program's end do the same here (the
// message box, then LIB_Fin); in tests the end is trapped and the call returns its default.
#pragma once

#include "grids/clsColonneBrs.h"
#include "grids/clsTri.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vora {

class ModeleBrowserMan {
public:
    static constexpr int16_t kNbColonnesMax = 300;
    static constexpr int16_t kNbItemsLigneMax = 301;   // items of one AddRow list
    static constexpr int16_t kNbTrisSelectionnables = 20;

    ModeleBrowserMan();
    ~ModeleBrowserMan();
    ModeleBrowserMan(const ModeleBrowserMan&) = delete;
    ModeleBrowserMan& operator=(const ModeleBrowserMan&) = delete;

    // The grid's own AllowUpdate (Initialise): no column of a read-only grid is editable.
    bool AllowUpdate = false;
    bool PremierAffichage = true;
    bool StylesParticuliers = false;

    // Search state: the values and restriction codes of the search fields (slots 0 to 10),
    // kept until the next search; while RechercheActive, the current sort's shown flags mark
    // the NbRangeeRecherche rows that pass.
    static constexpr int16_t kNbChampsRechercheMax = 10;
    bool RechercheActive = false;
    int32_t NbRangeeRecherche = 0;
    int16_t NbChampRecherche = 0;
    QStringList ValeurRecherche = QStringList(kNbChampsRechercheMax + 1);
    QList<int16_t> RestRecherche = QList<int16_t>(kNbChampsRechercheMax + 1, 0);

    // --- Columns ---
    int16_t NbColonne() const { return static_cast<int16_t>(colonnes_.size()); }
    // Takes the column (moved out of `colonne`) and answers True; a blank name, a full grid
    // or a name (any case) that is already a column's leaves it with the caller: False.
    bool AjouterCol(std::unique_ptr<clsColonneBrs>& colonne);
    // The column at NoCol (0 for the first added); null outside.
    clsColonneBrs* Colonne(int16_t noCol) const;
    // The column of that name (any case); null when none.
    clsColonneBrs* Colonne(const QString& nom) const;
    // NoCol of a field name (any case) or of a grid position in the current sort (an integer
    // variant); -1 when a position names no column. An unknown name shows "Champ : '...'
    // inexistant" and ends the program. `nomChamp` is written only when a column is found.
    int16_t xTrouverNoCol(const QVariant& idChamp, QString& nomChamp) const;
    QString DescEnteteCol(const QVariant& idChamp) const;
    int16_t TypeChamp(const QVariant& idChamp) const;
    bool chkSelection(const QVariant& idChamp) const;
    // Field name at a grid position of the current sort; "" outside.
    QString NomCol(int16_t noCol) const;
    // Removes a column that no sort order sorts on; a sort field ends the program.
    bool SupprimerCol(const QVariant& idChamp);

    // --- Sort orders ---
    int16_t NbTri() const { return static_cast<int16_t>(tris_.size()); }
    int16_t NoTri() const { return noTri_; }
    clsTri* Tri(int16_t noTri) const;   // null outside 0 to NbTri - 1
    clsTri* TriCourant() const { return Tri(noTri_); }
    // Adds a sort order (names must be columns that are not editable; else message and end).
    // ListeChampsRech defaults to ListeChampsTri.
    void AjouterTri(const QString& listeChampsTri, const QString& listeOrdreChamp,
                    const std::optional<QString>& listeChampsRech = std::nullopt, bool triDecroissant = false);
    // Makes another sort order current (20 or more, or no such order: ignored, False) and
    // rebuilds it from the rows unless the caller's display is about to.
    bool ChoisirTri(int16_t numero, bool reconstruire = true);
    void xReconstruireTri();
    // Key of the values of the fields of `listeChamps` (default: the current sort's fields).
    QByteArray xBatirCle(const QStringList& valeurs, const std::optional<QString>& listeChamps,
                         bool triDecroissant) const;
    // Key of a row's stored values for the current sort.
    QByteArray xCleRangee(int32_t noRangee) const;

    // --- Rows ---
    int32_t NbRangee() const { return nbRangee_; }
    int32_t NbRow() const;
    bool RangeeSupprimee(int32_t noRangee) const;
    // Lists separated (or ended) by NUL; StyleListe one style for all or one per name.
    // Returns the row's position in the current sort; -1 after a refused call.
    int32_t AddRow(int16_t nbChamp, const QString& varListe, const QString& valListe,
                   const QString& styleListe = QStringLiteral("BROWSER"));
    // Removes the row at a position of the current sort; outside: nothing.
    void DeleteRow(int32_t rowNum);
    // Empties the rows (columns keep attributes, lists and styles).
    void ViderBrowser();
    bool xRespecteRestriction(const QString& valeur, const QString& nomChamp, const QString& valeurRecherche,
                              int16_t code) const;

    // --- Search and find ---
    // Cancels any filter, then (unless the first code is 3, no restriction) marks every row
    // of the current sort that passes all NbChampRecherche restrictions, counts them and
    // answers the caption that describes the search ("" without filter).
    QString xAppliquerRecherche();
    // Shows every row again; False when no search was active.
    bool AnnulerRecherche();
    // The position of the row holding `valListe` (NUL-separated) in the fields of `varListe`
    // (default the current sort's fields): by binary search when they are the sort's fields,
    // else the first row (in the order added) whose values match. False, with -1, when no row
    // holds them or the counts differ; a blank field list shows "Recherche impossible :
    // colonne de recherche manquante!" and ends the program.
    bool FindRecord(int32_t& noRow, const std::optional<QString>& varListe = std::nullopt,
                    const QString& valListe = QString()) const;
    // The position of a row number in the current sort; -1 when it has none.
    int32_t PositionRangee(int32_t noRangee) const;

    // --- Cells ---
    QString GetChamp(int32_t rowNum, const QVariant& idChamp) const;
    QString GetChampAff(int32_t rowNum, const QVariant& idChamp) const;
    // The same for a column already found (xTrouverNoCol), for readers of many rows.
    QString GetChampAff(int32_t rowNum, const clsColonneBrs& colonne) const;
    QString GetStyle(int32_t rowNum, const QVariant& idChamp) const;
    QString GetStyle(int32_t rowNum, const clsColonneBrs& colonne) const;
    // Stores a normalised value (handed back in `valeur`) and re-keys the row in the current
    // sort; a bad position or column does nothing.
    void InitChamp(const QVariant& idChamp, QString& valeur, int32_t rowNum);

private:
    // The stored value of a column at a position of the current sort; empty outside it.
    QString xValeurRangee(const clsColonneBrs& colonne, int32_t rowNum) const;
    static QString cleNom(const QString& nom);
    // Sort keys: the columns of a field list resolved once (null for a position that names
    // none), then the key of any values or of a row's stored values.
    std::vector<const clsColonneBrs*> colonnesCle(const QStringList& champs) const;
    std::vector<const clsColonneBrs*> colonnesTri(const clsTri& tri) const;
    static QByteArray cleDe(const std::vector<const clsColonneBrs*>& colonnes,
                            const std::function<QString(size_t)>& valeur, bool triDecroissant);
    static QByteArray cleRangee(const std::vector<const clsColonneBrs*>& colonnes, int32_t noRangee,
                                bool triDecroissant);
    void refuserParametres(const QString& texte) const;

    std::vector<std::unique_ptr<clsColonneBrs>> colonnes_;
    QHash<QString, int16_t> indexColonnes_;   // capitals -> NoCol
    std::vector<std::unique_ptr<clsTri>> tris_;
    int16_t noTri_ = 0;
    int32_t nbRangee_ = 0;
    std::vector<bool> supprimees_;
};

} // namespace vora
