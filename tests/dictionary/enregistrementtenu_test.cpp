// A rebuild meets a record held in its table as it meets a table kept by another program: it
// says the table is in use, naming it, and leaves it as it was; once the record is let go the
// rebuild goes through. The record here is the rebuilding program's own, held by a request that
// may write: the rebuild's own session meets it as another program's.
#include "basereconstruction.h"

using namespace vora;

class RebuildMeetsAHeldRecord : public BaseReconstruction {};

INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildMeetsAHeldRecord, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(RebuildMeetsAHeldRecord, TheTableIsSaidToBeInUseUntilTheRecordIsLetGo)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine a record is held by the program itself, which its own rebuild passes";
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM DICREB01 WHERE CLE = 2"), true, SQL_ECRITURE), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 84);
    EXPECT_TRUE(desc.endsWith(s(" ( DICREB01 )"))) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    LIB_FermerSQL(req);
    boites.clear();
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
}
