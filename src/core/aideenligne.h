// The query of the online help page: who asks, in which language, when, and the help
// server's access word, enciphered under the help server's key. The access word and key are
// installation settings ("MotAideEnLigne", "CleAideEnLigne") that ship empty; they are never
// shown or logged.
#pragma once

#include <QString>

namespace vora {

// The enciphered parameters; an empty text when the key is not set.
QString xLIB_RequeteAideEnLigne();

} // namespace vora
