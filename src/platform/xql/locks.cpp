#include "xql/locks.h"

#include "xql/status.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace xql {
namespace {

constexpr qint64 kChangeLock = 0;
constexpr int kBusyWaitMs = 3000;   // as long as SQLite's busy wait on the files

qint64 offsetOf(int16_t file, qint64 rowid)
{
    return (static_cast<qint64>(static_cast<uint16_t>(file)) << 40) | (rowid & ((qint64(1) << 40) - 1));
}

// Above every record's byte: the same number in every program (FNV-1a of the name in capitals).
qint64 tableOffset(const QString& name)
{
    quint32 h = 2166136261u;
    for (const char c : name.trimmed().toUpper().toUtf8()) {
        h ^= static_cast<quint8>(c);
        h *= 16777619u;
    }
    return (qint64(1) << 56) | h;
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

} // namespace

RecordLocks::RecordLocks(const QString& folder)
{
    const QByteArray path = QDir(folder).filePath(kLockFile).toLocal8Bit();
    fd_ = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0)
        openError_ = errno;
}

RecordLocks::~RecordLocks()
{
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

int16_t RecordLocks::holdTable(const QString& name)
{
    return take(tables_, tableOffset(name), kFileLocked);
}

void RecordLocks::releaseTable(const QString& name)
{
    give(tables_, tableOffset(name));
}

bool RecordLocks::tableHeldByOther(const QString& name) const
{
    return heldElsewhere(fd_, tableOffset(name));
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
    // Polled rather than waited on: the holder may be another session of this program.
    const QDeadlineTimer deadline(kBusyWaitMs);
    while (!tryLockChanges()) {
        if (deadline.hasExpired())
            return kFileLocked;
        QThread::msleep(10);
    }
    return kOk;
}

void RecordLocks::unlockChanges()
{
    if (changes_)
        setLock(fd_, kChangeLock, F_UNLCK, F_OFD_SETLK);
    changes_ = false;
}

} // namespace xql
