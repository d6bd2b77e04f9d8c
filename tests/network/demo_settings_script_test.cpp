// The demo FTP site's keys that scripts/run writes to VORA.INI: the demo runs only while the
// keys are empty or its own, and writing touches those keys alone.
#include "support/chemins.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

QByteArray demoEnv(int port)
{
    return "FTP_HOST=127.0.0.1\nFTP_PORT=" + QByteArray::number(port) + "\nFTP_USER=vora\nFTP_PASSWORD=demo-secret\n";
}

class DemoSettings : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        put("state/password", "demo-secret\n");
    }
    // Runs check or write; its exit status, the output in output_.
    int run(const QString& action, const QStringList& extra = {})
    {
        QProcess p;
        QStringList args{test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/scripts/fixtures/demo_settings.py"), action, "--settings",
                         settings(), "--state", dir_.filePath("state")};
        if (action == "write")
            args << "--env" << dir_.filePath("ftp.env");
        if (action == "blank")
            args = QStringList{args[0], action, "--settings", settings()};
        if (action == "database" || action == "files")
            args = QStringList{args[0], action, "--settings", settings(), "--folder", dir_.filePath("demo-db")} + extra;
        p.start("/usr/bin/python3", args);
        if (!p.waitForFinished(60000))
            return -1;
        output_ = p.readAllStandardOutput().trimmed();
        return p.exitCode();
    }
    QString settings() const { return dir_.filePath("VORA.INI"); }
    void put(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(dir_.filePath(name)).path());
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(dir_.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QByteArray output_;
};

} // namespace

TEST_F(DemoSettings, RunsOnlyWhileTheKeysAreEmptyOrTheDemos)
{
    struct Case { const char* ini; const char* rememberedPort; int status; const char* output; };
    const Case cases[] = {
        {nullptr, nullptr, 0, "0"},                                    // first start: no file
        {"[REGLAGES]\nCheminTrace=/tmp/t\n", nullptr, 0, "0"},          // other keys only
        {"[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=40001\n", "40001", 0, "40001"},
        // A local server of the user's own, on its own port.
        {"[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=2121\n", "40001", 1, "PortServeurFTP"},
        {"[REGLAGES]\nSiteFTPDefaut=ftp.exemple.com\n", nullptr, 1, "SiteFTPDefaut"},
        {"[reglages]\nidentifiantsusage.majlog.usager=moi\n", nullptr, 1, "IdentifiantsUsage.MAJLOG.Usager"},
        // Values an earlier demo wrote, before its port was remembered: its login tells.
        {"[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=39999\nIdentifiantsUsage.MAJLOG.Usager=vora\n"
         "IdentifiantsUsage.MAJLOG.MotDePasse=demo-secret\n",
         nullptr, 0, "39999"},
        // Once the demo remembers its port, another one beside its login is the user's.
        {"[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=2121\nIdentifiantsUsage.MAJLOG.Usager=vora\n"
         "IdentifiantsUsage.MAJLOG.MotDePasse=demo-secret\n",
         "40001", 1, "PortServeurFTP"},
        // The user's own local server on port 21: no trace of the demo beside the site.
        {"[REGLAGES]\nSiteFTPDefaut=127.0.0.1\n", nullptr, 1, "SiteFTPDefaut"},
        {"[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=\n", "40001", 1, "SiteFTPDefaut"},
        {"[REGLAGES]\nPortServeurFTP=40001\n", nullptr, 1, "PortServeurFTP"},
    };
    for (const Case& c : cases) {
        QFile::remove(settings());
        QFile::remove(dir_.filePath("state/port"));
        if (c.ini)
            put("VORA.INI", c.ini);
        if (c.rememberedPort)
            put("state/port", c.rememberedPort);
        EXPECT_EQ(run("check"), c.status) << (c.ini ? c.ini : "no file");
        EXPECT_EQ(output_.toStdString(), c.output) << (c.ini ? c.ini : "no file");
    }
}

