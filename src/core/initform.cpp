#include "core/initform.h"

#include "core/acces.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/menusysteme.h"
#include "core/preparationcontroles.h"
#include "core/profils.h"
#include "runtime/form.h"
#include "runtime/resources.h"
#include "winapi/vbvalues.h"

namespace vora {

namespace {

void ecrireCle(rt::Form& form, const QString& cle, const QString& valeur)
{
    form.setTag(LIB_EcrireTag(form.tag(), cle, valeur));
}

QString taille(int32_t twips)
{
    return LIB_CStr(QVariant(float(twips)));
}

// Width and height of a sizable form; the design size is noted only once.
void noterTaille(rt::Form& form)
{
    ecrireCle(form, QStringLiteral("FRMWIDTH"), taille(form.width()));
    ecrireCle(form, QStringLiteral("FRMHEIGHT"), taille(form.height()));
    if (LIB_LireTag(form.tag(), QStringLiteral("INITWIDTH")).isEmpty())
        ecrireCle(form, QStringLiteral("INITWIDTH"), taille(form.width()));
    if (LIB_LireTag(form.tag(), QStringLiteral("INITHEIGHT")).isEmpty())
        ecrireCle(form, QStringLiteral("INITHEIGHT"), taille(form.height()));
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

} // namespace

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
    // The help menu's construction and the centring belong to the help and layout
    // routines, which are not part of this unit yet.
    Q_UNUSED(menuAide);

    xLIB_FrmIcone(form);
    form.setCaption(xLIB_ConvCaption(form.caption()));
    const int32_t fonction = xLIB_FonctionListe(LIB_LireTag(form.tag(), QStringLiteral("FONCTION")));

    ctx().InitFormEnCours = true;
    PreparationForm preparation;
    const QList<rt::Control*> controles = form.controls();
    for (int i = 0; i < controles.size(); ++i)
        xLIB_PreparerControle(form, controles.at(i), i, fonction, modeAcces, preparation);

    if (preparation.nbOnglets == 1)
        ecrireCle(form, QStringLiteral("ONGCTRL"), preparation.listeOnglets);

    if (form.borderStyle() == rt::vbSizable)
        noterTaille(form);

    if (!preparation.listeSauvegarde.isEmpty())
        ecrireCle(form, QStringLiteral("LSTCTRLECR"), preparation.listeSauvegarde);

    if (form.tag().contains(QStringLiteral("SAUVEPOSI")))
        LIB_FrmLirePosi(form);

    if (ctx().MenuSystemeNotes && form.helpContextID() >= 1)
        ajouterNotes(form);
    ctx().InitFormEnCours = false;
}

void LIB_InitFormSimple(rt::Form& form, bool centrer, int32_t modeAcces, const QList<rt::Menu*>& menuAide)
{
    LIB_InitForm(form, QVariant(centrer), menuAide, modeAcces);
}

} // namespace vora
