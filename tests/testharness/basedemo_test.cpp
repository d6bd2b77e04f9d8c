// The demo database that scripts/run makes on the first start: built in a folder of the
// test's own, or on the PostgreSQL fixture with its files in a folder, every table opens
// through the library (with the library's own requests) and holds its rows; a folder that
// exists is left alone; on the server a failure leaves nothing behind.
#include "support/database/serveur.h"

#include "core/contexte.h"
#include "core/frmApropos.h"
#include "core/intro.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/versions.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "runtime/form.h"
#include "runtime/system.h"
#include "testharness/demo/basedemo.h"
#include "testharness/demo/fichiersdemo.h"
#include "testharness/finance/cadre.h"
#include "testharness/frmTestLib.h"
#include "xql/xql.h"
#include "support/chemins.h"

#include <QDir>
#include <QDirIterator>
#include <QFontMetrics>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <map>
#include <memory>
#include <tuple>

using namespace vora;

namespace {

// The rows of a table, -1 when it does not open.
int compter(const QString& table)
{
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ") + table, true, SQL_LECTURE) != 0)
        return -1;
    int n = 0;
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
        ++n;
    LIB_FermerSQL(req);
    return n;
}

// A demo made once for the cases that copy it (BaseDemo::preparerCopieDemo).
struct ModeleDemo {
    QTemporaryDir dossier;
    std::unique_ptr<adotest::TestDatabase> base; // on the server
    bool fait = false;
};

// The folder `source` and all it holds copied to `cible`, which does not exist yet.
bool copierDossier(const QString& source, const QString& cible)
{
    if (!QDir().mkpath(cible))
        return false;
    QDirIterator tout(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (tout.hasNext()) {
        const QString chemin = tout.next();
        const QString copie = cible + chemin.mid(source.size());
        if (tout.fileInfo().isDir() ? !QDir().mkpath(copie) : !QFile::copy(chemin, copie))
            return false;
    }
    return true;
}

class BaseDemo : public BaseDeTest {
protected:
    // The engine of the case; false when the server it needs is missing (the case stops).
    bool choisir(Moteur moteur)
    {
        if (moteur == Moteur::Serveur && adotest::arreterSansPostgres())
            return false;
        serveur = moteur == Moteur::Serveur;
        return true;
    }

    // The demo's location on the case's engine: its folder, or the folder and a database of the
    // fixture with its login set as the installation's.
    QString emplacement(const QString& dossier)
    {
        if (!serveur)
            return dossier;
        loginInstallation();
        return emplacementServeur(dossier);
    }

    // What scripts/run does on its first start: the demo, then the settings pointed at it.
    void preparerDemo()
    {
        const QString dossier = racine.filePath(QStringLiteral("demo-db"));
        const QString lieu = emplacement(dossier);
        QString erreur;
        ASSERT_EQ(demo::CreerBaseDemo(lieu, erreur), 0) << erreur.toStdString();
        ASSERT_NO_FATAL_FAILURE(reglagesDemo(dossier, lieu));
    }

    // The same from a copy of `modele`, the demo on the case's engine made once for the cases
    // that share it (at the first one): the case's own folder, and on the server its own database
    // made from the model's, as fresh as a demo made for it.
    void preparerCopieDemo(ModeleDemo& modele)
    {
        if (!modele.fait) {
            ASSERT_TRUE(modele.dossier.isValid());
            QString lieu = modele.dossier.filePath(QStringLiteral("demo-db"));
            if (serveur) {
                loginInstallation();
                modele.base = std::make_unique<adotest::TestDatabase>(
                    adotest::TestDatabase::Options{{}, QStringLiteral("demo_modele")});
                ASSERT_TRUE(modele.base->ok());
                const adotest::PgEnv& env = adotest::PgEnv::get();
                lieu += u';' + modele.base->name() + u';' + env.value("PGHOST") + u':' + env.value("PGPORT");
            }
            QString erreur;
            ASSERT_EQ(demo::CreerBaseDemo(lieu, erreur), 0) << erreur.toStdString();
            // Nothing of the program uses the model from here on: it is copied.
            vora::reinitialiserDonnees();
            xql::XQLStop();
            modele.fait = true;
        }
        const QString dossier = racine.filePath(QStringLiteral("demo-db"));
        ASSERT_TRUE(copierDossier(modele.dossier.filePath(QStringLiteral("demo-db")), dossier));
        if (serveur)
            pg = std::make_unique<adotest::TestDatabase>(adotest::TestDatabase::Options{modele.base->name(), {}});
        ASSERT_NO_FATAL_FAILURE(reglagesDemo(dossier, emplacement(dossier)));
    }

    // The settings that scripts/run writes for the demo of `dossier` at `lieu`.
    void reglagesDemo(const QString& dossier, const QString& lieu)
    {
        for (const char* commande : {"database", "files"}) {
            QStringList arguments = {test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/scripts/fixtures/demo_settings.py"),
                                     QString::fromLatin1(commande), QStringLiteral("--settings"),
                                     windows() + QStringLiteral("/VORA.INI"), QStringLiteral("--folder"), dossier};
            if (commande == std::string_view("database"))
                arguments << QStringLiteral("--location") << lieu;
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"), arguments);
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
    }
};

class DemoSurMoteur : public BaseDemo, public ::testing::WithParamInterface<Moteur> {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        choisir(GetParam());
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Moteurs, DemoSurMoteur, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(DemoSurMoteur, EveryTableOpensThroughTheLibrary)
{
    const QString dossier = racine.filePath(QStringLiteral("donnees/demo"));
    const QString lieu = emplacement(dossier);
    QString erreur;
    // The program's mode starts with no product in the context.
    ctx().PrefixeProduit.clear();
    ASSERT_EQ(demo::CreerBaseDemo(lieu, erreur), 0) << erreur.toStdString();
    EXPECT_TRUE(erreur.isEmpty()) << erreur.toStdString();
    ctx().PrefixeProduit = QStringLiteral("VOR");
    // Renamed once whole: nothing is left beside it.
    EXPECT_EQ(QDir(racine.filePath(QStringLiteral("donnees"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("demo")});
    // The files and the other product's database are in the folder on either engine.
    EXPECT_TRUE(QFileInfo(dossier + QStringLiteral("/Fichiers/Lettre.doc")).isFile());
    EXPECT_TRUE(QFileInfo(dossier + QStringLiteral("/AutreProduit/FILE.DDF")).isFile());

    ASSERT_EQ(ouvrir(QStringLiteral("DEMO"), serveur ? lieu : dossier + u'/'), 0) << textes().join(u'\n').toStdString();
    const QStringList tables = demo::TablesBaseDemo();
    for (const char* attendue : {"VORDES01", "VORTAB01", "VORUSA04", "VORBAT01", "VORCHE01", "QWCPOS01", "VORLCK01"})
        EXPECT_TRUE(tables.contains(QString::fromLatin1(attendue))) << attendue;
    for (const QString& table : tables)
        EXPECT_GE(compter(table), 0) << table.toStdString();
    EXPECT_EQ(compter(QStringLiteral("VORBAT01")), 3);
    EXPECT_GE(compter(QStringLiteral("VORTAB01")), 4);
    // The version of the upkeep model's software.
    QString majeure, mineure, revision;
    xLIB_LireVersionBD(QStringLiteral("DIC"), majeure, mineure, revision);
    EXPECT_EQ(QStringList({majeure, mineure, revision}).join(u'.'), QStringLiteral("1.2.3"));
    // The product line's, that the buttons checking the version expect.
    xLIB_LireVersionBD(QStringLiteral("VOR"), majeure, mineure, revision);
    EXPECT_EQ(QStringList({majeure, mineure, revision}).join(u'.'), QStringLiteral("5.0.7"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    QString nom = QStringLiteral("DEMO");
    LIB_FermerBD(nom);
}

// The about box on the demo: the engine's line is shown whole in its label, whatever the engine.
TEST_P(DemoSurMoteur, TheAboutBoxShowsTheEngineWhole)
{
    const QString dossier = racine.filePath(QStringLiteral("demo"));
    const QString lieu = emplacement(dossier);
    QString erreur;
    ASSERT_EQ(demo::CreerBaseDemo(lieu, erreur), 0) << erreur.toStdString();
    ASSERT_EQ(ouvrir(QStringLiteral("DEMO"), serveur ? lieu : dossier + u'/'), 0) << textes().join(u'\n').toStdString();
    QString moteur;
    int largeurTexte = 0, largeur = 0;
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form& f) {
        auto* boite = qobject_cast<frmApropos*>(&f);
        if (!boite)
            return;
        rt::DoEvents();
        const auto* etiquette = qobject_cast<const QLabel*>(boite->lblInfo(1)->widget());
        moteur = boite->lblInfo(1)->caption();
        largeurTexte = QFontMetrics(etiquette->font()).horizontalAdvance(etiquette->text());
        largeur = etiquette->contentsRect().width();
        if (const QByteArray capture = qgetenv("VORA_CAPTURE_APROPOS"); !capture.isEmpty())
            boite->window()->grab().save(QString::fromLocal8Bit(capture) + (serveur ? "-serveur.png" : "-pervasive.png"));
        boite->cmdFermer->press();
    });
    LIB_AfficheIntro(true);
    rt::setFormShownHook(avant);
    EXPECT_TRUE(moteur.startsWith(serveur ? QStringLiteral("PostgreSQL ") : QStringLiteral("Pervasive SQL "))) << moteur.toStdString();
    EXPECT_GT(largeurTexte, 0);
    EXPECT_LE(largeurTexte, largeur) << moteur.toStdString();
    QString nom = QStringLiteral("DEMO");
    LIB_FermerBD(nom);
}

TEST_F(BaseDemo, AFolderThatExistsIsLeftAlone)
{
    const QString dossier = racine.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    QString erreur;
    EXPECT_NE(demo::CreerBaseDemo(dossier, erreur), 0);
    EXPECT_TRUE(erreur.contains(dossier)) << erreur.toStdString();
    EXPECT_TRUE(QDir(dossier).isEmpty());
    // The program's mode: a database already there is nothing to do.
    ASSERT_EQ(demo::CreerBaseDemo(racine.filePath(QStringLiteral("faite")), erreur), 0);
    EXPECT_EQ(demo::ModeBaseDemo(racine.filePath(QStringLiteral("faite"))), 0);
}

// On the server: the location as the README writes it; a second run makes nothing; a failure half way leaves the server's database as it was and makes no folder;
// an empty login names the settings to fill.
class DemoServeur : public BaseDemo {
protected:
    void SetUp() override
    {
        BaseDemo::SetUp();
        choisir(Moteur::Serveur);
    }

    // Whether the demo's tables are on the server, asked through the library.
    bool tableSurServeur(const QString& lieu, const QString& table)
    {
        if (ouvrir(QStringLiteral("VERIF"), lieu, true) != 0)
            return false;
        const bool la = LIB_ExisteDansDDF(table);
        QString nom = QStringLiteral("VERIF");
        LIB_FermerBD(nom);
        return la;
    }
};

TEST_F(DemoServeur, TheLocationAsTheReadmeWritesItMakesTheDemoOnce)
{
    const QString dossier = racine.filePath(QStringLiteral("demo-serveur"));
    const QString lieu = emplacement(dossier);
    ASSERT_FALSE(lieu.endsWith(u';'));
    ctx().PrefixeProduit.clear();
    ASSERT_EQ(demo::ModeBaseDemo(lieu), 0) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(tableSurServeur(lieu, QStringLiteral("VORDES01")));
    EXPECT_TRUE(QFileInfo(dossier + QStringLiteral("/Fichiers")).isDir());
    // Nothing beside the folder, nothing named after the whole location.
    EXPECT_EQ(QDir(racine.path()).entryList({QStringLiteral("demo-serveur*")}, QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("demo-serveur")});

    // The next start leaves the demo as it is: the table that the upkeep's "Conversion" drops
    // stays dropped, and the others keep their rows.
    {
        ado::Connection c;
        ASSERT_EQ(c.Open(pg->connectionText()), 0);
        ASSERT_EQ(c.Execute(QStringLiteral("DROP TABLE VORARC01")), 0);
        ASSERT_EQ(c.Execute(QStringLiteral("DELETE FROM VORBAT01 WHERE CLE = 3")), 0);
    }
    ASSERT_EQ(demo::ModeBaseDemo(lieu), 0);
    EXPECT_FALSE(tableSurServeur(lieu, QStringLiteral("VORARC01")));
    ASSERT_EQ(ouvrir(QStringLiteral("DEMO"), lieu), 0) << textes().join(u'\n').toStdString();
    EXPECT_GE(compter(QStringLiteral("VORCHE01")), 1);
    EXPECT_EQ(compter(QStringLiteral("VORBAT01")), 2);
    QString nom = QStringLiteral("DEMO");
    LIB_FermerBD(nom);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();

    // A folder that is not a demo's is refused, and the server is not touched.
    const QString autre = racine.filePath(QStringLiteral("autre"));
    ASSERT_TRUE(QDir().mkpath(autre));
    QString erreur;
    EXPECT_NE(demo::CreerBaseDemo(emplacementServeur(autre), erreur), 0);
    EXPECT_TRUE(erreur.contains(autre)) << erreur.toStdString();
    EXPECT_TRUE(QDir(autre).isEmpty());
}

// Made by the library, every table of the demo carries the server's record checks from the
// start: a second program's locking read of a record held meets it at once.
TEST_F(DemoServeur, EveryTableOfTheDemoCarriesTheRecordChecks)
{
    const QString lieu = emplacement(racine.filePath(QStringLiteral("demo-serveur")));
    ASSERT_EQ(demo::ModeBaseDemo(lieu), 0) << textes().join(u'\n').toStdString();
    ado::Connection c;
    ASSERT_EQ(c.Open(pg->connectionText()), 0);
    const ado::pg::Result r = c.run(QStringLiteral(
        "SELECT count(*), count(*) FILTER (WHERE NOT EXISTS (SELECT 1 FROM pg_trigger g WHERE g.tgrelid = t.oid "
        "AND g.tgname = 'vora_row_guard' AND g.tgenabled <> 'D')), string_agg(t.relname, ' ') FILTER (WHERE NOT EXISTS "
        "(SELECT 1 FROM pg_trigger g WHERE g.tgrelid = t.oid AND g.tgname = 'vora_row_guard')) FROM pg_class t "
        "WHERE t.relkind = 'r' AND t.relnamespace = current_schema()::regnamespace"));
    ASSERT_TRUE(r);
    EXPECT_GE(QByteArray(PQgetvalue(r.get(), 0, 0)).toInt(), 20);
    EXPECT_EQ(QByteArray(PQgetvalue(r.get(), 0, 1)).toInt(), 0) << PQgetvalue(r.get(), 0, 2);
}

TEST_F(DemoServeur, AFailureHalfWayLeavesTheServerAsItWas)
{
    const QString dossier = racine.filePath(QStringLiteral("demo-serveur"));
    const QString lieu = emplacement(dossier);
    {
        // A name the finance tables' key index needs, taken: their index cannot be made, long
        // after the library's tables were.
        ado::Connection c;
        ASSERT_EQ(c.Open(pg->connectionText()), 0);
        ASSERT_EQ(c.Execute(QStringLiteral("CREATE SEQUENCE QWDCLI01_P")), 0) << c.lastError().Description.toStdString();
    }
    QString erreur;
    EXPECT_NE(demo::CreerBaseDemo(lieu, erreur), 0);
    EXPECT_TRUE(erreur.contains(QStringLiteral("QWDCLI01_P"), Qt::CaseInsensitive)) << erreur.toStdString();
    EXPECT_FALSE(QFileInfo::exists(dossier));
    EXPECT_FALSE(QFileInfo::exists(dossier + QStringLiteral(".en-cours")));
    boites.clear();
    EXPECT_FALSE(tableSurServeur(lieu, QStringLiteral("VORDES01")));
    EXPECT_FALSE(tableSurServeur(lieu, QStringLiteral("VORSYS02")));
}

// The server's own work holds its catalogue a moment while the demo makes its tables (its upkeep
// truncating a catalogue, another session's catalogue work; played by a session of the cluster's
// superuser): the demo waits for it and is made, where a user's statement gives up at once.
TEST_F(DemoServeur, ALockOfTheServersOwnIsWaitedFor)
{
    const QString dossier = racine.filePath(QStringLiteral("demo-serveur"));
    const QString lieu = emplacement(dossier);
    const adotest::PgEnv& env = adotest::PgEnv::get();
    // A first session of the test's login installs what every session finds there.
    ado::Connection premiere;
    ASSERT_EQ(premiere.Open(pg->connectionText()), 0) << premiere.lastError().Description.toStdString();
    premiere.Close();
    ado::Connection serveurLuiMeme;
    ASSERT_EQ(serveurLuiMeme.Open(pg->connectionText(), env.value("VORA_PG_ADMIN"), env.value("VORA_PG_ADMIN_PASSWORD")), 0)
        << serveurLuiMeme.lastError().Description.toStdString();
    ASSERT_EQ(serveurLuiMeme.BeginTrans(), 0);
    ASSERT_EQ(serveurLuiMeme.Execute(QStringLiteral("LOCK TABLE pg_catalog.pg_class IN SHARE ROW EXCLUSIVE MODE")), 0)
        << serveurLuiMeme.lastError().Description.toStdString();
    // Let go once a session of the demo waits for it: only then.
    bool attendu = false;
    QTimer veille;
    veille.setInterval(0);
    QObject::connect(&veille, &QTimer::timeout, [&] {
        const ado::pg::Result r = serveurLuiMeme.run(QStringLiteral(
            "SELECT count(*) FROM pg_locks WHERE relation = 'pg_catalog.pg_class'::regclass AND NOT granted"));
        if (r && QByteArray(PQgetvalue(r.get(), 0, 0)).toInt() > 0) {
            attendu = true;
            veille.stop();
            serveurLuiMeme.RollbackTrans();
        }
    });
    veille.start();
    QString erreur;
    EXPECT_EQ(demo::CreerBaseDemo(lieu, erreur), 0) << erreur.toStdString();
    veille.stop();
    if (serveurLuiMeme.inTransaction())
        serveurLuiMeme.RollbackTrans();
    EXPECT_TRUE(attendu);
    EXPECT_TRUE(tableSurServeur(lieu, QStringLiteral("VORDES01")));
    // A user's statement still gives up at once on a lock another session holds.
    ASSERT_EQ(ouvrir(QStringLiteral("DEMO"), lieu), 0) << textes().join(u'\n').toStdString();
    ASSERT_EQ(serveurLuiMeme.BeginTrans(), 0);
    ASSERT_EQ(serveurLuiMeme.Execute(QStringLiteral("LOCK TABLE VORBAT01 IN ACCESS EXCLUSIVE MODE")), 0);
    EXPECT_EQ(LIB_ExecSQL(QStringLiteral("DELETE FROM VORBAT01 WHERE CLE = 3"), false, false, false), 84);
    serveurLuiMeme.RollbackTrans();
    QString nom = QStringLiteral("DEMO");
    LIB_FermerBD(nom);
}

TEST_F(DemoServeur, AnEmptyLoginNamesTheSettingsToFill)
{
    // No login in VORA.INI, none in the environment: the server refuses the system's user.
    const QByteArray usager = qgetenv("PGUSER"), secret = qgetenv("PGPASSWORD");
    qunsetenv("PGUSER");
    qunsetenv("PGPASSWORD");
    const QString lieu = emplacementServeur(racine.filePath(QStringLiteral("demo-serveur")));
    QString erreur;
    EXPECT_NE(demo::CreerBaseDemo(lieu, erreur), 0);
    for (const char* cle : {"VORA.INI", "UsagerParDefautBD", "MotDePasseParDefautBD"})
        EXPECT_TRUE(erreur.contains(QString::fromLatin1(cle))) << erreur.toStdString();
    // A user without its password names the password alone.
    reglage(QStringLiteral("UsagerParDefautBD"), adotest::PgEnv::get().value("PGUSER"));
    erreur.clear();
    EXPECT_NE(demo::CreerBaseDemo(lieu, erreur), 0);
    EXPECT_TRUE(erreur.contains(QStringLiteral("MotDePasseParDefautBD"))) << erreur.toStdString();
    EXPECT_FALSE(erreur.contains(QStringLiteral("UsagerParDefautBD"))) << erreur.toStdString();
    if (!usager.isNull())
        qputenv("PGUSER", usager);
    if (!secret.isNull())
        qputenv("PGPASSWORD", secret);
}

// The main test form's buttons over the demo database on either engine, with the settings
// that scripts/run writes: none finds its database missing, shows a status of the data layer
// or ends the program. Each window a button shows is closed at once.
namespace {

using CasBouton = std::tuple<Moteur, const char*>;

class BoutonsSurBaseDemo : public BaseDemo, public ::testing::WithParamInterface<CasBouton> {
protected:
    rt::FormShownHook avant;

    // The demo of each engine, made at the suite's first case on it; each case clicks on a copy.
    static std::map<Moteur, ModeleDemo>& modeles()
    {
        static std::map<Moteur, ModeleDemo> m;
        return m;
    }
    static void TearDownTestSuite() { modeles().clear(); }

    void SetUp() override
    {
        BaseDemo::SetUp();
        if (!choisir(std::get<0>(GetParam())))
            return;
        ASSERT_NO_FATAL_FAILURE(preparerCopieDemo(modeles()[std::get<0>(GetParam())]));
        avant = rt::setFormShownHook([](rt::Form& f) {
            if (f.name() == QStringLiteral("frmTestLib"))
                return;
            rt::DoEvents();
            if (f.visible())
                f.window()->close();
        });
        boites.clear();
    }

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        frmTestLib::liberer();
        BaseDemo::TearDown();
    }
};

} // namespace

TEST_P(BoutonsSurBaseDemo, FindsItsDatabase)
{
    frmTestLib& f = frmTestLib::instance();
    rt::Control* bouton = f.control(QString::fromLatin1(std::get<1>(GetParam())));
    ASSERT_NE(bouton, nullptr);
    try {
        bouton->raiseClick();
    } catch (const rt::ProgramEnded&) {
        ADD_FAILURE() << "the button ended the program: " << textes().join(u'\n').toStdString();
    }
    // "LIB_LireSQL" reads an integer key with a text on purpose: both engines refuse it, with
    // the substitution's one report.
    const bool refusVoulu = bouton == f.cmdLIBLire;
    if (refusVoulu) {
        ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
        EXPECT_TRUE(textes().join(u'\n').contains(QStringLiteral("Valeur=aaaaa~"))) << textes().join(u'\n').toStdString();
        EXPECT_TRUE(f.Label2->caption().startsWith(QStringLiteral("LIB_LireSQL = "))) << f.Label2->caption().toStdString();
        EXPECT_NE(f.Label2->caption(), QStringLiteral("LIB_LireSQL = 9"));
    }
    for (const QString& t : textes()) {
        EXPECT_FALSE(t.contains(QStringLiteral("inexistante"))) << t.toStdString();
        if (!refusVoulu) {
            EXPECT_FALSE(t.contains(QStringLiteral("Statut = "))) << t.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Boutons, BoutonsSurBaseDemo,
                         ::testing::Combine(::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                                            ::testing::Values("cmdChargerMenu", "cmdDictionnaire", "cmdLIBLire",
                                                              "cmdMultiBD", "cmdSelection", "cmdTestControles", "cmdTrans",
                                                              "Command1", "Command12", "Command25", "Command26",
                                                              "Command39", "Command40", "Command16", "cmdGenererVORLOG09",
                                                              "cmdMaxConnect")),
                         [](const ::testing::TestParamInfo<CasBouton>& i) {
                             return (std::get<0>(i.param) == Moteur::Serveur ? std::string("Serveur_")
                                                                              : std::string("Pervasive_"))
                                    + std::get<1>(i.param);
                         });

// The SQL Server tests' own connections on the server demo, with the login scripts/run leaves
// (TestLib.ADO.UsagerMaster empty: the installation's): "Maximum de connexion" reads and orders
// the demo's descriptions, "OLEDB API 2" reads with its parameterised command.
TEST_F(DemoServeur, TheServerTestsConnectWithTheInstallationsLogin)
{
    ASSERT_NO_FATAL_FAILURE(preparerDemo());
    frmTestLib& f = frmTestLib::instance();
    f.cmdMaxConnect->raiseClick();
    ASSERT_EQ(textes().size(), 2) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^1 connexion = \\d+ secondes$")).match(textes().at(0)).hasMatch())
        << textes().at(0).toStdString();
    EXPECT_EQ(textes().at(1), QStringLiteral("fin - ok"));
    boites.clear();
    int arrets = 0;
    finance::definirArretDeveloppeur([&] { ++arrets; });
    f.Command8->raiseClick();
    EXPECT_EQ(arrets, 1);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    frmTestLib::liberer();
}
