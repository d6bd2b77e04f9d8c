// What a settings file carries besides its bytes, through its rewrites: the ACL that shares it
// and its extended attributes are kept whoever rewrites it (its owner, the user the ACL names,
// root), every user keeping the rights the ACL gave; what a writer cannot give the new copy
// refuses the rewrite, the file as it was; another user's symbolic link in the settings file's
// place is not followed.
#include "support/processes/usagers.h"
#include "winapi/profile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <cerrno>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

using namespace winapi;

namespace {

constexpr char kAcl[] = "system.posix_acl_access";

// An access ACL written as text, "u::rw,u:1000:rw,g::r,m::rw,o::r" (the entries in the kernel's
// order), in the kernel's form, and back.
QByteArray aclBytes(const QString& text)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint32>(2, out.data());
    for (const QString& entry : text.split(u',')) {
        const QStringList parts = entry.split(u':');
        const quint16 tag = parts[0] == u"u" ? (parts[1].isEmpty() ? 0x01 : 0x02)
                            : parts[0] == u"g" ? (parts[1].isEmpty() ? 0x04 : 0x08)
                            : parts[0] == u"m" ? 0x10
                                               : 0x20;
        quint16 rights = 0;
        for (const QChar c : parts[2])
            rights |= c == u'r' ? 4 : c == u'w' ? 2 : 1;
        char bytes[8];
        qToLittleEndian<quint16>(tag, bytes);
        qToLittleEndian<quint16>(rights, bytes + 2);
        qToLittleEndian<quint32>(parts[1].isEmpty() ? 0xffffffffu : parts[1].toUInt(), bytes + 4);
        out.append(bytes, 8);
    }
    return out;
}

QString aclText(const QByteArray& bytes)
{
    QStringList entries;
    for (qsizetype at = 4; at + 8 <= bytes.size(); at += 8) {
        const quint16 tag = qFromLittleEndian<quint16>(bytes.constData() + at);
        const quint16 rights = qFromLittleEndian<quint16>(bytes.constData() + at + 2);
        const quint32 id = qFromLittleEndian<quint32>(bytes.constData() + at + 4);
        const QString name = tag <= 0x02 ? QStringLiteral("u") : tag <= 0x08 ? QStringLiteral("g") : tag == 0x10 ? QStringLiteral("m") : QStringLiteral("o");
        const QString who = tag == 0x02 || tag == 0x08 ? QString::number(id) : QString();
        QString r;
        for (const auto& [bit, c] : {std::pair{4, u'r'}, {2, u'w'}, {1, u'x'}})
            if (rights & bit)
                r += c;
        entries << name + u':' + who + u':' + r;
    }
    return entries.join(u',');
}

std::optional<QByteArray> attributeOf(const QString& path, const char* name)
{
    char value[512];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n >= 0 ? std::optional(QByteArray(value, n)) : std::nullopt;
}

bool setAttribute(const QString& path, const char* name, const QByteArray& value)
{
    return ::setxattr(QFile::encodeName(path).constData(), name, value.constData(), size_t(value.size()), 0) == 0;
}

// A write of the entry `key` of section S in `file`: 0, or why it was refused (errno).
int writeStatus(const QString& file, const char* key, const QString& value)
{
    errno = 0;
    const bool ok = writePrivateProfileString(QStringLiteral("S"), QString::fromLatin1(key), value, file);
    return ok ? 0 : errno ? errno : 99;
}

class RewriteCarries : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0777), 0); }
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("VORA.INI")); }
    QByteArray bytes() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList names() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }
    // The settings file made anew, `owner`'s (with root), carrying `acl` and a user attribute;
    // false when its file system takes no ACL.
    bool make(std::optional<passwd> owner, const QString& acl) const
    {
        QFile::remove(ini());
        QFile f(ini());
        if (!f.open(QIODevice::WriteOnly) || f.write("[S]\r\nK=0\r\n") <= 0)
            return false;
        f.close();
        const QByteArray path = QFile::encodeName(ini());
        EXPECT_EQ(::chmod(path.constData(), 0644), 0);
        if (owner) {
            EXPECT_EQ(::chown(path.constData(), owner->pw_uid, owner->pw_gid), 0);
        }
        EXPECT_TRUE(setAttribute(ini(), "user.vora-test", "kept")) << strerror(errno);
        return setAttribute(ini(), kAcl, aclBytes(acl));
    }
};

