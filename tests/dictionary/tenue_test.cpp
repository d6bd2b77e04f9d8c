// A second program writes to the table while it is rebuilt: from the rebuild's count to its end
// every write answers the busy status (84), a write tried again after the rebuild goes in, and
// nothing committed is lost, on both engines and whether the table had rows or not. A program
// that reads the table while its files are being replaced is answered 84 too, and reads its rows
// once the rebuild is over: never an empty table. Another program's change of the table's
// definition waits as its writes do, and the rebuilding program's own writes of the table are
// refused. A rebuild killed, or whose swap failed, is settled by the first program that meets
// its table, and by the next rebuild before it starts; two rebuilds at once: the second says so. A rebuild that meets a program
// keeping the table (a reader with its rows open, a writer in its transaction) waits for it a
// while, and says the table is in use when it is kept longer.
#include "basereconstruction.h"
#include "core/fichiers.h"
#include "database/apiado.h"
#include "database/essais.h"
#include "database/transactions.h"
#include "support/processes/usagers.h"
#include "support/chemins.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <pwd.h>
#include <sys/stat.h>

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

    // The second program rebuilding a table, with these variables in its environment.
    std::unique_ptr<QProcess> reconstruireAilleurs(const QString& table, const QList<std::pair<QString, QString>>& variables) const
    {
        auto p = std::make_unique<QProcess>();
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [nom, valeur] : variables)
            env.insert(nom, valeur);
        p->setProcessEnvironment(env);
        p->start(test::chemin("VORA_RECONSTRUIRE"), {s("reconstruire"), emplacement_, table, ctx().RepertoireApplication});
        return p;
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

    // Its output once it has ended (it may have ended already, while the rebuild turned events:
    // then there is nothing to wait for).
    static QString sortie(QProcess& p)
    {
        EXPECT_TRUE(p.state() == QProcess::NotRunning || p.waitForFinished(120000));
        return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
    }

    // A second program that stays logged in and reads the table when asked (its modes "ouvrir",
    // "suite", "lire"): the status, and the rows after a 0 of a whole read.
    class Lecteur {
    public:
        explicit Lecteur(std::unique_ptr<QProcess> p) : p_(std::move(p)) {}
        ~Lecteur()
        {
            p_->closeWriteChannel();
            p_->waitForFinished(60000);
        }
        Lecteur(const Lecteur&) = delete;
        Lecteur& operator=(const Lecteur&) = delete;

        QString ligne()
        {
            while (!p_->canReadLine())
                if (!p_->waitForReadyRead(120000))
                    return s("no answer");
            return QString::fromLocal8Bit(p_->readLine()).trimmed();
        }

        QString demander(const char* quoi)
        {
            p_->write(QByteArray(quoi) + '\n');
            const QString statut = ligne();
            return statut == s("0") && qstrcmp(quoi, "ouvrir") != 0 ? statut + u'\n' + ligne() : statut;
        }

    private:
        std::unique_ptr<QProcess> p_;
    };

    std::unique_ptr<Lecteur> lecteur() const
    {
        auto l = std::make_unique<Lecteur>(lancer(s("lecteur"), s("DICREB01"), false));
        EXPECT_EQ(l->ligne(), s("prêt"));
        return l;
    }

    // The status of this program's read of the table (0 when every row was read).
    static int16_t statutLecture()
    {
        int16_t req = REQNULL;
        int16_t st = LIB_OuvrirSQL(req, s("SELECT * FROM DICREB01 ORDER BY DICREB01_P"), false);
        for (int16_t op = SQL_PREMIER; st == 0; op = SQL_SUIVANT)
            st = LIB_LireSQL(req, op, SQL_NOLOCK, false);
        LIB_FermerSQL(req);
        return st == 9 ? 0 : st;
    }

    static int16_t ecrireIci(const char* sql) { return LIB_ExecSQL(s(sql), false, false, false); }

    static QString rangees() { return s("0\n1 un|2 deux|3 trois"); }

    // Once the rebuild's statement holding `etape` has begun, at the first turn of events (only a
    // statement that waits for another program lets them turn before it ends): a third program
    // reads the table into `lu`, then `ensuite` runs.
    void lireEnAttente(const char* etape, QObject* contexte, QString& lu, std::function<void()> ensuite = {})
    {
        auto vu = std::make_shared<bool>(false);
        injecter([](const QString&, int16_t statut) { return statut; },
                 [=, this, &lu](const QString& sql) {
                     if (!*vu && sql.contains(s(etape))) {
                         *vu = true;
                         QTimer::singleShot(0, contexte, [=, this, &lu] {
                             lu = sortie(*lire(s("DICREB01")));
                             if (ensuite)
                                 ensuite();
                         });
                     }
                     return false;
                 });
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

// A folder that two users share (folders 0777, files 0666) while this program's umask is 022:
// the table's file made again by a rebuild here keeps the owner, group and mode of the file it
// replaces, and the other user's program writes the table after the rebuild as before.
TEST_P(RebuildHold, AnotherUsersProgramWritesATableRebuiltHere)
{
    if (serveur)
        GTEST_SKIP() << "the server keeps no file of a table's own";
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs the other program as another user (nobody), which needs root";
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        GTEST_SKIP() << "no user nobody to run the other program as";
    ASSERT_EQ(::chmod(QFile::encodeName(racine.path()).constData(), 0777), 0);
    QDirIterator tout(racine.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (tout.hasNext()) {
        const QString chemin = tout.next();
        ASSERT_EQ(::chmod(QFile::encodeName(chemin).constData(), tout.fileInfo().isDir() ? 0777 : 0666), 0) << chemin.toStdString();
    }
    const QByteArray fichier = QFile::encodeName(QDir(emplacement_).filePath(s("DICREB01.MKD")));
    ASSERT_EQ(::chown(fichier.constData(), nobody->pw_uid, nobody->pw_gid), 0);
    struct stat avant = {};
    ASSERT_EQ(::stat(fichier.constData(), &avant), 0);

    const mode_t masque = ::umask(022);
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    ::umask(masque);
    struct stat apres = {};
    ASSERT_EQ(::stat(fichier.constData(), &apres), 0);
    EXPECT_NE(apres.st_ino, avant.st_ino);   // the file was made again
    EXPECT_EQ(apres.st_uid, avant.st_uid);
    EXPECT_EQ(apres.st_gid, avant.st_gid);
    EXPECT_EQ(apres.st_mode, avant.st_mode);

    QProcess autre;
    autre.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const QString bibliotheques = test::librariesForEveryone();
    ASSERT_FALSE(bibliotheques.isEmpty());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(s("LD_LIBRARY_PATH"), bibliotheques);
    autre.setProcessEnvironment(env);
    autre.start(s("setpriv"), {s("--reuid=%1").arg(nobody->pw_uid), s("--regid=%1").arg(nobody->pw_gid), s("--clear-groups"),
                               test::chemin("VORA_RECONSTRUIRE"), s("ecrire"), emplacement_,
                               s("UPDATE DICREB01 SET NOM = 'autre' WHERE CLE = 2"), ctx().RepertoireApplication});
    EXPECT_EQ(sortie(autre), s("0"));
    EXPECT_EQ(lignes(s("DICREB01")).value(1), s("2 autre"));
}

// A program that keeps the table while the rebuild needs it whole (a lock against the rebuild's
// hold or against the drop of the old table; a held record: enregistrementtenu_test) is waited
// for: once it lets go the rebuild goes on and succeeds, with the write kept. Meanwhile every
// other program reads the table as before, even while the keeper's transaction has written it:
// the waiting rebuild holds none of them back.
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
        {"tenir", "SELECT * FROM DICREB01", "LOCK TABLE DICREB01 IN ACCESS EXCLUSIVE", "2 deux"},
        {"tenir", "UPDATE DICREB01 SET NOM = 'tenu' WHERE CLE = 2", "LOCK TABLE DICREB01 IN SHARE ROW EXCLUSIVE", "2 tenu"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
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
        bool lache = false;
        QString lu;
        lireEnAttente(c.etape, autre.get(), lu, [&] {
            lache = true;
            autre->write("fin\n");
        });
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        EXPECT_TRUE(lache);
        EXPECT_EQ(lu, rangees());
        const QString fin = sortie(*autre);
        EXPECT_TRUE(fin == s("ferme") || fin == s("0")) << fin.toStdString();
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s(c.ligne2), s("3 trois")}));
        f().xContexteReconstruction().executer = {};
    }
}

