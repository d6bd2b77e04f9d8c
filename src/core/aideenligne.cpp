// Online help parameters.
#include "core/aideenligne.h"

#include "core/chiffrer.h"
#include "core/contexte.h"
#include "core/dates.h"
#include "core/reglages.h"

namespace vora {

// Joins the project and language in lower case, the access word, today's date and the time into
// one query text, then returns it enciphered; the settings are read again at each call, so a
// changed key or word applies at once.
QString xLIB_RequeteAideEnLigne()
{
    const QString parametres = QStringLiteral("projet=") + ctx().CodeProjet.toLower() + QStringLiteral("&langue=") +
                               ctx().LangueUsager.toLower() + QStringLiteral("&motpasse=") +
                               xLIB_Reglage(QStringLiteral("MotAideEnLigne")) + QStringLiteral("&date=") +
                               LIB_DateJour() + QStringLiteral("&heure=") + LIB_HeureJour(0);
    return LIB_Chiffrer(parametres, xLIB_Reglage(QStringLiteral("CleAideEnLigne")), false);
}

} // namespace vora
