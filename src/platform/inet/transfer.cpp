// The FTP calls that move file contents: whole files, and open files read or written by blocks.
#include "inet/ftp.h"

#include "inet/localfile.h"
#include "inet/objects.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>

namespace inet {

using namespace detail;

namespace {

// Bytes of block writes gathered before they are handed to the network.
constexpr qsizetype writeBatch = 64 * 1024;

// The error number for a local file that cannot be opened.
uint32_t localError(const QString& path, bool forWriting)
{
    const QFileInfo info(path);
    // A target that cannot be written is blamed on its folder when that is missing, otherwise on
    // access.
    if (forWriting)
        return QFileInfo(info.absolutePath()).isDir() ? err::AccessDenied : err::PathNotFound;
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? err::FileNotFound : err::PathNotFound;
    return err::AccessDenied;
}

} // namespace

bool FtpGetFile(Handle handle, const QString& remoteFile, const QString& localFile, bool failIfExists,
                uint32_t, uint32_t flags, quintptr context)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    if (!resolve(*connection, remoteFile, path))
        return fail(err::InvalidName);
    if (localFile.isEmpty())
        return fail(err::InvalidParameter);
    if (failIfExists && QFileInfo::exists(localFile))
        return fail(err::FileExists);
    // Holds the connection until return, on failures too, so a call made from the call-back
    // meanwhile gets the in-progress error.
    const Busy busy(*connection);
    if (!busy)
        return fail(err::FtpTransferInProgress);

    // The local name is only taken by a complete file (the temporary one is beside it).
    DownloadFile local(localFile);
    if (!local.ok())
        return fail(localError(localFile, true));
    uint64_t unreported = 0;
    bool writeFailed = false;
    Request request;
    request.path = path;
    request.ascii = isAscii(flags);
    // Runs for each block received. A false answer refuses the block, and the flag remembers that
    // the disk, not the network, was the cause.
    request.sink = [&](const char* bytes, size_t size) {
        if (!local.write(bytes, size)) {
            writeFailed = true;
            return false;
        }
        unreported += size;
        return true;
    };
    // The report comes first because its call-back may close the connection, which the next line
    // then sees. The shared pointer held by this call keeps the object alive even so.
    const auto between = [&] {
        report(*connection, handle, context, unreported);
        return !connection->closed;
    };
    uint32_t error = connection->link.run(std::move(request), between, err::InternetOperationCancelled);
    remember(*connection);
    // The local failure replaces whatever error the stopped transfer gave.
    if (writeFailed)
        error = err::WriteFault;
    if (error)
        return fail(error);
    if (!local.commit())
        return fail(err::WriteFault);
    return true;
}

bool FtpPutFile(Handle handle, const QString& localFile, const QString& remoteFile, uint32_t flags, quintptr)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    if (!resolve(*connection, remoteFile, path))
        return fail(err::InvalidName);
    QFile local(localFile);
    // Opened before the connection is taken, so a missing local file costs no exchange with the
    // server.
    if (localFile.isEmpty() || !local.open(QIODevice::ReadOnly))
        return fail(localError(localFile, false));
    const Busy busy(*connection);
    if (!busy)
        return fail(err::FtpTransferInProgress);
    bool readFailed = false;
    Request request;
    request.path = path;
    request.upload = true;
    request.ascii = isAscii(flags);
    request.source = [&](char* bytes, size_t size) -> size_t {
        // A read of 0 is the end of the file and ends the upload; only a negative result is an
        // error.
        const qint64 got = local.read(bytes, qint64(size));
        if (got < 0) {
            readFailed = true;
            return Connection::abortTransfer();
        }
        return size_t(got);
    };
    uint32_t error = connection->link.run(std::move(request), [&] { return !connection->closed; },
                                          err::InternetOperationCancelled);
    remember(*connection);
    if (readFailed)
        error = err::ReadFault;
    return error ? fail(error) : true;
}

