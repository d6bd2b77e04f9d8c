// Checking entry names and walking the destination's folders without leaving it.
#include "zipctl/destination.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sys/stat.h>

namespace zipctl {
namespace {

// The canonical form of an existing path, or empty.
QByteArray canonical(const QByteArray& path)
{
    // realpath resolves every link and needs the whole path to exist; a failure comes back as an
    // empty array, which callers test for.
    char buffer[PATH_MAX];
    return ::realpath(path.constData(), buffer) ? QByteArray(buffer) : QByteArray();
}

bool inside(const QByteArray& root, const QByteArray& path)
{
    // The added slash keeps "/out2" from passing as a path inside "/out".
    return path == root || path.startsWith(root + '/');
}

} // namespace

Refusal refusalOfName(const QString& entry)
{
    QString name = entry;
    // Backslashes become slashes first, so that "a\..\b" is split below and its ".." found.
    name.replace(u'\\', u'/');
    if (name.startsWith(u'/') || (name.size() >= 2 && name.at(1) == u':'))
        return Refusal::Absolute;
    const QStringList parts = name.split(u'/');
    // Compares whole parts: "a/../b" is refused, while "a..b" is an ordinary name.
    if (parts.contains(QStringLiteral("..")))
        return Refusal::Parent;
    return Refusal::None;
}

bool isLinkEntry(zip_uint8_t opsys, zip_uint32_t attributes)
{
    // Unix archivers keep the file mode in the upper 16 bits: 0xA1FF0000 shifts to 0xA1FF, whose
    // type bits 0xA000 are S_IFLNK. The bits are read so only for entries marked as made on Unix.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

QString describeRefusal(Refusal refusal, const QString& entry)
{
    switch (refusal) {
    case Refusal::Absolute: return QStringLiteral("Refused (absolute path): ") + entry;
    case Refusal::Parent: return QStringLiteral("Refused (\"..\" in the path): ") + entry;
    case Refusal::Link: return QStringLiteral("Refused (symbolic link): ") + entry;
    case Refusal::Outside: return QStringLiteral("Refused (outside the destination): ") + entry;
    case Refusal::None: break;
    }
    return entry;
}

Destination::Destination(const QString& folder)
{
    // Returning here leaves root_ empty, which is what ok() reports as failure.
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return;
    root_ = canonical(QFile::encodeName(folder));
}

// Expects a name that refusalOfName let through: only "/" separates parts here, and ".." is not
// looked for.
QByteArray Destination::prepare(const QString& relative, Refusal& refusal) const
{
    refusal = Refusal::None;
    const QStringList parts = relative.split(u'/', Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};
    QByteArray path = root_;
    // Stops before the last part, which is the file itself: for "a/b.txt" only "a" is walked or
    // made.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts.at(i) == u".")
            continue;
        path += '/' + QFile::encodeName(parts.at(i));
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and the link test below would never
        // match.
        if (::lstat(path.constData(), &st) != 0) {
            // Only a missing folder is made; any other lstat error ends the walk with an empty
            // path and Refusal::None.
            if (errno != ENOENT || ::mkdir(path.constData(), 0777) != 0)
                return {};
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            // A link on the way may stay only when it leads to a folder of the destination.
            const QByteArray real = canonical(path);
            if (real.isEmpty() || !inside(root_, real)) {
                refusal = Refusal::Outside;
                return {};
            }
            // The walk goes on from the resolved folder, and st is read again so that the folder
            // test below judges the link's target instead of the link.
            path = real;
            if (::stat(path.constData(), &st) != 0)
                return {};
        }
        if (!S_ISDIR(st.st_mode))
            return {};
    }
    return path + '/' + QFile::encodeName(parts.last());
}

} // namespace zipctl
