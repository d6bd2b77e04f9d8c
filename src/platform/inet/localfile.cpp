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
    file_.emplace(info.absoluteFilePath(), QStringLiteral(".download-"));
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
