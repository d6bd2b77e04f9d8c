// A download's local file: written beside its target, renamed over it when complete.
#include "inet/localfile.h"

#include <QFileInfo>
#include <cerrno>

namespace inet::detail {
namespace {

const QString kMark = QStringLiteral(".download-");

} // namespace

DownloadFile::DownloadFile(const QString& target)
{
    const QFileInfo info(winapi::finalPath(target));
    // A folder, or a file its user may not write, is not replaced.
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return;
    // What killed downloads into the folder left goes first, whatever file each was getting.
    folder_ = info.absolutePath();
    winapi::removeDeadWorkFilesIn(folder_, kMark);
    file_.emplace(info.absoluteFilePath(), kMark);
}

bool DownloadFile::write(const char* bytes, size_t size)
{
    if (!ok())
        return false;
    const QByteArrayView part(bytes, qsizetype(size));
    bool written = file_->write(part, end_);
    // A full disk: what killed downloads left in the folders below takes room that is ours (not
    // looked for at each download, as a folder such as the home may have many below it).
    if (!written && (errno == ENOSPC || errno == EDQUOT) && !reclaimed_) {
        reclaimed_ = true;
        winapi::removeDeadWorkFilesUnder(folder_, kMark);
        written = file_->write(part, end_);
    }
    if (written)
        end_ += off_t(size);
    return written;
}

bool DownloadFile::commit()
{
    return ok() && file_->rename();
}

} // namespace inet::detail
