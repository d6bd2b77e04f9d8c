#pragma once
// One login on a database folder: an SQLite connection whose main database is FILE.DDF and
// to which the data files a statement needs are attached (at most nine at once; the least
// recently used is detached to make room). A data file replaced or removed under its name is
// noticed when a statement next needs it. Statements run in autocommit mode unless a
// transaction is open; a transaction spans every file it touches and commits atomically
// (rollback journal with a super-journal). A change of the dictionary made inside a
// transaction (change.h) ends with it. Each login repairs what a program killed in the middle
// of a change left. FILE.DDF replaced under its name (a copy renamed over it, a restore) is
// followed at the start of the next statement: the session opens the file the name stands for,
// unless a transaction of its own has read or written the old one; a transaction that wrote the
// old one is refused at its commit (12).
#include "xql/dictionary.h"
#include "xql/locks.h"
#include "xql/sqlitedb.h"

#include <QStringList>
#include <map>
#include <memory>
#include <vector>

namespace xql {

// A data file that the session's open change of the dictionary made, or whose table it
// dropped (change.h), with the file's identity once known: only that very file may go when
// the change is settled.
struct ChangedFile {
    QString location;
    bool made = false;
    quint64 device = 0, inode = 0;   // both 0 while not known
    bool identified() const { return device != 0 || inode != 0; }
};

class Session {
public:
    static std::unique_ptr<Session> open(const QString& folder, const QString& user, const QString& password,
                                         int16_t& status);
    ~Session();

    sqlite3* db() const { return db_.get(); }
    // Reopens the session on FILE.DDF when its name now stands for another file than the one
    // open (one stat of the name), unless the session's transaction has read a file: 0; 12 while
    // the name stands for no file, 67 (the file named) for a file without a dictionary, the
    // session then staying on the file it had. A transaction begun that had read nothing begins
    // again on the new file. The folder itself replaced is not followed (the session keeps the
    // folder it opened, where its locks are).
    int16_t followDictionary();
    // Grows each time the session reopens FILE.DDF: statements prepared before are on the
    // connection left (it closes with the last of them) and read the files it had.
    quint64 connections() const { return connections_; }
    const QString& folder() const { return folder_; }
    const QString& user() const { return user_; }
    RecordLocks& locks() { return locks_; }

    bool readOnly = false;    // SET OPENMODE = READONLY
    // A login of the read-only group: every write is refused, whatever the open mode.
    bool readOnlyLogin() const { return readOnlyLogin_; }
    // Grows at every write of any session of the program, so cursors know their read-ahead
    // went stale.
    static quint64 writeCount() { return writes_; }
    static void wrote() { ++writes_; }
    // Grows at every change of the dictionary by any session of the program (its commit, and
    // the end of the transaction it was made in): what was read of the dictionary before may
    // be stale. Changes by other programs are not counted.
    static quint64 dictionaryChanges() { return dictionaryChanges_; }
    static void dictionaryChanged() { ++dictionaryChanges_; }

    // Holds the table against every other session's writes and changes of its definition,
    // which then answer 84 (locks.h), until releaseTable or the end of the session; this
    // session's own writes of its rows answer 84 too (only its changes of the definition go
    // on). A write or a change of the dictionary another session began before the hold is
    // waited for (the busy wait on the table's file, the change lock), so that whatever follows
    // the answer reads every row written before it. 0; 85 when another session holds the table
    // or keeps writing it; the lookup's status.
    int16_t holdTable(const QString& name);
    // A mark on the held table that outlives the hold (locks.h): the other sessions' writes are
    // refused (Writes), their reads too (Reads), or nothing once it is let go (None: settled).
    // A hold let go while marked Reads, or that ends with its program so, leaves the table
    // refusing every other session until the next holder settles it or the mark is cleared
    // (settleHolds); marked Writes, the first statement that meets it settles it (locks.h).
    int16_t markTable(const QString& name, HoldMark mark);
    void releaseTable(const QString& name);
    // The table's data file attached for the statement is still the one its name stands for
    // (true when none is attached).
    bool stillAttached(const TableInfo& t) const;
    // Grows each time a data file is attached (again): a file replaced under its name shows here.
    quint64 attachments() const { return attachments_; }
    // The description is still the dictionary's (the same table at the same location); false
    // once the table was dropped or made again (a rebuild), or when that cannot be read.
    bool stillDefined(const TableInfo& t);

