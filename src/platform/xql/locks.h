#pragma once
// Record locks shared by every program on a database folder: open-file-description locks
// (F_OFD_SETLK) on one byte per record of the folder's lock file. Each session opens the lock
// file itself, so two sessions conflict even inside one process, and the kernel frees the
// locks of a program that dies. Byte 0 (no table has number 0) is the change lock, which one
// session at a time holds while it changes the dictionary (change.h).
//
// A table's hold lives in the same file, apart from the record locks (which start at 2^40):
// the lock file lists the names ever held (in capitals, so that no two names share one), each
// under a number of its own that stays the name's through every drop and re-creation, with one
// state byte; the hold is the lock of byte 2^39 + that number. The state byte keeps the mark,
// which outlives the holder, and a flag that someone holds or held the table, so that a
// statement on a table nobody holds reads the count of names in the session's mapping of the
// file and makes no call to the system. A
// held table answers 84 to every other session's write and change of definition; a marked one
// too (Writes), and to its reads as well while its files are exchanged (Reads). A holder that dies, or lets go, while its table's rows are still whole (no
// mark, or Writes) leaves nothing to settle: the first statement that meets the hold without its
// holder clears it, and the writes go on. A holder that dies while the files are exchanged (Reads)
// leaves the table answering 84 until the mark is settled (markTable None by the next holder, or
// settleHolds once the rebuild is recovered); a session that meets such a hold notes it
// (abandonedHoldMet), so that the layer above settles it there rather than at the next login.
// The holder settles its mark itself before it lets the hold go. The file is made with the mode
// the folder gives its users, so that every user's program meets every hold. A file cut short
// by hand leaves the holds unreadable: every table then counts as held (cutShort), and the
// statements say why, until a login gives the file its room back.
#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <sys/types.h>

namespace xql {

inline const char* kLockFile = "XQL.LCK";

// What a table's hold refuses to the other sessions, kept on disk (the lock file's state byte).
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
    // when the name cannot be listed in the lock file. The mark stays as it is.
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
    // True when this session met, since the last call, a hold whose holder is gone while its
    // files were exchanged (the mark Reads): the rebuild's recovery is due.
    bool abandonedHoldMet();
    // The lock file was found cut short (by hand) at the last look: the holds cannot be read,
    // and every table counts as held until a login gives the file its room back.
    bool cutShort() const { return cutShort_; }

private:
    // A counted lock of `counts` at `off`: taken once from the system, given back at the last
    // release; `busy` when another session holds it.
    int16_t take(std::map<qint64, int>& counts, qint64 off, int16_t busy);
    void give(std::map<qint64, int>& counts, qint64 off);
    // The name's number in the lock file; -1 when it was never held.
    int slotOf(const QString& name) const;
    // Lists the name (its key) in the lock file, unless another session just did.
    int16_t listName(const QByteArray& key, int& slot);
    int findKey(const QByteArray& key, quint32 count) const;
    // Reads the file's bytes at `at` through the mapping; false (cutShort) when the file was
    // found shorter, the read's bytes lost.
    bool readAt(void* into, size_t size, off_t at) const;
    // The mapping reads the file (mapped again once a file cut short has its room back).
    bool mappedWhole() const;
    quint32 listed() const;
    quint8 stateOf(int slot) const;
    // The answer of a hold check known before the table's mark is read (a name never held, a
    // hold of this session's, a lock file cut short); else none, with the slot and its state.
    std::optional<bool> answerWithoutMark(const QString& name, int& slot, quint8& state) const;
    bool writeState(int slot, quint8 state, bool sync);
    // A hold whose holder is gone, met by a statement: settled there unless its files were
    // being exchanged (the mark Reads), which only the rebuild's recovery settles. False when
    // it stays.
    bool settleWhereMet(int slot);

    // The lock file mapped for reading, under the program's bus error guard (locks.cpp).
    struct Mapping {
        char* at = nullptr;
        void* guard = nullptr;
        ~Mapping();
    };

    int fd_ = -1;
    int openError_ = 0;
    Mapping map_;
    mutable bool cutShort_ = false;
    mutable std::set<int> lost_;   // tables held when the file was found cut short
    std::map<qint64, int> held_;
    std::map<int, int> tables_;   // held tables (their number), counted
    // Names looked up (as given) and their number; -1 only while the list keeps `seen_` names.
    mutable QHash<QString, int> slots_;
    mutable quint32 seen_ = 0;
    mutable bool abandoned_ = false;
    bool changes_ = false;
};

} // namespace xql
