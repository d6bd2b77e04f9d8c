// A folder of one program's own work files, "<base>/<prefix>XXXXXX": private to the user
// (0700), and held (a shared lock on the folder itself) for as long as its program has it. The
// program removes it with all it holds when done; one killed leaves it unheld, and the next
// program of the same user removes it (removeDeadWorkFolders): only folders that the register
// of the user's own things knows as made there by a program of the user (recordOwn) and whose
// program is gone; never a live program's, another user's, a folder of the user's of that name,
// or a file or link.
//
// The folder is made under a hidden name (".<prefix>XXXXXX") and held before it takes its
// name, so that no clean-up ever sees it unheld while its program lives.
#pragma once

#include "winapi/fd.h"

#include <QString>

namespace winapi {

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

private:
    QString path_;
    Fd held_;
};

// Removes the folders "<base>/<prefix>XXXXXX" that this user's programs made there and that no
// live program holds, with all they hold.
void removeDeadWorkFolders(const QString& base, const QString& prefix);

} // namespace winapi
