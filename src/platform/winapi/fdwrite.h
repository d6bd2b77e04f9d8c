// Writing a whole buffer to a POSIX file descriptor, through short writes and interruptions.
#pragma once

#include <QByteArrayView>

#include <optional>
#include <sys/types.h>

namespace winapi {

// Writes every byte, at the descriptor's position or, given one, at that offset (pwrite);
// false on the first error or a write that makes no progress.
bool writeAll(int fd, QByteArrayView bytes, std::optional<off_t> at = std::nullopt);

} // namespace winapi
