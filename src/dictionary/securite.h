// The engine's security: on while its dictionary keeps the user table X$User; switched on with
// the default user's password, off with NULL; a read-only login is a member of the group
// LECTURE, whose read rights the database holds beforehand.
//
// The passwords reach the engine in the statements and nowhere else: the statements that carry
// one run silently, so no error box, journal line or trace shows them.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// True when the current database's dictionary holds X$User.
bool xSecuriteActive();
// "SET SECURITY = <password of the default user>", silent; its status.
int16_t xActiverSecurite();
// "SET SECURITY = NULL", errors shown; its status.
int16_t xDeActiverSecurite();
// Gives the login to the group LECTURE: an empty user code takes the settings
// UsagerLectureDefaut (user) and MotDePasseLectureDefaut (password, UsagerLectureDefaut when
// not set). Both must be 5 to 8 letters or digits beginning with "VORA" (any case): -1
// otherwise, with no statement run. Else revokes the login (status ignored) and returns the
// status of the GRANT, both silent.
int16_t xActiverSecuriteAccesLecture(QString CodeUsager, QString MotDePasse);

} // namespace vora
