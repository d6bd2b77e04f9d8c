// A server rebuild leaves a partitioned table, and a partition of one, as they are, and says
// why, naming the table: made anew from its model, the first would lose its partitions, and
// the second's rows would leave the table it is part of.
#include "ado/recordset.h"
#include "basereconstruction.h"

class RebuildOfPartitions : public BaseReconstruction {
protected:
    // The partitions on the server, and the rows of `racine`, past the library.
    QString etat(const QString& racine) const
    {
        ado::Connection c;
        EXPECT_EQ(c.Open(pg->connectionText()), 0);
        QStringList etat;
        for (const QString& sql :
             {s("SELECT string_agg(c.relname || ' < ' || p.relname, ', ' ORDER BY c.relname) AS x FROM pg_inherits i "
                "JOIN pg_class c ON c.oid = i.inhrelid JOIN pg_class p ON p.oid = i.inhparent WHERE c.relkind IN ('r', 'p')"),
              s("SELECT string_agg(CLE || ' ' || trim(NOM), ', ' ORDER BY CLE) AS x FROM ") + racine}) {
            ado::Recordset r;
            EXPECT_EQ(r.Open(sql, &c), 0) << r.lastError().Description.toStdString();
            etat << r.fields().Item(0)->Value().toString();
        }
        return etat.join(s(" / "));
    }
};

// The embedded engine has no partitions.
INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildOfPartitions, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(RebuildOfPartitions, APartitionedTableAndAPartitionAreLeftAsTheyAre)
{
    const struct {
        const char* racine;
        QStringList creation;
    } cas[] = {
        {"DICREB01",
         {s("CREATE TABLE DICREB01 (CLE INTEGER, NOM CHARACTER(10), VIEUX CHARACTER(5)) PARTITION BY RANGE (CLE)"),
          s("CREATE TABLE DICREB01_A PARTITION OF DICREB01 FOR VALUES FROM (0) TO (2)"),
          s("CREATE TABLE DICREB01_B PARTITION OF DICREB01 FOR VALUES FROM (2) TO (100)"),
          s("CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)")}},
        {"PARENT01",
         {s("CREATE TABLE PARENT01 (CLE INTEGER, NOM CHARACTER(10), VIEUX CHARACTER(5)) PARTITION BY RANGE (CLE)"),
          s("CREATE TABLE DICREB01 PARTITION OF PARENT01 FOR VALUES FROM (0) TO (100)"),
          s("CREATE TABLE PARENT01_B PARTITION OF PARENT01 FOR VALUES FROM (100) TO (200)"),
          s("CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)"), s("CREATE UNIQUE INDEX PARENT01_P ON PARENT01 (CLE)"),
          s("INSERT INTO PARENT01 VALUES (150, 'autre', 'd')")}},
    };
    ado::Connection c;
    ASSERT_EQ(c.Open(pg->connectionText()), 0);
    for (const auto& k : cas) {
        SCOPED_TRACE(k.racine);
        ASSERT_EQ(c.Execute(s("DROP TABLE IF EXISTS DICREB01, PARENT01")), 0) << c.lastError().Description.toStdString();
        QStringList creation = k.creation;
        creation << s("INSERT INTO DICREB01 VALUES (1, 'un', 'a'), (2, 'deux', 'b'), (3, 'trois', 'c')");
        for (const QString& sql : creation)
            ASSERT_EQ(c.Execute(sql), 0) << sql.toStdString() << ": " << c.lastError().Description.toStdString();
        rouvrir();
        const QString avant = etat(QLatin1String(k.racine));
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), kStatutPartitions);
        EXPECT_TRUE(desc.endsWith(s(" ( DICREB01 )"))) << desc.toStdString();
        EXPECT_EQ(etat(QLatin1String(k.racine)), avant);
        attendreIntacte();
    }
}
