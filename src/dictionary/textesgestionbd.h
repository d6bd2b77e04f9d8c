// The texts of the upkeep form: a status as it is shown and returned to the caller, the time an
// operation took, and a line of the result journal.
#pragma once

#include <QString>
#include <cstdint>

namespace vora {

// The upkeep's own text for its negative statuses and 0, else "Statut = <n> " and the engine's
// text; a detail follows as " ( <detail> )".
QString xDescriptionStatut(int16_t statut, const QString& detail = QString());

// The time since `debut` (seconds since midnight) on a 12-character text, hours and minutes
// blank when 0: "  1h  2m  5s", "          5s". Midnight passed counts on; 0 counts as 1.
QString xDelaiEcoule(float debut, float maintenant);

// One journal line. Without a table, the text alone. Otherwise the table (with " TAB" when
// the definition stores it under a ".TAB" file of its own name, " FLX" when it is flexible)
// on 15 characters, then in validation the result, else the operation (15), the delay (9)
// and the result, separated by blanks.
QString xLigneJournal(const QString& texte, const QString& table, const QString& operation, const QString& resultat,
                      const QString& delai, const QString& definitionTable, bool validation);

} // namespace vora
