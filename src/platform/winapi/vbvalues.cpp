// Val, Str, integer rounding, Variant type codes and date formats of the run time.
#include "winapi/vbvalues.h"

#include "winapi/vberror.h"

#include <QObject>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>

namespace winapi {
namespace {

// Reads digits from start up to the first character that is no digit in this radix; with none at
// all the result is 0. The count includes leading zeros, so it decides the width: "FFFF" has four
// digits and gives -1, while "0FFFF" has five and stays 65535.
double radixValue(const QString& s, qsizetype start, int radix)
{
    uint64_t v = 0;
    int digits = 0;
    for (qsizetype i = start; i < s.size() && digits <= 11; ++i, ++digits) {   // past 32 bits: stop
        const char16_t c = s[i].toUpper().unicode();
        int d = -1;
        if (c >= u'0' && c <= u'9')
            d = c - u'0';
        else if (c >= u'A' && c <= u'F')
            d = c - u'A' + 10;
        // The letters A to F always get a value above, so this test is what ends an octal number
        // at "8", "9" or a letter.
        if (d < 0 || d >= radix)
            break;
        v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
    }
    // Four hexadecimal digits make an Integer and eight a Long, both signed.
    if (radix == 16 && digits <= 4 && v > 0x7FFF && v <= 0xFFFF)
        return static_cast<double>(static_cast<int64_t>(v) - 0x10000);
    // The same wrap for 32 bits: 80000000 in hexadecimal becomes -2147483648. A larger value stays
    // positive.
    if (v > 0x7FFFFFFF && v <= 0xFFFFFFFF)
        return static_cast<double>(static_cast<int64_t>(v) - 0x100000000LL);
    return static_cast<double>(v);
}

// Drops the zero before the point, so "0.5" becomes ".5" and "-0.5" becomes "-.5". A negative zero
// loses its sign; a text such as "10.5" or "1E-05" passes unchanged.
QString fixStr(QString s)
{
    if (s == u"-0")
        return QStringLiteral("0");
    if (s.startsWith(QStringLiteral("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QStringLiteral("-0.")))
        s.remove(1, 1);
    return s;
}

// printf's "%.*G" in the C locale whatever the program's: a point before the decimals on every
// desktop (the program's locale, set from the user's, would write a comma on a French one).
QString formatG(double value, int digits)
{
    // Upper case turns the exponent mark "e" into "E": 1e+20 reads "1E+20".
    return fixStr(QString::fromLatin1(cGeneralText(value, digits).toUpper()));
}

// strtod in the C locale: a point before the decimals whatever the program's locale.
double cStrtod(const char* text)
{
    // Created once, on the first call, and kept for the life of the process, so later calls pay
    // nothing for it.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return strtod_l(text, nullptr, c);
}

template <typename T>
T roundChecked(double value)
{
    // NaN fails both range comparisons below, so without this test it would reach the cast, whose
    // result would be undefined.
    if (std::isnan(value))
        throw RuntimeError(vbErrOverflow);
    // The range is tested after rounding: for int16_t, 32767.4 rounds to 32767 and passes, while
    // 32767.5 rounds to 32768 and overflows. Ties go to the even neighbour: 2.5 gives 2 and 3.5
    // gives 4.
    const double r = std::nearbyint(value);   // default rounding mode: halves to even
    if (r < static_cast<double>(std::numeric_limits<T>::min()) ||
        r > static_cast<double>(std::numeric_limits<T>::max()))
        throw RuntimeError(vbErrOverflow);
    return static_cast<T>(r);
}

// A text that is only a plain decimal ([sign] digits [. digits], 15 digits at most, at least one):
// its value, exact as strtod's, for the quick way most texts read (a key, an amount, a date's
// parts). nullopt for any other text, left to the full reading.
std::optional<double> plainDecimal(const QString& text)
{
    const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
    const char16_t* const end = p + text.size();
    const bool negative = p < end && *p == u'-';
    if (p < end && (*p == u'-' || *p == u'+'))
        ++p;
    uint64_t mantissa = 0;
    int digits = 0;
    int decimals = 0;
    bool point = false;
    for (; p < end; ++p) {
        if (*p >= u'0' && *p <= u'9') {
            // Leading zeros count too, so a text of 16 digits goes to the full reading even when
            // its value is small. The limit also keeps decimals within kPowers.
            if (++digits > 15)
                return std::nullopt;
            mantissa = mantissa * 10 + uint64_t(*p - u'0');
            // Adds one for each digit after the point: "12.50" gives mantissa 1250 and decimals 2,
            // hence 12.5.
            decimals += point;
        } else if (*p == u'.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    // An empty text, a lone sign or a lone point ends here.
    if (digits == 0)
        return std::nullopt;
    // Below 2^53 and divided by an exact power of ten: one correctly rounded division, the
    // double cStrtod gives.
    static constexpr double kPowers[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const double v = double(mantissa) / kPowers[decimals];
    return negative ? -v : v;
}

} // namespace

// Reads the number a text starts with and ignores the rest, giving 0 when there is none. Plain
// decimals leave at once through plainDecimal; other texts lose their blanks, then are read as
// "&H" or "&O" numbers or copied piece by piece into a form that cStrtod accepts.
double Val(const QString& text)
{
    if (const std::optional<double> v = plainDecimal(text))
        return *v;
    QString s;
    s.reserve(text.size());
    // Blanks go wherever they stand, so "1 234" reads as 1234.
    for (const QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            s.append(c);
    if (s.size() >= 2 && s[0] == u'&') {
        const QChar k = s[1].toUpper();
        if (k == u'H')
            return radixValue(s, 2, 16);
        if (k == u'O')
            return radixValue(s, 2, 8);
        return 0;
    }
    std::string num;
    qsizetype i = 0;
    if (i < s.size() && (s[i] == u'+' || s[i] == u'-'))
        num += static_cast<char>(s[i++].unicode());
    bool any = false;
    // isDigit also accepts the digits of other scripts; the bound of 128 keeps the cast to char to
    // ASCII.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
        num += static_cast<char>(s[i++].unicode());
        any = true;
    }
    if (i < s.size() && s[i] == u'.') {
        num += '.';
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128) {
            num += static_cast<char>(s[i++].unicode());
            any = true;
        }
    }
    if (!any)
        return 0;
    // "D" marks an exponent as "E" does, but strtod does not know it, so both are written as "e":
    // "1D3" gives 1000.
    if (i < s.size() && QStringLiteral("EeDd").contains(s[i])) {
        std::string exp = "e";
        qsizetype j = i + 1;
        if (j < s.size() && (s[j] == u'+' || s[j] == u'-'))
            exp += static_cast<char>(s[j++].unicode());
        bool expDigits = false;
        // The size limit keeps a long run of exponent digits short; what it keeps is enough to
        // overflow or underflow an ordinary number.
        while (j < s.size() && s[j].isDigit() && s[j].unicode() < 128 && exp.size() < 8) {
            exp += static_cast<char>(s[j++].unicode());
            expDigits = true;
        }
        // A mark without digits is left out, so "12E" reads as 12.
        if (expDigits)
            num += exp;
    }
    const double v = cStrtod(num.c_str());
    // num holds only a sign, digits, a point and an exponent, so a result that is not finite is an
    // infinity. It becomes the largest double of the same sign: "1E999" gives about 1.8E308.
    return std::isfinite(v) ? v : (v > 0 ? std::numeric_limits<double>::max()
                                         : -std::numeric_limits<double>::max());
}

QByteArray cGeneralText(double value, int digits)
{
    char buf[64];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, digits);
    // to_chars writes no closing zero, so the length comes from the end pointer it returns.
    return QByteArray(buf, r.ptr - buf);
}

// Fifteen significant digits hide binary noise: 0.1 + 0.2 gives ".3".
QString Str(double value)
{
    return formatG(value, 15);
}

// Seven digits are what a float holds reliably. Widened to double, 0.1f is 0.10000000149..., which
// fifteen digits would show.
QString StrSingle(float value)
{
    return formatG(static_cast<double>(value), 7);
}

int16_t roundToInteger(double value)
{
    return roundChecked<int16_t>(value);
}

int32_t roundToLong(double value)
{
    return roundChecked<int32_t>(value);
}

QVariant vbNull()
{
    return QVariant::fromValue(NullValue{});
}

QVariant vbMissing()
{
    return QVariant::fromValue(MissingArgument{});
}

// Compares the type, since QVariant's own isNull is also true for an invalid variant, which
// varType reports as vbEmpty.
bool isNull(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<NullValue>();
}

bool isMissing(const QVariant& v)
{
    return v.metaType() == QMetaType::fromType<MissingArgument>();
}

int16_t varType(const QVariant& v)
{
    if (!v.isValid())
        return vbEmpty;
    const QMetaType t = v.metaType();
    // These two types get their ids at run time, so they cannot be case labels in the switch
    // below.
    if (t == QMetaType::fromType<NullValue>()) return vbNullType;
    if (t == QMetaType::fromType<MissingArgument>()) return vbError;
    switch (t.id()) {
    case QMetaType::Short: return vbInteger;
    case QMetaType::Int: return vbLong;
    case QMetaType::Float: return vbSingle;
    case QMetaType::Double: return vbDouble;
    case QMetaType::LongLong: return vbCurrency;
    case QMetaType::QDate:
    case QMetaType::QDateTime: return vbDate;
    case QMetaType::QString: return vbString;
    case QMetaType::QObjectStar: return vbObject;
    case QMetaType::Bool: return vbBoolean;
    case QMetaType::UChar: return vbByte;
    case QMetaType::QByteArray: return vbArray + vbByte;
    case QMetaType::QVariantList: return vbArray + vbVariant;
    default: break;
    }
    // A pointer to a class derived from QObject has a metatype of its own, so the QObjectStar case
    // misses it and the flag catches it.
    if (t.flags() & QMetaType::PointerToQObject)
        return vbObject;
    return vbDataObject;
}

// Converts by the code varType gives. Null raises its own error; arrays, objects and a missing
// argument end in a type mismatch.
double toDouble(const QVariant& v)
{
    switch (varType(v)) {
    case vbEmpty: return 0;
    case vbNullType: throw RuntimeError(vbErrInvalidNull);
    case vbInteger: return v.value<int16_t>();
    case vbLong: return v.toInt();
    case vbSingle: return static_cast<double>(v.toFloat());
    case vbDouble: return v.toDouble();
    case vbCurrency: return static_cast<double>(v.toLongLong()) / 10000.0;
    case vbBoolean: return v.toBool() ? -1 : 0;
    case vbByte: return v.value<uint8_t>();
    case vbDate: {
        // Whole days by the calendar, the time as a fraction: no time zone can shift it.
        const QDateTime dt = v.metaType().id() == QMetaType::QDate ? v.toDate().startOfDay() : v.toDateTime();
        // Day 0 is 30 December 1899, so 1 January 1900 is 2.
        const double jours = static_cast<double>(dt.date().toJulianDay() - QDate(1899, 12, 30).toJulianDay());
        const double fraction = static_cast<double>(dt.time().msecsSinceStartOfDay()) / 86400000.0;
        // Before the base day the time still counts away from zero (-1.75 is 29 Dec 1899, 18:00).
        return jours < 0 ? jours - fraction : jours + fraction;
    }
    case vbString: {
        bool ok = false;
        // Unlike Val, the whole text must be a number, with a point for decimals whatever the
        // locale: "12abc" and an empty text are type mismatches.
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            throw RuntimeError(vbErrTypeMismatch);
        return d;
    }
    default:
        throw RuntimeError(vbErrTypeMismatch);
    }
}

// Walks the pattern by runs of one letter, in either case, and copies other characters as they
// stand. An "m" means minutes after an hour and the month otherwise: on 7 March at 14:05, "dd/mm
// hh:mm" gives "07/03 14:05".
QString formatDateTime(const QDateTime& value, const QString& pattern)
{
    const QDate d = value.date();
    const QTime t = value.time();
    QString out;
    bool afterHour = false;
    qsizetype i = 0;
    auto run = [&](QChar c) {
        qsizetype n = 0;
        while (i + n < pattern.size() && pattern[i + n].toLower() == c)
            ++n;
        return n;
    };
    auto two = [](int v) { return QString::number(v).rightJustified(2, u'0'); };
    while (i < pattern.size()) {
        const QChar c = pattern[i].toLower();
        qsizetype n = 1;
        if (c == u'y') {
            // The whole run is consumed: three letters or more give four digits, fewer give the
            // last two, so 2024 becomes "24".
            n = run(u'y');
            out += n >= 3 ? QString::number(d.year()).rightJustified(4, u'0') : two(d.year() % 100);
            afterHour = false;
        } else if (c == u'm') {
            n = std::min<qsizetype>(run(u'm'), 2);
            const int v = afterHour ? t.minute() : d.month();
            out += n == 2 ? two(v) : QString::number(v);
            afterHour = false;
        } else if (c == u'd') {
            n = std::min<qsizetype>(run(u'd'), 2);
            out += n == 2 ? two(d.day()) : QString::number(d.day());
        } else if (c == u'h') {
            n = std::min<qsizetype>(run(u'h'), 2);
            out += n == 2 ? two(t.hour()) : QString::number(t.hour());
            // Separators leave this flag set, so the ":" in "hh:mm" does not turn the minutes into
            // a month.
            afterHour = true;
            i += n;
            continue;
        } else if (c == u'n') {
            n = std::min<qsizetype>(run(u'n'), 2);
            out += n == 2 ? two(t.minute()) : QString::number(t.minute());
        } else if (c == u's') {
            n = std::min<qsizetype>(run(u's'), 2);
            out += n == 2 ? two(t.second()) : QString::number(t.second());
            afterHour = false;
        } else {
            out += pattern[i];
        }
        i += n;
    }
    return out;
}

} // namespace winapi