Handle FtpOpenFile(Handle handle, const QString& remoteFile, uint32_t access, uint32_t flags, quintptr context)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return Handle::None;
    if (access != GenericRead && access != GenericWrite)
        return failHandle(err::InvalidParameter);
    QString path;
    if (!resolve(*connection, remoteFile, path))
        return failHandle(err::InvalidName);
    // Only tested here, not held through Busy: the mark must outlast this call, until
    // FileObject::release() clears it.
    if (connection->busy)
        return failHandle(err::FtpTransferInProgress);

    auto file = std::make_shared<FileObject>();
    // The request refers to the file by plain pointer. A shared one would close a ring, since the
    // file itself holds the connection whose link runs the request.
    FileObject* const raw = file.get();
    raw->writing = access == GenericWrite;
    raw->context = context;
    Request request;
    request.path = path;
    request.ascii = isAscii(flags);
    if (raw->writing) {
        request.upload = true;
        request.source = [raw](char* bytes, size_t size) -> size_t {
            raw->started = true;
            const qsizetype left = raw->pending.size() - raw->offset;
            // With nothing to send, 0 would end the upload, so the transfer pauses until
            // InternetWriteFile() resumes it, unless `eof` says that no more will come.
            if (left == 0)
                return raw->eof ? 0 : Connection::pause();
            const qsizetype n = std::min<qsizetype>(left, qsizetype(size));
            std::memcpy(bytes, raw->pending.constData() + raw->offset, size_t(n));
            raw->offset += n;
            // The buffer is emptied only once it is all sent; until then the offset moves, which
            // spares shifting the bytes at each block.
            if (raw->offset == raw->pending.size()) {
                raw->pending.clear();
                raw->offset = 0;
            }
            return size_t(n);
        };
    } else {
        request.sink = [raw](const char* bytes, size_t size) {
            raw->started = true;
            raw->pending.append(bytes, qsizetype(size));
            raw->unreported += size;
            return true;
        };
    }
    // On failure the file has no connection yet, so its destructor leaves the link alone.
    if (const uint32_t error = connection->link.start(std::move(request)))
        return failHandle(error);
    connection->busy = true;
    raw->connection = connection;
    // The handle is given before the first step, as the call-back receives it and may close it.
    const Handle opened = handles().add(file, handle);
    // As on the platform, the server has accepted (or refused) the transfer on return.
    if (!pump(*raw, [raw] { return raw->started; }))
        return failHandle(err::InternetOperationCancelled);
    // An empty remote file ends without error before any data comes; its handle is still good.
    if (raw->ended && raw->error) {
        const uint32_t error = raw->error;
        handles().close(opened);
        return failHandle(error);
    }
    return opened;
}

bool InternetReadFile(Handle handle, char* buffer, uint32_t size, uint32_t& read)
{
    read = 0;
    const auto file = findAs<FileObject>(handle, Kind::File);
    if (!file)
        return false;
    if (file->writing)
        return fail(err::InternetInvalidOperation);
    // Waits for the full size or the end of the transfer, so a short count means the end. A file
    // of 102400 bytes read by 65536 gives 65536, 36864, then 0 with success.
    if (!pump(*file, [&] { return file->pending.size() - file->offset >= qsizetype(size); }))
        return fail(err::InternetOperationCancelled);
    const qsizetype n = std::min<qsizetype>(file->pending.size() - file->offset, qsizetype(size));
    if (n > 0) {
        std::memcpy(buffer, file->pending.constData() + file->offset, size_t(n));
        file->offset += n;
        if (file->offset == file->pending.size()) {
            file->pending.clear();
            file->offset = 0;
        }
    } else if (file->error) {
        return fail(file->error);
    }
    read = uint32_t(n);
    return true;
}

bool InternetWriteFile(Handle handle, const char* buffer, uint32_t size, uint32_t& written)
{
    written = 0;
    const auto file = findAs<FileObject>(handle, Kind::File);
    if (!file)
        return false;
    if (!file->writing || file->eof)
        return fail(err::InternetInvalidOperation);
    // The transfer is over while the caller still writes, so this fails even when the link gave no
    // error.
    if (file->ended)
        return fail(file->error ? file->error : err::InternetConnectionAborted);
    file->pending.append(buffer, qsizetype(size));
    // Small blocks gather here and go out together: one network step per 255 bytes would
    // make uploads ten times slower than the link.
    if (file->pending.size() - file->offset >= writeBatch) {
        // The upload may have paused for lack of data, so it is woken before being driven. Of two
        // blocks of 40960 bytes the first only gathers; the second makes 81920 and sends both.
        file->connection->link.resume();
        if (!pump(*file, [&] { return file->pending.isEmpty(); }))
            return fail(err::InternetOperationCancelled);
    }
    // Asked again, as the transfer may have ended during the pump.
    if (file->ended)
        return fail(file->error ? file->error : err::InternetConnectionAborted);
    // Counts bytes taken, perhaps still only gathered; a failure in sending them shows at a later
    // call.
    written = size;
    return true;
}

} // namespace inet
