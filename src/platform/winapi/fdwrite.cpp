/*
 * Sends a buffer out with write or pwrite, dropping what each call took until nothing remains; an
 * interrupted call is repeated, and an empty buffer succeeds without any.
 */
#include "winapi/fdwrite.h"

#include <cerrno>
#include <unistd.h>

namespace winapi {

bool writeAll(int fd, QByteArrayView bytes, std::optional<off_t> at)
{
    while (!bytes.isEmpty()) {
        const size_t size = size_t(bytes.size());
        const ssize_t n = at ? ::pwrite(fd, bytes.data(), size, *at) : ::write(fd, bytes.data(), size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.sliced(n);
        if (at)
            *at += n;
    }
    return true;
}

} // namespace winapi
