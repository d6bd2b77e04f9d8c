// Work files beside a file that is rewritten whole: "<file><mark>XXXXXX", held under an
// exclusive lock by their writer until it renames one over the file or removes it, and recorded
// in the register of the user's own things (recordOwn) from their making to their rename, each
// write noted there before it is made and after (OwnFileWriter). A killed writer's work file
// (its lock gone with it, its record kept) thus tells itself apart from a live writer's and from
// any file of the user's beside it, whatever that file is named, even when it was killed in the
// middle of a write; one that anyone wrote into after its writer died (`cp mine` onto it,
// `cp -a`, `>>`, its old time given back) no longer matches its record, and stays. The
// settings files, the engine's XQL.CHG and NOMINDEX.DDF, the zip control's archives, the unzip
// control's extracted entries, FTP downloads and PDF documents are written so, each with its
// own mark; the next writer of the same kind removes what a killed one left.
//
// The rename gives the new file what the file it replaces carried (fileattributes.h): owner and
// group as the writer may, mode, ACL and extended attributes; a rewrite that cannot keep them
// is refused, the file as it was.
//
// Work files of earlier versions, named "<file>.XXXXXX" with no mark and no lock, are never
// removed: nothing tells one of them from a user's file of the same shape (a copy named
// "XQL.CHG.a1B2c3"), so they stay for the user to remove.
//
// No call here changes the process's umask, which is process-wide: another thread creating a
// file meanwhile would get the mask of the moment. A new file's mode is the kernel's own (0666
// less the umask and the folder's default ACL, applied by open()), and a given mode is set on
// the open file afterwards.
#pragma once

#include "winapi/fd.h"
#include "winapi/ownfiles.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <sys/types.h>

namespace winapi {

// The mark of a file rewritten whole in one write (settings, the engine's own files).
inline constexpr QStringView kRewriteMark = u".writing-";

// The file that `path` names through its symbolic links, the last of them perhaps not there
// yet; `path` itself when the links loop. A whole-file write replaces that file and keeps the
// links. A link of another user than this program's and root is not followed (its path is
// given): a program run as root never writes, through a user's link, a file the user may not
// write, as the kernel's protected links keep it from doing in shared folders.
QString finalPath(const QString& path);

// True when the symbolic link at `path`, or one it leads to, is one that finalPath does not
// follow.
bool leadsThroughAnotherUsersLink(const QString& path);

// `fileName` followed by `mark`, the name shortened at its end when the whole, with `more`
// bytes after it, would pass the longest name a folder takes.
QString markedName(const QString& fileName, QStringView mark, qsizetype more = 0);

// A new file named `prefix` and six letters or digits, made with O_EXCL and open for reading
// and writing; its name in `name`. Without `mode` it has a new file's mode; with one, it is made
// private (0600) and given `mode` once open, so that it is never open to more than either. An
// invalid Fd, errno set, when it could not be made.
Fd createUnique(const QByteArray& prefix, std::optional<mode_t> mode, QByteArray& name);

// A new work file of the file at `path` (`path` itself, not a link's target: see finalPath),
// open for writing and locked; its path in `name`. Its mode is `mode` when given, else that of
// the regular file it is to replace, else a new file's; the owner's read and write are added to
// a mode that lacks them, as a clean-up must open the file to see whether it is held (WorkFile
// gives the mode itself at the rename). A file name too long to take the mark
// is cut first (two such names that begin alike then share their work files' names). An invalid Fd, errno set, when it could not be made: nothing of it is
// then left behind.
Fd openWorkFile(const QString& path, QStringView mark, QByteArray& name,
                std::optional<mode_t> mode = std::nullopt);

// A work file of one write (see openWorkFile), removed when it goes unless it was put in its
// file's place.
class WorkFile {
public:
    WorkFile(const QString& path, QStringView mark, std::optional<mode_t> mode = std::nullopt);
    ~WorkFile();
    WorkFile(const WorkFile&) = delete;
    WorkFile& operator=(const WorkFile&) = delete;

    // False, errno set, when it could not be made.
    bool ok() const { return lock_.ok(); }
    // The descriptor, until flush(): its writes go through write(), or are noted (noteWritten).
    int fd() const { return fd_.get(); }
    const QByteArray& name() const { return name_; }

