// The function access table's three sources.
#include "core/acces.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/machine.h"
#include "core/message.h"
#include "core/profils.h"
#include "core/textes.h"
#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/profile.h"
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QRegularExpression>
#include <QStringList>

namespace vora {
namespace {

constexpr qsizetype kLigneAcces = 10000;

QString cheminAccesDev()
{
    return winapi::resolveCase(LIB_RepertoireSysteme(QStringLiteral("WINDOWS")) + QStringLiteral("/DEVACCES.FIC"));
}

QStringList decouper(const QString& valeur)
{
    QStringList items(valeur.count(u',') + 1);
    items = items.mid(0, LIB_ExtraireValeur(valeur, items, QStringLiteral(","), false, true, false));
    return items;
}

void refuser(const QString& source, const QString& item)
{
    LIB_Message(QStringLiteral("TableAccesFonctions, ") + source + QStringLiteral(" : ") + item +
                    QStringLiteral(" (0 - 30000)"),
                -2);
}

} // namespace

bool xLIB_FichierAccesDev(QString& texte, int16_t ecrire)
{
    const QString chemin = cheminAccesDev();
    if (ecrire != 0) {
        QString contenu;
        for (qsizetype i = 0; i < texte.size(); i += kLigneAcces)
            contenu += texte.mid(i, kLigneAcces) + QStringLiteral("\r\n");
        return winapi::replaceFileAtomically(chemin, winapi::toWindows1252(contenu));
    }
    texte.clear();
    QByteArray octets;
    if (!winapi::readFileBytes(chemin, octets))
        return true;
    const QStringList lignes = winapi::decodeText(octets).split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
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
        for (const QString& item : decouper(acces)) {
            try {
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
    const QStringList items = decouper(fonctions);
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
