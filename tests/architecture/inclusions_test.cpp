// The include arrows of src/ against src/dependances.txt: the real sources follow it, and a
// wrong arrow, an unknown folder or an exception left behind is caught.
#include "inclusions.h"
#include "support/chemins.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace archi;

namespace {

QString source(const QString& chemin)
{
    return test::chemin("VORA_SOURCE_DIR") + QStringLiteral("/src/") + chemin;
}

Regles reglesDuProjet()
{
    QFile f(source(QStringLiteral("dependances.txt")));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    return Regles::lire(QString::fromUtf8(f.readAll()));
}

QStringList dossiersPlateforme()
{
    return QDir(source(QStringLiteral("platform"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
}

} // namespace

TEST(Dependances, RulesReadWithoutError)
{
    const Regles r = reglesDuProjet();
    EXPECT_TRUE(r.erreurs().isEmpty()) << r.erreurs().join(u'\n').toStdString();
    EXPECT_TRUE(r.couches().contains(QStringLiteral("platform")));
}

TEST(Dependances, EveryIncludeOfSrcFollowsTheRules)
{
    const QList<Inclusion> inclusions = inclusionsDe(source(QString()));
    ASSERT_GT(inclusions.size(), 1000);
    const Verdict v = verifier(reglesDuProjet(), inclusions, dossiersPlateforme());
    EXPECT_TRUE(v.fautes.isEmpty()) << v.fautes.join(u'\n').toStdString();
    EXPECT_TRUE(v.exceptionsInutiles.isEmpty()) << "no longer needed: " << v.exceptionsInutiles.join(u'\n').toStdString();
}

struct Cas {
    const char* fichier;
    const char* cible;
    bool permis;
};

class UneInclusion : public ::testing::TestWithParam<Cas> {};

// The project's rules on one synthetic include each.
TEST_P(UneInclusion, IsJudgedByTheRules)
{
    const Cas& c = GetParam();
    const Verdict v = verifier(reglesDuProjet(), {{QString::fromUtf8(c.fichier), 7, QString::fromUtf8(c.cible)}},
                               {QStringLiteral("runtime"), QStringLiteral("xql")});
    EXPECT_EQ(v.fautes.isEmpty(), c.permis) << v.fautes.join(u'\n').toStdString();
    if (!c.permis) {
        EXPECT_TRUE(v.fautes.value(0).startsWith(QString::fromUtf8(c.fichier) + QStringLiteral(":7 includes ")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cas, UneInclusion,
    ::testing::Values(Cas{"core/masques.cpp", "runtime/maskedbox.h", true},    // platform below core
                      Cas{"core/masques.cpp", "core/contexte.h", true},       // its own folder
                      Cas{"core/masques.cpp", "masques.h", true},             // beside it
                      Cas{"database/bases.cpp", "core/contexte.h", true},     // core below database
                      Cas{"gridprint/x.cpp", "database/lecture.h", true},     // through grids
                      Cas{"messages/x.cpp", "print/x.h", true},               // through grid printing
                      Cas{"app/main.cpp", "database/bases.h", true},          // the program over all
                      Cas{"programmes/vorexsql/vorexsql.cpp", "database/bases.h", true}, // the small programs over the data layer
                      Cas{"programmes/vorrap32/vorrap32.cpp", "messages/canalRapports.h", true}, // the runner's channel
                      Cas{"programmes/vorexsql/vorexsql.cpp", "messages/canalRapports.h", false}, // that exception is the report program's
                      Cas{"programmes/vorrap32/rapport.cpp", "grids/clsBrowser.h", false}, // no grid in a small program
                      Cas{"platform/runtime/form.cpp", "xql/xql.h", true},    // stand-ins among themselves
                      Cas{"core/masques.cpp", "grids/clsBrowser.h", false},   // core under grids
                      Cas{"core/masques.cpp", "database/bases.h", false},     // core under the data layer
                      Cas{"core/aide.cpp", "network/x.h", false},             // an exception reaches one folder only
                      Cas{"database/bases.cpp", "network/clsFTP.h", false},   // data layer under network
                      Cas{"print/x.cpp", "database/lecture.h", false},        // print over core alone
                      Cas{"dictionary/x.cpp", "grids/x.h", false},            // dictionary over the data layer alone
                      Cas{"platform/runtime/form.cpp", "core/contexte.h", false}, // platform under everything
                      Cas{"core/masques.cpp", "outils/x.h", false},           // no such folder
                      Cas{"extras/x.cpp", "core/contexte.h", false}));        // a folder with no rule

TEST(Dependances, AnExceptionAllowsItsFileAloneAndIsReportedOnceUnused)
{
    const Regles r = Regles::lire(QStringLiteral("layer platform:\nlayer core: platform\nlayer database: core\n"
                                                 "except core/aide.cpp -> database: reads a right\n"
                                                 "except core/vieux.cpp -> database: no longer\n"));
    ASSERT_TRUE(r.erreurs().isEmpty()) << r.erreurs().join(u'\n').toStdString();
    const Verdict v = verifier(r,
                               {{QStringLiteral("core/aide.cpp"), 3, QStringLiteral("database/lecture.h")},
                                {QStringLiteral("core/autre.cpp"), 4, QStringLiteral("database/lecture.h")}},
                               {});
    EXPECT_EQ(v.fautes, QStringList{QStringLiteral("core/autre.cpp:4 includes database/lecture.h (core may not reach database)")});
    EXPECT_EQ(v.exceptionsInutiles, QStringList{QStringLiteral("core/vieux.cpp -> database")});
}

TEST(Dependances, UnreadableLinesAndUnknownLayersAreErrors)
{
    const Regles r = Regles::lire(QStringLiteral("layer core: platfrom\nlayer platform:\ncore -> database\n"
                                                 "except core/x.cpp -> reseau: why\n"));
    EXPECT_EQ(r.erreurs().size(), 3) << r.erreurs().join(u'\n').toStdString();
}

TEST(Dependances, IncludesAreReadFromTheSources)
{
    QTemporaryDir racine;
    ASSERT_TRUE(QDir(racine.path()).mkpath(QStringLiteral("core")));
    QFile f(racine.filePath(QStringLiteral("core/a.cpp")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("// #include \"grids/commentee.h\"\n#include \"core/a.h\"\n#include <QString>\n  #  include \"runtime/form.h\"\n");
    f.close();
    const QList<Inclusion> l = inclusionsDe(racine.path());
    ASSERT_EQ(l.size(), 2);
    EXPECT_EQ(l[0].fichier, QStringLiteral("core/a.cpp"));
    EXPECT_EQ(l[0].ligne, 2);
    EXPECT_EQ(l[0].cible, QStringLiteral("core/a.h"));
    EXPECT_EQ(l[1].ligne, 4);
    EXPECT_EQ(l[1].cible, QStringLiteral("runtime/form.h"));
}
