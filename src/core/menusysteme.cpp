// The system-menu hook over the run time's window procedures and system-menu model.
#include "core/menusysteme.h"

#include "core/conversions.h"

#include "runtime/app.h"
#include "runtime/form.h"
#include "runtime/msgbox.h"
#include "runtime/sysmenu.h"
#include "runtime/windowproc.h"

namespace vora {
namespace {

const QString kCleMenu = QStringLiteral("SYSMENU");
const QString kCleOrigine = QStringLiteral("ORIGSYSMENU");

// The form Tag's pairs "[KEY=value]": the key found case-insensitively, the value up to the
// next "]". Only what the hook needs of the Tag syntax.
qsizetype debutValeur(const QString& tag, const QString& cle)
{
    // The leading bracket belongs to the pattern because SYSMENU is also the tail of ORIGSYSMENU:
    // without it, a search for the first key could stop inside the second.
    const QString motif = QLatin1Char('[') + cle + QLatin1Char('=');
    const qsizetype at = tag.indexOf(motif, 0, Qt::CaseInsensitive);
    // The position just after "=", so "[SYSMENU=x]" gives 9. Only an absent key gives -1; a key
    // with an empty value still counts as present.
    return at < 0 ? -1 : at + motif.size();
}

QString lireCle(const QString& tag, const QString& cle)
{
    const qsizetype debut = debutValeur(tag, cle);
    if (debut < 0)
        return QString();
    const qsizetype fin = tag.indexOf(QLatin1Char(']'), debut);
    // A pair whose "]" is missing yields the rest of the Tag, since mid() with -1 runs to the end.
    return tag.mid(debut, fin < 0 ? -1 : fin - debut);
}

// Returns a changed copy, which the caller must store with setTag. An existing pair keeps its
// place and only its value is replaced; a new pair goes at the end. The value is written as it is,
// so a "]" inside it would cut it short at the next read.
QString ecrireCle(const QString& tag, const QString& cle, const QString& valeur)
{
    const qsizetype debut = debutValeur(tag, cle);
    if (debut < 0)
        return tag + QLatin1Char('[') + cle + QLatin1Char('=') + valeur + QLatin1Char(']');
    const qsizetype fin = tag.indexOf(QLatin1Char(']'), debut);
    QString nouveau = tag;
    return nouveau.replace(debut, (fin < 0 ? tag.size() : fin) - debut, valeur);
}

int32_t procedureCrochet()
{
    // Registered on the first call only; later calls give the same number, which lets the hook
    // recognise itself by comparison.
    static const int32_t numero = rt::registerWindowProc(&xLIB_frmSystemMenuClick);
    return numero;
}

} // namespace

rt::SystemMenu* xLIB_MenuSysteme(rt::Form& form)
{
    return &form.systemMenu();
}

int32_t xLIB_AjouterMenu(rt::SystemMenu* menu, int32_t position, int32_t numero, const QString& texte)
{
    if (!menu)
        return 0;
    const bool separateur = texte == QLatin1String("-");
    const uint32_t drapeaux = separateur ? rt::MF_SEPARATOR : rt::MF_STRING;
    const int32_t commande = separateur ? 0 : numero;
    const QString libelle = separateur ? QString() : texte;
    // Position 0 is a real place, before the first item, so only negative values append.
    // MF_BYPOSITION makes insert read the number as a place instead of a command.
    const bool fait = position < 0 ? menu->append(drapeaux, commande, libelle)
                                   : menu->insert(position, rt::MF_BYPOSITION | drapeaux, commande, libelle);
    return fait ? 1 : 0;
}

int32_t xLIB_InstallerMenuSysteme(rt::Form& form)
{
    // Already hooked: the procedure kept in the Tag stays the previous one.
    if (debutValeur(form.tag(), kCleMenu) >= 0 || form.windowProc() == procedureCrochet())
        return LIB_CLng(lireCle(form.tag(), kCleOrigine));
    // The previous number is known only once the procedure is replaced, so the Tag is written
    // after the swap, with both keys in a single setTag.
    const int32_t precedente = form.setWindowProc(procedureCrochet());
    QString tag = ecrireCle(form.tag(), kCleMenu, QStringLiteral("xLIB_frmSystemMenuClick"));
    form.setTag(ecrireCle(tag, kCleOrigine, LIB_CStr(precedente)));
    return precedente;
}

int32_t xLIB_frmSystemMenuClick(int32_t hWnd, int32_t message, int32_t wParam, int32_t lParam)
{
    for (rt::Form* form : rt::Forms()) {
        if (form->hWnd() != hWnd)
            continue;
        // Only WM_SYSCOMMAND with 990 to 999 is answered here, and the previous procedure does not
        // see it. An item numbered 1000 goes on to that procedure.
        if (message == rt::WM_SYSCOMMAND && wParam >= kPremiereCommandeSysteme && wParam <= kDerniereCommandeSysteme) {
            rt::MsgBox(QStringLiteral("System menu : Msg = %1, Param = :%2").arg(message).arg(wParam), rt::vbOKOnly,
                       rt::App().title());
            return 0;
        }
        const QString origine = lireCle(form->tag(), kCleOrigine);
        if (origine.isEmpty())
            return 0;
        const int32_t precedente = LIB_CLng(origine);
        // Never back into this procedure, whatever the Tag says.
        if (precedente == procedureCrochet())
            return 0;
        return rt::callWindowProc(precedente, hWnd, message, wParam, lParam);
    }
    return 0;
}

} // namespace vora