// A program that keeps the table past the wait (a read in a transaction it keeps open): the
// rebuild says the table is in use, naming it, and leaves it as it was, and every other
// program read the table all along; once the program's transaction ends the rebuild succeeds.
TEST_P(RebuildHold, ATableKeptPastTheWaitIsSaidToBeInUse)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine a reader is not waited for by a lock";
    std::unique_ptr<QProcess> lecteur = garder(s("tenir"), s("SELECT * FROM DICREB01"));
    QString lu;
    lireEnAttente("LOCK TABLE DICREB01 IN ACCESS EXCLUSIVE", lecteur.get(), lu);
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 84);
    f().xContexteReconstruction().executer = {};
    EXPECT_EQ(lu, rangees());
    EXPECT_TRUE(desc.startsWith(s("Statut = 84 "))) << desc.toStdString();
    EXPECT_TRUE(desc.endsWith(s(" ( DICREB01 )"))) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
    EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    lecteur->write("fin\n");
    EXPECT_EQ(sortie(*lecteur), s("0"));
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
}

// Between the new definition's commit and the swap the table's name stands for a new, empty file:
// a program logged in before, a read begun before and a program that logs in then get 84.
TEST_P(RebuildHold, ReadersGetTheRowsOrBusyNeverAnEmptyTable)
{
    if (serveur)
        GTEST_SKIP() << "the server's rebuild exchanges no files: its readers read the rows all along";
    const auto avant = lecteur();
    ASSERT_EQ(avant->demander("ouvrir"), s("0"));
    QString suite, lecture, nouveau;
    bool fait = false;
    f().xContexteReconstruction().supprimer = [&](const QString& fichier) {
        if (!fait && QFileInfo(fichier).fileName() == s("DICREB01.MKD")) {
            fait = true;
            suite = avant->demander("suite");
            lecture = avant->demander("lire");
            nouveau = sortie(*lire(s("DICREB01")));
        }
        return LIB_SupprimerFichier(fichier, false);
    };
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    f().xContexteReconstruction().supprimer = {};
    ASSERT_TRUE(fait);
    // The read begun before ends with the rows it began with, or 84.
    EXPECT_TRUE(suite == s("84") || suite == rangees()) << suite.toStdString();
    EXPECT_EQ(lecture, s("84"));
    EXPECT_EQ(nouveau, s("84"));
    EXPECT_EQ(avant->demander("lire"), rangees());
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
}

