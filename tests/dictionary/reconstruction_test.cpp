// The rebuild of a table through RECTABLE on both engines: the rows and their values survive a
// new structure, and every failure leaves the table as it was with the rebuild's status.
#include "basereconstruction.h"
#include "ado/connection.h"
#include "ado/recordset.h"

#include <QFile>
#include <QFileInfo>

using namespace vora;
using gestionbdtest::lignesDe;
using gestionbdtest::s;

using basereconstruction::kEchecTransfert;

class Rebuild : public BaseReconstruction {};

INSTANTIATE_TEST_SUITE_P(Moteurs, Rebuild, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(Rebuild, GivesTheTableItsNewStructureKeepingEveryRowAndValue)
{
    QString desc;
    ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    EXPECT_EQ(desc, s("Succès"));
    EXPECT_EQ(f().EtatRebuild().NbEnrAvant, 3);
    EXPECT_EQ(f().EtatRebuild().NbEnrApres, 3);
    EXPECT_EQ(gestionbdtest::affiche(f().lblOperation), EntLib(1356) + s(" DIC 1.2 ") + EntLib(3550) + s(" 3"));

    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_FALSE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICREB01 ORDER BY DICREB01_P"), "NOUVEAU"), (QStringList{{}, {}, {}}));
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
    // The longer NOM takes a value the old one could not.
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE, NOM, NOUVEAU) VALUES (4, 'quatre et plus', 'n')"), true, false,
                          false),
              0);
    EXPECT_EQ(lignes().last(), s("4 quatre et plus"));
    if (!serveur) {
        // The rows are in the table's own data file; nothing else is left in the folder.
        EXPECT_TRUE(QFile::exists(emplacement_ + s("DICREB01.MKD")));
        EXPECT_FALSE(QFile::exists(emplacement_ + s("RECTABLE.MKD")));
        EXPECT_FALSE(QFile::exists(emplacement_ + s("DICREB01.MKD.SAV")));
    }

    // The key index keeps its name: the table rebuilds again.
    ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    EXPECT_EQ(lignes().size(), 4);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The indexes keep the names their model gives them, whether the rows were copied or the empty
