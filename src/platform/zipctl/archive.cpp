// Owners of libzip's archive handle and of file descriptors, and the archive's file as
// libzip reads and rewrites it: read through libzip's own file source, written to our
// temporary file.
#include "zipctl/archive.h"

#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace zipctl {
namespace {

const QString kLeftoverMark = QStringLiteral(".adding-");
constexpr qsizetype kWriteBuffer = 256 * 1024;

// The archive's file for zip_open_from_source. Reading goes to libzip's file source;
// a write goes to "<archive>.adding-XXXXXX", held under an exclusive lock until it is
// renamed over the archive or removed.
class ArchiveFile {
public:
    ArchiveFile(QByteArray path, zip_source_t* reader, bool creating)
        : path_(std::move(path)), reader_(reader), creating_(creating)
    {
        zip_error_init(&error_);
    }
    ~ArchiveFile()
    {
        rollback();
        zip_source_free(reader_);
        zip_error_fini(&error_);
    }
    ArchiveFile(const ArchiveFile&) = delete;
    ArchiveFile& operator=(const ArchiveFile&) = delete;

    static zip_int64_t callback(void* self, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        return static_cast<ArchiveFile*>(self)->run(data, length, command);
    }

private:
    zip_int64_t run(void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        switch (command) {
        case ZIP_SOURCE_OPEN: return zip_source_open(reader_) < 0 ? readerFailed() : 0;
        case ZIP_SOURCE_READ: {
            const zip_int64_t n = zip_source_read(reader_, data, length);
            return n < 0 ? readerFailed() : n;
        }
        case ZIP_SOURCE_CLOSE: zip_source_close(reader_); return 0;
        case ZIP_SOURCE_SEEK: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
            if (!args)
                return -1;
            return zip_source_seek(reader_, args->offset, args->whence) < 0 ? readerFailed() : 0;
        }
        case ZIP_SOURCE_TELL: {
            const zip_int64_t at = zip_source_tell(reader_);
            return at < 0 ? readerFailed() : at;
        }
        case ZIP_SOURCE_STAT:
            if (length < sizeof(zip_stat_t))
                return failed(ZIP_ER_INVAL);
            return zip_source_stat(reader_, static_cast<zip_stat_t*>(data)) < 0 ? readerFailed()
                                                                                : zip_int64_t(sizeof(zip_stat_t));
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_FREE: delete this; return 0;
        case ZIP_SOURCE_BEGIN_WRITE: return beginWrite();
        case ZIP_SOURCE_WRITE: return write(static_cast<const char*>(data), length);
        case ZIP_SOURCE_SEEK_WRITE: {
            auto* args = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
            if (!args)
                return -1;
            if (!writePending())
                return failed(ZIP_ER_WRITE, errno);
            return ::lseek(temp_->fd(), off_t(args->offset), args->whence) < 0 ? failed(ZIP_ER_SEEK, errno) : 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t at = ::lseek(temp_->fd(), 0, SEEK_CUR);
            return at < 0 ? failed(ZIP_ER_TELL, errno) : zip_int64_t(at) + pending_.size();
        }
        case ZIP_SOURCE_COMMIT_WRITE: return commit();
        case ZIP_SOURCE_ROLLBACK_WRITE: rollback(); return 0;
        case ZIP_SOURCE_REMOVE: return ::unlink(path_.constData()) == 0 || errno == ENOENT ? 0 : failed(ZIP_ER_REMOVE, errno);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE,
                ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_WRITE,
                ZIP_SOURCE_SEEK_WRITE, ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE,
                ZIP_SOURCE_REMOVE, -1);
        default: return failed(ZIP_ER_OPNOTSUPP);
        }
    }

    zip_int64_t failed(int code, int system = 0)
    {
        zip_error_set(&error_, code, system);
        return -1;
    }
    zip_int64_t readerFailed()
    {
        const zip_error_t* e = zip_source_error(reader_);
        return failed(zip_error_code_zip(e), zip_error_code_system(e));
    }

    zip_int64_t beginWrite()
    {
        rollback();
        // The lock tells the next opening that this file's writer is still at work; the archive
        // keeps its permissions, a new one gets those of a new file.
        temp_.emplace(QFile::decodeName(path_), kLeftoverMark);
        if (!temp_->ok()) {
            const int e = errno;
            temp_.reset();
            return failed(ZIP_ER_TMPOPEN, e);
        }
        return 0;
    }

    // libzip writes a few kilobytes at a time: they are gathered, so that the file gets (and
    // notes) a write per kWriteBuffer.
    zip_int64_t write(const char* data, zip_uint64_t length)
    {
        pending_.append(data, qsizetype(length));
        if (pending_.size() >= kWriteBuffer && !writePending())
            return failed(ZIP_ER_WRITE, errno);
        return zip_int64_t(length);
    }

    bool writePending()
    {
        const bool written = pending_.isEmpty() || temp_->write(pending_);
        pending_.clear();
        return written;
    }

    zip_int64_t commit()
    {
        // Closed before the rename, so that a write the file system reports late fails the
        // change instead of following a replaced archive; renamed while still locked, so that
        // no opening takes it for a leftover meanwhile.
        // A new archive replaces none that another writer made meanwhile: that writer's
        // entries would be lost.
        if (!writePending()) {
            const int e = errno;
            temp_.reset();
            return failed(ZIP_ER_WRITE, e);
        }
        const bool flushed = temp_->flush(false);
        const bool renamed = flushed && (creating_ ? putNew() : temp_->rename());
        const int e = errno;
        temp_.reset();
        if (renamed)
            return 0;
        if (creating_ && e == EEXIST)
            return failed(ZIP_ER_EXISTS, e);
        return failed(flushed ? ZIP_ER_RENAME : ZIP_ER_CLOSE, e);
    }

    void rollback()
    {
        pending_.clear();
        temp_.reset();
    }

    // Puts the flushed work file in the archive's place only if no file is there (EEXIST
    // otherwise); the work file then goes with temp_ as a discarded one would.
    bool putNew()
    {
        const QByteArray& work = temp_->name();
        if (::renameat2(AT_FDCWD, work.constData(), AT_FDCWD, path_.constData(), RENAME_NOREPLACE) == 0)
            return true;
        // A file system that cannot rename without replacing: a link fails as well on a taken name.
        return errno == EINVAL && ::link(work.constData(), path_.constData()) == 0 && ::unlink(work.constData()) == 0;
    }

    QByteArray path_;
    zip_source_t* reader_;
    bool creating_;
    zip_error_t error_;
    std::optional<winapi::WorkFile> temp_;
    QByteArray pending_;   // written to temp_ but not yet to its file
};

} // namespace

