#pragma once
// Record locks shared by every program on a database folder: open-file-description locks on
// one byte per record, taken on the database's folder itself (lockplace.h), which no user
// replaces, deletes or empties without the database, whatever is done to the files in it.
// Each session locks through a description of its own, so two sessions conflict even inside
// one process, and the kernel frees the locks of a program that dies. Byte 0 is the change
// lock, which one session at a time holds while it changes the dictionary (change.h).
//
// A table's hold is the lock of a byte of its own in that place, apart from the record locks,
// found from the table's name (in capitals, so that no two spellings share one), and the byte
// after it while the holder exchanges the table's files (the mark Reads). A held table answers
// 84 to every other session's write and change of definition; to its reads as well while its
// files are exchanged. The mark outlives the holder, so it is kept as well in the folder's
// lock file (XQL.LCK): one entry per table held or marked now, with its state byte (the mark,
// and a flag that someone holds the table); an entry whose table is neither held nor marked
// any more is given to the next name. The list is what the holds leave behind and a hint for
// a transaction that keeps the table file's write lock (which no hold gets past): whatever a
// user does to the lock file, a live hold is met where its lock is.
//
// A holder that dies, or lets go, while its table's rows are still whole (no mark, or Writes)
// leaves nothing to settle: the first statement that meets the entry without its holder clears
// it, and the writes go on. A holder that dies while the files are exchanged (Reads) leaves the
// table answering 84 until the mark is settled (markTable None by the next holder, or
// settleHolds once the rebuild is recovered); a session that meets such a hold notes it
// (abandonedHoldMet), so that the layer above settles it there rather than at the next login.
// The holder settles its mark itself before it lets the hold go. The lock file is made with
// the mode the folder gives its users. A lock file cut short by hand leaves the marks
// unreadable: every table then counts as held (cutShort), and the statements say why, until a
// login gives the file its room back. A user who may not write the dictionary file meets every
// lock and hold and takes none (46).
#include "xql/lockplace.h"

#include <QByteArray>
#include <QHash> // std::hash<QString>, before the map below needs it
#include <QString>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <sys/types.h>

namespace xql {

inline const char* kLockFile = "XQL.LCK";

// What a table's hold refuses to the other sessions, kept on disk (the lock file's state byte).
enum class HoldMark : int { None = 0, Writes = 1, Reads = 2 };

class RecordLocks {
public:
    // The locks of the database in `folder`, whose dictionary file is `dictionary`.
    RecordLocks(const QString& folder, const QString& dictionary);
    ~RecordLocks();
    RecordLocks(const RecordLocks&) = delete;
    RecordLocks& operator=(const RecordLocks&) = delete;

    bool valid() const { return fd_ >= 0 && place_.fd() >= 0; }
    // Why the lock file, or the folder when `placeFailed`, could not be opened (the system's
    // error number); 0 when both were.
    int openError() const { return placeFailed() ? place_.openError() : openError_; }
    bool placeFailed() const { return place_.fd() < 0; }
    // The folder, open (-1 when it could not be opened): the session's files are looked up in it.
    int folderFd() const { return place_.fd(); }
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
    // when the lock file's list cannot take it. The mark stays as it is.
    int16_t holdTable(const QString& name);
    // Changes the mark of a table this session holds (false when it holds none or the mark
    // could not be written); None settles it.
    bool markTable(const QString& name, HoldMark mark);
    // Lets the hold go at its last release; the mark stays as it is.
    void releaseTable(const QString& name);
    bool holdsTable(const QString& name) const;
    // The table refuses this session's writes (another session holds it, or an unsettled mark
    // is left), or its reads too (the mark Reads, not this session's). `writeLockKept`: the
    // session's transaction keeps the table file's write lock, which no hold gets past, so the
    // list answers without a call to the system unless it shows the table held.
    bool tableHeldByOther(const QString& name, bool writeLockKept = false) const;
    bool tableReadHeldByOther(const QString& name) const;
    // Clears every mark that no live session holds.
    void settleHolds();
    // True when this session met, since the last call, a hold whose holder is gone while its
    // files were exchanged (the mark Reads): the rebuild's recovery is due.
    bool abandonedHoldMet();
    // The lock file was found cut short (by hand) at the last look: the marks cannot be read,
    // and every table counts as held until a login gives the file its room back.
    bool cutShort() const { return cutShort_; }

private:
    // A table as this session knows it: its key in the list, the offset of its hold's lock,
    // and its entry in the list (-1: none) as found at the list's `generation`.
    struct Name {
        QByteArray key;
        qint64 lock = 0;
        int entry = -1;
        quint32 generation = 0;
        bool looked = false;
    };
    Name& nameOf(const QString& name) const;

    // A counted lock of `counts` at `off`: taken once from the system, given back at the last
    // release; `busy` when another session holds it.
    int16_t take(std::map<qint64, int>& counts, qint64 off, int16_t busy);
    void give(std::map<qint64, int>& counts, qint64 off);
    // The table's entry in the list and its state byte (0 when it has none); false when the
    // lock file was found cut short.
    bool entryState(Name& n, quint8& state) const;
    // The key's entry among the first `count`; -1 when none, `free` then the first entry left.
    int findKey(const QByteArray& key, quint32 count, int* free = nullptr) const;
    // Writes the key's state under the list's lock: an entry is given to the key when it has
    // none (unless the state is 0), and left to the next name when the state is 0.
    bool writeState(const QByteArray& key, quint8 state, bool sync);
    // Reads the file's bytes at `at` through the mapping; false (cutShort) when the file was
    // found shorter, the read's bytes lost.
    bool readAt(void* into, size_t size, off_t at) const;
    // The mapping reads the file (mapped again once a file cut short has its room back).
    bool mappedWhole() const;
    // An entry whose holder is gone, met by a statement: settled there unless its files were
    // being exchanged (the mark Reads), which only the rebuild's recovery settles. False when
    // it stays.
    bool settleWhereMet(Name& n);
    // The list's answer for a table whose hold no live session has: false when nothing is
    // left, true (noting an abandoned exchange) when its mark refuses.
    bool leftBehind(Name& n, quint8 state, bool reads) const;

    // The lock file mapped for reading, under the program's bus error guard (locks.cpp).
    struct Mapping {
        char* at = nullptr;
        void* guard = nullptr;
        ~Mapping();
    };

    LockPlace place_;
    int fd_ = -1;
    int openError_ = 0;
    Mapping map_;
    mutable bool cutShort_ = false;
    std::map<qint64, int> held_;
    struct Held {
        int count = 0;
        bool reads = false;   // the exchange's byte is taken
    };
    std::map<QByteArray, Held> tables_;   // held tables, by key
    mutable std::unordered_map<QString, Name> names_;
    mutable bool abandoned_ = false;
    bool changes_ = false;
};

} // namespace xql