// table was created again: a later opening orders by them.
TEST_P(Rebuild, TheIndexesKeepTheNamesOfTheModel)
{
    struct Cas {
        const char* table;
        const char* index;
        const char* champs;
        QStringList cles; // CLE in the order of the index
    };
    const Cas cas[] = {
        {"DICREB01", "DICREB01_X1", "NOM", {s("2"), s("3"), s("1")}},
        {"DICVID01", "DICVID01_X1", "AJOUT", {}},
    };
    for (const Cas& c : cas) {
        QString desc;
        ASSERT_EQ(f().ReconstruireTable(s(c.table), desc), 0) << c.table << ": " << desc.toStdString();
    }
    f().UnloadForm();
    QString nom = s("BASE");
    LIB_FermerBD(nom);
    ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(LIB_ChampsIndex(s(c.index)), s(c.champs));
        EXPECT_EQ(LIB_ChampsIndex(s(c.table) + s("_P")), s("CLE"));
        EXPECT_EQ(lignesDe(s("SELECT * FROM ") + s(c.table) + s(" ORDER BY ") + s(c.index), "CLE"), c.cles);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(Rebuild, AnEmptyTableIsCreatedAgain)
{
    QString desc;
    ASSERT_EQ(f().ReconstruireTable(s("DICVID01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICVID01"), s("AJOUT")));
    EXPECT_EQ(f().EtatRebuild().NbEnrApres, 0);
}

TEST_P(Rebuild, RefusesWhatItCannotRebuild)
{
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICABS01"), desc), 204);
    EXPECT_EQ(f().ReconstruireTable(s("VORDES01"), desc), -4);
    EXPECT_EQ(desc, s("Erreur, Table non défini dans la MRD"));
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01 --"), desc), -15);
}

// A table named in small letters, or in mixed case, is the table: the upkeep creates, rebuilds
// and drops it from its model as when its name is in capitals.
TEST_P(Rebuild, ATableNamedInSmallLettersIsTheTable)
{
    QString desc;
    ASSERT_EQ(f().ReconstruireTable(s("dicreb01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE) VALUES (1)"), false, false, false), 0);
    ASSERT_EQ(f().CreerTable(s("Dicnew01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICNEW01"), s("MONTANT")));
    EXPECT_EQ(f().SupprimerTable(s("dicold01")), 0);
    EXPECT_FALSE(LIB_ExisteDansDDF(s("DICOLD01")));
    const QString journal = racine.filePath(s("Conversion.Txt"));
    EXPECT_EQ(f().Conversion(QString(), s(" dicvid01 "), QString(), journal, nullptr, false), 0);
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICVID01"), s("AJOUT")));
}

TEST_P(Rebuild, ALostRowLeavesTheTableAsItWas)
{
    injecter([](const QString& sql, int16_t statut) {
        if (statut == 0 && sql.startsWith(s("INSERT INTO RECTABLE")))
            LIB_ExecSQL(s("DELETE FROM RECTABLE WHERE CLE = 2"), true, false, false);
        return statut;
    });
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
    EXPECT_EQ(desc, kEchecTransfert);
    EXPECT_EQ(f().EtatRebuild().NbEnrApres, 2);
    attendreIntacte();
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
}

TEST_P(Rebuild, AnIndexThatFailsLeavesTheTableAsItWas)
{
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICIDX01"), desc), -7);
    // The server creates the indexes one by one and names the failing one's statement; the
    // embedded engine creates them with the table, whose statement is named.
    if (serveur) {
        EXPECT_TRUE(desc.startsWith(kEchecTransfert + s(" ( CREATE INDEX DICIDX01_X1 ON DICIDX01 (PASLA)( Statut = ")))
            << desc.toStdString();
    } else {
        EXPECT_TRUE(desc.startsWith(kEchecTransfert + s(" ( CREATE TABLE DICIDX01 "))) << desc.toStdString();
    }
    EXPECT_EQ(lignes(s("DICIDX01")), QStringList{s("1 un")});
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
}

TEST_P(Rebuild, AReplacementThatFailsAfterTheDropPutsTheTableBack)
{
    // The drop runs, then is reported failed: the table comes back with its rows.
    injecter([](const QString& sql, int16_t statut) { return sql == s("DROP TABLE DICREB01") && statut == 0 ? -1 : statut; });
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7) << textes().join(u'\n').toStdString();
    attendreIntacte();
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
    if (!serveur) {
        EXPECT_FALSE(QFile::exists(emplacement_ + s("DICREB01.MKD.SAV")));
    }

    // The rename after the drop fails: on the server the drop is rolled back; on the embedded
    // engine the table's data file cannot be set aside, so nothing was dropped.
    f().xContexteReconstruction().executer = {};
    if (serveur) {
        injecter([](const QString&, int16_t statut) { return statut; },
                 [](const QString& sql) { return sql.startsWith(s("sp_rename")); });
    } else {
        f().xContexteReconstruction().renommer = [](const QString& de, const QString& vers) {
            return de.endsWith(s("DICREB01.MKD")) ? 75 : LIB_RenommerFic(de, vers, false);
        };
    }
    boites.clear();
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
    attendreIntacte();
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));

    // Everything back in place: the rebuild goes through.
    f().xContexteReconstruction().executer = {};
    f().xContexteReconstruction().renommer = {};
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    EXPECT_EQ(lignes().size(), 3);
}

TEST_P(Rebuild, ARECTABLEHoldingRowsIsNeverDropped)
{
    ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE RECTABLE USING 'RECTABLE.MKD' (CLE INTEGER(4))"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO RECTABLE VALUES (7)"), true, false, false), 0);
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
    EXPECT_EQ(desc, kEchecTransfert + s(" ( RECTABLE )"));
    attendreIntacte();
    EXPECT_EQ(lignesDe(s("SELECT * FROM RECTABLE"), "CLE"), QStringList{s("7")});

    // An empty one is dropped and the rebuild goes on.
    ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM RECTABLE"), true, false, false), 0);
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
}

// On the embedded engine the last step, RECTABLE's data file taking the table's name, comes
// after the table's new definition: when it fails RECTABLE keeps the rows, and the next rebuild,
// of any table, first settles the one left half done: the rows become the table's again.
TEST_P(Rebuild, RowsLeftInRECTABLEAfterTheDropStayThere)
{
    if (serveur)
        GTEST_SKIP() << "the server renames in one transaction";
    f().xContexteReconstruction().renommer = [](const QString& de, const QString& vers) {
        return de.endsWith(s("RECTABLE.MKD")) ? 75 : LIB_RenommerFic(de, vers, false);
    };
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
    QStringList cles = lignesDe(s("SELECT * FROM RECTABLE"), "CLE");
    cles.sort();
    EXPECT_EQ(cles, (QStringList{s("1"), s("2"), s("3")}));
    EXPECT_TRUE(QFile::exists(emplacement_ + s("DICREB01.MKD.SAV")));
    f().xContexteReconstruction().renommer = {};
    EXPECT_EQ(f().ReconstruireTable(s("DICVID01"), desc), 0) << desc.toStdString();
    EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
    EXPECT_FALSE(QFile::exists(emplacement_ + s("DICREB01.MKD.SAV")));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
}

