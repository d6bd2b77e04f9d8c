// The module routines of the start-up screen and the about box.
#include "core/intro.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/frmApropos.h"
#include "core/frmsplash.h"
#include "winapi/vbvalues.h"

namespace vora {

// Drives two windows: the start-up screen, shown, fed with progress and cleared through frmSplash,
// and the about box, whose form also displays long texts and journals. IntroAffichee follows the
// start-up screen: set after it is shown, reset when it is cleared.
void LIB_AfficheIntro(const QVariant& apropos)
{
    QVariant valeur = apropos;
    xLIB_ValiderParametre(valeur, winapi::vbBoolean, !apropos.isValid(), QVariant(false),
                          QStringLiteral("LIB_AfficheIntro"));
    if (valeur.toBool()) {
        frmApropos& boite = frmApropos::instance();
        if (boite.LoadForm(true))
            boite.ShowForm();
        // Unloaded on both paths, whether or not LoadForm agreed to show the box.
        boite.UnloadForm();
        return;
    }
    frmSplash::instance().ShowForm();
    ctx().IntroAffichee = true;
}

void LIB_EffaceIntro()
{
    // With no start-up screen the pointer is null, yet the flag below is still cleared.
    if (frmSplash* s = frmSplash::instanceExistante())
        s->EffaceIntro();
    ctx().IntroAffichee = false;
}

void LIB_AfficheTraitement(const QString& info)
{
    if (frmSplash* s = frmSplash::instanceExistante())
        s->AfficheTraitement(info);
}

void LIB_AfficheTexte(const QString& Texte, const QString& Entete)
{
    frmApropos::instance().ShowTexte(Texte, Entete);
}

void xLIB_AfficheJournal(const QString& Texte, const QString& Entete)
{
    frmApropos::instance().ShowTexte(Texte, Entete, true);
}

} // namespace vora
