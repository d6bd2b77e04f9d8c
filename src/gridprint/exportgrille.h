// The export of a grid as text lines, for the print set-up dialogs of both grids when the
// output is a file (3) or the clipboard (4): the extra header lines, the column titles, then
// one or more lines per row, each field formatted by the options (quoted and delimited, fixed
// width, or tab-separated for the clipboard) and each whole line converted (upper case
// without accents, code page 850) before it goes to its writer (fichierexport.h).
//
// The dialogs hand their grid through SourceExport and their options through OptionsExport,
// so that the one routine serves the hand-filled grid and the query grid alike.
//
// Deliberate differences from the old export:
// - no row is ever dropped: a row lower than a line of text still gives one line, and a value
//   with more "~" parts than the row has lines keeps the rest, "~" included, on its last line
//   (a one-line row writes "A~B" whole); lone CR and LF are line breaks as CR LF is, so no
//   value ever cuts a line of the file;
// - the lines are built as long as the grid needs: no limit of 201 columns or 101 lines;
// - the waiting events run on a timer (ExporterGrille), not after every column; the cancel
//   flag is still checked before every row and every column;
// - a line that cannot be written ends the run with False (the dialog then closes the file
//   and shows the message, see ExporterVersFichier);
// - a delimited file reads back with a CSV reader: quotes inside a quoted field are doubled,
//   and a field written without quotes (a number, a date) is quoted when it holds the
//   delimiter or a quote ("1 234,50" under ",");
// - the writer counts the values it could not write as they are (the file's code page lacks
//   a character): see ExporterVersFichier.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace vora {

class EcrivainExport;

// The output of an export, as the dialogs' cboSortie codes it.
enum class SortieExport : int16_t { Fichier = 3, PressePapiers = 4 };

// The options of the file tab or the clipboard tab.
struct OptionsExport {
    SortieExport sortie = SortieExport::Fichier;
    // The field delimiter of the file; a null character means fixed-width fields.
    QChar delimiteur;
    // Write the column titles (chkImpEntete for a file, chkEnteteClipBoard for the clipboard).
    bool titres = true;
    // Write the extra header lines first (ImprimerEntetesSup).
    bool entetesSup = false;
    // Upper case without accents (cboConversion, or cboConversionClipBoard, holds "02").
    bool majSansAccent = false;
    // The file's character table (cboTableCar): "01" none, "02" code page 850 to Windows,
    // any other code Windows to code page 850. The clipboard ignores it.
    QString tableCar = QStringLiteral("01");
    // The hand-filled grid trims each "~" part of a value; the query grid keeps them as
    // they are (then its clipboard fields and its delimited titles are trimmed).
    bool partiesRognees = true;
    // With no column to export, a row still gives its (empty) lines; the query grid writes
    // nothing for it.
    bool lignesSansColonne = true;
};

// The delimiter whose character code is the numeric value of a cboDelimiteur code ("059"
// gives ";"); "000", an empty or unreadable code gives the null character: fixed width.
QChar DelimiteurExport(const QString& code);

// How one column's fields are written.
struct FormatColonne {
    // Between quotes in a delimited file.
    bool guillemets = false;
    // Fixed width: right-justified in `largeur` (else left-justified).
    bool aDroite = false;
    // Fixed width of a data field, and of the title.
    int32_t largeur = 0;
    int32_t largeurTitre = 0;
    // On the clipboard, through LIB_DeformaterNombre.
    bool nombre = false;
};

// The hand-filled grid's formats by TypeChamp (1 text or list, 2 number, others), with its
// length L and decimals D (InfoColonne 2 and 1): texts quoted and left in L, numbers right in
// L + D and plain on the clipboard, the others right in L.
FormatColonne FormatColonneBrowserMan(int16_t typeChamp, int32_t longueur, int32_t decimales);
// The query grid's formats by the request's field type (0 character, 1 integer, 2 float or
// time, 5 decimal, others): characters quoted, integers right in L, types 2 and 5 right in
// L + D, the others left in L; types 1, 2 and 5 plain numbers on the clipboard.
FormatColonne FormatColonneBrowser(int16_t typeChamp, int32_t longueur, int32_t decimales);

