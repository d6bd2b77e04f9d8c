#pragma once
// The files the engine writes whole (XQL.CHG, NOMINDEX.DDF): the new text goes to a work file
// "<name>.writing-XXXXXX", held under an exclusive lock by its writer until it is renamed over
// the file, so that a killed writer's work file (its lock gone with it) tells itself apart from
// a live writer's and from any file of the user's beside it.
//
// The work files of earlier versions ("<name>.XXXXXX", with no mark and no lock) are never
// removed, at a login or elsewhere: nothing tells one from a user's own file of that shape (a
// copy "XQL.CHG.a1B2c3"), so they stay for the user to remove.
#include <QByteArray>
#include <QString>

namespace xql {

// Writes `text` as the whole of the file at `path` (through its links: the link stays), synced
// and closed before the rename, keeping the permissions of the file it replaces. False when it
// could not, the failure noted with the file and the system's reason: the file is then as it
// was. True only once the new text is in place.
bool writeWhole(const QString& path, const QByteArray& text);

// Removes the work files of `path` that no live writer holds; a file of any other name stays.
void removeDeadWorkFiles(const QString& path);

} // namespace xql
