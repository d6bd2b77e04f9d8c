/*
 * Keeps the catalogue of tables, fields, indexes and users as rows of SQLite tables in the main
 * database, while the rows of a user table live in a data file of its own, attached under a schema
 * named after the table's id. Lookups rebuild a TableInfo from those rows, and its schema() and
 * sqlName() give the names the SQL here uses. A change of structure opens a Change, checks its
 * status, asks whether another session holds the table, writes the dictionary rows, then alters
 * the data file and commits last. A return before commit() leaves the Change uncommitted. Logins
 * are rows too, and the presence of X$User is what turns security on.
 */
#include "xql/dictionary.h"

#include "xql/change.h"
#include "xql/fieldtypes.h"
#include "xql/sqlitedb.h"
#include "xql/statements.h"
#include "xql/status.h"
#include "xql/workfile.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

namespace xql {

namespace {

// Index flags as X$Index keeps them.
constexpr int kIdxDup = 1, kIdxMod = 2, kIdxSeg = 16, kIdxDesc = 64, kIdxCase = 1024;

// One table that describes the dictionary itself. The same list of fields serves twice: to build
// the CREATE TABLE statement and to register the table's own rows in X$File and X$Field, so the
// two stay in step.
struct DictTable {
    int16_t id;
    const char* name;
    std::vector<std::tuple<const char*, int16_t, int>> fields;   // name, type, size
};

// The order of the entries matters: setSecurity takes X$User as entry [3] and deletes its rows by
// the literal id 4. The list is static, so references to its entries stay valid after the call.
const std::vector<DictTable>& dictionaryTables()
{
    static const std::vector<DictTable> tables = {
        {1, "X$File", {{"Xf$Id", tInteger, 2}, {"Xf$Name", tChar, 20}, {"Xf$Loc", tChar, 64}, {"Xf$Flags", tInteger, 1}}},
        {2, "X$Field", {{"Xe$Id", tInteger, 2}, {"Xe$File", tInteger, 2}, {"Xe$Name", tChar, 20}, {"Xe$DataType", tInteger, 1},
                        {"Xe$Offset", tInteger, 2}, {"Xe$Size", tInteger, 2}, {"Xe$Dec", tInteger, 1}, {"Xe$Flags", tInteger, 2}}},
        {3, "X$Index", {{"Xi$File", tInteger, 2}, {"Xi$Field", tInteger, 2}, {"Xi$Number", tInteger, 2}, {"Xi$Part", tInteger, 2},
                        {"Xi$Flags", tInteger, 2}}},
        {4, "X$User", {{"Xu$Id", tInteger, 2}, {"Xu$Name", tChar, 30}, {"Xu$Password", tChar, 100}, {"Xu$Flags", tInteger, 2}}},
    };
    return tables;
}

QString columnSql(const QString& name, int type)
{
    // Types stored neither as integer nor as real become text. RTRIM makes comparisons ignore
    // trailing spaces, so 'AB' equals 'AB   '. NOT NULL with a default keeps nulls out of the
    // columns.
    switch (storageOf(type)) {
    case Storage::Integer: return quoteId(name) + " INTEGER NOT NULL DEFAULT 0";
    case Storage::Real: return quoteId(name) + " REAL NOT NULL DEFAULT 0";
    default: return quoteId(name) + " TEXT COLLATE RTRIM NOT NULL DEFAULT ''";
    }
}

// The table name goes into the SQL as it is, so the caller quotes it, with its schema where it
// needs one. Column names are quoted by columnSql.
QString createTableSql(const QString& qualifiedName, const std::vector<std::pair<QString, int>>& cols)
{
    QStringList defs;
    for (const auto& [n, t] : cols)
        defs << columnSql(n, t);
    return "CREATE TABLE " + qualifiedName + " (" + defs.join(", ") + ")";
}

// Runs a query and collects one integer.
qint64 scalar(sqlite3* db, const QString& sql, const std::vector<Value>& args = {}, qint64 fallback = 0)
{
    int rc = 0;
    StmtHandle s = prepare(db, sql, rc);
    if (!s)
        return fallback;
    for (size_t i = 0; i < args.size(); ++i)
        bindValue(s.get(), static_cast<int>(i + 1), args[i]);
    // The fallback answers for a failed step, for no row and for a NULL alike. MAX over an empty
    // table gives one NULL row, so callers choose the fallback that makes their arithmetic start
    // right, such as -1 when the first number is to be 0.
    return sqlite3_step(s.get()) == SQLITE_ROW && sqlite3_column_type(s.get(), 0) != SQLITE_NULL
               ? sqlite3_column_int64(s.get(), 0) : fallback;
}

// Steps the statement once and answers an SQLite code, not a status of this engine. A row counts
// as success as much as completion does, and a broken unique index comes back as the error code.
int run(sqlite3* db, const QString& sql, const std::vector<Value>& args = {})
{
    int rc = 0;
    StmtHandle s = prepare(db, sql, rc);
    if (!s)
        return rc;
    for (size_t i = 0; i < args.size(); ++i)
        bindValue(s.get(), static_cast<int>(i + 1), args[i]);
    rc = sqlite3_step(s.get());
    return rc == SQLITE_DONE || rc == SQLITE_ROW ? SQLITE_OK : rc;
}

// Writes the dictionary's description of a table: one X$File row and one X$Field row a column. The
// table itself is created elsewhere, and X$File and X$Field must exist already.
int16_t registerTable(sqlite3* db, int16_t id, const QString& name, const QString& loc, int flags,
                      const std::vector<ColumnDef>& cols)
{
    if (run(db, "INSERT INTO \"X$File\" VALUES (?,?,?,?)",
            {Value::ofInt(id), Value::ofText(name), Value::ofText(loc), Value::ofInt(flags)}) != SQLITE_OK)
        return kEngineFailure;
    // Field ids run on through the whole dictionary rather than starting again in each table. With
    // no field registered yet, the fallback 0 makes the first id 1.
    qint64 fieldId = scalar(db, "SELECT MAX(\"Xe$Id\") FROM \"X$Field\"") + 1;
    int offset = 0;
    for (const ColumnDef& c : cols) {
        if (run(db, "INSERT INTO \"X$Field\" VALUES (?,?,?,?,?,?,?,?)",
                {Value::ofInt(fieldId++), Value::ofInt(id), Value::ofText(c.name), Value::ofInt(c.type),
                 Value::ofInt(offset), Value::ofInt(c.size), Value::ofInt(c.dec), Value::ofInt(0)}) != SQLITE_OK)
            return kEngineFailure;
        // Fields are laid end to end in the order given: sizes 2, 20, 64 and 1 get the offsets 0,
        // 2, 22 and 86.
        offset += c.size;
    }
    return kOk;
}

// Index `number` of a table's data file, schema-qualified.
QString indexSqlName(const TableInfo& t, qint64 number)
{
    // Numbers start again at 0 in each table, so several data files hold a k0 and the schema tells
    // them apart: index 0 of table 100 is k0 in schema f100.
    return quoteId(t.schema()) + '.' + quoteId("k" + QString::number(number));
}

QString dataPath(const QString& folder, const QString& location)
{
    return QDir(folder).filePath(location);
}

// Index definitions cut from a list of segments: a segment without SEG ends its index.
std::vector<std::vector<IndexSegment>> splitIndexes(const std::vector<IndexSegment>& segs)
{
    // The list starts with one open index, and a segment without SEG opens the next. Segments with
    // SEG set, clear, clear give two indexes, of two segments and of one. The index opened after
    // the last segment stays empty and is dropped, which also makes an empty list give no index.
    std::vector<std::vector<IndexSegment>> out(1);
    for (const IndexSegment& s : segs) {
        out.back().push_back(s);
        if (!s.seg)
            out.emplace_back();
    }
    if (out.back().empty())
        out.pop_back();
    return out;
}

// Adds index `number` to the dictionary and builds it in the table's attached data file.
int16_t addIndex(sqlite3* db, const TableInfo& t, int number, const QString& name, const std::vector<IndexSegment>& segs,
                 bool unique)
{
    // The dictionary rows are written segment by segment before the index is built, so an unknown
    // column in a later segment returns with earlier rows already inserted. The caller must then
    // leave its Change uncommitted.
    QStringList cols;
    int part = 0;
    for (const IndexSegment& s : segs) {
        const Field* f = t.field(s.column);
        if (!f)
            return kColumnNotFound;
        // The name is taken from the dictionary's field, not from the statement's spelling. NOCASE
        // replaces the RTRIM collation of a text column for this index.
        cols << quoteId(f->name) + (s.caseless ? " COLLATE NOCASE" : "") + (s.desc ? " DESC" : "");
        int flags = (unique ? 0 : kIdxDup) | (s.mod ? kIdxMod : 0) | (s.desc ? kIdxDesc : 0) | (s.caseless ? kIdxCase : 0);
        // SEG is worked out from the position, not copied from the segment. A modifiable index of
        // two ascending parts that allows duplicates gets 1 + 2 + 16 = 19 for part 0 and 1 + 2 = 3
        // for part 1.
        if (part + 1 < static_cast<int>(segs.size()))
            flags |= kIdxSeg;
        // X$Index refers to fields by their dictionary-wide id, which differs from the position in
        // t.fields, so it has to be looked up.
        const qint64 fieldId = scalar(db, "SELECT \"Xe$Id\" FROM \"X$Field\" WHERE \"Xe$File\" = ? AND \"Xe$Name\" = ? COLLATE NOCASE",
                                      {Value::ofInt(t.id), Value::ofText(f->name)}, -1);
        if (run(db, "INSERT INTO \"X$Index\" VALUES (?,?,?,?,?)",
                {Value::ofInt(t.id), Value::ofInt(fieldId), Value::ofInt(number), Value::ofInt(part), Value::ofInt(flags)}) != SQLITE_OK)
            return kEngineFailure;
        ++part;
    }
    if (run(db, "INSERT INTO \"xql$IndexName\" VALUES (?,?,?)",
            {Value::ofInt(t.id), Value::ofInt(number), Value::ofText(name)}) != SQLITE_OK)
        return kEngineFailure;
    // The number is new to the dictionary: an index of that number in the file is a leftover.
    const QString index = indexSqlName(t, number);
    // The index name carries the schema and the table name does not, because SQLite looks for the
    // table in the schema of the index. A UNIQUE index over rows that already hold duplicates
    // fails here, and that failure is the status returned.
    return statusOf(execSql(db, "DROP INDEX IF EXISTS " + index + "; "
                                + QString("CREATE %1INDEX %2 ON data (%3)").arg(unique ? "UNIQUE " : "", index, cols.join(", "))));
}

// The stored form is the salt in hex, a '$', then the SHA-256 of salt and UTF-8 password in hex.
// With a 16-byte salt that is 32 + 1 + 64 = 97 characters, within the 100 of Xu$Password.
QString hashPassword(const QString& password, const QByteArray& salt)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(salt);
    h.addData(password.toUtf8());
    return QString::fromLatin1(salt.toHex()) + '$' + QString::fromLatin1(h.result().toHex());
}

QString newPasswordHash(const QString& password)
{
    QByteArray salt(16, '\0');
    // Four 32-bit numbers fill the 16 bytes of the salt exactly; the length and the count must
    // change together.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(salt.data()), 4);
    return hashPassword(password, salt);
}

bool passwordMatches(const QString& stored, const QString& password)
{
    // The salt is read back from the part before the '$', the given password is hashed with it and
    // the whole strings are compared. A stored value with no salt matches no password.
    const QByteArray salt = QByteArray::fromHex(stored.section('$', 0, 0).toLatin1());
    return !salt.isEmpty() && hashPassword(password, salt) == stored;
}

} // namespace

