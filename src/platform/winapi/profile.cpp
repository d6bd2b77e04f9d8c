// INI parsing and editing with the rules of the Windows profile calls.
#include "winapi/profile.h"

#include "winapi/codepage.h"
#include "winapi/inilines.h"
#include "winapi/paths.h"
#include "winapi/profileedit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QRandomGenerator>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace winapi {
namespace {

// True for a line that can hold an entry (not a comment, holds "=").
bool isEntry(QStringView line)
{
    return !line.trimmed().startsWith(u';') && line.contains(u'=');
}

QStringView keyOf(QStringView line)
{
    const qsizetype eq = line.indexOf(u'=');
    return (eq < 0 ? line : line.first(eq)).trimmed();
}

// An entry's value: trimmed, one pair of enclosing quotes dropped.
QString valueOf(QStringView line)
{
    QStringView v = line.sliced(line.indexOf(u'=') + 1).trimmed();
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        v = v.sliced(1, v.size() - 2);
    return v.toString();
}

// The key under which a name is looked up without regard to case.
QString foldedName(const QString& name)
{
    return name.trimmed().toCaseFolded();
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

// The bytes of a file without its BOM, and how its lines decode (as decodeText does).
struct Body {
    QByteArrayView bytes;
    bool bom = false;
    bool utf8 = false;
};

Body bodyOf(const QByteArray& bytes)
{
    Body b;
    b.bom = bytes.startsWith(kUtf8Bom);
    b.bytes = QByteArrayView(bytes).sliced(b.bom ? kUtf8Bom.size() : 0);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(b.bytes);   // decoding is lazy
    b.utf8 = !utf8.hasError();
    return b;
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
                const QString folded = name->toString().toCaseFolded();
                section = sections_.contains(folded) ? nullptr : &sections_[folded];
            } else if (section && isEntry(line)) {
                const QString key = keyOf(line).toString().toCaseFolded();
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

// A file descriptor, closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }
    // Closes now; false when the close reports an error.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

bool writeAll(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t n = ::write(fd, bytes.data(), size_t(bytes.size()));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        bytes = bytes.sliced(n);
    }
    return true;
}

// A new file of a unique name beside `final`, made with mode 0666 less the umask.
int createBeside(const QByteArray& final, QByteArray& temp)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = final + '.' + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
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
    raw_.reserve(lines_.size());
    for (const QString& line : std::as_const(lines_))
        raw_.append(encodeText(line, encoding_));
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
    const QStringView wanted = QStringView(section).trimmed();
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
    const QStringView wanted = QStringView(key).trimmed();
    for (int i = r.header + 1; i < r.end; ++i) {
        // isEntry and keyOf in one pass: the key's first character is the line's first
        // non-blank one whenever the line holds "=".
        const QStringView line = lines_[i];
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QStringView name = line.first(eq).trimmed();
        if (name.size() == wanted.size() && !name.startsWith(u';') && sameName(name, wanted))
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
    raw_.insert(at, encodeText(line, encoding_));
}

void IniText::replaceLine(int at, const QString& line)
{
    lines_[at] = line;
    raw_[at] = encodeText(line, encoding_);
}

void IniText::removeLines(int at, int count)
{
    lines_.remove(at, count);
    raw_.remove(at, count);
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
        if (at >= 0)
            removeLines(at, 1);
        return;
    }
    const QString entry = key.trimmed() + QLatin1Char('=') + *value;
    if (at >= 0) {
        replaceLine(at, entry);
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
    removeLines(r.header, r.end - r.header);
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
    // Sized first and copied into: the file is rebuilt at every write.
    qsizetype size = bom_ ? kUtf8Bom.size() : 0;
    for (const QByteArray& raw : raw_)
        size += raw.size() + 2;
    QByteArray out(size, Qt::Uninitialized);
    char* at = out.data();
    if (bom_)
        at = std::copy(kUtf8Bom.cbegin(), kUtf8Bom.cend(), at);
    for (const QByteArray& raw : raw_) {
        at = std::copy(raw.cbegin(), raw.cend(), at);
        *at++ = '\r';
        *at++ = '\n';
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
    QFileInfo existing(path);
    if (existing.isDir() || (existing.exists() && !existing.isWritable()))
        return false;
    // A link is followed: its target is replaced and the link stays.
    QString finalPath = path;
    if (existing.isSymLink()) {
        int depth = 128;
        while (--depth > 0 && existing.isSymLink())
            existing.setFile(existing.symLinkTarget());
        if (depth > 0)
            finalPath = existing.filePath();
    }
    const QByteArray final = QFile::encodeName(finalPath);
    struct stat st {};
    const bool replaces = ::stat(final.constData(), &st) == 0;
    QByteArray temp;
    Descriptor out(createBeside(final, temp));
    if (out.get() < 0)
        return false;
    // The file keeps its permissions.
    if (replaces)
        ::fchmod(out.get(), st.st_mode & 07777);
    // No sync to disk: like the Windows call, a write is not made durable, only whole (the
    // rename), which readers and a crash of the program both see.
    const bool done = writeAll(out.get(), bytes) && out.close() && ::rename(temp.constData(), final.constData()) == 0;
    if (!done)
        ::unlink(temp.constData());
    return done;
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
    profileCache().forget(path);
    return replaceFileAtomically(path, editProfileBytes(bytes, section, key, value));
}

} // namespace winapi