// During the copy another program's change of the table's definition answers 84 and changes
// nothing; tried again after the rebuild it goes in.
TEST_P(RebuildHold, AnotherProgramsChangeOfDefinitionWaitsForTheRebuild)
{
    const char* changements[] = {"CREATE INDEX DICREB01_X9 ON DICREB01 (NOM)", "DROP TABLE DICREB01"};
    QStringList refus;
    injecter([&](const QString& sql, int16_t statut) {
        if (sql.startsWith(s("INSERT INTO RECTABLE")) && refus.isEmpty())
            for (const char* c : changements)
                refus << sortie(*ecrire(s(c), false));
        return statut;
    });
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    f().xContexteReconstruction().executer = {};
    EXPECT_EQ(refus, (QStringList{s("84"), s("84")}));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_EQ(sortie(*ecrire(s(changements[0]), false)), s("0"));   // it was never made
}

// The program that runs the rebuild writes the table meanwhile (a timer after the copy, the
// call-back): refused, and nothing it tried is lost or half there.
TEST_P(RebuildHold, TheRebuildingProgramsOwnWritesAreRefused)
{
    int16_t apresCopie = -1, rappel = -1;
    injecter([&](const QString& sql, int16_t statut) {
        if (sql.startsWith(s("INSERT INTO RECTABLE")) && apresCopie < 0) {
            // On the server the timer fires in the progress refresh of the indexes that follow.
            if (serveur)
                QTimer::singleShot(0, [&] { apresCopie = ecrireIci("UPDATE DICREB01 SET NOM = 'perdu' WHERE CLE = 2"); });
            else
                apresCopie = ecrireIci("UPDATE DICREB01 SET NOM = 'perdu' WHERE CLE = 2");
        }
        return statut;
    });
    f().xContexteReconstruction().verdict = [&](const QString&) {
        rappel = ecrireIci("INSERT INTO DICREB01 (CLE, NOM) VALUES (8, 'huit')");
        return int16_t(0);
    };
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    f().xContexteReconstruction().executer = {};
    f().xContexteReconstruction().verdict = {};
    EXPECT_EQ(apresCopie, 84);
    EXPECT_EQ(rappel, 84);
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_EQ(ecrireIci("UPDATE DICREB01 SET NOM = 'ensuite' WHERE CLE = 2"), 0);
    EXPECT_EQ(lignes().value(1), s("2 ensuite"));
}

