// Item lists: splitting, finding the files on the disk, matching archive entries.
#include "zipctl/items.h"

#include "inet/wildcard.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>
#include <map>
#include <sys/stat.h>

namespace zipctl {
namespace {

// Turns item lists into files to add and decides which archive entries a pattern takes. For
// adding, filesToAdd sends each folder or wildcard item through collect, which walks the disk and
// fills a map keyed by entry name; files named outright go straight into the same map, so its keys
// settle duplicates and order. For matching, entryMatchesAny tries entryMatches for each pattern,
// on names alone and without touching the disk.
bool hasWildcard(const QString& s)
{
    return s.contains(u'*') || s.contains(u'?');
}

// A path that stat cannot read still gets its record, with size, time and mode left at 0. stat
// follows links, so a link to a file is described by what it points to.
FileToAdd fileOf(const QFileInfo& info, const QString& entry)
{
    FileToAdd f;
    f.path = info.absoluteFilePath();
    f.entry = entry;
    f.folder = info.isDir();
    struct stat st {};
    const QByteArray p = QFile::encodeName(f.path);
    if (::stat(p.constData(), &st) == 0) {
        f.size = f.folder ? 0 : int64_t(st.st_size);
        f.mtime = st.st_mtime;
        f.mode = uint32_t(st.st_mode);
    }
    return f;
}

// Every file under `folder` whose name fits `pattern`, with its path relative to `folder`.
// A folder named outright (`whole`) is taken whole: its hidden files and folders too, and,
// with folder names and recursion, every sub-folder, empty ones included.
void collect(const QString& folder, const QString& pattern, bool recurse, bool folderNames, bool whole,
             std::map<QString, FileToAdd>& out)
{
    const QDir base(folder);
    if (!base.exists())
        return;
    const QDir::Filters filters = QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | (whole ? QDir::Hidden : QDir::Filters());
    QDirIterator it(folder, filters, recurse ? QDirIterator::Subdirectories : QDirIterator::NoIteratorFlags);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        const QString relative = base.relativeFilePath(info.absoluteFilePath());
        // A pattern leaves hidden files and anything under a hidden folder out.
        if (!whole && (relative.startsWith(u'.') || relative.contains(QStringLiteral("/."))))
            continue;
        if (info.isDir()) {
            // A link to a folder gets no entry, and the iterator, not told to follow links, does
            // not enter it either.
            if (whole && recurse && folderNames && !info.isSymLink())
                out[relative + u'/'] = fileOf(info, relative + u'/');
            continue;
        }
        if (!inet::matchesDosPattern(pattern, info.fileName()))
            continue;
        // The bare name is the key here, so "a/x.txt" and "b/x.txt" end as one entry "x.txt", the
        // file met later replacing the earlier.
        if (!folderNames) {
            out[info.fileName()] = fileOf(info, info.fileName());
            continue;
        }
        out[relative] = fileOf(info, relative);
        // The folders on the way get their entries.
        for (qsizetype slash = relative.indexOf(u'/'); slash > 0; slash = relative.indexOf(u'/', slash + 1)) {
            const QString dir = relative.left(slash + 1);
            if (!out.count(dir))
                out[dir] = fileOf(QFileInfo(base.filePath(dir.chopped(1))), dir);
        }
    }
}

} // namespace

QStringList splitItems(const QString& itemList)
{
    QStringList items;
    for (const QString& part : itemList.split(QChar(0))) {
        const QString t = part.trimmed();
        if (!t.isEmpty())
            items.append(t);
    }
    return items;
}

std::vector<FileToAdd> filesToAdd(const QStringList& items, bool recurse, bool folderNames)
{
    // The map's order puts "sub/" ahead of "sub/b.txt", so a folder's entry precedes what lies in
    // it.
    std::map<QString, FileToAdd> found;
    for (const QString& item : items) {
        const QFileInfo info(item);
        // Only the last part of the path is looked at for wildcards; a "*" in the folder part is
        // taken literally. An item ending in "/" has an empty last part and so counts as a folder
        // named outright.
        if (!hasWildcard(info.fileName())) {
            if (info.isDir())
                collect(info.absoluteFilePath(), QStringLiteral("*"), recurse, folderNames, true, found);
            else if (info.isFile())
                found[info.fileName()] = fileOf(info, info.fileName());
            continue;
        }
        collect(info.absolutePath(), info.fileName(), recurse, folderNames, false, found);
    }
    std::vector<FileToAdd> files;
    files.reserve(found.size());
    for (auto& [name, f] : found)
        files.push_back(std::move(f));
    return files;
}

bool entryMatches(const QString& pattern, const QString& entry, bool recurse)
{
    QString p = pattern;
    p.replace(u'\\', u'/');
    // With a slash in the pattern, recurse plays no part.
    if (p.contains(u'/'))
        return inet::matchesDosPattern(p, entry);
    if (entry.endsWith(u'/'))
        return false;
    const qsizetype slash = entry.lastIndexOf(u'/');
    if (slash >= 0 && !recurse)
        return false;
    // "sub/b.txt" is tested as "b.txt"; for a root entry slash is -1, so mid(0) keeps the whole
    // name.
    return inet::matchesDosPattern(p, entry.mid(slash + 1));
}

bool entryMatchesAny(const QStringList& patterns, const QString& entry, bool recurse)
{
    // Needed because any_of answers false on an empty list.
    if (patterns.isEmpty())
        return true;
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const QString& p) { return entryMatches(p, entry, recurse); });
}

} // namespace zipctl
