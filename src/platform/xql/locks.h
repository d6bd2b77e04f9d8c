#pragma once
// Record locks shared by every program on a database folder: open-file-description locks
// (F_OFD_SETLK) on one byte per record of the folder's lock file. Each session opens the lock
// file itself, so two sessions conflict even inside one process, and the kernel frees the
// locks of a program that dies. Byte 0 (no table has number 0) is the change lock, which one
// session at a time holds while it changes the dictionary (change.h). Past the records' bytes,
// one byte per table name is the table's hold: while a session holds a table, every other
// session's write to it answers 84, whatever file the table's name stands for meanwhile.
#include <QString>
#include <cstdint>
#include <map>

namespace xql {

inline const char* kLockFile = "XQL.LCK";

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

    // The table's hold (name, case ignored): 0, or 85 when another session holds it.
    int16_t holdTable(const QString& name);
    void releaseTable(const QString& name);
    bool tableHeldByOther(const QString& name) const;

private:
    // A counted lock of `counts` at `off`: taken once from the system, given back at the last
    // release; `busy` when another session holds it.
    int16_t take(std::map<qint64, int>& counts, qint64 off, int16_t busy);
    void give(std::map<qint64, int>& counts, qint64 off);

    int fd_ = -1;
    int openError_ = 0;
    std::map<qint64, int> held_;
    std::map<qint64, int> tables_;
    bool changes_ = false;
};

} // namespace xql
