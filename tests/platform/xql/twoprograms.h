#pragma once
// Two programs on one database folder: this one and a forked peer (support/xql/peer.h), both
// logged in, on a database whose table T holds the rows A, B and C and whose table U is empty.
#include "support/xql/peer.h"
#include "xqltest.h"

#include <memory>
#include <utility>
#include <vector>

namespace xqltest {

inline const char* kTableT = "CREATE TABLE T USING 'T.MKD' (CODE CHARACTER(4), N INTEGER(2)) WITH INDEX (CODE UNIQUE)";

class TwoProgramsOnAFolder : public Database {
protected:
    // `more`: statements of a test's own, run before the peer starts.
    explicit TwoProgramsOnAFolder(std::vector<const char*> more = {}) : more_(std::move(more)) {}

    std::unique_ptr<Peer> peer;

    void SetUp() override
    {
        Database::SetUp();
        ASSERT_EQ(run(kTableT), 0);
        ASSERT_EQ(run("CREATE TABLE U USING 'U.MKD' (CODE CHARACTER(4)) WITH INDEX (CODE UNIQUE)"), 0);
        ASSERT_EQ(run("INSERT INTO T VALUES ('A', 1), ('B', 2), ('C', 3)"), 0);
        for (const char* sql : more_)
            ASSERT_EQ(run(sql), 0) << sql;
        startPeer();
    }

    void TearDown() override
    {
        peer.reset();
        Database::TearDown();
    }

    // Starts a peer (again), and logs this program in again.
    void startPeer()
    {
        // The peer is forked while this program holds no database file open.
        xql::XQLStop();
        peer = std::make_unique<Peer>(folder);
        ASSERT_TRUE(peer->started());
        ASSERT_EQ(xql::XQLLogin("", "", folder, folder, "", 0), 0);
    }

private:
    std::vector<const char*> more_;
};

} // namespace xqltest