// The call-back's writes of the table, however a statement names it (quoted, with its schema,
// behind a WITH), meet the rebuild's hold as another program's would and change nothing; a
// prepared transaction in the call-back takes nothing of the rebuild's with it. The rebuild
// succeeds with every row, and the table takes writes again after it.
TEST_P(RebuildHold, TheCallBacksWritesMeetTheHoldWhateverTheirSpelling)
{
    const char* const instructions[] = {
        "UPDATE \"dicreb01\" SET NOM = 'propre' WHERE CLE = 2",
        "UPDATE public.DICREB01 SET NOM = 'propre' WHERE CLE = 2",
        "UPDATE ONLY DICREB01 SET NOM = 'propre'",
        "INSERT INTO public.DICREB01 (CLE, NOM) VALUES (77, 'propre')",
        "WITH x AS (SELECT 1) UPDATE DICREB01 SET NOM = 'propre'",
        "DELETE FROM \"dicreb01\" WHERE CLE = 1",
        "PREPARE TRANSACTION 'vora_rappel'",
    };
    for (const char* sql : instructions) {
        SCOPED_TRACE(sql);
        const bool ecriture = !QByteArray(sql).startsWith("PREPARE");
        if (!serveur && (!ecriture || QByteArray(sql).contains("public.") || QByteArray(sql).contains("ONLY")))
            continue;   // the server's own forms
        int16_t rappel = -2;
        f().xContexteReconstruction().verdict = [&](const QString&) {
            rappel = ecrireIci(sql);
            return int16_t(0);
        };
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        f().xContexteReconstruction().verdict = {};
        // The embedded engine refuses these forms, or answers 84.
        if (ecriture && serveur) {
            EXPECT_EQ(rappel, 84);
        } else if (ecriture) {
            EXPECT_NE(rappel, 0);
        }
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
        EXPECT_EQ(sortie(*ecrire(s("UPDATE DICREB01 SET NOM = 'deux' WHERE CLE = 2"), false)), s("0"));
        if (serveur) {
            EXPECT_EQ(lignesDe(s("SELECT COUNT(*) AS N FROM pg_prepared_xacts"), "N"), QStringList{s("0")});
            EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
        }
        boites.clear();
    }
}

// A rebuild killed between its new definition's commit and the swap, or whose swap failed,
// leaves a hold whose holder is gone while the table's name stands for an empty file: no program
// gets an empty table, and the first program already logged in that meets it settles it there,
// with every row, no login needed: its reads and writes, and every other program's, go on.
TEST_P(RebuildHold, AnUnsettledRebuildIsSettledWhereAProgramAlreadyLoggedInMeetsIt)
{
    if (serveur)
        GTEST_SKIP() << "the server's rebuild is one transaction: a kill or a failure leaves nothing to settle";
    for (const bool tue : {true, false}) {
        SCOPED_TRACE(tue ? "killed" : "swap failed");
        const auto avant = lecteur();
        if (tue) {
            std::unique_ptr<QProcess> p = reconstruireAilleurs(s("DICREB01"), {{s("VORA_TUER_AVANT_SUPPRESSION"), s("DICREB01.MKD")}});
            EXPECT_TRUE(sortie(*p).startsWith(s("tué avant")));
            EXPECT_EQ(p->exitStatus(), QProcess::CrashExit);
        } else {
            f().xContexteReconstruction().renommer = [](const QString& de, const QString& vers) -> int32_t {
                if (QFileInfo(de).fileName() == s("RECTABLE.MKD") && QFileInfo(vers).fileName() == s("DICREB01.MKD"))
                    return 75;
                return LIB_RenommerFic(de, vers, false);
            };
            QString desc;
            EXPECT_NE(f().ReconstruireTable(s("DICREB01"), desc), 0);
            f().xContexteReconstruction().renommer = {};
        }
        // Nobody logs in from here on. The program logged in before meets the hold and settles it.
        EXPECT_EQ(avant->demander("lire"), rangees());
        EXPECT_FALSE(QFileInfo::exists(emplacement_ + s("/RECTABLE.JNL")));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_EQ(statutLecture(), 0);
        EXPECT_EQ(ecrireIci("INSERT INTO DICREB01 (CLE, NOM) VALUES (9, 'neuf')"), 0);
        EXPECT_EQ(avant->demander("lire"), rangees() + s("|9 neuf"));
        ASSERT_EQ(ecrireIci("DELETE FROM DICREB01 WHERE CLE = 9"), 0);
    }
}

