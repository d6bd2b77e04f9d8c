#include "xql/locks.h"

#include "xql/status.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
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
constexpr int kBusyWaitMs = 3000;   // as long as SQLite's busy wait on the files

// The holds: a lock byte per listed name below the record locks, and the list's own lock.
constexpr qint64 kHoldLocks = qint64(1) << 39;
constexpr qint64 kListLock = kHoldLocks - 1;
// The file's content: the count of names listed, then one entry per name: its state byte and
// its key (NUL-padded). Read through a read-only mapping, so that a statement makes no call to
// the system; a user who cuts the file short by hand makes a read of the lost pages fault
// (SIGBUS), which the guard below turns into zero pages and a note that the reader checks.
constexpr off_t kCountAt = 8;
constexpr off_t kEntriesAt = 4096;
constexpr int kEntrySize = 64;
constexpr int kMaxKey = kEntrySize - 1;
constexpr int kMaxNames = 8192;
constexpr size_t kRoomSize = kEntriesAt + size_t(kMaxNames) * kEntrySize;
// The state byte: the mark, and a flag that a session holds or held the table.
constexpr quint8 kMarkBits = 3;
constexpr quint8 kHeldFlag = 4;

qint64 offsetOf(int16_t file, qint64 rowid)
{
    return (static_cast<qint64>(static_cast<uint16_t>(file)) << 40) | (rowid & ((qint64(1) << 40) - 1));
}

// A table's key in the list: its name in capitals.
QByteArray holdKey(const QString& name)
{
    return name.trimmed().toUpper().toUtf8();
}

