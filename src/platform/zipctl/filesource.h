// A libzip source that streams one file from the disk through a buffer of its own and
// tells its reader how far it got, so that the zip control can raise its status events
// and stop the writing of the archive when one of them asks to cancel.
#pragma once

#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>

#include <zip.h>

namespace zipctl {

// Called when the file is opened (0), after each read (bytes read so far) and at its end;
// answers true to cancel, which fails the read with ZIP_ER_CANCELLED.
using ReadProgress = std::function<bool(int64_t done, bool end)>;

// A new source for the file (nullptr with `error` set on failure). The archive owns it once
// zip_file_add accepted it; otherwise the caller frees it with zip_source_free.
zip_source_t* makeFileSource(zip_t* za, const QString& path, int64_t size, time_t mtime, ReadProgress progress);

} // namespace zipctl
