// Format for numbers and texts, as the run time applies its patterns.
#include "winapi/vbformat.h"

#include "winapi/vbvalues.h"

#include <QHash>
#include <QList>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace winapi {
namespace {

// QString::toDouble, quicker on the plain decimals ("-1234.25") that every formatted cell
// reads twice; anything else (blanks, "+", exponents, words, long texts) keeps Qt's reading.
// Both round correctly, so the two give the same number.
double lireNombre(QStringView t, bool* ok = nullptr)
{
    std::array<char, 64> tampon{};
    const qsizetype n = t.size();
    bool simple = n > 0 && n <= qsizetype(tampon.size());
    qsizetype point = -1;
    for (qsizetype i = 0; simple && i < n; ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && point < 0)
            point = i;
        else if (!(c >= u'0' && c <= u'9') && !(c == u'-' && i == 0))
            simple = false;
        tampon[size_t(i)] = char(c);
    }
    // A digit on each side of the point and after the sign.
    const qsizetype debut = simple && t[0] == u'-' ? 1 : 0;
    if (simple && (n == debut || point == debut || point == n - 1))
        simple = false;
    double d = 0;
    if (simple && std::from_chars(tampon.data(), tampon.data() + n, d).ec == std::errc()) {
        if (ok != nullptr)
            *ok = true;
        return d;
    }
    return t.toDouble(ok);
}

// Splits a pattern at the ";" that are not quoted or escaped.
QStringList sections(const QString& pattern)
{
    QStringList out{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\' && !quoted && i + 1 < pattern.size()) {
            out.last() += c;
            out.last() += pattern[++i];
            continue;
        } else if (c == u';' && !quoted) {
            out.append(QString());
            continue;
        }
        out.last() += c;
    }
    return out;
}

// One piece of a number section: a literal text or a digit placeholder.
struct Piece {
    enum Kind { Literal, Digit, Point } kind;
    QString text;    // the literal
    QChar digit;     // '0' or '#'
    bool decimal;    // a placeholder after the point
};

struct Section {
    QList<Piece> pieces;
    bool grouping = false;
    bool percent = false;
    int integers = 0;
    int decimals = 0;
    // Integer digits always shown: the placeholders from the first "0" on.
    int minimum = 0;
    // Per decimal placeholder, whether it is a "#" (a trailing zero it would show is dropped).
    std::vector<bool> hashDecimals;
};

Section parse(const QString& s)
{
    Section out;
    out.pieces.reserve(s.size());   // at most a piece a character: no growth per placeholder
    bool point = false;
    bool quoted = false;
    auto literal = [&](const QString& t) {
        if (!out.pieces.isEmpty() && out.pieces.last().kind == Piece::Literal)
            out.pieces.last().text += t;
        else
            out.pieces.append({Piece::Literal, t, QChar(), point});
    };
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                literal(QString(c));
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\') {
            if (i + 1 < s.size())
                literal(QString(s[++i]));
        } else if (c == u'0' || c == u'#') {
            out.pieces.append({Piece::Digit, QString(), c, point});
            (point ? out.decimals : out.integers)++;
        } else if (c == u'.' && !point) {
            point = true;
            out.pieces.append({Piece::Point, QString(), QChar(), true});
        } else if (c == u',' && !point) {
            // A separator between digit placeholders groups the integer part.
            if (out.integers > 0)
                out.grouping = true;
        } else {
            if (c == u'%')
                out.percent = true;
            literal(QString(c));
        }
    }
    int seen = 0;
    bool firstZero = false;
    for (const Piece& p : out.pieces) {
        if (p.kind != Piece::Digit)
            continue;
        if (p.decimal) {
            out.hashDecimals.push_back(p.digit == u'#');
        } else if (!firstZero) {
            firstZero = p.digit == u'0';
            if (firstZero)
                out.minimum = out.integers - seen;
            ++seen;
        }
    }
    return out;
}

// A number pattern read once: its positive, negative and zero sections (an empty one
// stands for "use the first").
struct Pattern {
    Section positive;
    std::optional<Section> negative;
    std::optional<Section> zero;
};

Pattern compile(const QString& pattern)
{
    const QStringList secs = sections(pattern);
    Pattern out{parse(secs[0]), std::nullopt, std::nullopt};
    if (secs.size() > 1 && !secs[1].isEmpty())
        out.negative = parse(secs[1]);
    if (secs.size() > 2 && !secs[2].isEmpty())
        out.zero = parse(secs[2]);
    return out;
}

