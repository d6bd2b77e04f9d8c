/*
 * Exposes the SQL engine as free functions that return int16_t status codes and refer to sessions
 * and cursors by small integer ids. One process-wide Engine maps those ids to the objects and
 * remembers the current session. A login opens a session and makes it current, a cursor is then
 * created on it, and statements are compiled, executed and fetched through that cursor's id. Most
 * cursor calls go through onCursor, which resets the failure detail, finds the cursor and passes
 * its status back. Records cross the interface as byte buffers with a two-byte little-endian
 * length in front.
 */
#include "xql/xql.h"

#include "xql/convert.h"
#include "xql/cursor.h"
#include "xql/dictionary.h"
#include "xql/failure.h"
#include "xql/fieldtypes.h"
#include "xql/session.h"
#include "xql/status.h"

#include <QtEndian>
#include <cstring>
#include <map>
#include <memory>

namespace xql {
namespace {

struct Engine {
    std::map<int16_t, std::unique_ptr<Session>> sessions;
    // The session id is kept beside each cursor because a cursor stays on the session it was
    // created under, even after another session becomes current; closeSession relies on it to find
    // them.
    std::map<int16_t, std::pair<int16_t, std::unique_ptr<Cursor>>> cursors;   // id -> session, cursor
    int16_t current = -1;
    int16_t nextSession = 1, nextCursor = 1;
    int16_t major = 7, minor = 0, third = 0;
    QByteArray kind = "NTSV";

    // Closes every cursor, then every session.
    void stop()
    {
        cursors.clear();   // before the sessions they use
        sessions.clear();
        current = -1;
    }

    // Null when current is -1 or names no open session, which callers answer with kNoSession.
    Session* currentSession()
    {
        const auto it = sessions.find(current);
        return it == sessions.end() ? nullptr : it->second.get();
    }

    Cursor* cursor(int16_t id)
    {
        const auto it = cursors.find(id);
        return it == cursors.end() ? nullptr : it->second.second.get();
    }

    // Erases the session's cursors first, since they work on the session object. It leaves current
    // alone, so a caller closing the current session must reset it.
    void closeSession(int16_t id)
    {
        for (auto it = cursors.begin(); it != cursors.end();)
            it = it->second.first == id ? cursors.erase(it) : std::next(it);
        sessions.erase(id);
    }

