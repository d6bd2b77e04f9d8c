/*
 * Converts column values between Value, the bytes of a record and their text form. packField
 * brings a value to the kind its column stores, builds the bytes aside and copies them in;
 * unpackField reads them back. FieldPacker, plainStored and storedTextInto are shorter ways for
 * common types and report when they do not apply. Decimals travel as an unsigned count of 10^-dec
 * units with a sign, made by scaled and printed by digitsBackwards, so that they keep digits a
 * double would lose. Dates are integers of the form yyyymmdd and times hhmmsscc.
 */
#include "xql/record.h"

#include "xql/fieldtypes.h"
#include "winapi/codepage.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

namespace xql {

// Gives 0 for null and for a text that is not a number, so callers that must tell these from a
// real zero have to check before.
double Value::toReal() const
{
    switch (kind) {
    case Kind::Int: return static_cast<double>(i);
    case Kind::Real: return r;
    case Kind::Text: return s.trimmed().toDouble();
    default: return 0;
    }
}

// Reals round to the nearest integer, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
qint64 Value::toInt() const
{
    switch (kind) {
    case Kind::Int: return i;
    case Kind::Real: return static_cast<qint64>(std::llround(r));
    case Kind::Text: {
        bool ok = false;
        const qint64 v = s.trimmed().toLongLong(&ok);
        // A text with a fraction is read as a double and rounded, so "12.7" gives 13; an
        // unreadable one gives 0.
        return ok ? v : static_cast<qint64>(std::llround(s.trimmed().toDouble()));
    }
    default: return 0;
    }
}

QString Value::toText() const
{
    switch (kind) {
    case Kind::Int: return QString::number(i);
    // 15 significant digits keep the noise of binary fractions out: 0.1 prints as 0.1, where 17
    // digits would show 0.10000000000000001.
    case Kind::Real: return QString::number(r, 'g', 15);
    case Kind::Text: return s;
    default: return QString();
    }
}

namespace {

// 10^0 to 10^22: the powers of ten that are exact doubles.
constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Writes the low n bytes, lowest first: 0x1234 in two bytes is 34 12. Higher bytes are dropped, so
// the caller checks the range first.
void putLE(char* d, quint64 v, int n)
{
    for (int k = 0; k < n; ++k)
        d[k] = static_cast<char>((v >> (8 * k)) & 0xFF);
}

quint64 getLE(const char* d, int n)
{
    quint64 v = 0;
    // Each byte goes through unsigned char, because a signed char of 0x80 or more would spread
    // ones over the higher bytes.
    for (int k = 0; k < n; ++k)
        v |= static_cast<quint64>(static_cast<unsigned char>(d[k])) << (8 * k);
    return v;
}

// One byte takes -128 to 127. Eight bytes return early, since the limit 2^63 is itself not a
// qint64.
bool fitsSigned(qint64 v, int n)
{
    if (n >= 8)
        return true;
    const qint64 lim = qint64(1) << (8 * n - 1);
    return v >= -lim && v < lim;
}

// One byte takes 0 to 255. With eight bytes every value that is not negative fits, because the
// input is a signed 64-bit integer.
bool fitsUnsigned(qint64 v, int n)
{
    if (v < 0)
        return false;
    return n >= 8 || v < (qint64(1) << (8 * n));
}

// The first count of 10^-dec units that needs more than `digits` digits, or 2^64.
unsigned __int128 scaledCap(int digits)
{
    // 19 digits still work by multiplication, since 10^19 is below 2^64, about 1.8 x 10^19.
    if (digits >= 20)   // 10^20 passes 2^64
        return static_cast<unsigned __int128>(~quint64(0)) + 1;
    quint64 limit = 1;   // 10^digits
    for (int k = 0; k < digits; ++k)
        limit *= 10;
    return limit;
}

// A decimal value as an unsigned count of 10^-dec units and a sign. Texts are read digit by
// digit, so values of up to 19 digits keep every digit; reals are rounded. False when the
// value is unreadable or needs more than `digits` digits.
bool scaled(const Value& v, int dec, int digits, quint64& mag, bool& negative)
{
    const unsigned __int128 cap = scaledCap(digits);
    if (v.kind == Value::Kind::Text) {
        const QStringView t = QStringView(v.s).trimmed();
        qsizetype i = 0;
        negative = false;
        if (i < t.size() && (t[i] == '-' || t[i] == '+'))
            negative = t[i++] == '-';
        unsigned __int128 m = 0;
        // frac is -1 until the point is met and then counts the digits after it. seen counts all
        // digits, so that an empty text, a lone sign or a lone point is refused.
        int frac = -1, seen = 0;
        bool roundUp = false;
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c == '.' && frac < 0) {
                frac = 0;
                continue;
            }
            // ASCII digits read straight; other digits by their value, as before.
            const char16_t u = c.unicode();
            const bool ascii = u >= u'0' && u <= u'9';
            if (!ascii && !c.isDigit())
                return false;
            ++seen;
            const int d = ascii ? u - u'0' : c.digitValue();
            if (frac >= dec) {   // digits beyond the column's decimals round the last kept one
                // Only the first dropped digit decides the rounding; the later ones are just
                // checked to be digits.
                if (frac++ == dec)
                    roundUp = d >= 5;
                continue;
            }
            m = m * 10 + static_cast<unsigned>(d);
            if (frac >= 0)
                ++frac;
            // Tested at every digit, so that a very long text stops here before m can overflow.
            if (m >= cap)
                return false;
        }
        if (seen == 0)
            return false;
        // Supplies the decimals that the text left out. Without a point frac is still -1, and all
        // dec zeros are added.
        for (int k = std::max(frac, 0); k < dec; ++k)
            m *= 10;
        if (roundUp)
            ++m;
        // Tested again because the zeros and the rounding can pass the limit: with four digits and
        // two decimals, "99.996" becomes 10000 and is refused.
        if (m >= cap)
            return false;
        mag = static_cast<quint64>(m);
        // A value that rounds to zero loses its minus, so "-0.001" with two decimals is a plain 0.
        negative = negative && mag != 0;
        return true;
    }
    // Integers and reals go through a double, and the rounding sees its binary value: the real
    // 1.005 with two decimals gives 100, while the text "1.005" gives 101.
    const double r = v.toReal();
    if (!std::isfinite(r))
        return false;
    const double s = std::round(std::fabs(r) * std::pow(10.0, dec));
    // Compared before the conversion below, because converting a double outside the range of
    // quint64 is undefined.
    if (s >= static_cast<double>(cap))
        return false;
    mag = static_cast<quint64>(s);
    negative = r < 0 && mag != 0;
    return true;
}