    // Writes all of `bytes` where the descriptor stands (at `at` when given), noted before and
    // after (OwnFileWriter). False, errno set, when not all were written.
    bool write(QByteArrayView bytes, std::optional<off_t> at = std::nullopt);
    // Notes the file as its writer leaves it now, after writes that did not go through write()
    // (another library's, through the name): a clean-up removes a killed writer's file only as
    // it was last noted.
    void noteWritten();
    // Changes the file's status through its descriptor (its times, say), noted as its bytes
    // unchanged; false, errno set, when `change` answers false.
    bool change(const std::function<bool(int fd)>& change);

    // Lets the writes reach the file system (fsync() too when `sync`), notes the file, and closes
    // the descriptor written through, which is where a file system that writes late reports a
    // failed write; the file stays locked. False, errno set, when a write failed: the file is then removed.
    bool flush(bool sync);
    // Renames the file (flushed first when it was not) over its file, given first what that file
    // carried (FileAttributes: its owner and group as the writer may, its mode, ACL and extended
    // attributes; with a mode given at the making, that mode instead of its mode and ACL);
    // false, errno set, when it could not (the work file then removed, the file as it was). A
    // mode or ACL without the owner's read or write is given once the file is in its place;
    // should that fail, false too, the file in its place.
    bool rename();
    // Renames the file (flushed first when it was not) to `path` only while no file has that
    // name: false, errno EEXIST, when one has (the work file then kept for another name), or
    // errno set when it could not otherwise (the work file kept too).
    bool renameAs(const QString& path);
    // Removes the file now, unless it was renamed.
    void discard();

private:
    bool failed();

    QByteArray path_;
    std::optional<mode_t> given_;   // the mode given at its making
    QByteArray name_;
    Fd fd_;     // written through
    Fd lock_;   // the same file, holding its lock from its making until it is renamed or removed
    std::optional<OwnFileWriter> writer_;   // its writes, through lock_
};

// Removes the files of `folder` whose names `isOurs` takes for a writer's own, that the register
// knows as made there by a writer of this user (recordOwn), and that no live writer holds under
// its lock. A file of the user's of the same name stays.
void removeUnlockedFiles(const QString& folder, const std::function<bool(QStringView)>& isOurs);

// Removes the file at `path` when it belongs to this program's user (another user's file stays,
// whoever runs this: root too), when its first bytes (up to 4 KiB) are those `marked` takes for
// a file of ours, and when no live program holds it (a work file, createHeld): a file of the user's
// named like ours, or a live program's, is never removed. True when removed.
bool removeDeadMarkedFile(const QString& path, const std::function<bool(QByteArrayView)>& marked);
// The same for each file of `folder` whose name `isOurs` takes.
void removeDeadMarkedFiles(const QString& folder, const std::function<bool(QStringView)>& isOurs,
                           const std::function<bool(QByteArrayView)>& marked);

// A new file at `path`, made with O_EXCL (EEXIST when the name is taken: the file there stays as
// it is), open for reading and writing and held as in use (a shared lock, for as long as the
// descriptor is open) from before anything is written in it, so that the removals above leave
// it; an invalid Fd, errno set, when it could not be made.
Fd createHeld(const QString& path);

// Removes the file at `path` if the name is still that of the file open as `held`: a file
// another program put under the name meanwhile stays. True when removed.
bool removeHeld(const Fd& held, const QString& path);

// True when `name` is the name of a work file of the file named `fileName`.
bool isWorkFileName(QStringView name, const QString& fileName, QStringView mark);

// Removes the work files of the file at `path` that no live writer holds; a file of any other
// name stays.
void removeDeadWorkFiles(const QString& path, QStringView mark);

// Removes the work files of `mark` in `folder`, whatever file each was to replace, that no live
// writer holds: for a writer of many files of a folder, at one listing of it.
void removeDeadWorkFilesIn(const QString& folder, QStringView mark);

// The same in the folder `root` and every folder below it on its file system (no link
// followed): for a writer that may write anywhere below it, before it measures or needs the
// room there, as what killed writers left takes room that is theirs to use.
void removeDeadWorkFilesUnder(const QString& root, QStringView mark);

} // namespace winapi
