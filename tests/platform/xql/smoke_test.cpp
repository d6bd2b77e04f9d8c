/*
 * Creates a keyed table, fills it and reads it back sorted, in the fixture's fresh database.
 */
#include "xqltest.h"

using namespace xqltest;

TEST_F(Database, CreateInsertSelect)
{
    ASSERT_EQ(run("CREATE TABLE T1 USING 'T1.MKD' (CODE CHARACTER(4), N INTEGER(2)) WITH INDEX (CODE UNIQUE)"), 0);
    ASSERT_EQ(run("INSERT INTO T1 (CODE, N) VALUES ('B', 2)"), 0);
    ASSERT_EQ(run("INSERT INTO T1 (CODE, N) VALUES ('A', 1)"), 0);
    EXPECT_EQ(run("INSERT INTO T1 (CODE, N) VALUES ('A', 3)"), xql::kDuplicateKey);
    Query q("SELECT * FROM T1 ORDER BY CODE");
    ASSERT_EQ(q.status, 0);
    // Width 4 keeps CODE and cuts off N; the refused second A must add no row.
    EXPECT_EQ(q.all(4), QStringList({"A", "B"}));
}
