// The rows that running programs keep in VORUSA04 (one a task) and VORUSA07 (one a station).
// A running program holds a record lock on its own task row while its database is open, so a
// row that this program can lock belongs to a program that has ended: the clean-up deletes
// such rows and names the projects of the rows it could not lock.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace vora {

// What the clean-up works on: every row (TousLesPostes), the rows of the projects of a list
// separated by ",", or the rows of one station.
struct DemandeUsagersActifs {
    QString NoStationMenu;              // digits, or empty
    QString ListeProjetDevDelimVirgule;
    bool TousLesPostes() const { return NoStationMenu.isEmpty() && ListeProjetDevDelimVirgule.isEmpty(); }
};

// A number written on five digits with leading zeros, as statements and labels show it.
QString xCinqChiffres(const QString& nombre);

// Deletes the rows of ended programs (and, with TousLesPostes, the station rows no program
// holds) and returns the descriptions of the projects still open, each followed by CR LF.
// `info` shows the station and task at hand. A station that is not digits is refused: nothing
// is read or deleted.
QString xNettoyerUsagersActifs(const DemandeUsagersActifs& demande, const std::function<void(const QString&)>& info);

// The rows of VORUSA04 and VORUSA07 that another running program holds (the caller's own task
// row left out); 0 when the tables cannot be read.
int32_t xCompterUsagersActifs();

} // namespace vora
