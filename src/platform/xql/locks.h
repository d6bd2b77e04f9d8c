#pragma once
// Record locks shared by every program on a database folder: open-file-description locks
// (F_OFD_SETLK) on one byte per record of the folder's lock file. Each session opens the lock
// file itself, so two sessions conflict even inside one process, and the kernel frees the
// locks of a program that dies. Byte 0 (no table has number 0) is the change lock, which one
// session at a time holds while it changes the dictionary (change.h).
//
// A table's hold is a file of its own, XQL.HLD/<name in capitals>, so that no two names share
// one: its byte 0 is locked by the holding session, and its size is a mark that outlives the
// holder. A held table answers 84 to every other session's write and change of definition; a
// marked one too (Writes), and to its reads as well while its files are exchanged (Reads). A
// holder that dies leaves the mark without its lock: the table keeps answering 84 until the
// mark is settled (markTable None by the next holder, or settleHolds). The holder settles its
// mark itself before it lets the hold go.
#include <QString>
#include <cstdint>
#include <map>

namespace xql {

inline const char* kLockFile = "XQL.LCK";
inline const char* kHoldFolder = "XQL.HLD";

// What a table's hold refuses to the other sessions, kept on disk (the hold file's size).
enum class HoldMark : int { None = 0, Writes = 1, Reads = 2 };

class RecordLocks {
public:
    explicit RecordLocks(const QString& folder);
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    bool valid() const { return fd_ >= 0; }
    // Why the lock file could not be opened (the system's error number); 0 when it was.
    int openError() const { return openError_; }
    // Takes the record's lock (counted: a record locked twice needs two releases).
    // Answers 0, or 84 when another session holds it.
    int16_t lock(int16_t file, qint64 rowid);
    void unlock(int16_t file, qint64 rowid);
    void unlockAll();
    // True when another session (of this or another program) holds the record's lock.
    bool heldByOther(int16_t file, qint64 rowid) const;

    // The change lock: taken within the engine's busy wait (85 when another session keeps
    // it), or only when free; a second take by its holder answers 0 at once.
    int16_t lockChanges();
    bool tryLockChanges();
    void unlockChanges();
    bool holdsChanges() const { return changes_; }

    // The table's hold (name, case ignored): 0, or 85 when another session holds it, 2103
    // when its file cannot be made. The mark stays as it is.
    int16_t holdTable(const QString& name);
    // Changes the mark of a table this session holds (false when it holds none or the mark
    // could not be written); None settles it.
    bool markTable(const QString& name, HoldMark mark);
    // Lets the hold go at its last release; the mark stays as it is.
    void releaseTable(const QString& name);
    bool holdsTable(const QString& name) const;
    // The table refuses this session's writes (another session holds it, or an unsettled mark
    // is left), or its reads too (the mark Reads, not this session's).
    bool tableHeldByOther(const QString& name) const;
    bool tableReadHeldByOther(const QString& name) const;
    // Clears every mark that no live session holds.
    void settleHolds();

private:
    // A counted lock of `counts` at `off`: taken once from the system, given back at the last
    // release; `busy` when another session holds it.
    int16_t take(std::map<qint64, int>& counts, qint64 off, int16_t busy);
    void give(std::map<qint64, int>& counts, qint64 off);
    // The table's hold file, opened once (made when `make`); -1 when there is none.
    int holdFile(const QString& name, bool make) const;
    // The other sessions' view of the table: its mark, when no lock of this session covers it.
    HoldMark markSeen(const QString& name, bool& lockedByOther) const;

    int fd_ = -1;
    int openError_ = 0;
    QString folder_;
    std::map<qint64, int> held_;
    std::map<QString, int> tables_;   // held tables (their key), counted
    mutable std::map<QString, int> holdFiles_;
    bool changes_ = false;
};

} // namespace xql
