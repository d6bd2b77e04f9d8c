#pragma once
// One login on a database folder: an SQLite connection whose main database is FILE.DDF and
// to which the data files a statement needs are attached (at most nine at once; the least
// recently used is detached to make room). A data file replaced or removed under its name is
// noticed when a statement next needs it. Statements run in autocommit mode unless a
// transaction is open; a transaction spans every file it touches and commits atomically
// (rollback journal with a super-journal).
#include "xql/dictionary.h"
#include "xql/locks.h"
#include "xql/sqlitedb.h"

#include <map>
#include <memory>

namespace xql {

class Session {
public:
    static std::unique_ptr<Session> open(const QString& folder, const QString& user, const QString& password,
                                         int16_t& status);
    ~Session();

    sqlite3* db() const { return db_.get(); }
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

    bool inTransaction() const { return !sqlite3_get_autocommit(db_.get()); }
    int16_t begin();
    int16_t commit();
    int16_t rollback();

    // Looks a table up and makes its data file reachable; 204 unknown, 12 file missing. The
    // description is kept until the dictionary changes (here, or committed by another
    // connection to FILE.DDF); the pointer holds until then. Null when the lookup fails.
    const TableInfo* table(const QString& name, int16_t& status);
    // Drops what the session keeps of the dictionary (table descriptions and the statements
    // prepared on them): called after any change of the dictionary, and after a rollback.
    void dictionaryChanged();
    // The INSERT of a record of the table (or, `update`, its UPDATE by row id), prepared once
    // and reset; null (rc set) when it cannot be prepared.
    sqlite3_stmt* writeStatement(const TableInfo& t, bool update, int& rc);
    // Makes the data files of the tables reachable together (they stay pinned for the call).
    int16_t attach(const std::vector<TableInfo>& tables);
    int16_t attach(const TableInfo& table);
    // Detaches a table's data file (before it is dropped or replaced).
    void detach(int16_t tableId);

private:
    Session(DbHandle db, const QString& folder, const QString& user);

    struct Attached {
        QString path;
        quint64 device = 0, inode = 0;
        quint64 lastUse = 0;
    };
    int16_t attachOne(const TableInfo& t, const std::vector<TableInfo>& pinned);
    // Drops the kept descriptions when another connection changed FILE.DDF since.
    void checkDictionary();

    DbHandle db_;
    QString folder_, user_;
    bool readOnlyLogin_ = false;
    RecordLocks locks_;
    std::map<int16_t, Attached> attached_;
    quint64 tick_ = 0;
    static inline quint64 writes_ = 0;
    // What is kept of the dictionary (after db_, so they go first).
    std::map<QString, TableInfo> tables_;
    std::map<std::pair<int16_t, bool>, StmtHandle> prepared_;
    StmtHandle dataVersion_;
    qint64 seenVersion_ = -1;
};

} // namespace xql
