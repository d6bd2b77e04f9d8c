// LIB_Message: the library's message box. The kind chooses the title, the icon and the
// buttons; question kinds (1, 7, 14, 15, 16, 17) return the answer (1 OK, 2 Cancel,
// 4 Retry, 6 Yes, 7 No), every other kind 0. An unknown kind shows "Code de Message invalide"
// titled "Erreur". With ArretApresMessage set, the program ends through LIB_Fin once the box
// closes. Kind 10 adds the run time's current error (winapi::Err()).
// Titles and texts taken from the library catalogue show their number until it exists.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

int16_t LIB_Message(const QString& texte, int32_t genre, const QString& titre = QString(), int16_t boutons = 0);

} // namespace vora
