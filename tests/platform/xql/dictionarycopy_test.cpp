// The dictionary file replaced under its name by a copy of itself (a file sync, rsync without
// --inplace, a restore), its content unchanged, while this program holds a table or a record:
// the program logged in before and one that logs in after both meet the hold, and a hold taken
// after by the later program is met by the earlier ones.
#include "twoprograms.h"

#include <QFile>
#include <cstdio>
#include <functional>

using namespace xqltest;
using namespace xql;

namespace {

const char* kOrdered = "SELECT * FROM T ORDER BY CODE";

class DictionaryCopied : public TwoProgramsOnAFolder {
protected:
    QString dictionary() const { return folder + "FILE.DDF"; }

    // The ways a user's tools put a copy in the file's place.
    bool replaceByCopy(bool renamed) const
    {
        const QString copy = folder + "FILE.DDF.copy";
        QFile::remove(copy);
        if (!QFile::copy(dictionary(), copy))
            return false;
        if (renamed)   // cp FILE.DDF x && mv x FILE.DDF
            return std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(dictionary()).constData()) == 0;
        // rm FILE.DDF && cp x FILE.DDF
        return QFile::remove(dictionary()) && QFile::copy(copy, dictionary()) && QFile::remove(copy);
    }
};

struct Hold {
    const char* name;
    std::function<int16_t(Query&)> take;
    std::function<void(Query&)> release;
    // What another program does to the held row or table, and what it must answer.
    std::vector<std::pair<const char*, int>> refused;
};

TEST_F(DictionaryCopied, EveryProgramMeetsTheHoldsTakenBeforeAndAfter)
{
    const Hold holds[] = {
        {"table held",
         [](Query&) { return XQLHoldTable("T", true); },
         [](Query&) { XQLHoldTable("T", false); },
         {{"run INSERT INTO T VALUES ('D', 4)", kRecordLocked},
          {"run UPDATE T SET N = 9 WHERE CODE = 'A'", kRecordLocked},
          {"run DELETE FROM T WHERE CODE = 'A'", kRecordLocked},
          {"hold T", kFileLocked}}},
        {"record locked",
         [](Query& q) { QByteArray r; return q.fetch(1 + 1024, r); },
         [](Query& q) { QByteArray r; q.fetch(7, r); },
         {{"run UPDATE T SET N = 9 WHERE CODE = 'A'", kRecordLocked},
          {"run DELETE FROM T WHERE CODE = 'A'", kRecordLocked},
          {"fetch 1025", kRecordLocked}}},
    };
    for (const bool renamed : {true, false}) {
        for (const Hold& hold : holds) {
            SCOPED_TRACE(std::string(hold.name) + (renamed ? ", a copy renamed over it" : ", removed and copied back"));
            Query mine(kOrdered);
            ASSERT_EQ(hold.take(mine), 0);
            ASSERT_TRUE(replaceByCopy(renamed));
            Peer after(folder);
            for (Peer* other : {peer.get(), &after}) {
                SCOPED_TRACE(other == &after ? "logged in after" : "logged in before");
                ASSERT_EQ(other->call(QString("open ") + kOrdered), 0);
                for (const auto& [command, status] : hold.refused)
                    EXPECT_EQ(other->call(command), status) << command;
                ASSERT_EQ(other->call("free"), 0);
            }
            EXPECT_EQ(Query(kOrdered).all(4), QStringList({"A", "B", "C"}));
            EXPECT_EQ(Query("SELECT CODE FROM T WHERE N = 9").all(4), QStringList());
            hold.release(mine);

            // Taken after by the later program: met by this program and by the peer.
            ASSERT_EQ(after.call("hold T"), 0);
            EXPECT_EQ(run("INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
            EXPECT_EQ(XQLHoldTable("T", true), kFileLocked);
            EXPECT_EQ(peer->call("run INSERT INTO T VALUES ('D', 4)"), kRecordLocked);
            ASSERT_EQ(after.call("release T"), 0);
            ASSERT_EQ(after.call("open SELECT * FROM T WHERE CODE = 'B'"), 0);
            ASSERT_EQ(after.call("fetch 1025"), 0);
            EXPECT_EQ(run("DELETE FROM T WHERE CODE = 'B'"), kRecordLocked);
            EXPECT_EQ(peer->call("run DELETE FROM T WHERE CODE = 'B'"), kRecordLocked);
            ASSERT_EQ(after.call("free"), 0);

            // Let go, every program writes again.
            EXPECT_EQ(after.call("run INSERT INTO T VALUES ('D', 4)"), 0);
            EXPECT_EQ(peer->call("run DELETE FROM T WHERE CODE = 'D'"), 0);
        }
    }
}

} // namespace
