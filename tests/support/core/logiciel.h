// The software that the start-up screen and about box tests describe: "Paie" 5.2, revision
// 17, long title "Gestion de la paie".
#pragma once

#include "core/contexte.h"

inline void decrireLogicielPaie(vora::ContexteLibrairie& c)
{
    c.TitreApplication = QStringLiteral("Paie");
    c.TitreLong = QStringLiteral("Gestion de la paie");
    c.NomLogiciel = QStringLiteral("Paie");
    c.VersionMajeure = QStringLiteral("5");
    c.VersionMineure = QStringLiteral("2");
    c.VersionRevision = QStringLiteral("17");
}
