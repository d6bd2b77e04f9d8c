// Work files beside a file that is rewritten whole: "<file><mark>XXXXXX", held under an
// exclusive lock by their writer until it renames one over the file or removes it. A killed
// writer's work file (its lock gone with it) thus tells itself apart from a live writer's and
// from any file of the user's beside it. The engine's XQL.CHG and NOMINDEX.DDF and the zip
// control's archives are written so, each with its own mark.
#pragma once

#include "winapi/fd.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace winapi {

// A new work file of the file at `path`, open for writing and locked, with the permissions of
// the file it is to replace (those of a new file when there is none); its path in `name`. An
// invalid Fd, errno set, when it could not be made.
Fd openWorkFile(const QString& path, const QString& mark, QByteArray& name);

// True when `name` is the name of a work file of the file named `fileName`.
bool isWorkFileName(QStringView name, const QString& fileName, const QString& mark);

// Removes the work files of the file at `path` that no live writer holds; a file of any other
// name stays.
void removeDeadWorkFiles(const QString& path, const QString& mark);

} // namespace winapi
