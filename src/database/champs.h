// Fields of a request: finding a field by name or number.
#pragma once

#include <QVariant>
#include <cstdint>

namespace vora {

// The field's number from 0. A number (or a text that reads as one) outside 0 to NbChamp - 1
// shows "Champ > NbChamp" and ends the program; a name is compared in upper case with the
// fields' names in order, and one that the request does not have gives -1, or with `fatal`
// shows "'<NAME>' inexistant" and ends the program. -1 also comes back once the program is
// ending.
int16_t xLIB_NoChamp(int16_t positionBD, int16_t noRequete, const QVariant& champ, bool fatal);

// xLIB_NoChamp on the current database, fatal.
int16_t LIB_NoChampReq(int16_t noRequete, const QVariant& champ);

} // namespace vora