// Every pair of digits, for writing numbers two digits a division.
constexpr char kPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                          "8081828384858687888990919293949596979899";

// The text digitText gives, written backwards so that it ends at `end` (room for at least
// max(width, dec + 1) + 22 characters before it): its start.
inline char16_t* digitsBackwards(char16_t* end, quint64 mag, bool negative, int dec, int width)
{
    char16_t* p = end;
    int n = 0;
    if (dec > 0) {
        // Decimals are written one by one, and zeros are written even after mag has run out: 5
        // with two decimals starts as .05.
        for (; n < dec; ++n) {
            *--p = static_cast<char16_t>(u'0' + mag % 10);
            mag /= 10;
        }
        *--p = u'.';
    }
    while (mag >= 10) {
        const auto pair = static_cast<unsigned>(mag % 100);
        mag /= 100;
        *--p = static_cast<char16_t>(kPairs[2 * pair + 1]);
        *--p = static_cast<char16_t>(kPairs[2 * pair]);
        n += 2;
    }
    if (mag != 0) {
        *--p = static_cast<char16_t>(u'0' + mag);
        ++n;
    }
    // Also supplies the zero before the point, and the single 0 of a zero without decimals, for
    // which the loops above write nothing.
    for (const int least = std::max(width, dec + 1); n < least; ++n)
        *--p = u'0';
    if (negative)
        *--p = u'-';
    return p;
}

// The digits of `mag`, at least `width` of them and one more than `dec` (zeros before), a
// point before the last `dec` of them, a minus first when `negative`.
QString digitText(quint64 mag, bool negative, int dec, int width)
{
    width = std::max(width, dec + 1);
    // Wide results are built in a QString. Up to a width of 60, at most 82 characters are needed,
    // and the buffer below has 96.
    if (width > 60) {
        QString digits = QString::number(mag).rightJustified(width, u'0');
        if (dec > 0)
            digits.insert(digits.size() - dec, u'.');
        return negative ? u'-' + digits : digits;
    }
    char16_t buf[96];
    char16_t* const end = buf + std::size(buf);
    const char16_t* p = digitsBackwards(end, mag, negative, dec, width);
    return QString(reinterpret_cast<const QChar*>(p), end - p);
}

// The exact text of a scaled decimal: "-12.34".
QString decimalText(quint64 mag, bool negative, int dec)
{
    return digitText(mag, negative, dec, dec + 1);
}

// The types whose values may travel as text from end to end. The binary floats are not among them.
bool isDecimalType(int type)
{
    return type == tDecimal || type == tMoney || type == tNumeric || type == tNumericSA || type == tNumericSTS;
}

// Declared ahead because packBcd stands before the definition.
void putBcd(char* d, int size, quint64 mag, bool neg);

// A field of size bytes has 2 * size - 1 digits, because the sign takes half a byte. "12.34" with
// two decimals in three bytes is stored as 01 23 4F, and -12.34 as 01 23 4D.
bool packBcd(char* d, int size, int dec, const Value& v)
{
    quint64 mag = 0;
    bool neg = false;
    if (!scaled(v, dec, 2 * size - 1, mag, neg))
        return false;
    putBcd(d, size, mag, neg);
    return true;
}

// Writes from the last byte to the first. Digits that find no room would be dropped, so callers
// must have checked the magnitude against the field's digit count.
void putBcd(char* d, int size, quint64 mag, bool neg)
{
    // The last byte holds the lowest digit and the sign; each byte before it two digits.
    d[size - 1] = static_cast<char>((mag % 10) << 4 | (neg ? 0xD : 0xF));
    mag /= 10;
    for (int k = size - 2; k >= 0; --k) {
        const auto low = static_cast<unsigned>(mag % 10);
        mag /= 10;
        d[k] = static_cast<char>((mag % 10) << 4 | low);
        mag /= 10;
    }
}

// The digits of a packed decimal and its sign.
quint64 bcdMagnitude(const char* d, int size, bool& negative)
{
    // Two digits a byte, the high half first; the last byte's low half is the sign.
    const auto digit = [](unsigned v) { return static_cast<quint64>(v > 9 ? 0 : v); };
    quint64 mag = 0;
    for (int b = 0; b < size; ++b) {
        const auto c = static_cast<unsigned char>(d[b]);
        mag = mag * 10 + digit(c >> 4);
        if (b + 1 < size)
            mag = mag * 10 + digit(c & 0x0Fu);
    }
    const int sign = static_cast<unsigned char>(d[size - 1]) & 0x0F;
    // D and B mark a negative number when reading, although putBcd writes only D; other sign
    // values read as positive. A negative zero loses its sign.
    negative = (sign == 0xD || sign == 0xB) && mag != 0;
    return mag;
}

