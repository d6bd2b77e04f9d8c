#include "xql/session.h"

#include "xql/change.h"
#include "xql/status.h"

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
    repairFolder(*s);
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
    const int16_t st = statusOf(execSql(db_.get(), "COMMIT"));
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
    const int16_t finished = finishChange(*this);
    return st != kOk ? st : finished;
}

std::optional<TableInfo> Session::table(const QString& name, int16_t& status)
{
    auto t = lookupTable(db_.get(), name, status);
    if (!t)
        return std::nullopt;
    status = attach({*t});
    if (status != kOk)
        return std::nullopt;
    return t;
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

bool Session::detach(int16_t tableId)
{
    if (!attached_.count(tableId))
        return true;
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
        // Replaced, renamed or removed under its name; a file that the open transaction uses
        // stays attached until it ends.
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
        return statusOf(rc);
    attached_[t.id] = Attached{path, device, inode, ++tick_};
    return kOk;
}

} // namespace xql
