// The register of what this user's programs made: an entry per file, named by its device and
// inode number, holding its birth time, the state its program last left it in, a write noted
// before it was made and the path it was made at; a mark on a folder itself.
#include "winapi/ownfiles.h"

#include "winapi/fdwrite.h"
#include "winapi/paths.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QRandomGenerator>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <dirent.h>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <zlib.h>

namespace winapi {
namespace {

// A kill cuts a write at a multiple of a page of the file: the kernel copies it page by page
// (4 KiB, or a multiple on other machines), the file growing with each.
constexpr off_t kPage = 4096;
// A writer keeps the digest of its file's bytes at every MiB, to read back from there only
// after it wrote over its own bytes.
constexpr off_t kMarkEvery = off_t(1) << 20;

// What the kernel says of a thing: which it is, when it was born, how it was last left.
struct Status {
    dev_t dev = 0;
    ino_t ino = 0;
    mode_t mode = 0;
    bool born = false;   // the file system keeps birth times
    statx_timestamp birth {};
    qint64 size = 0;
    statx_timestamp changed {};   // ctime: nobody can set it back
};

Status statusFrom(const struct statx& x)
{
    Status s;
    s.dev = makedev(x.stx_dev_major, x.stx_dev_minor);
    s.ino = x.stx_ino;
    s.mode = x.stx_mode;
    s.born = (x.stx_mask & STATX_BTIME) != 0;
    s.birth = x.stx_btime;
    s.size = qint64(x.stx_size);
    s.changed = x.stx_ctime;
    return s;
}

bool statxOf(int dirfd, const char* path, int flags, struct statx& x)
{
    return ::statx(dirfd, path, flags | AT_STATX_SYNC_AS_STAT, STATX_BASIC_STATS | STATX_BTIME, &x) == 0;
}

bool statusOf(int dirfd, const char* path, int flags, Status& s)
{
    struct statx x {};
    if (!statxOf(dirfd, path, flags, x))
        return false;
    s = statusFrom(x);
    return true;
}

bool statusOf(int fd, Status& s)
{
    return statusOf(fd, "", AT_EMPTY_PATH, s);
}

bool sameTime(const statx_timestamp& a, const statx_timestamp& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The register, once a process and user: its folder, made private when missing and kept open
// (a settings write must not look up the user's home, nor walk the folder's path, each time),
// or -1 when there is none; and the user's key, with which a mark is made.
struct Register {
    int folder = -1;
    QByteArray key;
};

// The user's key: 32 random bytes of the register's ".cle", made whole under another name and
// given its name only while free, so that a program never reads one half made.
QByteArray userKey(int folder)
{
    constexpr qsizetype kKey = 32;
    for (int tries = 0; tries < 2; ++tries) {
        const Fd fd(::openat(folder, ".cle", O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        QByteArray key(kKey, Qt::Uninitialized);
        if (fd.ok())
            return ::pread(fd.get(), key.data(), size_t(kKey), 0) == kKey ? key : QByteArray();
        if (errno != ENOENT)
            return {};
        for (qsizetype i = 0; i < kKey; ++i)
            key[i] = char(QRandomGenerator::system()->generate());
        const QByteArray made = ".cle-" + QByteArray::number(::getpid());
        const Fd out(::openat(folder, made.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        const bool written = out.ok() && ::pwrite(out.get(), key.constData(), size_t(kKey), 0) == kKey
                             && ::renameat2(folder, made.constData(), folder, ".cle", RENAME_NOREPLACE) == 0;
        ::unlinkat(folder, made.constData(), 0);
        if (written)
            return key;
    }
    return {};
}

constexpr char kEntries[] = ".entrees";

const Register& theRegister()
{
    static QMutex guard;
    static uid_t uid = uid_t(-1);
    static Fd folder;
    static Register known;
    static const Register none;
    const QMutexLocker locked(&guard);
    if (uid == ::geteuid() && folder.ok())
        return known;
    const QString state = userStateDirectory();
    if (state.isEmpty())
        return none;
    const QByteArray path = QFile::encodeName(state) + "/fichiers";
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return none;
    Fd opened(::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!opened.ok() || ::fstat(opened.get(), &st) != 0 || st.st_uid != ::geteuid())
        return none;
    const QByteArray key = userKey(opened.get());
    if (key.isEmpty())
        return none;
    // The entries, in a folder of their own that programs of earlier versions, which read
    // entries of another form and drop those they cannot read, never list.
    if (::mkdirat(opened.get(), kEntries, 0700) != 0 && errno != EEXIST)
        return none;
    Fd entries(::openat(opened.get(), kEntries, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!entries.ok() || ::fstat(entries.get(), &st) != 0 || st.st_uid != ::geteuid())
        return none;
    uid = ::geteuid();
    folder = std::move(entries);
    known = {folder.get(), key};
    return known;
}

int registerFolder()
{
    return theRegister().folder;
}

// The mark of a folder made at `path`: what the user's key makes of its device, inode number,
// birth and path, on the folder itself. A copy that takes the attribute with it (cp -a) is
// another inode, born later: its mark is not.
QByteArray markOf(const Register& r, const Status& s, const QByteArray& path)
{
    const QByteArray made = QByteArray::number(quint64(s.dev)) + ' ' + QByteArray::number(quint64(s.ino)) + ' '
                            + QByteArray::number(qint64(s.birth.tv_sec)) + ' ' + QByteArray::number(s.birth.tv_nsec);
    return QMessageAuthenticationCode::hash(made + '\n' + path, r.key, QCryptographicHash::Sha256);
}

bool marked(int fd, const Register& r, const Status& s, const QByteArray& path)
{
    char got[64];
    const ssize_t n = ::fgetxattr(fd, kOwnMarkAttribute, got, sizeof got);
    return n > 0 && QByteArrayView(got, n) == markOf(r, s, path);
}

// An entry's name in the register: the thing's device and inode number.
QByteArray entryName(dev_t dev, ino_t ino)
{
    return QByteArray::number(quint64(dev)) + '-' + QByteArray::number(quint64(ino));
}

QByteArray entryName(const Status& s)
{
    return entryName(s.dev, s.ino);
}

QByteArray absolute(const QString& path)
{
    return QFile::encodeName(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

// An entry: a first line of the thing's birth, the size and change time its program last left it
// with (a size of -1 when unnoted), the bytes [from, to) of a write noted before it was made
// (from = to: none, the bytes as they are; -1 -1: no digest), the length of the path that
// follows the line and a check (CRC-32) of the line before it and of the path; after the path,
// the digests of the file at each length its write may leave it with (cutsOf), four bytes each.
// A writer rewrites its entry in place: a program reading it meanwhile (another program's
// clean-up) may find it half written, which its check tells, and leaves it as it is.
constexpr char kLine[] = "2 %lld %u %lld %lld %u %lld %lld %lld";

QByteArray entryBytes(const Status& s, bool noted, qint64 from, qint64 to, const QByteArray& path,
                      const std::vector<quint32>& digests = {})
{
    char line[160];
    const int n = std::snprintf(line, sizeof line, kLine, (long long)s.birth.tv_sec, s.birth.tv_nsec,
                                noted ? (long long)s.size : -1LL, (long long)s.changed.tv_sec, s.changed.tv_nsec,
                                (long long)from, (long long)to, (long long)path.size());
    const uLong check = ::crc32(::crc32(0L, reinterpret_cast<const Bytef*>(line), uInt(n)),
                                reinterpret_cast<const Bytef*>(path.constData()), uInt(path.size()));
    QByteArray bytes = QByteArray(line, n) + ' ' + QByteArray::number(quint32(check)) + '\n' + path;
    const qsizetype at = bytes.size();
    bytes.resize(at + qsizetype(digests.size()) * 4);
    for (size_t i = 0; i < digests.size(); ++i)
        qToLittleEndian<quint32>(digests[i], bytes.data() + at + qsizetype(i) * 4);
    return bytes;
}

struct Entry {
    statx_timestamp birth {};
    qint64 size = -1;   // -1: no state noted
    statx_timestamp changed {};
    qint64 from = -1;   // a write noted before it was made, or -1
    qint64 to = -1;
    QByteArray path;
    qint64 digests = 0; // where its digests begin in the entry
};

// The entry `name`; nullopt when there is none, or (`halfWritten` then true) when it cannot be
// read whole: its writer is writing it.
std::optional<Entry> readEntry(int folder, const QByteArray& name, bool* halfWritten = nullptr)
{
    if (halfWritten)
        *halfWritten = false;
    const Fd fd(::openat(folder, name.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!fd.ok())
        return std::nullopt;
    QByteArray bytes(PATH_MAX + 256, Qt::Uninitialized);
    const ssize_t n = ::pread(fd.get(), bytes.data(), size_t(bytes.size()), 0);
    bytes.truncate(std::max<ssize_t>(n, 0));
    const qsizetype end = bytes.indexOf('\n');
    if (halfWritten)
        *halfWritten = true;
    if (end < 0)
        return std::nullopt;
    Entry e;
    long long birth = 0, size = 0, changed = 0, from = 0, to = 0, path = 0;
    unsigned birthNs = 0, changedNs = 0;
    const QByteArray line = bytes.left(end);
    const qsizetype checkAt = line.lastIndexOf(' ');
    if (std::sscanf(line.constData(), kLine, &birth, &birthNs, &size, &changed, &changedNs, &from, &to, &path) != 8
        || path < 0 || end + 1 + path > bytes.size())
        return std::nullopt;
    e.path = bytes.mid(end + 1, qsizetype(path));
    const uLong check = ::crc32(::crc32(0L, reinterpret_cast<const Bytef*>(line.constData()), uInt(checkAt)),
                                reinterpret_cast<const Bytef*>(e.path.constData()), uInt(e.path.size()));
    if (line.mid(checkAt + 1) != QByteArray::number(quint32(check)))
        return std::nullopt;
    e.from = from;
    e.to = to;
    e.digests = end + 1 + path;
    if (halfWritten)
        *halfWritten = false;
    e.birth = {birth, birthNs, 0};
    e.size = size;
    e.changed = {changed, changedNs, 0};
    return e;
}

void drop(int folder, const QByteArray& entry)
{
    ::unlinkat(folder, entry.constData(), 0);
}

// The lengths a file may be left with by a kill in the middle of the write of [from, to) at its
// end: the file as it was, each page boundary within the write, the write whole.
std::vector<qint64> cutsOf(qint64 from, qint64 to)
{
    std::vector<qint64> cuts{from};
    for (qint64 at = (from / kPage + 1) * kPage; at < to; at += kPage)
        cuts.push_back(at);
    if (to > from)
        cuts.push_back(to);
    return cuts;
}

enum class Match { Other, Changed, Same, Bytes };

// How the thing open as `fd`, of status `s`, named `path`, stands to its mark or to what the
// register holds of it, without reading its bytes: `Bytes` for a file changed since its last
// note whose digests were noted, which its bytes then tell (its entry in `written`).
Match match(int fd, const Status& s, const QByteArray& path, Entry* written = nullptr)
{
    const Register& r = theRegister();
    if (!s.born || r.folder < 0)
        return Match::Other;
    if (S_ISDIR(s.mode) && marked(fd, r, s, path))
        return Match::Same;
    std::optional<Entry> e = readEntry(r.folder, entryName(s));
    if (!e || e->path != path || !sameTime(e->birth, s.birth))
        return Match::Other;
    if (e->size < 0 || (e->size == s.size && sameTime(e->changed, s.changed)))
        return Match::Same;
    if (e->from < 0 || !S_ISREG(s.mode))
        return Match::Changed;
    if (written)
        *written = std::move(*e);
    return Match::Bytes;
}

// Whether the file open as `fd`, of status `s`, holds what its writer left or was writing when
// it died, as the entry `e` noted: one of the lengths a kill leaves, with the bytes noted for
// that length.
bool holdsNotedWrite(int fd, const Status& s, const Entry& e)
{
    const std::vector<qint64> cuts = cutsOf(e.from, e.to);
    const auto at = std::lower_bound(cuts.begin(), cuts.end(), s.size);
    if (at == cuts.end() || *at != s.size)
        return false;
    char digest[4];
    const Fd entry(::openat(theRegister().folder, entryName(s).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!entry.ok() || ::pread(entry.get(), digest, 4, off_t(e.digests + (at - cuts.begin()) * 4)) != 4)
        return false;
    QByteArray buffer(kMarkEvery, Qt::Uninitialized);
    uLong crc = ::crc32(0L, nullptr, 0);
    for (qint64 done = 0; done < s.size;) {
        const ssize_t n = ::pread(fd, buffer.data(), size_t(std::min<qint64>(buffer.size(), s.size - done)), off_t(done));
        if (n <= 0)
            return false;
        crc = ::crc32(crc, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n));
        done += n;
    }
    return quint32(crc) == qFromLittleEndian<quint32>(digest);
}

// Whether the thing open as `fd`, of status `s`, named `path`, is that a program of this user
// made there, as it left it or in a write it noted; the caller holds it, so that its program is
// gone. A file that holds anything else is the user's for good: its entry goes.
bool ownNow(int fd, const Status& s, const QByteArray& path)
{
    Entry written;
    const Match m = match(fd, s, path, &written);
    if (m == Match::Same || (m == Match::Bytes && holdsNotedWrite(fd, s, written)))
        return true;
    if (m != Match::Other)
        drop(theRegister().folder, entryName(s));
    return false;
}

// Records the thing open as `fd`, made at `path`, as it is now: a folder by a mark on it where
// its file system keeps them, else (and a file always) by an entry, which notes a file's state.
bool record(int fd, const QString& path)
{
    const Register& r = theRegister();
    Status s;
    if (r.folder < 0 || !statusOf(fd, s) || !s.born)
        return false;
    const QByteArray name = absolute(path);
    if (S_ISDIR(s.mode)) {
        const QByteArray mark = markOf(r, s, name);
        if (::fsetxattr(fd, kOwnMarkAttribute, mark.constData(), size_t(mark.size()), 0) == 0)
            return true;
    }
    const Fd entry(::openat(r.folder, entryName(s).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
    return entry.ok() && writeAll(entry.get(), entryBytes(s, S_ISREG(s.mode), -1, -1, name), 0);
}

// The names of the register's entries.
QByteArrayList entries(int folder)
{
    QByteArrayList names;
    const int copy = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (copy < 0)
        return names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::fdopendir(copy), ::closedir);
    if (!dir) {
        ::close(copy);   // fdopendir takes it only when it succeeds
        return names;
    }
    // The copy shares the folder's position with the register's own descriptor.
    ::rewinddir(dir.get());
    while (const dirent* e = ::readdir(dir.get())) {
        if (e->d_name[0] != '.')
            names << QByteArray(e->d_name);
    }
    return names;
}

enum class Fate { Removed, Held, NotOurs };

// The file at `name`: removed when it is the very file recorded there, this user's, left as its
// program left it (or in a write it noted), and nobody holds it.
Fate removeIfDead(const QByteArray& name)
{
    const Fd fd(::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat st {};
    Status s;
    if (!fd.ok() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid()
        || !statusOf(fd.get(), s) || match(fd.get(), s, name) == Match::Other)
        return Fate::NotOurs;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0)
        return Fate::Held;
    // Its program is gone: what it holds now is for good.
    if (!statusOf(fd.get(), s) || !ownNow(fd.get(), s, name))
        return Fate::NotOurs;
    struct stat named {};
    if (::lstat(name.constData(), &named) != 0 || named.st_dev != st.st_dev || named.st_ino != st.st_ino)
        return Fate::NotOurs;
    return ::unlink(name.constData()) == 0 ? Fate::Removed : Fate::Held;
}

} // namespace

bool recordOwn(int fd, const QString& path)
{
    return record(fd, path);
}

void forgetOwn(int fd)
{
    Status s;
    if (!statusOf(fd, s))
        return;
    if (S_ISDIR(s.mode) && ::fremovexattr(fd, kOwnMarkAttribute) == 0)
        return;
    const int folder = registerFolder();
    if (folder >= 0)
        drop(folder, entryName(s));
}

bool isOwn(int fd, const QString& path)
{
    Status s;
    return statusOf(fd, s) && ownNow(fd, s, absolute(path));
}

bool OwnFileWriter::knowUpTo(off_t end)
{
    if (known_ > end)
        forgetFrom(end);
    QByteArray buffer;
    while (known_ < end) {
        // Up to the next MiB, whose digest is kept.
        const off_t next = std::min(end, (known_ / kMarkEvery + 1) * kMarkEvery);
        buffer.resize(qsizetype(next - known_));
        const ssize_t n = ::pread(fd_, buffer.data(), size_t(buffer.size()), known_);
        if (n != buffer.size())
            return false;
        crc_ = quint32(::crc32(crc_, reinterpret_cast<const Bytef*>(buffer.constData()), uInt(n)));
        known_ = next;
        if (known_ % kMarkEvery == 0)
            marks_.push_back(crc_);
    }
    return true;
}

void OwnFileWriter::forgetFrom(off_t at)
{
    if (at >= known_)
        return;
    const size_t mark = size_t(std::max<off_t>(at, 0) / kMarkEvery);
    marks_.resize(mark + 1);
    known_ = off_t(mark) * kMarkEvery;
    crc_ = marks_.back();
}

bool OwnFileWriter::status(struct statx& x) const
{
    return statxOf(fd_, "", AT_EMPTY_PATH, x);
}

void OwnFileWriter::note(const struct statx& x, qint64 from, qint64 to, const std::vector<quint32>& digests)
{
    const Register& r = theRegister();
    const Status s = statusFrom(x);
    if (r.folder < 0 || !s.born || !S_ISREG(s.mode))
        return;
    // The entry recordOwn or createOwnFile made, kept open from the first note on.
    if (!entry_.ok()) {
        const QByteArray name = entryName(s);
        const std::optional<Entry> e = readEntry(r.folder, name);
        if (!e)
            return;
        path_ = e->path;
        entry_ = Fd(::openat(r.folder, name.constData(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC));
    }
    if (digests.empty())
        from = to = -1;
    if (entry_.ok() && writeAll(entry_.get(), entryBytes(s, true, from, to, path_, digests), 0)) {
        noted_ = s.size;
        notedChange_ = s.changed;
        notedBytes_ = from == s.size && to == s.size;
    }
}

bool OwnFileWriter::notedAsItIs(const struct statx& x) const
{
    return notedBytes_ && qint64(x.stx_size) == noted_ && sameTime(x.stx_ctime, notedChange_);
}

bool OwnFileWriter::write(QByteArrayView bytes, std::optional<off_t> at)
{
    const off_t from = at ? *at : ::lseek(fd_, 0, SEEK_CUR);
    struct statx x {};
    // Noted before it is made when it adds to the end of the file: the digest of every length a
    // kill in its middle may leave.
    std::vector<quint32> digests;
    if (from >= 0 && status(x) && from == off_t(x.stx_size) && knowUpTo(from)) {
        const std::vector<qint64> cuts = cutsOf(from, from + bytes.size());
        digests.reserve(cuts.size());
        uLong crc = crc_;
        for (size_t i = 0; i < cuts.size(); ++i) {
            if (i > 0)
                crc = ::crc32(crc, reinterpret_cast<const Bytef*>(bytes.data() + (cuts[i - 1] - from)),
                              uInt(cuts[i] - cuts[i - 1]));
            digests.push_back(quint32(crc));
        }
        note(x, from, from + bytes.size(), digests);
    }
    const bool written = at ? writeAll(fd_, bytes, at) : writeAll(fd_, bytes);
    const int error = errno;
    if (written && !digests.empty()) {
        const std::vector<qint64> cuts = cutsOf(from, from + bytes.size());
        for (size_t i = 1; i < cuts.size(); ++i) {
            if (cuts[i] % kMarkEvery == 0)
                marks_.push_back(digests[i]);
        }
        known_ = from + bytes.size();
        crc_ = digests.back();
    } else {
        forgetFrom(std::max<off_t>(from, 0));
    }
    noteWritten();
    errno = error;
    return written;
}

bool OwnFileWriter::change(const std::function<bool()>& change)
{
    // Its bytes noted as they are: a kill after the change leaves a file that they still tell.
    struct statx x {};
    if (status(x) && !notedAsItIs(x) && knowUpTo(off_t(x.stx_size)))
        note(x, qint64(x.stx_size), qint64(x.stx_size), {crc_});
    return change();
}

void OwnFileWriter::noteWritten()
{
    // The digest of the file as it is, its bytes read back from where they are not known (what
    // another library appended): should the change time move later (a hard link, a chmod), the
    // bytes still tell the file as its writer left it.
    struct statx x {};
    if (!status(x) || notedAsItIs(x))
        return;
    if (knowUpTo(off_t(x.stx_size)))
        note(x, qint64(x.stx_size), qint64(x.stx_size), {crc_});
    else
        note(x);
}

Fd createOwnFile(const QString& path)
{
    Fd fd = createHeld(path);
    if (fd.ok())
        record(fd.get(), path);
    return fd;
}

bool removeOwnFile(const Fd& held, const QString& path)
{
    if (held.ok())
        forgetOwn(held.get());
    return removeHeld(held, path);
}

bool removeDeadOwnFile(const QString& path)
{
    const int folder = registerFolder();
    const QByteArray name = absolute(path);
    Status s;
    if (folder < 0 || !statusOf(AT_FDCWD, name.constData(), AT_SYMLINK_NOFOLLOW, s))
        return false;
    const Fate fate = removeIfDead(name);
    if (fate != Fate::Held) {
        // The entry of the file that was there, if it was the one recorded under this name.
        const std::optional<Entry> e = readEntry(folder, entryName(s));
        if (e && e->path == name)
            drop(folder, entryName(s));
    }
    return fate == Fate::Removed;
}

void removeDeadOwnFiles(const QString& folder)
{
    const int registre = registerFolder();
    if (registre < 0)
        return;
    const QByteArray within = absolute(folder) + '/';
    for (const QByteArray& entry : entries(registre)) {
        bool halfWritten = false;
        const std::optional<Entry> e = readEntry(registre, entry, &halfWritten);
        if (halfWritten)
            continue;
        Status s;
        // The entry's own name says which thing was made: another one under that name is not it.
        const bool there = e && statusOf(AT_FDCWD, e->path.constData(), AT_SYMLINK_NOFOLLOW, s)
                           && entryName(s) == entry && s.born && sameTime(s.birth, e->birth);
        if (!there) {
            drop(registre, entry);
            continue;
        }
        if (e->size < 0 || !e->path.startsWith(within) || e->path.indexOf('/', within.size()) >= 0)
            continue;
        if (removeIfDead(e->path) != Fate::Held)
            drop(registre, entry);
    }
}

} // namespace winapi
