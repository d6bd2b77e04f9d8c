// Dictionary changes as one unit across FILE.DDF and the data files, and the repair at login.
#include "xql/change.h"

#include "xql/dictionary.h"
#include "xql/status.h"
#include "xql/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include <unistd.h>

namespace xql {
namespace {

const QString kJournalSuffix = QStringLiteral("-journal");

QString changeFilePath(const Session& s)
{
    return QDir(s.folder()).filePath(kChangeFile);
}

// XQL.CHG holds a line per file: "made" or "dropped", the file's identity as device:inode
// ("-" while not known), the location. Any other line is no change's own and names nothing
// to remove.
QByteArray entryLine(const ChangedFile& f)
{
    const QByteArray id = f.identified() ? QByteArray::number(f.device) + ':' + QByteArray::number(f.inode) : "-";
    return (f.made ? "made " : "dropped ") + id + ' ' + f.location.toUtf8();
}

// A listed file is the change's own when it is the very file listed: a file put under the
// name since (a copy, a file of the user's) stays. A made file whose identity was not written
// yet was cut short between its making and that write, so it is still empty.
bool names(const ChangedFile& listed, quint64 device, quint64 inode, qint64 size)
{
    if (listed.identified())
        return device == listed.device && inode == listed.inode;
    return listed.made && size == 0;
}

// A line of XQL.CHG read in place: its entry, and its location (everything after the second
// blank, as written), which the entry takes only when it is needed.
struct ListedLine {
    ChangedFile entry;
    QByteArrayView location;
};

bool parseNumber(QByteArrayView digits, quint64& value)
{
    const char* end = digits.data() + digits.size();
    const auto [at, error] = std::from_chars(digits.data(), end, value);
    return !digits.isEmpty() && error == std::errc() && at == end;
}

std::optional<ListedLine> parseLine(QByteArrayView line)
{
    line = line.trimmed();
    const qsizetype first = line.indexOf(' ');
    const qsizetype second = first < 0 ? -1 : line.indexOf(' ', first + 1);
    if (second < 0)
        return std::nullopt;
    const QByteArrayView kind = line.first(first), id = line.sliced(first + 1, second - first - 1);
    if (kind != "made" && kind != "dropped")
        return std::nullopt;
    ListedLine l;
    l.entry.made = kind == "made";
    l.location = line.sliced(second + 1);
    if (id == "-")
        return l;
    const qsizetype colon = id.indexOf(':');
    if (colon < 0 || !parseNumber(id.first(colon), l.entry.device) || !parseNumber(id.sliced(colon + 1), l.entry.inode)
        || !l.entry.identified())
        return std::nullopt;
    return l;
}

// Sets and maps of names looked up by a view of the list's text, with no copy.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using Names = std::unordered_set<std::string, NameHash, std::equal_to<>>;

std::string_view viewOf(QByteArrayView bytes)
{
    return {bytes.data(), size_t(bytes.size())};
}

// The names the folder holds, read once; none when it cannot be listed.
std::optional<Names> namesIn(const QString& folder)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(QFile::encodeName(folder).constData()), &::closedir);
    if (!dir)
        return std::nullopt;
    Names names;
    while (const dirent* entry = ::readdir(dir.get()))
        names.emplace(entry->d_name);
    return names;
}

// The files of the list at `path` that are still the change's own (ownFile), one entry a
// location however many lines name it, in one pass: a line that repeats the one before it is
// skipped, the folder is listed once and each location found in it looked at once, so that a
// line costs no call to the file system unless it names a file there for the first time.
std::vector<ChangedFile> ownListedFiles(const Session& s, const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = f.readAll();
    const std::optional<Names> present = namesIn(s.folder());
    struct Location {
        ChangedFile file;   // the file there now
        bool there = false;
        qint64 size = 0;
        bool own = false;
    };
    std::unordered_map<std::string, Location, NameHash, std::equal_to<>> locations;
    std::vector<std::string> order;   // as the list first names them
    QByteArrayView previous;
    for (qsizetype from = 0; from < text.size();) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        const QByteArrayView raw = QByteArrayView(text).sliced(from, end - from);
        from = end + 1;
        if (raw == previous)
            continue;
        previous = raw;
        const std::optional<ListedLine> line = parseLine(raw);
        if (!line || (present && !present->contains(viewOf(line->location))))
            continue;
        auto at = locations.find(viewOf(line->location));
        if (at == locations.end()) {
            Location l;
            l.file.location = QString::fromUtf8(line->location);
            l.there = s.fileId(l.file.location, l.file.device, l.file.inode, &l.size);
            order.emplace_back(viewOf(line->location));
            at = locations.emplace(order.back(), std::move(l)).first;
        }
        Location& l = at->second;
        if (l.there && !l.own)
            l.own = names(line->entry, l.file.device, l.file.inode, l.size);
    }
    std::vector<ChangedFile> out;
    for (const std::string& name : order)
        if (const Location& l = locations.find(name)->second; l.own)
            out.push_back(l.file);
    return out;
}

