#pragma once
// An XQL cursor: one compiled statement of a session. A SELECT on one table ordered by plain
// columns moves by seeking on its sort keys, with the row id as the final tie-break, so
// first, next, previous and last each cost an index probe and nothing is materialised; rows
// read ahead in the direction of travel are kept in a small window that any write of the
// session drops. An order that no index gives is read once as a sorted list of row ids.
// Joins, DISTINCT and aggregates are materialised when first read.
#include "xql/parser.h"
#include "xql/statements.h"

#include <set>
#include <string>

namespace xql {

// 0 re-reads the current record; 5 and 6 do the same.
enum FetchOp : int16_t {
    kCurrent = 0,
    kFirst = 1,
    kNext = 2,
    kPrevious = 3,
    kLast = 4,
    kCurrentAlso5 = 5,
    kCurrentAlso6 = 6,
    kReleaseLocks = 7
};
enum LockBias : int16_t { kLockSingle = 1024, kLockMultiple = 4096 };

class Cursor {
public:
    explicit Cursor(Session& session) : session_(session) {}
    ~Cursor();
    Cursor(const Cursor&) = delete;
    Cursor& operator=(const Cursor&) = delete;

    Session& session() const { return session_; }

    // Parses and plans the statement; one that returns no rows (and needs no substitution)
    // runs now.
    int16_t compile(const QString& sql);
    int16_t describe(int position, OutColumn& column) const;
    // Reads a record; `record` then points at its bytes (the caller frames them) until the
    // cursor's next call. Option: 1 first, 2 next, 3 previous, 4 last, 0 (and 5, 6) the
    // current record read again, plus 1024 or 4096 to lock the record. Without a current
    // record 0 answers 9.
    int16_t fetch(int option, const QByteArray*& record);
    int16_t releaseLocks();
    int16_t substitute(const QStringList& names, const QStringList& values);
    int16_t execute();
    int32_t rejected() const { return rejected_; }
    bool variableRecords() const { return plan_.variableLast; }

    int16_t insertRecord(const QString& table, QByteArrayView record);
    // Over the current row, while it is as this cursor read it last (80 once changed since).
    int16_t updateRecord(QByteArrayView record);

private:
    struct Row {
        std::vector<Value> keys;
        qint64 rowid = -1;
        QByteArray record;
    };
    enum class Place { BeforeFirst, On, AfterLast };
    // Rows read ahead, in flat storage kept from one read to the next so that a long read
    // allocates nothing per row.
    struct Window {
        std::string bytes;           // the records one after the other
        std::vector<size_t> ends;    // where each record ends in bytes
        std::vector<qint64> rowids;
        std::vector<Value> keys;     // the sort-key values, one run of them a row
        size_t next = 0;             // the first row not handed out yet
        bool empty() const { return next >= rowids.size(); }
        size_t size() const { return rowids.size(); }
        void clear();
    };

    void reset();
    // Drops the statements prepared for seeks and the rowid and id lookups (made again by prepareSeek).
    void dropSeeks();
    int16_t prepareSeek();
    int16_t bindAll(sqlite3_stmt* s, const std::vector<Value>* keys, int keyCount, qint64 rowid) const;
    // Packs the output columns of the statement's row into record_.
    void packRow(sqlite3_stmt* s);
    Row readRow(sqlite3_stmt* s);
    void takeAhead(Row& row);
    int16_t seekRows(bool forward, const Row* from, size_t max);
    int16_t rereadCurrent(Row& row);
    int16_t materialise();
    int16_t fetchCurrent(int lock, const QByteArray*& record);
    int16_t fetchSeek(int op, int lock, const QByteArray*& record);
    int16_t fetchMaterialised(int op, const QByteArray*& record);
    int16_t lockRow(Row& row, int lock);
    int16_t loadIds();
    int16_t fetchById(int op, int lock, const QByteArray*& record);
    // The tables the statement reads, and the data files of those planned made reachable; a
    // failure while another session holds one of them answers busy (84).
    QStringList tablesRead() const;
    // What a read that has just run answers: 84, whatever it found, when the tables' files were
    // being exchanged meanwhile (readRefused) or a table was made again since the statement was
    // planned; else its own status.
    int16_t readAnswer(int16_t status);
    // A data file attached again since the last read may belong to a table made again (a
    // rebuild): the statement's plan is no longer the table's, and it answers 84 until compiled
    // again.
    int16_t attachTables();
    bool stillPlanned();

    Session& session_;
    std::optional<Statement> statement_;
    bool isSelect_ = false;
    bool writable_ = true;
    bool pendingRun_ = false;   // a write that waits for its substitution
    bool paramsMissing_ = false;   // a variable of the query has no substituted value
    SelectPlan plan_;
    std::vector<FieldPacker> packers_;   // one an output column
    QByteArray record_;                  // the row being packed
    Params params_;

    // seek state
    std::vector<StmtHandle> forward_, backward_;   // by number of equal leading keys
    StmtHandle first_, last_, byRowid_;
    Place place_ = Place::BeforeFirst;
    Row current_;
    Window ahead_;
    bool aheadForward_ = true;
    size_t window_ = 1;
    quint64 seenWrites_ = 0;
    quint64 seenAttachments_ = 0;   // the session's attachments() when the plan was last checked
    quint64 seenConnections_ = 0;   // the session's connections() when the statements were prepared
    std::set<qint64> locked_;   // row ids this cursor holds locks on

    // No index gives the order: the sorted row ids are kept (8 bytes a row) and each record
    // is read by its id, rather than sorting the table again at every move.
    bool sortedIds_ = false;
    StmtHandle idsQuery_;
    std::vector<qint64> ids_;
    bool idsLoaded_ = false;
    qint64 idPos_ = -1;

    // materialised state
    bool materialised_ = false;
    std::vector<QByteArray> rows_;
    qint64 index_ = -1;
    int32_t rejected_ = 0;
};

} // namespace xql
