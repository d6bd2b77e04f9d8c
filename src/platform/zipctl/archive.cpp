// Owners of libzip's archive handle and of file descriptors.
#include "zipctl/archive.h"

#include <unistd.h>

namespace zipctl {

Archive::Archive(const QString& path, int flags)
{
    const QByteArray nom = path.toLocal8Bit();
    za_ = zip_open(nom.constData(), flags, &error_);
}

Archive::~Archive()
{
    if (za_)
        zip_discard(za_);
}

bool Archive::commit()
{
    if (!za_)
        return false;
    if (zip_close(za_) == 0) {
        za_ = nullptr;
        return true;
    }
    error_ = zip_error_code_zip(zip_get_error(za_));
    return false;
}

Fd::~Fd()
{
    close();
}

bool Fd::close()
{
    if (fd_ < 0)
        return true;
    const int r = ::close(fd_);
    fd_ = -1;
    return r == 0;
}

} // namespace zipctl
