// The type codes and option values of the ADO objects that the data layer uses, and how
// PostgreSQL column types and values map onto them.
//   Values: Null is an invalid QVariant; booleans are bool, integers int (qlonglong for bigint),
//   floats double, decimals their exact text without trailing zeros ("12.5"), date-times
//   QDateTime (no time zone), character columns QString (a CHAR(n) keeps its padding).
#pragma once

#include "ado/textarena.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>
#include <optional>

namespace ado {

enum class DataType : int32_t {
    Empty = 0,
    SmallInt = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Boolean = 11,
    TinyInt = 16,
    UnsignedTinyInt = 17,
    BigInt = 20,
    Char = 129,
    Numeric = 131,
    DBDate = 133,
    DBTime = 134,
    DBTimeStamp = 135,
    VarChar = 200,
    LongVarChar = 201,
    VarWChar = 202,
    LongVarBinary = 205,
};

enum class CursorLocation : int32_t { Server = 2, Client = 3 };
enum class CursorType : int32_t { ForwardOnly = 0, Keyset = 1, Dynamic = 2, Static = 3 };
enum class LockType : int32_t { ReadOnly = 1, Pessimistic = 2, Optimistic = 3 };
enum class EditMode : int32_t { None = 0, InProgress = 1, Add = 2 };
enum class ObjectState : int32_t { Closed = 0, Open = 1 };
constexpr int32_t ExecuteNoRecords = 128;
constexpr int32_t OptionUnspecified = -1;
constexpr int32_t IsolationReadCommitted = 4096;
constexpr int32_t IsolationRepeatableRead = 65536;
constexpr int32_t IsolationSerializable = 1048576;

// The server's type oids this layer knows.
namespace oid {
constexpr uint32_t Bool = 16, Bytea = 17, Name = 19, Int8 = 20, Int2 = 21, Int4 = 23, Text = 25, Oid = 26, Tid = 27,
                   Float4 = 700, Float8 = 701, Unknown = 705, BpChar = 1042, VarChar = 1043, Date = 1082,
                   Time = 1083, Timestamp = 1114, TimestampTz = 1184, Numeric = 1700;
}

// What a PostgreSQL column (type oid, type modifier, from a table or computed) looks like as an
// ADO field.
struct ColumnShape {
    DataType type = DataType::VarChar;
    int32_t definedSize = 0;
    int precision = 0;
    int numericScale = 0;
};
ColumnShape shapeOf(uint32_t typeOid, int typeModifier, bool fromTable);
// The shape of a table's column declared with a PostgreSQL type ("integer", "char(10)",
// "numeric(12,2)", "timestamp(3)", "double precision" ...), as a SELECT on the table gives it;
// nullopt for a type this layer does not know.
std::optional<ColumnShape> shapeOfDeclared(const QString& pgType);
// A character type whose length the server does not declare (a literal, a computed text).
bool isUnsizedText(uint32_t typeOid, int typeModifier);

// A server value (text format) as the QVariant the field gives; its text, if any, written into
// `texts` (see textarena.h), else into a buffer of its own.
QVariant decodeValue(uint32_t typeOid, const char* text, int length, TextArena& texts);
QVariant decodeValue(uint32_t typeOid, const char* text, int length);
// A text as a QVariant, moved in rather than shared: no reference count is touched for a text
// of every row read. QVariant has no constructor taking a QString by move: a variant made from
// a null text holds it in its own space, unshared, where the text is swapped in (as
// QVariant::setValue does), without the metatype's generic construction and detach.
inline QVariant textVariant(QString&& text)
{
    QVariant v{QString()};
    static_cast<QString*>(const_cast<void*>(v.constData()))->swap(text);
    return v;
}
// A date-time in UTC from its milliseconds since 1970 (every date-time read is made here).
QDateTime utcDateTime(qint64 msecsSinceEpoch);
// The same as a field's value, made straight in the variant's own space.
QVariant utcDateTimeValue(qint64 msecsSinceEpoch);
// Characters of one byte each (a decimal's text) as the field's text, written into `texts`.
QString latin1Text(const char* text, int length, TextArena& texts);
// A server text (UTF-8) as the field's text, written into `texts`.
QString utf8Text(const char* text, int length, TextArena& texts);

// A value given to a field or parameter as the server's text for a column of that type;
// nullopt for Null. ok is false when the value cannot become that type.
std::optional<QByteArray> encodeValue(uint32_t typeOid, const QVariant& value, bool& ok);

} // namespace ado
