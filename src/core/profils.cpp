// Settings files through the platform's profile calls and the library's own INI editor.
#include "core/profils.h"

#include "core/combos.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "core/conversions.h"
#include "core/editionini.h"
#include "core/message.h"
#include "core/textes.h"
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

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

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

bool LIB_EcrireProfile(const QString& section, const QString& cle, const QString& valeur,
                       const std::optional<QString>& fichier, bool editeurPropre)
{
    const QString chemin = xLIB_CheminIni(fichier.value_or(xLIB_FichierIniDefaut()));
    int32_t statut = 0;
    bool echec = false;
    bool occupe = false;
    if (editeurPropre) {
        statut = xLIB_EcrireIni(section, cle, valeur, chemin);
        echec = statut > 0;
        occupe = statut == winapi::vbErrPermission;
    } else {
        statut = winapi::writePrivateProfileString(section, cle, valeur, chemin) ? 1 : 0;
        echec = statut == 0;
        occupe = echec && errno == EBUSY;
    }
    if (echec)
        LIB_Message(QStringLiteral("Section = ") + section + QStringLiteral(", Variable = ") + valeur +
                        QStringLiteral(", Err = ") + QString::number(statut)
                        + (occupe ? QStringLiteral(", fichier utilisé par un autre programme / file in use by another program")
                                  : QString()),
                    14, QStringLiteral("Error / Erreur : LIB_EcrireProfile / ") + chemin, 0);
    return !echec;
}

int32_t xLIB_EcrireIni(const QString& section, const QString& cle, const QString& valeur, const QString& fichier)
{
    const QString chemin = winapi::profilePath(fichier);
    // From the read to the rename, in turn with the other programs' writes of the file.
    const winapi::RewriteTurn tour(winapi::finalPath(chemin));
    if (!tour.ok())
        return winapi::vbErrPermission;
    QByteArray ancien;
    if (QFileInfo::exists(chemin)) {
        if (QFileInfo(chemin).isDir() || !winapi::readFileBytes(chemin, ancien))
            return winapi::vbErrPathFileAccess;
    } else if (!QFileInfo(chemin).absoluteDir().exists()) {
        return winapi::vbErrPathNotFound;
    }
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
