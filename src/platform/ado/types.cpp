// PostgreSQL type oids to ADO field shapes, and values both ways in the server's text format.
#include "ado/types.h"

#include "winapi/codepage.h"
#include "winapi/vbvalues.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>
#include <cstring>
#include <optional>

namespace ado {

ColumnShape shapeOf(uint32_t typeOid, int mod, bool fromTable)
{
    ColumnShape s;
    switch (typeOid) {
    case oid::Bool: s = {DataType::Boolean, 2, 1, 0}; break;
    case oid::Int2: s = {DataType::SmallInt, 2, 5, 0}; break;
    case oid::Int4: s = {DataType::Integer, 4, 10, 0}; break;
    // COUNT and SUM of integers come back as bigint where the original engine gave int.
    case oid::Int8: s = {DataType::Integer, 8, 19, 0}; break;
    case oid::Oid: s = {DataType::Integer, 4, 10, 0}; break;
    case oid::Float4: s = {DataType::Single, 4, 7, 0}; break;
    case oid::Float8: s = {DataType::Double, 8, 15, 0}; break;
    case oid::Numeric:
        s.type = DataType::Numeric;
        s.definedSize = 19;
        if (mod >= 4) {
            s.precision = ((mod - 4) >> 16) & 0xffff;
            s.numericScale = (mod - 4) & 0xffff;
        } else {
            s.precision = 38;
        }
        break;
    case oid::BpChar: s = {DataType::Char, mod >= 4 ? mod - 4 : 1, 0, 0}; break;
    case oid::VarChar: s = {DataType::VarChar, mod >= 4 ? mod - 4 : 8000, 0, 0}; break;
    case oid::Name: s = {DataType::VarWChar, 128, 0, 0}; break;
    // A TEXT column is a long text; a computed text (a literal, a concatenation) is a varchar.
    case oid::Text:
        s = fromTable ? ColumnShape{DataType::LongVarChar, 2147483647, 0, 0}
                      : ColumnShape{DataType::VarChar, 8000, 0, 0};
        break;
    case oid::Date: s = {DataType::DBDate, 6, 10, 0}; break;
    case oid::Time: s = {DataType::DBTime, 6, 8, 0}; break;
    // The scale tells a DATETIME (3) from a SMALLDATETIME (0), as the data layer reads it.
    case oid::Timestamp:
    case oid::TimestampTz: s = {DataType::DBTimeStamp, 16, mod == 0 ? 16 : 23, mod == 0 ? 0 : 3}; break;
    case oid::Bytea: s = {DataType::LongVarBinary, 2147483647, 0, 0}; break;
    default: s = {DataType::VarChar, 8000, 0, 0}; break;
    }
    return s;
}

std::optional<ColumnShape> shapeOfDeclared(const QString& pgType)
{
    const QString t = pgType.simplified().toLower();
    const qsizetype open = t.indexOf(u'(');
    const QString name = (open < 0 ? t : t.left(open)).trimmed();
    QList<int> args;
    if (open >= 0) {
        const qsizetype close = t.indexOf(u')', open);
        if (close < 0)
            return std::nullopt;
        for (const QString& a : t.mid(open + 1, close - open - 1).split(u',')) {
            bool ok = false;
            args << a.trimmed().toInt(&ok);
            if (!ok)
                return std::nullopt;
        }
    }
    const auto arg = [&args](int i, int none) { return i < args.size() ? args[i] : none; };
    struct Known {
        const char* name;
        uint32_t oid;
    };
    static const Known plain[] = {
        {"integer", oid::Int4}, {"int", oid::Int4}, {"int4", oid::Int4}, {"smallint", oid::Int2},
        {"int2", oid::Int2}, {"bigint", oid::Int8}, {"int8", oid::Int8}, {"boolean", oid::Bool},
        {"bool", oid::Bool}, {"double precision", oid::Float8}, {"float8", oid::Float8}, {"float", oid::Float8},
        {"real", oid::Float4}, {"float4", oid::Float4}, {"text", oid::Text}, {"bytea", oid::Bytea},
        {"date", oid::Date}, {"time", oid::Time},
    };
    for (const Known& k : plain)
        if (name == QLatin1String(k.name))
            return args.isEmpty() ? std::optional(shapeOf(k.oid, -1, true)) : std::nullopt;
    if (name == u"char" || name == u"character" || name == u"bpchar")
        return shapeOf(oid::BpChar, arg(0, 1) + 4, true);
    if (name == u"varchar" || name == u"character varying")
        return shapeOf(oid::VarChar, args.isEmpty() ? -1 : args[0] + 4, true);
    if (name == u"numeric" || name == u"decimal")
        return shapeOf(oid::Numeric, args.isEmpty() ? -1 : ((arg(0, 0) << 16) | arg(1, 0)) + 4, true);
    if (name == u"timestamp" || name == u"timestamp without time zone")
        return shapeOf(oid::Timestamp, arg(0, -1), true);
    return std::nullopt;
}

bool isUnsizedText(uint32_t typeOid, int typeModifier)
{
    return (typeOid == oid::Text || typeOid == oid::VarChar || typeOid == oid::BpChar || typeOid == oid::Unknown)
        && typeModifier < 4;
}

namespace {

// PostgreSQL texts cannot hold the character 0, which Windows-1252 texts (a zipped print cut in
// pieces) may: it is stored as a private-use character that no Windows-1252 text holds.
constexpr QChar kNulStored(u'\uE000');

QString canonicalDecimal(const char* t, int length, TextArena& texts)
{
    if (!std::memchr(t, '.', size_t(length)))
        return latin1Text(t, length, texts);
    int end = length;
    while (end > 0 && t[end - 1] == '0')
        --end;
    if (end > 0 && t[end - 1] == '.')
        --end;
    if (end == 2 && t[0] == '-' && t[1] == '0')
        return QStringLiteral("0");
    return latin1Text(t, end, texts);
}

// A whole number as the server writes it (every value of an integer column); nullopt for
// anything longer or else, left to the general reading.
std::optional<qint64> wholeNumber(const char* t, int length)
{
    const bool negative = length > 0 && t[0] == '-';
    int i = negative ? 1 : 0;
    if (i >= length || length - i > 18)
        return std::nullopt;
    qint64 v = 0;
    for (; i < length; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return std::nullopt;
        v = v * 10 + (t[i] - '0');
    }
    return negative ? -v : v;
}

// Digits at [from, from + n) of t as a number; -1 when one is not a digit.
int digits(const char* t, int from, int n)
{
    int v = 0;
    for (int i = from; i < from + n; ++i) {
        if (t[i] < '0' || t[i] > '9')
            return -1;
        v = v * 10 + (t[i] - '0');
    }
    return v;
}

constexpr qint64 kEpochJulianDay = 2440588; // 1970-01-01
constexpr qint64 kMsecsPerDay = 86400000;

// "yyyy-MM-dd HH:mm:ss[.f...]" (DateStyle ISO), read by position: this runs for every
// date-time of every row read.
QDateTime parseTimestamp(const char* t, int length)
{
    if (length < 10 || t[4] != '-' || t[7] != '-')
        return {};
    const QDate d(digits(t, 0, 4), digits(t, 5, 2), digits(t, 8, 2));
    int ms = 0;
    if (length >= 19 && t[10] == ' ') {
        const int h = digits(t, 11, 2), m = digits(t, 14, 2), sec = digits(t, 17, 2);
        if (h < 0 || m < 0 || sec < 0)
            return {};
        ms = ((h * 60 + m) * 60 + sec) * 1000;
        if (length > 20 && t[19] == '.') {
            int frac = 0;
            for (int i = 20, scale = 100; i < length && i < 23; ++i, scale /= 10)
                frac += (t[i] - '0') * scale;
            ms += frac;
        }
    }
    if (!d.isValid() || ms >= kMsecsPerDay)
        return QDateTime(d, QTime::fromMSecsSinceStartOfDay(ms), Qt::UTC);
    return utcDateTime((d.toJulianDay() - kEpochJulianDay) * kMsecsPerDay + ms);
}

// Digits of `value` into `to`, `n` of them with leading zeros.
char* putDigits(char* to, int value, int n)
{
    for (int i = n - 1; i >= 0; --i, value /= 10)
        to[i] = char('0' + value % 10);
    return to + n;
}

// "yyyy-MM-dd" and, with a time, " HH:mm:ss.zzz", as Qt writes them for the years 1 to 9999
// (any other year is left to Qt): this runs for every date written.
std::optional<QByteArray> dateText(QDate d, std::optional<QTime> t)
{
    int y = 0, m = 0, day = 0;
    d.getDate(&y, &m, &day);
    if (y < 1 || y > 9999)
        return std::nullopt;
    char buf[24];
    char* at = putDigits(buf, y, 4);
    *at++ = '-';
    at = putDigits(at, m, 2);
    *at++ = '-';
    at = putDigits(at, day, 2);
    if (t) {
        *at++ = ' ';
        at = putDigits(at, t->hour(), 2);
        *at++ = ':';
        at = putDigits(at, t->minute(), 2);
        *at++ = ':';
        at = putDigits(at, t->second(), 2);
        *at++ = '.';
        at = putDigits(at, t->msec(), 3);
    }
    return QByteArray(buf, at - buf);
}

std::optional<bool> toBool(const QVariant& v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool();
    const QString s = v.toString().trimmed();
    bool isNumber = false;
    const double n = s.toDouble(&isNumber);
    if (isNumber)
        return n != 0;
    const QString l = s.toLower();
    if (l == QLatin1String("true") || l == QLatin1String("t") || l == QLatin1String("vrai") || l == QLatin1String("yes"))
        return true;
    if (l == QLatin1String("false") || l == QLatin1String("f") || l == QLatin1String("faux") || l == QLatin1String("no")
        || l.isEmpty())
        return false;
    return std::nullopt;
}

} // namespace

QString latin1Text(const char* text, int length, TextArena& texts)
{
    char16_t* const out = texts.room(length);
    if (!winapi::widenAscii(text, length, out))
        std::copy(reinterpret_cast<const uchar*>(text), reinterpret_cast<const uchar*>(text) + length, out);
    return texts.take(length);
}

// A server text (UTF-8) as the field gives it, decoded as QString::fromUtf8 does (a leading byte
// order mark dropped, a broken sequence read as replacement characters).
QString utf8Text(const char* text, int length, TextArena& texts)
{
    // UTF-16 takes no more units than UTF-8 bytes.
    char16_t* const out = texts.room(length);
    // Most texts are plain ASCII (no U+E000 then either): read the quicker way.
    if (winapi::widenAscii(text, length, out))
        return texts.take(length);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    char16_t* const end = reinterpret_cast<char16_t*>(
        decoder.appendToBuffer(reinterpret_cast<QChar*>(out), QByteArrayView(text, length)));
    // U+E000 starts with the byte 0xEE in UTF-8: most texts need no look for it.
    if (std::memchr(text, 0xEE, size_t(length)))
        std::replace(out, end, kNulStored.unicode(), u'\0');
    return texts.take(end - out);
}

QDateTime utcDateTime(qint64 msecsSinceEpoch)
{
    // A copy of a date-time already in UTC only takes the instant: its zone is set up once.
    static const QDateTime utc = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QDateTime d(utc);
    d.setMSecsSinceEpoch(msecsSinceEpoch);
    return d;
}

QVariant utcDateTimeValue(qint64 msecsSinceEpoch)
{
    static const QDateTime utc = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    QVariant v(utc);
    // Unshared: a date-time is held in the variant's own space (as in textVariant).
    static_cast<QDateTime*>(const_cast<void*>(v.constData()))->setMSecsSinceEpoch(msecsSinceEpoch);
    return v;
}

QVariant decodeValue(uint32_t typeOid, const char* text, int length)
{
    TextArena own(0);
    return decodeValue(typeOid, text, length, own);
}

namespace {

// A time of day "hh:mm:ss[.ffffff]" as a QTime to the millisecond; the end of the day the server
// also stores (24:00:00), which no QTime holds, as its text.
QVariant timeValue(const char* text, int length, TextArena& texts)
{
    const bool shaped = length >= 8 && text[2] == ':' && text[5] == ':';
    const int h = shaped ? digits(text, 0, 2) : 24;
    int ms = 0;
    for (int i = 9, scale = 100; shaped && i < length && i < 12 && text[8] == '.'; ++i, scale /= 10)
        ms += (text[i] - '0') * scale;
    if (h < 24)
        return QVariant(QTime(h, digits(text, 3, 2), digits(text, 6, 2), ms));
    return textVariant(latin1Text(text, length, texts));
}

} // namespace

QVariant decodeValue(uint32_t typeOid, const char* text, int length, TextArena& texts)
{
    // Only the rarer types read through a QByteArray: this runs for every field read.
    const auto raw = [text, length] { return QByteArray::fromRawData(text, length); };
    switch (typeOid) {
    case oid::Bool: return QVariant(length > 0 && text[0] == 't');
    case oid::Int2:
    case oid::Int4:
        if (const auto n = wholeNumber(text, length))
            return QVariant(int(*n));
        return QVariant(raw().toInt());
    case oid::Int8:
        if (const auto n = wholeNumber(text, length))
            return QVariant(*n);
        return QVariant(raw().toLongLong());
    case oid::Oid: return QVariant(raw().toUInt());
    case oid::Float4:
    case oid::Float8: return QVariant(raw().toDouble());
    case oid::Numeric: return textVariant(canonicalDecimal(text, length, texts));
    case oid::Date:
        return QVariant(length >= 10 ? QDate(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2)) : QDate());
    case oid::Time: return timeValue(text, length, texts);
    case oid::Timestamp:
    case oid::TimestampTz: return QVariant(parseTimestamp(text, length));
    case oid::Bytea:
        // A copy of its own: the bytes stand in a result that goes with the block.
        return QVariant(raw().startsWith("\\x") ? QByteArray::fromHex(raw().mid(2)) : QByteArray(text, length));
    default: return textVariant(utf8Text(text, length, texts));
    }
}

