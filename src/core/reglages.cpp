// Installation settings read from the Windows folder.
#include "core/reglages.h"

#include "winapi/profile.h"

namespace vora {

QString xLIB_Reglage(const QString& nom)
{
    return winapi::getPrivateProfileString(QStringLiteral("REGLAGES"), nom, QString(), QStringLiteral("VORA.INI"));
}

} // namespace vora
