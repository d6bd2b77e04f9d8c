// The kernel's form of an access ACL, and its passing to another owner.
#include "winapi/posixacl.h"

#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <map>

namespace winapi::acl {
namespace {

constexpr quint32 kVersion = 2;
constexpr quint16 kUserObj = 0x01;
constexpr quint16 kUser = 0x02;
constexpr quint16 kGroupObj = 0x04;
constexpr quint16 kGroup = 0x08;
constexpr quint16 kMask = 0x10;
constexpr quint16 kOther = 0x20;
constexpr quint32 kNoId = 0xffffffff;
constexpr qsizetype kEntry = 8;

// An ACL by its entries: the owner's, the named users', the group's, the named groups', the mask
// and the others'.
struct Acl {
    unsigned owner = 0;
    std::map<quint32, unsigned> users;
    unsigned group = 0;
    std::map<quint32, unsigned> groups;
    std::optional<unsigned> mask;
    unsigned other = 0;
};

std::optional<Acl> parse(QByteArrayView bytes)
{
    if (bytes.size() < 4 || (bytes.size() - 4) % kEntry != 0 || qFromLittleEndian<quint32>(bytes.data()) != kVersion)
        return std::nullopt;
    Acl acl;
    int seen = 0;
    for (qsizetype at = 4; at < bytes.size(); at += kEntry) {
        const quint16 tag = qFromLittleEndian<quint16>(bytes.data() + at);
        const unsigned rights = qFromLittleEndian<quint16>(bytes.data() + at + 2) & 7;
        const quint32 id = qFromLittleEndian<quint32>(bytes.data() + at + 4);
        switch (tag) {
        case kUserObj: acl.owner = rights; break;
        case kUser: acl.users[id] = rights; break;
        case kGroupObj: acl.group = rights; break;
        case kGroup: acl.groups[id] = rights; break;
        case kMask: acl.mask = rights; break;
        case kOther: acl.other = rights; break;
        default: return std::nullopt;
        }
        seen |= tag;
    }
    if ((seen & (kUserObj | kGroupObj | kOther)) != (kUserObj | kGroupObj | kOther))
        return std::nullopt;
    return acl;
}

// The entries in the kernel's order: by tag, then by id.
QByteArray bytesOf(const Acl& acl)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(kVersion, out.data());
    const auto add = [&out](quint16 tag, unsigned rights, quint32 id) {
        char entry[kEntry];
        qToLittleEndian<quint16>(tag, entry);
        qToLittleEndian<quint16>(quint16(rights), entry + 2);
        qToLittleEndian<quint32>(id, entry + 4);
        out.append(entry, kEntry);
    };
    add(kUserObj, acl.owner, kNoId);
    for (const auto& [id, rights] : acl.users)
        add(kUser, rights, id);
    add(kGroupObj, acl.group, kNoId);
    for (const auto& [id, rights] : acl.groups)
        add(kGroup, rights, id);
    if (acl.mask)
        add(kMask, *acl.mask, kNoId);
    add(kOther, acl.other, kNoId);
    return out;
}

} // namespace

std::optional<unsigned> ownerRights(QByteArrayView bytes)
{
    const std::optional<Acl> acl = parse(bytes);
    return acl ? std::optional(acl->owner) : std::nullopt;
}

std::optional<QByteArray> forOwners(QByteArrayView bytes, uid_t oldUid, gid_t oldGid, uid_t newUid, gid_t newGid,
                                    const std::vector<gid_t>& newUsersGroups)
{
    std::optional<Acl> parsed = parse(bytes);
    if (!parsed || (!parsed->mask && (!parsed->users.empty() || !parsed->groups.empty()))) {
        errno = EINVAL;
        return std::nullopt;
    }
    Acl& acl = *parsed;
    const auto masked = [&acl](unsigned rights) { return acl.mask ? rights & *acl.mask : rights; };
    // Rights that, named, the mask would cut.
    const auto cut = [&acl](unsigned rights) { return acl.mask && (rights & ~*acl.mask) != 0; };
    if (newUid != oldUid) {
        // What the new owner could do: as a named user, else through the groups it is of (the
        // file's group being its old one), else as anyone.
        unsigned rights = 0;
        if (const auto named = acl.users.find(quint32(newUid)); named != acl.users.end()) {
            rights = masked(named->second);
        } else {
            bool ofAGroup = false;
            for (const gid_t g : newUsersGroups) {
                if (g == oldGid) {
                    rights |= acl.group;
                    ofAGroup = true;
                }
                if (const auto named = acl.groups.find(quint32(g)); named != acl.groups.end()) {
                    rights |= named->second;
                    ofAGroup = true;
                }
            }
            rights = ofAGroup ? masked(rights) : acl.other;
        }
        if (cut(acl.owner)) {
            errno = EPERM;
            return std::nullopt;
        }
        acl.users.erase(quint32(newUid));
        acl.users[quint32(oldUid)] = acl.owner;
        acl.owner = rights;
    }
    if (newGid != oldGid) {
        // The new group's members had their group's entry, or else what anyone has.
        const auto named = acl.groups.find(quint32(newGid));
        const unsigned rights = named != acl.groups.end() ? named->second : acl.other;
        if (named == acl.groups.end() && cut(rights)) {
            errno = EPERM;
            return std::nullopt;
        }
        acl.groups.erase(quint32(newGid));
        acl.groups[quint32(oldGid)] = acl.group;
        acl.group = rights;
    }
    // Named entries need a mask: one that cuts none of the group's class.
    if (!acl.mask && (!acl.users.empty() || !acl.groups.empty())) {
        unsigned all = acl.group;
        for (const auto& entries : {acl.users, acl.groups})
            for (const auto& [id, rights] : entries)
                all |= rights;
        acl.mask = all;
    }
    return bytesOf(acl);
}

} // namespace winapi::acl
