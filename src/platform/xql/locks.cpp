#include "xql/locks.h"

#include "xql/status.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xql {
namespace {

constexpr qint64 kChangeLock = 0;
constexpr int kBusyWaitMs = 3000;   // as long as SQLite's busy wait on the files

// The holds: a lock byte per listed name below the record locks, and the list's own lock.
constexpr qint64 kHoldLocks = qint64(1) << 39;
constexpr qint64 kListLock = kHoldLocks - 1;
// The file's content: the count of names listed, then one entry per name: its state byte and
// its key (NUL-padded).
constexpr off_t kCountAt = 8;
constexpr off_t kEntriesAt = 4096;
constexpr int kEntrySize = 64;
constexpr int kMaxKey = kEntrySize - 1;
constexpr int kMaxNames = 8192;
constexpr size_t kMapSize = kEntriesAt + size_t(kMaxNames) * kEntrySize;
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

} // namespace

RecordLocks::Mapping::~Mapping()
{
    if (at)
        ::munmap(at, kMapSize);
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
    // folder's mode. The list's room is reserved once (a sparse file), so that the mapping
    // never reaches past its end.
    struct stat st = {};
    const mode_t mode = sharedMode(folder);
    if (::fstat(fd_, &st) != 0 || (st.st_uid == ::geteuid() && (st.st_mode & mode) != mode && ::fchmod(fd_, st.st_mode | mode) != 0)
        || (st.st_size < static_cast<off_t>(kMapSize) && ::ftruncate(fd_, static_cast<off_t>(kMapSize)) != 0)) {
        openError_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    void* at = ::mmap(nullptr, kMapSize, PROT_READ, MAP_SHARED, fd_, 0);
    if (at == MAP_FAILED) {
        openError_ = errno;
        ::close(fd_);
        fd_ = -1;
        return;
    }
    map_.at = at;
}

RecordLocks::~RecordLocks()
{
    // Holds that end with the session unmarked leave nothing for the others to look at.
    for (const auto& [slot, count] : tables_)
        if ((stateOf(slot) & kMarkBits) == 0)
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

quint32 RecordLocks::listed() const
{
    if (!map_.at)
        return 0;
    const auto* count = reinterpret_cast<const std::atomic<quint32>*>(static_cast<const char*>(map_.at) + kCountAt);
    return std::min<quint32>(count->load(std::memory_order_acquire), kMaxNames);
}

quint8 RecordLocks::stateOf(int slot) const
{
    const auto* state = reinterpret_cast<const std::atomic<quint8>*>(static_cast<const char*>(map_.at) + kEntriesAt
                                                                      + qint64(slot) * kEntrySize);
    return state->load(std::memory_order_acquire);
}

int RecordLocks::findKey(const QByteArray& key, quint32 count) const
{
    if (!map_.at)
        return -1;
    for (quint32 i = 0; i < count; ++i) {
        const char* entry = static_cast<const char*>(map_.at) + kEntriesAt + qint64(i) * kEntrySize + 1;
        if (std::memcmp(entry, key.constData(), size_t(key.size())) == 0 && (key.size() == kMaxKey || entry[key.size()] == 0))
            return static_cast<int>(i);
    }
    return -1;
}

int RecordLocks::slotOf(const QString& name) const
{
    const quint32 count = listed();
    if (count != seen_) {
        // Names listed since: those looked up in vain are looked up again.
        for (auto it = slots_.begin(); it != slots_.end();)
            it = it.value() < 0 ? slots_.erase(it) : std::next(it);
        seen_ = count;
    }
    if (const auto it = slots_.constFind(name); it != slots_.constEnd())
        return it.value();
    const int slot = findKey(holdKey(name), count);
    slots_.insert(name, slot);
    return slot;
}

int16_t RecordLocks::listName(const QByteArray& key, int& slot)
{
    if (key.isEmpty() || key.size() > kMaxKey || !lockWithin(fd_, kListLock))
        return kEngineFailure;
    const quint32 count = listed();
    slot = findKey(key, count);
    bool ok = slot >= 0;
    if (!ok && count < kMaxNames) {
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
    const bool settled = mark != HoldMark::Reads && writeState(slot, 0, mark != HoldMark::None);
    setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
    return settled;
}

int16_t RecordLocks::holdTable(const QString& name)
{
    if (fd_ < 0)
        return kEngineFailure;
    int slot = slotOf(name);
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
    // Shown before the holder waits for the writes in progress (Session::holdTable): a write
    // that found the state clear ends before the hold's answer.
    if (!writeState(slot, stateOf(slot) | kHeldFlag, false)) {
        setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
        return kEngineFailure;
    }
    tables_[slot] = 1;
    return kOk;
}

bool RecordLocks::markTable(const QString& name, HoldMark mark)
{
    const int slot = slotOf(name);
    return slot >= 0 && tables_.count(slot) > 0 && writeState(slot, kHeldFlag | static_cast<quint8>(mark), true);
}

void RecordLocks::releaseTable(const QString& name)
{
    const int slot = slotOf(name);
    auto it = tables_.find(slot);
    if (it == tables_.end() || --it->second > 0)
        return;
    tables_.erase(it);
    if ((stateOf(slot) & kMarkBits) == 0)
        writeState(slot, 0, false);
    setLock(fd_, kHoldLocks + slot, F_UNLCK, F_OFD_SETLK);
}

bool RecordLocks::holdsTable(const QString& name) const
{
    return !tables_.empty() && tables_.count(slotOf(name)) > 0;
}

bool RecordLocks::tableHeldByOther(const QString& name) const
{
    const int slot = slotOf(name);
    if (slot < 0 || tables_.count(slot) > 0)
        return false;
    const quint8 state = stateOf(slot);
    if (state == 0)
        return false;
    if (static_cast<HoldMark>(state & kMarkBits) == HoldMark::Reads || heldElsewhere(fd_, kHoldLocks + slot))
        return true;
    return !const_cast<RecordLocks*>(this)->settleWhereMet(slot);
}

bool RecordLocks::tableReadHeldByOther(const QString& name) const
{
    const int slot = slotOf(name);
    return slot >= 0 && tables_.count(slot) == 0
           && static_cast<HoldMark>(stateOf(slot) & kMarkBits) == HoldMark::Reads;
}

void RecordLocks::settleHolds()
{
    const quint32 count = listed();
    for (quint32 i = 0; i < count; ++i) {
        const int slot = static_cast<int>(i);
        if (tables_.count(slot) > 0 || stateOf(slot) == 0)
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
