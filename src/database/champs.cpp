// Finding the fields of a request.
#include "database/champs.h"

#include "core/message.h"
#include "database/donnees.h"
#include "database/fin.h"

#include <optional>

namespace vora {
namespace {

const QString kTitre = QStringLiteral("Erreur / xLIB_NoChamp()");

std::optional<double> nombre(const QVariant& champ)
{
    if (champ.typeId() == QMetaType::QString) {
        bool ok = false;
        const double n = champ.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(n) : std::nullopt;
    }
    bool ok = false;
    const double n = champ.toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

int16_t finProgramme(const QString& texte, const QString& titre)
{
    LIB_Message(texte, 14, titre);
    LIB_Fin();
    return REQNULL;
}

// The field of the current database's request, -1 when none.
int16_t chercher(int16_t noRequete, const QVariant& champ)
{
    const Requete& req = xLIB_Req(noRequete);
    if (const std::optional<double> n = nombre(champ)) {
        const bool entier = *n == static_cast<double>(static_cast<int32_t>(*n));
        return (entier && *n >= 0 && *n <= req.NbChamp - 1) ? static_cast<int16_t>(*n) : REQNULL;
    }
    const QString nom = champ.toString().toUpper();
    // On SQL Server a name given with its table prefix finds the field too.
    const QString court = xLIB_EstPervasive() ? nom : nom.mid(nom.indexOf(u'.') + 1);
    for (int16_t i = 0; i < req.NbChamp; ++i) {
        if (xLIB_DescChamp(noRequete, i).Nom == nom || xLIB_DescChamp(noRequete, i).Nom == court)
            return i;
    }
    return REQNULL;
}

} // namespace

int16_t xLIB_NoChamp(int16_t positionBD, int16_t noRequete, const QVariant& champ, bool fatal)
{
    int16_t trouve = REQNULL;
    {
        const BDTemporaire bd(positionBD);
        trouve = chercher(noRequete, champ);
    }
    if (trouve != REQNULL)
        return trouve;
    if (nombre(champ))
        return finProgramme(QStringLiteral("Champ > NbChamp"), kTitre + QStringLiteral(" Requête ") + QString::number(noRequete));
    if (fatal)
        return finProgramme(u'\'' + champ.toString().toUpper() + QStringLiteral("' inexistant"), kTitre);
    return REQNULL;
}

int16_t LIB_NoChampReq(int16_t noRequete, const QVariant& champ)
{
    return xLIB_NoChamp(-1, noRequete, champ, true);
}

} // namespace vora
