// The requests a database holds for the library, and the closing of every request of a
// database.
//
// The library's own requests (field descriptions of VORDES01, the code tables, the program's
// task row in VORUSA04) are opened before any request of the program, so they take the
// first numbers, 1 to NbReqLib.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace vora {

// Texts of the library's requests for a software code, in the user's language: VORDES01,
// VORTAB01 and, for a code other than "VOR", the software's own code table. The language goes
// in as a quoted literal with its apostrophes doubled.
QStringList xLIB_TextesRequetesLib(const QString& code);

// Closes the current database's three library requests, then opens them again with the
// texts above, errors shown; one that cannot be opened ends the program.
void xLIB_PreparerRequetesLib(const QString& code);

// The text of the program's task-row request: its own row when the station and task are
// known outside development mode (as the numbers they convert to), else every row.
QString xLIB_TexteRequeteTache();

// Opens the program's task-row request for writing into ReqTache and, when the station and
// task are known outside development mode, locks its first row; silent on failure.
void xLIB_PrendreTache();

// Closes the library's requests and then every other request of a database. Without a
// position the database is found by name and made current.
void xLIB_FermerRequetesLib(const QString& nomBD, std::optional<int16_t> position = std::nullopt);

// Opening kinds of a request: by LIB_OuvrirSQL, LIB_OuvrirSqlEcriture, LIB_InitAjoutSQL.
constexpr int16_t kOuvertParOuvrirSQL = 1;
constexpr int16_t kOuvertParSqlEcriture = 2;
constexpr int16_t kOuvertParInitAjout = 3;

// Stores the opening kind of a request of the current database.
void xLIB_ModeRequete(int16_t noRequete, int16_t modeOuverture);

} // namespace vora
