#include "core/initform.h"

#include "core/acces.h"
#include "core/aide.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/menusysteme.h"
#include "core/preparationcontroles.h"
#include "core/profils.h"
#include "runtime/captionfit.h"
#include "runtime/form.h"
#include "runtime/menu.h"
#include "runtime/resources.h"
#include "winapi/vbvalues.h"

#include <QWidget>

namespace vora {

namespace {

// Width and height of a sizable form; the design size is noted only once.
void noterTaille(rt::Form& form)
{
    xLIB_EcrireCleForm(form, QStringLiteral("FRMWIDTH"), xLIB_TexteTaille(form.width()));
    xLIB_EcrireCleForm(form, QStringLiteral("FRMHEIGHT"), xLIB_TexteTaille(form.height()));
    if (LIB_LireTag(form.tag(), QStringLiteral("INITWIDTH")).isEmpty())
        xLIB_EcrireCleForm(form, QStringLiteral("INITWIDTH"), xLIB_TexteTaille(form.width()));
    if (LIB_LireTag(form.tag(), QStringLiteral("INITHEIGHT")).isEmpty())
        xLIB_EcrireCleForm(form, QStringLiteral("INITHEIGHT"), xLIB_TexteTaille(form.height()));
}

// The note items and the hook go in once: a form already hooked keeps its menu as it is.
void ajouterNotes(rt::Form& form)
{
    if (!LIB_LireTag(form.tag(), QStringLiteral("SYSMENU")).isEmpty())
        return;
    rt::SystemMenu* menu = xLIB_MenuSysteme(form);
    xLIB_AjouterMenu(menu, -1, 0, QStringLiteral("-"));
    xLIB_AjouterMenu(menu, -1, 998, QStringLiteral("Note personnel"));
    xLIB_AjouterMenu(menu, -1, 999, QStringLiteral("Note globale"));
    xLIB_InstallerMenuSysteme(form);
}

// A help menu is a menu control array, built from its item 0; a single item or none is left
// alone.
void construireMenuAide(const QList<rt::Menu*>& menuAide)
{
    for (rt::Menu* item : menuAide) {
        if (item && item->index() == 0) {
            xLIB_ConstruireMenuAide(*item);
            return;
        }
    }
}

} // namespace

void xLIB_EcrireCleForm(rt::Form& form, const QString& cle, const QString& valeur)
{
    form.setTag(LIB_EcrireTag(form.tag(), cle, valeur));
}

QString xLIB_TexteTaille(int32_t twips)
{
    return LIB_CStr(QVariant(float(twips)));
}

void xLIB_FrmIcone(rt::Form& form)
{
    const int16_t bordure = form.borderStyle();
    if (bordure == rt::vbFixedSingle || bordure == rt::vbSizable)
        form.setIcon(QIcon(rt::LoadResPicture(102, rt::vbResIcon)));
    else
        form.setIcon(QIcon());
}

void LIB_InitForm(rt::Form& form, const QVariant& centrer, const QList<rt::Menu*>& menuAide, int32_t modeAcces)
{
    QVariant centre = centrer;
    xLIB_ValiderParametre(centre, winapi::vbBoolean, !centrer.isValid(), QVariant(false), QStringLiteral("LIB_InitForm"));
    construireMenuAide(menuAide);
    xLIB_FrmIcone(form);
    form.setCaption(xLIB_ConvCaption(form.caption()));
    const int32_t fonction = xLIB_FonctionListe(LIB_LireTag(form.tag(), QStringLiteral("FONCTION")));

    ctx().InitFormEnCours = true;
    PreparationForm preparation;
    const QList<rt::Control*> controles = form.controls();
    for (int i = 0; i < controles.size(); ++i)
        xLIB_PreparerControle(form, controles.at(i), i, fonction, modeAcces, preparation);

    if (preparation.nbOnglets == 1) {
        xLIB_EcrireCleForm(form, QStringLiteral("ONGCTRL"), preparation.listeOnglets);
        LIB_Onglet(form, controles.at(preparation.onglets[0]));
    }

    // The captions are made whole now rather than as the window comes up: the fit may widen
    // the window, and the size noted must be the one it shows at, else the first resize would
    // move the tagged controls by the growth. A shown window was fitted as it came up.
    if (!form.window()->isVisible())
        rt::fitCaptions(form);
    if (form.borderStyle() == rt::vbSizable)
        noterTaille(form);

    if (!preparation.listeSauvegarde.isEmpty())
        xLIB_EcrireCleForm(form, QStringLiteral("LSTCTRLECR"), preparation.listeSauvegarde);

    // A restored position that leaves Top + Left as they were counts as no position.
    const float place = float(form.top()) + float(form.left());
    if (form.tag().contains(QStringLiteral("SAUVEPOSI")))
        LIB_FrmLirePosi(form);
    if (centre.toBool() && float(form.top()) + float(form.left()) == place)
        LIB_FrmCentrer(form, form);

    if (ctx().MenuSystemeNotes && form.helpContextID() >= 1)
        ajouterNotes(form);
    ctx().InitFormEnCours = false;
}

void LIB_InitFormSimple(rt::Form& form, bool centrer, int32_t modeAcces, const QList<rt::Menu*>& menuAide)
{
    LIB_InitForm(form, QVariant(centrer), menuAide, modeAcces);
}

} // namespace vora
