// The row source of a query grid's print and export: the print request's records turned into
// cell texts one block at a time, in a page buffer of fixed size (151 rows by 201 columns)
// from which the page composition and the export take their cells. Memory stays the same
// whatever the size of the query; a horizontal page of a band prints again from the buffer.
//
// The record that ends a block stays current and starts the next one, so no record is lost
// between blocks. The reading follows the grid's order: first to last, or last to first for a
// grid shown in descending order, on the same statement and ORDER BY.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vora {

class AppelsBrowser;

// The mark of a cell that has no value to show (a constant column nobody fills); the page
// composition skips such cells.
extern const QString kColonneNonVisible;

// One field of the print request, read once per run.
struct ColonneImp {
    QString Nom;
    QString MasqueAff;
    int16_t Type = 0;
    int16_t Longueur = 0;
    int16_t LongAffiche = 0;   // the trimmed mask's length (less 1 with "!"), else LONGAFFICHE
    int16_t DecPos = 0;
};

// A code-table constant: "'" + three characters + "TAB01," ..., longer than 8 characters.
bool xEstColonneTAB01(const QString& texte);
// The field is a constant (a text between apostrophes) of `requete` that names no code table.
bool xEstColonneConstante(const QString& nomChamp, const QString& requete);
// The name with every apostrophe replaced by a blank, then trimmed.
QString xEnleverApostrophes(const QString& nomChamp);

class SourceLignesSql {
public:
    static constexpr int kNbRangees = 151;
    static constexpr int kNbColonnes = 201;

    SourceLignesSql();

    // --- set by the dialog ----------------------------------------------------------------
    int16_t NoReqImpression = -1;   // the open print request
    QString RequeteImpression;      // its statement (constant columns are looked for there)
    bool TrierCroissant = true;
    bool AfficherChampTimeHrMin = false;   // the grid shows its times as hours and minutes
    QString UtiliserPG_RowLoaded;   // not blank: the owner form fills the constant columns
    AppelsBrowser* Appels = nullptr;   // the owner form's call-backs
    bool AjouterLignesVides = false;   // printer or screen: empty rows follow the last record
    int16_t NbLignesSup = 0;
    int16_t NbLignesSupDonnees = 0;    // the composition and the export set it to 0 at their start

    // xChargerLignes: fills rows 0 to n - 1 of the buffer and answers n, or -1 when it placed
    // none. The first call after a reset loads the column table and reads the first (or last)
    // record; every call places records while they last, at most NbRangeesBloc (set by
    // `nbRangees` when given, at most 151), then empty rows up to NbLignesSup when asked.
    // A failed read ends the block like the end of the records, without empty rows.
    int16_t xChargerLignes(std::optional<int16_t> nbRangees = std::nullopt);
    // xReinitLignes: the next block starts a new reading (the column table is loaded again).
    void xReinitLignes();
    // Empties every cell of the buffer.
    void viderTampon();

    // Cell (r, c) of the current block: column c is the print request's field c.
    const QString& Cellule(int r, int c) const;
    int16_t NbColonnesImp() const { return int16_t(colonnes_.size()); }
    const QList<ColonneImp>& ColonnesImp() const { return colonnes_; }
    int16_t NbRangeesBloc() const { return nbRangeesBloc_; }
    void setNbRangeesBloc(int16_t n);
    int16_t DernierStatut() const { return dernierStatut_; }

private:
    void xChargerColonnes();
    QString xTexteCellule(int16_t c) const;
    QString& cellule(int r, int c) { return tampon_[size_t(r) * kNbColonnes + size_t(c)]; }

    std::vector<QString> tampon_;
    QList<ColonneImp> colonnes_;
    QList<bool> codeTable_;   // per column: a code-table constant
    QList<bool> constante_;   // per column: another constant of the statement
    bool colonnesChargees_ = false;
    int16_t nbRangeesBloc_ = 0;
    int16_t dernierStatut_ = 0;
};

} // namespace vora
