// The print state of a grid print: the options of the print set-up dialog read when a print
// (or a page count, or an export) starts, and the values the composition updates while it
// lays the rows out. Both print set-up dialogs (hand-filled grid, query grid) and the
// export, the thumbnail and the cell printer share it. Sizes are inches; grid widths and
// row heights come in twips.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// The style of one cell as the cell printer reads it.
struct StyleCellule {
    int32_t Reserve = 0;
    int32_t BackColor = 0;
    int32_t ForeColor = 0;
    bool Bold = false;
    bool Italic = false;
};

// The layout option record and the page set-up, as read from the dialog's controls.
struct OptionsImpression {
    int16_t Sortie = 0;                  // cboSortie: 1 printer, 2 screen, 3 file, 4 clipboard
    bool OmbragerEntete = false;         // chkOmbragerEntete
    bool ImprimerBordure = false;        // chkImpGrille
    bool LignesVerticales = false;       // chkLignesVerticales
    bool LignesHorizontales = false;     // chkLignesHorizontales
    int16_t IntervalleLigneHor = 1;      // txtIntervalleLigneHor
    int16_t TypeColonneFixe = 0;         // cboTypeColonneFixe: 0 typed, 1 the grid's splitter
    int16_t ColonneFixe = 0;             // txtColonneFixe
    bool OmbragerColFixe = false;        // chkOmbragerColFixe
    bool ImpIntervalleOmbrage = false;   // chkImpIntervalleOmbrage
    int16_t IntervalleOmbrage = 1;       // txtIntervalleOmbrage
    bool ImpLigneTotal = false;          // chkImpLigneTotal
    bool ColonnesReduites = false;       // chkColonnesReduites
    int16_t LignesSup = 0;               // txtLignesSup
    int32_t RangeDeb = 1;                // txtRangeDeb, from 1
    int32_t RangeFin = 0;                // txtRangeFin
    QString ListeColonnesImp;            // "~n~" for each selected column, in list order
    int16_t DerniereColonne = -1;        // the last selected column (-1: none)
    QString FormatPapier = QStringLiteral("1");      // "1" 8.5 x 11, "5" 8.5 x 14
    QString OrientationPapier = QStringLiteral("1"); // "1" portrait, "2" landscape
    float MargeGauche = 0.35f;
    float MargeDroite = 0;
    QString TitreImpression;
    QString OrganismeImpression;
    bool ImprimerEntetesSup = false;     // chkImpEnteteSup when the run started
};

// The values of the composition (one set per dialog; rebuilt at each print and page count).
struct EtatImpressionGrille {
    float HauteurTexte = 0;              // height of "W" in 8-point type
    bool ColonnesRestantes = false;      // a column did not fit on this horizontal page
    int16_t ColonneCourante = 0;
    int32_t RangeeCourante = 0;
    int16_t NbColonnes = 0;
    int32_t RangeeFin = 0;               // one past the last row printed, extra lines included
    int16_t NbLignesSup = 0;
    bool ImprimerBordure = false;
    float LimiteDroite = 0;              // page width less both margins
    float HauteurPage = 0;
    int16_t NbColonnesFixes = 0;
    bool OmbrageOuSeparation = false;
    int16_t NbRangeesPage = 0;           // rows printed on this page
    int16_t IntervalleOmbrage = 1;
    bool ImprimerOmbrage = false;
    int16_t IntervalleLigneHor = 1;
    bool ImprimerLignesHor = false;
    bool ImpressionEcran = false;
    bool OmbragerEntete = false;
    bool OmbragerColFixe = false;
    int16_t DerniereColonne = -1;
    bool ImprimerLignesVert = false;
    int16_t NbLignesEntetesSup = 0;      // line positions met by the last extra header lines
    int32_t NbPagesTotal = 0;            // the page estimate (hand-filled grid)
    bool PageEntamee = false;            // the page being composed holds something
    int16_t NbRangeesBloc = 0;           // rows per block (query grid)
};

// "~n~" stands in the selected-column text.
bool xColonneSelectionnee(const QString& ListeColonnesImp, int16_t colonne);
// A selected column that is wider than 150 twips when reduced columns are left out.
bool xColonneImprimable(const OptionsImpression& o, int16_t colonne, float largeurTwips);

} // namespace vora
