// The demo database that scripts/run makes on the first start: built in a folder of the
// test's own, every table opens through the library (with the library's own requests) and
// holds its rows; a folder that exists is left alone.
#include "support/database/moteur.h"

#include "core/contexte.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/versions.h"
#include "runtime/end.h"
#include "runtime/form.h"
#include "runtime/system.h"
#include "testharness/demo/basedemo.h"
#include "testharness/frmTestLib.h"
#include "support/chemins.h"

#include <QDir>
#include <QProcess>

using namespace vora;

namespace {

class BaseDemo : public MoteurReel {
protected:
    // The rows of a table, -1 when it does not open.
    static int compter(const QString& table)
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
};

} // namespace

TEST_F(BaseDemo, EveryTableOpensThroughTheLibrary)
{
    const QString dossier = racine.filePath(QStringLiteral("donnees/demo"));
    QString erreur;
    // The program's mode starts with no product in the context.
    ctx().PrefixeProduit.clear();
    ASSERT_EQ(demo::CreerBaseDemo(dossier, erreur), 0) << erreur.toStdString();
    EXPECT_TRUE(erreur.isEmpty()) << erreur.toStdString();
    ctx().PrefixeProduit = QStringLiteral("VOR");
    // Renamed once whole: nothing is left beside it.
    EXPECT_EQ(QDir(racine.filePath(QStringLiteral("donnees"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("demo")});

    ASSERT_EQ(ouvrir(QStringLiteral("DEMO"), dossier + u'/'), 0) << textes().join(u'\n').toStdString();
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

// The main test form's buttons over the demo database, with the settings that scripts/run
// writes: none finds its database missing, none ends the program. Each window a button shows
// is closed at once.
namespace {

class BoutonsSurBaseDemo : public BaseDemo, public ::testing::WithParamInterface<const char*> {
protected:
    rt::FormShownHook avant;

    void SetUp() override
    {
        BaseDemo::SetUp();
        const QString dossier = racine.filePath(QStringLiteral("demo-db"));
        QString erreur;
        ASSERT_EQ(demo::CreerBaseDemo(dossier, erreur), 0) << erreur.toStdString();
        for (const char* commande : {"database", "files"}) {
            QProcess p;
            p.start(QStringLiteral("/usr/bin/python3"),
                    {test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/scripts/fixtures/demo_settings.py"), QString::fromLatin1(commande),
                     QStringLiteral("--settings"), windows() + QStringLiteral("/VORA.INI"), QStringLiteral("--folder"),
                     dossier});
            ASSERT_TRUE(p.waitForFinished(60000));
            ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        }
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
    rt::Control* bouton = f.control(QString::fromLatin1(GetParam()));
    ASSERT_NE(bouton, nullptr);
    try {
        bouton->raiseClick();
    } catch (const rt::ProgramEnded&) {
        ADD_FAILURE() << "the button ended the program: " << textes().join(u'\n').toStdString();
    }
    for (const QString& t : textes())
        EXPECT_FALSE(t.contains(QStringLiteral("inexistante"))) << t.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Boutons, BoutonsSurBaseDemo,
                         ::testing::Values("cmdChargerMenu", "cmdDictionnaire", "cmdLIBLire", "cmdMultiBD", "cmdSelection",
                                           "cmdTestControles", "cmdTrans", "Command1", "Command12", "Command25",
                                           "Command26", "Command39", "Command40", "Command16", "cmdGenererVORLOG09"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