// Answers with text and not a real, so that long decimals keep every digit.
Value unpackBcd(const char* d, int size, int dec)
{
    bool negative = false;
    const quint64 mag = bcdMagnitude(d, size, negative);
    return Value::ofText(decimalText(mag, negative, dec));
}

// ASCII numerics: NUMERIC (sign over-punched on the last digit), NUMERICSA (ANSI over-punch),
// NUMERICSTS (trailing separate sign).
bool packAsciiNumber(char* d, int size, int dec, const Value& v, int type)
{
    // The separate sign takes the last byte, which leaves one digit fewer than the field has
    // bytes.
    const int digits = type == tNumericSTS ? size - 1 : size;
    quint64 mag = 0;
    bool neg = false;
    if (!scaled(v, dec, digits, mag, neg))
        return false;
    for (int k = digits - 1; k >= 0; --k) {
        d[k] = static_cast<char>('0' + mag % 10);
        mag /= 10;
    }
    // A positive number keeps plain digits unless its sign is separate. In three bytes, -123 is
    // 12L for tNumeric and 12s for tNumericSA, and -120 is 12} and 12p. In four bytes of
    // tNumericSTS it is 123-.
    if (type == tNumericSTS)
        d[size - 1] = neg ? '-' : '+';
    else if (neg)
        d[size - 1] = static_cast<char>(type == tNumeric ? (d[size - 1] == '0' ? '}' : 'J' + (d[size - 1] - '1'))
                                                         : 'p' + (d[size - 1] - '0'));
    return true;
}

// Reads more forms than packAsciiNumber writes: both over-punched styles are accepted for tNumeric
// and tNumericSA alike, and so are positive marks, where 12C is 123.
Value unpackAsciiNumber(const char* d, int size, int dec, int type)
{
    const int digits = type == tNumericSTS ? size - 1 : size;
    quint64 mag = 0;
    bool neg = type == tNumericSTS && d[size - 1] == '-';
    for (int k = 0; k < digits; ++k) {
        char c = d[k];
        // Only the last digit can carry a sign; it is turned back into a plain digit before being
        // added to the number.
        if (k == digits - 1 && type != tNumericSTS) {
            if (c == '}') { c = '0'; neg = true; }
            else if (c == '{') c = '0';
            else if (c >= 'J' && c <= 'R') { c = static_cast<char>('1' + (c - 'J')); neg = true; }
            else if (c >= 'A' && c <= 'I') c = static_cast<char>('1' + (c - 'A'));
            else if (c >= 'p' && c <= 'y') { c = static_cast<char>('0' + (c - 'p')); neg = true; }
        }
        // Anything else that is not a digit counts as 0, so blanks in front do no harm and a blank
        // field reads as zero.
        mag = mag * 10 + static_cast<quint64>(c >= '0' && c <= '9' ? c - '0' : 0);
    }
    return Value::ofText(decimalText(mag, neg && mag != 0, dec));
}

// Microsoft binary format: 1.m x 2^(e-129), exponent in the last byte, sign in the top bit before it.
bool packMbf(char* d, int size, double v)
{
    std::memset(d, 0, size);
    // Zero is all zero bytes; its exponent byte of 0 is what unpackMbf recognises.
    if (v == 0)
        return true;
    int e = 0;
    const double f = std::frexp(std::fabs(v), &e);   // f in [0.5, 1)
    const int exp = e + 128;
    // The exponent has one byte and 0 is taken by zero itself, so magnitudes outside 1 to 255 are
    // refused and not clamped.
    if (exp < 1 || exp > 255)
        return false;
    // All bytes before the exponent, less the sign bit: 24 - 1 or 56 - 1.
    const int bits = size == 4 ? 23 : 55;
    // f * 2 - 1 drops the leading 1, which the format does not store. The conversion cuts off bits
    // that do not fit, so four bytes truncate and do not round.
    const auto mant = static_cast<quint64>(std::ldexp(f * 2 - 1, bits));
    putLE(d, mant, size - 1);
    if (v < 0)
        d[size - 2] = static_cast<char>(d[size - 2] | 0x80);
    d[size - 1] = static_cast<char>(exp);
    return true;
}

double unpackMbf(const char* d, int size)
{
    const int exp = static_cast<unsigned char>(d[size - 1]);
    if (exp == 0)
        return 0;
    const bool neg = static_cast<unsigned char>(d[size - 2]) & 0x80;
    const int bits = size == 4 ? 23 : 55;
    // The mask takes out the sign bit, which shares a byte with the highest fraction bits.
    quint64 mant = getLE(d, size - 1) & ((quint64(1) << bits) - 1);
    // Puts back the leading bit as 0.5. For 00 00 A0 82 the fraction adds 0.125, and 0.625 x 2^2
    // is 2.5, negated by the sign.
    const double f = 0.5 + std::ldexp(static_cast<double>(mant), -(bits + 1));
    const double v = std::ldexp(f, exp - 128);
    return neg ? -v : v;
}

// 0 is the empty date and is valid. Otherwise the year must be 1 to 9999 and the day must exist:
// 20240229 passes and 19000229 does not, because 1900 was no leap year.
bool validDate(qint64 ymd)
{
    if (ymd == 0)
        return true;
    if (ymd < 10000 || ymd / 10000 > 9999)
        return false;
    const auto y = static_cast<int>(ymd / 10000), m = static_cast<int>(ymd / 100 % 100), d = static_cast<int>(ymd % 100);
    if (m < 1 || m > 12 || d < 1)
        return false;
    static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (d > kDays[m - 1])
        return false;
    return m != 2 || d < 29 || (y % 4 == 0 && (y % 100 != 0 || y % 400 == 0));   // the Gregorian calendar, as QDate
}

