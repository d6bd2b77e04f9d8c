// Format for numbers and texts, as the run time applies its patterns.
#include "winapi/vbformat.h"

#include "winapi/vbvalues.h"

#include <QList>
#include <array>
#include <charconv>
#include <cmath>
#include <system_error>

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
    return out;
}

QString render(double magnitude, const Section& sec, const NumberSeparators& sep)
{
    if (sec.percent)
        magnitude *= 100;
    const double scale = std::pow(10.0, sec.decimals);
    // Half away from zero, on the decimal text to avoid binary noise (2.675 -> 2.68).
    const QString fixed = QString::number(magnitude, 'f', sec.decimals + 3);
    double rounded = std::floor(lireNombre(fixed) * scale + 0.5 + 1e-9) / scale;
    QString digits = QString::number(rounded, 'f', sec.decimals);
    const qsizetype dot = digits.indexOf(u'.');
    QString intDigits = dot < 0 ? digits : digits.left(dot);
    QString fracDigits = dot < 0 ? QString() : digits.mid(dot + 1);
    if (intDigits == u"0")
        intDigits.clear();

    // Integer placeholders from the first "0" on always show a digit.
    int minimum = 0;
    {
        int seen = 0;
        for (const Piece& p : sec.pieces)
            if (p.kind == Piece::Digit && !p.decimal) {
                if (p.digit == u'0') {
                    minimum = sec.integers - seen;
                    break;
                }
                ++seen;
            }
    }
    while (intDigits.size() < minimum)
        intDigits.prepend(u'0');
    // Trailing "#" decimals drop their zeros.
    int keep = sec.decimals;
    {
        QList<QChar> kinds;
        kinds.reserve(sec.decimals);
        for (const Piece& p : sec.pieces)
            if (p.kind == Piece::Digit && p.decimal)
                kinds.append(p.digit);
        while (keep > 0 && kinds[keep - 1] == u'#' && fracDigits[keep - 1] == u'0')
            --keep;
    }

    QString out;
    out.reserve(sec.pieces.size() + intDigits.size() * 2 + fracDigits.size());
    int integerSlot = 0;
    int fracSlot = 0;
    qsizetype next = 0; // next integer digit to place
    auto emitDigits = [&](qsizetype count) {
        for (qsizetype k = 0; k < count && next < intDigits.size(); ++k, ++next) {
            out += intDigits[next];
            const qsizetype right = intDigits.size() - next - 1;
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
                emitDigits(intDigits.size());
            out += sep.decimal;
            break;
        case Piece::Digit:
            if (!p.decimal) {
                // The first placeholder also takes every digit that has no placeholder.
                const qsizetype n = sec.integers;
                const qsizetype d = intDigits.size();
                if (integerSlot == 0)
                    emitDigits(std::max<qsizetype>(0, d - n + 1));
                else if (integerSlot >= n - d)
                    emitDigits(1);
                ++integerSlot;
            } else {
                if (fracSlot < keep)
                    out += fracDigits[fracSlot];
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
    const QStringList secs = sections(pattern);
    QString chosen = secs[0];
    bool sign = value < 0;
    if (value < 0 && secs.size() > 1 && !secs[1].isEmpty()) {
        chosen = secs[1];
        sign = false;
    } else if (value == 0 && secs.size() > 2 && !secs[2].isEmpty()) {
        chosen = secs[2];
    }
    const QString text = render(std::fabs(value), parse(chosen), sep);
    return sign ? QStringLiteral("-") + text : text;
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