    // Hands out ids from 1 to 32767 in rotation, so a freed id normally comes back only after the
    // counter has gone round. With next at 32767 and that id free, it returns 32767 and leaves
    // next at 1. Gives -1 when every id is taken; ids are therefore positive and never clash with
    // the "none" value.
    template <class M>
    static int16_t freeId(const M& map, int16_t& next)
    {
        for (int tries = 0; tries < 32767; ++tries) {
            const int16_t id = next;
            next = next == 32767 ? 1 : static_cast<int16_t>(next + 1);
            if (!map.count(id))
                return id;
        }
        return -1;
    }
};

// Made at its first use and never destroyed, so that whatever the program's objects do as they
// end (a static of its own that logs out or frees a cursor after the engine's end) finds it.
// The sessions still open close as the program ends, at the end of `closing`: what they use
// then is made before them or never destroyed either.
Engine& engine()
{
    // Once closing has run stop(), the maps are empty but still valid, so a late XQLFree gets
    // kBadCursor and a late XQLLogout gets kNoSession.
    static Engine* const e = new Engine;
    static const struct Closing {
        ~Closing() { e->stop(); }
    } closing;
    return *e;
}

// Splits NUL-separated text into at most count items; a negative length means the whole text.
// "a\0b\0" splits into "a", "b" and "", and the last is dropped. Only one trailing empty item
// goes, so "a\0\0" still yields "a" and an empty second value.
QStringList nulList(const QString& text, int length, int count)
{
    QStringList items = (length >= 0 ? text.left(length) : text).split(QChar(0));
    if (!items.isEmpty() && items.last().isEmpty())
        items.removeLast();   // the NUL that ends the last item
    while (items.size() > count)
        items.removeLast();
    return items;
}

int16_t fetchInto(Cursor& c, int16_t option, int32_t& bufferLength, QByteArray& buffer, int32_t& count)
{
    const QByteArray* record = nullptr;
    const int16_t st = c.fetch(option, record);
    // With the lock flags masked off, a pure lock release carries no record, so count and buffer
    // stay as the caller had them.
    if ((option & ~(kLockSingle | kLockMultiple)) == kReleaseLocks)
        return st;
    count = 0;
    if (st != kOk)
        return st;
    // The buffer must hold the length prefix too: a 40-byte record needs a bufferLength of at
    // least 42. By this point the cursor has already done its fetch, and count is 0.
    if (record->size() + 2 > bufferLength)
        return kBufferTooSmall;
    // Grows the array to the size the caller declared, so the copy below stays within it; a larger
    // array is not shrunk.
    if (buffer.size() < bufferLength)
        buffer.resize(bufferLength, '\0');
    qToLittleEndian<qint16>(static_cast<qint16>(record->size()), buffer.data());
    std::memcpy(buffer.data() + 2, record->constData(), record->size());
    count = 1;
    return kOk;
}

// The record behind the two length bytes of a buffer.
QByteArrayView recordOf(const QByteArray& buffer)
{
    if (buffer.size() < 2)
        return QByteArrayView("", 0);
    // Read as unsigned, so a length above 32767 survives the signed write in fetchInto: 40000 is
    // stored as -25536 and reads back as 40000. The length is then capped at the bytes present, so
    // a 10-byte buffer claiming 50 yields 8. The view points into the buffer, which must outlive
    // it.
    const int len = qFromLittleEndian<quint16>(buffer.constData());
    return QByteArrayView(buffer).sliced(2, std::min<qsizetype>(len, buffer.size() - 2));
}

// One call of the interface on a cursor: the failure detail is the call's own, and a damaged
// file that the call met without naming it is looked for among the session's files.
template <class Call>
int16_t onCursor(int16_t id, Call&& call)
{
    // Cleared before the id is looked up, so even a kBadCursor answer leaves no detail from an
    // earlier call.
    clearFailure();
    Cursor* c = engine().cursor(id);
    if (!c)
        return kBadCursor;
    const int16_t st = call(*c);
    if (st == kNotEngineFile && failureDetail().isEmpty())
        if (const QString damaged = c->session().damagedFile(); !damaged.isEmpty())
            noteFailure(damaged);
    return st;
}

} // namespace

int16_t XQLLogin(const QString& user, const QString& password, const QString& folder, const QString&, const QString&, int32_t)
{
    clearFailure();
    Engine& e = engine();
    int16_t st = kOk;
    auto s = Session::open(folder, user, password, st);
    if (!s)
        return st;
    // If no id is free, the session just opened is destroyed on return and the previous current
    // session stays current.
    const int16_t id = Engine::freeId(e.sessions, e.nextSession);
    if (id < 0)
        return 2200;   // too many sessions
    e.sessions[id] = std::move(s);
    e.current = id;
    return kOk;
}

int16_t xGetSessionID(int16_t& session)
{
    if (!engine().currentSession())
        return kNoSession;
    session = engine().current;
    return kOk;
}

int16_t xPutSessionID(int16_t session)
{
    if (!engine().sessions.count(session))
        return kNoSession;
    engine().current = session;
    return kOk;
}

int16_t xShareSessionID(int32_t& share)
{
    if (!engine().currentSession())
        return kNoSession;
    share = engine().current;
    return kOk;
}

// Other sessions stay open, but none is current afterwards until xPutSessionID or a new login
// selects one.
int16_t XQLLogout()
{
    Engine& e = engine();
    if (!e.currentSession())
        return kNoSession;
    e.closeSession(e.current);
    e.current = -1;
    return kOk;
}

int16_t XQLStop()
{
    engine().stop();
    return kOk;
}

int16_t XQLCursor(int16_t& cursor)
{
    Engine& e = engine();
    Session* s = e.currentSession();
    if (!s)
        return kNoSession;
    const int16_t id = Engine::freeId(e.cursors, e.nextCursor);
    if (id < 0)
        return kBadCursor;
    e.cursors[id] = {e.current, std::make_unique<Cursor>(*s)};
    cursor = id;
    return kOk;
}

int16_t XQLCompile(int16_t cursor, int32_t& length, const QString& statement)
{
    // A length of zero or less means the whole statement. The text also ends at its first NUL, so
    // fixed-size buffers with leftovers after the terminator compile correctly.
    const int n = length > 0 ? std::min<int>(length, static_cast<int>(statement.size())) : static_cast<int>(statement.size());
    QString text = statement.left(n);
    const int nul = static_cast<int>(text.indexOf(QChar(0)));
    if (nul >= 0)
        text.truncate(nul);
    return onCursor(cursor, [&](Cursor& c) { return c.compile(text); });
}

int16_t XQLDescribe(int16_t cursor, int16_t position, int16_t& type, int32_t& size, int32_t& decimals,
                    int32_t& displaySize, int32_t& nameLength, QString& name)
{
    const Cursor* c = engine().cursor(cursor);
    if (!c)
        return kBadCursor;
    OutColumn col;
    const int16_t st = c->describe(position, col);
    if (st != kOk)
        return st;
    type = col.field.type;
    size = col.field.size;
    decimals = col.field.dec;
    // Qualified because the parameter of the same name hides the function here.
    displaySize = xql::displaySize(col.field.type, col.field.size, col.field.dec);
    // nameLength works both ways: on entry the most characters wanted, negative for no limit, and
    // on return the length actually given.
    name = nameLength >= 0 ? col.name.left(nameLength) : col.name;
    nameLength = static_cast<int32_t>(name.size());
    return kOk;
}

int16_t XQLFetch(int16_t cursor, int16_t option, int32_t& bufferLength, QByteArray& buffer, int32_t& count, int32_t, int32_t)
{
    return onCursor(cursor, [&](Cursor& c) { return fetchInto(c, option, bufferLength, buffer, count); });
}

int16_t XQLStatus(int16_t cursor, int16_t option, QByteArray& buffer)
{
    const Cursor* c = engine().cursor(cursor);
    if (!c)
        return kBadCursor;
    if (option != 0)
        return kInvalidOperation;
    // A buffer too short for the two 32-bit values is widened to 255 bytes padded with spaces; a
    // longer one keeps its size and whatever follows byte 8.
    if (buffer.size() < 8)
        buffer.resize(255, ' ');
    qToLittleEndian<qint32>(0, buffer.data());
    qToLittleEndian<qint32>(c->rejected(), buffer.data() + 4);
    return kOk;
}

int16_t XQLSubst(int16_t cursor, int16_t count, int16_t namesLength, const QString& names, int16_t valuesLength,
                 const QString& values)
{
    return onCursor(cursor, [&](Cursor& c) {
        if (count < 0)
            return kBadExpression;
        const QStringList n = nulList(names, namesLength, count);
        const QStringList v = nulList(values, valuesLength, count);
        // Extra items were already cut, so this rejects lists that are too short, keeping each
        // name paired with a value.
        if (n.size() != count || v.size() != count)
            return kBadExpression;
        return c.substitute(n, v);
    });
}

int16_t XQLExec(int16_t cursor)
{
    return onCursor(cursor, [](Cursor& c) { return c.execute(); });
}

int16_t XQLFree(int16_t cursor)
{
    return engine().cursors.erase(cursor) ? kOk : kBadCursor;
}

int16_t XQLConvert(int32_t option, int32_t type, int32_t size, int32_t decimals, int32_t length, const QByteArray& source,
                   QByteArray& destination, const QString&, int32_t)
{
    return convertValue(option, type, size, decimals, length, source, destination);
}

int16_t XQLVersion(QByteArray& record)
{
    Engine& e = engine();
    // The fields written below fill exactly 22 bytes: 4 + 2 + 2 + 4 + 2 + 2 + 2 + 4. The session
    // id among them is -1 when none is current.
    if (record.size() < 22)
        record.resize(22, '\0');
    std::memcpy(record.data(), "XVER", 4);
    qToLittleEndian<qint16>(22, record.data() + 4);
    qToLittleEndian<qint16>(2, record.data() + 6);
    qToLittleEndian<qint32>(e.current, record.data() + 8);
    qToLittleEndian<qint16>(e.major, record.data() + 12);
    qToLittleEndian<qint16>(e.minor, record.data() + 14);
    qToLittleEndian<qint16>(e.third, record.data() + 16);
    // Padding and truncating to four characters guarantees that the copy has four bytes to read,
    // whatever length SetEngineVersion was given.
    std::memcpy(record.data() + 18, e.kind.leftJustified(4, ' ', true).constData(), 4);
    return kOk;
}

int16_t xFetch(int16_t cursor, int32_t& bufferLength, int16_t option, int32_t& count, int32_t&, QByteArray& buffer)
{
    return onCursor(cursor, [&](Cursor& c) { return fetchInto(c, option, bufferLength, buffer, count); });
}

int16_t xInsert(int16_t cursor, int32_t&, const QString& table, int32_t&, const QByteArray& buffer)
{
    return onCursor(cursor, [&](Cursor& c) { return c.insertRecord(table, recordOf(buffer)); });
}

// The table name is ignored: the cursor itself determines which row the record replaces, unlike
// xInsert, which passes the name on.
int16_t xUpdate(int16_t cursor, int32_t&, const QString&, int32_t&, const QByteArray& buffer)
{
    return onCursor(cursor, [&](Cursor& c) { return c.updateRecord(recordOf(buffer)); });
}

int16_t XQLHoldTable(const QString& table, bool hold)
{
    Session* s = engine().currentSession();
    if (!s)
        return kNoSession;
    if (!hold) {
        s->releaseTable(table);
        return kOk;
    }
    return s->holdTable(table);
}

int16_t XQLMarkTable(const QString& table, HoldMark mark)
{
    Session* s = engine().currentSession();
    return s ? s->markTable(table, mark) : kNoSession;
}

int16_t XQLSettleHolds()
{
    Session* s = engine().currentSession();
    if (!s)
        return kNoSession;
    s->locks().settleHolds();
    return kOk;
}

// True only if the current session's locks have met an abandoned hold; otherwise folder is left
// untouched.
bool XQLAbandonedHold(QString& folder)
{
    Session* s = engine().currentSession();
    if (!s || !s->locks().abandonedHoldMet())
        return false;
    folder = s->folder();
    return true;
}

QString XQLFailureDetail()
{
    return failureDetail();
}

int16_t CreateDatabase(const QString& folder)
{
    return createDictionary(folder);
}

// Changes only what XQLVersion reports; no other function here reads these values.
void SetEngineVersion(int16_t major, int16_t minor, int16_t third, const QByteArray& kind)
{
    Engine& e = engine();
    e.major = major;
    e.minor = minor;
    e.third = third;
    e.kind = kind;
}

} // namespace xql