// Grids and reports format every cell of a column with the same few patterns: each is read
// once per thread. The reading depends on the pattern alone, so keeping it changes no result.
const Pattern& compiled(const QString& pattern)
{
    constexpr qsizetype kMaxPatterns = 64;
    thread_local QHash<QString, Pattern> patterns;
    const auto it = patterns.constFind(pattern);
    if (it != patterns.constEnd())
        return *it;
    if (patterns.size() >= kMaxPatterns)
        patterns.clear();
    return *patterns.insert(pattern, compile(pattern));
}

// The digits of a magnitude rounded half away from zero at `decimals` places, on its decimal
// text to avoid binary noise (2.675 -> 2.68): no integer digit for a magnitude below one.
struct Digits {
    std::string integer;
    std::string fraction;
};

Digits roundedDigits(double magnitude, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    // Below 2^52 the rounded count of last-place units is an exact integer whose digits are
    // those the text of units / scale shows: written without going through that text. Larger
    // magnitudes, and patterns of many decimals, keep the texts.
    constexpr double kExact = 4503599627370496.0;
    if (decimals <= 15 && magnitude < 1e15) {
        std::array<char, 48> fixed{};
        const auto [end, ec] =
            std::to_chars(fixed.data(), fixed.data() + fixed.size(), magnitude, std::chars_format::fixed, decimals + 3);
        double text = 0;
        if (ec == std::errc() && std::from_chars(fixed.data(), end, text).ec == std::errc()) {
            const double units = std::floor(text * scale + 0.5 + 1e-9);
            if (units < kExact) {
                uint64_t n = static_cast<uint64_t>(units);
                Digits out;
                out.fraction.assign(static_cast<size_t>(decimals), '0');
                for (int k = decimals - 1; k >= 0; --k, n /= 10)
                    out.fraction[static_cast<size_t>(k)] = static_cast<char>('0' + n % 10);
                if (n > 0)
                    out.integer = std::to_string(n);
                return out;
            }
        }
    }
    const QString fixed = QString::number(magnitude, 'f', decimals + 3);
    const double rounded = std::floor(lireNombre(fixed) * scale + 0.5 + 1e-9) / scale;
    const QString digits = QString::number(rounded, 'f', decimals);
    const qsizetype dot = digits.indexOf(u'.');
    Digits out{(dot < 0 ? digits : digits.left(dot)).toStdString(),
               dot < 0 ? std::string() : digits.mid(dot + 1).toStdString()};
    if (out.integer == "0")
        out.integer.clear();
    return out;
}

QString render(double magnitude, const Section& sec, const NumberSeparators& sep, bool sign)
{
    if (sec.percent)
        magnitude *= 100;
    Digits digits = roundedDigits(magnitude, sec.decimals);
    std::string& intDigits = digits.integer;
    const std::string& fracDigits = digits.fraction;
    if (intDigits.size() < static_cast<size_t>(sec.minimum))
        intDigits.insert(0, static_cast<size_t>(sec.minimum) - intDigits.size(), '0');
    // Trailing "#" decimals drop their zeros.
    int keep = std::min(sec.decimals, static_cast<int>(fracDigits.size()));
    while (keep > 0 && sec.hashDecimals[static_cast<size_t>(keep - 1)] && fracDigits[static_cast<size_t>(keep - 1)] == '0')
        --keep;

    const qsizetype nbInt = static_cast<qsizetype>(intDigits.size());
    QString out;
    out.reserve(1 + sec.pieces.size() + nbInt * (1 + sep.thousands.size()) + qsizetype(fracDigits.size()));
    if (sign)
        out += u'-';
    int integerSlot = 0;
    int fracSlot = 0;
    qsizetype next = 0; // next integer digit to place
    auto emitDigits = [&](qsizetype count) {
        for (qsizetype k = 0; k < count && next < nbInt; ++k, ++next) {
            out += QLatin1Char(intDigits[static_cast<size_t>(next)]);
            const qsizetype right = nbInt - next - 1;
            if (sec.grouping && right > 0 && right % 3 == 0)
                out += sep.thousands;
        }
    };
    for (const Piece& p : sec.pieces) {
        switch (p.kind) {
        case Piece::Literal:
            out += p.text;
            break;
        case Piece::Point:
            if (sec.integers == 0)
                emitDigits(nbInt);
            out += sep.decimal;
            break;
        case Piece::Digit:
            if (!p.decimal) {
                // The first placeholder also takes every digit that has no placeholder.
                const qsizetype n = sec.integers;
                if (integerSlot == 0)
                    emitDigits(std::max<qsizetype>(0, nbInt - n + 1));
                else if (integerSlot >= n - nbInt)
                    emitDigits(1);
                ++integerSlot;
            } else {
                if (fracSlot < keep)
                    out += QLatin1Char(fracDigits[static_cast<size_t>(fracSlot)]);
                ++fracSlot;
            }
            break;
        }
    }
    return out;
}

