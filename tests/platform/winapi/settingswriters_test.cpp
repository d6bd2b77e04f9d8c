// Settings files written by two programs at once: each write reads, changes and replaces the
// file in its turn, so that no program's write is lost; a turn held past the wait is refused and
// said so, and a program killed in its turn frees it.
#include "support/platform/appels.h"
#include "support/processes/fourche.h"
#include "winapi/profile.h"
#include "winapi/rewriteturn.h"

#include <QByteArray>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <csignal>

using namespace winapi;

namespace {

class SettingsWriters : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString ini() const { return dir.filePath(QStringLiteral("VORA.INI")); }
    QString get(const QString& section, const QString& key) const
    {
        return getPrivateProfileString(section, key, QStringLiteral("<none>"), ini());
    }
    QByteArray bytes() const
    {
        QFile f(ini());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // A settings file of `sections` sections of twenty entries: large enough that a rewrite
    // takes a while.
    void fill(int sections) const
    {
        QByteArray text;
        for (int s = 0; s < sections; ++s) {
            text += "[Filler" + QByteArray::number(s) + "]\r\n";
            for (int k = 0; k < 20; ++k)
                text += "Key" + QByteArray::number(k) + "=value of some length " + QByteArray::number(s * 100 + k) + "\r\n";
        }
        QFile f(ini());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly) && f.write(text) == text.size());
    }
    // A program writing one entry: its exit status is 0 when the write answered success.
    int writeOne(const QString& section, const QString& key, const QString& value) const
    {
        return writePrivateProfileString(section, key, value, ini()) ? 0 : 1;
    }
};

// Two programs write 200 entries each, at once, in sections of their own (so that one of them
// rewrites the whole file at each write): every write answers success and every entry is there.
TEST_F(SettingsWriters, TwoProgramsWritingAtOnceLoseNoEntry)
{
    fill(400);
    constexpr int kWrites = 200;
    test::Tube start;
    const auto writer = [&](const QString& section) {
        return [&, section] {
            start.fermerEcriture();
            start.attendre();   // every program starts at the same moment, when the test lets go
            int failed = 0;
            for (int i = 0; i < kWrites; ++i)
                failed += writeOne(section, QStringLiteral("K%1").arg(i), QString::number(i));
            return failed;
        };
    };
    test::Fourche a(writer(QStringLiteral("S1")));
    test::Fourche b(writer(QStringLiteral("S2")));
    ASSERT_TRUE(a.ok() && b.ok());
    start.fermerEcriture();
    EXPECT_EQ(a.attendreFin(), 0);
    EXPECT_EQ(b.attendreFin(), 0);
    int lost = 0;
    for (const QString& section : {QStringLiteral("S1"), QStringLiteral("S2")})
        for (int i = 0; i < kWrites; ++i)
            lost += get(section, QStringLiteral("K%1").arg(i)) != QString::number(i);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(get(QStringLiteral("Filler399"), QStringLiteral("Key19")), QStringLiteral("value of some length 39919"));
}

// Program A stops between its read of the file and its rename (an entry in the middle of the
// file: a whole rewrite); program B writes meanwhile (at the end of the file: in place). B waits
// for A's turn to end, then writes on A's file: both entries are there.
TEST_F(SettingsWriters, AWriteBetweenAnothersReadAndRenameWaitsForIt)
{
    fill(20);
    test::Tube aStopped, aGoesOn;
    test::Fourche a([&] {
        appels::pauseAtCloseOf(".writing-", aStopped.ecriture(), aGoesOn.lecture());
        return writeOne(QStringLiteral("Filler0"), QStringLiteral("FIRST"), QStringLiteral("one"));
    });
    ASSERT_TRUE(a.ok());
    ASSERT_EQ(aStopped.attendre(), 'p') << "A never reached its rename";

    // B tells when it finds the turn taken; its end closes the pipe.
    test::Tube bWaits;
    test::Fourche b([&] {
        appels::tellRefusedFolderLock(bWaits.ecriture());
        return writeOne(QStringLiteral("S2"), QStringLiteral("SECOND"), QStringLiteral("two"));
    });
    ASSERT_TRUE(b.ok());
    bWaits.fermerEcriture();
    const int seen = bWaits.attendre();
    EXPECT_EQ(seen, 'w') << "B wrote while A was between its read and its rename";
    aGoesOn.envoyer();
    EXPECT_EQ(a.attendreFin(), 0);
    EXPECT_EQ(b.attendreFin(), 0);
    EXPECT_EQ(get(QStringLiteral("Filler0"), QStringLiteral("FIRST")), QStringLiteral("one"));
    EXPECT_EQ(get(QStringLiteral("S2"), QStringLiteral("SECOND")), QStringLiteral("two"));
}

// A program that keeps its turn past the wait makes the other's write fail and say why, the file
// as it was; once that program is killed, its turn is free at once.
TEST_F(SettingsWriters, ATurnHeldPastTheWaitIsRefusedAndAKilledHolderFreesIt)
{
    fill(5);
    test::Tube stopped, never;
    test::Fourche holder([&] {
        appels::pauseAtCloseOf(".writing-", stopped.ecriture(), never.lecture());
        return writeOne(QStringLiteral("Filler0"), QStringLiteral("FIRST"), QStringLiteral("one"));
    });
    ASSERT_TRUE(holder.ok());
    ASSERT_EQ(stopped.attendre(), 'p');
    const QByteArray before = bytes();

    const auto wait = setRewriteTurnWait(std::chrono::milliseconds(200));
    const auto restore = qScopeGuard([wait] { setRewriteTurnWait(wait); });
    errno = 0;
    EXPECT_FALSE(writePrivateProfileString(QStringLiteral("S2"), QStringLiteral("SECOND"), QStringLiteral("two"), ini()));
    EXPECT_EQ(errno, EBUSY);
    EXPECT_EQ(bytes(), before);

    holder.tuer();
    EXPECT_EQ(holder.attendreFin(), 128 + SIGKILL);
    setRewriteTurnWait(wait);
    EXPECT_TRUE(writePrivateProfileString(QStringLiteral("S2"), QStringLiteral("SECOND"), QStringLiteral("two"), ini()));
    EXPECT_EQ(get(QStringLiteral("S2"), QStringLiteral("SECOND")), QStringLiteral("two"));
    EXPECT_EQ(get(QStringLiteral("Filler0"), QStringLiteral("FIRST")), QStringLiteral("<none>"));
}

} // namespace
