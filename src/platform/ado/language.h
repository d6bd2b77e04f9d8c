// The layer's own texts (its error descriptions and their details) in the program's language,
// as the server's messages are. The program gives its language to Qt's default locale when it
// chooses it (and to libpq's messages at the same time): a French default locale gives the
// French text, any other the English one, which is also what libpq writes under a locale it
// does not translate.
#pragma once

#include <QString>

namespace ado {

// `french` or `english` (UTF-8), by the program's language.
QString inLanguage(const char* french, const char* english);

} // namespace ado
