// What a file carries besides its bytes: read from the file a copy replaces, given to the copy.
#include "winapi/fileattributes.h"

#include "winapi/ownfiles.h"
#include "winapi/posixacl.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace winapi {
namespace {

bool unsupported(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

// The value of the attribute `name` of the file at `path` (lgetxattr) or open as `fd`
// (fgetxattr); nullopt, errno set (ENODATA when it has none), when it cannot be read.
std::optional<QByteArray> attribute(const QByteArray& path, int fd, const char* name)
{
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = fd >= 0 ? ::fgetxattr(fd, name, nullptr, 0) : ::lgetxattr(path.constData(), name, nullptr, 0);
        if (size < 0)
            return std::nullopt;
        QByteArray value(size, Qt::Uninitialized);
        const ssize_t n = fd >= 0 ? ::fgetxattr(fd, name, value.data(), size_t(size))
                                  : ::lgetxattr(path.constData(), name, value.data(), size_t(size));
        if (n >= 0)
            return value.left(n);
        if (errno != ERANGE)   // grown meanwhile: read again
            return std::nullopt;
    }
    return std::nullopt;
}

// The names of the extended attributes of the file at `path` that the writer can see; nullopt,
// errno set, when they cannot be listed (an empty list on a file system without them).
std::optional<QByteArrayList> attributeNames(const QByteArray& path)
{
    for (int tries = 0; tries < 4; ++tries) {
        const ssize_t size = ::llistxattr(path.constData(), nullptr, 0);
        if (size < 0)
            return unsupported(errno) ? std::optional(QByteArrayList()) : std::nullopt;
        QByteArray names(size, Qt::Uninitialized);
        const ssize_t n = ::llistxattr(path.constData(), names.data(), size_t(size));
        if (n >= 0) {
            QByteArrayList list = names.left(n).split('\0');
            list.removeAll(QByteArray());
            return list;
        }
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// The groups the program's user is of, its own first.
std::vector<gid_t> groupsOfUser()
{
    std::vector<gid_t> groups{::getegid()};
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        groups.resize(size_t(n) + 1);
        groups.resize(size_t(std::max(0, ::getgroups(n, groups.data() + 1))) + 1);
    }
    return groups;
}

} // namespace

FileAttributes::FileAttributes(const QByteArray& path, std::optional<mode_t> mode)
{
    struct stat st {};
    regular_ = ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
    made_ = mode.has_value();
    mode_ = made_ ? *mode : st.st_mode & 07777;
    uid_ = st.st_uid;
    gid_ = st.st_gid;
    if (!regular_ || made_)
        return;
    const std::optional<QByteArrayList> names = attributeNames(path);
    if (!names) {
        error_ = errno;
        return;
    }
    for (const QByteArray& name : *names) {
        // The default ACL is a folder's; the mark, a work folder's.
        if (name == acl::kDefaultAttribute || name == kOwnMarkAttribute)
            continue;
        std::optional<QByteArray> value = attribute(path, -1, name.constData());
        if (!value) {
            if (errno == ENODATA)   // removed meanwhile
                continue;
            error_ = errno;
            return;
        }
        if (name == acl::kAccessAttribute)
            acl_ = std::move(value);
        else
            attributes_.append({name, *value});
    }
}

bool FileAttributes::give(int fd)
{
    if (!regular_ && !made_)
        return true;
    struct stat own {};
    if (::fstat(fd, &own) != 0)
        return false;
    // The owner where this writer may give it (root), the group where it is of it; else the
    // file is the writer's.
    if (regular_ && (own.st_uid != uid_ || own.st_gid != gid_)) {
        if (::fchown(fd, uid_, gid_) != 0 && own.st_gid != gid_)
            (void)!::fchown(fd, uid_t(-1), gid_);
        if (::fstat(fd, &own) != 0)
            return false;
    }
    if (!made_) {
        for (const auto& [name, value] : attributes_) {
            // One the copy bears already (a label the system gave it) is not set again.
            if (attribute({}, fd, name.constData()) == value)
                continue;
            if (::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0) != 0)
                return false;
        }
        if (acl_) {
            given_ = own.st_uid == uid_ && own.st_gid == gid_
                         ? acl_
                         : acl::forOwners(*acl_, uid_, gid_, own.st_uid, own.st_gid, groupsOfUser());
            if (!given_)
                return false;
        }
    }
    const std::optional<unsigned> owner = given_ ? acl::ownerRights(*given_) : std::optional(unsigned(mode_ >> 6) & 7);
    later_ = !owner || (*owner & 6) != 6;
    return later_ || permissions(fd);
}

bool FileAttributes::givePermissions(int fd)
{
    return !later_ || permissions(fd);
}

bool FileAttributes::permissions(int fd)
{
    // A file without an ACL has a copy without one, whatever the folder's default gave it.
    if (!made_ && !given_ && ::fremovexattr(fd, acl::kAccessAttribute) != 0 && errno != ENODATA && !unsupported(errno))
        return false;
    if (::fchmod(fd, mode_) != 0)
        return false;
    if (given_ && attribute({}, fd, acl::kAccessAttribute) != given_
        && ::fsetxattr(fd, acl::kAccessAttribute, given_->constData(), size_t(given_->size()), 0) != 0)
        return false;
    return true;
}

} // namespace winapi