// The largest valid time is 23595999. Hundredths need no test, since two decimal digits cannot
// pass 99.
bool validTime(qint64 t)
{
    return t >= 0 && t / 1000000 < 24 && t / 10000 % 100 < 60 && t / 100 % 100 < 60;
}

} // namespace

// Returns false and leaves the record alone when the field or the value is refused. With variable
// set, the length-carrying string types write just the bytes they use; other types still fill the
// whole field.
bool packField(const Field& f, const Value& value, QByteArray& record, bool variable)
{
    if (!validSize(f.type, f.size, f.dec) || f.offset < 0 || f.offset + f.size > kMaxRecord)
        return false;
    // A value already of the kind its column keeps goes as it is: normalise would give it back
    // alike, through copies (fields are packed by the million).
    const Storage storage = storageOf(f.type);
    // Decimals given as text must skip normalise, which would turn them into doubles and lose
    // digits. Logicals and bits always go through it, to be folded to 0 or 1.
    const bool asIs = (isDecimalType(f.type) && value.kind == Value::Kind::Text)
                      || (value.kind == Value::Kind::Int && storage == Storage::Integer && f.type != tLogical
                          && f.type != tBit)
                      || (value.kind == Value::Kind::Real && storage == Storage::Real);
    // Owns the converted value that v refers to, so it has to live as long as v does.
    std::optional<Value> normalised;
    const Value& v = asIs ? value : normalised.emplace(normalise(f.type, value));
    // The field's bytes are made aside, so that a refused value writes nothing; on the stack
    // for the usual sizes.
    constexpr int kShort = 64;
    std::array<char, kShort> shortBytes;
    QByteArray longBytes;
    char* d = shortBytes.data();
    // Both buffers start as zeros; the strings below rely on that for their terminator and for the
    // unused rest of the field.
    if (f.size > kShort) {
        longBytes = QByteArray(f.size, '\0');
        d = longBytes.data();
    } else {
        std::memset(d, 0, static_cast<size_t>(f.size));
    }
    const int n = f.size;
    int length = n;
    switch (f.type) {
    case tChar: {
        const QByteArray t = winapi::toWindows1252(v.s);
        // The length is checked after conversion to Windows-1252, because the field's size counts
        // bytes. A text that is too long is refused.
        if (t.size() > n)
            return false;
        std::memset(d, ' ', static_cast<size_t>(n));
        std::memcpy(d, t.constData(), t.size());
        break;
    }
    case tLString: case tZString: case tNote: case tLVar: {
        const QByteArray t = winapi::toWindows1252(v.s);
        // head is the length prefix and tail the closing zero. "AB" in a five-byte tLString is 02
        // 41 42 00 00, and with variable set only its first three bytes are written.
        const int head = f.type == tLString ? 1 : f.type == tLVar ? 2 : 0;
        const int tail = (f.type == tZString || f.type == tNote) ? 1 : 0;
        if (head + t.size() + tail > n)
            return false;
        if (f.type == tLString) d[0] = static_cast<char>(t.size());
        if (f.type == tLVar) putLE(d, static_cast<quint64>(t.size()), 2);
        std::memcpy(d + head, t.constData(), t.size());
        if (variable)
            length = head + static_cast<int>(t.size()) + tail;
        break;
    }
    case tInteger: case tAutoInc:
        if (!fitsSigned(v.i, n)) return false;
        putLE(d, static_cast<quint64>(v.i), n);
        break;
    case tUnsigned:
        if (!fitsUnsigned(v.i, n)) return false;
        putLE(d, static_cast<quint64>(v.i), n);
        break;
    case tBit:
        d[0] = v.i ? 1 : 0;
        break;
    case tLogical:
        d[0] = v.i ? 1 : 0;
        break;
    case tFloat:
        if (n == 4) {
            const float x = static_cast<float>(v.r);
            // A finite double too large for a float would become infinite and is refused; an
            // infinity that was given as such is stored.
            if (std::isinf(x) && !std::isinf(v.r)) return false;
            std::memcpy(d, &x, 4);
        } else {
            std::memcpy(d, &v.r, 8);
        }
        break;
    case tBFloat:
        if (!packMbf(d, n, v.r)) return false;
        break;
    case tDate:
        if (!validDate(v.i)) return false;
        // Day, month, then the year in two bytes, low byte first: 20240315 is stored as 0F 03 E8
        // 07.
        d[0] = static_cast<char>(v.i % 100);
        d[1] = static_cast<char>(v.i / 100 % 100);
        putLE(d + 2, static_cast<quint64>(v.i / 10000), 2);
        break;
    case tTime:
        if (!validTime(v.i)) return false;
        // Hundredths first and hours last: 12345678, which is 12:34:56.78, is stored as 4E 38 22
        // 0C.
        d[0] = static_cast<char>(v.i % 100);
        d[1] = static_cast<char>(v.i / 100 % 100);
        d[2] = static_cast<char>(v.i / 10000 % 100);
        d[3] = static_cast<char>(v.i / 1000000);
        break;
    case tDecimal: case tMoney:
        if (!packBcd(d, n, f.dec, v)) return false;
        break;
    case tNumeric: case tNumericSA: case tNumericSTS:
        if (!packAsciiNumber(d, n, f.dec, v, f.type)) return false;
        break;
    default:
        return false;
    }
    // The record grows to hold the field, with zeros in any gap before it, but is not shortened,
    // so fields may be packed in any order.
    const int end = f.offset + length;
    if (record.size() < end)
        record.resize(end, '\0');
    std::memcpy(record.data() + f.offset, d, static_cast<size_t>(length));
    return true;
}

