// VORAINFO.LOG: a dump of the open databases and their requests in the Windows folder,
// written for LIB_InfoBD("FICHIERANSI"). A file that cannot be created is skipped silently.
// The summary line counts the requests of every open database.
#pragma once

namespace vora {

void xLIB_EcrireInfoBD();

} // namespace vora