    bool inTransaction() const { return !sqlite3_get_autocommit(db_.get()); }
    // The open transaction has written the table's attached data file, and so keeps that file's
    // write lock until it ends: no other session's hold of the table gets past it (holdTable).
    bool keepsWriteLock(const TableInfo& t) const;
    int16_t begin();
    // Both end the session's change of the dictionary, if it made one.
    int16_t commit();
    int16_t rollback();

    // Looks a table up and makes its data file reachable; 204 unknown, 12 file missing. The
    // description is kept until the dictionary changes (dictionaryChanged(), or a commit of
    // another program to FILE.DDF); the pointer holds until then. Null when the lookup fails.
    const TableInfo* table(const QString& name, int16_t& status);
    // The INSERT of a record of the table (or, `update`, its UPDATE by row id), prepared once
    // and reset; null (rc set) when it cannot be prepared. Dropped with the descriptions.
    // `looked` when `t` comes from table() just before: the dictionary was checked then.
    sqlite3_stmt* writeStatement(const TableInfo& t, bool update, int& rc, bool looked = false);
    // The savepoint each record write takes, its statements prepared once for the session.
    KeptSavepoint& writeSavepoint() { return writeSavepoint_; }
    // Makes the data files of the tables reachable together (they stay pinned for the call).
    int16_t attach(const std::vector<TableInfo>& tables);
    int16_t attach(const TableInfo& table);
    // Makes the table's data file reachable and reads its table there: 30 (the file named)
    // when it is damaged, even in place since it was attached.
    int16_t attachChecked(const TableInfo& table);
    // Detaches a table's data file (before it is dropped or replaced); false when the open
    // transaction or a statement still uses it, which then stays attached.
    bool detach(int16_t tableId);
    // Detaches whatever data file is attached from that location (before it is removed).
    void detachLocation(const QString& location);
    // The table number a data file from that location is attached under; -1 when none.
    int16_t attachedIdOf(const QString& location) const;

    // The data files that the session's open change of the dictionary creates or removes
    // (change.h), and whether it lists that location.
    std::vector<ChangedFile>& changedFiles() { return changedFiles_; }
    bool changes(const QString& location) const;

    // The first file of the session (FILE.DDF, then the attached data files) that the engine
    // finds damaged; empty when none is.
    QString damagedFile() const;

    // The identity of the folder's file at that location (and its size, when asked); false
    // when there is none.
    bool fileId(const QString& location, quint64& device, quint64& inode, qint64* size = nullptr) const;

private:
    Session(DbHandle db, const QString& folder, const QString& user);

    struct Attached {
        QString location, path;
        QByteArray schema;
        quint64 device = 0, inode = 0;
        quint64 lastUse = 0;
    };
    // The dictionary's file open has gone from under its name (removed or replaced).
    bool dictionaryMoved() const;
    // The folder's name stands for another folder than the one the session opened, or none.
    bool folderReplaced() const;
    int16_t attachOne(const TableInfo& t, const std::vector<TableInfo>& pinned);
    // 0 when the attached file holds the table's data; 30 when it does not or is damaged.
    int16_t holdsDataTable(const TableInfo& t);
    // Drops the kept descriptions and statements when the dictionary changed since they were
    // read: in this program (dictionaryChanges()) or in another (FILE.DDF's data version).
    // `tables` false keeps the descriptions (and leaves the change to the next lookup).
    void checkDictionary(bool tables = true);

    DbHandle db_;
    QString folder_, user_;
    bool readOnlyLogin_ = false;
    RecordLocks locks_;   // with the folder, open: a data file's identity is read by its name in it
    std::map<int16_t, Attached> attached_;
    std::vector<ChangedFile> changedFiles_;
    quint64 tick_ = 0;
    quint64 attachments_ = 0;
    quint64 connections_ = 0;
    static inline quint64 writes_ = 0;
    static inline quint64 dictionaryChanges_ = 0;
    // What is kept of the dictionary (after db_, so they go first).
    std::map<QString, TableInfo> tables_;
    std::map<std::pair<int16_t, bool>, StmtHandle> prepared_;
    StmtHandle dataVersion_;
    KeptSavepoint writeSavepoint_;
    // Transactions begun or ended here, and the one in which lastVersion_ (FILE.DDF's data
    // version) was read. Only begin() opens the transactions in which the dictionary is checked.
    static constexpr quint64 kNoTransaction = ~quint64(0);
    quint64 transactions_ = 0;
    quint64 versionTransaction_ = kNoTransaction;
    qint64 lastVersion_ = -1;
    qint64 seenVersion_ = -1;
    quint64 seenChanges_ = 0;
};

} // namespace xql