// Dictionary tables sit in main. A user table's schema comes from its id, so table 100 is in f100,
// and its data file must be attached before SQL names it.
QString TableInfo::schema() const { return dictionary ? QStringLiteral("main") : "f" + QString::number(id); }

QString TableInfo::sqlName() const
{
    // Within its data file a user table is called data whatever its name in the dictionary, so the
    // schema alone tells one table from another.
    return quoteId(schema()) + '.' + (dictionary ? quoteId(name) : QStringLiteral("data"));
}

int TableInfo::recordLength() const
{
    // The length is the furthest end of a field, not the sum of sizes, so it does not depend on
    // the order of the fields. A last field at offset 86 of size 1 gives 87, and a table without
    // fields gives 0.
    int len = 0;
    for (const Field& f : fields)
        len = std::max(len, f.offset + f.size);
    return len;
}

int TableInfo::fieldIndex(const QString& n) const
{
    for (size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

// The pointer goes into the fields vector, so it holds while this TableInfo lives and its fields
// are not changed.
const Field* TableInfo::field(const QString& n) const
{
    const int i = fieldIndex(n);
    return i < 0 ? nullptr : &fields[i];
}

int16_t ensureDictionarySchema(sqlite3* db)
{
    // A dictionary that is already there is left as it is, so the call can be repeated.
    if (scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'X$File'") > 0)
        return kOk;
    // The tables, their indexes and the rows about them share one savepoint, because the test
    // above takes X$File alone as proof that the dictionary is complete.
    Savepoint change(db, "dict");
    for (const DictTable& t : dictionaryTables()) {
        // X$User is left out here and in the registration below: its mere existence would turn
        // security on. setSecurity creates it when asked.
        if (QLatin1String(t.name) == QLatin1String("X$User"))
            continue;
        std::vector<std::pair<QString, int>> cols;
        for (const auto& [n, type, size] : t.fields)
            cols.emplace_back(QLatin1String(n), type);
        if (execSql(db, createTableSql(quoteId(QLatin1String(t.name)), cols)) != SQLITE_OK)
            return kEngineFailure;
    }
    // These unique indexes carry rules the code relies on: table names differ by more than case,
    // table ids are not shared, and index names are unique across the whole dictionary rather than
    // within a table.
    if (execSql(db, "CREATE TABLE \"xql$IndexName\" (file INTEGER NOT NULL, number INTEGER NOT NULL, name TEXT NOT NULL);"
                    "CREATE UNIQUE INDEX \"X$File_Name\" ON \"X$File\" (\"Xf$Name\" COLLATE NOCASE);"
                    "CREATE UNIQUE INDEX \"X$File_Id\" ON \"X$File\" (\"Xf$Id\");"
                    "CREATE INDEX \"X$Field_File\" ON \"X$Field\" (\"Xe$File\", \"Xe$Id\");"
                    "CREATE INDEX \"X$Index_File\" ON \"X$Index\" (\"Xi$File\", \"Xi$Number\", \"Xi$Part\");"
                    "CREATE UNIQUE INDEX \"xql$IndexName_Name\" ON \"xql$IndexName\" (name COLLATE NOCASE)") != SQLITE_OK)
        return kEngineFailure;
    for (const DictTable& t : dictionaryTables()) {
        if (QLatin1String(t.name) == QLatin1String("X$User"))
            continue;
        std::vector<ColumnDef> cols;
        for (const auto& [n, type, size] : t.fields)
            cols.push_back(ColumnDef{QLatin1String(n), type, size, 0});
        // The dictionary lists its own tables with flag 16, which lookupTable turns into
        // `dictionary`. This comes after the CREATE statements because registerTable inserts into
        // X$File and X$Field.
        const int16_t st = registerTable(db, t.id, QLatin1String(t.name), QStringLiteral("FILE.DDF"), 16, cols);
        if (st != kOk)
            return st;
    }
    return statusOf(change.commit());
}

int16_t verifyDictionary(sqlite3* db)
{
    // A file the engine does not recognise means a damaged dictionary here. An SQLite code that
    // maps to kOk is turned into damage too, so a check that brought no row cannot pass as
    // success; other failures keep their own status.
    const auto failed = [](int rc) {
        const int16_t st = statusOf(rc);
        return st == kNotEngineFile || st == kOk ? kDictionaryDamaged : st;
    };
    int rc = 0;
    // The argument 1 stops the check at the first problem. SQLite answers the single row "ok" when
    // it finds none and a description otherwise.
    StmtHandle check = prepare(db, QStringLiteral("PRAGMA quick_check(1)"), rc);
    if (!check)
        return failed(rc);
    rc = sqlite3_step(check.get());
    if (rc != SQLITE_ROW)
        return failed(rc);
    if (columnValue(check.get(), 0).s != QStringLiteral("ok"))
        return kDictionaryDamaged;
    check.reset();
    // A sound database without X$File is no dictionary and answers damaged as well, as does a
    // failure of this query, through the fallback 0.
    return scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'X$File'") > 0 ? kOk : kDictionaryDamaged;
}

int16_t createDictionary(const QString& folder)
{
    if (!QDir().mkpath(folder))
        return kFileNotFound;
    int rc = 0;
    DbHandle db = openDb(QDir(folder).filePath(kDictionaryFile), true, rc);
    if (!db)
        return statusOf(rc);
    // Over an existing dictionary the schema step changes nothing, so the call then just brings
    // the file of index names up to date.
    const int16_t st = ensureDictionarySchema(db.get());
    return st != kOk ? st : writeIndexNames(db.get(), folder);
}

// An empty result comes with the reason in `status`, and success sets it to kOk. Callers therefore
// test the result first and return the status if it is empty.
std::optional<TableInfo> lookupTable(sqlite3* db, const QString& name, int16_t& status)
{
    int rc = 0;
    StmtHandle s = prepare(db, "SELECT \"Xf$Id\", \"Xf$Name\", \"Xf$Loc\", \"Xf$Flags\" FROM \"X$File\" WHERE \"Xf$Name\" = ? COLLATE NOCASE", rc);
    if (!s) {
        status = statusOf(rc);
        return std::nullopt;
    }
    // The name is trimmed because the explicit NOCASE overrides the column's own collation, and
    // NOCASE counts trailing spaces.
    bindValue(s.get(), 1, Value::ofText(name.trimmed()));
    if (sqlite3_step(s.get()) != SQLITE_ROW) {
        status = kTableNotFound;
        return std::nullopt;
    }
    TableInfo t;
    t.id = static_cast<int16_t>(sqlite3_column_int(s.get(), 0));
    t.name = columnValue(s.get(), 1).s.trimmed();
    t.location = columnValue(s.get(), 2).s.trimmed();
    // Bit 16 marks the dictionary's own tables, which live in main and which the functions below
    // refuse to drop, relocate or index.
    t.dictionary = sqlite3_column_int(s.get(), 3) & 16;
    // Ordering by offset puts t.fields in record order, so the positions fieldIndex gives follow
    // the layout of the record. The id settles fields that share an offset.
    StmtHandle f = prepare(db, "SELECT \"Xe$Name\", \"Xe$DataType\", \"Xe$Offset\", \"Xe$Size\", \"Xe$Dec\" FROM \"X$Field\" "
                               "WHERE \"Xe$File\" = ? ORDER BY \"Xe$Offset\", \"Xe$Id\"", rc);
    if (!f) {
        status = statusOf(rc);
        return std::nullopt;
    }
    sqlite3_bind_int(f.get(), 1, t.id);
    while (sqlite3_step(f.get()) == SQLITE_ROW) {
        Field fd;
        fd.name = columnValue(f.get(), 0).s.trimmed();
        fd.type = static_cast<int16_t>(sqlite3_column_int(f.get(), 1));
        fd.offset = sqlite3_column_int(f.get(), 2);
        fd.size = sqlite3_column_int(f.get(), 3);
        fd.dec = static_cast<int16_t>(sqlite3_column_int(f.get(), 4));
        t.fields.push_back(fd);
    }
    status = kOk;
    return t;
}

bool validLocation(const QString& location)
{
    const QString l = location.trimmed();
    // A location must be a bare name within the folder: separators, a colon, "." and ".." are
    // refused. So are the engine's own files there, in upper or lower case, since a table placed
    // on one of them would collide with it.
    return !l.isEmpty() && !l.contains('/') && !l.contains('\\') && !l.contains(':') && l != "." && l != ".."
           && l.compare(kDictionaryFile, Qt::CaseInsensitive) != 0 && l.compare(kIndexNamesFile, Qt::CaseInsensitive) != 0
           && l.compare(kLockFile, Qt::CaseInsensitive) != 0 && l.compare(kChangeFile, Qt::CaseInsensitive) != 0;
}

bool locationInUse(sqlite3* db, const QString& location)
{
    // The fallback 1 makes a query that fails count as in use, so createTable does not take over a
    // file it could not ask about.
    return scalar(db, "SELECT COUNT(*) FROM \"X$File\" WHERE \"Xf$Loc\" = ?", {Value::ofText(location.trimmed())}, 1) > 0;
}

namespace {

// A change of a table that another session holds, or left unsettled, waits as its writes do
// (84). Asked under the change lock, which the holder takes once after its hold (holdTable).
int16_t heldElsewhere(Session& session, const QString& table)
{
    return session.locks().tableHeldByOther(table) ? heldAnswer(session) : kOk;
}

} // namespace

int16_t createTable(Session& session, const CreateTable& c)
{
    sqlite3* db = session.db();
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    int16_t st = heldElsewhere(session, c.name);
    if (st != kOk)
        return st;
    // When the name is free this leaves kTableNotFound in st, so each later return of st must
    // follow a new assignment.
    if (lookupTable(db, c.name, st))
        return kTableExists;
    // Without a location the file is named after the table, as ORDERS.MKD for ORDERS. The result
    // is checked too, so a table name that holds a slash is refused here unless a location is
    // given.
    const QString loc = c.location.trimmed().isEmpty() ? c.name + ".MKD" : c.location.trimmed();
    if (!validLocation(loc))
        return kInvalidFileName;
    if (c.columns.empty() || c.columns.size() > kMaxFields)
        return kBadSyntax;
    int length = 0;
    for (size_t i = 0; i < c.columns.size(); ++i) {
        length += c.columns[i].size;
        // A variable-length field must come last, because the offsets registered for the fields
        // are fixed and one after it would have no fixed place.
        if (isVariableType(c.columns[i].type) && i + 1 != c.columns.size())
            return kBadSyntax;
        for (size_t j = 0; j < i; ++j)
            if (c.columns[j].name.compare(c.columns[i].name, Qt::CaseInsensitive) == 0)
                return kBadSyntax;
    }
    if (length > kMaxRecord)
        return kBadSyntax;
    // A table dropped earlier in the open transaction keeps its data file until the transaction
    // ends. A new table of that location takes the file over, under the number the file is
    // attached with: its old data goes inside the transaction, so a rollback brings it back.
    const bool reprise = !c.inDictionary && session.inTransaction() && session.changes(loc)
                         && !locationInUse(db, loc) && QFileInfo::exists(QDir(session.folder()).filePath(loc));
    // User tables are numbered from 100: while the dictionary's own ids are the highest, the floor
    // of 99 gives 99 + 1. After that it is the highest id plus one.
    auto id = static_cast<int16_t>(std::max<qint64>(scalar(db, "SELECT MAX(\"Xf$Id\") FROM \"X$File\""), 99) + 1);
    const int16_t attache = reprise ? session.attachedIdOf(loc) : -1;
    // The number the file is attached with is taken when no table of the dictionary has it;
    // otherwise the new id stands.
    if (attache > 0 && scalar(db, "SELECT COUNT(*) FROM \"X$File\" WHERE \"Xf$Id\" = ?", {Value::ofInt(attache)}) == 0)
        id = attache;
    if ((st = registerTable(db, id, c.name, loc, 0, c.columns)) != kOk)
        return st;
    // IN DICTIONARY ends here: the rows are written, but no data file is touched and no index is
    // made.
    if (c.inDictionary)
        return change.commit();
    if (!reprise && (st = change.createFile(loc)) != kOk)
        return st;
    // The table is read back from the rows just written, so what follows works with the same
    // offsets and trimmed names that later statements will see.
    const auto t = lookupTable(db, c.name, st);
    if (!t)
        return st;
    // The data file has to be attached before the statements below, since they name the table
    // through its schema.
    if ((st = session.attach({*t})) != kOk)
        return st;
    // Dropping the old table takes its indexes with it in SQLite, which leaves the name data and
    // the index numbers free for the new one.
    if (reprise && (st = statusOf(execSql(db, "DROP TABLE IF EXISTS " + t->sqlName()))) != kOk)
        return st;
    std::vector<std::pair<QString, int>> cols;
    for (const ColumnDef& col : c.columns)
        cols.emplace_back(col.name, col.type);
    if ((st = statusOf(execSql(db, createTableSql(t->sqlName(), cols)))) != kOk)
        return st;
    int number = 0;
    for (const auto& segs : splitIndexes(c.withIndex)) {
        // One segment marked unique makes the whole index unique.
        const bool unique = std::any_of(segs.begin(), segs.end(), [](const IndexSegment& s) { return s.unique; });
        // The indexes of ORDERS are named ORDERS_P, ORDERS_1, ORDERS_2 and so on. The name is
        // built before the call below advances the number, so ORDERS_1 is index 1.
        const QString name = c.name + (number == 0 ? QStringLiteral("_P") : "_" + QString::number(number));
        if ((st = addIndex(db, *t, number++, name, segs, unique)) != kOk)
            return st;
    }
    return change.commit();
}

int16_t dropTable(Session& session, const TableInfo& t, bool inDictionary)
{
    if (t.dictionary)
        return kAccessDenied;
    sqlite3* db = session.db();
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    if (const int16_t held = heldElsewhere(session, t.name); held != kOk)
        return held;
    const std::vector<Value> id{Value::ofInt(t.id)};
    // The rows of the id must go from each of the four tables. createTable gives out the highest
    // id plus one, so if table 105 was the last, the next table gets 105 again and would inherit
    // fields or indexes left behind.
    if (run(db, "DELETE FROM \"X$File\" WHERE \"Xf$Id\" = ?", id) != SQLITE_OK
        || run(db, "DELETE FROM \"X$Field\" WHERE \"Xe$File\" = ?", id) != SQLITE_OK
        || run(db, "DELETE FROM \"X$Index\" WHERE \"Xi$File\" = ?", id) != SQLITE_OK
        || run(db, "DELETE FROM \"xql$IndexName\" WHERE file = ?", id) != SQLITE_OK)
        return kEngineFailure;
    // IN DICTIONARY forgets the table but leaves its data file on disk.
    if (!inDictionary) {
        const int16_t st = change.removeFile(t.location);
        if (st != kOk)
            return st;
    }
    return change.commit();
}

int16_t alterLocation(Session& session, const TableInfo& t, const QString& location)
{
    if (!validLocation(location) || t.dictionary)
        return kInvalidFileName;
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    if (const int16_t held = heldElsewhere(session, t.name); held != kOk)
        return held;
    // Just the dictionary's row changes: the data file is neither moved nor looked for, so it has
    // to be found at the new location by the next statement that uses it.
    const int16_t st = statusOf(run(session.db(), "UPDATE \"X$File\" SET \"Xf$Loc\" = ? WHERE \"Xf$Id\" = ?",
                                    {Value::ofText(location.trimmed()), Value::ofInt(t.id)}));
    return st != kOk ? st : change.commit();
}

namespace {

// USING n IN DICTIONARY: index n of the table, whose fields are the statement's in order,
// takes the statement's name.
int16_t nameIndex(sqlite3* db, const TableInfo& t, const CreateIndex& c)
{
    const std::vector<Value> index{Value::ofInt(t.id), Value::ofInt(c.number)};
    // The statement must name as many fields as the index has parts. An empty list is refused
    // first, since its size 0 would equal the count for an index that does not exist.
    if (c.segments.empty()
        || scalar(db, "SELECT COUNT(*) FROM \"X$Index\" WHERE \"Xi$File\" = ? AND \"Xi$Number\" = ?", index)
               != static_cast<qint64>(c.segments.size()))
        return kIndexNotFound;
    for (size_t part = 0; part < c.segments.size(); ++part) {
        // Each part is checked in its own position, so an index on A, B is not found by a
        // statement that names B, A.
        if (scalar(db, "SELECT COUNT(*) FROM \"X$Index\" i JOIN \"X$Field\" e ON e.\"Xe$Id\" = i.\"Xi$Field\" "
                       "WHERE i.\"Xi$File\" = ? AND i.\"Xi$Number\" = ? AND i.\"Xi$Part\" = ? AND e.\"Xe$Name\" = ? COLLATE NOCASE",
                   {index[0], index[1], Value::ofInt(static_cast<qint64>(part)), Value::ofText(c.segments[part].column)})
            != 1)
            return kIndexNotFound;
    }
    const std::vector<Value> nom{Value::ofText(c.name), index[0], index[1]};
    // The index itself is left out of the search, so giving it the name it already has, or the
    // same name in other case, succeeds. The three values are in the order both statements need:
    // name, file, number.
    if (scalar(db, "SELECT COUNT(*) FROM \"xql$IndexName\" WHERE name = ? COLLATE NOCASE AND NOT (file = ? AND number = ?)", nom) > 0)
        return kTableExists;
    return run(db, "UPDATE \"xql$IndexName\" SET name = ? WHERE file = ? AND number = ?", nom) == SQLITE_OK ? kOk
                                                                                                           : kEngineFailure;
}

} // namespace

int16_t createIndex(Session& session, const TableInfo& t, const CreateIndex& c)
{
    if (t.dictionary)
        return kAccessDenied;
    sqlite3* db = session.db();
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    if (const int16_t held = heldElsewhere(session, t.name); held != kOk)
        return held;
    // A number of 0 or more means naming an existing index in the dictionary; the data file is not
    // attached for that. A negative one means building a new index.
    if (c.number >= 0) {
        const int16_t st = nameIndex(db, t, c);
        return st != kOk ? st : change.commit();
    }
    if (scalar(db, "SELECT COUNT(*) FROM \"xql$IndexName\" WHERE name = ? COLLATE NOCASE", {Value::ofText(c.name)}) > 0)
        return kTableExists;
    // Asked before attaching, so that a missing data file has its own answer, kFileNotFound.
    if (!QFileInfo::exists(dataPath(session.folder(), t.location)))
        return kFileNotFound;
    int16_t st = session.attach({t});
    if (st != kOk)
        return st;
    // The first index of a table gets -1 + 1 = 0. Later ones follow the highest number, so gaps
    // are not filled: with 0 and 2 left, the next is 3.
    const int number = static_cast<int>(scalar(db, "SELECT MAX(\"Xi$Number\") FROM \"X$Index\" WHERE \"Xi$File\" = ?",
                                               {Value::ofInt(t.id)}, -1) + 1);
    if ((st = addIndex(db, t, number, c.name, c.segments, c.unique)) != kOk)
        return st;
    return change.commit();
}

int16_t dropIndex(Session& session, const DropIndex& d, QString& tableName)
{
    sqlite3* db = session.db();
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    int rc = 0;
    // The index name alone finds the table, since such names are unique across the dictionary. A
    // table named in the statement merely has to agree with the one found.
    StmtHandle s = prepare(db, "SELECT n.file, n.number, f.\"Xf$Name\" FROM \"xql$IndexName\" n "
                               "JOIN \"X$File\" f ON f.\"Xf$Id\" = n.file WHERE n.name = ? COLLATE NOCASE", rc);
    if (!s)
        return statusOf(rc);
    bindValue(s.get(), 1, Value::ofText(d.name));
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return kIndexNotFound;
    const qint64 file = sqlite3_column_int64(s.get(), 0), number = sqlite3_column_int64(s.get(), 1);
    tableName = columnValue(s.get(), 2).s.trimmed();
    // The values needed are copied out first, so this read can end before the DELETEs change the
    // table it reads from.
    s.reset();
    if (!d.table.isEmpty() && d.table.compare(tableName, Qt::CaseInsensitive) != 0)
        return kIndexNotFound;
    if (const int16_t held = heldElsewhere(session, tableName); held != kOk)
        return held;
    // The dictionary rows go even when the data file is missing.
    if (run(db, "DELETE FROM \"X$Index\" WHERE \"Xi$File\" = ? AND \"Xi$Number\" = ?", {Value::ofInt(file), Value::ofInt(number)}) != SQLITE_OK
        || run(db, "DELETE FROM \"xql$IndexName\" WHERE file = ? AND number = ?", {Value::ofInt(file), Value::ofInt(number)}) != SQLITE_OK)
        return kEngineFailure;
    int16_t st = kOk;
    const auto t = lookupTable(db, tableName, st);
    if (!t)
        return st;
    if (QFileInfo::exists(dataPath(session.folder(), t->location))) {   // a missing file has no index to drop
        if ((st = session.attach({*t})) != kOk)
            return st;
        if ((st = statusOf(execSql(db, "DROP INDEX IF EXISTS " + indexSqlName(*t, number)))) != kOk)
            return st;
    }
    return change.commit();
}

int16_t writeIndexNames(sqlite3* db, const QString& folder)
{
    int rc = 0;
    // One row an index, with its field names joined by commas. The inner query sorts by part so
    // that they are listed in key order.
    StmtHandle s = prepare(db, "SELECT n.name, "
                               "(SELECT group_concat(name, ', ') FROM (SELECT e.\"Xe$Name\" AS name FROM \"X$Index\" i "
                               "  JOIN \"X$Field\" e ON e.\"Xe$Id\" = i.\"Xi$Field\" "
                               "  WHERE i.\"Xi$File\" = n.file AND i.\"Xi$Number\" = n.number ORDER BY i.\"Xi$Part\")) "
                               "FROM \"xql$IndexName\" n ORDER BY n.file, n.number", rc);
    if (!s)
        return statusOf(rc);
    QByteArray text;
    while (sqlite3_step(s.get()) == SQLITE_ROW) {
        const QString name = columnValue(s.get(), 0).s.trimmed();
        QString fields = columnValue(s.get(), 1).s;
        // Removes the padding of blank-filled names before a comma: "CODE   , CITY" becomes "CODE,
        // CITY".
        fields.replace(QRegularExpression(QStringLiteral(" +,")), QStringLiteral(","));
        // Names are padded to 12 characters and two spaces follow, so the fields start at the 15th
        // character; a longer name is kept whole and pushes them right.
        text += (name.leftJustified(12, ' ') + "  " + fields.trimmed() + "\r\n").toLatin1();
    }
    const QString path = QDir(folder).filePath(kIndexNamesFile);
    QFile current(path);
    // A file that already holds this text is not written again. Comparing sizes first spares
    // reading one that must differ.
    if (current.open(QIODevice::ReadOnly) && current.size() == text.size() && current.readAll() == text)
        return kOk;
    return writeWhole(path, text) ? kOk : kEngineFailure;
}

bool securityOn(sqlite3* db)
{
    return scalar(db, "SELECT COUNT(*) FROM sqlite_master WHERE name = 'X$User'") > 0;
}

int16_t setSecurity(Session& session, const QString& masterUser, const QString& password, bool off)
{
    sqlite3* db = session.db();
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    if (off) {
        // Turning off what is off succeeds with nothing to commit.
        if (!securityOn(db))
            return kOk;
        // Users and group memberships go together, along with the rows that register X$User under
        // id 4. No X$Index rows are deleted, as registering that table writes none.
        if (execSql(db, "DROP TABLE \"X$User\"; DROP TABLE IF EXISTS \"xql$Member\"") != SQLITE_OK
            || run(db, "DELETE FROM \"X$File\" WHERE \"Xf$Id\" = 4") != SQLITE_OK
            || run(db, "DELETE FROM \"X$Field\" WHERE \"Xe$File\" = 4") != SQLITE_OK)
            return kEngineFailure;
        return change.commit();
    }
    // The tables are made the first time. With security already on, the other users are kept and
    // the call just replaces the master's entry.
    if (!securityOn(db)) {
        const DictTable& u = dictionaryTables()[3];
        std::vector<std::pair<QString, int>> cols;
        std::vector<ColumnDef> defs;
        for (const auto& [n, type, size] : u.fields) {
            cols.emplace_back(QLatin1String(n), type);
            defs.push_back(ColumnDef{QLatin1String(n), type, size, 0});
        }
        if (execSql(db, createTableSql("\"X$User\"", cols)) != SQLITE_OK
            || execSql(db, "CREATE TABLE \"xql$Member\" (user TEXT NOT NULL, grp TEXT NOT NULL)") != SQLITE_OK)
            return kEngineFailure;
        const int16_t st = registerTable(db, u.id, QLatin1String(u.name), QStringLiteral("USER.DDF"), 16, defs);
        if (st != kOk)
            return st;
    }
    const QString master = masterUser.trimmed().isEmpty() ? QStringLiteral("Master") : masterUser.trimmed();
    // Deleting before inserting replaces the password of a master of that name. The new id is the
    // highest left plus one, or 1 when no user remains. The final 1 is the master's flag; granted
    // users get 0.
    if (run(db, "DELETE FROM \"X$User\" WHERE \"Xu$Name\" = ? COLLATE NOCASE", {Value::ofText(master)}) != SQLITE_OK
        || run(db, "INSERT INTO \"X$User\" VALUES ((SELECT COALESCE(MAX(\"Xu$Id\"),0)+1 FROM \"X$User\"), ?, ?, 1)",
               {Value::ofText(master), Value::ofText(newPasswordHash(password))}) != SQLITE_OK)
        return kEngineFailure;
    return change.commit();
}

int16_t grantLogin(Session& session, const GrantLogin& g)
{
    sqlite3* db = session.db();
    if (!securityOn(db))
        return kAccessDenied;
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    // Granting an existing user again replaces both the password and the group: the old membership
    // is deleted, so a grant without a group leaves none.
    if (run(db, "DELETE FROM \"X$User\" WHERE \"Xu$Name\" = ? COLLATE NOCASE", {Value::ofText(g.user)}) != SQLITE_OK
        || run(db, "DELETE FROM \"xql$Member\" WHERE user = ? COLLATE NOCASE", {Value::ofText(g.user)}) != SQLITE_OK
        || run(db, "INSERT INTO \"X$User\" VALUES ((SELECT COALESCE(MAX(\"Xu$Id\"),0)+1 FROM \"X$User\"), ?, ?, 0)",
               {Value::ofText(g.user), Value::ofText(newPasswordHash(g.password))}) != SQLITE_OK)
        return kEngineFailure;
    if (!g.group.isEmpty() && run(db, "INSERT INTO \"xql$Member\" VALUES (?, ?)", {Value::ofText(g.user), Value::ofText(g.group)}) != SQLITE_OK)
        return kEngineFailure;
    return change.commit();
}

int16_t revokeLogin(Session& session, const QString& user)
{
    sqlite3* db = session.db();
    if (!securityOn(db))
        return kAccessDenied;
    // The flag 0 restricts this to granted users, so the master's name gets the same answer as an
    // unknown one. It is asked before the Change is opened, so a wrong name starts none.
    if (scalar(db, "SELECT COUNT(*) FROM \"X$User\" WHERE \"Xu$Name\" = ? COLLATE NOCASE AND \"Xu$Flags\" = 0", {Value::ofText(user)}) == 0)
        return kBadLogin;
    Change change(session);
    if (change.status() != kOk)
        return change.status();
    if (run(db, "DELETE FROM \"X$User\" WHERE \"Xu$Name\" = ? COLLATE NOCASE", {Value::ofText(user)}) != SQLITE_OK
        || run(db, "DELETE FROM \"xql$Member\" WHERE user = ? COLLATE NOCASE", {Value::ofText(user)}) != SQLITE_OK)
        return kEngineFailure;
    return change.commit();
}

int16_t checkLogin(sqlite3* db, const QString& user, const QString& password)
{
    // Without X$User each login is accepted, whatever the name and password.
    if (!securityOn(db))
        return kOk;
    int rc = 0;
    StmtHandle s = prepare(db, "SELECT \"Xu$Password\" FROM \"X$User\" WHERE \"Xu$Name\" = ? COLLATE NOCASE", rc);
    if (!s)
        return statusOf(rc);
    bindValue(s.get(), 1, Value::ofText(user.trimmed()));
    // An unknown user and a wrong password give the same answer.
    if (sqlite3_step(s.get()) != SQLITE_ROW)
        return kBadLogin;
    return passwordMatches(columnValue(s.get(), 0).s.trimmed(), password) ? kOk : kBadLogin;
}

bool readOnlyUser(sqlite3* db, const QString& user)
{
    // Membership of the group LECTURE, in any case of letters, makes a user read-only. Security is
    // tested first because xql$Member is created and dropped together with X$User.
    return securityOn(db)
           && scalar(db, "SELECT COUNT(*) FROM \"xql$Member\" WHERE user = ? COLLATE NOCASE AND grp = 'LECTURE' COLLATE NOCASE",
                     {Value::ofText(user.trimmed())}) > 0;
}

} // namespace xql
