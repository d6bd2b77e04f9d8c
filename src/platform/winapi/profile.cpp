// INI parsing and editing with the rules of the Windows profile calls.
#include "winapi/profile.h"

#include "winapi/codepage.h"
#include "winapi/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QStringDecoder>
#include <memory>
#include <sys/stat.h>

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

// True for a line that can hold an entry (not a comment, holds "=").
bool isEntry(const QString& line)
{
    return !line.trimmed().startsWith(u';') && line.contains(u'=');
}

QString keyOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return (eq < 0 ? line : line.left(eq)).trimmed();
}

// An entry's value: trimmed, one pair of enclosing quotes dropped.
QString valueOf(const QString& line)
{
    QString v = line.mid(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.mid(1, v.size() - 2);
    return v;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// The key under which a name is looked up without regard to case.
QString foldedName(const QString& name)
{
    return name.trimmed().toCaseFolded();
}

const QByteArray kBom("\xEF\xBB\xBF");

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

// The bytes of a file without its BOM, and how its lines decode (as decodeText does).
struct Body {
    QByteArrayView bytes;
    bool bom = false;
    bool utf8 = false;
};

Body bodyOf(const QByteArray& bytes)
{
    Body b;
    b.bom = bytes.startsWith(kBom);
    b.bytes = QByteArrayView(bytes).sliced(b.bom ? kBom.size() : 0);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(b.bytes);   // decoding is lazy
    b.utf8 = !utf8.hasError();
    return b;
}

QString decodeLine(QByteArrayView line, bool utf8)
{
    return utf8 ? QString::fromUtf8(line) : fromWindows1252(line.data(), line.size());
}

// What a read needs of a settings file: the value of each key of each section, first
// section and first key winning. Built once per version of the file.
class IniIndex {
public:
    explicit IniIndex(const QByteArray& bytes)
    {
        const Body body = bodyOf(bytes);
        QHash<QString, QString>* section = nullptr;
        forEachLine(body.bytes, [&](QByteArrayView raw) {
            const QString line = decodeLine(raw, body.utf8);
            if (const auto name = sectionOf(line)) {
                const QString folded = name->toCaseFolded();
                section = sections_.contains(folded) ? nullptr : &sections_[folded];
            } else if (section && isEntry(line)) {
                const QString key = foldedName(keyOf(line));
                if (!section->contains(key))
                    section->insert(key, valueOf(line));
            }
        });
    }

    std::optional<QString> value(const QString& section, const QString& key) const
    {
        const auto s = sections_.constFind(foldedName(section));
        if (s == sections_.cend())
            return std::nullopt;
        const auto v = s->constFind(foldedName(key));
        if (v == s->cend())
            return std::nullopt;
        return *v;
    }

private:
    QHash<QString, QHash<QString, QString>> sections_;
};

// Identity of one version of a file: a rename over it changes the inode, a write in place
// its size or time.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const struct stat& st)
{
    return {st.st_dev, st.st_ino, st.st_size, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// The settings files read so far, each parsed once per version. A few files are all a
// program reads; past that the cache starts again rather than grow.
class ProfileCache {
public:
    // The index of the file at `path`, or null when it cannot be read.
    std::shared_ptr<const IniIndex> index(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return nullptr;
        struct stat st {};
        if (::fstat(f.handle(), &st) != 0 || !S_ISREG(st.st_mode))
            return nullptr;
        const Stamp stamp = stampOf(st);
        {
            const QMutexLocker lock(&mutex_);
            const auto it = files_.constFind(path);
            if (it != files_.cend() && it->stamp == stamp)
                return it->index;
        }
        const QByteArray bytes = f.readAll();
        if (f.error() != QFileDevice::NoError)
            return nullptr;
        auto index = std::make_shared<const IniIndex>(bytes);
        const QMutexLocker lock(&mutex_);
        if (files_.size() >= kMaxFiles)
            files_.clear();
        files_.insert(path, {stamp, index});
        return index;
    }

    void forget(const QString& path)
    {
        const QMutexLocker lock(&mutex_);
        files_.remove(path);
    }

private:
    static constexpr qsizetype kMaxFiles = 32;
    struct Entry {
        Stamp stamp;
        std::shared_ptr<const IniIndex> index;
    };
    QMutex mutex_;
    QHash<QString, Entry> files_;
};

ProfileCache& profileCache()
{
    static ProfileCache cache;
    return cache;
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
    raw_.resize(lines_.size());
}

IniText IniText::fromBytes(const QByteArray& bytes)
{
    IniText ini;
    const Body body = bodyOf(bytes);
    ini.bom_ = body.bom;
    ini.encoding_ = textEncoding(bytes);
    forEachLine(body.bytes, [&](QByteArrayView raw) {
        ini.lines_.append(decodeLine(raw, body.utf8));
        ini.raw_.append(raw.toByteArray());
    });
    return ini;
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
        if (isEntry(line) && sameName(keyOf(line), wanted))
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
    return valueOf(lines_[at]);
}

void IniText::insertLine(int at, const QString& line)
{
    lines_.insert(at, line);
    raw_.insert(at, QByteArray());
}

void IniText::setValue(const QString& section, const QString& key, const std::optional<QString>& value)
{
    Range r = findSection(section);
    if (r.header < 0) {
        if (!value)
            return;
        insertLine(static_cast<int>(lines_.size()), QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        insertLine(static_cast<int>(lines_.size()), key.trimmed() + QLatin1Char('=') + *value);
        return;
    }
    const int at = findKey(r, key);
    if (!value) {
        if (at >= 0) {
            lines_.removeAt(at);
            raw_.removeAt(at);
        }
        return;
    }
    const QString entry = key.trimmed() + QLatin1Char('=') + *value;
    if (at >= 0) {
        lines_[at] = entry;
        raw_[at] = QByteArray();
        return;
    }
    // After the section's last non-blank line, so blank lines before the next header stay there.
    int insertAt = r.end;
    while (insertAt > r.header + 1 && lines_[insertAt - 1].trimmed().isEmpty())
        --insertAt;
    insertLine(insertAt, entry);
}

void IniText::removeSection(const QString& section)
{
    const Range r = findSection(section);
    if (r.header < 0)
        return;
    lines_.remove(r.header, r.end - r.header);
    raw_.remove(r.header, r.end - r.header);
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

QByteArray IniText::toBytes() const
{
    QByteArray out = bom_ ? kBom : QByteArray();
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        out += raw_[i].isNull() ? encodeText(lines_[i], encoding_) : raw_[i];
        out += "\r\n";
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
    QString result = defaultValue;
    if (const auto index = profileCache().index(profilePath(file)))
        result = index->value(section, key).value_or(defaultValue);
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
    profileCache().forget(path);
    return replaceFileAtomically(path, ini.toBytes());
}

} // namespace winapi
