#include "xql/locks.h"

#include "xql/sqlitedb.h"
#include "xql/status.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <atomic>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace xql {
namespace {

constexpr qint64 kChangeLock = 0;

// On the folder: the change lock at 0, the record locks from 2^40 (a table's number, then its
// row's), the holds from 2^57 (two bytes a table, at a place its name gives). On the lock file:
// the list's lock.
constexpr int kRowBits = 40;
constexpr qint64 kHoldLocks = qint64(1) << 57;
constexpr quint64 kHoldPlaces = quint64(1) << 55;
constexpr qint64 kListLock = 0;
// The lock file's content: the count of entries used and a count that grows each time an
// entry is given to a name, then one entry per table: its state byte and its key (NUL-padded).
// Read through a read-only mapping; a user who cuts the file short by hand makes a read of the
// lost pages fault (SIGBUS), which the guard below turns into zero pages and a note that the
// reader checks.
constexpr off_t kCountAt = 8;
[[maybe_unused]] constexpr off_t kGenerationAt = 12; // the layout's; read by no one yet
constexpr off_t kEntriesAt = 4096;
constexpr int kEntrySize = 64;
constexpr int kMaxKey = kEntrySize - 1;
constexpr int kMaxNames = 8192;   // tables held or marked at once
constexpr size_t kRoomSize = kEntriesAt + size_t(kMaxNames) * kEntrySize;
// The state byte: the mark, and a flag that a session holds the table.
constexpr quint8 kMarkBits = 3;
constexpr quint8 kHeldFlag = 4;

qint64 offsetOf(int16_t file, qint64 rowid)
{
    return ((static_cast<qint64>(static_cast<uint16_t>(file)) + 1) << kRowBits) | (rowid & ((qint64(1) << kRowBits) - 1));
}

// A table's key in the list: its name in capitals.
QByteArray holdKey(const QString& name)
{
    return name.trimmed().toUpper().toUtf8();
}

// The table's hold lock; the byte after it is its exchange's. Two names share one place only
// by a chance of one in 2^55 a pair, which then makes one wait for the other.
qint64 holdLockOf(const QByteArray& key)
{
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256);
    return kHoldLocks + 2 * static_cast<qint64>(qFromLittleEndian<quint64>(digest.constData()) % kHoldPlaces);
}

