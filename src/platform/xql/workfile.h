#pragma once
// The files the engine writes whole (XQL.CHG, NOMINDEX.DDF): the new text goes to a work file
// "<name>.writing-XXXXXX", held under an exclusive lock by its writer until it is renamed over
// the file, so that a killed writer's work file (its lock gone with it) tells itself apart from
// a live writer's and from any file of the user's beside it.
#include <QByteArray>
#include <QString>

namespace xql {

// Writes `text` as the whole of the file at `path`, synced before the rename, keeping the
// permissions of the file it replaces. False when it could not, the failure noted with the
// file and the system's reason: the file is then as it was.
bool writeWhole(const QString& path, const QByteArray& text);

// Removes the work files of `path` that no live writer holds; a file of any other name stays.
void removeDeadWorkFiles(const QString& path);

} // namespace xql
