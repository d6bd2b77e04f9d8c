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

// The text of a line's bytes, in the file's code page.
inline QString decodeLine(QByteArrayView line, bool utf8)
{
    return utf8 ? QString::fromUtf8(line) : fromWindows1252(line.data(), line.size());
}

} // namespace winapi