// Works out the checks, the scale and the limit once, so that the pack methods have little to do
// for each value.
FieldPacker::FieldPacker(const Field& f) : f_(f)
{
    valid_ = validSize(f.type, f.size, f.dec) && f.offset >= 0 && f.offset + f.size <= kMaxRecord;
    // One packer is made per field set: its scale without pow in the usual range.
    const bool exact = f.dec >= 0 && f.dec < static_cast<int>(std::size(kPowersOfTen));
    scale_ = exact ? kPowersOfTen[f.dec] : std::pow(10.0, f.dec);
    // Packed decimals hold two digits a byte less the sign. Only decimal types get a limit, and
    // only they are compared with it.
    if (isDecimalType(f.type))
        cap_ = static_cast<double>(scaledCap(f.type == tDecimal || f.type == tMoney ? 2 * f.size - 1 : f.size));
}

// The result tells whether the type is handled here, not whether a value was stored: one out of
// range returns true and leaves the record as it was. False means that the caller has to pack the
// value another way. The record must already reach to the end of the field.
bool FieldPacker::packInt(qint64 v, char* record) const
{
    char* d = record + f_.offset;
    switch (f_.type) {
    case tInteger: case tAutoInc:
        if (valid_ && fitsSigned(v, f_.size))
            putLE(d, static_cast<quint64>(v), f_.size);
        return true;
    case tUnsigned:
        if (valid_ && fitsUnsigned(v, f_.size))
            putLE(d, static_cast<quint64>(v), f_.size);
        return true;
    case tDate:
        if (valid_ && validDate(v)) {
            d[0] = static_cast<char>(v % 100);
            d[1] = static_cast<char>(v / 100 % 100);
            putLE(d + 2, static_cast<quint64>(v / 10000), 2);
        }
        return true;
    default:
        return false;
    }
}

// Follows packInt in what it returns, for packed decimals and floats.
bool FieldPacker::packReal(double v, char* record) const
{
    if (f_.type != tDecimal && f_.type != tMoney && f_.type != tFloat)
        return false;
    if (!valid_)
        return true;
    char* d = record + f_.offset;
    if (f_.type == tFloat) {
        if (f_.size == 4) {
            const float x = static_cast<float>(v);
            // The same overflow test as in packField, but here the old bytes simply stay.
            if (!std::isinf(x) || std::isinf(v))
                std::memcpy(d, &x, 4);
        } else {
            std::memcpy(d, &v, 8);
        }
        return true;
    }
    // NaN and infinities have no decimal digits, so the field keeps what it held.
    if (!std::isfinite(v))
        return true;
    // The same rounding as the real branch of scaled, with the stored scale in place of a call to
    // pow.
    const double s = std::round(std::fabs(v) * scale_);
    if (s >= cap_)
        return true;
    const auto mag = static_cast<quint64>(s);
    putBcd(d, f_.size, mag, v < 0 && mag != 0);
    return true;
}

// Handles only ASCII texts, whose bytes are the same in UTF-8 and Windows-1252 and can be copied
// without conversion. One byte of 0x80 or more returns false, and the caller must convert the
// text.
bool FieldPacker::packText(const char* utf8, int length, char* record) const
{
    if (f_.type != tChar)
        return false;
    unsigned char high = 0;
    for (int k = 0; k < length; ++k)
        high |= static_cast<unsigned char>(utf8[k]);
    if (high >= 0x80)
        return false;
    if (!valid_)
        return true;
    char* d = record + f_.offset;
    const int n = std::min(length, f_.size);
    std::memcpy(d, utf8, n);
    // tChar fields are filled with blanks, not zeros, just as packField does.
    std::memset(d + n, ' ', f_.size - n);
    return true;
}

namespace {

// The integer kept by a field of a type stored as one (integers, logicals, dates, times), read
// from its whole bytes at `d`; false for a type stored otherwise.
inline bool storedInteger(int type, int size, const char* d, qint64& out)
{
    const auto byte = [d](int k) { return static_cast<qint64>(static_cast<unsigned char>(d[k])); };
    switch (type) {
    case tInteger: case tAutoInc: {
        const int s = size > 8 ? 8 : size;
        quint64 raw = getLE(d, s);
        // Spreads the sign bit: one byte 0xFE has bit 7 set and becomes -2. Eight bytes are left
        // out because they need no spreading, and a shift by 64 would be undefined.
        if (s < 8 && (raw >> (8 * s - 1)) & 1)
            raw |= ~quint64(0) << (8 * s);
        out = static_cast<qint64>(raw);
        return true;
    }
    case tUnsigned: out = static_cast<qint64>(getLE(d, std::min(8, size))); return true;
    case tBit: case tLogical: out = d[0] ? 1 : 0; return true;
    // Puts the day, month and year bytes back together as yyyymmdd; the next case does the same
    // for hhmmsscc.
    case tDate: out = static_cast<qint64>(getLE(d + 2, 2)) * 10000 + byte(1) * 100 + byte(0); return true;
    case tTime: out = byte(3) * 1000000LL + byte(2) * 10000LL + byte(1) * 100LL + byte(0); return true;
    default: return false;
    }
}

bool storedInteger(const Field& f, const char* d, qint64& out)
{
    return storedInteger(f.type, f.size, d, out);
}

// `out` made `n` characters long to be written over: its storage serves again when no other
// string shares it (texts read row after row then cost no allocation).
inline char16_t* overwrite(QString& out, qsizetype n)
{
    // A shared string is replaced by a new one before writing, which leaves the other holders
    // alone and avoids copying characters about to be overwritten. The caller must write all n of
    // them.
    if (!out.isDetached())
        out = QString();
    if (out.size() != n)
        out.resize(n);
    return reinterpret_cast<char16_t*>(out.data());
}

// The eight digits of a date (yyyymmdd) or a time (hhmmsscc) into `out`, two a part; false
// for a year past 9999 or another part past 99, whose text is not those pairs.
bool eightDigitsInto(int type, const char* d, QString& out)
{
    const auto byte = [d](int k) { return static_cast<unsigned>(static_cast<unsigned char>(d[k])); };
    unsigned parts[4];
    if (type == tDate) {
        const unsigned year = byte(3) << 8 | byte(2);
        // The year is split into its two halves, so 2024 gives the pairs 20 and 24.
        parts[0] = year / 100;
        parts[1] = year % 100;
        parts[2] = byte(1);
        parts[3] = byte(0);
    } else {
        for (int k = 0; k < 4; ++k)
            parts[k] = byte(3 - k);
    }
    // Also guards the lookup in kPairs, which has entries for 0 to 99 only. out has not been
    // touched yet, so the caller can still choose another way.
    if (parts[0] > 99 || parts[1] > 99 || parts[2] > 99 || parts[3] > 99)
        return false;
    char16_t* o = overwrite(out, 8);
    for (const unsigned p : parts) {
        *o++ = static_cast<char16_t>(kPairs[2 * p]);
        *o++ = static_cast<char16_t>(kPairs[2 * p + 1]);
    }
    return true;
}

// digitText into `out` (whose storage serves again), for at most 17 digits after the point.
void digitTextInto(quint64 mag, bool negative, int dec, int width, QString& out)
{
    // 18 digits at most with 17 decimals, plus the 22 that digitsBackwards asks for, make 40 of
    // the 48 characters.
    char16_t buf[48];
    char16_t* const end = buf + std::size(buf);
    const char16_t* p = digitsBackwards(end, mag, negative, dec, width);
    std::memcpy(overwrite(out, end - p), p, static_cast<size_t>(end - p) * sizeof(char16_t));
}

} // namespace

