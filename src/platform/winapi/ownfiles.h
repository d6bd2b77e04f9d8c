// What this user's programs made and the next program of the same user may remove once their
// maker is gone: print files of killed previews, work files of killed writers, work folders of
// killed bridges. A thing is a program's own only as the very thing it made, under the exact
// name it made it with, and (a file) as its program last left it: a register keeps, for each,
// its device, inode number and birth time (which no later file given the same number has), its
// path, and for a file its size, change time and digest (CRC-32 of its bytes) as its program
// last left it. The change time (ctime) moves with every write, truncation, change of mode,
// owner or attribute, link and rename, and nobody can set it back (touch -r, cp -p and rsync -t
// set the modification time only): a file whose change time is the one noted is as its program
// left it. One whose change time moved is its program's only while its bytes are still those
// noted (a hard link made to it, a chmod): bytes the user wrote into it since (`cp mine` onto
// its name, `cp -a`, `>>`, the same number of bytes given their old time back) make it the
// user's. A copy (cp, cp -p), a hard link under another name, a file put under its name or
// given its freed inode number: none matches, and none is ever removed, whatever its name or
// content. What a folder holds is judged by the folder's own rules (workfolder.h).
//
// A write is noted before it is made too (OwnFileWriter): the bytes the file may hold should
// its writer be killed in the middle of it, as the digests of every length a kill can leave
// (the file as it was, each page of the write added in turn, the write whole). A killed
// writer's file that holds one of them is its writer's and goes; one holding anything else
// (the user's bytes) stays. A change of a file's status (its times, its owner, mode, ACL and
// attributes before it takes its name) is noted before it is made as its bytes unchanged.
//
// The register is a folder of the user's state folder (userStateDirectory), which a boot keeps:
// what programs killed before a reboot left is still known after it. Files have an entry there
// each, named by their device and inode number, that goes with the file. A folder carries its
// record itself where its file system keeps extended attributes: a mark that the user's key
// (kept in the register) makes of its device, inode number, birth and path, which nothing else
// can bear (a copy that takes the attribute is another inode, born later); else it has an
// entry too. Nothing is recorded on a file system that keeps no birth times, or without a
// state folder: such things are never removed by a clean-up.
#pragma once

#include "winapi/fd.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace winapi {

// The extended attribute that marks a folder as made by a program of this user.
inline constexpr char kOwnMarkAttribute[] = "user.vora.owner";

// Records the file or folder open as `fd`, just made at `path` (or to be given that name, which
// it is then known by only once it bears it), as this program's own, as it is now. False when it
// could not be recorded (then no clean-up will ever take it).
bool recordOwn(int fd, const QString& path);
// Drops the entry of the thing open as `fd` (renamed into its place, or removed).
void forgetOwn(int fd);
// True when the thing open as `fd`, named `path`, is recorded as made there, as that very thing,
// and (a file) as its program last left it or as a write of its noted before it left it. The
// caller holds the file's lock, so that its writer, if any, is gone; a file that holds another
// content than its writer's is the user's for good, and its entry goes.
bool isOwn(int fd, const QString& path);

// The writes of a file recorded as this program's own, through its descriptor `fd` (not owned):
// each noted before it is made, with the bytes a kill in its middle may leave, and after it.
class OwnFileWriter {
public:
    explicit OwnFileWriter(int fd) : fd_(fd) {}
    OwnFileWriter(const OwnFileWriter&) = delete;
    OwnFileWriter& operator=(const OwnFileWriter&) = delete;

    // Writes all of `bytes` at `at`, or where the descriptor stands; false, errno set, when not
    // all were written. Only a write at the end of the file can be noted before it is made: a
    // writer killed while it writes over its own bytes leaves its file, as the user's.
    bool write(QByteArrayView bytes, std::optional<off_t> at = std::nullopt);
    // Runs `change`, which changes the file's status but not its bytes (times, owner, mode,
    // attributes), noted before as that; false, errno set, when it answers false.
    bool change(const std::function<bool()>& change);
    // Notes the file as it is now, after writes made elsewhere (another library's, through the
    // file's name or a descriptor of its own): its bytes are read back from where they were
    // last known, as appended.
    void noteWritten();

private:
    // Takes in the digests of the file's bytes up to `end`, read back from the file where not
    // known; false when they cannot be read.
    bool knowUpTo(off_t end);
    // Forgets the digests from `at` on (bytes written over, or a write that failed).
    void forgetFrom(off_t at);
    // The file's status now; false when it cannot be had.
    bool status(struct statx& x) const;
    // Notes the file of status `x` in its entry, with a write of [from, to) about to be made
    // (from = to: none) and the digests of the file at each length it may be left with (none:
    // no digest known).
    void note(const struct statx& x, qint64 from = -1, qint64 to = -1, const std::vector<quint32>& digests = {});
    // Whether the file of status `x` is as last noted, its digest with it.
    bool notedAsItIs(const struct statx& x) const;

    int fd_;
    off_t known_ = 0;                          // bytes whose digest is known
    quint32 crc_ = 0;                          // of the bytes [0, known_)
    std::vector<quint32> marks_ = {0};         // of [0, k MiB), every whole MiB known
    Fd entry_;                                 // its entry in the register
    QByteArray path_;                          // the path its entry holds
    qint64 noted_ = -1;                        // the size last noted
    statx_timestamp notedChange_ {};           // and change time
    bool notedBytes_ = false;                  // with the digest of the file so
};

// A new file at `path`, made with O_EXCL (EEXIST when the name is taken), held as in use (see
// createHeld) and recorded as this program's own; an invalid Fd, errno set, when it could not
// be made.
Fd createOwnFile(const QString& path);

// Removes the file at `path` if it is still the one open as `held` (see removeHeld), and its
// entry in the register. True when removed.
bool removeOwnFile(const Fd& held, const QString& path);

// Removes the file at `path` when it is recorded as made there, as that very file left as its
// program left it, by a program of this user that no longer holds it; its entry goes with it.
// True when removed.
bool removeDeadOwnFile(const QString& path);

// The same for every file recorded in `folder`. Entries whose thing is gone, anywhere, or whose
// name now names another file, are dropped (the other file stays).
void removeDeadOwnFiles(const QString& folder);

} // namespace winapi
