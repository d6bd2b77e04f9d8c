// The library's own editor of a settings file's text, apart from the files it reads and
// writes so that it stands on the text routines alone.
#pragma once

#include <QString>

namespace vora {

// Edits the content of a settings file (CR LF line ends): replaces the entry's value or adds
// the entry at the end of its section, or adds the section at the end. Names compare in
// capitals without accents; a key matches only where it begins a line or follows a blank.
// The result holds no blank line and no trailing blanks.
void xLIB_EditerIni(QString& contenu, const QString& section, const QString& cle, const QString& valeur);

} // namespace vora
