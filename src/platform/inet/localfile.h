// The local file a download writes (FtpGetFile): a work file beside the target
// ("<target>.download-XXXXXX", winapi/workfile.h), renamed
// over it once the transfer is complete, so that a failed or cancelled download leaves the
// user's file as it was and no one ever reads half a file under its name. The target keeps its
// permissions (a new one gets those of a new file); a symbolic link is followed, the file it
// names is replaced; a folder or a file its user may not write is left alone. What killed
// downloads left goes: in the target's folder before the download, in the folders below it
// when the disk is full (winapi::removeDeadWorkFilesUnder), the write then tried again.
//
// Unlike QSaveFile it does not sync the file to the disk before the rename: that wait grew with
// the file (a quarter of a second for 200 MB) and bought only survival of a power cut, which
// the platform's own download does not promise either.
#pragma once

#include "winapi/workfile.h"

#include <QString>
#include <cstddef>
#include <optional>
#include <sys/types.h>

namespace inet::detail {

class DownloadFile {
public:
    // Creates the temporary file; ok() is false when the folder cannot take it.
    explicit DownloadFile(const QString& target);
    // The temporary file goes unless commit() took it.
    DownloadFile(const DownloadFile&) = delete;
    DownloadFile& operator=(const DownloadFile&) = delete;

    bool ok() const { return file_ && file_->ok(); }
    // Appends the bytes; false when they could not all be written.
    bool write(const char* bytes, size_t size);
    // Closes and renames over the target; false (the temporary file removed, the target as it
    // was) when either fails.
    bool commit();

private:
    std::optional<winapi::WorkFile> file_;
    QString folder_;
    off_t end_ = 0;          // bytes written so far
    bool reclaimed_ = false; // the folders below searched for killed downloads' files
};

} // namespace inet::detail