// The counterpart of packField. An invalid field gives a null Value, while a field beyond the end
// of the record reads as if it were zeros.
Value unpackField(const Field& f, const char* record, int recordLength, bool variable)
{
    if (!validSize(f.type, f.size, f.dec) || f.offset < 0)
        return Value();
    const int avail = std::max(0, recordLength - f.offset);
    // A variable field takes everything to the end of the record, so nothing may follow it there.
    const int n = variable ? avail : std::min(f.size, avail);
    // A field cut short by the record is read zero-padded; a whole one where it lies.
    QByteArray padded;
    const char* d = record + f.offset;
    if (n < f.size) {
        padded = QByteArray(f.size, '\0');
        if (n > 0)
            std::memcpy(padded.data(), record + f.offset, n);
        d = padded.constData();
    }
    switch (f.type) {
    // Trailing blanks are kept here, unlike in plainStored. Only the n bytes present are
    // converted, so the zero padding does not get into the text.
    case tChar: return Value::ofText(winapi::fromWindows1252(d, n));
    // The stored length is limited to the bytes at hand, so a wrong prefix cannot read past the
    // field; tLVar below does the same with its two-byte length.
    case tLString: return Value::ofText(winapi::fromWindows1252(d + 1, std::min<int>(static_cast<unsigned char>(d[0]), std::max(0, n - 1))));
    case tZString: case tNote: {
        const int len = static_cast<int>(qstrnlen(d, n));
        return Value::ofText(winapi::fromWindows1252(d, len));
    }
    case tLVar: {
        const int len = std::min(static_cast<int>(getLE(d, 2)), std::max(0, n - 2));
        return Value::ofText(winapi::fromWindows1252(d + 2, len));
    }
    case tInteger: case tAutoInc: case tUnsigned: case tBit: case tLogical: case tDate: case tTime: {
        qint64 i = 0;
        storedInteger(f, d, i);
        return Value::ofInt(i);
    }
    case tFloat:
        if (f.size == 4) { float x; std::memcpy(&x, d, 4); return Value::ofReal(x); }
        else { double x; std::memcpy(&x, d, 8); return Value::ofReal(x); }
    case tBFloat: return Value::ofReal(unpackMbf(d, f.size));
    case tDecimal: case tMoney: return unpackBcd(d, f.size, f.dec);
    case tNumeric: case tNumericSA: case tNumericSTS: return unpackAsciiNumber(d, f.size, f.dec, f.type);
    default: return Value();
    }
}

// Reads a field without allocating. Where this way does not apply, out goes back with the kind it
// was made with, and the caller must use unpackField. That happens for fields cut short, texts
// beyond ASCII, large decimals and the other types.
PlainStored plainStored(const Field& f, const char* record, int recordLength)
{
    PlainStored out;
    if (!validSize(f.type, f.size, f.dec) || f.offset < 0 || recordLength - f.offset < f.size)
        return out;
    const char* d = record + f.offset;
    switch (f.type) {
    case tChar: {
        int n = f.size;
        unsigned char high = 0;   // every byte looked at without a branch: the loop runs in words
        for (int k = 0; k < n; ++k)
            high |= static_cast<unsigned char>(d[k]);
        if (high >= 0x80)
            return out;
        while (n > 0 && d[n - 1] == ' ')
            --n;
        out.kind = PlainStored::Kind::Text;
        // Points into the record and is not a copy, so it is valid only while those bytes stay in
        // place.
        out.text = d;
        out.length = n;
        return out;
    }
    case tDecimal: case tMoney: {
        // Below 2^53 and 10^22 the quotient is the double nearest the decimal, as its text reads.
        bool negative = false;
        const quint64 mag = bcdMagnitude(d, f.size, negative);
        if (f.dec < 0 || f.dec > 22 || mag >= (quint64(1) << 53))
            return out;
        const double v = static_cast<double>(mag) / kPowersOfTen[f.dec];
        out.kind = PlainStored::Kind::Real;
        out.real = negative ? -v : v;
        return out;
    }
    default:
        if (storedInteger(f, d, out.integer))
            out.kind = PlainStored::Kind::Int;
        return out;
    }
}

