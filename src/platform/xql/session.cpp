#include "xql/session.h"

#include "xql/change.h"
#include "xql/failure.h"
#include "xql/status.h"
#include "xql/translate.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace xql {
namespace {

constexpr size_t kMaxAttached = 9;   // SQLite attaches ten databases, FILE.DDF is one

// A data file that is not one of the engine's is named with the status.
int16_t noteDamage(int16_t status, const QString& path)
{
    if (status == kNotEngineFile)
        noteFailure(path);
    return status;
}

} // namespace

bool Session::fileId(const QString& location, quint64& device, quint64& inode, qint64* size) const
{
    struct stat st = {};
    const int r = locks_.folderFd() >= 0
                      ? ::fstatat(locks_.folderFd(), QFile::encodeName(location).constData(), &st, 0)
                      : ::stat(QFile::encodeName(QDir(folder_).filePath(location)).constData(), &st);
    if (r != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    if (size)
        *size = st.st_size;
    return true;
}

QString Session::damagedFile() const
{
    std::vector<std::pair<QByteArray, QString>> files{{"main", QDir(folder_).filePath(kDictionaryFile)}};
    for (const auto& [id, a] : attached_)
        files.emplace_back(a.schema, a.path);
    for (const auto& [schema, path] : files) {
        int rc = 0;
        StmtHandle s = prepare(db_.get(), "PRAGMA " + quoteId(QString::fromLatin1(schema)) + ".quick_check(1)", rc);
        if (!s || sqlite3_step(s.get()) != SQLITE_ROW || columnValue(s.get(), 0).s != QStringLiteral("ok"))
            return path;
    }
    return {};
}

bool Session::changes(const QString& location) const
{
    return std::any_of(changedFiles_.begin(), changedFiles_.end(),
                       [&](const ChangedFile& f) { return f.location == location; });
}

Session::Session(DbHandle db, const QString& folder, const QString& user)
    : db_(std::move(db)), folder_(folder), user_(user), locks_(folder, QDir(folder).filePath(kDictionaryFile))
{
}

Session::~Session()
{
    if (!db_)
        return;
    if (inTransaction())
        execSql(db_.get(), "ROLLBACK");
    finishChange(*this);
}

std::unique_ptr<Session> Session::open(const QString& folder, const QString& user, const QString& password,
                                       int16_t& status)
{
    const QString dict = QDir(folder).filePath(kDictionaryFile);
    if (folder.trimmed().isEmpty() || !QFileInfo(dict).isFile()) {
        status = kFileNotFound;
        return nullptr;
    }
    int rc = 0;
    DbHandle db = openDb(dict, false, rc);
    if (!db) {
        status = statusOf(rc);
        return nullptr;
    }
    status = verifyDictionary(db.get());
    if (status == kDictionaryDamaged)
        noteFailure(QDir(folder).absoluteFilePath(kDictionaryFile));
    if (status == kOk)
        status = checkLogin(db.get(), user, password);
    if (status != kOk)
        return nullptr;
    const bool readOnlyLogin = readOnlyUser(db.get(), user);
    std::unique_ptr<Session> s(new Session(std::move(db), QDir(folder).absolutePath(), user.trimmed()));
    s->readOnlyLogin_ = readOnlyLogin;
    if (!s->locks_.valid()) {
        const QString path = s->locks_.placeFailed() ? s->folder_ : QDir(s->folder_).filePath(kLockFile);
        noteFailure(path, qt_error_string(s->locks_.openError()));
        status = kEngineFailure;
        return nullptr;
    }
    repairFolder(*s);
    return s;
}

bool Session::dictionaryMoved() const
{
    // SQLite compares the identity of the name with that of the file it has open.
    int moved = 0;
    return sqlite3_file_control(db_.get(), "main", SQLITE_FCNTL_HAS_MOVED, &moved) == SQLITE_OK && moved;
}

bool Session::folderReplaced() const
{
    struct stat open = {}, named = {};
    return locks_.folderFd() >= 0 && ::fstat(locks_.folderFd(), &open) == 0
           && (::stat(QFile::encodeName(folder_).constData(), &named) != 0 || named.st_dev != open.st_dev
               || named.st_ino != open.st_ino);
}

int16_t Session::followDictionary()
{
    if (sqlite3_txn_state(db_.get(), nullptr) != SQLITE_TXN_NONE || !dictionaryMoved())
        return kOk;
    // The whole folder moved away (and perhaps a copy put in its place): the session keeps the
    // folder it opened, where its locks and its data files are read, until it logs in again.
    if (folderReplaced())
        return kOk;
    quint64 device = 0, inode = 0;
    if (!fileId(kDictionaryFile, device, inode))
        return kFileNotFound;
    int rc = 0;
    DbHandle db = openDb(QDir(folder_).filePath(kDictionaryFile), false, rc);
    if (!db)
        return statusOf(rc);
    const int16_t st = verifyDictionary(db.get());
    if (st == kDictionaryDamaged)
        noteFailure(QDir(folder_).absoluteFilePath(kDictionaryFile));
    if (st != kOk)
        return st;
    const bool begun = inTransaction();
    if (begun)
        execSql(db_.get(), "ROLLBACK");   // read nothing, holds nothing
    // What belongs to the connection left goes with it; the cursors' statements keep it open
    // until they are prepared again.
    prepared_.clear();
    dataVersion_.reset();
    writeSavepoint_ = KeptSavepoint();
    tables_.clear();
    attached_.clear();
    lastVersion_ = seenVersion_ = -1;
    versionTransaction_ = kNoTransaction;
    db_ = std::move(db);
    readOnlyLogin_ = readOnlyUser(db_.get(), user_);
    ++connections_;
    ++attachments_;
    wrote();
    if (begun)
        return statusOf(execSql(db_.get(), "BEGIN"));
    return kOk;
}

int16_t Session::holdTable(const QString& name)
{
    if (const int16_t st = followDictionary(); st != kOk)
        return st;
    if (locks_.holdsTable(name))
        return locks_.holdTable(name);   // counted
    int16_t st = locks_.holdTable(name);
    if (st != kOk)
        return st;
    const auto giveUp = [&] { locks_.releaseTable(name); };
    // The change lock, taken and given back: a change of the dictionary that another session
    // began before the hold (which finds the table free) ends before this answer.
    if (!locks_.holdsChanges()) {
        st = locks_.lockChanges();
        locks_.unlockChanges();
        if (st != kOk) {
            giveUp();
            return st;
        }
    }
    const TableInfo* t = table(name, st);
    // Nobody writes a table whose file is missing or unreadable (a rebuild cut short may leave
    // it so): the hold alone stands.
    const bool unreachable = st == kFileNotFound || st == kNotEngineFile;
    if (unreachable)
        st = kOk;
    if (t && !t->dictionary && !unreachable) {
        // The file's write lock, taken and given back: a writer that found the table free
        // keeps it until its write has ended.
        Savepoint barrier(db_.get(), "hold");
        int rc = barrier.ok() ? execSql(db_.get(), "DELETE FROM " + t->sqlName() + " WHERE 0") : sqlite3_errcode(db_.get());
        if (rc == SQLITE_OK)
            rc = barrier.commit();
        st = statusOf(rc);
    }
    if (st != kOk)
        giveUp();
    return st;
}

int16_t Session::markTable(const QString& name, HoldMark mark)
{
    return locks_.markTable(name, mark) ? kOk : kEngineFailure;
}

void Session::releaseTable(const QString& name)
{
    locks_.releaseTable(name);
}

bool Session::keepsWriteLock(const TableInfo& t) const
{
    const auto it = attached_.find(t.id);
    return it != attached_.end() && it->second.location == t.location && inTransaction()
           && sqlite3_txn_state(db_.get(), it->second.schema.constData()) == SQLITE_TXN_WRITE;
}

bool Session::stillAttached(const TableInfo& t) const
{
    const auto it = attached_.find(t.id);
    if (t.dictionary || it == attached_.end())
        return true;
    quint64 device = 0, inode = 0;
    return fileId(it->second.location, device, inode) && device == it->second.device && inode == it->second.inode;
}

bool Session::stillDefined(const TableInfo& t)
{
    if (t.dictionary)
        return true;
    checkDictionary();
    auto known = tables_.find(t.name);
    if (known == tables_.end()) {
        int16_t st = kOk;
        auto now = lookupTable(db_.get(), t.name, st);
        if (!now)
            return false;
        known = tables_.emplace(t.name, std::move(*now)).first;
    }
    return known->second.id == t.id && known->second.location == t.location;
}

int16_t Session::begin()
{
    if (inTransaction())
        return kOk;
    ++transactions_;
    return statusOf(execSql(db_.get(), "BEGIN"));
}

int16_t Session::commit()
{
    if (!inTransaction())
        return kOk;
    // A file removed or replaced while the transaction wrote to it would take its rows with it.
    if (sqlite3_txn_state(db_.get(), "main") == SQLITE_TXN_WRITE && dictionaryMoved()) {
        rollback();
        return kFileNotFound;
    }
    for (const auto& [id, a] : attached_) {
        quint64 device = 0, inode = 0;
        if (sqlite3_txn_state(db_.get(), a.schema.constData()) == SQLITE_TXN_WRITE
            && (!fileId(a.location, device, inode) || device != a.device || inode != a.inode)) {
            rollback();
            return kFileNotFound;
        }
    }
    const int16_t st = statusOf(execSql(db_.get(), "COMMIT"));
    ++transactions_;
    if (st != kOk)
        return st;
    return finishChange(*this);
}

int16_t Session::rollback()
{
    if (!inTransaction())
        return kOk;
    wrote();
    const int16_t st = statusOf(execSql(db_.get(), "ROLLBACK"));
    ++transactions_;
    const int16_t finished = finishChange(*this);
    return st != kOk ? st : finished;
}

void Session::checkDictionary(bool tables)
{
    // Within a transaction begun here, FILE.DDF stays as it was first read until the end (no
    // other program can commit to it while it is read, or it is read from one snapshot): the
    // data version read once then serves each write of the transaction.
    const auto held = [this] { return inTransaction() && sqlite3_txn_state(db_.get(), "main") != SQLITE_TXN_NONE; };
    qint64 version = -1;
    if (versionTransaction_ == transactions_ && held()) {
        version = lastVersion_;
    } else {
        int rc = 0;
        if (!dataVersion_)
            dataVersion_ = prepare(db_.get(), QStringLiteral("PRAGMA main.data_version"), rc);
        if (dataVersion_ && sqlite3_step(dataVersion_.get()) == SQLITE_ROW)
            version = sqlite3_column_int64(dataVersion_.get(), 0);
        if (dataVersion_)
            sqlite3_reset(dataVersion_.get());
        // Kept only when reading it left FILE.DDF held by the transaction.
        lastVersion_ = version;
        versionTransaction_ = held() && version >= 0 ? transactions_ : kNoTransaction;
    }
    if (version == seenVersion_ && version >= 0 && dictionaryChanges() == seenChanges_)
        return;
    prepared_.clear();
    if (!tables)
        return;   // noticed again by the next lookup
    tables_.clear();
    seenVersion_ = version;
    seenChanges_ = dictionaryChanges();
}

const TableInfo* Session::table(const QString& name, int16_t& status)
{
    checkDictionary();
    auto known = tables_.find(name);
    if (known == tables_.end()) {
        auto t = lookupTable(db_.get(), name, status);
        if (!t)
            return nullptr;
        known = tables_.emplace(name, std::move(*t)).first;
    }
    status = attach(known->second);
    return status == kOk ? &known->second : nullptr;
}

sqlite3_stmt* Session::writeStatement(const TableInfo& t, bool update, int& rc, bool looked)
{
    if (!looked)
        checkDictionary(false);   // `t` may be one of the kept descriptions
    StmtHandle& s = prepared_[{t.id, update}];
    if (!s)
        s = prepare(db_.get(), update ? recordUpdateSql(t) : recordInsertSql(t), rc);
    else
        sqlite3_reset(s.get());
    if (!s) {
        prepared_.erase({t.id, update});
        return nullptr;
    }
    return s.get();
}

int16_t Session::attach(const std::vector<TableInfo>& tables)
{
    for (const TableInfo& t : tables) {
        const int16_t st = attachOne(t, tables);
        if (st != kOk)
            return st;
    }
    return kOk;
}

int16_t Session::attach(const TableInfo& table)
{
    static const std::vector<TableInfo> none;   // a table already attached is never the one detached
    return attachOne(table, none);
}

int16_t Session::attachChecked(const TableInfo& table)
{
    const int16_t st = attach(table);
    if (st != kOk || table.dictionary || changes(table.location))
        return st;
    return noteDamage(holdsDataTable(table), QDir(folder_).filePath(table.location));
}

bool Session::detach(int16_t tableId)
{
    if (!attached_.count(tableId))
        return true;
    prepared_.clear();   // they name the file's schema
    if (execSql(db_.get(), "DETACH DATABASE " + quoteId("f" + QString::number(tableId))) != SQLITE_OK)
        return false;
    attached_.erase(tableId);
    return true;
}

void Session::detachLocation(const QString& location)
{
    const QString path = QDir(folder_).filePath(location);
    std::vector<int16_t> ids;
    for (const auto& [id, a] : attached_)
        if (a.path == path)
            ids.push_back(id);
    for (const int16_t id : ids)
        detach(id);
}

int16_t Session::attachedIdOf(const QString& location) const
{
    const QString path = QDir(folder_).filePath(location);
    for (const auto& [id, a] : attached_)
        if (a.path == path)
            return id;
    return -1;
}

int16_t Session::attachOne(const TableInfo& t, const std::vector<TableInfo>& pinned)
{
    if (t.dictionary)
        return kOk;
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    auto it = attached_.find(t.id);
    // Still the file attached, and not emptied in place since (which SQLite would read as a
    // database without the table): only the change of this session that makes it finds it empty.
    const auto unchanged = [&](const Attached& a) {
        return a.device == device && a.inode == inode && (size > 0 || changes(t.location));
    };
    // The usual case, a file attached from the same location: only its identity is read again,
    // and not while the open transaction uses the file, which then stays attached until it
    // ends whatever happens to its name (the commit checks that it still exists).
    if (it != attached_.end() && it->second.location == t.location) {
        if (sqlite3_txn_state(db_.get(), it->second.schema.constData()) != SQLITE_TXN_NONE) {
            it->second.lastUse = ++tick_;
            return kOk;
        }
        if (fileId(t.location, device, inode, &size) && unchanged(it->second)) {
            it->second.lastUse = ++tick_;
            return kOk;
        }
        device = inode = 0;
    }
    if (!validLocation(t.location))
        return kInvalidFileName;
    const QString path = QDir(folder_).filePath(t.location);
    const bool exists = fileId(t.location, device, inode, &size);
    if (it != attached_.end()) {
        if (exists && it->second.path == path && unchanged(it->second)) {
            it->second.lastUse = ++tick_;
            return kOk;
        }
        // Replaced, renamed, emptied or removed under its name; a file that the open
        // transaction uses stays attached until it ends.
        if (!detach(t.id))
            return exists ? kOk : kFileNotFound;
    }
    if (!exists)
        return kFileNotFound;
    while (attached_.size() >= kMaxAttached) {
        auto victim = attached_.end();
        for (auto a = attached_.begin(); a != attached_.end(); ++a) {
            const bool needed = std::any_of(pinned.begin(), pinned.end(), [&](const TableInfo& p) { return p.id == a->first; });
            if (!needed && (victim == attached_.end() || a->second.lastUse < victim->second.lastUse))
                victim = a;
        }
        if (victim == attached_.end())
            return kTooManyFiles;
        if (!detach(victim->first))
            return kTooManyFiles;
    }
    int rc = 0;
    StmtHandle s = prepare(db_.get(), "ATTACH DATABASE ? AS " + quoteId(t.schema()), rc);
    if (!s)
        return statusOf(rc);
    bindValue(s.get(), 1, Value::ofText(path));
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE)
        return noteDamage(statusOf(rc), path);
    attached_[t.id] = Attached{t.location, path, t.schema().toLatin1(), device, inode, ++tick_};
    ++attachments_;
    // A file without its table is damaged (emptied or cut short outside a change); only the
    // change of this session that makes the file may find it empty.
    if (!changes(t.location)) {
        const int16_t st = holdsDataTable(t);
        if (st != kOk) {
            detach(t.id);
            return noteDamage(st, path);
        }
    }
    return kOk;
}

int16_t Session::holdsDataTable(const TableInfo& t)
{
    int rc = 0;
    StmtHandle s = prepare(db_.get(), "SELECT COUNT(*) FROM " + quoteId(t.schema()) + ".sqlite_master WHERE name = 'data'", rc);
    if (!s)
        return statusOf(rc);
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW)
        return statusOf(rc);
    return sqlite3_column_int64(s.get(), 0) > 0 ? kOk : kNotEngineFile;
}

} // namespace xql
