// A second program writes to the table while it is rebuilt: from the rebuild's count to its end
// every write answers the busy status (84), a write tried again after the rebuild goes in, and
// nothing committed is lost, on both engines and whether the table had rows or not. A program
// that reads the table while its files are being replaced is answered 84 too, and reads its rows
// once the rebuild is over. A rebuild that meets a program keeping the table (a reader with its
// rows open, a writer in its transaction) waits for it a while, and says the table is in use when
// it is kept longer.
#include "basereconstruction.h"
#include "support/chemins.h"

#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <memory>

using namespace vora;
using gestionbdtest::lignesDe;
using gestionbdtest::s;

class RebuildHold : public BaseReconstruction {
protected:
    // The second program running one statement on the database (tests/dictionary/reconstruire).
    std::unique_ptr<QProcess> ecrire(const QString& sql, bool attendre) const
    {
        return lancer(s("ecrire"), sql, attendre);
    }

    // The second program reading the table's rows.
    std::unique_ptr<QProcess> lire(const QString& table) const
    {
        return lancer(s("lire"), table, false);
    }

    std::unique_ptr<QProcess> lancer(const QString& mode, const QString& quoi, bool attendre) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QStringList arguments{mode, emplacement_, quoi, ctx().RepertoireApplication};
        if (attendre)
            arguments << s("attendre");
        p->start(test::chemin("VORA_RECONSTRUIRE"), arguments);
        return p;
    }

    // The second program keeping the table (garder: its rows open; tenir: a write in its open
    // transaction) until it is given a line; its first answer read.
    std::unique_ptr<QProcess> garder(const QString& mode, const QString& quoi) const
    {
        std::unique_ptr<QProcess> p = lancer(mode, quoi, false);
        while (!p->canReadLine() && p->state() != QProcess::NotRunning)
            p->waitForReadyRead(1000);
        EXPECT_EQ(QString::fromLocal8Bit(p->readLine()).trimmed(), s("0"));
        return p;
    }

    // Its output once it has ended.
    static QString sortie(QProcess& p)
    {
        EXPECT_TRUE(p.waitForFinished(120000));
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildHold, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(RebuildHold, ASecondProgramsWriteWaitsForTheRebuildAndIsKept)
{
    struct Cas {
        const char* table;
        // The moment of the writes: after this statement of the rebuild (its copy), or, empty,
        // once the rows were counted.
        const char* apres;
        // On the embedded engine, the moment is this rename of the rebuild's files instead
        // ("from -> to", before it), when there is one.
        const char* avantRenommage;
        const char* refusee;   // tried once meanwhile
        const char* attente;   // tried until it goes in
        QStringList cles;      // the table's keys at the end
        const char* verifie;   // the write that was kept: "CLE NOM"
        bool lu = false;       // a read tried once meanwhile is refused too
    };
    const Cas cas[] = {
        {"DICREB01", "INSERT INTO RECTABLE", "", "INSERT INTO DICREB01 (CLE, NOM) VALUES (9, 'neuf')",
         "UPDATE DICREB01 SET NOM = 'autre' WHERE CLE = 2", {s("1"), s("2"), s("3")}, "2 autre"},
        {"DICVID01", "", "", "INSERT INTO DICVID01 (CLE) VALUES (5)", "INSERT INTO DICVID01 (CLE) VALUES (6)", {s("6")}, ""},
        // While the table's old structure is gone and the new one not yet in place.
        {"DICREB01", "DROP TABLE DICREB01", "", "INSERT INTO DICREB01 (CLE, NOM) VALUES (8, 'huit')",
         "UPDATE DICREB01 SET NOM = 'encore' WHERE CLE = 2", {s("1"), s("2"), s("3"), s("9")}, "2 encore", true},
        // While the new table takes the table's name.
        {"DICREB01", "sp_rename", "RECTABLE.MKD -> DICREB01.MKD", "INSERT INTO DICREB01 (CLE, NOM) VALUES (7, 'sept')",
         "UPDATE DICREB01 SET NOM = 'enfin' WHERE CLE = 2", {s("1"), s("2"), s("3"), s("8"), s("9")}, "2 enfin", true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.table);
        std::unique_ptr<QProcess> attente;
        QString refus, lecture;
        bool fait = false;
        const auto pendant = [&] {
            if (fait)
                return;
            fait = true;
            attente = ecrire(s(c.attente), true);
            // The waiting writer has met the rebuild's hold once before the rebuild goes on.
            while (!attente->canReadLine() && attente->state() != QProcess::NotRunning)
                attente->waitForReadyRead(1000);
            refus = sortie(*ecrire(s(c.refusee), false));
            if (c.lu)
                lecture = sortie(*lire(s(c.table)));
        };
        f().xContexteReconstruction().operation = [&](const QString&) {
            if (*c.apres == 0)
                pendant();
        };
        const bool parRenommage = !serveur && *c.avantRenommage != 0;
        injecter([&](const QString& sql, int16_t statut) {
            if (!parRenommage && *c.apres != 0 && sql.startsWith(s(c.apres)))
                pendant();
            return statut;
        });
        f().xContexteReconstruction().renommer = [&](const QString& de, const QString& vers) {
            if (parRenommage && QFileInfo(de).fileName() + s(" -> ") + QFileInfo(vers).fileName() == s(c.avantRenommage))
                pendant();
            return LIB_RenommerFic(de, vers, false);
        };
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s(c.table), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
        ASSERT_TRUE(fait);
        EXPECT_EQ(refus, s("84"));
        const QString attendue = sortie(*attente);
        EXPECT_TRUE(attendue.startsWith(s("occupé "))) << attendue.toStdString();
        EXPECT_TRUE(attendue.endsWith(s("\n0"))) << attendue.toStdString();
        EXPECT_EQ(lignesDe(s("SELECT * FROM ") + s(c.table) + s(" ORDER BY ") + s(c.table) + s("_P"), "CLE"), c.cles);
        if (*c.verifie != 0) {
            EXPECT_EQ(lignes(s(c.table)).value(1), s(c.verifie));
        }
        // Once the rebuild is over the write that was refused goes in, and the read finds the rows.
        EXPECT_EQ(sortie(*ecrire(s(c.refusee), false)), s("0"));
        if (c.lu) {
            EXPECT_EQ(lecture, s("84"));
            EXPECT_EQ(sortie(*lire(s(c.table))), s("0\n") + lignes(s(c.table)).join(u'|'));
        }
        f().xContexteReconstruction().operation = {};
        f().xContexteReconstruction().executer = {};
        f().xContexteReconstruction().renommer = {};
    }
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICVID01"), s("AJOUT")));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
}

// A program that keeps the table while the rebuild needs it whole (its hold, the drop of the old
// table) is waited for: once it lets go the rebuild goes on and succeeds, with the write kept.
TEST_P(RebuildHold, ARebuildWaitsForAProgramThatKeepsTheTable)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine a reader is not waited for by a lock";
    struct Cas {
        const char* mode;
        const char* quoi;
        const char* etape;   // the rebuild's statement that meets it
        const char* ligne2;  // DICREB01's second row at the end
    };
    const Cas cas[] = {
        {"garder", "DICREB01", "DROP TABLE DICREB01", "2 deux"},
        {"tenir", "UPDATE DICREB01 SET NOM = 'tenu' WHERE CLE = 2", "LOCK TABLE DICREB01", "2 tenu"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.mode);
        // The table back to its old structure for each case.
        ASSERT_NO_FATAL_FAILURE(modele(s("DICREB01"), s("CREATE TABLE DICREB01 USING 'DICREB01.MKD' (CLE INTEGER(4), "
                                                        "NOM CHARACTER(10), VIEUX CHARACTER(5)); CREATE UNIQUE INDEX "
                                                        "DICREB01_P ON DICREB01 (CLE)")));
        if (!LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX"))) {
            QString desc;
            ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        }
        ASSERT_NO_FATAL_FAILURE(modele(s("DICREB01"), s("CREATE TABLE DICREB01 USING 'DICREB01.MKD' (CLE INTEGER(4), "
                                                        "NOM CHARACTER(20), NOUVEAU CHARACTER(8)); CREATE UNIQUE INDEX "
                                                        "DICREB01_P ON DICREB01 (CLE)")));
        std::unique_ptr<QProcess> autre = garder(s(c.mode), s(c.quoi));
        // Let go at the first turn of events after the statement began: only a statement that
        // waits for the program lets them turn before it ends.
        bool lache = false;
        injecter([](const QString&, int16_t statut) { return statut; },
                 [&](const QString& sql) {
                     if (!lache && sql.startsWith(s(c.etape))) {
                         QTimer::singleShot(0, autre.get(), [&] {
                             lache = true;
                             autre->write("fin\n");
                         });
                     }
                     return false;
                 });
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        EXPECT_TRUE(lache);
        const QString fin = sortie(*autre);
        EXPECT_TRUE(fin == s("ferme") || fin == s("0")) << fin.toStdString();
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s(c.ligne2), s("3 trois")}));
        f().xContexteReconstruction().executer = {};
    }
}

// A program that keeps reading the table past the wait: the rebuild says the table is in use,
// naming it, and leaves it as it was; once the program is gone the rebuild succeeds.
TEST_P(RebuildHold, ATableKeptPastTheWaitIsSaidToBeInUse)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine a reader is not waited for by a lock";
    std::unique_ptr<QProcess> lecteur = garder(s("garder"), s("DICREB01"));
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 84);
    EXPECT_TRUE(desc.startsWith(s("Statut = 84 "))) << desc.toStdString();
    EXPECT_TRUE(desc.endsWith(s(" ( DICREB01 )"))) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
    EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    lecteur->write("fin\n");
    EXPECT_EQ(sortie(*lecteur), s("ferme"));
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
}
