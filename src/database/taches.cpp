// Task rows of running programs.
#include "database/taches.h"

#include "core/contexte.h"
#include "core/conversions.h"
#include "core/dates.h"
#include "database/bases.h"
#include "database/ecriture.h"
#include "database/lecture.h"
#include "database/lignes.h"
#include "database/parametres.h"
#include "database/valeurs.h"

#include <QStringList>

namespace vora {

// Adds and deletes the VORUSA04 row of a running program. Creation reads the station's last row in
// VORUSA04_P order and adds 1 to its TACHE, so 7 gives 8; any failed read, such as a station
// without rows, gives 1. Deletion checks its conditions first, then removes the row by station and
// task.
QString LIB_NouvelleTache(QString& noStation, const QString& logiciel, const QString& projet)
{
    const QString station = xLIB_NombreSQL(noStation);
    QStringList derniere(1);
    int32_t tache = 1;
    if (LIB_LireEnrSQL(QStringLiteral("SELECT TACHE FROM VORUSA04 WHERE NOSTATION = ") + station
                           + QStringLiteral(" ORDER BY VORUSA04_P"),
                       derniere, SQL_DERNIER)
        == 0)
        tache = LIB_CLng(derniere[0]) + 1;
    LigneSQL ligne = {{QStringLiteral("NOSTATION"), station.toInt()},
                      {QStringLiteral("TACHE"), tache},
                      {QStringLiteral("LOGICIEL"), logiciel},
                      {QStringLiteral("PROJETDEV"), projet},
                      {QStringLiteral("DATECREATION"), LIB_DateJour()},
                      {QStringLiteral("HEURECREATION"), LIB_HeureJour()}};
    if (xLIB_AjouterLigne(QStringLiteral("VORUSA04"), ligne, QStringLiteral("TACHE"), true).statut() != 0)
        return {};
    // Taken from the row and not from `tache`, because the insert can raise the number when
    // another program takes it first. Index 1 is the place of TACHE in the list above: keep the
    // two in step.
    return ligne[1].second.toString();
}

void xLIB_SupprimerTache(const QString& noStation, const QString& noTache)
{
    if (xLIB_NombreSQL(noTache).toInt() <= 0 || !xLIB_StationTacheConnues() || ctx().ModeDeveloppement)
        return;
    LIB_SupprimerENR(QStringLiteral("VORUSA04"), xLIB_ConditionTache(noStation, noTache), false);
}

} // namespace vora
