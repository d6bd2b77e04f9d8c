// The server side of held records: the functions, in the library's schema, that hold a record,
// let it go and give a table the triggers that keep its held records (catalogue.h says what
// they keep). catalogue::ensure installs them with the catalogue, in its transaction, after
// moving an older version's objects out of the schema it used before.
#pragma once

namespace ado::catalogue {

// The library's schema. PostgreSQL refuses this name to every role, so that no login's
// "$user" entry of the default search_path ever makes it the schema where new tables go.
inline constexpr const char* Schema = "none";

// Moves the objects an older version kept in schema vora (or made there as a login's own schema)
// into the library's schema, and drops schema vora once nothing else is left in it.
extern const char* const MoveFromOlderSchemaSql;

// The record checks' functions, and the upgrade of the tables an older catalogue checked.
extern const char* const RecordChecksSql;

} // namespace ado::catalogue