// A file shared by an ACL (its owner and another user may write it, its group and the others
// read it) and carrying a user attribute, rewritten by its owner, by the user the ACL names and
// by root: the attribute stays; so does the ACL, written for the new owner where the file
// becomes the writer's (the former owner and group named with the rights they had), so that
// each of them still writes it after the other's rewrite, and the group's entry does not widen.
TEST_F(RewriteCarries, TheAclAndTheAttributesGoThroughEveryRewrite)
{
    const auto users = test::twoUsers();
    const bool root = users.has_value();
    // Without root the file is the test's own, and the ACL names a user that need not be.
    const passwd owner = root ? users->first : passwd{nullptr, nullptr, ::geteuid(), ::getegid(), nullptr, nullptr, nullptr};
    const uid_t shared = root ? users->second.pw_uid : 64123;
    const gid_t sharedGroup = root ? users->second.pw_gid : 64123;
    const QString acl = QStringLiteral("u::rw,u:%1:rw,g::r,m::rw,o::r").arg(shared);
    enum class Writer { Owner, Shared, Root };
    struct Case {
        const char* name;
        Writer writer;
        QString acl;     // after the rewrite
        uid_t uid;
        gid_t gid;
    };
    const Case cases[] = {
        {"its owner", Writer::Owner, acl, owner.pw_uid, owner.pw_gid},
        {"the user the ACL names", Writer::Shared,
         QStringLiteral("u::rw,u:%1:rw,g::r,g:%2:r,m::rw,o::r").arg(owner.pw_uid).arg(owner.pw_gid), shared, sharedGroup},
        {"root", Writer::Root, acl, owner.pw_uid, owner.pw_gid},
    };
    int ran = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!root && c.writer != Writer::Owner)
            continue;
        if (!make(root ? std::optional(owner) : std::nullopt, acl)) {
            GTEST_SKIP() << "the temporary folder's file system takes no ACL: " << strerror(errno);
        }
        const QString value = QString::fromLatin1(c.name);
        const auto write = [&] { return writeStatus(ini(), "K", value); };
        switch (c.writer) {
        case Writer::Owner: EXPECT_EQ(root ? test::runAs(owner, write) : write(), 0); break;
        case Writer::Shared: EXPECT_EQ(test::runAs(users->second, write), 0); break;
        case Writer::Root: EXPECT_EQ(write(), 0); break;
        }
        EXPECT_EQ(bytes(), "[S]\r\nK=" + value.toLatin1() + "\r\n") << "not a rewrite";
        EXPECT_EQ(attributeOf(ini(), "user.vora-test"), QByteArray("kept"));
        const std::optional<QByteArray> after = attributeOf(ini(), kAcl);
        ASSERT_TRUE(after.has_value()) << "the ACL was dropped";
        EXPECT_EQ(aclText(*after), c.acl);
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(ini()).constData(), &st), 0);
        EXPECT_EQ(st.st_uid, c.uid);
        EXPECT_EQ(st.st_gid, c.gid);
        EXPECT_EQ(st.st_mode & 0777, mode_t(0664)) << "the group's class stays the mask's";
        if (root) {
            // Each of them writes it after the other's rewrite, and so on.
            EXPECT_EQ(test::runAs(owner, [&] { return writeStatus(ini(), "K", QStringLiteral("owner")); }), 0);
            EXPECT_EQ(test::runAs(users->second, [&] { return writeStatus(ini(), "K", QStringLiteral("shared")); }), 0);
            EXPECT_EQ(test::runAs(owner, [&] { return writeStatus(ini(), "K", QStringLiteral("owner again")); }), 0);
            EXPECT_EQ(bytes(), "[S]\r\nK=owner again\r\n");
            EXPECT_EQ(attributeOf(ini(), "user.vora-test"), QByteArray("kept"));
        }
        EXPECT_EQ(names(), QStringList{QStringLiteral("VORA.INI")});
        ++ran;
    }
    if (!root)
        GTEST_SKIP() << "ran its owner's rewrite only: the other writers need root, to be other users";
    EXPECT_EQ(ran, 3);
}

