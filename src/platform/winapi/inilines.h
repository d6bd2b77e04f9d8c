// The reading of one line of a settings file, shared by the line model (profile.cpp) and
// the writer on bytes (profileedit.cpp), so that both find the same sections and keys.
#pragma once

#include "winapi/codepage.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <optional>

namespace winapi {

inline const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// Section name of a "[name]" line, or nothing for any other line.
inline std::optional<QStringView> sectionOf(QStringView line)
{
    const QStringView t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.sliced(1) : t.sliced(1, close - 1)).trimmed();
}

// Section and key names are compared without regard to case.
inline bool sameName(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A name as compared without regard to case (sameName): each character folded on its own, so
// that two names are equal folded exactly when sameName holds.
inline QString foldedName(QStringView name)
{
    QString out(name.size(), Qt::Uninitialized);
    QChar* to = out.data();
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            const char32_t folded = QChar::toCaseFolded(QChar::surrogateToUcs4(c, name[++i]));
            if (QChar::requiresSurrogates(folded)) {
                *to++ = QChar(QChar::highSurrogate(folded));
                *to++ = QChar(QChar::lowSurrogate(folded));
            } else {
                *to++ = QChar(folded);
            }
        } else {
            *to++ = QChar(QChar::toCaseFolded(c.unicode()));
        }
    }
    out.truncate(to - out.constData());
    return out;
}

inline bool isAsciiSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

inline bool isAscii(QByteArrayView b)
{
    for (const char c : b)
        if (c & 0x80)
            return false;
    return true;
}

// Lead bytes of the characters above ASCII that Qt counts as blanks: the no-break space of
// Windows-1252 (A0), and in UTF-8 U+0085, U+00A0 (C2), U+1680 (E1), U+2000 to U+205F (E2)
// and U+3000 (E3). Any other byte starts no blank in either code page.
inline bool mayStartBlank(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u == 0xA0 || u == 0xC2 || u == 0xE1 || u == 0xE2 || u == 0xE3;
}

// An entry's value: trimmed, one pair of enclosing quotes dropped.
inline QString valueOf(QStringView line)
{
    QStringView v = line.sliced(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

// Calls `line(bytes)` for each line of `bytes`, without its CR LF, CR or LF; a last empty
// line (the end of the final line end) is not a line.
template <typename F>
void forEachLine(QByteArrayView bytes, F&& line)
{
    qsizetype from = 0;
    const qsizetype n = bytes.size();
    while (from < n) {
        qsizetype at = from;
        while (at < n && bytes[at] != '\r' && bytes[at] != '\n')
            ++at;
        line(bytes.sliced(from, at - from));
        if (at < n && bytes[at] == '\r' && at + 1 < n && bytes[at + 1] == '\n')
            ++at;
        from = at + 1;
    }
}

// The text of a line's bytes, in the file's code page.
inline QString decodeLine(QByteArrayView line, bool utf8)
{
    return utf8 ? QString::fromUtf8(line) : fromWindows1252(line.data(), line.size());
}

} // namespace winapi
