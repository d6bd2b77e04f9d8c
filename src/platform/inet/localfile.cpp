// A download's local file: written beside its target, renamed over it when complete.
#include "inet/localfile.h"

#include "winapi/fdwrite.h"

#include <QFileInfo>

namespace inet::detail {

DownloadFile::DownloadFile(const QString& target)
{
    const QFileInfo info(winapi::finalPath(target));
    // A folder, or a file its user may not write, is not replaced.
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return;
    // What killed downloads into the folder left goes first, whatever file each was getting.
    const QString mark = QStringLiteral(".download-");
    winapi::removeDeadWorkFilesIn(info.absolutePath(), mark);
    file_.emplace(info.absoluteFilePath(), mark);
}

bool DownloadFile::write(const char* bytes, size_t size)
{
    return ok() && winapi::writeAll(file_->fd(), QByteArrayView(bytes, qsizetype(size)));
}

bool DownloadFile::commit()
{
    return ok() && file_->rename();
}

} // namespace inet::detail