// Tries the direct way when the whole field lies in the record. Otherwise it goes through
// unpackField, which can pad a short field, and textForm.
QString storedText(const Field& f, const char* record, int recordLength)
{
    // The numbers that fill most records: their text straight from their bytes.
    QString text;
    if (f.offset >= 0 && recordLength - f.offset >= f.size
        && storedTextInto(f.type, f.size, f.dec, record + f.offset, text))
        return text;
    return textForm(f.type, unpackField(f, record, recordLength), f.dec);
}

// Expects all size bytes at stored. False means that the type or size is not covered; logicals are
// among those, because textForm writes them as -1 and 0.
bool storedTextInto(int type, int size, int dec, const char* stored, QString& out)
{
    // The sizes validSize accepts for these types, checked here: this runs for every field
    // of every row read.
    if (dec < 0)
        return false;
    int width = 1;
    switch (type) {
    case tInteger: case tUnsigned:
        if (size != 1 && size != 2 && size != 4 && size != 8)
            return false;
        break;
    case tAutoInc:
        if (size != 2 && size != 4)
            return false;
        break;
    case tDate: case tTime:
        if (size != 4)
            return false;
        if (eightDigitsInto(type, stored, out))
            return true;
        // Reached only when a part did not fit two digits, as with a year past 9999. The number is
        // then written whole, with at least eight digits.
        width = 8;
        break;
    case tDecimal: case tMoney: {
        // Up to 17 digits: a quint64 holds them.
        if (size < 1 || size > 9 || dec > 2 * size - 1)
            return false;
        bool negative = false;
        const quint64 mag = bcdMagnitude(stored, size, negative);
        digitTextInto(mag, negative, dec, dec + 1, out);
        return true;
    }
    default:
        return false;
    }
    qint64 i = 0;
    storedInteger(type, size, stored, i);
    // Negated as unsigned, because the lowest qint64 has no positive counterpart and negating it
    // as signed would overflow.
    const quint64 mag = i < 0 ? 0 - static_cast<quint64>(i) : static_cast<quint64>(i);
    digitTextInto(mag, i < 0, 0, width, out);
    return true;
}

namespace {

// Reads yyyymmdd, month/day/year and year-month-day. Only the shape is checked: 13/45/2024 gives
// 20241345, and it is validDate that refuses it when the field is packed.
std::optional<qint64> parseDate(const QString& t)
{
    static const QRegularExpression mdy(QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{2}|\\d{4})$"));
    static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    if (digits.match(t).hasMatch())
        return t.toLongLong();
    auto m = mdy.match(t);
    if (m.hasMatch()) {
        qint64 y = m.captured(3).toLongLong();
        // Two-digit years below 50 belong to 2000 and the rest to 1900: 49 is 2049 and 50 is 1950.
        // 0 stays 0, so 00/00/00 gives the empty date.
        if (m.captured(3).size() == 2 && y != 0)
            y += y < 50 ? 2000 : 1900;
        return y * 10000 + m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
    }
    m = iso.match(t);
    if (m.hasMatch())
        return m.captured(1).toLongLong() * 10000 + m.captured(2).toLongLong() * 100 + m.captured(3).toLongLong();
    return std::nullopt;
}

std::optional<qint64> parseTime(const QString& t)
{
    static const QRegularExpression hms(QStringLiteral("^(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:[.:](\\d{1,2}))?)?$"));
    static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
    if (digits.match(t).hasMatch())
        return t.toLongLong();
    const auto m = hms.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    // Parts left out capture an empty text, which converts to 0: 9:05 gives 9050000.
    return m.captured(1).toLongLong() * 1000000 + m.captured(2).toLongLong() * 10000 + m.captured(3).toLongLong() * 100
           + m.captured(4).toLongLong();
}

// Accepts English and French words as well as -1, which textForm writes for true. A blank text is
// false, and other texts, such as "2", give no answer.
std::optional<qint64> parseBool(const QString& t)
{
    const QString u = t.trimmed().toUpper();
    if (u == "TRUE" || u == "VRAI" || u == "YES" || u == "OUI" || u == "-1" || u == "1")
        return 1;
    if (u == "FALSE" || u == "FAUX" || u == "NO" || u == "NON" || u == "0" || u.isEmpty())
        return 0;
    return std::nullopt;
}

} // namespace

// A lenient conversion: a text that cannot be read for the type comes back unchanged, so the
// caller has to look at the kind of the result. Null stays null except for logicals and bits,
// where it becomes 0.
Value coerceTo(int type, const Value& v)
{
    if (v.kind != Value::Kind::Text) {
        if (type == tLogical || type == tBit)
            return Value::ofInt(v.toReal() != 0 ? 1 : 0);
        if (storageOf(type) == Storage::Text && !v.isNull())
            return Value::ofText(v.toText());
        return v;
    }
    const QString t = v.s.trimmed();
    switch (type) {
    case tDate: if (auto d = parseDate(t)) return Value::ofInt(*d); break;
    case tTime: if (auto d = parseTime(t)) return Value::ofInt(*d); break;
    case tLogical: case tBit: if (auto b = parseBool(t)) return Value::ofInt(*b); break;
    default:
        if (storageOf(type) != Storage::Text) {
            bool ok = false;
            const double d = t.toDouble(&ok);
            // "12.0" becomes the integer 12 for an integer column, while "12.5" stays a real and
            // leaves the rounding to normalise.
            if (ok)
                return storageOf(type) == Storage::Integer && std::floor(d) == d ? Value::ofInt(static_cast<qint64>(d))
                                                                               : Value::ofReal(d);
        }
    }
    return v;
}