TEST_F(DemoSettings, WritesItsKeysAloneAndKeepsTheRestOfTheFile)
{
    const QByteArray before = "; my settings\n[AUTRE]\nx=1\n\n[REGLAGES]\nCheminTrace=/tmp/t\nPortServeurFTP=\n\n[FIN]\ny=2\n";
    put("VORA.INI", before);
    put("ftp.env", demoEnv(40001));
    ASSERT_EQ(run("write"), 0);
    EXPECT_EQ(read("VORA.INI").toStdString(),
              "; my settings\n[AUTRE]\nx=1\n\n[REGLAGES]\nCheminTrace=/tmp/t\nPortServeurFTP=40001\n"
              "SiteFTPDefaut=127.0.0.1\nIdentifiantsUsage.MAJLOG.Usager=vora\n"
              "IdentifiantsUsage.MAJLOG.MotDePasse=demo-secret\n\n[FIN]\ny=2\n");
    // It holds a password.
    EXPECT_EQ(QFile::permissions(settings()) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The next start finds the demo's own values and its port.
    ASSERT_EQ(run("check"), 0);
    EXPECT_EQ(output_.toStdString(), "40001");

    // A port the user sets survives: nothing is written.
    const QByteArray mine = "[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=2121\n";
    put("VORA.INI", mine);
    EXPECT_EQ(run("write"), 1);
    EXPECT_EQ(read("VORA.INI"), mine);
}

TEST_F(DemoSettings, MakesTheFileOnTheFirstStart)
{
    put("ftp.env", demoEnv(40002));
    ASSERT_EQ(run("write"), 0);
    EXPECT_EQ(read("VORA.INI").toStdString(),
              "[REGLAGES]\nSiteFTPDefaut=127.0.0.1\nPortServeurFTP=40002\nIdentifiantsUsage.MAJLOG.Usager=vora\n"
              "IdentifiantsUsage.MAJLOG.MotDePasse=demo-secret\n");
    EXPECT_EQ(read("state/port").trimmed(), "40002");
}

TEST_F(DemoSettings, PointsTheEmptyDatabaseKeysAtTheDemoDatabase)
{
    const QByteArray folder = dir_.filePath("demo-db/").toUtf8();
    put("VORA.INI", "; mine\n[REGLAGES]\nTestLib.BD.Intro=/mes/donnees/\ntestlib.listebd=\nCheminTrace=/tmp/t\n\n[AUTRE]\n"
                    "TestImp.RepertoireDonnees=ailleurs\n");
    ASSERT_EQ(run("database"), 0);
    EXPECT_EQ(output_.toStdString(), "Demo database in " + folder.toStdString()
                                         + ": 14 of the test program's 15 database settings of VORA.INI point at it; "
                                           "yours kept (TestLib.BD.Intro).");
    const QByteArray after = read("VORA.INI");
    const QList<QByteArray> lines = after.split('\n');
    // The user's value and the other keys and sections stay; the empty key is filled in its line.
    EXPECT_TRUE(lines.contains("TestLib.BD.Intro=/mes/donnees/"));
    EXPECT_TRUE(lines.contains("testlib.listebd=" + folder));
    EXPECT_TRUE(lines.contains("CheminTrace=/tmp/t"));
    EXPECT_TRUE(after.startsWith("; mine\n[REGLAGES]\n"));
    EXPECT_TRUE(after.endsWith("[AUTRE]\nTestImp.RepertoireDonnees=ailleurs\n")) << after.toStdString();
    for (const char* key : {"TestLib.BD.TestControles", "TestLib.Lock.Pervasive", "TestLib.FileAttente.Repertoire",
                            "TestImp.RepertoireDonnees", "RepertoireDonneesFinance"})
        EXPECT_EQ(after.count(QByteArray(key) + "=" + folder + "\n"), 1) << key;

    // The second start has nothing to write.
    ASSERT_EQ(run("database"), 0);
    EXPECT_EQ(read("VORA.INI"), after);

    // No file yet: made with every key.
    QFile::remove(settings());
    ASSERT_EQ(run("database"), 0);
    EXPECT_TRUE(output_.startsWith("Demo database in " + folder + ": 15 of")) << output_.toStdString();
    EXPECT_TRUE(output_.endsWith("point at it."));
    EXPECT_TRUE(read("VORA.INI").startsWith("[REGLAGES]\nTestLib.ListeBD=" + folder + "\n"));
}

TEST_F(DemoSettings, PointsTheEmptyFileKeysAtTheDemosFiles)
{
    const QByteArray folder = dir_.filePath("demo-db/").toUtf8();
    put("VORA.INI", "[REGLAGES]\nTestLib.Document=/mes/lettres/a.doc\nTableModules=\nTestLib.PageWeb=\n");
    ASSERT_EQ(run("files"), 0);
    EXPECT_EQ(output_.toStdString(), "Demo files in " + folder.toStdString()
                                         + "Fichiers/: 13 of the test program's 14 settings of its files and demo values "
                                           "are the demo's; yours kept (TestLib.Document).");
    const QList<QByteArray> lines = read("VORA.INI").split('\n');
    for (const QByteArray& line : {QByteArray("TestLib.Document=/mes/lettres/a.doc"), QByteArray("TableModules=ZUR=VOR"),
                                   "TestLib.PageWeb=" + folder + "Fichiers/Test.html",
                                   "RepertoireFichiersAutreProduit=" + folder + "AutreProduit/",
                                   QByteArray("TableClientsAutreProduit=CARCLI01"),
                                   "FichierConversionSource=" + folder + "Fichiers/Conversion/Source.txt",
                                   "TestLib.Zip.Dossier=" + folder + "Fichiers/Zip/",
                                   "TestImp.RepertoireImages=" + folder + "Fichiers/"})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();

    // The second start has nothing to write.
    const QByteArray after = read("VORA.INI");
    ASSERT_EQ(run("files"), 0);
    EXPECT_EQ(read("VORA.INI"), after);
}

// The demo on a server: the database keys take its location, the lock tests' and SQL Server
// tests' keys its server; the keys that hold the embedded demo's values are the demo's and
// change over, the user's stay; the keys no demo fills are written empty where missing, and a
// start without the server points the keys back at the embedded demo.
TEST_F(DemoSettings, TheServerDemoAndTheEmbeddedOneTakeEachOthersPlace)
{
    const QString embarquee = dir_.filePath("demo-db");
    const QString serveur = dir_.filePath("demo-serveur");
    const QStringList nous = {"--ours", embarquee, "--ours", serveur};
    ASSERT_EQ(run("database", nous), 0);
    ASSERT_EQ(run("files", nous), 0);
    QList<QByteArray> lines = read("VORA.INI").split('\n');
    for (const char* vide : {"TestLib.Lock.Serveur=", "TestLib.ADO.Serveur=", "TestLib.ADO.UsagerMaster=",
                             "TestLib.ADO.MotDePasseMaster=", "UsagerParDefautBD=", "MotDePasseParDefautBD="})
        EXPECT_TRUE(lines.contains(vide)) << vide;
    // A key of the user's own.
    put("VORA.INI", read("VORA.INI").replace("TestLib.BD.Intro=" + embarquee.toUtf8() + "/", "TestLib.BD.Intro=/mes/donnees/"));

    const QString lieu = serveur + ";vora;127.0.0.1:5432";
    ASSERT_EQ(run("database", QStringList{"--location", lieu} + nous), 0);
    EXPECT_EQ(output_.toStdString(), "Demo database in " + lieu.toStdString()
                                         + ": 19 of the test program's 20 database settings of VORA.INI point at it; "
                                           "yours kept (TestLib.BD.Intro).");
    lines = read("VORA.INI").split('\n');
    for (const QByteArray& line : {"TestLib.ListeBD=" + lieu.toUtf8(), "TestLib.Lock.Pervasive=" + lieu.toUtf8(),
                                   "TestLib.Lock.Serveur=" + lieu.toUtf8(), "TestLib.ADO.Emplacement=" + lieu.toUtf8(),
                                   QByteArray("TestLib.ADO.Serveur=127.0.0.1:5432"), QByteArray("TestLib.ADO.Catalogue=vora"),
                                   QByteArray("TestLib.ADO.UsagerMaster="), QByteArray("TestLib.BD.Intro=/mes/donnees/")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
    // Each key once.
    EXPECT_EQ(read("VORA.INI").count("TestLib.Lock.Serveur="), 1);

    // Back to the embedded demo: its keys again, the server's kept.
    ASSERT_EQ(run("database", nous), 0);
    lines = read("VORA.INI").split('\n');
    for (const QByteArray& line : {"TestLib.ListeBD=" + embarquee.toUtf8() + "/", "TestLib.Lock.Serveur=" + lieu.toUtf8(),
                                   QByteArray("TestLib.BD.Intro=/mes/donnees/")})
        EXPECT_TRUE(lines.contains(line)) << line.toStdString();
}

// A start that made no demo (its login refused) still leaves the keys to fill in the file,
// empty, beside the user's own values; no database key points anywhere.
TEST_F(DemoSettings, AStartWithoutADemoWritesTheLoginAndServerKeysEmpty)
{
    put("VORA.INI", "[REGLAGES]\nUsagerParDefautBD=moi\nPortServeurFTP=2121\n");
    ASSERT_EQ(run("blank"), 0);
    const QByteArray texte = read("VORA.INI");
    const QList<QByteArray> lines = texte.split('\n');
    for (const char* line : {"UsagerParDefautBD=moi", "PortServeurFTP=2121", "MotDePasseParDefautBD=", "TestLib.Lock.Serveur=",
                             "TestLib.ADO.Serveur=", "TestLib.ADO.UsagerMaster="})
        EXPECT_TRUE(lines.contains(line)) << line << "\n" << texte.toStdString();
    EXPECT_EQ(texte.count("UsagerParDefautBD="), 1);
    EXPECT_FALSE(texte.contains("TestLib.ListeBD")) << texte.toStdString();
}