int setLock(int fd, qint64 offset, short type, int cmd)
{
    struct flock fl = {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fl.l_pid = 0;
    return fcntl(fd, cmd, &fl);
}

// Why a lock was not had: `busy`, or 46 when this user may take none (a user who may not
// write the dictionary file meets the locks but takes none).
int16_t refusal(int error, int16_t busy)
{
    return error == EACCES ? kAccessDenied : busy;
}

// Polled rather than waited on: the holder may be another session of this program.
bool lockWithin(int fd, qint64 offset)
{
    return pollWithin(kBusyWaitMs, [&] { return setLock(fd, offset, F_WRLCK, F_OFD_SETLK) == 0 ? 0 : EAGAIN; }) == 0;
}

bool writeAll(int fd, const void* bytes, size_t size, off_t at)
{
    return ::pwrite(fd, bytes, size, at) == static_cast<ssize_t>(size);
}

// The mode the folder gives its users, for the lock file: whoever may write in the folder
// must be able to take its locks.
mode_t sharedMode(const QString& folder)
{
    struct stat st = {};
    if (::stat(QFile::encodeName(folder).constData(), &st) != 0)
        return 0600;
    return (st.st_mode & 0666) | 0600;
}

// The mappings of the program's lock files, for the bus error handler: a fault inside one gets a
// zero page in place of what the file lost, and the mapping's `cut` note. A handler serves the
// whole program, so its table is the program's; any other fault goes to the handler that was
// there before (or to the default action).
struct Guard {
    std::atomic<char*> at{nullptr};
    std::atomic<bool> cut{false};
};
constexpr int kGuards = 256;

Guard* guards()
{
    static Guard table[kGuards];
    return table;
}

struct sigaction& previousAction()
{
    static struct sigaction previous = {};
    return previous;
}

size_t pageSize()
{
    static const size_t size = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

void onBusError(int signal, siginfo_t* info, void* context)
{
    char* const address = static_cast<char*>(info->si_addr);
    for (int i = 0; i < kGuards && info->si_code > 0; ++i) {
        Guard& g = guards()[i];
        char* const at = g.at.load(std::memory_order_acquire);
        if (!at || address < at || address >= at + kRoomSize)
            continue;
        void* page = at + ((address - at) & ~static_cast<std::ptrdiff_t>(pageSize() - 1));
        if (::mmap(page, pageSize(), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0) == MAP_FAILED)
            break;
        g.cut.store(true, std::memory_order_release);
        return;
    }
    const struct sigaction& previous = previousAction();
    if ((previous.sa_flags & SA_SIGINFO) && previous.sa_sigaction) {
        previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler != SIG_DFL && previous.sa_handler != SIG_IGN) {
        previous.sa_handler(signal);
        return;
    }
    // The default action, as without this handler: the fault comes again once it returns.
    ::sigaction(SIGBUS, &previous, nullptr);
    if (info->si_code <= 0)
        ::raise(signal);
}

// The lock file mapped and guarded; null when the mapping or a guard could not be had.
Guard* guardMapping(int fd, char*& at)
{
    static std::once_flag installed;
    std::call_once(installed, [] {
        struct sigaction action = {};
        action.sa_sigaction = onBusError;
        action.sa_flags = SA_SIGINFO | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGBUS, &action, &previousAction());
    });
    void* mapped = ::mmap(nullptr, kRoomSize, PROT_READ, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    for (int i = 0; i < kGuards; ++i) {
        char* expected = nullptr;
        if (guards()[i].at.compare_exchange_strong(expected, static_cast<char*>(mapped))) {
            guards()[i].cut.store(false);
            at = static_cast<char*>(mapped);
            return &guards()[i];
        }
    }
    ::munmap(mapped, kRoomSize);
    return nullptr;
}

} // namespace

RecordLocks::Mapping::~Mapping()
{
    if (!at)
        return;
    static_cast<Guard*>(guard)->at.store(nullptr, std::memory_order_release);
    ::munmap(at, kRoomSize);
}


RecordLocks::RecordLocks(const QString& folder, const QString& dictionary)
    : place_(folder, dictionary)
{
    const QByteArray path = QDir(folder).filePath(kLockFile).toLocal8Bit();
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        openError_ = errno;
        return;
    }
    // Made by this user under a narrower umask (or by an older version): widened to the
    // folder's mode. The list's room is reserved once (a sparse file); a file cut short by hand
    // gets it back at the next login.
    struct stat st = {};
    const mode_t mode = sharedMode(folder);
    if (::fstat(fd_, &st) != 0 || (st.st_uid == ::geteuid() && (st.st_mode & mode) != mode && ::fchmod(fd_, st.st_mode | mode) != 0)
        || (st.st_size < static_cast<off_t>(kRoomSize) && ::ftruncate(fd_, static_cast<off_t>(kRoomSize)) != 0)) {
        openError_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    map_.guard = guardMapping(fd_, map_.at);
    if (!map_.guard) {
        openError_ = errno ? errno : ENOMEM;
        ::close(fd_);
        fd_ = -1;
    }
}

bool RecordLocks::mappedWhole() const
{
    auto* guard = static_cast<Guard*>(map_.guard);
    if (!guard->cut.load(std::memory_order_acquire))
        return true;
    // Cut short once: the file read again once a login gave it its room back.
    struct stat st = {};
    if (::fstat(fd_, &st) != 0 || st.st_size < static_cast<off_t>(kRoomSize)
        || ::mmap(map_.at, kRoomSize, PROT_READ, MAP_SHARED | MAP_FIXED, fd_, 0) == MAP_FAILED)
        return false;
    guard->cut.store(false, std::memory_order_release);
    return true;
}

RecordLocks::~RecordLocks()
{
    // Holds that end with the session unmarked leave nothing for the others to look at; the
    // description's locks go with it (lockplace.h).
    for (const auto& [key, held] : tables_) {
        Name& n = nameOf(QString::fromUtf8(key));
        quint8 state = 0;
        if (entryState(n, state) && (state & kMarkBits) == 0 && state != 0)
            writeState(key, 0, false);
    }
    if (fd_ >= 0)
        ::close(fd_);
}

RecordLocks::Name& RecordLocks::nameOf(const QString& name) const
{
    auto it = names_.find(name);
    if (it == names_.end()) {
        Name n;
        n.key = holdKey(name);
        n.lock = holdLockOf(n.key);
        it = names_.emplace(name, std::move(n)).first;
    }
    return it->second;
}

int16_t RecordLocks::take(std::map<qint64, int>& counts, qint64 off, int16_t busy)
{
    if (!valid())
        return kEngineFailure;
    if (auto it = counts.find(off); it != counts.end()) {
        ++it->second;
        return kOk;
    }
    if (const int error = place_.take(off))
        return refusal(error, busy);
    counts[off] = 1;
    return kOk;
}

void RecordLocks::give(std::map<qint64, int>& counts, qint64 off)
{
    auto it = counts.find(off);
    if (it == counts.end() || --it->second > 0)
        return;
    counts.erase(it);
    place_.give(off);
}

int16_t RecordLocks::lock(int16_t file, qint64 rowid)
{
    return take(held_, offsetOf(file, rowid), kRecordLocked);
}

void RecordLocks::unlock(int16_t file, qint64 rowid)
{
    give(held_, offsetOf(file, rowid));
}

void RecordLocks::unlockAll()
{
    for (const auto& [off, count] : held_)
        place_.give(off);
    held_.clear();
}

bool RecordLocks::heldByOther(int16_t file, qint64 rowid) const
{
    return place_.heldElsewhere(offsetOf(file, rowid));
}

bool RecordLocks::readAt(void* into, size_t size, off_t at) const
{
    cutShort_ = fd_ < 0 || !mappedWhole();
    if (!cutShort_) {
        std::memcpy(into, map_.at + at, size);
        std::atomic_thread_fence(std::memory_order_acquire);
        cutShort_ = static_cast<Guard*>(map_.guard)->cut.load(std::memory_order_acquire);
    }
    if (cutShort_) {
        // The list is gone: the names are looked up again once the file has its room back.
        for (auto& [name, n] : names_)
            n.looked = false;
    }
    return !cutShort_;
}

int RecordLocks::findKey(const QByteArray& key, quint32 count, int* free) const
{
    if (free)
        *free = -1;
    if (count == 0)
        return -1;
    QByteArray entries(qsizetype(count) * kEntrySize, '\0');
    if (!readAt(entries.data(), size_t(entries.size()), kEntriesAt))
        return -1;
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = entries.constData() + qint64(i) * kEntrySize;
        if (std::memcmp(entry + 1, key.constData(), size_t(key.size())) == 0 && (key.size() == kMaxKey || entry[1 + key.size()] == 0))
            return static_cast<int>(i);
        if (free && *free < 0 && entry[0] == 0)
            *free = static_cast<int>(i);
    }
    return -1;
}

