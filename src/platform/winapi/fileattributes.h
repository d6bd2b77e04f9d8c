// What a file carries besides its bytes, given to the new copy that a rewrite renames over it.
//
// The copy is another inode and carries nothing of the file's but what it is given. It is given
// what `cp --preserve=all` gives: the owner and group (the owner where the writer may give a
// file away, that is as root; the group where the writer is of it), the mode, the access ACL,
// and the extended attributes the writer can see (user.*, security.*; trusted.* to root). A file
// that becomes its writer's (another user's rewrite) keeps who may do what with it: its ACL
// names its former owner with the rights she had as its owner, and its former group likewise
// (acl::forOwners). What cannot be given (an attribute the writer may not set, an ACL whose mask
// would cut the former owner's rights) refuses the rewrite.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>

#include <optional>
#include <sys/types.h>

namespace winapi {

class FileAttributes {
public:
    // What the regular file at `path` carries (nothing when no regular file is there). With
    // `mode`, the copy is a file made anew with that mode: it takes the owner only, and keeps
    // the ACL the kernel gave it.
    FileAttributes(const QByteArray& path, std::optional<mode_t> mode);

    // False, errno set, when a regular file there could not be read.
    bool ok() const { return error_ == 0; }
    int error() const { return error_; }

    // Gives the file open as `fd` the owner, group and extended attributes, and the mode and
    // ACL unless they take away its owner's reading or writing (a clean-up must open a work
    // file: those go on once it is in place, givePermissions). False, errno set (EPERM for an
    // ACL that cannot keep the rights), when one could not be given.
    bool give(int fd);
    // The mode and ACL that give() left for later; true when none.
    bool givePermissions(int fd);

private:
    bool permissions(int fd);

    int error_ = 0;
    bool regular_ = false;
    bool made_ = false;           // a file made anew with a given mode
    uid_t uid_ = 0;
    gid_t gid_ = 0;
    mode_t mode_ = 0;
    std::optional<QByteArray> acl_;
    QList<QPair<QByteArray, QByteArray>> attributes_;
    std::optional<QByteArray> given_;   // the ACL to give, for the owner and group given
    bool later_ = false;
};

} // namespace winapi
