// Installation settings: values that the installation supplies rather than the program
// (addresses, paths of the original's fixed drives, the online help's access word and key).
// They live in the file "VORA.INI" of the Windows folder, section "REGLAGES", one key per
// setting, and ship with no value. Secret values are never written to a journal, trace or
// message.
#pragma once

#include <QString>

namespace vora {

// The value of a setting; an empty text when it is not set.
QString xLIB_Reglage(const QString& nom);

} // namespace vora