namespace {

// With 17 digits (9 for a float) the server reads back the very number. Qt's own writing takes a
// slow exact road for so many digits, which cost a written row more than the rest of its values.
QByteArray generalText(double value, int digits)
{
    if (value == 0)
        return QByteArrayLiteral("0"); // a negative zero too, as it always went
    return winapi::cGeneralText(value, digits);
}

} // namespace

std::optional<QByteArray> encodeValue(uint32_t typeOid, const QVariant& v, bool& ok)
{
    ok = true;
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (typeOid) {
    case oid::Bool: {
        const auto b = toBool(v);
        if (!b) {
            ok = false;
            return std::nullopt;
        }
        return QByteArray(*b ? "true" : "false");
    }
    case oid::Int2:
    case oid::Int4:
    case oid::Int8:
    case oid::Float4:
    case oid::Float8:
    case oid::Numeric:
        switch (v.typeId()) {
        case QMetaType::Bool: return QByteArray(v.toBool() ? "-1" : "0");
        case QMetaType::Double: return generalText(v.toDouble(), 17);
        case QMetaType::Float: return generalText(v.toFloat(), 9);
        default: return v.toString().trimmed().toUtf8();
        }
    case oid::Timestamp:
    case oid::TimestampTz:
    case oid::Date:
        switch (v.typeId()) {
        case QMetaType::QDateTime: {
            const QDateTime& dt = *static_cast<const QDateTime*>(v.constData());
            if (dt.isValid()) {
                if (auto text = dateText(dt.date(), dt.time()))
                    return text;
            }
            return dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1();
        }
        case QMetaType::QDate: {
            const QDate& d = *static_cast<const QDate*>(v.constData());
            if (d.isValid()) {
                if (auto text = dateText(d, std::nullopt))
                    return text;
            }
            return d.toString(Qt::ISODate).toLatin1();
        }
        default: return v.toString().trimmed().toUtf8(); // mm/dd/yyyy read with DateStyle MDY
        }
    case oid::Bytea:
        if (v.typeId() == QMetaType::QByteArray)
            return QByteArray("\\x") + v.toByteArray().toHex();
        return v.toString().toUtf8();
    default:
        if (v.typeId() == QMetaType::Bool)
            return QByteArray(v.toBool() ? "-1" : "0");
        QString t = v.toString();
        return t.replace(QChar(u'\0'), kNulStored).toUtf8();
    }
}

} // namespace ado
