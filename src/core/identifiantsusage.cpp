// Credentials per usage code, from the installation settings.
#include "core/identifiantsusage.h"

#include "core/reglages.h"

#include <QStringList>

namespace vora {

// Checks the code against two fixed lists before any setting is read, so an unknown code returns
// early with no lookup.
QString xLIB_MotPasse(const QString& codeUsage, QString& usager)
{
    static const QStringList avecUsager{QStringLiteral("MAJLOG"), QStringLiteral("TRANSINT")};
    static const QStringList sansUsager{QStringLiteral("ZIPDONNEESMP"), QStringLiteral("ZIPMAJLOG"),
                                        QStringLiteral("ZIPTRSFTP")};
    const bool usagerConnu = avecUsager.contains(codeUsage);
    if (!usagerConnu && !sansUsager.contains(codeUsage))
        return {};
    // MAJLOG reads IdentifiantsUsage.MAJLOG.Usager and IdentifiantsUsage.MAJLOG.MotDePasse;
    // ZIPTRSFTP reads only its MotDePasse key.
    const QString cle = QStringLiteral("IdentifiantsUsage.") + codeUsage;
    if (usagerConnu)
        usager = xLIB_Reglage(cle + QStringLiteral(".Usager"));
    return xLIB_Reglage(cle + QStringLiteral(".MotDePasse"));
}

} // namespace vora
