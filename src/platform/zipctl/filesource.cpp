// The streaming file source: open at ZIP_SOURCE_OPEN, reads through a 256 KB buffer.
#include "zipctl/filesource.h"

#include "zipctl/archive.h"

#include <QByteArray>
#include <fcntl.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace zipctl {
namespace {

// Feeds one file from the disk to libzip through a callback. makeFileSource builds the state and
// hands it to zip_source_function; libzip then drives it by commands (open, repeated reads, close,
// and free at the end), which callback passes on to call. Reads are served from a buffer refilled
// from the descriptor, and the running byte count goes to the progress function, whose true answer
// becomes a cancel error. Size and time come from the caller and are given back without touching
// the disk.
constexpr size_t kBuffer = 256 * 1024;

struct FileSource {
    QByteArray path;
    int64_t size = 0;
    time_t mtime = 0;
    ReadProgress progress;
    Fd fd;
    std::vector<char> buffer;
    size_t begin = 0, end = 0;
    int64_t done = 0;
    zip_error_t error;

    FileSource() { zip_error_init(&error); }
    ~FileSource() { zip_error_fini(&error); }

    // Keeps the error for a later ZIP_SOURCE_ERROR and gives libzip its -1. errno is taken along
    // for open and read failures, so call this straight after the failing system call, before
    // anything can change it.
    zip_int64_t fail(int code)
    {
        zip_error_set(&error, code, code == ZIP_ER_READ || code == ZIP_ER_OPEN ? errno : 0);
        return -1;
    }

    zip_int64_t read(char* out, zip_uint64_t len)
    {
        // Equal positions mean the buffer is used up. With full reads, a 300 KB file takes a fill
        // of 256 KB, one of 44 KB and an empty one that marks the end.
        if (begin == end) {
            ssize_t n;
            do
                n = ::read(fd.get(), buffer.data(), buffer.size());
            while (n < 0 && errno == EINTR);
            if (n < 0)
                return fail(ZIP_ER_READ);
            begin = 0;
            end = size_t(n);
            if (n == 0)
                return progress && progress(done, true) ? fail(ZIP_ER_CANCELLED) : 0;
        }
        const size_t n = std::min<size_t>(len, end - begin);
        std::copy_n(buffer.data() + begin, n, out);
        begin += n;
        done += int64_t(n);
        if (progress && progress(done, false))
            return fail(ZIP_ER_CANCELLED);
        return zip_int64_t(n);
    }

    zip_int64_t call(void* data, zip_uint64_t len, zip_source_cmd_t cmd)
    {
        switch (cmd) {
        case ZIP_SOURCE_OPEN:
            fd = Fd(::open(path.constData(), O_RDONLY | O_CLOEXEC));
            if (!fd.ok())
                return fail(ZIP_ER_OPEN);
            buffer.resize(kBuffer);
            // Opening again must start from the first byte with nothing left over in the buffer.
            begin = end = 0;
            done = 0;
            if (progress && progress(0, false))
                return fail(ZIP_ER_CANCELLED);
            return 0;
        case ZIP_SOURCE_READ: return read(static_cast<char*>(data), len);
        case ZIP_SOURCE_CLOSE:
            fd.close();
            // Swapping with an empty vector gives the memory back; clear() would keep it.
            std::vector<char>().swap(buffer);
            return 0;
        case ZIP_SOURCE_STAT: {
            zip_stat_t* st = ZIP_SOURCE_GET_ARGS(zip_stat_t, data, len, &error);
            if (!st)
                return -1;
            zip_stat_init(st);
            st->size = zip_uint64_t(size);
            st->mtime = mtime;
            st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
            return sizeof(*st);
        }
        case ZIP_SOURCE_ERROR: return zip_error_to_data(&error, data, len);
        case ZIP_SOURCE_FREE: delete this; return 0;
        // No seek or tell is offered, so libzip has to take the file front to back.
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE,
                                                  ZIP_SOURCE_STAT, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default: return fail(ZIP_ER_OPNOTSUPP);
        }
    }
};

zip_int64_t callback(void* state, void* data, zip_uint64_t len, zip_source_cmd_t cmd)
{
    return static_cast<FileSource*>(state)->call(data, len, cmd);
}

} // namespace

zip_source_t* makeFileSource(zip_t* za, const QString& path, int64_t size, time_t mtime, ReadProgress progress)
{
    auto state = std::make_unique<FileSource>();
    state->path = path.toLocal8Bit();
    state->size = size;
    state->mtime = mtime;
    state->progress = std::move(progress);
    zip_source_t* src = zip_source_function(za, callback, state.get());
    // Up to here the unique_ptr owns the state, and still frees it when no source was made.
    if (src)
        state.release(); // freed by ZIP_SOURCE_FREE
    return src;
}

} // namespace zipctl
