// What an item list names: the files to add to an archive, and the entries of an archive
// that a delete or an extraction takes.
//
// An item list holds one item or several separated by the NUL character; each is trimmed
// and empty ones are ignored. On the disk an item is a file, a folder, or a folder followed
// by a DOS pattern on the file names ("*" and "?"; "*.*" takes every name). A pattern leaves
// out hidden files and folders (names beginning with "."); a file named outright is always
// taken, and so is all of a folder named outright: its hidden files and, with recursion and
// folder names, every sub-folder, an empty one as its own entry. With recursion the pattern
// also runs through the sub-folders.
// Entries are named relative to the item's folder: with folder names a file of a sub-folder
// keeps its relative path ("sub/b.txt", with an entry "sub/" for the folder), without them
// only its name; an absolute path never reaches an entry name.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <ctime>
#include <vector>

namespace zipctl {

struct FileToAdd {
    QString path;  // on the disk
    QString entry; // name in the archive ("sub/" for a folder entry)
    int64_t size = 0;
    time_t mtime = 0;
    uint32_t mode = 0; // Unix permission bits, with the file type
    bool folder = false;
};

// The items of a list.
QStringList splitItems(const QString& itemList);

// The files the items name, in entry-name order, one entry per name (the last item wins).
// Items that name nothing are skipped.
std::vector<FileToAdd> filesToAdd(const QStringList& items, bool recurse, bool folderNames);

// Whether an archive entry answers a pattern: a pattern holding "/" (or "\") is matched on
// the whole name; otherwise on the name's last part when `recurse`, else only by entries of
// the archive's root. Folder entries ("x/") answer only a whole-name match.
bool entryMatches(const QString& pattern, const QString& entry, bool recurse);
// Any of the patterns; every entry when there is none.
bool entryMatchesAny(const QStringList& patterns, const QString& entry, bool recurse);

} // namespace zipctl
