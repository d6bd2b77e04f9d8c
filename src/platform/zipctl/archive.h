// RAII over libzip's archive handle and a file descriptor. An Archive that is not
// committed is discarded when it goes, so that nothing of a failed or cancelled change
// reaches the file: changes go to a temporary file beside the archive that commit()
// renames over it.
//
// An archive named by a symbolic link is the file the link leads to: it is read and replaced
// there, and the link stays.
//
// The temporary file is ours ("<archive>.adding-XXXXXX", locked while it is written), not
// libzip's, so that one left by a program killed while it wrote is known for ours: every
// opening of the archive removes those whose writer is gone.
//
// An Archive opened for writing (without ZIP_RDONLY) holds its writer's turn (turn.h) from its
// opening to its end, so that two programs changing one archive keep each other's changes.
#pragma once

#include "winapi/fd.h"
#include "zipctl/turn.h"

#include <QString>
#include <optional>
#include <sys/types.h>

#include <zip.h>

namespace zipctl {

class Archive {
public:
    // Opens (flags of zip_open); check ok(), else libzipError() says why: ZIP_ER_INUSE when
    // another program kept the turn past the wait, ZIP_ER_RDONLY when the archive cannot be
    // opened for writing.
    Archive(const QString& path, int flags);
    ~Archive();
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    bool ok() const { return za_ != nullptr; }
    zip_t* get() const { return za_; }
    int libzipError() const { return error_; }

    // Writes the changes (temporary file and rename); false with libzipError() on failure,
    // the archive then being left as it was.
    bool commit();
    // The archive was new and another program made it meanwhile: nothing was written, and
    // the change is to be made again on the archive now there.
    bool madeMeanwhile() const { return error_ == ZIP_ER_EXISTS; }

private:
    std::optional<WriterTurn> turn_;
    zip_t* za_ = nullptr;
    int error_ = ZIP_ER_OK;
};

// The temporary files of writers that are gone, left beside the archive at `path`, removed.
void removeLeftovers(const QString& path);

// The archive's own files, which an archive made in a folder it zips leaves out: the archive
// itself, by whatever path it is reached (a link, another name of its folder), and the
// temporary files of its writes.
class OwnFiles {
public:
    explicit OwnFiles(const QString& archive);
    bool contains(const QString& path) const;

private:
    struct Identity {
        bool known = false;
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity& other) const
        {
            return known && other.known && device == other.device && inode == other.inode;
        }
    };
    static Identity identityOf(const QString& path);

    Identity archive_;
    Identity folder_;
    QString name_; // the archive's file name
};

using winapi::Fd;

} // namespace zipctl
