// INI parsing and editing with the rules of the Windows profile calls.
#include "winapi/profile.h"

#include "winapi/codepage.h"
#include "winapi/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace winapi {
namespace {

// Section name of a "[name]" line, or nothing for any other line.
std::optional<QString> sectionOf(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']');
    return (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
}

bool isComment(const QString& line)
{
    return line.trimmed().startsWith(u';');
}

QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniText::IniText(const QString& text)
{
    if (text.isEmpty())
        return;
    QString t = text;
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(u'\r', u'\n');
    lines_ = t.split(u'\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
}

IniText IniText::fromBytes(const QByteArray& bytes)
{
    return IniText(decodeText(bytes));
}

IniText::Range IniText::findSection(const QString& section) const
{
    Range r;
    const QString wanted = section.trimmed();
    for (int i = 0; i < lines_.size(); ++i) {
        const auto name = sectionOf(lines_[i]);
        if (!name)
            continue;
        if (r.header >= 0) {
            r.end = i;
            return r;
        }
        if (sameName(*name, wanted))
            r.header = i;
    }
    if (r.header >= 0)
        r.end = static_cast<int>(lines_.size());
    return r;
}

int IniText::findKey(const Range& r, const QString& key) const
{
    const QString wanted = key.trimmed();
    for (int i = r.header + 1; i < r.end; ++i) {
        const QString& line = lines_[i];
        if (isComment(line) || !line.contains(u'='))
            continue;
        if (sameName(keyOf(line), wanted))
            return i;
    }
    return -1;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const
{
    const Range r = findSection(section);
    if (r.header < 0)
        return std::nullopt;
    const int at = findKey(r, key);
    if (at < 0)
        return std::nullopt;
    const QString& line = lines_[at];
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

void IniText::setValue(const QString& section, const QString& key, const std::optional<QString>& value)
{
    Range r = findSection(section);
    if (r.header < 0) {
        if (!value)
            return;
        lines_.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lines_.append(key.trimmed() + QLatin1Char('=') + *value);
        return;
    }
    const int at = findKey(r, key);
    if (!value) {
        if (at >= 0)
            lines_.removeAt(at);
        return;
    }
    const QString entry = key.trimmed() + QLatin1Char('=') + *value;
    if (at >= 0) {
        lines_[at] = entry;
        return;
    }
    // After the section's last non-blank line, so blank lines before the next header stay there.
    int insertAt = r.end;
    while (insertAt > r.header + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    lines_.insert(insertAt, entry);
}

void IniText::removeSection(const QString& section)
{
    const Range r = findSection(section);
    if (r.header < 0)
        return;
    lines_.remove(r.header, r.end - r.header);
}

QString IniText::toText() const
{
    QString out;
    for (const QString& l : lines_) {
        out += l;
        out += QStringLiteral("\r\n");
    }
    return out;
}

QString profilePath(const QString& file)
{
    QString p = toUnixSeparators(file);
    if (!hasFolder(p))
        p = windowsDirectory() + QLatin1Char('/') + p;
    return resolveCase(p);
}

bool readFileBytes(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool replaceFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile out(path);
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QString getPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& file, int bufferSize)
{
    const int room = std::max(0, bufferSize - 1);
    QString result;
    QByteArray bytes;
    if (readFileBytes(profilePath(file), bytes)) {
        if (const auto v = IniText::fromBytes(bytes).value(section, key))
            result = *v;
        else
            result = defaultValue;
    } else {
        result = defaultValue;
    }
    return result.left(room);
}

bool writePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file)
{
    const QString path = profilePath(file);
    QByteArray bytes;
    if (QFileInfo::exists(path) && !readFileBytes(path, bytes))
        return false;
    IniText ini = IniText::fromBytes(bytes);
    if (!key)
        ini.removeSection(section);
    else
        ini.setValue(section, *key, value);
    return replaceFileAtomically(path, toWindows1252(ini.toText()));
}

} // namespace winapi