// Written whole or not at all (a new file renamed over the old), so that a kill never leaves
// half a location, which could name some other file.
bool writeList(const QString& path, const std::vector<ChangedFile>& files)
{
    QByteArray text;
    for (const ChangedFile& f : files)
        text += entryLine(f) + '\n';
    return writeWhole(path, text);
}

// A listed file is the change's own when the file under its location is the one listed.
bool ownFile(const Session& s, const ChangedFile& f)
{
    quint64 device = 0, inode = 0;
    qint64 size = 0;
    return s.fileId(f.location, device, inode, &size) && names(f, device, inode, size);
}

// Each listed file, and its journal, goes unless a table of the dictionary uses it.
void settleFiles(Session& s, const std::vector<ChangedFile>& files)
{
    for (const ChangedFile& f : files) {
        if (!validLocation(f.location) || !ownFile(s, f) || locationInUse(s.db(), f.location))
            continue;
        s.detachLocation(f.location);
        const QString path = QDir(s.folder()).filePath(f.location);
        QFile::remove(path);
        QFile::remove(path + kJournalSuffix);
    }
}

// Settles what a change cut short listed; called by whoever has just taken the free lock, so
// that change's program is dead.
void settleLeftovers(Session& s)
{
    const QString path = changeFilePath(s);
    if (!QFileInfo::exists(path))
        return;
    settleFiles(s, ownListedFiles(s, path));
    writeIndexNames(s.db(), s.folder());
    QFile::remove(path);
}

// Lets SQLite roll back the hot journal of a dead program's transaction (which it would do
// only when the file is next read, perhaps after the file was replaced under its name), then
// removes the journal when no live transaction owns it.
void resolveJournal(const QString& dbPath)
{
    const QString journal = dbPath + kJournalSuffix;
    if (!QFileInfo::exists(dbPath)) {
        QFile::remove(journal);   // its file is gone: there is nothing to roll back
        return;
    }
    int rc = 0;
    DbHandle db = openDb(dbPath, false, rc);
    if (!db)
        return;
    sqlite3_busy_timeout(db.get(), 0);   // a live writer keeps its journal
    if (execSql(db.get(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) != SQLITE_OK
        || execSql(db.get(), QStringLiteral("BEGIN IMMEDIATE")) != SQLITE_OK)
        return;
    QFile::remove(journal);   // not hot, and nobody else can be writing: a leftover
    execSql(db.get(), QStringLiteral("ROLLBACK"));
}

// Takes a write lock on each database file at `paths` that exists, hot journals rolled back
// first; false as soon as one is held by someone else (or cannot be read). The locks taken are
// in `held`, to be let go with a rollback.
bool lockForWriting(const QStringList& paths, std::vector<DbHandle>& held)
{
    for (const QString& dbPath : paths) {
        if (!QFileInfo::exists(dbPath))
            continue;
        int rc = 0;
        DbHandle db = openDb(dbPath, false, rc);
        if (db)
            sqlite3_busy_timeout(db.get(), 0);
        if (!db || execSql(db.get(), QStringLiteral("SELECT COUNT(*) FROM sqlite_master")) != SQLITE_OK
            || execSql(db.get(), QStringLiteral("BEGIN IMMEDIATE")) != SQLITE_OK)
            return false;
        held.push_back(std::move(db));
    }
    return true;
}

// The dictionary and every data file its tables name.
QStringList databaseFiles(Session& s)
{
    const QDir dir(s.folder());
    QStringList paths{dir.filePath(QString::fromLatin1(kDictionaryFile))};
    int rc = 0;
    const StmtHandle q = prepare(s.db(), QStringLiteral("SELECT DISTINCT TRIM(\"Xf$Loc\") FROM \"X$File\""), rc);
    while (q && sqlite3_step(q.get()) == SQLITE_ROW) {
        const QString location = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(q.get(), 0)));
        if (validLocation(location))
            paths << dir.filePath(location);
    }
    return paths;
}

// The names SQLite gives super-journals: the dictionary's name, "-mj", six capital
// hexadecimal digits, a 9 and two more; a user's "FILE.DDF-mjold.bak" is no super-journal.
bool isSuperJournalName(const QString& name)
{
    static const QRegularExpression engineName(QRegularExpression::anchoredPattern(
        QRegularExpression::escape(QString::fromLatin1(kDictionaryFile)) + QStringLiteral("-mj[0-9A-F]{6}9[0-9A-F]{2}")));
    return engineName.match(name).hasMatch();
}

