// A second program writes to the table while it is rebuilt: from the rebuild's count to its end
// every write answers the busy status (84), a write tried again after the rebuild goes in, and
// nothing committed is lost, on both engines and whether the table had rows or not. A program
// that reads the table while its files are being replaced is answered 84 too, and reads its rows
// once the rebuild is over.
#include "basereconstruction.h"
#include "support/chemins.h"

#include <QFileInfo>
#include <QProcess>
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
