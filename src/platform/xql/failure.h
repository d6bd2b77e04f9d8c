#pragma once
// What the engine knows of its last failure beyond the status: which file a status 30 met
// damaged, which dictionary a 67 found damaged, which file a 2103 could not use and why. Each
// call of the interface that can fail so starts afresh; one for the program, as the engine's
// current session is.
#include <QString>

namespace xql {

void clearFailure();
// The file's path, followed by " : " and the reason when one is given.
void noteFailure(const QString& path, const QString& reason = {});
const QString& failureDetail();

} // namespace xql