bool RecordLocks::entryState(Name& n, quint8& state) const
{
    state = 0;
    quint32 head[2] = {};
    if (!readAt(head, sizeof head, kCountAt))
        return false;
    const quint32 count = std::min<quint32>(head[0], kMaxNames);
    if (!n.looked || n.generation != head[1]) {
        // Entries were given to names since: the table's is looked for again.
        n.entry = findKey(n.key, count);
        if (cutShort_)
            return false;
        n.generation = head[1];
        n.looked = true;
    }
    return n.entry < 0 || quint32(n.entry) >= count || readAt(&state, 1, kEntriesAt + off_t(n.entry) * kEntrySize);
}

bool RecordLocks::writeState(const QByteArray& key, quint8 state, bool sync)
{
    if (fd_ < 0 || key.isEmpty() || key.size() > kMaxKey || !lockWithin(fd_, kListLock))
        return false;
    quint32 head[2] = {};
    bool ok = readAt(head, sizeof head, kCountAt);
    const quint32 count = std::min<quint32>(head[0], kMaxNames);
    int free = -1;
    int entry = ok ? findKey(key, count, &free) : -1;
    ok = ok && !cutShort_;
    if (ok && entry < 0 && state != 0) {
        // An entry left by a table neither held nor marked any more, or one more: its key
        // first, then the counts that show it.
        entry = free >= 0 ? free : count < quint32(kMaxNames) ? int(count) : -1;
        QByteArray bytes(kEntrySize, '\0');
        std::memcpy(bytes.data() + 1, key.constData(), size_t(key.size()));
        const quint32 counts[2] = {std::max(count, quint32(entry) + 1), head[1] + 1};
        ok = entry >= 0 && writeAll(fd_, bytes.constData(), kEntrySize, kEntriesAt + off_t(entry) * kEntrySize)
             && writeAll(fd_, counts, sizeof counts, kCountAt);
    }
    if (ok && entry >= 0)
        ok = writeAll(fd_, &state, 1, kEntriesAt + off_t(entry) * kEntrySize) && (!sync || ::fdatasync(fd_) == 0);
    setLock(fd_, kListLock, F_UNLCK, F_OFD_SETLK);
    return ok;
}

bool RecordLocks::settleWhereMet(Name& n)
{
    // Under the table's hold, which only a holder takes: nobody else writes its entry meanwhile.
    if (place_.take(n.lock) != 0)
        return false;
    quint8 state = 0;
    const bool settled = entryState(n, state) && static_cast<HoldMark>(state & kMarkBits) != HoldMark::Reads
                         && (state == 0 || writeState(n.key, 0, (state & kMarkBits) != 0));
    place_.give(n.lock);
    return settled;
}

bool RecordLocks::leftBehind(Name& n, quint8 state, bool reads) const
{
    if (state == 0)
        return false;
    if (static_cast<HoldMark>(state & kMarkBits) == HoldMark::Reads) {
        if (!place_.heldElsewhere(n.lock))
            abandoned_ = true;
        return true;
    }
    return !reads && !const_cast<RecordLocks*>(this)->settleWhereMet(n);
}