// A program logged in from the start rebuilds the table after another program's rebuild of it
// was killed, at any step: it settles the other's first, then rebuilds with every row.
TEST_P(RebuildHold, ARebuildAfterAKilledOneSettlesItFirstAndKeepsEveryRow)
{
    if (serveur)
        GTEST_SKIP() << "the server's rebuild is one transaction: a kill leaves nothing to settle";
    struct Cas {
        const char* nom;
        const char* variable;
        const char* valeur;
    };
    const Cas cas[] = {
        {"after the copy", "VORA_TUER_APRES_INSTRUCTION", "2"},
        {"after the old definition's drop", "VORA_TUER_APRES_INSTRUCTION", "3"},
        {"in the swap", "VORA_TUER_AVANT_SUPPRESSION", "DICREB01.MKD"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        std::unique_ptr<QProcess> p = reconstruireAilleurs(s("DICREB01"), {{s(c.variable), s(c.valeur)}});
        const QString tue = sortie(*p);
        EXPECT_EQ(p->exitStatus(), QProcess::CrashExit) << tue.toStdString();
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
        EXPECT_EQ(QDir(emplacement_).entryList({s("RECTABLE*"), s("*.SAV")}, QDir::Files), QStringList());
        // Another program reads them too.
        EXPECT_EQ(sortie(*lire(s("DICREB01"))), rangees());
    }
}

// Two programs rebuild two tables at once: RECTABLE (and the embedded engine's journal) is one
// per database, so the second is refused (at once, or on the server past the jobs' lock wait),
// saying that another rebuild runs, with its own table untouched; once the first is over it goes
// through.
TEST_P(RebuildHold, ASecondRebuildAtOnceSaysAnotherRunsAndNamesIt)
{
    ASSERT_NO_FATAL_FAILURE(modele(s("DICIDX01"), s("CREATE TABLE DICIDX01 USING 'DICIDX01.MKD' (CLE INTEGER(4), "
                                                    "NOM CHARACTER(12)); CREATE UNIQUE INDEX DICIDX01_P ON DICIDX01 (CLE)")));
    QString autre;
    injecter([&](const QString& sql, int16_t statut) {
        if (autre.isEmpty() && sql.startsWith(s("INSERT INTO RECTABLE")))
            autre = sortie(*reconstruireAilleurs(s("DICIDX01"), {}));
        return statut;
    });
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    f().xContexteReconstruction().executer = {};
    // The server's second rebuild waits for the first as for a held table, then says so; only
    // the embedded engine's journal names the other's table.
    EXPECT_EQ(autre, s("-17 Erreur, une autre reconstruction est en cours ( ") + s(serveur ? "RECTABLE" : "DICREB01") + s(" )"));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    EXPECT_EQ(lignes(s("DICIDX01")), QStringList{s("1 un")});
    EXPECT_TRUE(sortie(*reconstruireAilleurs(s("DICIDX01"), {})).startsWith(s("0 Succès :        1")));
    EXPECT_EQ(lignes(s("DICIDX01")), QStringList{s("1 un")});
}

// Two busy stations read the table whole and insert rows of their own, without a pause, while
// it is rebuilt again and again: no read is an empty table or a failure other than busy, every
// insert answered 0 is there at the end and no refused one is.
TEST_P(RebuildHold, BusyStationsDuringRebuildsLoseNothingAndNeverReadAnEmptyTable)
{
    QString debut = QString::fromLatin1(TRS_DEBUT), fin = QString::fromLatin1(TRS_ECRIRE);
    ASSERT_EQ(LIB_TransactionBD(debut), 0);
    for (int cle = 100; cle < 1100; ++cle)
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICREB01 (CLE, NOM) VALUES (") + QString::number(cle) + s(", 'r')"), true,
                              false, false),
                  0);
    ASSERT_EQ(LIB_TransactionBD(fin), 0);
    QTemporaryDir arrets;
    const QString arret = arrets.filePath(s("arret"));
    std::vector<std::unique_ptr<QProcess>> stations;
    for (const char* premiere : {"100000", "200000"}) {
        stations.push_back(std::make_unique<QProcess>());
        stations.back()->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        stations.back()->start(test::chemin("VORA_RECONSTRUIRE"), {s("melange"), emplacement_, s("DICREB01"),
                                                                   ctx().RepertoireApplication, s(premiere), arret});
    }
    int reussies = 0;
    for (int fois = 0; fois < 4; ++fois) {
        QString desc;
        const int16_t statut = f().ReconstruireTable(s("DICREB01"), desc);
        EXPECT_TRUE(statut == 0 || xLIB_StatutOccupe(statut)) << statut << ' ' << desc.toStdString();
        reussies += statut == 0;
    }
    EXPECT_GT(reussies, 0);
    QFile(arret).open(QIODevice::WriteOnly);
    QStringList ecrites, refusees;
    for (const auto& p : stations) {
        const QStringList dite = sortie(*p).split(u'\n');
        EXPECT_TRUE(dite.filter(s("anomalie")).isEmpty()) << dite.join(u'\n').toStdString();
        for (const QString& l : dite) {
            if (l.startsWith(s("ecrites ")))
                ecrites << l.mid(8).split(u',', Qt::SkipEmptyParts);
            if (l.startsWith(s("refusees ")))
                refusees << l.mid(9).split(u',', Qt::SkipEmptyParts);
        }
    }
    const QStringList cles = lignesDe(s("SELECT CLE FROM DICREB01"), "CLE");
    const QSet<QString> presentes(cles.begin(), cles.end());
    for (const QString& c : ecrites)
        EXPECT_TRUE(presentes.contains(c)) << "lost: " << c.toStdString();
    for (const QString& c : refusees)
        EXPECT_FALSE(presentes.contains(c)) << "refused yet there: " << c.toStdString();
    EXPECT_EQ(cles.size(), 1003 + ecrites.size());
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
}

