#include "xql/session.h"

#include "xql/status.h"
#include "xql/translate.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace xql {
namespace {

constexpr size_t kMaxAttached = 9;   // SQLite attaches ten databases, FILE.DDF is one

bool fileId(const QString& path, quint64& device, quint64& inode)
{
    struct stat st = {};
    if (::stat(path.toLocal8Bit().constData(), &st) != 0)
        return false;
    device = st.st_dev;
    inode = st.st_ino;
    return true;
}

} // namespace

Session::Session(DbHandle db, const QString& folder, const QString& user)
    : db_(std::move(db)), folder_(folder), user_(user), locks_(folder)
{
}

Session::~Session()
{
    if (db_ && inTransaction())
        execSql(db_.get(), "ROLLBACK");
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
    status = ensureDictionarySchema(db.get());
    if (status == kOk)
        status = checkLogin(db.get(), user, password);
    if (status != kOk)
        return nullptr;
    const bool readOnlyLogin = readOnlyUser(db.get(), user);
    std::unique_ptr<Session> s(new Session(std::move(db), QDir(folder).absolutePath(), user.trimmed()));
    s->readOnlyLogin_ = readOnlyLogin;
    if (!s->locks_.valid()) {
        status = kEngineFailure;
        return nullptr;
    }
    return s;
}

int16_t Session::begin()
{
    if (inTransaction())
        return kOk;
    return statusOf(execSql(db_.get(), "BEGIN"));
}

int16_t Session::commit()
{
    if (!inTransaction())
        return kOk;
    return statusOf(execSql(db_.get(), "COMMIT"));
}

int16_t Session::rollback()
{
    if (!inTransaction())
        return kOk;
    wrote();
    dictionaryChanged();   // a change of the dictionary made in the transaction went with it
    return statusOf(execSql(db_.get(), "ROLLBACK"));
}

void Session::dictionaryChanged()
{
    tables_.clear();
    prepared_.clear();
}

void Session::checkDictionary()
{
    int rc = 0;
    if (!dataVersion_)
        dataVersion_ = prepare(db_.get(), QStringLiteral("PRAGMA main.data_version"), rc);
    if (!dataVersion_) {
        dictionaryChanged();
        return;
    }
    qint64 version = -1;
    if (sqlite3_step(dataVersion_.get()) == SQLITE_ROW)
        version = sqlite3_column_int64(dataVersion_.get(), 0);
    sqlite3_reset(dataVersion_.get());
    if (version != seenVersion_ || version < 0)
        dictionaryChanged();
    seenVersion_ = version;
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

sqlite3_stmt* Session::writeStatement(const TableInfo& t, bool update, int& rc)
{
    StmtHandle& s = prepared_[{t.id, update}];
    if (!s)
        s = prepare(db_.get(), update ? recordUpdateSql(t) : recordInsertSql(t), rc);
    else
        sqlite3_reset(s.get());
    if (!s)
        prepared_.erase({t.id, update});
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

void Session::detach(int16_t tableId)
{
    prepared_.clear();   // they name the file's schema
    if (attached_.erase(tableId))
        execSql(db_.get(), "DETACH DATABASE " + quoteId("f" + QString::number(tableId)));
}

int16_t Session::attachOne(const TableInfo& t, const std::vector<TableInfo>& pinned)
{
    if (t.dictionary)
        return kOk;
    if (!validLocation(t.location))
        return kInvalidFileName;
    const QString path = QDir(folder_).filePath(t.location);
    quint64 device = 0, inode = 0;
    const bool exists = fileId(path, device, inode);
    auto it = attached_.find(t.id);
    if (it != attached_.end()) {
        if (exists && it->second.path == path && it->second.device == device && it->second.inode == inode) {
            it->second.lastUse = ++tick_;
            return kOk;
        }
        if (inTransaction())
            return exists ? kOk : kFileNotFound;
        detach(t.id);   // replaced, renamed or removed under its name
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
        const int16_t id = victim->first;
        prepared_.clear();
        if (execSql(db_.get(), "DETACH DATABASE " + quoteId("f" + QString::number(id))) != SQLITE_OK)
            return kTooManyFiles;
        attached_.erase(id);
    }
    int rc = 0;
    StmtHandle s = prepare(db_.get(), "ATTACH DATABASE ? AS " + quoteId(t.schema()), rc);
    if (!s)
        return statusOf(rc);
    bindValue(s.get(), 1, Value::ofText(path));
    rc = sqlite3_step(s.get());
    if (rc != SQLITE_DONE)
        return statusOf(rc);
    attached_[t.id] = Attached{path, device, inode, ++tick_};
    return kOk;
}

} // namespace xql