// The super-journal of a transaction over several files, which SQLite removes when the commit
// ends or when it rolls back the last journal naming it, stays behind when its program died
// before any journal named it. Its program held a write lock on every file it lists from before
// it wrote it until after it removed it: when each of them can be locked for writing (hot
// journals rolled back first), nobody owns it. One that lists nothing yet (its program killed as
// it made it) is nobody's when every database file of the folder can be locked for writing: a
// live program making one holds the files of its transaction.
void removeSuperJournals(Session& session)
{
    const QDir dir(session.folder());
    const QString pattern = QString::fromLatin1(kDictionaryFile) + QStringLiteral("-mj*");
    for (const QString& name : dir.entryList({pattern}, QDir::Files | QDir::CaseSensitive)) {
        if (!isSuperJournalName(name))
            continue;
        const QString path = dir.filePath(name);
        QFile super(path);
        if (!super.open(QIODevice::ReadOnly))
            continue;
        QStringList databases;
        bool readable = true;
        for (const QByteArray& j : super.readAll().split('\0')) {
            const QString journal = QFile::decodeName(j);
            if (journal.isEmpty())
                continue;
            if (!journal.endsWith(kJournalSuffix)) {
                readable = false;   // not a list we can read: left alone
                break;
            }
            databases << journal.chopped(kJournalSuffix.size());
        }
        super.close();
        if (!readable)
            continue;
        if (databases.isEmpty())
            databases = databaseFiles(session);
        std::vector<DbHandle> held;
        if (lockForWriting(databases, held))
            QFile::remove(path);
        for (const DbHandle& db : held)
            execSql(db.get(), QStringLiteral("ROLLBACK"));
    }
}

} // namespace

Change::Change(Session& session) : session_(session)
{
    if (!session_.locks().holdsChanges()) {
        status_ = session_.locks().lockChanges();
        if (status_ != kOk)
            return;
        settleLeftovers(session_);
    }
    savepoint_.emplace(session_.db(), "dict");
    if (!savepoint_->ok())
        status_ = statusOf(sqlite3_errcode(session_.db()));
}

Change::~Change()
{
    if (savepoint_)
        savepoint_->undo();   // nothing once committed
    if (!session_.inTransaction())
        finishChange(session_);
}

int16_t Change::record(const QString& location, bool made)
{
    std::vector<ChangedFile>& listed = session_.changedFiles();
    if (session_.changes(location))
        return kOk;
    ChangedFile f{location, made};
    if (!made)
        session_.fileId(location, f.device, f.inode);
    listed.push_back(f);
    if (!writeList(changeFilePath(session_), listed))
        return kEngineFailure;
    crashPoint("intent");
    return kOk;
}

int16_t Change::createFile(const QString& location)
{
    const QString path = QDir(session_.folder()).filePath(location);
    if (QFileInfo::exists(path))
        return kFileExists;
    const int16_t st = record(location, true);
    if (st != kOk)
        return st;
    std::vector<ChangedFile>& listed = session_.changedFiles();
    const auto entry = [&] {
        return std::find_if(listed.begin(), listed.end(), [&](const ChangedFile& f) { return f.location == location; });
    };
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        // Made meanwhile by someone else: not the change's to remove.
        listed.erase(entry());
        writeList(changeFilePath(session_), listed);
        return QFileInfo::exists(path) ? kFileExists : kEngineFailure;
    }
    file.close();
    // The file is the change's own from now on: its identity tells it from any file put under
    // its name later.
    const auto made = entry();
    if (!session_.fileId(location, made->device, made->inode) || !writeList(changeFilePath(session_), listed))
        return kEngineFailure;
    crashPoint("file");
    return kOk;
}

int16_t Change::removeFile(const QString& location)
{
    return record(location, false);
}

int16_t Change::commit()
{
    if (status_ != kOk)
        return status_;
    crashPoint("built");
    const int rc = savepoint_->commit();
    Session::dictionaryChanged();
    if (rc != SQLITE_OK)
        return statusOf(rc);
    return session_.inTransaction() ? kOk : finishChange(session_);
}

int16_t finishChange(Session& session)
{
    if (session.inTransaction() || !session.locks().holdsChanges())
        return kOk;
    crashPoint("committed");
    settleFiles(session, session.changedFiles());
    crashPoint("settled");
    const int16_t st = writeIndexNames(session.db(), session.folder());
    crashPoint("named");
    QFile::remove(changeFilePath(session));
    session.changedFiles().clear();
    Session::dictionaryChanged();
    session.locks().unlockChanges();
    return st;
}

void repairFolder(Session& session)
{
    if (session.inTransaction() || !session.locks().tryLockChanges())
        return;   // a live change settles its own files
    const QDir dir(session.folder());
    for (const QString& journal : dir.entryList({QStringLiteral("*") + kJournalSuffix}, QDir::Files | QDir::CaseSensitive))
        resolveJournal(dir.filePath(journal.chopped(kJournalSuffix.size())));
    removeSuperJournals(session);
    // With the change lock held here, no writer is at work on these two; the locks of their work
    // files tell it again.
    removeDeadWorkFiles(QDir(session.folder()).filePath(kIndexNamesFile));
    removeDeadWorkFiles(changeFilePath(session));
    settleLeftovers(session);
    writeIndexNames(session.db(), session.folder());
    session.locks().unlockChanges();
}

void crashPoint(const char* step)
{
    const char* at = std::getenv("VORA_XQL_CRASH_AT");
    if (at && std::strcmp(at, step) == 0)
        _exit(70);
}

} // namespace xql
