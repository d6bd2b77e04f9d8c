#include "xql/locks.h"

#include "xql/status.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xql {
namespace {

constexpr qint64 kChangeLock = 0;
constexpr int kBusyWaitMs = 3000;   // as long as SQLite's busy wait on the files

qint64 offsetOf(int16_t file, qint64 rowid)
{
    return (static_cast<qint64>(static_cast<uint16_t>(file)) << 40) | (rowid & ((qint64(1) << 40) - 1));
}

// The name of a table's hold file: the name in capitals, any character but a letter, a digit,
// "_" or "$" written as %XX, so that two names never share a file and none leaves the folder.
QString holdKey(const QString& name)
{
    return QString::fromLatin1(name.trimmed().toUpper().toUtf8().toPercentEncoding("_$"));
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

RecordLocks::RecordLocks(const QString& folder) : folder_(folder)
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
    for (const auto& [key, fd] : holdFiles_)
        ::close(fd);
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

int RecordLocks::holdFile(const QString& name, bool make) const
{
    const QString key = holdKey(name);
    if (auto it = holdFiles_.find(key); it != holdFiles_.end())
        return it->second;
    const QDir folder(folder_);
    if (make)
        ::mkdir(QFile::encodeName(folder.filePath(kHoldFolder)).constData(), 0777);   // there already, or made
    const QByteArray path = QFile::encodeName(folder.filePath(QString::fromLatin1(kHoldFolder) + u'/' + key));
    const int fd = ::open(path.constData(), O_RDWR | O_CLOEXEC | (make ? O_CREAT : 0), 0666);
    if (fd >= 0)
        holdFiles_[key] = fd;   // never removed: the file stays the table's for good
    return fd;
}

HoldMark RecordLocks::markSeen(const QString& name, bool& lockedByOther) const
{
    lockedByOther = false;
    if (holdsTable(name))
        return HoldMark::None;
    const int fd = holdFile(name, false);
    if (fd < 0)
        return HoldMark::None;
    lockedByOther = heldElsewhere(fd, 0);
    struct stat st = {};
    if (::fstat(fd, &st) != 0)
        return HoldMark::Reads;   // unreadable: taken as the strongest
    return static_cast<HoldMark>(std::min<qint64>(st.st_size, static_cast<qint64>(HoldMark::Reads)));
}

int16_t RecordLocks::holdTable(const QString& name)
{
    const QString key = holdKey(name);
    if (auto it = tables_.find(key); it != tables_.end()) {
        ++it->second;
        return kOk;
    }
    const int fd = holdFile(name, true);
    if (fd < 0)
        return kEngineFailure;
    if (setLock(fd, 0, F_WRLCK, F_OFD_SETLK) != 0)
        return kFileLocked;
    tables_[key] = 1;
    return kOk;
}

bool RecordLocks::markTable(const QString& name, HoldMark mark)
{
    const int fd = holdsTable(name) ? holdFile(name, false) : -1;
    return fd >= 0 && ::ftruncate(fd, static_cast<off_t>(mark)) == 0 && ::fdatasync(fd) == 0;
}

void RecordLocks::releaseTable(const QString& name)
{
    auto it = tables_.find(holdKey(name));
    if (it == tables_.end() || --it->second > 0)
        return;
    tables_.erase(it);
    setLock(holdFile(name, false), 0, F_UNLCK, F_OFD_SETLK);
}

bool RecordLocks::holdsTable(const QString& name) const
{
    return tables_.count(holdKey(name)) > 0;
}

bool RecordLocks::tableHeldByOther(const QString& name) const
{
    bool locked = false;
    return markSeen(name, locked) != HoldMark::None || locked;
}

bool RecordLocks::tableReadHeldByOther(const QString& name) const
{
    bool locked = false;
    return markSeen(name, locked) == HoldMark::Reads;
}

void RecordLocks::settleHolds()
{
    const QDir holds(QDir(folder_).filePath(kHoldFolder));
    for (const QString& key : holds.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (tables_.count(key) > 0)
            continue;
        // Through a description of its own: a lock taken there means that nobody holds the table.
        const int fd = ::open(QFile::encodeName(holds.filePath(key)).constData(), O_RDWR | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st = {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0 && setLock(fd, 0, F_WRLCK, F_OFD_SETLK) == 0
            && ::ftruncate(fd, 0) == 0)
            ::fdatasync(fd);
        ::close(fd);   // frees its lock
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