void removeLeftovers(const QString& path)
{
    winapi::removeDeadWorkFiles(winapi::finalPath(path), kLeftoverMark);
}

OwnFiles::OwnFiles(const QString& archive) : archive_(identityOf(archive))
{
    // The work files lie beside the file that a link names.
    const QFileInfo file(winapi::finalPath(archive));
    folder_ = identityOf(file.absolutePath());
    name_ = file.fileName();
}

OwnFiles::Identity OwnFiles::identityOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return {true, st.st_dev, st.st_ino};
}

bool OwnFiles::contains(const QString& path) const
{
    const QFileInfo info(path);
    if (identityOf(path) == archive_)
        return true;
    return winapi::isWorkFileName(info.fileName(), name_, kLeftoverMark) && identityOf(info.absolutePath()) == folder_;
}

Archive::Archive(const QString& named, int flags)
{
    // An archive reached through a link is written where the link leads, and the link stays.
    const QString path = winapi::finalPath(named);
    removeLeftovers(path);
    // A writer takes its turn before it reads the archive, and keeps it until its copy is in
    // place (or dropped).
    if (!(flags & ZIP_RDONLY)) {
        turn_.emplace(path);
        if (!turn_->ok()) {
            error_ = errno == EBUSY ? ZIP_ER_INUSE : ZIP_ER_RDONLY;
            return;
        }
    }
    const QByteArray name = QFile::encodeName(path);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* reader = zip_source_file_create(name.constData(), 0, -1, &error);
    auto* file = reader ? new ArchiveFile(name, reader, turn_ && turn_->creating()) : nullptr;
    zip_source_t* source = file ? zip_source_function_create(&ArchiveFile::callback, file, &error) : nullptr;
    if (!source)
        delete file;
    else if (!(za_ = zip_open_from_source(source, flags, &error)))
        zip_source_free(source);
    error_ = zip_error_code_zip(&error);
    zip_error_fini(&error);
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

} // namespace zipctl
