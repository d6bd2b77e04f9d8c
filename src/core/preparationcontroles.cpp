/*
 * Brings one control of a form to the state the library expects: access, colours, button pictures,
 * translated texts, tool tips and masks. xLIB_PreparerControle is the entry point; it applies the
 * steps shared by several types, then hands the control to the helper for its class. What the form
 * needs later is gathered as control indexes in the caller's PreparationForm and in keys written
 * to the form. Language, colours and the development mode come from the shared context, which must
 * be filled beforehand.
 */
#include "core/preparationcontroles.h"

#include "core/acces.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/initform.h"
#include "core/masques.h"
#include "core/message.h"
#include "runtime/buttons.h"
#include "runtime/checks.h"
#include "runtime/imagelist.h"
#include "runtime/form.h"
#include "runtime/label.h"
#include "runtime/listcontrols.h"
#include "runtime/menu.h"
#include "runtime/resources.h"
#include "runtime/spinbutton.h"
#include "runtime/tabcontrol.h"
#include "runtime/threed.h"
#include "runtime/toolbar.h"

namespace vora {

namespace {

// One short caption code and what replaces it. An empty caption clears the text, while nullptr
// leaves it: "SA" keeps its caption and picture and gains only a tool tip. The two tool tips go
// together, since only the French one is tested before either is used.
struct BoutonImage {
    const char* code;
    const char* caption;  // nullptr: unchanged
    int icone;            // 0: unchanged
    const char* bulleFra; // nullptr: unchanged
    const char* bulleEng;
};

// In the order the captions are compared.
constexpr BoutonImage kBoutonsImage[] = {
    {"FG", "", 301, nullptr, nullptr},
    {"FD", "", 302, nullptr, nullptr},
    {"FH", "", 303, nullptr, nullptr},
    {"FB", "", 304, nullptr, nullptr},
    {"PS", "", 305, nullptr, nullptr},
    {"PR", "", 306, nullptr, nullptr},
    {"PP", "", 307, nullptr, nullptr},
    {"DP", "", 308, nullptr, nullptr},
    {"SA", nullptr, 0, "Sauvegarder", "Save"},
    {"RE", "", 104, "Recherche", "Search"},
    {"GR", "", 105, "Graphique", "Graph"},
    {"IM", "", 106, "Imprimer", "Print"},
    {"IN", "", 107, "Internet", "Internet"},
    {"CO", "", 108, "Courriel", "Email"},
    {"PI", "(+)", 0, "Plus d'information", "More information"},
    {"VP", "...", 0, "Valeurs possibles", "Possible values"},
    {"SE", "", 109, "Sélectionner/Désélectionner", "Select/Unselect"},
    {"S9", "", 110, "Sélectionner tous", "Select all"},
    {"S0", "", 111, "Désélectionner tous", "Unselect all"},
};

// Translating a text: its catalogue reference replaced, an accented first letter made plain.
QString traduire(const QString& texte)
{
    return xLIB_ConvCaption(texte, false);
}

// A menu whose Tag has a non-blank LISTEINFO. Such menus are left out of the access and caption
// steps of xLIB_PreparerControle.
bool estMenuFlexible(const rt::Control* controle, const QString& type)
{
    return type == QStringLiteral("MENU") && !LIB_LireTag(controle->tag(), QStringLiteral("LISTEINFO")).trimmed().isEmpty();
}

void preparerOnglets(rt::Form& form, rt::TabControl* onglets, int index, PreparationForm& preparation)
{
    // Once the array is full, further tab controls are no longer recorded there, but they are
    // still styled and translated.
    if (preparation.nbOnglets < int(preparation.onglets.size()))
        preparation.onglets[size_t(preparation.nbOnglets++)] = index;
    xLIB_EcrireCleForm(form, QStringLiteral("FRMSSTAB"), LIB_CStr(index));
    onglets->setStyle(1);
    for (int16_t p = 0; p < onglets->tabs(); ++p) {
        QString texte = traduire(onglets->tabCaption(p));
        // The capital is used only for the test. "Client" becomes "&Client", giving the tab an
        // access key; "2e page" stays as it is, and so does a text that already starts with "&",
        // which is therefore not doubled.
        const QChar premier = texte.isEmpty() ? QChar() : texte.at(0).toUpper();
        if (premier >= QLatin1Char('A') && premier <= QLatin1Char('Z'))
            texte.prepend(QLatin1Char('&'));
        onglets->setTabCaption(p, texte);
    }
}

void preparerEtiquette(rt::Label* etiquette)
{
    const QString tag = etiquette->tag().toUpper() + QLatin1Char(' ');
    const std::pair<const char*, int32_t> couleurs[] = {
        {"COULCH", ctx().CouleurChamp},
        {"COULCLE", ctx().CouleurCle},
        {"COULENT", ctx().CouleurEntete},
        {"COULAVI", ctx().CouleurAvis},
    };
    // There is no break, so when a Tag holds several of these keys the last one in the table wins:
    // COULAVI over COULCH. The Tag was put in capitals, so the keys match in either case.
    for (const auto& [cle, couleur] : couleurs)
        if (tag.contains(QLatin1String(cle)))
            etiquette->setForeColor(couleur);
    xLIB_InitMasque(etiquette);
}

void preparerToupie(rt::SpinButton* toupie)
{
    toupie->setTdThickness(2);
    toupie->setBorderThickness(1);
    toupie->setShadowThickness(0);
    // The size is only reported, not corrected. Kind 14 is used because it accepts its own title
    // and buttons; 48 is the exclamation icon with OK.
    if (toupie->width() != 315 || toupie->height() != 285)
        LIB_Message(QStringLiteral("Width <> 315 ou Height <> 285"), 14, QStringLiteral("Erreur LIBUT110 : ") + toupie->name(), 48);
}

void preparerBarreOutils(rt::Toolbar* barre)
{
    // Buttons and their menu entries are numbered from 1, hence the inclusive upper bound.
    for (int b = 1; b <= barre->buttons().count(); ++b) {
        rt::ToolbarButton* bouton = barre->buttons().item(b);
        bouton->setCaption(traduire(bouton->caption()));
        bouton->setToolTipText(traduire(bouton->toolTipText()));
        bouton->setDescription(traduire(bouton->description()));
        for (int m = 1; m <= bouton->buttonMenus().count(); ++m) {
            rt::ButtonMenu* entree = bouton->buttonMenus().item(m);
            entree->setText(traduire(entree->text()));
        }
    }
}

// Compares whole names between the "*" marks: a plain substring search would accept "BUTTON" for
// "OPTIONBUTTON". Case counts, so the type must come in capitals.
bool dansListe(const QString& type, const QString& liste)
{
    return liste.split(QLatin1Char('*'), Qt::SkipEmptyParts).contains(type);
}

} // namespace

// Returns true when the caption was one of the codes, even if only the tool tip changed. Buttons
// other than CommandButton and Button3D are refused.
bool xLIB_BoutonImage(rt::Control* controle)
{
    auto* bouton = qobject_cast<rt::ButtonControl*>(controle);
    if (!bouton || (!qobject_cast<rt::CommandButton*>(controle) && !qobject_cast<rt::Button3D*>(controle)))
        return false;
    const QString caption = bouton->caption();
    for (const BoutonImage& b : kBoutonsImage) {
        // The whole caption must match, case included. Where a row replaces the caption, the code
        // is gone afterwards, so a second call finds nothing and returns false.
        if (caption != QLatin1String(b.code))
            continue;
        if (b.caption)
            bouton->setCaption(QString::fromUtf8(b.caption));
        if (b.icone) {
            const QPixmap image = rt::LoadResPicture(b.icone, rt::vbResIcon);
            if (auto* commande = qobject_cast<rt::CommandButton*>(controle))
                commande->setPicture(image);
            else if (auto* bouton3d = qobject_cast<rt::Button3D*>(controle))
                bouton3d->setPicture(image);
        }
        // French serves every language setting other than "ENG".
        if (b.bulleFra)
            bouton->setToolTipText(QString::fromUtf8(ctx().LangueUsager == QStringLiteral("ENG") ? b.bulleEng : b.bulleFra));
        return true;
    }
    return false;
}

// Meant to run once per control, because each call appends to the lists in preparation. The index
// is the number under which the control is recorded there and in the form's keys; it is not
// checked here. A null control is skipped.
void xLIB_PreparerControle(rt::Form& form, rt::Control* controle, int index, int32_t fonctionForm,
                           int32_t modeAcces, PreparationForm& preparation)
{
    if (!controle)
        return;
    const QString type = xLIB_TypeControle(controle);
    const bool flexible = estMenuFlexible(controle, type);

    if (ctx().ModeDeveloppement)
        xLIB_ValiderTypeCtrl(form, controle, type);

    // Grids of type SSDBGRID and flexible menus do not receive their access mode here.
    if (type != QStringLiteral("SSDBGRID") && !flexible)
        xLIB_AppliquerAcces(controle, type, modeAcces, fonctionForm);

    const bool windowsRecent = ctx().VersionWindows > 3.5f;
    if (windowsRecent && type == QStringLiteral("SSPANEL"))
        controle->setBackColor(kCouleurFaceBouton);
    // Panels take the button-face colour whatever their look; these three types take it only when
    // flat, so one with another appearance keeps its own colour.
    if (windowsRecent && dansListe(type, QStringLiteral("FRAME*OPTIONBUTTON*CHECKBOX")) && controle->appearance() == rt::vbFlat)
        controle->setBackColor(kCouleurFaceBouton);

    // Case-sensitive on purpose: "sauvevaleur" does not count.
    if (dansListe(type, QStringLiteral("TEXTBOX*COMBOBOX*CHECKBOX")) && controle->tag().contains(QStringLiteral("SAUVEVALEUR")))
        preparation.listeSauvegarde += LIB_CStr(index) + QLatin1Char(',');

    // Must come before the caption is translated, since the table is compared with the raw
    // two-character code.
    if (type == QStringLiteral("SSCOMMAND") || type == QStringLiteral("COMMANDBUTTON"))
        xLIB_BoutonImage(controle);

    if (!flexible)
        xLIB_TraduireCaption(*controle, type == QStringLiteral("COMMANDBUTTON"));

    // Here commas stand only between indexes, giving "3,7", whereas listeSauvegarde ends each one
    // with a comma, giving "3,7,". Code that splits these lists must allow for the difference.
    if (dansListe(type, QStringLiteral("FRAME*SSCOMMAND*MASKEDBOX*SSDBGRID*SSPANEL*TREEVIEW"))) {
        if (!preparation.listeOnglets.isEmpty())
            preparation.listeOnglets += QLatin1Char(',');
        preparation.listeOnglets += LIB_CStr(index);
    }

    // Only the first matching branch runs. GRAPH is recognised by its type name, the others by
    // their class.
    if (auto* bouton3d = qobject_cast<rt::Button3D*>(controle))
        bouton3d->setOutline(false);
    else if (auto* onglets = qobject_cast<rt::TabControl*>(controle))
        preparerOnglets(form, onglets, index, preparation);
    else if (auto* combo = qobject_cast<rt::ComboBox*>(controle))
        combo->setToolTipText(traduire(combo->toolTipText()));
    else if (auto* etiquette = qobject_cast<rt::Label*>(controle))
        preparerEtiquette(etiquette);
    else if (type == QStringLiteral("GRAPH"))
        controle->setTabStop(false);
    else if (auto* toupie = qobject_cast<rt::SpinButton*>(controle))
        preparerToupie(toupie);
    else if (auto* barre = qobject_cast<rt::Toolbar*>(controle))
        preparerBarreOutils(barre);

    xLIB_InitCtrl(controle);

    // Controls without a tab index are excluded first, so that a 0 read from one is not taken for
    // the first place in the tab order.
    if (controle->hasTabIndex() && controle->tabIndex() == 0)
        xLIB_EcrireCleForm(form, QStringLiteral("FRMTABINDEX0"), LIB_CStr(index));
}

} // namespace vora
