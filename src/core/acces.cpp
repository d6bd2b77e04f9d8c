// The function access table's three sources.
#include "core/acces.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/machine.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/textes.h"
#include "runtime/buttons.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/profile.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QRegularExpression>
#include <QStringList>

namespace vora {
namespace {

// Loads one access level per function into ctx().TableAccesFonctions and turns those levels into
// disabled, hidden or renamed controls. xLIB_RemplirTableAcces has to run before levels are
// applied, since xLIB_NiveauAcces reads whatever the table holds at that moment. For a form,
// xLIB_AppliquerAccesForm finds the form's own function and passes it along with the controls to
// xLIB_AppliquerAcces, which hands menus to appliquerMenu and command buttons at level 1 to
// appliquerBouton. A level other than 1 or 2 leaves a control as it is.
constexpr qsizetype kLigneAcces = 10000;

QString cheminAccesDev()
{
    return winapi::resolveCase(LIB_RepertoireSysteme(QStringLiteral("WINDOWS")) + QStringLiteral("/DEVACCES.FIC"));
}

void refuser(const QString& source, const QString& item)
{
    LIB_Message(QStringLiteral("TableAccesFonctions, ") + source + QStringLiteral(" : ") + item +
                    QStringLiteral(" (0 - 30000)"),
                -2);
}

// At most `maximum` function numbers of a list; items that are not numbers count as 0.
QList<int32_t> numeros(const QString& liste, int maximum)
{
    // Unreadable items keep their place and count towards the maximum: "12,x,7" gives 12, 0, 7.
    QList<int32_t> out;
    for (const QString& item : liste.split(u',')) {
        if (out.size() >= maximum)
            break;
        out.append(int32_t(winapi::Val(item)));
    }
    return out;
}

void appliquerBouton(rt::CommandButton* bouton)
{
    // LECTURE=NON in the tag disables the button whatever its name, so this test comes before the
    // name rules.
    if (LIB_LireTag(bouton->tag(), QStringLiteral("LECTURE")).trimmed() == u"NON") {
        LIB_CtrlActif(bouton, false);
        return;
    }
    const QString nom = bouton->name().toUpper();
    // Buttons that add, delete or open a "..." choice are disabled and those that commit are
    // hidden, while cancel and modify stay usable and only change caption. A button matching no
    // name here is left untouched.
    if (nom.startsWith(QStringLiteral("CMDSUPPRIMER")) || nom.startsWith(QStringLiteral("CMDAJOUTER")) ||
        bouton->caption() == u"...")
        LIB_CtrlActif(bouton, false);
    else if (nom == u"CMDOK" || nom == u"CMDAPPLIQUER")
        LIB_CtrlVisible(bouton, false);
    else if (nom == u"CMDANNULER")
        bouton->setCaption(EntLib(52));
    else if (nom.startsWith(QStringLiteral("CMDMODIFIER")))
        bouton->setCaption(EntLib(35));
}

void appliquerMenu(rt::Menu* menu, int32_t mode)
{
    QString caption = menu->caption();
    QString liste;
    // The "@" part is cut first, so an organisation list must stand before it: "Clients%ABC@12,15"
    // gives functions 12 and 15, then code ABC, and ends as "Clients". Written the other way
    // round, "%ABC" would fall into the function list.
    const qsizetype arobase = caption.indexOf(u'@');
    if (arobase >= 0) {
        liste = caption.mid(arobase + 1);
        caption = caption.left(arobase);
        // The list leaves the caption here, so a second pass over the same menu finds its
        // functions in the tag or nowhere.
        menu->setCaption(caption);
    } else {
        liste = LIB_LireTag(menu->tag(), QStringLiteral("FONCTION"));
    }
    if (!liste.trimmed().isEmpty() && mode != 2) {
        bool atteint = false;
        // One function at level 0 or 1 is enough to keep the item; numbers outside the table count
        // as level 2 and cannot.
        for (const int32_t f : numeros(liste, 101))
            atteint = atteint || xLIB_NiveauAcces(f) < 2;
        if (!atteint)
            LIB_CtrlVisible(menu, false);
    }
    const qsizetype pourcent = caption.indexOf(u'%');
    if (pourcent >= 0) {
        const QString codes = caption.mid(pourcent + 1);
        // Nothing after the "%" means no filter, but the caption is still cut below.
        if (!codes.trimmed().isEmpty()) {
            bool trouve = false;
            // A code compares as the six-character organisation code holds it.
            for (const QString& code : codes.split(u','))
                trouve = trouve || TexteFixe<6>(code.trimmed()).texte() == ctx().CodeOrganisme.texte();
            if (!trouve)
                LIB_CtrlVisible(menu, false);
        }
        menu->setCaption(caption.left(pourcent));
    }
}

} // namespace

int16_t xLIB_NiveauAcces(int32_t fonction)
{
    if (fonction < 0 || fonction > kDerniereFonction)
        return 2;
    return ctx().TableAccesFonctions[fonction];
}

int32_t xLIB_FonctionListe(const QString& liste)
{
    if (liste.trimmed().isEmpty())
        return -1;
    for (const int32_t f : numeros(liste, 101))
        if (f >= 0 && f <= kDerniereFonction && xLIB_NiveauAcces(f) != 2)
            return f;
    return -1;
}

// Applying only restricts: no path here enables or shows a control again, so a later pass with
// higher rights does not undo an earlier one.
void xLIB_AppliquerAcces(rt::Control* controle, const QString& type, int32_t mode, int32_t fonctionForm)
{
    if (!controle)
        return;
    if (type == u"MENU") {
        if (auto* menu = qobject_cast<rt::Menu*>(controle))
            appliquerMenu(menu, mode);
        return;
    }
    const QString f = LIB_LireTag(controle->tag(), QStringLiteral("FONCTION")).trimmed();
    int32_t fonction = -1;
    // A FONCTION that is filled in but reads as 0 leaves fonction at -1 and also misses the branch
    // for empty tags, so "0" keeps a control out of the form's function.
    if (!f.isEmpty() && winapi::Val(f) != 0) {
        const QList<int32_t> liste = numeros(f, 21);
        fonction = liste.value(0);
        for (qsizetype k = 1; k < liste.size(); ++k)
            if (liste[k] >= 0 && liste[k] <= kDerniereFonction && xLIB_NiveauAcces(liste[k]) != 2) {
                fonction = liste[k];
                break;
            }
    } else if (f.isEmpty() && fonctionForm != -1 &&
               (type == u"COMMANDBUTTON" || type == u"CHECKBOX" || type == u"TEXTBOX" || type == u"MASKEDBOX" ||
                type == u"COMBOBOX")) {
        fonction = fonctionForm;
    }
    if (fonction < 1 || fonction > kDerniereFonction || mode == 2)
        return;
    const int16_t niveau = xLIB_NiveauAcces(fonction);
    if (niveau == 2) {
        LIB_CtrlActif(controle, false);
    } else if (niveau == 1) {
        if (auto* bouton = qobject_cast<rt::CommandButton*>(controle); bouton && type == u"COMMANDBUTTON")
            appliquerBouton(bouton);
        else
            LIB_CtrlActif(controle, false);
    }
}

int32_t xLIB_AppliquerAccesForm(rt::Form& form, int32_t mode)
{
    const int32_t fonction = xLIB_FonctionListe(LIB_LireTag(form.tag(), QStringLiteral("FONCTION")));
    // The earlier value is put back at the end instead of false, so a caller that had already set
    // the flag keeps it.
    const bool avant = ctx().InitFormEnCours;
    ctx().InitFormEnCours = true;
    for (rt::Control* c : form.controls()) {
        const QString type = xLIB_TypeControle(c);
        if (type == u"SSDBGRID" || (type == u"MENU" && !LIB_LireTag(c->tag(), QStringLiteral("LISTEINFO")).trimmed().isEmpty()))
            continue;
        xLIB_AppliquerAcces(c, type, mode, fonction);
    }
    ctx().InitFormEnCours = avant;
    return fonction;
}

bool xLIB_FichierAccesDev(QString& texte, int16_t ecrire)
{
    const QString chemin = cheminAccesDev();
    if (ecrire != 0) {
        QString contenu;
        // A text of 25000 characters becomes lines of 10000, 10000 and 5000.
        for (qsizetype i = 0; i < texte.size(); i += kLigneAcces)
            contenu += texte.mid(i, kLigneAcces) + QStringLiteral("\r\n");
        return winapi::replaceFileAtomically(chemin, winapi::toWindows1252(contenu));
    }
    texte.clear();
    QByteArray octets;
    if (!winapi::readFileBytes(chemin, octets))
        return true;
    const QStringList lignes = winapi::decodeText(octets).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    // Line breaks carry no meaning: a character's position in the joined text is its function
    // number, so a break kept in the text would shift the functions after it.
    for (const QString& l : lignes)
        if (!l.isEmpty())
            texte += l;
    return true;
}

void xLIB_RemplirTableAcces()
{
    auto& table = ctx().TableAccesFonctions;
    table.fill(0);
    if (ctx().ModeDeveloppement) {
        QString texte;
        xLIB_FichierAccesDev(texte, 0);
        // Character k is the level of function k: "012" gives functions 0, 1 and 2 the levels 0, 1
        // and 2. A shorter text leaves the rest at 0, and a longer one is cut here and reported
        // once with its full size.
        const qsizetype n = std::min<qsizetype>(texte.size(), kDerniereFonction + 1);
        for (qsizetype k = 0; k < n; ++k)
            table[k] = static_cast<int16_t>(winapi::Val(texte.mid(k, 1)));
        if (texte.size() > n)
            refuser(QStringLiteral("DEVACCES.FIC"), QString::number(texte.size()));
        return;
    }
    const QString fichier = QStringLiteral("VORAUSR.INI");
    const QString section = QStringLiteral("VORAMENU");
    QString acces;
    LIB_LireProfile(section, QStringLiteral("AccesFonction"), QString(), acces, fichier);
    if (!acces.trimmed().isEmpty()) {
        // Entry 30000 keeps its 0.
        std::fill(table.begin(), table.begin() + kDerniereFonction, int16_t(2));
        for (const QString& item : xLIB_ListeValeurs(acces)) {
            try {
                // The first character is the level and the rest the function, so "1250" sets
                // function 250 to level 1. Both are converted before the table is touched, so a
                // refused item changes nothing and the loop goes on to the next.
                const int32_t fonction = LIB_CLng(item.mid(1));
                const int16_t niveau = LIB_CInt(item.left(1));
                if (fonction < 0 || fonction > kDerniereFonction)
                    throw winapi::RuntimeError(winapi::vbErrSubscript);
                table[fonction] = niveau;
            } catch (const winapi::RuntimeError&) {
                refuser(QStringLiteral("AccesFonction"), item);
            }
        }
        return;
    }
    QString fonctions;
    LIB_LireProfile(section, QStringLiteral("Fonction"), QString(), fonctions, fichier);
    const QStringList items = xLIB_ListeValeurs(fonctions);
    // Here the position gives the function and the item its level. The first failure ends the
    // loop, and the functions from there on keep the 0 of the initial fill.
    for (qsizetype k = 0; k < items.size(); ++k) {
        try {
            if (k > kDerniereFonction)
                throw winapi::RuntimeError(winapi::vbErrSubscript);
            table[k] = LIB_CInt(winapi::Val(items[k]));
        } catch (const winapi::RuntimeError&) {
            refuser(QStringLiteral("Fonction"), QString::number(k));
            break;
        }
    }
}

} // namespace vora