// What a writer cannot give the new copy refuses the rewrite, EPERM, the file as it was and
// nothing left beside it: an attribute of the security class that only root may set; an ACL
// under which the former owner, named, would lose a right (the mask cuts the owner's x bit).
TEST_F(RewriteCarries, WhatTheCopyCannotBeGivenRefusesTheRewrite)
{
    const auto users = test::twoUsers();
    if (!users)
        GTEST_SKIP() << "needs root, to give a file what only root gives and to write it as another user";
    const auto [owner, shared] = *users;
    struct Case {
        const char* name;
        QString acl;
        bool securityAttribute;
        passwd writer;
    };
    const Case cases[] = {
        {"an attribute only root sets", QStringLiteral("u::rw,u:%1:rw,g::r,m::rw,o::r").arg(shared.pw_uid), true, owner},
        {"an ACL that would cut the former owner's rights", QStringLiteral("u::rwx,u:%1:rw,g::r,m::rw,o::r").arg(shared.pw_uid),
         false, shared},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!make(owner, c.acl))
            GTEST_SKIP() << "the temporary folder's file system takes no ACL: " << strerror(errno);
        if (c.securityAttribute && !setAttribute(ini(), "security.vora-test", "root's"))
            GTEST_SKIP() << "the file system takes no security attribute: " << strerror(errno);
        const QByteArray before = bytes();
        EXPECT_EQ(test::runAs(c.writer, [&] { return writeStatus(ini(), "K", QStringLiteral("1")); }), EPERM);
        EXPECT_EQ(bytes(), before);
        EXPECT_EQ(aclText(attributeOf(ini(), kAcl).value_or(QByteArray())), c.acl);
        EXPECT_EQ(names(), QStringList{QStringLiteral("VORA.INI")});
        // Root gives it all.
        EXPECT_EQ(writeStatus(ini(), "K", QStringLiteral("root")), 0);
        EXPECT_EQ(aclText(attributeOf(ini(), kAcl).value_or(QByteArray())), c.acl);
        if (c.securityAttribute) {
            EXPECT_EQ(attributeOf(ini(), "security.vora-test"), QByteArray("root's"));
        }
    }
}

// A program run as root whose settings file is a symbolic link: root's own link and a link of
// the writer's are followed (the file they name is rewritten, the link stays); another user's
// link is not, and the write is refused, ELOOP, the file it names untouched, the link as it was.
// So for a user's program and a third user's link.
TEST_F(RewriteCarries, AnotherUsersLinkInPlaceOfTheSettingsFileIsNotFollowed)
{
    const auto users = test::twoUsers();
    if (!users)
        GTEST_SKIP() << "needs root, to own the links as other users";
    const auto [user, third] = *users;
    const QString target = dir.filePath(QStringLiteral("target.ini"));
    enum class By { Root, User };
    struct Case {
        const char* name;
        By writer;
        uid_t linkOwner;
        bool followed;
    };
    const Case cases[] = {
        {"root's program, root's link", By::Root, 0, true},
        {"root's program, a user's link", By::Root, user.pw_uid, false},
        {"a user's program, its own link", By::User, user.pw_uid, true},
        {"a user's program, root's link", By::User, 0, true},
        {"a user's program, another user's link", By::User, third.pw_uid, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(ini());
        QFile::remove(target);
        {
            QFile f(target);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write("[S]\r\nK=0\r\n") > 0);
        }
        // The file root's program may write alone; the user's program's own.
        const QByteArray path = QFile::encodeName(target);
        ASSERT_EQ(::chmod(path.constData(), c.writer == By::Root ? 0600 : 0644), 0);
        if (c.writer == By::User) {
            ASSERT_EQ(::chown(path.constData(), user.pw_uid, user.pw_gid), 0);
        }
        ASSERT_EQ(::symlink("target.ini", QFile::encodeName(ini()).constData()), 0);
        ASSERT_EQ(::lchown(QFile::encodeName(ini()).constData(), c.linkOwner, c.linkOwner == 0 ? 0 : gid_t(-1)), 0);
        const auto write = [&] { return writeStatus(ini(), "K", QStringLiteral("written")); };
        const int status = c.writer == By::Root ? write() : test::runAs(user, write);
        EXPECT_EQ(status, c.followed ? 0 : ELOOP);
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), c.followed ? QByteArray("[S]\r\nK=written\r\n") : QByteArray("[S]\r\nK=0\r\n"));
        EXPECT_EQ(QFile::symLinkTarget(ini()), target) << "the link was replaced";
        EXPECT_EQ(names(), (QStringList{QStringLiteral("VORA.INI"), QStringLiteral("target.ini")}));
    }
}

} // namespace
