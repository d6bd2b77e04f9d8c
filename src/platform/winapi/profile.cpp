// INI parsing and editing with the rules of the Windows profile calls.
#include "winapi/profile.h"

#include "winapi/fd.h"
#include "winapi/fdwrite.h"

#include "winapi/codepage.h"
#include "winapi/inilines.h"
#include "winapi/paths.h"
#include "winapi/profileedit.h"
#include "winapi/profilemodel.h"
#include "winapi/rewriteturn.h"
#include "winapi/workfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QScopeGuard>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unordered_map>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace winapi {
namespace {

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

// Whether anybody changed a file since we last wrote it, without reading it: the kernel's
// notes (inotify) of every change to the file's inode. A time stamp alone misses a change of
// the same size made within its resolution; this misses none made after its watch was set.
// One instance for the program, made at the first watch, one watch per file kept: an instance
// is a scarce thing of the user's (a few hundred in all), and closing one waits for the kernel.
class Watcher {
public:
    // A watch of the file at `path` as it is now (a file of another inode has another one), -1
    // when none could be set.
    int watch(const QString& path)
    {
        if (!fd_.ok())
            fd_ = Fd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC));
        if (!fd_.ok())
            return -1;
        read();
        const int wd = ::inotify_add_watch(fd_.get(), QFile::encodeName(path).constData(),
                                           IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF);
        if (wd >= 0)
            notes_.try_emplace(wd, 0);
        return wd;
    }

    void forget(int wd)
    {
        if (wd >= 0 && notes_.erase(wd) > 0)
            ::inotify_rm_watch(fd_.get(), wd);
    }

    // The notes of the watch so far (reading those come since); nullopt once it is gone.
    std::optional<quint64> notes(int wd)
    {
        read();
        const auto it = notes_.find(wd);
        return it == notes_.end() ? std::nullopt : std::optional(it->second);
    }

private:
    void read()
    {
        alignas(inotify_event) char buffer[4096];
        ssize_t n = 0;
        while (fd_.ok() && (n = ::read(fd_.get(), buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* note = reinterpret_cast<const inotify_event*>(buffer + at);
                if (note->mask & IN_IGNORED)
                    notes_.erase(note->wd);   // the watch went with its inode
                else if (const auto it = notes_.find(note->wd); it != notes_.end())
                    ++it->second;
                at += ssize_t(sizeof(inotify_event) + note->len);
            }
        }
    }

    Fd fd_;
    std::unordered_map<int, quint64> notes_;   // watch -> notes read
};

// The settings files read or written so far, each held as a model (profilemodel.h) of the
// version last seen. A few files are all a program uses; past that the cache starts again
// rather than grow. One lock covers a whole write, so writes of this program come in turn.
class ProfileCache {
public:
    // The value of the entry, nullopt when it or the file is missing.
    std::optional<QString> value(const QString& path, const QString& section, const QString& key)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        struct stat st {};
        if (::fstat(f.handle(), &st) != 0 || !S_ISREG(st.st_mode))
            return std::nullopt;
        const Stamp stamp = stampOf(st);
        const QMutexLocker lock(&mutex_);
        auto it = files_.find(path);
        if (it == files_.end() || it->second.stamp != stamp) {
            QByteArray bytes = f.readAll();
            if (f.error() != QFileDevice::NoError)
                return std::nullopt;
            it = keep(path, {stamp, std::make_unique<ProfileModel>(withoutCutAppend(std::move(bytes))), -1, {}});
        }
        return it->second.model->value(section, key);
    }

    // WritePrivateProfileStringA on the file at `path`, open as `file` in its writer's turn.
    bool write(const QString& path, int file, const QString& section, const std::optional<QString>& key,
               const std::optional<QString>& value)
    {
        const QMutexLocker lock(&mutex_);
        Entry kept;
        if (const auto it = files_.find(path); it != files_.end()) {
            kept = std::move(it->second);
            files_.erase(it);
        }
        // The watch of the version kept goes unless the entry written keeps it; a refused
        // write's errno stays its reason.
        const auto forgetKept = qScopeGuard([&] {
            const int error = errno;
            forgetUnused(kept.watch);
            errno = error;
        });
        // The file as it is now; a write in place goes through this very descriptor.
        struct stat now {};
        const bool found = file >= 0 && ::fstat(file, &now) == 0 && S_ISREG(now.st_mode);
        // The model is used while the file holds the very bytes it was made from: unchanged
        // since our last write by the kernel's notes, else compared byte for byte.
        std::unique_ptr<ProfileModel> model;
        QByteArray bytes;
        const bool untouched = kept.model && found && kept.stamp == stampOf(now) && kept.watch >= 0
                               && watcher_.notes(kept.watch) == kept.notes;
        if (untouched) {
            model = std::move(kept.model);
        } else {
            if (QFileInfo::exists(path) && !readFileBytes(path, bytes))
                return false;
            bytes = withoutCutAppend(std::move(bytes));
            if (kept.model && kept.model->bytes() == bytes)
                model = std::move(kept.model);
        }
        // The end of the file where the model's bytes end.
        const bool endKnown = untouched || (found && off_t(bytes.size()) == now.st_size);
        std::optional<QByteArray> tail;
        bool unchanged = false;
        if (model) {
            // A value written again as it stands is common (a program saving all its settings):
            // the bytes are compared only then, so that a run of new lines stays cheap.
            QByteArray before;
            if (key && value && model->value(section, *key) == *value)
                before = model->bytes();
            tail = model->write(section, key, value);
            unchanged = !tail && !before.isNull() && model->bytes() == before;
        } else {
            model = std::make_unique<ProfileModel>(editProfileBytes(bytes, section, key, value));
            unchanged = model->bytes() == bytes;
        }
        // Nothing to write: the file stays as it is and the model with it (unless it ends with
        // an append cut short, which goes now).
        if (unchanged && found && endKnown) {
            Entry entry{stampOf(now), std::move(model), -1, {}};
            if (untouched)
                entry.watchFrom(kept);
            keep(path, std::move(entry));
            return true;
        }
        // Lines added at the end are added to the file as it is: the cost of a write does not
        // grow with the file. Anything else makes a new file renamed over the old one.
        struct stat written {};
        Entry entry{{}, std::move(model), -1, {}};
        if (tail && endKnown && appendInPlace(file, now.st_size, *tail, &written)) {
            // The watch goes on over our own write's notes; a file known by its bytes gets one now.
            if (untouched)
                entry.watchFrom(kept);
            else
                entry.watch = watcher_.watch(path);
        } else {
            if (!replaceFileAtomically(path, entry.model->bytes(), &written))
                return false;
            entry.watch = watcher_.watch(path);
        }
        entry.notes = watcher_.notes(entry.watch);
        entry.stamp = stampOf(written);
        keep(path, std::move(entry));
        return true;
    }

