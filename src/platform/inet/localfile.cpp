// A download's local file: written beside its target, renamed over it when complete.
#include "inet/localfile.h"

#include "winapi/fdwrite.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace inet::detail {

namespace {

mode_t newFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

DownloadFile::DownloadFile(const QString& target)
{
    QFileInfo info(target);
    for (int depth = 0; depth < 40 && info.isSymLink(); ++depth)
        info.setFile(info.symLinkTarget());
    // A folder, or a file its user may not write, is not replaced.
    if (info.isDir() || (info.exists() && !info.isWritable()))
        return;
    target_ = QFile::encodeName(info.absoluteFilePath());
    const qsizetype slash = target_.lastIndexOf('/');
    // Hidden, and named after its target so that a leftover tells where it came from.
    temporary_ = target_.left(slash + 1) + '.' + target_.mid(slash + 1).left(64) + ".XXXXXX";
    fd_ = ::mkostemp(temporary_.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    struct stat existing {};
    ::fchmod(fd_, ::stat(target_.constData(), &existing) == 0 ? (existing.st_mode & 07777) : newFileMode());
}

DownloadFile::~DownloadFile()
{
    discard();
}

bool DownloadFile::write(const char* bytes, size_t size)
{
    return winapi::writeAll(fd_, QByteArrayView(bytes, qsizetype(size)));
}

bool DownloadFile::commit()
{
    if (fd_ < 0)
        return false;
    const int closed = ::close(std::exchange(fd_, -1));
    if (closed != 0 || ::rename(temporary_.constData(), target_.constData()) != 0) {
        ::unlink(temporary_.constData());
        return false;
    }
    return true;
}

void DownloadFile::discard()
{
    if (fd_ < 0)
        return;
    ::close(std::exchange(fd_, -1));
    ::unlink(temporary_.constData());
}

} // namespace inet::detail
