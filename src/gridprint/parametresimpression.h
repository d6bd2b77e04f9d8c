// The settings that the grid print set-up dialogs keep between uses:
// - the options: every control whose Tag holds SAVEINI, one key per control (its Name, or
//   Name "-" Index for a control-array member), in VORAUSR.INI section "IMPRESSION_BRS_MAN",
//   which both twins share;
// - the page set-up of each grid: one text in the application settings file, section the
//   dialog's Name, key the owner form's Name "." the grid's name:
//     cboFormatPapier=1~cboOrientationPapier=1~txtMargeGauche=.35~...~*~~*NOM=True~DATE=False
//   the pairs of part 1, "*~~*", then part 2, the column list's items with their selection.
//
// Deliberate differences from the old dialogs:
// - a saved column choice matches whole titles: choosing PRENOM no longer selects NOM too;
// - part 2 is read whatever its number of items (no limit of 201 columns).
// The values are not escaped: a title or a path holding "~" comes back only up to its "~".
#pragma once

#include <QString>
#include <optional>

namespace rt {
class Form;
class ListBox;
} // namespace rt

namespace vora {

// The two twins differ in their page set-up text: the query grid's writes no fixed-column
// type, ends part 1 with "~ " and takes its defaults for empty values.
enum class JumeauImpression { BrowserMan, BrowserSql };

inline const QString kSectionOptionsImpression = QStringLiteral("IMPRESSION_BRS_MAN");
inline const QString kFichierOptionsImpression = QStringLiteral("VORAUSR.INI");
inline const QString kSeparateurMiseEnPage = QStringLiteral("*~~*");

// xEcrireValeurParDefautDansIni: writes every SAVEINI control of the form, in control order,
// as LIB_LireCtrl reads it, under `sNomSection` (empty: the form's Name, written back) of
// `NomFichier` (none: the application settings file).
void xEcrireValeurParDefautDansIni(const rt::Form& Feuille, QString& sNomSection,
                                   const std::optional<QString>& NomFichier = std::nullopt);

// xLireValeurParDefautDansIni: applies to every SAVEINI control its saved value, its Tag's
// default when nothing is saved; with ",!PASVIDE!" an empty saved value also takes the
// default; a value holding "!NODEF!" leaves the control as designed.
void xLireValeurParDefautDansIni(rt::Form& Feuille, QString& sNomSection,
                                 const std::optional<QString>& NomFichier = std::nullopt);

// The page set-up values of a dialog's form state.
struct MiseEnPageImpression {
    QString FormatPapier = QStringLiteral("1");
    QString OrientationPapier = QStringLiteral("1");
    float MargeGauche = 0.35f;
    float MargeDroite = 0.0f;
};

// The values of part 1, as texts (the margins as LIB_CStr writes them).
struct ValeursMiseEnPage {
    QString FormatPapier = QStringLiteral("1");
    QString OrientationPapier = QStringLiteral("1");
    QString MargeGauche = QStringLiteral("0.35");
    QString MargeDroite = QStringLiteral("0");
    QString ColonneFixe = QStringLiteral("1");
    QString Titre;
    QString NomFichier;
    QString Sortie = QStringLiteral("1");
    QString TypeColonneFixe = QStringLiteral("0");
};

// The stored text: part 1 (the title only with `sauverTitre`), the separator, `colonnes`.
QString ChaineMiseEnPage(const ValeursMiseEnPage& valeurs, bool sauverTitre, JumeauImpression jumeau,
                         const QString& colonnes);

// Reads a stored text back: the defaults when it holds no "*~~*"; part 2 into `colonnes`.
// Only the first nine items of part 1 (eight on the query grid's dialog) are looked at,
// names compared in upper case without accents; the title only with `lireTitre`.
ValeursMiseEnPage LireChaineMiseEnPage(const QString& valeur, bool lireTitre, JumeauImpression jumeau,
                                       QString& colonnes);

// xChaineColonnesImp: part 2 from the column list: each item's title in upper case without
// accents, trimmed, "=" and "True" or "False", joined by "~".
QString xChaineColonnesImp(const rt::ListBox& lstColonneImp);

// xLireChaineColonnesImp: ListeTitresImp from part 2: the selected titles, each followed by
// "~". A part 2 of a single item is not taken into account (gives "").
QString xLireChaineColonnesImp(const QString& colonnes);

// xTitreSelectionne: whether the title (trimmed, upper case without accents) is one of the
// whole items of ListeTitresImp.
bool xTitreSelectionne(const QString& ListeTitresImp, const QString& titre);

// xEcrireMiseEnPageDansIni: the page set-up text of the dialog (its controls
// txtColonneFixe, txtDescriptionImpression, txtNomFichier, cboSortie, cboTypeColonneFixe and
// lstColonneImp, and `page`) under `section` (empty: the owner form's Name, written back),
// key the owner form's Name "." `nomGrid`.
void xEcrireMiseEnPageDansIni(const rt::Form& dialogue, const rt::Form& proprietaire, QString& section,
                              const QString& nomGrid, const MiseEnPageImpression& page, bool sauverTitre,
                              JumeauImpression jumeau, const std::optional<QString>& fichier = std::nullopt);

// xLireMiseEnPageDansIni: reads that text back into `page`, the dialog's controls (in this
// order: txtColonneFixe, txtDescriptionImpression (its first 64 characters on the hand-filled
// grid's dialog; only with `lireTitre`), txtNomFichier, cboSortie, cboTypeColonneFixe) and
// `ListeTitresImp`.
void xLireMiseEnPageDansIni(rt::Form& dialogue, const rt::Form& proprietaire, QString& section,
                            const QString& nomGrid, bool lireTitre, JumeauImpression jumeau,
                            MiseEnPageImpression& page, QString& ListeTitresImp,
                            const std::optional<QString>& fichier = std::nullopt);

} // namespace vora