// Always answers with the kind the type stores, whatever it was given. "12.5" for an integer
// column becomes 13, null becomes 0 or an empty text, and a text unreadable as a number or date
// becomes 0.
Value normalise(int type, const Value& v)
{
    const Value c = coerceTo(type, v);
    switch (storageOf(type)) {
    case Storage::Integer: return Value::ofInt(c.toInt());
    case Storage::Real: return Value::ofReal(c.toReal());
    default: return Value::ofText(c.isNull() ? QString() : c.toText());
    }
}

// Writes a value the way fromTextForm can read it back. Dates and times have eight digits with
// zeros in front, so 9:05 is 09050000.
QString textForm(int type, const Value& value, int dec)
{
    if (isDecimalType(type)) {
        quint64 mag = 0;
        bool neg = false;
        const Value c = value.kind == Value::Kind::Text ? value : Value::ofReal(value.toReal());
        // At most 19 digits are handled; an unreadable or larger value is written as 0.
        return scaled(c, std::max(dec, 0), 19, mag, neg) ? decimalText(mag, neg, std::max(dec, 0)) : QStringLiteral("0");
    }
    const Value v = normalise(type, value);
    switch (type) {
    case tDate: case tTime: return QString::number(v.i).rightJustified(8, '0');
    case tLogical: return v.i ? QStringLiteral("-1") : QStringLiteral("0");
    case tFloat: case tBFloat:
        if (dec > 0)
            return QString::number(v.r, 'f', dec);
        // Whole numbers below 10^15 are written without point or exponent. From there on 15
        // significant digits are used, and 10^15 itself prints as 1e+15.
        return std::fabs(v.r) < 1e15 && v.r == std::floor(v.r) ? QString::number(static_cast<qint64>(v.r))
                                                                : QString::number(v.r, 'g', 15);
    case tDecimal: case tMoney: case tNumeric: case tNumericSA: case tNumericSTS:
        return QString::number(v.r, 'f', dec);
    default:
        return storageOf(type) == Storage::Integer ? QString::number(v.i) : v.s;
    }
}

namespace {

// [-]digits[.digits], short enough never to overflow a double.
bool plainDecimal(const QString& t)
{
    if (t.size() > 30)
        return false;
    qsizetype i = !t.isEmpty() && t[0] == u'-' ? 1 : 0;
    // Moves i past a run of digits and tells whether there was at least one, so it serves on both
    // sides of the point.
    const auto digits = [&t, &i] {
        const qsizetype from = i;
        while (i < t.size() && t[i] >= u'0' && t[i] <= u'9')
            ++i;
        return i > from;
    };
    if (!digits())
        return false;
    if (i == t.size())
        return true;
    if (t[i] != u'.')
        return false;
    ++i;
    return digits() && i == t.size();
}

// A whole number written as plain ASCII digits, a minus before them or not, short enough never
// to overflow: what toLongLong reads of it, without its general reading.
std::optional<qint64> asciiDigits(QStringView t)
{
    const qsizetype first = !t.isEmpty() && t[0] == u'-' ? 1 : 0;
    // 18 digits are at most 999999999999999999, well inside a qint64; with 19 some numbers would
    // overflow. A lone minus is refused too.
    if (t.size() == first || t.size() - first > 18)
        return std::nullopt;
    qint64 n = 0;
    for (qsizetype i = first; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        n = n * 10 + (c - u'0');
    }
    return first ? -n : n;
}

} // namespace

// The quick way for texts already in their usual form. No answer does not mean that the text is
// wrong, only that fromTextForm has to read it the long way. Blanks around the text are not
// accepted.
std::optional<Value> plainTextForm(int type, const QString& text)
{
    const Storage storage = storageOf(type);
    if (storage == Storage::Real && isDecimalType(type) && plainDecimal(text))
        return Value::ofText(text);
    if (storage != Storage::Integer || type == tLogical || type == tBit)
        return std::nullopt;
    // The minus is tested by itself, because -1234567 also has eight characters.
    if ((type == tDate || type == tTime) && (text.size() != 8 || text[0] == u'-'))
        return std::nullopt;
    if (const std::optional<qint64> n = asciiDigits(text))
        return Value::ofInt(*n);
    return std::nullopt;
}

// Stricter than coerceTo: a text that cannot be read for the type gives no value, and nothing is
// guessed or rounded.
std::optional<Value> fromTextForm(int type, const QString& text, int /*dec*/)
{
    const QString t = text.trimmed();
    if (storageOf(type) != Storage::Text)
        if (std::optional<Value> plain = plainTextForm(type, t))
            return plain;
    switch (storageOf(type)) {
    // Text columns get the original and not the trimmed copy, so blanks at either end are kept.
    case Storage::Text: return Value::ofText(text);
    case Storage::Integer: {
        if (type == tLogical || type == tBit) {
            if (auto b = parseBool(t)) return Value::ofInt(*b);
            return std::nullopt;
        }
        if (type == tDate || type == tTime) {
            static const QRegularExpression digits(QStringLiteral("^\\d{8}$"));
            // Exactly eight digits are required, but not a real date or time; that is checked when
            // the field is packed.
            if (!digits.match(t).hasMatch()) return std::nullopt;
            return Value::ofInt(t.toLongLong());
        }
        bool ok = false;
        const qint64 i = t.toLongLong(&ok);
        return ok ? std::optional<Value>(Value::ofInt(i)) : std::nullopt;
    }
    case Storage::Real: {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return isDecimalType(type) ? Value::ofText(t) : Value::ofReal(d);   // decimals keep every digit
    }
    }
    return std::nullopt;
}

} // namespace xql
