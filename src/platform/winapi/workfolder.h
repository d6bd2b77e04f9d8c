// A folder of one program's own work files, "<base>/<prefix>XXXXXX": private to the user
// (0700), and held (a shared lock on the folder itself) for as long as its program has it. The
// program removes it with all it holds when done; one killed leaves it unheld, and the next
// program of the same user removes it (removeDeadWorkFolders): only a folder that the register
// of the user's own things knows as made there by a program of the user (recordOwn), whose
// program is gone, and that holds only what its program left in it; never a live program's,
// another user's, a folder of the user's of that name, or a file or link.
//
// What its program left in it: each thing in it last changed no later than the folder's last
// seal, or a work file of ours as its writer left it (workfile.h). The time a thing last
// changed (its ctime, which nobody can set back) moves with every write into it, and every
// link, rename or removal in a folder moves the folder's: a file the user put in a dead folder,
// at any depth, or bytes written into one of its files, keep the folder and all it holds. The
// seal is the file kSealName of the folder, made anew by its program once all the folder holds
// is its own (seal()); a folder never sealed counts from its birth, so that a killed program's
// empty folder goes. A program whose helpers write in its folder has it sealed, once its
// helpers and itself are all gone, by a watcher that outlives them (the Writer bridge's,
// pontwriter.py); a folder that nobody sealed after they wrote in it stays.
//
// The folder is made under a hidden name (".<prefix>XXXXXX"), held and recorded under the name
// it is to have before it takes that name, so that no clean-up ever sees it unheld or unknown
// while its program lives; one whose program was killed before its rename goes as well.
#pragma once

#include "winapi/fd.h"

#include <QString>

namespace winapi {

// The seal of a work folder: a file whose birth is the moment from which a change in the
// folder is not its program's.
inline constexpr char kSealName[] = ".vora-scelle";

class WorkFolder {
public:
    WorkFolder(const QString& base, const QString& prefix);
    // Removes the folder and all it holds.
    ~WorkFolder();
    WorkFolder(const WorkFolder&) = delete;
    WorkFolder& operator=(const WorkFolder&) = delete;

    // False, errno set, when it could not be made.
    bool ok() const { return held_.ok(); }
    const QString& path() const { return path_; }
    // The path of `name` inside it.
    QString filePath(const QString& name) const;

    // Seals the folder: what it holds now is its program's own, and goes with it should the
    // program be killed. False, errno set, when the seal could not be made.
    bool seal();

private:
    QString path_;
    Fd held_;
};

// Removes the folders "<base>/<prefix>XXXXXX" that this user's programs made there, that no
// live program holds and that hold only what their program left, with all they hold.
void removeDeadWorkFolders(const QString& base, const QString& prefix);

} // namespace winapi
