// Qt in the program's language: the texts of Qt's own dialogs and buttons (Qt's translations,
// qtbase_fr for a French program) and the locale that numbers take their separators from when
// the system's locale speaks another language. A system locale of the program's language is
// kept as it is (a French user in France keeps fr_FR); otherwise French is that of Canada.
#pragma once

#include <QString>

namespace vora {

// Applies the language ("FRA" or "ENG"); an unknown one counts as French, as the library's.
void xLIB_AppliquerLangueQt(const QString& langue);

} // namespace vora
