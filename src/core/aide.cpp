// Help, help menu and support addresses.
#include "core/aide.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/fichiers.h"
#include "core/frmBoiteSuggestion.h"
#include "core/frmsplash.h"
#include "core/initialisation.h"
#include "core/message.h"
#include "core/reglages.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/valeurs.h"
#include "runtime/app.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "runtime/reset.h"

#include <QStringList>
#include <array>

namespace vora {

namespace {

// Manages the application's help file, the help menu and the support address. LIB_Aide pushes and
// takes back names in one process-wide PileAide, whose `nombre` is both the count and the index of
// the top place. xLIB_ConstruireMenuAide sets captions and visibility, asking a replaceable reader
// for the user's right, and LIB_MenuAideClick acts on the same item numbers, so the two must
// change together. xLIB_CourrielSupport turns the application code into a module through
// xLIB_CodeModule, then looks its address up in the settings.
struct PileAide {
    std::array<QString, kTaillePileAide + 1> places; // 1 to 10, as the callers count
    int16_t nombre = 0;
};

PileAide& pile()
{
    static PileAide p;
    return p;
}

// A text as an SQL literal: quoted, with its apostrophes doubled.
QString litteral(const QString& texte)
{
    // Works on a copy, since replace changes the string in place. L'EST becomes 'L''EST'.
    return QLatin1Char('\'') + QString(texte).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

// Goes from user to group, then from group to right. A non-zero answer from either read ends the
// search without a right, which suggestionsPermises treats as a refusal.
std::optional<QString> lireDroitSuggestionsBD(const QString& usager)
{
    if (LIB_InfoBD(QStringLiteral("NBBD")).toInt() <= 0)
        return std::nullopt;
    QStringList groupe(1);
    if (LIB_LireEnrSQL(QStringLiteral("SELECT GROUPEUSAGER FROM ZUREDE01 WHERE USAGER = ") + litteral(usager) +
                           QStringLiteral(" ORDER BY ZUREDE01_P"),
                       groupe, SQL_PREMIER) != 0)
        return std::nullopt;
    QStringList droit(1);
    if (LIB_LireEnrSQL(QStringLiteral("SELECT ACCESFONCTION FROM VORUSA03 WHERE GROUPEUSAGER = ") +
                           litteral(groupe.at(0).trimmed()) +
                           QStringLiteral(" AND LOGICIEL = 'VOR' AND PROJETDEV = 'VORMNU' AND PRJFONCTION = 21 "
                                          "ORDER BY VORUSA03_P"),
                       droit, SQL_PREMIER) != 0)
        return std::nullopt;
    return droit.at(0);
}

LecteurDroitSuggestions& lecteurDroit()
{
    // Holds the reader in force; it starts as the database read, and
    // installerLecteurDroitSuggestions swaps it.
    static LecteurDroitSuggestions lecteur = lireDroitSuggestionsBD;
    return lecteur;
}

bool suggestionsPermises()
{
    if (ctx().CodeUsager.isEmpty())
        return false;
    const std::optional<QString> droit = lecteurDroit()(ctx().CodeUsager);
    // A right that could not be found counts as no access: the text must be there and be exactly
    // "0".
    return droit && *droit == QStringLiteral("0");
}

rt::Menu* article(const rt::Menu& menu, int16_t index)
{
    // Gives null when the array has no such item or the control is not a menu;
    // xLIB_ConstruireMenuAide relies on this to know what is still to be loaded.
    return qobject_cast<rt::Menu*>(menu.form().control(menu.name(), index));
}

QWidget* fenetre(rt::Form& form) { return form.window(); }

} // namespace

void LIB_Aide(const QString& fichier)
{
    PileAide& p = pile();
    QString nom;
    if (fichier.isEmpty()) {
        if (p.nombre > 0)
            nom = p.places[size_t(p.nombre--)];
    } else {
        // A file that does not exist is pushed for like any other, so the caller's later call
        // without a file still finds its match.
        nom = LIB_FichierExiste(fichier) ? fichier : QString();
        if (p.nombre < kTaillePileAide)
            p.places[size_t(++p.nombre)] = LIB_MajSansAccent(rt::App().helpFile);
    }
    // Must follow the push, which saves the help file still in force.
    rt::App().helpFile = LIB_MajSansAccent(nom);
}

int16_t xLIB_NbFichiersAide() { return pile().nombre; }

void xLIB_ViderPileAide() { pile() = PileAide{}; }

void LIB_AfficherAide(rt::Form* form)
{
    const QString cible = ctx().CibleAide;
    if (cible.isEmpty())
        return;
    // The capitals serve the tests only; the target is opened as it was written.
    const QString majuscules = LIB_MajSansAccent(cible);
    QWidget* proprietaire = form ? fenetre(*form) : nullptr;
    if (majuscules.startsWith(QStringLiteral("HTTP://"))) {
        LIB_AppelerObjet(proprietaire, cible, true, QString());
    } else if (majuscules.contains(QStringLiteral(".HTM"))) {
        // Without a form an HTML target does nothing, not even a message.
        if (form)
            LIB_AppelerObjet(proprietaire, cible, true, QString());
    } else {
        // F1 would open the application help file in the Windows help viewer.
        const QString fichier = rt::App().helpFile.isEmpty() ? cible : rt::App().helpFile;
        const bool anglais = ctx().LangueUsager.compare(QStringLiteral("ENG"), Qt::CaseInsensitive) == 0;
        LIB_Message(anglais ? QStringLiteral("The help file %1 cannot be shown on this workstation.").arg(fichier)
                            : QStringLiteral("Le fichier d'aide %1 ne peut pas être affiché sur ce poste.").arg(fichier),
                    4);
    }
}

LecteurDroitSuggestions installerLecteurDroitSuggestions(LecteurDroitSuggestions lecteur)
{
    LecteurDroitSuggestions ancien = std::move(lecteurDroit());
    // An empty std::function would throw when called, so the database read takes its place. The
    // former reader has been moved out and goes back to the caller, who can install it again.
    lecteurDroit() = lecteur ? std::move(lecteur) : LecteurDroitSuggestions(lireDroitSuggestionsBD);
    return ancien;
}

void xLIB_ConstruireMenuAide(rt::Menu& menu)
{
    const bool suggestions = suggestionsPermises();
    const QString separateur = QStringLiteral("-");
    const std::array<QString, 7> captions{
        EntLib(3552), separateur, EntLib(3502), separateur, EntLib(3569), separateur,
        EntLib(285) + QStringLiteral(" VORA ") + ctx().TitreLong};
    const bool aide = !ctx().CibleAide.isEmpty();
    // Separators 1 and 3 share the visibility of the item before them, so a hidden entry leaves no
    // stray line.
    const std::array<bool, 7> visibles{aide, aide, suggestions, suggestions, true, true, true};
    for (int16_t i = 0; i < 7; ++i) {
        // Items already loaded are reused, so building the menu again refreshes the captions
        // instead of loading the items twice.
        rt::Menu* item = i == 0 ? &menu : article(menu, i);
        if (!item)
            item = menu.form().load(menu, i);
        if (!item)
            continue;
        item->setCaption(captions[size_t(i)]);
    }
    // After the loading, which copies item 0's visibility to the new items.
    for (int16_t i = 0; i < 4; ++i)
        LIB_CtrlVisible(i == 0 ? &menu : article(menu, i), visibles[size_t(i)]);
}

void LIB_MenuAideClick(rt::Form& form, rt::Menu&, int16_t& index)
{
    // The case numbers are the positions in the caption list of xLIB_ConstruireMenuAide.
    switch (index) {
    case 0:
        LIB_AfficherAide(&form);
        break;
    case 2:
        LIB_BoiteSuggestion();
        break;
    case 4:
        LIB_AppelerObjet(fenetre(form), xLIB_Reglage(QStringLiteral("AdresseSiteWeb")), true, QString());
        break;
    case 6:
        LIB_AfficheIntro(true);
        break;
    default:
        break;
    }
}

void LIB_CocherMenu(rt::Menu& menu, int16_t index)
{
    // The whole array is cleared first, so an index without an item leaves nothing checked.
    for (rt::Control* membre : menu.form().controlArray(menu.name()))
        if (auto* item = qobject_cast<rt::Menu*>(membre))
            item->setChecked(false);
    if (rt::Menu* item = article(menu, index))
        item->setChecked(true);
}

QString xLIB_CodeModule(const QString& code, QString& sousCode)
{
    sousCode.clear();
    const QString debut = LIB_MajSansAccent(code.left(3));
    // Without a matching row the module is the code's first three characters themselves.
    QString module = debut;
    const QStringList lignes = xLIB_Reglage(QStringLiteral("TableModules")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& ligne : lignes) {
        const qsizetype egal = ligne.indexOf(QLatin1Char('='));
        if (egal < 0)
            continue;
        const QString cle = LIB_MajSansAccent(ligne.left(egal).trimmed());
        const QString valeur = ligne.mid(egal + 1).trimmed();
        if (cle.size() == 2 && cle.endsWith(QLatin1Char('*'))) {
            // The first matching row wins, so the order of the setting counts. With
            // "A*=FIN;ABC=PAI" and the code ABCD, the first row matches: the module is FIN, the
            // sub-code is BC, and the second row is not reached.
            if (!debut.isEmpty() && debut.at(0) == cle.at(0)) {
                module = valeur;
                sousCode = code.mid(1, 2);
                break;
            }
        } else if (!cle.isEmpty() && cle == debut) {
            module = valeur;
            break;
        }
    }
    module = LIB_MajSansAccent(module);
    // A module beginning with X or a later character counts as none, whether it came from the
    // table or from the code.
    if (!module.isEmpty() && module.at(0) >= QLatin1Char('X'))
        return {};
    return module;
}

QString xLIB_CourrielSupport()
{
    QString sousCode;
    QString module = xLIB_CodeModule(xLIB_CodeApplication(), sousCode);
    // The lookup goes from narrow to wide: with module VOR and sub-code AB it tries
    // "CourrielsSupport.VOR.AB", then "CourrielsSupport.VOR", and reports only when both are
    // empty.
    if (module.isEmpty())
        module = QStringLiteral("VOR");
    const QString base = QStringLiteral("CourrielsSupport.") + module;
    QString adresse;
    if (!sousCode.isEmpty())
        adresse = xLIB_Reglage(base + QLatin1Char('.') + LIB_MajSansAccent(sousCode));
    if (adresse.isEmpty())
        adresse = xLIB_Reglage(base);
    if (adresse.isEmpty())
        LIB_Message(QStringLiteral("xLIB_CourrielSupport = Null"), -2);
    return adresse;
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { xLIB_ViderPileAide(); });
} // namespace

} // namespace vora
