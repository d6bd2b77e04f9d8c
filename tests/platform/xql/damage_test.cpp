// Damaged files and leftovers: a dictionary that is emptied, partly zeroed or random refuses the
// login (67, naming it) instead of answering 204 for every table; a data file that is garbled,
// cut or emptied answers 30 naming it, not 12 or a missing column; the super-journal of a transaction whose program died is removed at the next login
// once nobody can own it.
#include "xqltest.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>
#include <sqlite3.h>

using namespace xqltest;
using namespace xql;

namespace {

// Overwrites `size` bytes of the file at `offset` with `fill` (-1 `size`: cuts the file there).
void abimer(const QString& path, qint64 offset, qint64 size, char fill = '\0')
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    if (size < 0) {
        ASSERT_TRUE(f.resize(offset));
        return;
    }
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(QByteArray(size, fill)), size);
}

struct Degat {
    const char* nom;
    qint64 offset, size;
    char fill;
};

} // namespace

class Damage : public Database {
protected:
    void SetUp() override
    {
        Database::SetUp();
        ASSERT_EQ(run("CREATE TABLE T USING 'T.MKD' (A INTEGER(2), B CHARACTER(200)) WITH INDEX (A UNIQUE)"), 0);
        // Enough rows for the files to span several pages.
        for (int i = 0; i < 60; ++i)
            ASSERT_EQ(run(QStringLiteral("INSERT INTO T VALUES (%1, '%2')").arg(i).arg(QString(150, QChar(u'a' + i % 26)))), 0);
        ASSERT_EQ(XQLLogout(), 0);
    }
    QString file(const char* name) const { return QDir(folder).filePath(name); }
    // T.MKD made whole again from its copy, then damaged so, and a login.
    void damageT(const Degat& d)
    {
        if (!QFile::exists(file("T.sain"))) {
            ASSERT_TRUE(QFile::copy(file("T.MKD"), file("T.sain")));
        }
        QFile::remove(file("T.MKD"));
        ASSERT_TRUE(QFile::copy(file("T.sain"), file("T.MKD")));
        abimer(file("T.MKD"), d.offset, d.size, d.fill);
        ASSERT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    }
};

TEST_F(Damage, ADamagedDictionaryRefusesTheLogin)
{
    const Degat degats[] = {
        {"emptied", 0, -1, 0},
        {"header zeroed", 0, 100, '\0'},
        {"second page zeroed", 4096, 4096, '\0'},
        {"garbled", 0, 512, 'x'},
    };
    const QString sain = folder + "sain/";
    ASSERT_TRUE(QDir().mkpath(sain));
    ASSERT_TRUE(QFile::copy(file("FILE.DDF"), sain + "FILE.DDF"));
    for (const Degat& d : degats) {
        SCOPED_TRACE(d.nom);
        QFile::remove(file("FILE.DDF"));
        ASSERT_TRUE(QFile::copy(sain + "FILE.DDF", file("FILE.DDF")));
        abimer(file("FILE.DDF"), d.offset, d.size, d.fill);
        EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), kDictionaryDamaged);
        EXPECT_EQ(XQLFailureDetail(), QDir(folder).absoluteFilePath("FILE.DDF"));
        XQLLogout();
    }
    {
        SCOPED_TRACE("random bytes");
        QFile f(file("FILE.DDF"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QRandomGenerator hasard(65);
        QByteArray octets(8192, '\0');
        hasard.fillRange(reinterpret_cast<quint32*>(octets.data()), octets.size() / 4);
        ASSERT_EQ(f.write(octets), octets.size());
        f.close();
        EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), kDictionaryDamaged);
        EXPECT_EQ(XQLFailureDetail(), QDir(folder).absoluteFilePath("FILE.DDF"));
    }
    // Whole again, it opens.
    QFile::remove(file("FILE.DDF"));
    ASSERT_TRUE(QFile::copy(sain + "FILE.DDF", file("FILE.DDF")));
    EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(XQLFailureDetail(), QString());
    EXPECT_EQ(Query("SELECT A FROM T").all().size(), 60);
}

TEST_F(Damage, ADamagedDataFileSaysSo)
{
    const Degat degats[] = {
        {"emptied", 0, -1, 0},
        {"header zeroed", 0, 100, '\0'},
        {"garbled", 0, 512, 'x'},
        {"cut short", 1024, -1, 0},
    };
    for (const Degat& d : degats) {
        SCOPED_TRACE(d.nom);
        ASSERT_NO_FATAL_FAILURE(damageT(d));
        QByteArray r;
        Query q("SELECT A FROM T");
        EXPECT_EQ(q.status == 0 ? q.fetch(1, r) : q.status, kNotEngineFile);
        EXPECT_EQ(run("INSERT INTO T VALUES (99, 'z')"), kNotEngineFile);
        XQLLogout();
    }
}

// A status 30 names the damaged file, whether the damage shows at the opening of the file
// or only on reading; the next call starts afresh.
TEST_F(Damage, TheDamagedFileIsNamed)
{
    const Degat degats[] = {
        {"header garbled", 0, 512, 'x'},
        {"cut after its first pages", 8192, -1, 0},
    };
    for (const Degat& d : degats) {
        SCOPED_TRACE(d.nom);
        ASSERT_NO_FATAL_FAILURE(damageT(d));
        Query q("SELECT A, B FROM T ORDER BY A");
        int16_t st = q.status;
        QByteArray r;
        for (int n = 0; st == 0 && n < 60; ++n)
            st = q.fetch(n == 0 ? 1 : 2, r);
        EXPECT_EQ(st, kNotEngineFile);
        EXPECT_EQ(XQLFailureDetail(), QDir(folder).absoluteFilePath("T.MKD"));
        EXPECT_EQ(run("CREATE TABLE N USING 'N.MKD' (A INTEGER(2))"), 0);
        EXPECT_EQ(XQLFailureDetail(), QString());
        EXPECT_EQ(run("DROP TABLE N"), 0);
        XQLLogout();
    }
}

