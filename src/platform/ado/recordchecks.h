// The server side of held records: the functions, in the library's schema, that hold a record,
// let it go and give a table the triggers that keep its held records (catalogue.h says what
// they keep). catalogue::ensure installs them with the catalogue, in its transaction, under the
// search path pg_catalog, pg_temp: a function of the library either runs under that path too or
// has its calls bound as it is made, never to another login's objects.
#pragma once

namespace ado::catalogue {

// The library's schema. PostgreSQL refuses this name to every role, so that no login's
// "$user" entry of the default search_path ever makes it the schema where new tables go.
inline constexpr const char* Schema = "none";

// The record checks' functions, and the upgrade of the tables an older catalogue checked.
extern const char* const RecordChecksSql;

// After them: the functions an older version made in schema vora, kept where its checks or its
// programs may still use them, else dropped (and the schema once nothing else is left in it).
// Then, after the views: what programs of the previous version call in schema vora, where they
// may still run.
extern const char* const FormerSchemaSql;
extern const char* const FormerProgramsSql;

} // namespace ado::catalogue
