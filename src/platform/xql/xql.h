#pragma once
// The XQL interface of the embedded engine: the calls, arguments, by-reference results and
// statuses that the data layer uses, in place of the engine library of the original system.
// Texts are QString; record buffers and stored values are Windows-1252 bytes (QByteArray).
// The engine keeps one current session for the whole program, as the original did.
//
// What it leaves out: multi-record fetches (the count is always one record), the options of
// XQLStatus other than 0, and server-side views, stored procedures and triggers.
#include "xql/locks.h"

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace xql {

// Sessions
int16_t XQLLogin(const QString& user, const QString& password, const QString& folder, const QString& dictionaryFolder,
                 const QString& text, int32_t value);
int16_t xGetSessionID(int16_t& session);
int16_t xPutSessionID(int16_t session);
int16_t xShareSessionID(int32_t& share);
int16_t XQLLogout();
int16_t XQLStop();

// Cursors and statements
int16_t XQLCursor(int16_t& cursor);
int16_t XQLCompile(int16_t cursor, int32_t& length, const QString& statement);
int16_t XQLDescribe(int16_t cursor, int16_t position, int16_t& type, int32_t& size, int32_t& decimals,
                    int32_t& displaySize, int32_t& nameLength, QString& name);
// Option: 1 first, 2 next, 3 previous, 4 last, plus 1024 (lock, freeing the cursor's other
// locks) or 4096 (lock, keeping them); 7 frees the cursor's locks. The buffer receives the
// record's length in two bytes and the record behind them; status 9 past either end.
int16_t XQLFetch(int16_t cursor, int16_t option, int32_t& bufferLength, QByteArray& buffer, int32_t& count,
                 int32_t reserved1, int32_t reserved2);
// Option 0: bytes 5 to 8 of the buffer receive the count of rows the restriction rejected
// during the last fetch (rows a full scan passed over; rows skipped by an index are not counted).
int16_t XQLStatus(int16_t cursor, int16_t option, QByteArray& buffer);
// Names and values, each followed by NUL. Values are bound as typed parameters.
int16_t XQLSubst(int16_t cursor, int16_t count, int16_t namesLength, const QString& names, int16_t valuesLength,
                 const QString& values);
int16_t XQLExec(int16_t cursor);
int16_t XQLFree(int16_t cursor);
int16_t XQLConvert(int32_t option, int32_t type, int32_t size, int32_t decimals, int32_t length, const QByteArray& source,
                   QByteArray& destination, const QString& text, int32_t last);
// The version record: "XVER", 22, 2, the session (32-bit), then the answer: major, minor,
// a third number (16-bit each) and the engine kind (4 characters).
int16_t XQLVersion(QByteArray& record);

// Relational primitives over binary records laid out by X$Field. xUpdate writes over the
// cursor's current record while it is still as the cursor read it last: 80 when another program
// or statement changed it since (the caller reads it again), 8 when it is gone, 84 when another
// program holds it, 85 when another program keeps writing its table past the engine's busy wait
// (a shorter write is waited for).
int16_t xFetch(int16_t cursor, int32_t& bufferLength, int16_t option, int32_t& count, int32_t& count2, QByteArray& buffer);
int16_t xInsert(int16_t cursor, int32_t& count, const QString& table, int32_t& count2, const QByteArray& buffer);
int16_t xUpdate(int16_t cursor, int32_t& count, const QString& table, int32_t& count2, const QByteArray& buffer);

// Not part of the original interface: what the last call that failed with 30 or 2103 knew
// beyond its status: the path of the file found damaged, or of the file it could not use
// followed by " : " and the system's reason; empty when it named none.
QString XQLFailureDetail();

// Not part of the original interface: holds a table of the current session against the
// writes and changes of definition of every other session, and its own writes of the table's
// rows (they answer 84), until it is released or the session ends; 0, or 85 when another
// session holds the table or keeps writing it. While it holds the table, the session may mark
// it on disk (locks.h), a mark that outlives the hold: XQLMarkTable refuses every other
// session's writes (Writes), their reads too (Reads), or settles it (None). A table let go or
// whose holder ended while marked Reads keeps refusing every other session until the layer
// above settles it (XQLAbandonedHold); marked Writes, the first statement that meets it
// settles it. XQLSettleHolds clears the marks that no live session
// holds.
int16_t XQLHoldTable(const QString& table, bool hold);
int16_t XQLMarkTable(const QString& table, HoldMark mark);
int16_t XQLSettleHolds();
// Not part of the original interface: true when a statement of the current session met, since
// the last call, a hold whose holder is gone while the table's files were exchanged (marked
// Reads): it refuses every session until the layer above settles it. `folder` receives the
// session's database folder.
bool XQLAbandonedHold(QString& folder);

// Not part of the original interface: creates an empty database (FILE.DDF, NOMINDEX.DDF)
// in a folder, and sets what XQLVersion answers (default 7.0.0, a server engine "NTSV").
int16_t CreateDatabase(const QString& folder);
void SetEngineVersion(int16_t major, int16_t minor, int16_t third, const QByteArray& kind);

} // namespace xql
