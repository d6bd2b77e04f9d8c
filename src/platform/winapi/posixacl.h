// A file's access ACL as the kernel keeps it (the extended attribute system.posix_acl_access:
// a version, then entries of a tag, rights and an id), and the ACL that keeps everyone's rights
// when the file passes to another owner or group.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <sys/types.h>
#include <vector>

namespace winapi::acl {

inline constexpr char kAccessAttribute[] = "system.posix_acl_access";
inline constexpr char kDefaultAttribute[] = "system.posix_acl_default";

// The rights the owner has under the ACL `acl` (its user entry: read 4, write 2, run 1); nullopt
// when it is not an ACL.
std::optional<unsigned> ownerRights(QByteArrayView acl);

// The ACL `acl` of a file owned by `oldUid` and `oldGid`, for the same file owned by `newUid` and
// `newGid` (a user of the groups `newUsersGroups`), everyone's rights kept: the new owner's entry
// takes the rights that user had, the former owner gets an entry of her own with hers, and so
// for the groups; every other entry stays. Nullopt, errno EPERM, when the ACL's mask would cut
// rights so moved (the former owner's own, which no mask cut), or EINVAL when it is not an ACL.
std::optional<QByteArray> forOwners(QByteArrayView acl, uid_t oldUid, gid_t oldGid, uid_t newUid, gid_t newGid,
                                    const std::vector<gid_t>& newUsersGroups);

} // namespace winapi::acl