// A timer that fires in the rebuild's progress refresh after the copy, while a second program
// waits to write the table: its statements and transaction steps are its own session's, they
// meet the hold as another program's do (84 at once), and none ends or commits the rebuild's
// work; the second program's write goes in once the rebuild is over.
TEST_P(RebuildHold, ATimerInTheRebuildsProgressRefreshNeverReachesItsWork)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine the rebuild keeps the program's session";
    // A timer after the copy: the program's transaction steps are its own session's.
    struct Minuterie {
        const char* nom;
        std::function<int16_t()> action;
    };
    const auto etape = [](const char* t) {
        QString type = s(t);
        return LIB_TransactionBD(type);
    };
    const Minuterie minuteries[] = {
        {"ECRIRE", [&] { return etape("ECRIRE"); }},
        {"COMMIT WORK", [&] { return ecrireIci("COMMIT WORK"); }},
        {"DEBUT, write, ANNULER", [&] {
             const int16_t debut = etape("DEBUT");
             const int16_t ecrit = ecrireIci("UPDATE DICREB01 SET NOM = 'minuterie' WHERE CLE = 3");
             const int16_t annule = etape("ANNULER");
             return debut == 0 && ecrit == 84 && annule == 0 ? int16_t(0) : int16_t(1);
         }},
    };
    int n = 0;
    for (const Minuterie& m : minuteries) {
        SCOPED_TRACE(m.nom);
        const QString valeur = s("attente") + QString::number(++n);
        std::unique_ptr<QProcess> attente;
        bool tire = false;
        int16_t resultat = -2;
        injecter([&](const QString& sql, int16_t statut) {
            if (!attente && sql.startsWith(s("INSERT INTO RECTABLE"))) {
                attente = ecrire(s("UPDATE DICREB01 SET NOM = '") + valeur + s("' WHERE CLE = 2"), true);
                while (!attente->canReadLine() && attente->state() != QProcess::NotRunning)
                    attente->waitForReadyRead(1000);
                QTimer::singleShot(0, [&] {
                    tire = true;
                    resultat = m.action();
                });
            }
            return statut;
        });
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
        f().xContexteReconstruction().executer = {};
        ASSERT_TRUE(attente);
        EXPECT_TRUE(tire);
        if (qstrcmp(m.nom, "DEBUT, write, ANNULER") == 0) {
            EXPECT_EQ(resultat, 0);
        }
        const QString attendue = sortie(*attente);
        EXPECT_TRUE(attendue.endsWith(s("\n0"))) << attendue.toStdString();
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 ") + valeur, s("3 trois")}));
        boites.clear();
    }
}