// One exported column: its grid number (the source's key) and its format.
struct ColonneExport {
    int16_t numero = 0;
    FormatColonne format;
};

// The grid as the export reads it. Columns are the exported ones, in grid order.
class SourceExport {
public:
    virtual ~SourceExport() = default;
    virtual std::vector<ColonneExport> Colonnes() = 0;
    // Lines of the titles (NbLigneEntete; the query grid 1).
    virtual int16_t NbLignesTitres() = 0;
    virtual QString Titre(int16_t colonne) = 0;
    // The print description's extra header entries: position, "~", left, "~", bold, "~", text.
    virtual QStringList EntetesSup() = 0;
    // Moves to the next row to export; False when none is left.
    virtual bool RangeeSuivante() = 0;
    // Output lines of the current row (the row height over the height of "W").
    virtual int16_t NbLignesRangee() = 0;
    // The current row's value in a column, as the grid shows it.
    virtual QString Valeur(int16_t colonne) = 0;
    // Called each time the export lets the waiting events run, and at its end: the place to
    // show the progress.
    virtual void Progression() {}
};

// xRemplacerSautLigne: every line break (CR LF, or a lone CR or LF) replaced by
// `remplacement`, which is also appended once at the end ("a" CR LF "b" gives "a b " with a
// blank).
QString xRemplacerSautLigne(const QString& texte, const QString& remplacement);

// xConvertirTexte: one line through the options' conversions (file: upper case without
// accents, then the character table; clipboard: upper case without accents).
QString xConvertirTexte(const QString& texte, const OptionsExport& options);

// Builds the lines and hands them to the writer. Each routine answers False when the writer
// failed; a cancelled part is not written.
class ExportGrille {
public:
    ExportGrille(const OptionsExport& options, std::vector<ColonneExport> colonnes, EcrivainExport& sortie);

    // xExporterEntetesSup: entries of one position on one line in the given order, then one
    // empty line (two empty lines when there is no entry).
    bool EcrireEntetesSup(const QStringList& entrees, const bool& fin);
    // The titles (one per column of the constructor, in its order) on `nbLignes` lines.
    bool EcrireTitres(const std::vector<QString>& titres, int16_t nbLignes, const bool& fin);
    // xExporterRangee: one row's values (one per column) on `nbLignes` lines (at least one).
    bool EcrireRangee(const std::vector<QString>& valeurs, int16_t nbLignes, const bool& fin);

    const std::vector<ColonneExport>& Colonnes() const { return colonnes_; }

private:
    enum class Genre { Titre, Donnee };
    bool xEcrireChamps(const std::vector<QString>& textes, int16_t nbLignes, Genre genre, const bool& fin);
    void xAjouterChamp(QString& ligne, QStringView partie, const FormatColonne& format, Genre genre) const;
    bool xEcrireLigne(const QString& ligne);
    // Whether the writer writes a field as it is, once the line is converted.
    bool xEcrivable(QStringView champ) const;

    OptionsExport options_;
    std::vector<ColonneExport> colonnes_;
    EcrivainExport& sortie_;
    bool conversion_ = false;
    std::vector<QString> lignes_;
    std::vector<QStringView> parties_;
};

// How often, in milliseconds on the run time's clock, the export lets the waiting events run.
inline constexpr int64_t kIntervalleEvenementsExport = 100;

// xExporterGrille: the extra header lines and the titles when the options ask for them, then
// every row of the source until it ends or FinTraitement turns True (checked before each row
// and each column; the waiting events run every kIntervalleEvenementsExport ms, after a
// row). Ends with the writer's Terminer. False when a line could not be written.
bool ExporterGrille(SourceExport& source, const OptionsExport& options, EcrivainExport& sortie, bool& FinTraitement);

} // namespace vora