TEST_P(Rebuild, ACopyThatFailsLeavesTheTableAsItWas)
{
    // The new model makes NOM unique; two rows share one.
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICDUP01"), desc), -7);
    EXPECT_EQ(lignes(s("DICDUP01")), (QStringList{s("1 pareil"), s("2 pareil")}));
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("RECTABLE"), info));
}

// A table whose data file ends in ".TAB" keeps it: only the definition is renewed around it
// (embedded engine); the server has no such tables.
TEST_P(Rebuild, ATabTableKeepsItsDataFile)
{
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORSYS01 VALUES ('DIC', 'DICTAB01', '0001', '0002', '0003', "
                            "'CREATE TABLE DICTAB01 USING ''DICTAB01.TAB'' (CLE INTEGER(4), NOM CHARACTER(10)); "
                            "CREATE UNIQUE INDEX DICTAB01_P ON DICTAB01 (CLE)')"),
                          true, false, false),
              0);
    QString desc;
    ASSERT_NO_FATAL_FAILURE(creerTableTab());
    // The key index joins the data layer's index dictionary at the opening.
    ASSERT_NO_FATAL_FAILURE(rouvrir());

    QStringList renommes;
    f().xContexteReconstruction().renommer = [&renommes](const QString& de, const QString& vers) {
        renommes << QFileInfo(de).fileName() + s(" > ") + QFileInfo(vers).fileName();
        return LIB_RenommerFic(de, vers, false);
    };
    const int16_t statut = f().ReconstruireTable(s("DICTAB01"), desc);
    if (serveur) {
        EXPECT_EQ(statut, -7);
    } else {
        ASSERT_EQ(statut, 0) << desc.toStdString() << textes().join(u'\n').toStdString();
        EXPECT_EQ(f().EtatRebuild().NbEnrApres, 2);
        // Set aside under RECTABLE's name while the definition is made again, then back.
        EXPECT_EQ(renommes, (QStringList{s("DICTAB01.TAB > RECTABLE.TAB"), s("RECTABLE.TAB > DICTAB01.TAB")}));
        EXPECT_FALSE(QFile::exists(emplacement_ + s("RECTABLE.TAB")));
    }
    EXPECT_EQ(lignes(s("DICTAB01")), (QStringList{s("1 un"), s("2 deux")}));
}

// A RECTABLE that an earlier version's rebuild of the table left on the server (a whole copy of
// its rows in the new structure) is dropped by the next rebuild; one that is not such a copy is
// named and kept. The embedded engine keeps any RECTABLE holding rows: its own rebuilds settle
// theirs at the next login.
TEST_P(Rebuild, ARECTABLELeftByAnEarlierRebuildOfTheTableIsDroppedOnTheServer)
{
    struct Cas {
        QStringList lignes;
        bool copie;   // a whole copy of DICREB01's rows
    };
    const Cas cas[] = {{{s("(1, 'un')"), s("(2, 'deux')")}, false},
                       {{s("(1, 'un')"), s("(2, 'deux')"), s("(3, 'trois')")}, true}};
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.lignes.size());
        ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE RECTABLE USING 'RECTABLE.MKD' (CLE INTEGER(4), NOM CHARACTER(20), "
                                "NOUVEAU CHARACTER(8))"),
                              true, false, false),
                  0);
        for (const QString& valeurs : c.lignes)
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO RECTABLE (CLE, NOM) VALUES ") + valeurs, true, false, false), 0);
        QString desc;
        const int16_t statut = f().ReconstruireTable(s("DICREB01"), desc);
        if (serveur && c.copie) {
            EXPECT_EQ(statut, 0) << desc.toStdString();
            EXPECT_FALSE(LIB_ExisteDansDDF(s("RECTABLE")));
            EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
            EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        } else {
            EXPECT_EQ(statut, -7);
            EXPECT_EQ(desc, kEchecTransfert + s(" ( RECTABLE )"));
            attendreIntacte();
            EXPECT_EQ(lignesDe(s("SELECT * FROM RECTABLE"), "CLE").size(), c.copie ? 3 : 2);
            ASSERT_EQ(LIB_ExecSQL(s("DROP TABLE RECTABLE"), true, false, false), 0);
        }
    }
}

