// Paths and files on a real temporary folder.
#include "core/fichiers.h"
#include "support/core/environnement.h"
#include "winapi/vbfiles.h"

#include <QDir>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

TEST(AjouterBarre, Cases)
{
    struct Case { const char* chemin; const char* attendu; };
    const Case cases[] = {{"/opt/vora", "/opt/vora/"}, {"/opt/vora/", "/opt/vora/"}, {"C:\\vora\\", "C:\\vora\\"},
                          {"/a;/b", "/a;/b"}, {"", "/"}};
    for (const Case& c : cases)
        EXPECT_EQ(LIB_AjouterBarre(s(c.chemin)), s(c.attendu)) << c.chemin;
}

using Fichiers = EnvironnementLibrairie;

TEST_F(Fichiers, ExistenceWithoutRegardToCase)
{
    ecrire(s("Vuzuze50.FRA"), "x");
    ecrire(s(".cache"), "x");
    QDir(windows.path()).mkdir(s("Aide"));
    const QString d = windows.path() + QLatin1Char('/');
    struct Case { QString chemin; bool attendu; };
    const Case cases[] = {
        {d + s("vuzuze50.fra"), true}, {d + s("VUZUZE50.FRA"), true}, {d + s("*.fra"), true},
        {d + s("aide"), true}, {d + s("absent.fra"), false}, {d + s(".cache"), false},
        {s(""), false}, {s("   "), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_FichierExiste(c.chemin), c.attendu) << c.chemin.toStdString();
    EXPECT_TRUE(LIB_CheminExiste(d + s("AIDE")));
    EXPECT_FALSE(LIB_CheminExiste(d + s("rien")));
    EXPECT_FALSE(LIB_CheminExiste(s("ab:c")));
    EXPECT_FALSE(LIB_CheminExiste(s("")));
}

TEST_F(Fichiers, FichierExisteRestartsADirWalk)
{
    ecrire(s("a.txt"), "");
    ecrire(s("b.txt"), "");
    EXPECT_EQ(winapi::Dir(windows.path() + s("/*.txt")), s("a.txt"));
    EXPECT_TRUE(LIB_FichierExiste(windows.filePath(s("a.txt"))));
    EXPECT_EQ(winapi::Dir(), QString());   // the walk was replaced by the existence test
}

TEST_F(Fichiers, CreateDeleteRenameWithMessagesOnRequest)
{
    chargerCatalogueLibrairie();
    const QString rep = windows.filePath(s("neuf"));
    EXPECT_EQ(LIB_CreerRepertoire(rep, true), 0);
    EXPECT_EQ(LIB_CreerRepertoire(rep, true), 0);   // already there
    EXPECT_EQ(LIB_CreerRepertoire(windows.filePath(s("x/y")), false), winapi::vbErrPathNotFound);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(LIB_CreerRepertoire(windows.filePath(s("x/y")), true), winapi::vbErrPathNotFound);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("L290 = ") + windows.filePath(s("x/y")) + s("\r\n\r\nL457 = Path not found (76)"));
    EXPECT_EQ(boites.calls()[0].title, s("L2831"));
    boites.clear();

    const QString a = ecrire(s("a.dat"), "1");
    const QString b = ecrire(s("b.dat"), "2");
    EXPECT_EQ(xLIB_RenommerFicDelai(a, b, true, std::chrono::milliseconds(0)), winapi::vbErrFileExists);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("LIB_RenommerFic =") + a + s(" - ") + b + s("\r\n\r\n")));
    EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s("(58)")));
    EXPECT_EQ(LIB_SupprimerFichier(b, false), 0);
    EXPECT_EQ(LIB_RenommerFic(a, b, false), 0);
    EXPECT_EQ(lire(b), QByteArray("1"));
    boites.clear();
    EXPECT_EQ(LIB_DetruireFichier(a, 1), winapi::vbErrFileNotFound);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("LIB_SupprimerFichier =") + a));
}
