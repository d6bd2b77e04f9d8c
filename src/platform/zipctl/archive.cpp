// Owners of libzip's archive handle and of file descriptors, and the archive's file as
// libzip reads and rewrites it: read through libzip's own file source, written to our
// temporary file.
#include "zipctl/archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zipctl {
namespace {

const QString kLeftoverMark = QStringLiteral(".adding-");
constexpr qsizetype kLeftoverSuffix = 6; // the XXXXXX of mkstemp

// "<archive>.adding-XXXXXX", as mkstemp names it.
bool isLeftoverName(const QString& name, const QString& prefix)
{
    return name.size() == prefix.size() + kLeftoverSuffix && name.startsWith(prefix);
}

mode_t currentUmask()
{
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// The archive's file for zip_open_from_source. Reading goes to libzip's file source;
// a write goes to "<archive>.adding-XXXXXX", held under an exclusive lock until it is
// renamed over the archive or removed.
class ArchiveFile {
public:
    ArchiveFile(QByteArray path, zip_source_t* reader) : path_(std::move(path)), reader_(reader)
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
            return ::lseek(temp_, off_t(args->offset), args->whence) < 0 ? failed(ZIP_ER_SEEK, errno) : 0;
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t at = ::lseek(temp_, 0, SEEK_CUR);
            return at < 0 ? failed(ZIP_ER_TELL, errno) : zip_int64_t(at);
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
        tempName_ = path_ + kLeftoverMark.toLatin1() + "XXXXXX";
        temp_ = ::mkostemp(tempName_.data(), O_CLOEXEC);
        if (temp_ < 0)
            return failed(ZIP_ER_TMPOPEN, errno);
        // The lock tells the next opening that this file's writer is still at work.
        if (::flock(temp_, LOCK_EX | LOCK_NB) != 0) {
            const int e = errno;
            rollback();
            return failed(ZIP_ER_TMPOPEN, e);
        }
        // The archive keeps its permissions; a new one gets those of a new file.
        struct stat st {};
        ::fchmod(temp_, ::stat(path_.constData(), &st) == 0 ? (st.st_mode & 07777) : (0666 & ~currentUmask()));
        return 0;
    }

    zip_int64_t write(const char* data, zip_uint64_t length)
    {
        zip_uint64_t done = 0;
        while (done < length) {
            const ssize_t n = ::write(temp_, data + done, size_t(length - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return failed(ZIP_ER_WRITE, errno);
            done += zip_uint64_t(n);
        }
        return zip_int64_t(done);
    }

    zip_int64_t commit()
    {
        // Renamed while still locked, so that no opening takes it for a leftover meanwhile.
        if (::rename(tempName_.constData(), path_.constData()) != 0) {
            const int e = errno;
            rollback();
            return failed(ZIP_ER_RENAME, e);
        }
        const int closed = ::close(temp_);
        temp_ = -1;
        tempName_.clear();
        return closed == 0 ? 0 : failed(ZIP_ER_CLOSE, errno);
    }

    void rollback()
    {
        if (temp_ < 0)
            return;
        ::unlink(tempName_.constData());
        ::close(temp_);
        temp_ = -1;
        tempName_.clear();
    }

    QByteArray path_;
    zip_source_t* reader_;
    zip_error_t error_;
    QByteArray tempName_;
    int temp_ = -1;
};

} // namespace

void removeLeftovers(const QString& path)
{
    const QFileInfo archive(path);
    const QString prefix = archive.fileName() + kLeftoverMark;
    const QDir folder = archive.absoluteDir();
    for (const QString& name : folder.entryList({prefix + QStringLiteral("*")}, QDir::Files | QDir::Hidden)) {
        if (!isLeftoverName(name, prefix))
            continue;
        const QByteArray leftover = QFile::encodeName(folder.filePath(name));
        const Fd fd(::open(leftover.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
        // A writer at work holds its lock; one that was killed holds none.
        if (fd.ok() && ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlink(leftover.constData());
    }
}

OwnFiles::OwnFiles(const QString& archive)
    : archive_(identityOf(archive)),
      folder_(identityOf(QFileInfo(archive).absolutePath())),
      leftoverPrefix_(QFileInfo(archive).fileName() + kLeftoverMark)
{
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
    return isLeftoverName(info.fileName(), leftoverPrefix_) && identityOf(info.absolutePath()) == folder_;
}

Archive::Archive(const QString& path, int flags)
{
    removeLeftovers(path);
    const QByteArray name = QFile::encodeName(path);
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* reader = zip_source_file_create(name.constData(), 0, -1, &error);
    auto* file = reader ? new ArchiveFile(name, reader) : nullptr;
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
