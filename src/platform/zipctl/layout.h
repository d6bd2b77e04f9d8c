// Where the entries' data lie in an archive, read from its central directory and local
// headers. A sound archive keeps each entry's bytes apart and before the directory; entries
// that share bytes (one compressed block read as many files: a zip bomb) or reach into the
// directory are no sound archive, though libzip opens it.
#pragma once

#include <QString>

namespace zipctl {

// True when the archive at `path` has its entries' data apart and before its central
// directory; false when they overlap or the directory cannot be read.
bool entriesLieApart(const QString& path);

} // namespace zipctl