bool heldElsewhere(int fd, qint64 offset)
{
    if (fd < 0)
        return false;
    struct flock fl = {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = offset;
    fl.l_len = 1;
    fl.l_pid = 0;
    if (fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return false;
    return fl.l_type != F_UNLCK;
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

// Polled rather than waited on: the holder may be another session of this program.
bool lockWithin(int fd, qint64 offset)
{
    const QDeadlineTimer deadline(kBusyWaitMs);
    while (setLock(fd, offset, F_WRLCK, F_OFD_SETLK) != 0) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
    return true;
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

RecordLocks::RecordLocks(const QString& folder)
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
    // Holds that end with the session unmarked leave nothing for the others to look at.
    for (const auto& [slot, count] : tables_)
        if ((stateOf(slot) & kMarkBits) == 0 && !cutShort_)
            writeState(slot, 0, false);
    if (fd_ >= 0)
        ::close(fd_);   // closing the description frees every lock it holds
}

int16_t RecordLocks::take(std::map<qint64, int>& counts, qint64 off, int16_t busy)
{
    if (fd_ < 0)
        return kEngineFailure;
    if (auto it = counts.find(off); it != counts.end()) {
        ++it->second;
        return kOk;
    }
    if (setLock(fd_, off, F_WRLCK, F_OFD_SETLK) != 0)
        return busy;
    counts[off] = 1;
    return kOk;
}

void RecordLocks::give(std::map<qint64, int>& counts, qint64 off)
{
    auto it = counts.find(off);
    if (it == counts.end() || --it->second > 0)
        return;
    counts.erase(it);
    setLock(fd_, off, F_UNLCK, F_OFD_SETLK);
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
        setLock(fd_, off, F_UNLCK, F_OFD_SETLK);
    held_.clear();
}

bool RecordLocks::heldByOther(int16_t file, qint64 rowid) const
{
    return heldElsewhere(fd_, offsetOf(file, rowid));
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
        // The list is gone: the names are looked up again once the file has its room back,
        // but for the tables this session holds, which it must still let go.
        for (auto it = slots_.begin(); it != slots_.end();)
            it = tables_.count(it.value()) > 0 ? std::next(it) : slots_.erase(it);
        for (const auto& [slot, count] : tables_)
            lost_.insert(slot);
        seen_ = 0;
    }
    return !cutShort_;
}

quint32 RecordLocks::listed() const
{
    quint32 count = 0;
    return readAt(&count, sizeof count, kCountAt) ? std::min<quint32>(count, kMaxNames) : 0;
}

quint8 RecordLocks::stateOf(int slot) const
{
    quint8 state = 0;
    return readAt(&state, 1, kEntriesAt + off_t(slot) * kEntrySize) ? state : 0;
}

int RecordLocks::findKey(const QByteArray& key, quint32 count) const
{
    if (count == 0)
        return -1;
    QByteArray entries(qsizetype(count) * kEntrySize, '\0');
    if (!readAt(entries.data(), size_t(entries.size()), kEntriesAt))
        return -1;
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = entries.constData() + qint64(i) * kEntrySize + 1;
        if (std::memcmp(entry, key.constData(), size_t(key.size())) == 0 && (key.size() == kMaxKey || entry[key.size()] == 0))
            return static_cast<int>(i);
    }
    return -1;
}

int RecordLocks::slotOf(const QString& name) const
{
    // A name keeps its number for good: only the names looked up in vain need the list.
    if (const auto it = slots_.constFind(name); it != slots_.constEnd() && it.value() >= 0)
        return it.value();
    const quint32 count = listed();
    if (cutShort_)
        return -1;
    if (count != seen_) {
        // Names listed since: those looked up in vain are looked up again.
        for (auto it = slots_.begin(); it != slots_.end();)
            it = it.value() < 0 ? slots_.erase(it) : std::next(it);
        seen_ = count;
    }
    if (const auto it = slots_.constFind(name); it != slots_.constEnd())
        return it.value();
    const int slot = findKey(holdKey(name), count);
    if (!cutShort_)
        slots_.insert(name, slot);
    return slot;
}

int16_t RecordLocks::listName(const QByteArray& key, int& slot)
{
    if (key.isEmpty() || key.size() > kMaxKey || !lockWithin(fd_, kListLock))
        return kEngineFailure;
    const quint32 count = listed();
    slot = cutShort_ ? -1 : findKey(key, count);
    bool ok = slot >= 0 && !cutShort_;
    if (!ok && !cutShort_ && count < kMaxNames) {
        // The entry first, then the count that shows it.
        QByteArray entry(kEntrySize, '\0');
        std::memcpy(entry.data() + 1, key.constData(), size_t(key.size()));
        const quint32 more = count + 1;
        ok = writeAll(fd_, entry.constData(), kEntrySize, kEntriesAt + off_t(count) * kEntrySize) && ::fdatasync(fd_) == 0
             && writeAll(fd_, &more, sizeof more, kCountAt) && ::fdatasync(fd_) == 0;
        slot = ok ? static_cast<int>(count) : -1;
    }
    setLock(fd_, kListLock, F_UNLCK, F_OFD_SETLK);
    return ok ? kOk : kEngineFailure;
}

bool RecordLocks::writeState(int slot, quint8 state, bool sync)
{
    return writeAll(fd_, &state, 1, kEntriesAt + off_t(slot) * kEntrySize) && (!sync || ::fdatasync(fd_) == 0);
}

bool RecordLocks::settleWhereMet(int slot)
{
    if (setLock(fd_, kHoldLocks + slot, F_WRLCK, F_OFD_SETLK) != 0)
        return false;
    const auto mark = static_cast<HoldMark>(stateOf(slot) & kMarkBits);
    const bool settled = !cutShort_ && mark != HoldMark::Reads && writeState(slot, 0, mark != HoldMark::None);
    setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
    return settled;
}

int16_t RecordLocks::holdTable(const QString& name)
{
    if (fd_ < 0)
        return kEngineFailure;
    int slot = slotOf(name);
    if (slot < 0 && cutShort_)
        return kEngineFailure;
    if (slot < 0) {
        if (const int16_t st = listName(holdKey(name), slot); st != kOk)
            return st;
        slots_.insert(name, slot);
    }
    if (auto it = tables_.find(slot); it != tables_.end()) {
        ++it->second;
        return kOk;
    }
    if (setLock(fd_, kHoldLocks + slot, F_WRLCK, F_OFD_SETLK) != 0)
        return kFileLocked;
    const quint8 state = stateOf(slot);
    if (cutShort_) {
        setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
        return kEngineFailure;
    }
    // Shown before the holder waits for the writes in progress (Session::holdTable): a write
    // that found the state clear ends before the hold's answer.
    if (!writeState(slot, state | kHeldFlag, false)) {
        setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
        return kEngineFailure;
    }
    tables_[slot] = 1;
    return kOk;
}

bool RecordLocks::markTable(const QString& name, HoldMark mark)
{
    const int slot = slotOf(name);
    if (slot < 0 || tables_.count(slot) == 0)
        return false;
    stateOf(slot);   // a file cut short is not written into
    return !cutShort_ && writeState(slot, kHeldFlag | static_cast<quint8>(mark), true);
}

void RecordLocks::releaseTable(const QString& name)
{
    const int slot = slotOf(name);
    auto it = tables_.find(slot);
    if (it == tables_.end() || --it->second > 0)
        return;
    tables_.erase(it);
    if ((stateOf(slot) & kMarkBits) == 0 && !cutShort_)
        writeState(slot, 0, false);
    setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
    // Held across a cut of the file: its number may be another name's once the list is made again.
    if (lost_.erase(slot) > 0)
        slots_.removeIf([slot](const auto& entry) { return entry.value() == slot; });
}

bool RecordLocks::holdsTable(const QString& name) const
{
    return !tables_.empty() && tables_.count(slotOf(name)) > 0;
}

std::optional<bool> RecordLocks::answerWithoutMark(const QString& name, int& slot, quint8& state) const
{
    // A name never held was looked up in the list just now; a file cut short holds no hold.
    slot = slotOf(name);
    if (slot < 0)
        return cutShort_;
    if (tables_.count(slot) > 0)
        return false;
    state = stateOf(slot);
    if (cutShort_)
        return true;
    return std::nullopt;
}

bool RecordLocks::tableHeldByOther(const QString& name) const
{
    int slot = -1;
    quint8 state = 0;
    if (const std::optional<bool> known = answerWithoutMark(name, slot, state))
        return *known;
    if (state == 0)
        return false;
    if (heldElsewhere(fd_, kHoldLocks + slot))
        return true;
    if (static_cast<HoldMark>(state & kMarkBits) == HoldMark::Reads) {
        abandoned_ = true;
        return true;
    }
    return !const_cast<RecordLocks*>(this)->settleWhereMet(slot);
}

bool RecordLocks::tableReadHeldByOther(const QString& name) const
{
    int slot = -1;
    quint8 state = 0;
    if (const std::optional<bool> known = answerWithoutMark(name, slot, state))
        return *known;
    if (static_cast<HoldMark>(state & kMarkBits) != HoldMark::Reads)
        return false;
    if (!heldElsewhere(fd_, kHoldLocks + slot))
        abandoned_ = true;
    return true;
}

bool RecordLocks::abandonedHoldMet()
{
    return std::exchange(abandoned_, false);
}

void RecordLocks::settleHolds()
{
    const quint32 count = listed();
    for (quint32 i = 0; i < count; ++i) {
        const int slot = static_cast<int>(i);
        if (tables_.count(slot) > 0 || stateOf(slot) == 0 || cutShort_)
            continue;
        // A lock taken here means that nobody holds the table.
        if (setLock(fd_, kHoldLocks + slot, F_WRLCK, F_OFD_SETLK) != 0)
            continue;
        writeState(slot, 0, true);
        setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
    }
}

bool RecordLocks::tryLockChanges()
{
    if (changes_)
        return true;
    changes_ = fd_ >= 0 && setLock(fd_, kChangeLock, F_WRLCK, F_OFD_SETLK) == 0;
    return changes_;
}

int16_t RecordLocks::lockChanges()
{
    if (fd_ < 0)
        return kEngineFailure;
    if (changes_)
        return kOk;
    changes_ = lockWithin(fd_, kChangeLock);
    return changes_ ? kOk : kFileLocked;
}

void RecordLocks::unlockChanges()
{
    if (changes_)
        setLock(fd_, kChangeLock, F_UNLCK, F_OFD_SETLK);
    changes_ = false;
}

} // namespace xql