int16_t RecordLocks::holdTable(const QString& name)
{
    if (!valid())
        return kEngineFailure;
    Name& n = nameOf(name);
    if (n.key.isEmpty() || n.key.size() > kMaxKey)
        return kEngineFailure;
    if (auto it = tables_.find(n.key); it != tables_.end()) {
        ++it->second.count;
        return kOk;
    }
    if (const int error = place_.take(n.lock))
        return refusal(error, kFileLocked);
    // Listed before the holder waits for the writes in progress (Session::holdTable): a
    // transaction that keeps the table file's write lock reads the list alone.
    quint8 state = 0;
    if (!entryState(n, state) || !writeState(n.key, state | kHeldFlag, false)) {
        place_.give(n.lock);
        return kEngineFailure;
    }
    tables_[n.key] = Held{1, false};
    return kOk;
}

bool RecordLocks::markTable(const QString& name, HoldMark mark)
{
    Name& n = nameOf(name);
    const auto it = tables_.find(n.key);
    if (it == tables_.end())
        return false;
    // The exchange's byte is taken before the list shows the mark, and let go after.
    const bool reads = mark == HoldMark::Reads;
    if (reads && !it->second.reads && place_.take(n.lock + 1) != 0)
        return false;
    const bool ok = writeState(n.key, kHeldFlag | static_cast<quint8>(mark), reads);
    const bool nowReads = ok ? reads : it->second.reads;
    if (!nowReads && (reads || it->second.reads))
        place_.give(n.lock + 1);
    it->second.reads = nowReads;
    return ok;
}

void RecordLocks::releaseTable(const QString& name)
{
    Name& n = nameOf(name);
    const auto it = tables_.find(n.key);
    if (it == tables_.end() || --it->second.count > 0)
        return;
    // Unmarked, the entry goes to the next name; a mark stays as it is.
    quint8 state = 0;
    if (entryState(n, state) && state != 0)
        writeState(n.key, state & kMarkBits, false);
    place_.give(n.lock);
    if (it->second.reads)
        place_.give(n.lock + 1);
    tables_.erase(it);
}

bool RecordLocks::holdsTable(const QString& name) const
{
    return !tables_.empty() && tables_.count(nameOf(name).key) > 0;
}

bool RecordLocks::tableHeldByOther(const QString& name, bool writeLockKept) const
{
    Name& n = nameOf(name);
    quint8 state = 0;
    if (!entryState(n, state))
        return true;   // cut short: no mark can be read
    if (!tables_.empty() && tables_.count(n.key) > 0)
        return false;
    if (writeLockKept && state == 0)
        return false;
    return place_.heldElsewhere(n.lock, 2) || leftBehind(n, state, false);
}

bool RecordLocks::tableReadHeldByOther(const QString& name) const
{
    Name& n = nameOf(name);
    quint8 state = 0;
    if (!entryState(n, state))
        return true;
    if (!tables_.empty() && tables_.count(n.key) > 0)
        return false;
    return place_.heldElsewhere(n.lock + 1) || leftBehind(n, state, true);
}

bool RecordLocks::abandonedHoldMet()
{
    return std::exchange(abandoned_, false);
}

void RecordLocks::settleHolds()
{
    quint32 head[2] = {};
    if (!readAt(head, sizeof head, kCountAt))
        return;
    const quint32 count = std::min<quint32>(head[0], kMaxNames);
    QByteArray entries(qsizetype(count) * kEntrySize, '\0');
    if (count == 0 || !readAt(entries.data(), size_t(entries.size()), kEntriesAt))
        return;
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = entries.constData() + qint64(i) * kEntrySize;
        const QByteArray key(entry + 1, qsizetype(::strnlen(entry + 1, kMaxKey)));
        if (entry[0] == 0 || key.isEmpty() || tables_.count(key) > 0)
            continue;
        // A lock taken here means that nobody holds the table.
        const qint64 lock = holdLockOf(key);
        if (place_.take(lock) != 0)
            continue;
        writeState(key, 0, true);
        place_.give(lock);
    }
}

bool RecordLocks::tryLockChanges()
{
    if (changes_)
        return true;
    changes_ = valid() && place_.take(kChangeLock) == 0;
    return changes_;
}

int16_t RecordLocks::lockChanges()
{
    if (!valid())
        return kEngineFailure;
    if (changes_)
        return kOk;
    const int error = place_.takeWithin(kChangeLock, kBusyWaitMs);
    changes_ = error == 0;
    return changes_ ? kOk : refusal(error, kFileLocked);
}

void RecordLocks::unlockChanges()
{
    if (changes_)
        place_.give(kChangeLock);
    changes_ = false;
}

} // namespace xql