// The comments the server keeps with a table, given by another tool, stay with the rebuilt table:
// its own (none when it has none, never the mark of the copy it was made from) and those of the
// columns it keeps; a new column has none.
TEST_P(Rebuild, TheRebuiltTableKeepsItsCommentsOnTheServer)
{
    if (!serveur)
        GTEST_SKIP() << "the embedded engine keeps no comment with a table";
    struct Cas {
        QVariant table;
        QVariant nom;
    };
    const Cas cas[] = {
        {s("Clients d'ici"), s("Nom \"usuel\"")},
        {QVariant(), QVariant()},
        {s("Été à 5 € — 日本"), s("Désignation")},
    };
    ado::Connection outil;
    ASSERT_EQ(outil.Open(pg->connectionText()), 0) << outil.lastError().Description.toStdString();
    // A comment as a literal of the server: NULL for none.
    const auto commentaire = [](const QVariant& texte) {
        return texte.isNull() ? s("NULL") : u'\'' + texte.toString().replace(u'\'', s("''")) + u'\'';
    };
    // The table's, NOM's and NOUVEAU's.
    const auto lus = [&outil, &commentaire] {
        ado::Recordset rs;
        EXPECT_EQ(rs.Open(s("SELECT obj_description(c.oid, 'pg_class'), "
                            "(SELECT col_description(c.oid, a.attnum) FROM pg_attribute a WHERE a.attrelid = c.oid "
                            "AND a.attname = 'nom'), "
                            "(SELECT col_description(c.oid, a.attnum) FROM pg_attribute a WHERE a.attrelid = c.oid "
                            "AND a.attname = 'nouveau') FROM pg_class c WHERE c.oid = 'dicreb01'::regclass"),
                          &outil),
                  0);
        QStringList l;
        for (int i = 0; i < 3; ++i)
            l << commentaire(rs.fields().Item(i)->Value());
        return l;
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(commentaire(c.table).toStdString());
        ASSERT_EQ(outil.Execute(s("COMMENT ON TABLE DICREB01 IS ") + commentaire(c.table)), 0);
        ASSERT_EQ(outil.Execute(s("COMMENT ON COLUMN DICREB01.NOM IS ") + commentaire(c.nom)), 0);
        QString desc;
        ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_EQ(lus(), (QStringList{commentaire(c.table), commentaire(c.nom), s("NULL")}));
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The rows of a ".TAB" table that cannot take their file's name back after the renewal stay in
// the file set aside, and the rebuild fails naming it, after a new definition that failed or one
// that was made (embedded engine).
TEST_P(Rebuild, ATabTableWhoseRowsCannotGetTheirNameBackIsNamedInTheJournal)
{
    if (serveur)
        GTEST_SKIP() << "the server has no table kept in its own file";
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORSYS01 VALUES ('DIC', 'DICTAB01', '0001', '0002', '0003', '')"), true, false, false), 0);
    ASSERT_NO_FATAL_FAILURE(creerTableTab());
    ASSERT_NO_FATAL_FAILURE(rouvrir());

    struct Cas {
        const char* index;     // after the key's
        const char* enFaute;   // in the journal before the file
    };
    const Cas cas[] = {
        {"CREATE INDEX DICTAB01_X1 ON DICTAB01 (PASLA)", "CREATE TABLE DICTAB01 "},
        {"CREATE INDEX DICTAB01_X1 ON DICTAB01 (NOM)", ""},
    };
    const QString tab = emplacement_ + s("DICTAB01.TAB");
    const QString tempo = emplacement_ + s("RECTABLE.TAB");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.index);
        ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORSYS01 SET REQUETE = 'CREATE TABLE DICTAB01 USING ''DICTAB01.TAB'' (CLE INTEGER(4), "
                                "NOM CHARACTER(10)); CREATE UNIQUE INDEX DICTAB01_P ON DICTAB01 (CLE); ")
                                  + s(c.index) + s("' WHERE NOMTABLEBD = 'DICTAB01'"),
                              true, false, false),
                  0);
        f().xContexteReconstruction().renommer = [](const QString& de, const QString& vers) {
            return de.endsWith(s("RECTABLE.TAB")) ? 75 : LIB_RenommerFic(de, vers, false);
        };
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICTAB01"), desc), -7);
        EXPECT_TRUE(desc.startsWith(kEchecTransfert + s(" ( ") + s(c.enFaute))) << desc.toStdString();
        EXPECT_TRUE(desc.endsWith(s("RECTABLE.TAB -> DICTAB01.TAB( Statut = 75 ) )"))) << desc.toStdString();
        EXPECT_TRUE(QFile::exists(tempo));
        // A person puts the rows back; the table then reads them again.
        f().xContexteReconstruction().renommer = {};
        QFile::remove(tab);
        ASSERT_TRUE(QFile::rename(tempo, tab));
        EXPECT_EQ(lignes(s("DICTAB01")), (QStringList{s("1 un"), s("2 deux")}));
    }
}