// A lock file that cannot be opened refuses the login with 2103, naming the file and why.
TEST_F(Damage, AnUnusableLockFileIsNamedWithItsReason)
{
    QFile::remove(file("XQL.LCK"));
    ASSERT_TRUE(QDir().mkpath(file("XQL.LCK")));
    EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), kEngineFailure);
    EXPECT_EQ(XQLFailureDetail(), QDir(folder).absoluteFilePath("XQL.LCK") + " : Is a directory");
    ASSERT_TRUE(QDir().rmdir(file("XQL.LCK")));
    EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
    EXPECT_EQ(XQLFailureDetail(), QString());
}

// A super-journal names the journals of the files its transaction wrote; one its program was
// killed making names none, and a live program making one holds the files it writes. Only the
// names the engine gives them are taken: a user's file named alike stays, empty as it is.
TEST_F(Damage, AnOrphanSuperJournalGoesAtTheNextLogin)
{
    struct Cas {
        const char* nom;
        const char* fichier;
        QByteArray contenu;
        bool ecrivainVivant;   // another connection holds T.MKD for writing
        bool reste;
    };
    const char* moteur = "FILE.DDF-mj1A2B3C94D";
    const QByteArray journaux = (file("FILE.DDF") + "-journal").toUtf8() + '\0' + (file("T.MKD") + "-journal").toUtf8() + '\0';
    const Cas cas[] = {
        {"its program is dead", moteur, journaux, false, false},
        {"a live program may own it", moteur, journaux, true, true},
        {"it lists nothing, nobody writes", moteur, QByteArray(), false, false},
        {"it lists nothing, a live program writes", moteur, QByteArray(), true, true},
        {"a user's backup", "FILE.DDF-mjold.bak", QByteArray(), false, true},
        {"a user's empty file", "FILE.DDF-mjEMPTY1", QByteArray(), false, true},
        {"small letters", "FILE.DDF-mj1a2b3c94d", QByteArray(), false, true},
        {"no 9 before the last two", "FILE.DDF-mj1A2B3C44D", QByteArray(), false, true},
        {"one digit short", "FILE.DDF-mj1A2B394D", QByteArray(), false, true},
        {"a user's copy of one", "FILE.DDF-mj1A2B3C94D.bak", journaux, false, true},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const QString super = file(c.fichier);
        QFile f(super);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.contenu);
        f.close();
        sqlite3* ecrivain = nullptr;
        if (c.ecrivainVivant) {
            ASSERT_EQ(sqlite3_open(file("T.MKD").toUtf8().constData(), &ecrivain), SQLITE_OK);
            ASSERT_EQ(sqlite3_exec(ecrivain, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        }
        EXPECT_EQ(XQLLogin("", "", folder, folder, "", 0), 0);
        EXPECT_EQ(QFile::exists(super), c.reste);
        EXPECT_EQ(Query("SELECT A FROM T").all().size(), 60);
        XQLLogout();
        if (ecrivain) {
            sqlite3_exec(ecrivain, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(ecrivain);
        }
        QFile::remove(super);
    }
}

// Every statement on a damaged data file answers 30 naming the file, before any column of it
// is looked for (the user is sent to the file, not after a column), whether the file was
// damaged before the login or in place while the session has it open.
TEST_F(Damage, EveryStatementOnADamagedDataFileNamesTheFile)
{
    const Degat degats[] = {
        {"cut short", 1024, -1, 0},
        {"garbled", 0, 512, 'x'},
        {"emptied", 0, -1, 0},
    };
    const char* statements[] = {
        "SELECT * FROM T",
        "SELECT A FROM T",
        "SELECT * FROM T WHERE A = 1",
        "SELECT Z FROM T",
        "INSERT INTO T VALUES (99, 'z')",
        "INSERT INTO T (Z) VALUES (99)",
        "UPDATE T SET B = 'z' WHERE A = 1",
        "UPDATE T SET Z = 1",
        "DELETE FROM T WHERE A = 1",
        "DELETE FROM T",
    };
    for (const bool enPlace : {false, true}) {
        for (const Degat& d : degats) {
            if (enPlace) {
                ASSERT_NO_FATAL_FAILURE(damageT({"whole", 0, 0, 0}));
                ASSERT_EQ(Query("SELECT A FROM T WHERE A = 1").all().size(), 1);
                abimer(file("T.MKD"), d.offset, d.size, d.fill);
            } else {
                ASSERT_NO_FATAL_FAILURE(damageT(d));
            }
            for (const char* sql : statements) {
                SCOPED_TRACE(std::string(d.nom) + (enPlace ? " in place: " : ": ") + sql);
                Query q(sql);
                QByteArray r;
                const int16_t st = q.status == 0 && QByteArray(sql).startsWith("SELECT") ? q.fetch(1, r) : q.status;
                EXPECT_EQ(st, kNotEngineFile);
                EXPECT_EQ(XQLFailureDetail(), QDir(folder).absoluteFilePath("T.MKD"));
            }
            XQLLogout();
        }
    }
}
