// Settings files through the platform's profile calls and the library's own INI editor.
#include "core/profils.h"

#include "core/combos.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/editionini.h"
#include "core/message.h"
#include "core/raisonrefus.h"
#include "core/textes.h"
#include "busy/busy.h"
#include "runtime/form.h"
#include "runtime/listcontrols.h"
#include "runtime/screen.h"
#include "winapi/codepage.h"
#include "winapi/vbvalues.h"
#include "winapi/paths.h"
#include "winapi/profile.h"
#include "winapi/rewriteturn.h"
#include "winapi/vberror.h"
#include "winapi/workfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

namespace vora {

QString xLIB_FichierIniDefaut()
{
    return ctx().PrefixeIni + ctx().CodeProjet + QStringLiteral(".ini");
}

QString xLIB_CheminIni(const QString& fichier)
{
    const QString& rep = ctx().RepertoireIni;
    if (rep.isEmpty() || winapi::hasFolder(fichier))
        return fichier;
    // The folder may come without its separator; the name must not be glued to it.
    const bool termine = rep.endsWith(u'/') || rep.endsWith(u'\\');
    return rep + (termine ? QString() : QStringLiteral("/")) + fichier;
}

void LIB_LireProfile(const QString& section, const QString& cle, const QString& defaut, QString& valeur,
                     const std::optional<QString>& fichier)
{
    const QString chemin = xLIB_CheminIni(fichier.value_or(xLIB_FichierIniDefaut()));
    valeur = winapi::getPrivateProfileString(section, cle, defaut, chemin, winapi::kProfileBuffer);
}

namespace {

// The library's own writer, waiting up to `attente` for the file's turn.
int32_t ecrireIni(const QString& section, const QString& cle, const QString& valeur, const QString& fichier,
                  std::chrono::milliseconds attente)
{
    const QString chemin = winapi::profilePath(fichier);
    if (!QFileInfo(chemin).absoluteDir().exists()) {
        errno = ENOENT;
        return winapi::vbErrPathNotFound;
    }
    // From the read to the rename, in turn with the other programs' writes of the file.
    const winapi::RewriteTurn tour(winapi::finalPath(chemin), attente);
    if (!tour.ok())
        return errno == EBUSY ? winapi::vbErrPermission : winapi::vbErrPathFileAccess;
    QByteArray ancien;
    if (QFileInfo::exists(chemin) && (QFileInfo(chemin).isDir() || !winapi::readFileBytes(chemin, ancien)))
        return winapi::vbErrPathFileAccess;
    ancien = winapi::withoutCutAppend(std::move(ancien));
    QString contenu = winapi::decodeText(ancien);
    xLIB_EditerIni(contenu, section, cle, valeur);
    // Kept in the file's own code page, so that entries nobody wrote keep their characters.
    QByteArray nouveau = winapi::encodeText(contenu, winapi::textEncoding(ancien));
    if (ancien.startsWith("\xEF\xBB\xBF"))
        nouveau.prepend("\xEF\xBB\xBF");
    // The file is never shortened: the blanks go at the next edit.
    if (nouveau.size() < ancien.size())
        nouveau.append(QByteArray(ancien.size() - nouveau.size(), ' '));
    return winapi::replaceFileAtomically(chemin, nouveau) ? 0 : winapi::vbErrPathFileAccess;
}

bool refuseCeMoment(const QString& chemin)
{
    const auto& refus = ctx().IniRefusesDuMoment;
    return std::find(refus.begin(), refus.end(), chemin) != refus.end();
}

void oublierRefus(const QString& chemin)
{
    auto& refus = ctx().IniRefusesDuMoment;
    refus.erase(std::remove(refus.begin(), refus.end(), chemin), refus.end());
}

// The moment ends when the program's events run again outside the library's waits (a long
// write of many settings runs them under its hourglass): the user's next action is told anew.
// Set once the box is closed, as the box's own events are no new action of the user's.
void finirMomentEnsuite()
{
    if (QCoreApplication::instance())
        busy::afterWait(QCoreApplication::instance(), [] { ctx().IniRefusesDuMoment.clear(); });
}

} // namespace

bool LIB_EcrireProfile(const QString& section, const QString& cle, const QString& valeur,
                       const std::optional<QString>& fichier, bool editeurPropre)
{
    const QString chemin = xLIB_CheminIni(fichier.value_or(xLIB_FichierIniDefaut()));
    // Once a write of the file was refused and told, the next writes of the same moment (a form
    // saving its settings one by one, a loop of writes) try once, without waiting for another
    // program's turn, and say nothing more.
    const bool dejaRefuse = refuseCeMoment(chemin);
    const std::chrono::milliseconds attente = dejaRefuse ? std::chrono::milliseconds(0) : winapi::rewriteTurnWait();
    errno = 0;
    const int32_t statutPropre = editeurPropre ? ecrireIni(section, cle, valeur, chemin, attente) : 0;
    const bool ecrit = editeurPropre ? statutPropre <= 0
                                     : winapi::writePrivateProfileString(section, cle, valeur, chemin, attente);
    const int erreur = errno ? errno : EIO;
    if (ecrit) {
        oublierRefus(chemin);
        return true;
    }
    const int32_t statut = editeurPropre ? statutPropre : erreur;
    if (dejaRefuse)
        return false;
    // The key written (the value may be long, or private), the system's error number (the own
    // editor's run-time error) and its reason in the user's words, then the file. Kept before the
    // box, so that a write that its events make (a timer's) adds none.
    ctx().IniRefusesDuMoment.push_back(chemin);
    const QString fichierEcrit = winapi::profilePath(chemin);
    LIB_Message(QStringLiteral("Section = ") + section + QStringLiteral(", Variable = ") + cle + QStringLiteral(", Err = ")
                    + QString::number(statut) + QStringLiteral(", ") + xLIB_RaisonRefusEcriture(fichierEcrit, erreur)
                    + LIB_SautLigne(2) + fichierEcrit,
                14, QStringLiteral("Error / Erreur : LIB_EcrireProfile / ") + chemin, 0);
    finirMomentEnsuite();
    return false;
}

int32_t xLIB_EcrireIni(const QString& section, const QString& cle, const QString& valeur, const QString& fichier)
{
    return ecrireIni(section, cle, valeur, fichier, winapi::rewriteTurnWait());
}


namespace {
const QString kAucuneValeur = QStringLiteral("AUCUNE_VALEUR");
} // namespace

void LIB_SauverCtrlIni(const rt::Form& form, const rt::Control* controle)
{
    LIB_EcrireProfile(QStringLiteral("FORM_") + form.name(), QStringLiteral("CTRL_") + controle->name(),
                      LIB_LireCtrl(controle));
}

void LIB_RestaurerCtrlIni(const rt::Form& form, rt::Control* controle)
{
    QString valeur;
    LIB_LireProfile(QStringLiteral("FORM_") + form.name(), QStringLiteral("CTRL_") + controle->name(), kAucuneValeur,
                    valeur);
    if (valeur == kAucuneValeur)
        return;
    if (auto* combo = qobject_cast<rt::ComboBox*>(controle); combo && !LIB_ComboTrouver(combo, valeur))
        return;
    LIB_AffecterCtrl(controle, valeur);
}

void LIB_FrmEcrirePosi(const rt::Form& form, const QString& section, const QString& cle)
{
    if (form.windowState() != rt::vbNormal)
        return;
    QString position = LIB_CStr(form.top()) + QStringLiteral(",") + LIB_CStr(form.left());
    if (form.borderStyle() == rt::vbSizable)
        position += QStringLiteral(",") + LIB_CStr(form.height()) + QStringLiteral(",") + LIB_CStr(form.width());
    LIB_EcrireProfile(section, cle.isEmpty() ? form.name() + QStringLiteral(".Format") : cle, position);
    LIB_EcrireProfile(section, form.name() + QStringLiteral(".FenetreMax"), QStringLiteral("0"));
}

void LIB_FrmLirePosi(rt::Form& form, const QString& section, const QString& cle)
{
    QString position;
    LIB_LireProfile(section, cle.isEmpty() ? form.name() + QStringLiteral(".Format") : cle, QString(), position);
    QStringList items = position.split(u',');
    if (position.endsWith(u','))
        items.removeLast();
    if (position.isEmpty() || items.size() < 2)
        return;
    const auto valeur = [&](int k) { return k < items.size() ? int32_t(winapi::Val(items[k])) : 0; };
    const int32_t top = valeur(0);
    if (top < 0 || top > rt::Screen().height() - 1000)
        return;
    form.setTop(top);
    const int32_t left = valeur(1);
    if (left > rt::Screen().width() - 1000)
        return;
    // Kept on the screen: a window whose left edge is off the screen comes back to it.
    form.setLeft(std::max(0, left));
    if (form.borderStyle() != rt::vbSizable)
        return;
    if (valeur(2) > 0)
        form.setHeight(valeur(2));
    if (valeur(3) > 0)
        form.setWidth(valeur(3));
}

} // namespace vora
