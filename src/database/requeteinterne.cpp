// Requests of the library's own routines, with bound parameters.
#include "database/requeteinterne.h"

#include "database/requetes.h"
#include "database/substitution.h"
#include "database/valeurs.h"

#include <exception>

namespace vora {

// Each request object holds one number and one status: construction opens the text and gives it
// its parameters, reads go ahead only while the status is 0, and destruction closes what is still
// open.
int16_t xLIB_SubstParametres(int16_t noRequete, const ParametresSQL& parametres)
{
    QString noms;
    QString valeurs;
    for (const auto& [nom, valeur] : parametres) {
        // Every name and value ends with a NUL, so @A = 1 and @B = 2 become "@A\0@B\0" and "1\0"
        // "2\0", paired by order under the count 2.
        noms += nom + QChar(u'\0');
        valeurs += valeur + QChar(u'\0');
    }
    return LIB_SubstSQL(noRequete, static_cast<int16_t>(parametres.size()), noms, valeurs);
}

RequeteInterne::RequeteInterne(const QString& texteSQL, const ParametresSQL& parametres,
                               std::optional<int16_t> modeOuverture)
{
    statut_ = LIB_OuvrirSQL(numero_, texteSQL, true, modeOuverture);
    // A failed open skips this step and keeps its own status, which lire() then returns.
    if (statut_ == 0 && !parametres.empty())
        statut_ = xLIB_SubstParametres(numero_, parametres);
}

RequeteInterne::~RequeteInterne()
{
    // A program that is ending (the end unwinds through here) has closed its databases.
    if (std::uncaught_exceptions() == 0 && numero_ != REQNULL && xLIB_Req(numero_).Utilisee)
        LIB_FermerSQL(numero_);
}

int16_t RequeteInterne::lire(int16_t operation)
{
    if (statut_ != 0)
        return statut_;
    return LIB_LireSQL(numero_, operation, SQL_NOLOCK, true);
}

QString RequeteInterne::champ(const QVariant& nom) const
{
    return LIB_Champ(numero_, nom).trimmed();
}

} // namespace vora
