// Whole-file writes through a locked work file, and the removal of dead writers' work files.
#include "xql/workfile.h"

#include "xql/change.h"
#include "xql/failure.h"
#include "winapi/workfile.h"

#include <cerrno>

namespace xql {

bool writeWhole(const QString& named, const QByteArray& text)
{
    const QString path = winapi::finalPath(named);
    winapi::WorkFile work(path, winapi::kRewriteMark);
    if (work.ok()) {
        crashPoint("writing");
        // Synced and closed before the rename, so that a true answer is never a file whose
        // data a later step failed to write.
        if (work.write(text) && work.flush(true) && work.rename())
            return true;
    }
    const int error = errno;
    work.discard();
    noteFailure(path, qt_error_string(error));
    return false;
}

void removeDeadWorkFiles(const QString& path)
{
    winapi::removeDeadWorkFiles(winapi::finalPath(path), winapi::kRewriteMark);
}

} // namespace xql
