// Machine services over the platform's stand-ins.
#include "core/machine.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/reglages.h"
#include "core/textes.h"
#include "winapi/machine.h"
#include "winapi/paths.h"

namespace vora {

// Answers questions about the workstation, drawing on the winapi layer, the build's version
// constants, the installation settings and the shared context. Results go out by return value or
// through reference arguments, which are overwritten. LIB_DescriptionPoste combines the user, the
// computer and one configured environment variable, found by xLIB_VariableEnvironnement, into a
// single text.
QString xLIB_VersionWindows(QString& nom)
{
    const uint32_t v = winapi::getVersion();
    const uint32_t majeure = v & 0xFF;
    const uint32_t mineure = (v >> 8) & 0xFF;
    // The top byte is tested before the major version. For 0x0A280105 it is 10, so the name is
    // "Windows XP" while the returned text is "5.1".
    const uint32_t haut = (v >> 24) & 0xFF;
    if (haut == 5)
        nom = QStringLiteral("Windows NT");
    else if (haut == 8)
        nom = QStringLiteral("Windows 2000");
    else if (haut == 10)
        nom = QStringLiteral("Windows XP");
    else if (majeure == 4 && mineure == 0)
        nom = QStringLiteral("Windows 95");
    else if (majeure == 4 && mineure == 10)
        nom = QStringLiteral("Windows 98");
    else if (majeure == 4 && mineure == 90)
        nom = QStringLiteral("Windows ME");
    else
        nom = QStringLiteral("Windows");
    return QString::number(majeure) + QLatin1Char('.') + QString::number(mineure);
}

void xLIB_VersionExe(QString& majeure, QString& mineure, QString& revision)
{
    // The build always knows its version, so the "9", "9", "0" fallback cannot arise here.
    majeure = QString::number(VORA_VERSION_MAJOR);
    mineure = QString::number(VORA_VERSION_MINOR);
    revision = QString::number(VORA_VERSION_PATCH);
    ctx().VersionExeEnErreur = false;
}

bool LIB_PosteDeveloppement()
{
    const QString marqueur = xLIB_Reglage(QStringLiteral("FichierPosteDeveloppement"));
    // An absent setting stops here, before an empty path reaches the file test.
    return !marqueur.isEmpty() && LIB_FichierExiste(marqueur);
}

QString xLIB_NomOrdinateur()
{
    return winapi::computerName();
}

QString xLIB_NomUsagerWindows()
{
    return winapi::userName();
}

QString xLIB_VariableEnvironnement(const QString& nom)
{
    // Both the sought name and each entry's name go through the same conversion, so "Path" finds
    // "PATH".
    const QString cherche = LIB_MajSansAccent(nom);
    for (const QString& entree : winapi::environmentStrings()) {
        // An empty entry marks the end of the list; nothing after it is looked at.
        if (entree.isEmpty())
            break;
        // Split at the first "=", so a value may itself contain one: "A=b=c" gives "b=c".
        const qsizetype egal = entree.indexOf(u'=');
        if (egal < 0)
            continue;
        if (LIB_MajSansAccent(entree.left(egal).trimmed()) == cherche)
            return entree.mid(egal + 1).trimmed();
    }
    return {};
}

QString LIB_DescriptionPoste(bool multiLigne, QString& usager, QString& ordinateur, QString& valeurVariable)
{
    const QString separateur = multiLigne ? QStringLiteral("\r\n\r\n") : QStringLiteral(", ");
    const QString& variable = ctx().VariableEnvironnementPoste;
    usager = xLIB_NomUsagerWindows();
    ordinateur = xLIB_NomOrdinateur();
    // With no variable configured the argument is emptied, which also keeps its part out of the
    // description.
    valeurVariable = variable.isEmpty() ? QString() : xLIB_VariableEnvironnement(variable);
    QString d = EntLib(2851) + QStringLiteral(" : ") + usager + separateur + EntLib(2856) +
                QStringLiteral(" : ") + ordinateur;
    if (!valeurVariable.isEmpty())
        d += separateur + variable + QStringLiteral(" : ") + valeurVariable;
    return d;
}

QString LIB_RepertoireSysteme(const QString& genre)
{
    if (genre == u"SYSTEM")
        return winapi::systemDirectory();
    if (genre == u"TEMP")
        return winapi::tempDirectory();
    return winapi::windowsDirectory();
}

} // namespace vora
