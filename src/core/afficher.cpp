// Form display and closing: the first window's waiting loop with its once-a-minute checks,
// the busy mark of a form, the button decisions and the unloading that saves what the form
// asked to keep.
#include "core/afficher.h"

#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/disposition.h"
#include "core/fichiers.h"
#include "core/fin.h"
#include "core/initform.h"
#include "core/profils.h"
#include "core/reglages.h"
#include "core/systeme.h"
#include "core/textes.h"
#include "database/bases.h"
#include "database/valeurs.h"
#include "runtime/clock.h"
#include "runtime/form.h"
#include "runtime/reset.h"
#include "runtime/system.h"
#include "winapi/codepage.h"

#include <QFile>
#include <QRegularExpression>

namespace vora {

namespace {

// Shows forms, decides whether a button may close them, and saves what they asked to keep.
// LIB_FrmAfficher pumps events itself for the first window and calls verifierFermeture about once
// a minute; over a visible form it hands over to a modal display. LIB_FrmBouton and LIB_FrmSortir
// both move the focus, look at where it ended, then free the busy mark kept in the form's Tag. The
// noted close request is the one state kept here between calls. LIB_FrmTerminer has to come last,
// as it unloads the form.
constexpr float kSecondesEntreVerifications = 60;

// Hands out a reference to one process-wide flag, so the same call serves to read it and to assign
// it.
bool& fermetureNotee()
{
    static bool notee = false;
    return notee;
}

// These programs skip the periodic checks altogether. The comparison is exact, capitals included.
bool programmeSysteme(const QString& code)
{
    return code == u"VORADM" || code == u"VORMEN" || code == u"VORMNU";
}

// The first window's caption names the organisation once.
void ajouterOrganisme(rt::Form& form)
{
    const ContexteLibrairie& c = ctx();
    if (c.NomOrganisme.trimmed().isEmpty() || c.CodeProjet == u"VORMEN" || c.ModeDeveloppement)
        return;
    // The blank added for the test lets a name that ends with a blank match a caption that ends
    // with the bare name. The test is a plain substring search, so a caption already holding the
    // name anywhere stays unchanged.
    if (!(form.caption() + u' ').contains(c.NomOrganisme))
        form.setCaption(form.caption() + QStringLiteral(" ( ") + c.NomOrganisme + QStringLiteral(" )"));
}

// The administration program runs on this workstation when its task row is there.
bool administrationSurLePoste()
{
    // The station goes through LIB_CLng and back to text, so what is joined to the condition is a
    // number whatever NoStation holds.
    const QString condition = QStringLiteral("LOGICIEL = 'VOR' AND PROJETDEV = 'VORADM' AND NOSTATION = ") +
                              QString::number(LIB_CLng(ctx().NoStation));
    return LIB_CompterSQL(QStringLiteral("VORUSA04"), condition) != 0;
}

bool avisFermeLaFenetre()
{
    // The order matters: the open database is tested before administrationSurLePoste, whose count
    // needs one. The single visible form is the waiting window itself.
    return xLIB_NbFormesVisibles() == 1 && LIB_CLng(LIB_InfoBD(QStringLiteral("NBBD"))) > 0 &&
           !ctx().CodeUsager.isEmpty() && !administrationSurLePoste();
}

QString programmeMessageFermeture()
{
    // The default name is joined without a separator, so RepertoireApplication must end with its
    // own.
    const QString configure = xLIB_Reglage(QStringLiteral("ProgrammeMessageFermeture")).trimmed();
    return configure.isEmpty() ? ctx().RepertoireApplication + QStringLiteral("VORMES32.EXE") : configure;
}

// The one argument, quoted so that the program receives it whole whatever blanks the path or
// the title hold (three quotes stand for one quote inside it).
QString argumentUnique(const QString& argument)
{
    QString texte = argument;
    texte.replace(u'"', QStringLiteral("\"\"\""));
    return u'"' + texte + u'"';
}

void demarrerMessageFermeture(const QString& requete)
{
    const ContexteLibrairie& c = ctx();
    // Path, language and title travel as one argument, each preceded by a semicolon.
    // argumentUnique quotes the whole, so the receiver has to split it at the semicolons.
    QString arguments = argumentUnique(u';' + requete + u';' + c.LangueUsager + u';' + c.TitreLong);
    LIB_Executer(programmeMessageFermeture(), 1, arguments);
}

// One check of the waiting loop; true when the window is to be hidden.
bool verifierFermeture()
{
    QString avis;
    // A notice takes precedence: while it holds text, the close request is not looked at, even
    // when the window stays open. Its text is not used here.
    if (xLIB_LireAvisIndisponible(avis))
        return avisFermeLaFenetre();
    if (fermetureNotee())
        return false;
    const QString requete = ctx().RepertoireApplication + ctx().CodeProjet + QStringLiteral("32.FER");
    if (!LIB_FichierExiste(requete))
        return false;
    // With two forms visible the request is noted and the program goes on; later checks then stop
    // at the flag above, even once a single form remains.
    if (xLIB_NbFormesVisibles() > 1) {
        fermetureNotee() = true;
        return false;
    }
    demarrerMessageFermeture(requete);
    return true;
}

// Moves the focus to the button and lets the field left run its checks, which may take the
// focus back; true when the button's kind of decision accepts the focus where it is now.
bool focusArrive(rt::Form& form, rt::Control* bouton, const QString& nom)
{
    bouton->setFocus();
    rt::DoEvents();
    // The name must arrive in capitals. Either accepting button will do here, so a press on CMDOK
    // still counts when the focus ends on CMDSELECTIONNER; a button of another name must hold the
    // focus itself.
    if (nom == u"CMDOK" || nom == u"CMDSELECTIONNER")
        return LIB_FrmOkActif(form);
    if (nom == u"CMDANNULER")
        return LIB_FrmAnnulerActif(form);
    return LIB_FrmOkActif(form, bouton);
}

QString nomActif(const rt::Form& form)
{
    const rt::Control* actif = form.activeControl();
    return actif ? actif->name().toUpper() : QString();
}

} // namespace

int16_t xLIB_NbFormesVisibles()
{
    int16_t n = 0;
    for (const rt::Form* form : rt::Forms())
        if (form->visible())
            ++n;
    return n;
}

bool xLIB_LireAvisIndisponible(QString& avis)
{
    avis.clear();
    const QString chemin = ctx().RepertoireApplication + QStringLiteral("VORANDIS.FIC");
    if (!LIB_FichierExiste(chemin))
        return false;
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return false;
    QString joint;
    // CR LF stands first in the pattern so that it counts as one break, not two. "A", CR LF, "B",
    // CR LF splits into "A", "B" and an empty last entry, which the loop drops.
    const QStringList lignes = winapi::fromWindows1252(fichier.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (qsizetype k = 0; k < lignes.size(); ++k) {
        // A last line ended by CR LF leaves no line after it.
        if (k == lignes.size() - 1 && lignes.at(k).isEmpty())
            break;
        avis += lignes.at(k) + QStringLiteral("\r\n");
        joint += lignes.at(k);
    }
    // A file of blank lines answers false although `avis` has been filled, so callers must go by
    // the answer and not by the text.
    return !joint.trimmed().isEmpty();
}

bool xLIB_FermetureNotee()
{
    return fermetureNotee();
}

void xLIB_ReinitialiserFermeture()
{
    fermetureNotee() = false;
}

void LIB_FrmAfficher(rt::Form& form)
{
    // The count is taken before showing, so a form that is itself already visible also takes the
    // modal path.
    if (xLIB_NbFormesVisibles() != 0) {
        form.show(rt::vbModal);
        return;
    }
    float t0 = rt::TimerSeconds();
    ajouterOrganisme(form);
    form.show();
    while (form.visible()) {
        rt::DoEvents();
        rt::Sleep(10);
        const ContexteLibrairie& c = ctx();
        if (programmeSysteme(c.CodeProjet))
            continue;
        const float ecoule = rt::TimerSeconds() - t0;
        // Exactly 60 seconds still waits. A clock that went back, say from 86390 to 5, gives a
        // negative difference; this counts as due and renews t0, where waiting would last until
        // the clock caught up.
        if (ecoule >= 0 && ecoule <= kSecondesEntreVerifications)
            continue;
        if (c.ModeMenuDisp.contains(QStringLiteral("MENUDISP")) || c.CodeProjet.isEmpty()) {
            t0 = rt::TimerSeconds();
            continue;
        }
        if (verifierFermeture())
            form.hide();
        // Taken after the check, so the time spent on the query or on starting a program does not
        // shorten the next interval.
        t0 = rt::TimerSeconds();
    }
}

bool LIB_FrmDisponible(rt::Form& form, bool liberer, const rt::Control* controle, bool verrouiller)
{
    // This test precedes the freeing, so a call meant to free the form should pass no control: a
    // disabled one would leave the mark in place.
    if (controle && (!controle->enabled() || !controle->visible())) {
        rt::Beep();
        return false;
    }
    if (liberer) {
        xLIB_EcrireCleForm(form, QStringLiteral("frmDisponible"), QStringLiteral("1"));
        return true;
    }
    // Only "0" means busy; a Tag giving another value counts as free.
    if (LIB_LireTag(form.tag(), QStringLiteral("frmDisponible")) == u"0") {
        rt::Beep();
        return false;
    }
    if (verrouiller)
        xLIB_EcrireCleForm(form, QStringLiteral("frmDisponible"), QStringLiteral("0"));
    return true;
}

bool LIB_FrmOkActif(const rt::Form& form, const rt::Control* controle)
{
    const rt::Control* actif = form.activeControl();
    if (!actif)
        return false;
    if (controle)
        return actif->name() == controle->name();
    const QString nom = nomActif(form);
    return nom == u"CMDOK" || nom == u"CMDSELECTIONNER";
}

bool LIB_FrmAnnulerActif(const rt::Form& form)
{
    return nomActif(form) == u"CMDANNULER";
}

void LIB_FrmBouton(rt::Form& form, rt::Control* bouton)
{
    // Takes the mark before events run in focusArrive, so a second press handled there is refused.
    if (!LIB_FrmDisponible(form, false, bouton))
        return;
    if (focusArrive(form, bouton, LIB_MajSansAccent(bouton->name())))
        form.hide();
    LIB_FrmDisponible(form, true);
}

bool LIB_FrmSortir(rt::Form& form, rt::Control* bouton, bool verifierOccupe)
{
    // Without `verifierOccupe` the mark is neither tested nor taken, yet it is still written free
    // below, which also ends a mark the caller had set.
    if (verifierOccupe && !LIB_FrmDisponible(form, false, bouton, true))
        return false;
    const bool sortir = focusArrive(form, bouton, bouton->name().toUpper());
    LIB_FrmDisponible(form, true);
    return sortir;
}

bool LIB_FrmQueryUnload(int16_t& cancel, int16_t& unloadMode)
{
    switch (unloadMode) {
    case rt::vbFormControlMenu:
        // -1 is Visual Basic's True: the unloading is cancelled and the form stays loaded for its
        // Cancel button.
        cancel = -1;
        return true;
    case rt::vbAppWindows:
    case rt::vbAppTaskManager:
        LIB_Fin(IssueFin::Normale);
        return false;
    default:
        return false;
    }
}

void LIB_FrmTerminer(rt::Form& form)
{
    // Both savings work on the loaded form and its controls, so they come before unload.
    if (form.tag().contains(QStringLiteral("SAUVEPOSI")))
        LIB_FrmEcrirePosi(form);
    for (const rt::Control* controle : xLIB_ControlesDeCle(form, QStringLiteral("LSTCTRLECR"), 51))
        LIB_SauverCtrlIni(form, controle);
    form.unload();
}

namespace {
[[maybe_unused]] const bool remis = rt::registerReset([] { xLIB_ReinitialiserFermeture(); });
} // namespace

} // namespace vora