bool readsAsNumber(const QVariant& value, const NumberSeparators& sep, double& number)
{
    const int16_t type = varType(value);
    if (type == vbInteger || type == vbLong || type == vbSingle || type == vbDouble || type == vbCurrency ||
        type == vbByte || type == vbBoolean) {
        number = toDouble(value);
        return true;
    }
    if (type != vbString)
        return false;
    QString t = value.toString().trimmed();
    if (!sep.thousands.isEmpty() && sep.thousands != QString(sep.decimal))
        t.remove(sep.thousands);
    if (sep.decimal != u'.') {
        if (t.contains(u'.'))
            return false;
        t.replace(sep.decimal, u'.');
    }
    bool ok = false;
    number = lireNombre(t, &ok);
    return ok && !t.isEmpty();
}

bool isTextPattern(const QString& pattern)
{
    bool quoted = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u'\\')
            ++i;
        else if (!quoted && (c == u'@' || c == u'&'))
            return true;
    }
    return false;
}

} // namespace

QString formatNumber(double value, const QString& pattern, const NumberSeparators& sep)
{
    const Pattern& p = compiled(pattern);
    const Section* chosen = &p.positive;
    bool sign = value < 0;
    if (value < 0 && p.negative) {
        chosen = &*p.negative;
        sign = false;
    } else if (value == 0 && p.zero) {
        chosen = &*p.zero;
    }
    return render(std::fabs(value), *chosen, sep, sign);
}

QString formatText(const QString& text, const QString& pattern)
{
    const QStringList secs = sections(pattern);
    const QString sec = text.isEmpty() && secs.size() > 1 ? secs[1] : secs[0];
    bool leftToRight = false;
    int places = 0;
    for (const QChar c : sec) {
        if (c == u'!')
            leftToRight = true;
        else if (c == u'@' || c == u'&')
            ++places;
    }
    // The characters each placeholder receives, aligned by the fill direction.
    QString source = text;
    QString extraBefore, extraAfter;
    if (source.size() > places) {
        if (leftToRight) {
            extraAfter = source.mid(places);
            source = source.left(places);
        } else {
            extraBefore = source.left(source.size() - places);
            source = source.right(places);
        }
    }
    const qsizetype offset = leftToRight ? 0 : places - source.size();
    QString out;
    int slot = 0;
    int casing = 0;
    bool quoted = false;
    for (qsizetype i = 0; i < sec.size(); ++i) {
        const QChar c = sec[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                out += c;
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\') {
            if (i + 1 < sec.size())
                out += sec[++i];
        } else if (c == u'!') {
        } else if (c == u'<') {
            casing = -1;
        } else if (c == u'>') {
            casing = 1;
        } else if (c == u'@' || c == u'&') {
            if (slot == 0)
                out += extraBefore;
            const qsizetype k = slot - offset;
            if (k >= 0 && k < source.size())
                out += source[k];
            else if (c == u'@')
                out += u' ';
            ++slot;
            if (slot == places)
                out += extraAfter;
        } else {
            out += c;
        }
    }
    if (casing < 0)
        return out.toLower();
    if (casing > 0)
        return out.toUpper();
    return out;
}

QString format(const QVariant& value, const QString& pattern, const NumberSeparators& sep)
{
    const QString text = varType(value) == vbString ? value.toString() : QString();
    if (pattern.isEmpty())
        return varType(value) == vbString ? text : value.toString();
    if (isTextPattern(pattern))
        return formatText(varType(value) == vbString ? text : value.toString(), pattern);
    double number = 0;
    if (readsAsNumber(value, sep, number))
        return formatNumber(number, pattern, sep);
    if (value.canConvert<QDateTime>() && (varType(value) == vbDate))
        return formatDateTime(value.toDateTime(), pattern);
    return varType(value) == vbString ? text : value.toString();
}

} // namespace winapi
