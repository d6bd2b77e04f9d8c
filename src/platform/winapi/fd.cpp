// An owned file descriptor.
#include "winapi/fd.h"

#include <unistd.h>

namespace winapi {

Fd::~Fd()
{
    close();
}

Fd& Fd::operator=(Fd&& other) noexcept
{
    if (this != &other) {
        close();
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

bool Fd::close()
{
    if (fd_ < 0)
        return true;
    const int r = ::close(fd_);
    // Forgotten even when close() failed: a second try could close a descriptor that has since
    // been given the same number.
    fd_ = -1;
    return r == 0;
}

} // namespace winapi
