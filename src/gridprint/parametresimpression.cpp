// The grid print set-up dialogs' saved options and page set-up text.
#include "gridprint/parametresimpression.h"

#include "core/controles.h"
#include "core/conversions.h"
#include "core/profils.h"
#include "core/textes.h"
#include "runtime/form.h"
#include "runtime/listcontrols.h"
#include "winapi/vberror.h"

#include <QStringList>
#include <QVariant>

namespace vora {

namespace {

// Marks looked for in a control's tag or in its value. SAVEINI in the tag makes the control a
// saved one, !PASVIDE! refuses a blank value, and !NODEF! in the value read leaves the control as
// it is.
const QString kSaveIni = QStringLiteral("SAVEINI");
const QString kPasVide = QStringLiteral("!PASVIDE!");
const QString kNoDef = QStringLiteral("!NODEF!");
// Ends the default inside a tag value: it is also the start of ",!PASVIDE!", so "5,!PASVIDE!" has
// the default "5".
const QString kMarqueDefaut = QStringLiteral(",!");
constexpr int kTitreMax = 64;

// The key of a saved control: its Name, and "-" and its Index for a control-array member.
QString cleControle(const rt::Control& controle)
{
    if (controle.index() < 0)
        return controle.name();
    return controle.name() + u'-' + LIB_CStr(QVariant(controle.index()));
}

// Splits at "~" with the library's splitter, items trimmed, given room for every item.
QStringList items(const QString& texte)
{
    QStringList tableau(texte.count(u'~') + 1);
    const int16_t n = LIB_ExtraireValeur(texte, tableau, QStringLiteral("~"));
    return tableau.mid(0, n);
}

// LIB_CBool of a saved selection; a text it cannot read (a hand-edited file) is "not chosen"
// instead of an error that would stop the dialog.
bool choisi(const QString& valeur)
{
    try {
        return LIB_CBool(valeur);
    } catch (const winapi::RuntimeError&) {
        return false;
    }
}

// A control the dialog does not have reads as an empty text, which lets one routine serve both
// dialogs.
QString lireControle(const rt::Form& dialogue, const QString& nom)
{
    const rt::Control* c = dialogue.control(nom);
    return c != nullptr ? LIB_LireCtrl(c) : QString();
}

// A missing control is passed over silently, for the same reason.
void affecter(rt::Form& dialogue, const QString& nom, const QString& valeur)
{
    if (rt::Control* c = dialogue.control(nom))
        LIB_AffecterCtrl(c, valeur);
}

// One entry per grid of each owner form, so two grids on the same form keep separate set-ups.
QString cleMiseEnPage(const rt::Form& proprietaire, const QString& nomGrid)
{
    return proprietaire.name() + u'.' + nomGrid;
}

} // namespace

// Saves only the controls whose tag holds SAVEINI. An empty section name is replaced by the form's
// name, and the caller sees the change because the section is passed by reference.
void xEcrireValeurParDefautDansIni(const rt::Form& Feuille, QString& sNomSection, const std::optional<QString>& NomFichier)
{
    if (sNomSection.isEmpty())
        sNomSection = Feuille.name();
    for (const rt::Control* c : Feuille.controls()) {
        if (c->tag().contains(kSaveIni))
            LIB_EcrireProfile(sNomSection, cleControle(*c), LIB_LireCtrl(c), NomFichier);
    }
}

// Restores what xEcrireValeurParDefautDansIni saved, so the section and the keys must be formed in
// the same way in both. The value taken from the tag is the default passed to the profile read.
void xLireValeurParDefautDansIni(rt::Form& Feuille, QString& sNomSection, const std::optional<QString>& NomFichier)
{
    if (sNomSection.isEmpty())
        sNomSection = Feuille.name();
    for (rt::Control* c : Feuille.controls()) {
        if (!c->tag().contains(kSaveIni))
            continue;
        const QString valeurTag = LIB_LireTag(c->tag(), kSaveIni);
        QString lu;
        LIB_LireProfile(sNomSection, cleControle(*c), valeurTag, lu, NomFichier);
        if (lu.contains(kNoDef))
            continue;
        // Without the !PASVIDE! mark the text is assigned as read, so an entry saved empty empties
        // the control.
        if (!valeurTag.contains(kPasVide)) {
            LIB_AffecterCtrl(c, lu);
            continue;
        }
        // With a valeurTag of "5,!PASVIDE!" the mark is at position 1. An entry of "8" gives 8,
        // while a blank entry falls back to the first character, 5. If the tag has no default, a
        // blank entry changes nothing.
        const qsizetype marque = valeurTag.indexOf(kMarqueDefaut);
        if (lu.contains(kMarqueDefaut))
            lu = lu.left(marque);
        if (!lu.trimmed().isEmpty())
            LIB_AffecterCtrl(c, lu);
        else if (marque >= 0)
            LIB_AffecterCtrl(c, valeurTag.left(marque));
    }
}

// Produces "name=value" pairs joined by "~", then the separator and the column text. The title's
// pair is written even when the title is not to be saved, with an empty value.
// LireChaineMiseEnPage examines a fixed number of pairs, so a pair added here needs its limit
// raised too.
QString ChaineMiseEnPage(const ValeursMiseEnPage& v, bool sauverTitre, JumeauImpression jumeau, const QString& colonnes)
{
    QStringList paires = {
        QStringLiteral("cboFormatPapier=") + v.FormatPapier,
        QStringLiteral("cboOrientationPapier=") + v.OrientationPapier,
        QStringLiteral("txtMargeGauche=") + v.MargeGauche,
        QStringLiteral("txtMargeDroite=") + v.MargeDroite,
        QStringLiteral("txtColonneFixe=") + v.ColonneFixe,
        QStringLiteral("txtDescriptionImpression=") + (sauverTitre ? v.Titre : QString()),
        QStringLiteral("txtNomFichier=") + v.NomFichier,
        QStringLiteral("cboSortie=") + v.Sortie,
    };
    const bool man = jumeau == JumeauImpression::BrowserMan;
    if (man)
        paires << QStringLiteral("cboTypeColonneFixe=") + v.TypeColonneFixe;
    // The two dialogs end the first part differently, with "~" or "~ ". Both read back alike,
    // because items are trimmed and one without "=" is ignored.
    return paires.join(u'~') + (man ? QStringLiteral("~") : QStringLiteral("~ ")) + kSeparateurMiseEnPage + colonnes;
}

// Reverses ChaineMiseEnPage. A text without the separator, or with nothing before it, gives the
// default values; in the first case colonnes comes back empty too. A key that is absent also keeps
// its default, and so does the title when lireTitre is false.
ValeursMiseEnPage LireChaineMiseEnPage(const QString& valeur, bool lireTitre, JumeauImpression jumeau, QString& colonnes)
{
    QString partie1;
    colonnes.clear();
    const qsizetype sep = valeur.indexOf(kSeparateurMiseEnPage);
    if (sep >= 0) {
        partie1 = valeur.left(sep);
        colonnes = valeur.mid(sep + kSeparateurMiseEnPage.size());
    }
    const ValeursMiseEnPage defauts;
    ValeursMiseEnPage v;
    const bool man = jumeau == JumeauImpression::BrowserMan;
    const QStringList liste = items(partie1);
    if (partie1.isEmpty() || liste.isEmpty())
        return v;
    // Matches the pairs that ChaineMiseEnPage writes: eight, and a ninth for cboTypeColonneFixe in
    // the hand-filled grid's dialog. Within that limit the pairs are found by name, so their order
    // is free.
    const qsizetype nbExamines = man ? 9 : 8;
    for (qsizetype i = 0; i < nbExamines; ++i) {
        // A shorter list yields empty items, which the test on "=" then skips.
        const QString item = i < liste.size() ? liste[i] : QString();
        const qsizetype egal = item.indexOf(u'=');
        if (egal < 0)
            continue;
        const QString nom = LIB_MajSansAccent(item.left(egal).trimmed());
        // Only the first "=" separates, so "txtDescriptionImpression=A=B" gives the title "A=B".
        const QString val = item.mid(egal + 1).trimmed();
        const bool vide = val.isEmpty();
        // An empty value: the query grid's dialog takes every default, the hand-filled grid's
        // only those of the codes that the thumbnail and the print compare as numbers.
        if (nom == u"CBOFORMATPAPIER")
            v.FormatPapier = vide ? defauts.FormatPapier : val;
        else if (nom == u"CBOORIENTATIONPAPIER")
            v.OrientationPapier = vide ? defauts.OrientationPapier : val;
        else if (nom == u"TXTMARGEGAUCHE")
            v.MargeGauche = vide && !man ? defauts.MargeGauche : val;
        else if (nom == u"TXTMARGEDROITE")
            v.MargeDroite = vide && !man ? defauts.MargeDroite : val;
        else if (nom == u"TXTCOLONNEFIXE")
            v.ColonneFixe = vide && !man ? defauts.ColonneFixe : val;
        else if (nom == u"TXTDESCRIPTIONIMPRESSION" && lireTitre)
            v.Titre = val;
        else if (nom == u"TXTNOMFICHIER")
            v.NomFichier = val;
        else if (nom == u"CBOSORTIE")
            v.Sortie = vide ? defauts.Sortie : val;
        else if (nom == u"CBOTYPECOLONNEFIXE" && man)
            v.TypeColonneFixe = vide ? defauts.TypeColonneFixe : val;
    }
    return v;
}

// Writes every column, selected or not, as "TITLE=state" in list order. Titles are put in capitals
// without accents, the form that xLireChaineColonnesImp and xTitreSelectionne also use.
QString xChaineColonnesImp(const rt::ListBox& lstColonneImp)
{
    QString chaine;
    for (int16_t i = 0; i < lstColonneImp.listCount(); ++i) {
        // The "~" goes between items only, so none is written before the first or after the last.
        if (!chaine.trimmed().isEmpty())
            chaine += u'~';
        chaine += LIB_MajSansAccent(lstColonneImp.list(i)).trimmed() + u'=' + LIB_CStr(QVariant(lstColonneImp.selected(i)));
    }
    return chaine;
}

// Keeps the titles of the selected columns, each followed by "~": with A and C selected and B not,
// the result is "A~C~". xTitreSelectionne depends on that closing "~" to match the last title.
QString xLireChaineColonnesImp(const QString& colonnes)
{
    QString titres;
    if (!colonnes.contains(u'~'))
        return titres;
    for (const QString& item : items(colonnes)) {
        const qsizetype egal = item.indexOf(u'=');
        // An item without "=" is dropped, and a state that cannot be read counts as not selected.
        if (egal >= 0 && choisi(item.mid(egal + 1)))
            titres += LIB_MajSansAccent(item.left(egal)).trimmed() + u'~';
    }
    return titres;
}

// With the list "A~BC~", the title "C" is not found, since "~A~BC~" does not contain "~C~",
// whereas "bc" is found once put in capitals.
bool xTitreSelectionne(const QString& ListeTitresImp, const QString& titre)
{
    // Whole items only: "~" on both sides, the list's first item having it in front too.
    return (u'~' + ListeTitresImp).contains(u'~' + LIB_MajSansAccent(titre).trimmed() + u'~');
}

// The paper and margins come from page, the other values from the dialog's controls. An empty
// section becomes the owner's name, as in xLireMiseEnPageDansIni, so that both reach the same
// entry.
void xEcrireMiseEnPageDansIni(const rt::Form& dialogue, const rt::Form& proprietaire, QString& section,
                              const QString& nomGrid, const MiseEnPageImpression& page, bool sauverTitre,
                              JumeauImpression jumeau, const std::optional<QString>& fichier)
{
    if (section.isEmpty())
        section = proprietaire.name();
    ValeursMiseEnPage v;
    v.FormatPapier = page.FormatPapier;
    v.OrientationPapier = page.OrientationPapier;
    v.MargeGauche = LIB_CStr(QVariant(page.MargeGauche));
    v.MargeDroite = LIB_CStr(QVariant(page.MargeDroite));
    v.ColonneFixe = lireControle(dialogue, QStringLiteral("txtColonneFixe"));
    v.Titre = lireControle(dialogue, QStringLiteral("txtDescriptionImpression"));
    v.NomFichier = lireControle(dialogue, QStringLiteral("txtNomFichier"));
    v.Sortie = lireControle(dialogue, QStringLiteral("cboSortie"));
    // Empty in the query grid's dialog, where ChaineMiseEnPage leaves this value out.
    v.TypeColonneFixe = lireControle(dialogue, QStringLiteral("cboTypeColonneFixe"));
    // The cast gives null if the control is missing or is not a list box; the column part is then
    // saved empty.
    const auto* liste = qobject_cast<const rt::ListBox*>(dialogue.control(QStringLiteral("lstColonneImp")));
    const QString colonnes = liste != nullptr ? xChaineColonnesImp(*liste) : QString();
    LIB_EcrireProfile(section, cleMiseEnPage(proprietaire, nomGrid), ChaineMiseEnPage(v, sauverTitre, jumeau, colonnes),
                      fichier);
}

// With no saved entry the text is empty and LireChaineMiseEnPage returns its defaults, so page and
// the controls are still overwritten, with those defaults.
void xLireMiseEnPageDansIni(rt::Form& dialogue, const rt::Form& proprietaire, QString& section, const QString& nomGrid,
                            bool lireTitre, JumeauImpression jumeau, MiseEnPageImpression& page,
                            QString& ListeTitresImp, const std::optional<QString>& fichier)
{
    if (section.isEmpty())
        section = proprietaire.name();
    QString valeur;
    LIB_LireProfile(section, cleMiseEnPage(proprietaire, nomGrid), QString(), valeur, fichier);
    QString colonnes;
    const ValeursMiseEnPage v = LireChaineMiseEnPage(valeur, lireTitre, jumeau, colonnes);
    page.FormatPapier = v.FormatPapier;
    page.OrientationPapier = v.OrientationPapier;
    page.MargeGauche = LIB_CSng(v.MargeGauche);
    page.MargeDroite = LIB_CSng(v.MargeDroite);
    const bool man = jumeau == JumeauImpression::BrowserMan;
    affecter(dialogue, QStringLiteral("txtColonneFixe"), v.ColonneFixe);
    // Unless lireTitre is set, the title field keeps its content. The hand-filled grid's dialog
    // takes at most 64 characters of the saved title.
    if (lireTitre)
        affecter(dialogue, QStringLiteral("txtDescriptionImpression"), man ? v.Titre.left(kTitreMax) : v.Titre);
    affecter(dialogue, QStringLiteral("txtNomFichier"), v.NomFichier);
    affecter(dialogue, QStringLiteral("cboSortie"), v.Sortie);
    if (man)
        affecter(dialogue, QStringLiteral("cboTypeColonneFixe"), v.TypeColonneFixe);
    // The selection is only handed back as a list of titles, to be tested with xTitreSelectionne;
    // the list box itself is not changed here.
    ListeTitresImp = xLireChaineColonnesImp(colonnes);
}

} // namespace vora