// The call-back's statement that meets another program's row lock answers at once, as outside
// a rebuild: the rebuild's own lock wait does not cover the call-back's statements.
TEST_P(RebuildHold, TheCallBacksStatementsKeepTheProgramsLockTimeOut)
{
    if (!serveur)
        GTEST_SKIP() << "the lock wait of a job is the server's";
    std::unique_ptr<QProcess> autre = garder(s("tenir"), s("UPDATE DICIDX01 SET NOM = 'tenu' WHERE CLE = 1"));
    int16_t rappel = -2;
    f().xContexteReconstruction().verdict = [&](const QString&) {
        // A statement that waits turns the program's events: the other program then lets go,
        // and the waiting statement would go in.
        QTimer::singleShot(0, autre.get(), [&] { autre->write("fin\n"); });
        rappel = ecrireIci("UPDATE DICIDX01 SET NOM = 'rappel' WHERE CLE = 1");
        return int16_t(0);
    };
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    f().xContexteReconstruction().verdict = {};
    EXPECT_EQ(rappel, 84);
    autre->write("fin\n");
    EXPECT_EQ(sortie(*autre), s("0"));
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICIDX01 ORDER BY DICIDX01_P"), "NOM"), QStringList{s("tenu")});
    boites.clear();
}

// A program timer that turns while the rebuild waits for another program keeping the table: its
// transaction steps and its write are the program's own session's, its rollback ends what the
// server has open there, and the session is at rest afterwards: its next rebuild of the table
// goes through.
TEST_P(RebuildHold, ATimersTransactionDuringTheRebuildsWaitEndsOnTheServer)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine the rebuild does not wait with the program's events turning";
    ASSERT_NO_FATAL_FAILURE(modele(s("DICREB01"), s("CREATE TABLE DICREB01 USING 'DICREB01.MKD' (CLE INTEGER(4), "
                                                    "NOM CHARACTER(20), NOUVEAU CHARACTER(8)); CREATE UNIQUE INDEX "
                                                    "DICREB01_P ON DICREB01 (CLE)")));
    std::unique_ptr<QProcess> autre = garder(s("tenir"), s("UPDATE DICREB01 SET NOM = 'tenu' WHERE CLE = 2"));
    int16_t debut = -1, ecrit = -1, annule = -1;
    bool tire = false;
    injecter([](const QString&, int16_t statut) { return statut; },
             [&](const QString& sql) {
                 if (!tire && sql.contains(s("LOCK TABLE DICREB01"))) {
                     tire = true;
                     QTimer::singleShot(0, autre.get(), [&] {
                         QString type = s(TRS_DEBUT);
                         debut = LIB_TransactionBD(type);
                         ecrit = ecrireIci("UPDATE DICREB01 SET NOM = 'minuterie' WHERE CLE = 3");
                         type = s(TRS_ANNULER);
                         annule = LIB_TransactionBD(type);
                         autre->write("fin\n");
                     });
                 }
                 return false;
             });
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    f().xContexteReconstruction().executer = {};
    sortie(*autre);
    EXPECT_TRUE(tire);
    EXPECT_EQ(debut, 0);
    // The waiting rebuild keeps nothing from the program's own session: the write goes in,
    // and the rollback takes it back.
    EXPECT_EQ(ecrit, 0);
    EXPECT_EQ(annule, 0);
    EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
    // The program's session holds nothing: its next rebuild of the table goes through.
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 tenu"), s("3 trois")}));
}
