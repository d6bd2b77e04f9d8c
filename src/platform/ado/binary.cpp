// The server's binary formats of the types a plain read fetches that way.
#include "ado/binary.h"

#include "ado/types.h"

#include <QDate>
#include <QDateTime>
#include <QtEndian>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace ado::binary {

namespace {

// Dates and date-times count from 2000-01-01; QDate and QDateTime from the Julian day and 1970.
constexpr qint64 kJulianDay2000 = 2451545;
constexpr qint64 kJulianDay1970 = 2440588;
constexpr qint64 kMsecsPerDay = 86400000;
constexpr qint64 kUsecsPerDay = kMsecsPerDay * 1000;

// Numeric signs besides positive.
constexpr uint16_t kNegative = 0x4000, kNaN = 0xC000, kPlusInfinity = 0xD000, kMinusInfinity = 0xF000;

// Numbers in network order, each read in one load.
uint16_t u16(const char* p)
{
    return qFromBigEndian<quint16>(p);
}

uint32_t u32(const char* p)
{
    return qFromBigEndian<quint32>(p);
}

uint64_t u64(const char* p)
{
    return qFromBigEndian<quint64>(p);
}

qint64 floorDiv(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

// A calendar date as the server's ISO text writes it: a year before 1 as "n BC", which the
// reading of that text takes for the year n.
struct Ymd {
    int y = 0, m = 0, d = 0;
    bool bc = false;
};

Ymd ymdOf(qint64 julianDay)
{
    Ymd r;
    QDate::fromJulianDay(julianDay).getDate(&r.y, &r.m, &r.d);
    if (r.y < 0) {
        r.y = -r.y; // Qt counts 1 BC as the year -1, as the server writes it
        r.bc = true;
    }
    return r;
}

// Days of the years 1 to 9999, which need no calendar work: the others read as a year before 1
// ("n BC") or as no date at all.
const qint64 kFirstDay = QDate(1, 1, 1).toJulianDay();
const qint64 kLastDay = QDate(9999, 12, 31).toJulianDay();

bool inCommonEra(qint64 julianDay)
{
    return julianDay >= kFirstDay && julianDay <= kLastDay;
}

// The date-times of those years, in microseconds from 2000.
const qint64 kFirstUsec = (kFirstDay - kJulianDay2000) * kUsecsPerDay;
const qint64 kEndUsec = (kLastDay + 1 - kJulianDay2000) * kUsecsPerDay;

// A decimal as the server sends it: its digit groups of four, the weight of the first, its sign
// and its scale.
struct Decimal {
    int ndigits = 0;
    int weight = 0;
    uint16_t sign = 0;
    int dscale = 0;
    const char* digits = nullptr;

    bool special() const { return sign == kNaN || sign == kPlusInfinity || sign == kMinusInfinity; }
    // The group of digits at `i` (0 the first stored; past the stored ones, zeros).
    int group(int i) const { return i >= 0 && i < ndigits ? int(u16(digits + 2 * i)) : 0; }
    // The most characters its text takes, and three more: the last group of decimals is
    // written whole.
    int room() const { return 2 + std::max(1, (weight + 1) * 4) + dscale + 3; }
};

Q_ALWAYS_INLINE bool readDecimal(const char* p, int length, Decimal& d)
{
    if (length < 8)
        return false;
    d.ndigits = int16_t(u16(p));
    d.weight = int16_t(u16(p + 2));
    d.sign = u16(p + 4);
    d.dscale = u16(p + 6);
    d.digits = p + 8;
    return d.ndigits >= 0 && length >= 8 + 2 * d.ndigits;
}

const char* specialText(const Decimal& d)
{
    return d.sign == kNaN ? "NaN" : d.sign == kPlusInfinity ? "Infinity" : "-Infinity";
}

// "00" to "99": a group's four digits come from two lookups instead of four divisions.
constexpr auto kDigitPairs = [] {
    std::array<char, 200> t{};
    for (int i = 0; i < 100; ++i) {
        t[size_t(2 * i)] = char('0' + i / 10);
        t[size_t(2 * i + 1)] = char('0' + i % 10);
    }
    return t;
}();

// The four digits of group `g`.
template <typename Char>
void putGroup(int g, Char* to)
{
    const char* high = &kDigitPairs[size_t(2 * (g / 100))];
    const char* low = &kDigitPairs[size_t(2 * (g % 100))];
    to[0] = Char(high[0]);
    to[1] = Char(high[1]);
    to[2] = Char(low[0]);
    to[3] = Char(low[1]);
}

// The digits of the first group, without its leading zeros; how many. Written in place: digits
// written to a copy and read back cost more than their making.
template <typename Char>
Q_ALWAYS_INLINE int putFirstGroup(int g, Char* to)
{
    if (g >= 1000) {
        putGroup(g, to);
        return 4;
    }
    int n = 0;
    if (g >= 100)
        to[n++] = Char('0' + g / 100);
    const char* pair = &kDigitPairs[size_t(2 * (g % 100))];
    if (g >= 10)
        to[n++] = Char(pair[0]);
    to[n++] = Char(pair[1]);
    return n;
}

// numeric_out's text of a finite decimal (the integer digits, then as many decimals as its
// scale) into `out`, which has room(); `canonical` writes it as a field gives it instead (see
// types.h: no zeros after the last decimal that is not one, no point then, and "0" for a
// negative zero with decimals). The characters written.
template <typename Char>
int decimalText(const Decimal& d, bool canonical, Char* out)
{
    int n = 0;
    if (d.sign == kNegative)
        out[n++] = Char('-');
    if (d.weight < 0) {
        out[n++] = Char('0');
    } else {
        n += putFirstGroup(d.group(0), out + n);
        for (int i = 1; i <= d.weight; ++i, n += 4)
            putGroup(d.group(i), out + n);
    }
    if (d.dscale == 0)
        return n;
    const int point = n;
    out[n++] = Char('.');
    // Canonical: the decimals past the stored groups are zeros, left out.
    const int decimals = canonical ? std::min(d.dscale, std::max(0, (d.ndigits - 1 - d.weight) * 4)) : d.dscale;
    for (int i = d.weight + 1, left = decimals; left > 0; ++i, left -= 4) {
        putGroup(d.group(i), out + n); // past the last decimal: room() has the space
        n += std::min(left, 4);
    }
    if (!canonical)
        return n;
    while (n > point + 1 && out[n - 1] == '0')
        --n;
    if (n == point + 1)
        --n;
    if (n == 2 && out[0] == '-' && out[1] == '0') {
        out[0] = Char('0');
        n = 1;
    }
    return n;
}

// decimalText's canonical text of a finite decimal not 0 whose stored digits past its scale are
// zeros, as every decimal the server keeps is; -1 for any other (left to decimalText). Its last
// stored group is never 0: only that one has zeros to leave out.
int fieldText(const Decimal& d, char16_t* out)
{
    const int last = d.ndigits - 1;
    if (last < 0)
        return -1;
    const int g = d.group(last);
    // Its zeros at the end (a group of 0, never stored last, counted as 1000): divisions by
    // constants, which cost a multiplication each, where one by a power chosen at run time would
    // cost a division.
    const int zeros = g % 1000 == 0 ? 3 : g % 100 == 0 ? 2 : g % 10 == 0 ? 1 : 0;
    if (last > d.weight) {
        const int kept = d.dscale - (last - d.weight - 1) * 4; // digits of the last group in the scale
        if (kept < 4 - zeros)
            return -1;
    }
    int n = 0;
    if (d.sign == kNegative)
        out[n++] = u'-';
    if (d.weight < 0) {
        out[n++] = u'0';
    } else {
        n += putFirstGroup(d.group(0), out + n);
        for (int i = 1; i <= d.weight; ++i, n += 4)
            putGroup(d.group(i), out + n);
    }
    if (last <= d.weight)
        return n;
    out[n++] = u'.';
    for (int i = d.weight + 1; i < last; ++i, n += 4)
        putGroup(d.group(i), out + n);
    putGroup(g, out + n); // room() has space for the whole group
    return n + 4 - zeros;
}

// decimalText's canonical text of the decimals fieldText leaves: apart, so that the field's
// reading stays short.
Q_DECL_COLD_FUNCTION int otherDecimalText(const Decimal& d, char16_t* out)
{
    return decimalText(d, true, out);
}

QByteArray dateText(qint64 julianDay)
{
    const Ymd d = ymdOf(julianDay);
    char buf[32];
    const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d%s", d.y, d.m, d.d, d.bc ? " BC" : "");
    return QByteArray(buf, n);
}

} // namespace

bool readable(uint32_t typeOid)
{
    switch (typeOid) {
    case oid::Bool:
    case oid::Int2:
    case oid::Int4:
    case oid::Int8:
    case oid::Oid:
    case oid::Tid:
    case oid::Float8:
    case oid::Numeric:
    case oid::BpChar:
    case oid::VarChar:
    case oid::Text:
    case oid::Name:
    case oid::Date:
    case oid::Timestamp: return true;
    default: return false;
    }
}

QVariant decode(uint32_t typeOid, const char* data, int length)
{
    TextArena own(0);
    return decode(typeOid, data, length, own);
}

namespace {

// A value without a reader of its own below (or one they leave): its text read as the text
// format's.
Q_DECL_COLD_FUNCTION QVariant viaText(uint32_t typeOid, const char* data, int length, TextArena& texts)
{
    const QByteArray text = toText(typeOid, data, length);
    return decodeValue(typeOid, text.constData(), int(text.size()), texts);
}

// One small reader for each type, so that a field read costs only the work of its own type.
QVariant readBool(uint32_t, const char* data, int length, TextArena&)
{
    return QVariant(length > 0 && data[0] != 0);
}

QVariant readInt2(uint32_t, const char* data, int, TextArena&)
{
    return QVariant(int(int16_t(u16(data))));
}

QVariant readInt4(uint32_t, const char* data, int, TextArena&)
{
    return QVariant(int(int32_t(u32(data))));
}

QVariant readInt8(uint32_t, const char* data, int, TextArena&)
{
    return QVariant(qint64(u64(data)));
}

QVariant readOid(uint32_t, const char* data, int, TextArena&)
{
    return QVariant(uint(u32(data)));
}

QVariant readFloat8(uint32_t typeOid, const char* data, int length, TextArena& texts)
{
    const uint64_t bits = u64(data);
    double v = 0;
    std::memcpy(&v, &bits, sizeof v);
    if (std::isfinite(v))
        return QVariant(v);
    return viaText(typeOid, data, length, texts);
}

QVariant readNumeric(uint32_t typeOid, const char* data, int length, TextArena& texts)
{
    // Written in one pass straight into the field's text.
    Decimal d;
    if (!readDecimal(data, length, d))
        return viaText(typeOid, data, length, texts);
    if (d.special())
        return textVariant(QString::fromLatin1(specialText(d)));
    char16_t* const out = texts.room(d.room());
    const int written = fieldText(d, out);
    return textVariant(texts.take(written >= 0 ? written : otherDecimalText(d, out)));
}

// The same bytes in both formats.
QVariant readText(uint32_t, const char* data, int length, TextArena& texts)
{
    return textVariant(utf8Text(data, length, texts));
}

QVariant readDate(uint32_t, const char* data, int, TextArena&)
{
    const int32_t days = int32_t(u32(data));
    if (days == std::numeric_limits<int32_t>::max() || days == std::numeric_limits<int32_t>::min())
        return QVariant(QDate()); // infinity
    if (inCommonEra(kJulianDay2000 + days))
        return QVariant(QDate::fromJulianDay(kJulianDay2000 + days));
    const Ymd d = ymdOf(kJulianDay2000 + days);
    return QVariant(d.y > 9999 ? QDate() : QDate(d.y, d.m, d.d));
}

Q_DECL_COLD_FUNCTION QVariant farTimestamp(qint64 julianDay, qint64 ms)
{
    const Ymd d = ymdOf(julianDay);
    if (d.y > 9999)
        return QVariant(QDateTime());
    if (d.bc)
        return QVariant(QDateTime(QDate(d.y, d.m, d.d), QTime::fromMSecsSinceStartOfDay(int(ms)), Qt::UTC));
    return utcDateTimeValue((julianDay - kJulianDay1970) * kMsecsPerDay + ms);
}

QVariant readTimestamp(uint32_t, const char* data, int, TextArena&)
{
    const qint64 us = qint64(u64(data));
    if (us == std::numeric_limits<qint64>::max() || us == std::numeric_limits<qint64>::min())
        return QVariant(QDateTime()); // infinity
    // Milliseconds from 2000, the microseconds past them cut as the text's fraction is (down,
    // before 2000 as after).
    const qint64 ms = floorDiv(us, 1000);
    if (us >= kFirstUsec && us < kEndUsec)
        return utcDateTimeValue((kJulianDay2000 - kJulianDay1970) * kMsecsPerDay + ms);
    const qint64 day = floorDiv(ms, kMsecsPerDay);
    return farTimestamp(kJulianDay2000 + day, ms - day * kMsecsPerDay);
}

} // namespace

bool isText(uint32_t typeOid)
{
    return typeOid == oid::BpChar || typeOid == oid::VarChar || typeOid == oid::Text || typeOid == oid::Name;
}

Reader reader(uint32_t typeOid)
{
    if (isText(typeOid))
        return readText;
    switch (typeOid) {
    case oid::Bool: return readBool;
    case oid::Int2: return readInt2;
    case oid::Int4: return readInt4;
    case oid::Int8: return readInt8;
    case oid::Oid: return readOid;
    case oid::Float8: return readFloat8;
    case oid::Numeric: return readNumeric;
    case oid::Date: return readDate;
    case oid::Timestamp: return readTimestamp;
    default: return viaText;
    }
}

QVariant decode(uint32_t typeOid, const char* data, int length, TextArena& texts)
{
    return reader(typeOid)(typeOid, data, length, texts);
}

QByteArray toText(uint32_t typeOid, const char* data, int length)
{
    switch (typeOid) {
    case oid::Bool: return QByteArray(length > 0 && data[0] != 0 ? "t" : "f");
    case oid::Int2: return QByteArray::number(int16_t(u16(data)));
    case oid::Int4: return QByteArray::number(int32_t(u32(data)));
    case oid::Int8: return QByteArray::number(qint64(u64(data)));
    case oid::Oid: return QByteArray::number(u32(data));
    case oid::Tid: return '(' + QByteArray::number(u32(data)) + ',' + QByteArray::number(u16(data + 4)) + ')';
    case oid::Float8: {
        const uint64_t bits = u64(data);
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isnan(v))
            return QByteArray("NaN");
        if (std::isinf(v))
            return QByteArray(v > 0 ? "Infinity" : "-Infinity");
        return QByteArray::number(v, 'g', 17);
    }
    case oid::Numeric: {
        Decimal d;
        if (!readDecimal(data, length, d))
            return {};
        if (d.special())
            return QByteArray(specialText(d));
        QByteArray text(d.room(), Qt::Uninitialized);
        text.truncate(decimalText(d, false, text.data()));
        return text;
    }
    case oid::Date: {
        const int32_t days = int32_t(u32(data));
        if (days == std::numeric_limits<int32_t>::max())
            return QByteArray("infinity");
        if (days == std::numeric_limits<int32_t>::min())
            return QByteArray("-infinity");
        return dateText(kJulianDay2000 + days);
    }
    case oid::Timestamp: {
        const qint64 us = qint64(u64(data));
        if (us == std::numeric_limits<qint64>::max())
            return QByteArray("infinity");
        if (us == std::numeric_limits<qint64>::min())
            return QByteArray("-infinity");
        const qint64 day = floorDiv(us, kUsecsPerDay);
        const qint64 inDay = us - day * kUsecsPerDay;
        const Ymd d = ymdOf(kJulianDay2000 + day);
        const qint64 secs = inDay / 1000000;
        char buf[64];
        const int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d.%06d%s", d.y, d.m, d.d,
                                    int(secs / 3600), int(secs / 60 % 60), int(secs % 60), int(inDay % 1000000),
                                    d.bc ? " BC" : "");
        return QByteArray(buf, n);
    }
    default: return QByteArray(data, length); // texts: the same bytes in both formats
    }
}

} // namespace ado::binary