private:
    static constexpr size_t kMaxFiles = 32;
    struct Entry {
        Stamp stamp;
        std::unique_ptr<ProfileModel> model;
        int watch = -1;                  // from our last write on; none after a read
        std::optional<quint64> notes;    // the watch's notes at that write

        void watchFrom(Entry& other)
        {
            watch = std::exchange(other.watch, -1);
            notes = other.notes;
        }
    };
    using Files = std::unordered_map<QString, Entry>;

    // The lines at the end of the file of `size` bytes; on failure the file is cut back to it.
    // Their first byte goes last: until it is there the lines begin with a NUL, which ends the
    // text for every reader (withoutCutAppend), so that a write cut short by the death of its
    // program leaves the file as it was, not a line cut in two read as a value.
    static bool appendInPlace(int fd, off_t size, QByteArrayView lines, struct stat* written)
    {
        if (!lines.isEmpty() && writeAll(fd, lines.sliced(1), size + 1) && writeAll(fd, lines.first(1), size)
            && ::fstat(fd, written) == 0)
            return true;
        (void)!::ftruncate(fd, size);
        return false;
    }

    // Drops a watch that no file kept uses.
    void forgetUnused(int watch)
    {
        if (watch >= 0
            && std::none_of(files_.begin(), files_.end(), [watch](const auto& file) { return file.second.watch == watch; }))
            watcher_.forget(watch);
    }

    Files::iterator keep(const QString& path, Entry entry)
    {
        if (files_.size() >= kMaxFiles) {
            for (const auto& [name, file] : files_)
                watcher_.forget(file.watch);
            files_.clear();
        }
        Entry& slot = files_[path];
        const int before = std::exchange(slot.watch, -1);
        slot = std::move(entry);
        if (before != slot.watch)
            forgetUnused(before);
        return files_.find(path);
    }

    QMutex mutex_;
    Files files_;
    Watcher watcher_;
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

QByteArray withoutCutAppend(QByteArray bytes)
{
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    const qsizetype body = bytes.startsWith(kUtf8Bom) ? kUtf8Bom.size() : 0;
    for (const char* p = begin; (p = static_cast<const char*>(std::memchr(p, '\0', size_t(end - p)))); ++p) {
        const qsizetype at = p - begin;
        if (at == body || (at > body && (p[-1] == '\n' || p[-1] == '\r'))) {
            bytes.truncate(at);
            break;
        }
    }
    return bytes;
}

bool readFileBytes(const QString& path, QByteArray& bytes)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    bytes = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool replaceFileAtomically(const QString& path, const QByteArray& bytes, struct stat* written)
{
    // A link is followed: its target is replaced and the link stays. Another user's link is
    // neither followed nor replaced (finalPath).
    const QString final = finalPath(path);
    struct stat link {};
    if (::lstat(QFile::encodeName(final).constData(), &link) == 0 && S_ISLNK(link.st_mode)) {
        errno = ELOOP;
        return false;
    }
    QFileInfo existing(path);
    if (existing.isDir() || (existing.exists() && !existing.isWritable())) {
        errno = existing.isDir() ? EISDIR : EACCES;
        return false;
    }
    // The file keeps what it carries (owner, mode, ACL, attributes: WorkFile::rename); a new
    // one gets a new file's.
    removeDeadWorkFiles(final, kRewriteMark);
    WorkFile work(final, kRewriteMark);
    // No sync to disk: like the Windows call, a write is not made durable, only whole (the
    // rename), which readers and a crash of the program both see. The file's identity is taken
    // from the descriptor: nobody else has written it yet.
    return work.ok() && work.write(bytes, 0) && (!written || ::fstat(work.fd(), written) == 0)
           && work.rename();
}

QString getPrivateProfileString(const QString& section, const QString& key,
                                const QString& defaultValue, const QString& file, int bufferSize)
{
    const int room = std::max(0, bufferSize - 1);
    return profileCache().value(profilePath(file), section, key).value_or(defaultValue).left(room);
}

bool writePrivateProfileString(const QString& section, const std::optional<QString>& key,
                               const std::optional<QString>& value, const QString& file,
                               std::chrono::milliseconds wait)
{
    // The Windows folder is always there on the old platform; a new home has none yet.
    if (!hasFolder(toUnixSeparators(file)))
        QDir().mkpath(windowsDirectory());
    const QString path = profilePath(file);
    // Taken before the cache's own lock: the wait runs the program's events, which may write
    // settings too.
    const RewriteTurn turn(finalPath(path), wait);
    return turn.ok() && profileCache().write(path, turn.fd(), section, key, value);
}

} // namespace winapi
