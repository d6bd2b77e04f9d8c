// The data layer's journal: one line per database error or warning, appended to the day's
// file "<yyyymmdd>.JRN" of the application's "JRN" folder. No folder, no journal. The journal
// never reports its own failures and never stops its caller.
#pragma once

#include <QString>

namespace vora {

// Sets RepertoireJournal from RepertoireApplication: its "JRN" folder, or empty when that
// folder does not exist. Every opening of a database calls it.
void xLIB_FixerRepertoireJournal();

// Appends one line: the time "hh<separator>mm", the user (" <code> ( " and the first and
// last names with " )", padded or cut to 20 characters) when a user code is set, " ",
// CodeProjet, " ", TitreLong, " : ", the text with each CR LF made one blank, and
// " [<ComplementJournal>]" when that is not blank. Windows-1252, CR LF. A file that cannot
// be opened is tried once more after one second (events run meanwhile); then the line is
// lost.
void xLIB_EcrireJournal(const QString& texte);

} // namespace vora
