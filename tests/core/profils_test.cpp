// Settings files through LIB_LireProfile and LIB_EcrireProfile, and the library's own editor.
#include "core/contexte.h"
#include "core/editionini.h"
#include "core/profils.h"
#include "support/core/environnement.h"
#include "support/processes/fourche.h"
#include "winapi/rewriteturn.h"
#include "winapi/vberror.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }

// Another program that holds the turn of the file at `chemin` (a settings write of its own that
// does not end) until fin(), the writers' wait shortened to `attente` meanwhile.
class TourTenuAilleurs {
public:
    TourTenuAilleurs(const QString& chemin, std::chrono::milliseconds attente)
        : autre_([this, chemin] {
              const winapi::RewriteTurn tour(chemin);
              tient_.envoyer();
              fin_.attendre();
              return 0;
          }),
          avant_(winapi::setRewriteTurnWait(attente))
    {
    }
    ~TourTenuAilleurs()
    {
        winapi::setRewriteTurnWait(avant_);
        fin();
    }
    TourTenuAilleurs(const TourTenuAilleurs&) = delete;
    TourTenuAilleurs& operator=(const TourTenuAilleurs&) = delete;

    // True once the other program holds the turn.
    bool tenu() const { return tient_.attendre() == 'g'; }
    // Lets the other program end; its exit status.
    int fin()
    {
        fin_.envoyer();
        return autre_.attendreFin();
    }

private:
    test::Tube tient_, fin_;
    test::Fourche autre_;
    std::chrono::milliseconds avant_;
};
} // namespace

using Profils = EnvironnementLibrairie;

TEST_F(Profils, FolderRules)
{
    ctx().PrefixeIni = s("VOR");
    ctx().CodeProjet = s("VORBAT");
    ecrire(s("VORVORBAT.ini"), "[S]\r\nk=windows\r\n");
    QTemporaryDir ini;
    ecrire(ini.filePath(s("vorvorbat.INI")), "[S]\r\nk=ini\r\n");
    QString v;

    LIB_LireProfile(s("S"), s("k"), s("def"), v);
    EXPECT_EQ(v, s("windows"));   // no RepertoireIni: the Windows folder
    ctx().RepertoireIni = ini.path() + QLatin1Char('/');
    LIB_LireProfile(s("S"), s("k"), s("def"), v);
    EXPECT_EQ(v, s("ini"));
    ctx().RepertoireIni = ini.path();   // without its separator
    LIB_LireProfile(s("S"), s("k"), s("def"), v);
    EXPECT_EQ(v, s("ini"));
    LIB_LireProfile(s("S"), s("k"), s("def"), v, windows.filePath(s("VORVORBAT.ini")));
    EXPECT_EQ(v, s("windows"));   // a name with a folder keeps it
    LIB_LireProfile(s("S"), s("k"), s("def"), v, s("absent.ini"));
    EXPECT_EQ(v, s("def"));
}

TEST_F(Profils, WriteAndReadBackBothWriters)
{
    const QString f = windows.filePath(s("app.ini"));
    for (bool propre : {false, true}) {
        const QString cle = propre ? s("Propre") : s("Systeme");
        EXPECT_TRUE(LIB_EcrireProfile(s("Réglages"), cle, s("Éric à l'été"), f, propre));
        QString v;
        LIB_LireProfile(s("RÉGLAGES"), cle.toUpper(), QString(), v, f);
        EXPECT_EQ(v, s("Éric à l'été")) << propre;
    }
    EXPECT_TRUE(lire(f).contains("\xC9ric \xE0 l'\xE9t\xE9"));
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Profils, FailedWriteIsShownAndReturned)
{
    const QString f = windows.filePath(s("absent/app.ini"));
    for (bool propre : {false, true}) {
        boites.clear();
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k"), s("v"), f, propre));
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].title, s("Error / Erreur : LIB_EcrireProfile / ") + f);
        EXPECT_TRUE(boites.calls()[0].prompt.startsWith(s("Section = S, Variable = v, Err = ")));
        EXPECT_EQ(boites.calls()[0].buttons, 0);
    }
    EXPECT_EQ(boites.calls()[0].prompt, s("Section = S, Variable = v, Err = 76"));
}

// Another program keeps the file's turn (a settings write of its own that does not end): both
// writers wait, then fail, say that another program uses the file, and leave it as it was.
TEST_F(Profils, AWriteKeptWaitingByAnotherProgramIsShownAndReturned)
{
    const QString f = ecrire(s("app.ini"), "[S]\r\nk=old\r\n");
    TourTenuAilleurs autre(f, std::chrono::milliseconds(100));
    ASSERT_TRUE(autre.tenu());
    for (bool propre : {false, true}) {
        QCoreApplication::processEvents();   // each writer at a moment of its own
        boites.clear();
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k"), s("new"), f, propre)) << propre;
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls()[0].prompt,
                  s("Section = S, Variable = new, Err = ") + (propre ? s("70") : s("0"))
                      + s(", fichier utilisé par un autre programme / file in use by another program"));
        EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=old\r\n"));
    }
}

// A form saves four settings while another program keeps the file's turn: the first write
// waits and is refused with a box; the three others of that moment neither wait (no event runs,
// as in any wait) nor show a box. Once the program's events have run, the user's next action
// waits and is told anew; once the other program is done, writes go through.
TEST_F(Profils, WritesRefusedAtOneMomentWaitOnceAndShowOneBox)
{
    const QString f = ecrire(s("app.ini"), "[S]\r\nk=old\r\n");
    TourTenuAilleurs autre(f, std::chrono::milliseconds(200));
    ASSERT_TRUE(autre.tenu());
    for (bool propre : {false, true}) {
        QCoreApplication::processEvents();
        boites.clear();
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k1"), s("1"), f, propre)) << propre;
        bool evenements = false;
        QMetaObject::invokeMethod(QCoreApplication::instance(), [&evenements] { evenements = true; }, Qt::QueuedConnection);
        for (const char* cle : {"k2", "k3", "k4"})
            EXPECT_FALSE(LIB_EcrireProfile(s("S"), s(cle), s("1"), f, propre)) << propre << cle;
        EXPECT_FALSE(evenements) << propre << ": a later write of the moment waited";
        EXPECT_EQ(boites.calls().size(), 1) << propre;
        QCoreApplication::processEvents();
        EXPECT_TRUE(evenements);
        EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k5"), s("1"), f, propre)) << propre;
        EXPECT_EQ(boites.calls().size(), 2) << propre;
        EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=old\r\n"));
    }
    EXPECT_EQ(autre.fin(), 0);
    boites.clear();
    EXPECT_TRUE(LIB_EcrireProfile(s("S"), s("k1"), s("1"), f));
    EXPECT_TRUE(boites.calls().isEmpty());
}

// What was refused at a moment is the library's state, gone with it: once the library's context
// is put back to its loading state (as the tests' entry does before each test), the next write
// of the file waits and is told again, though no event ran meanwhile.
TEST_F(Profils, RefusalsOfAMomentGoWithTheLibrarysState)
{
    const QString f = ecrire(s("app.ini"), "[S]\r\nk=old\r\n");
    TourTenuAilleurs autre(f, std::chrono::milliseconds(200));
    ASSERT_TRUE(autre.tenu());
    QCoreApplication::processEvents();
    boites.clear();
    EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k1"), s("1"), f));
    EXPECT_EQ(boites.calls().size(), 1);
    reinitialiserContexte();
    EXPECT_FALSE(LIB_EcrireProfile(s("S"), s("k2"), s("1"), f));
    EXPECT_EQ(boites.calls().size(), 2) << "the write after the reset was not told";
}

TEST(EditerIni, Cases)
{
    struct Case { const char* avant; const char* section; const char* cle; const char* valeur; const char* apres; };
    const Case cases[] = {
        {"", "S", "k", "v", "[S]\r\nk=v\r\n"},
        {"[S]\r\nk=v\r\n", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n"},
        {"[S]\r\nk=v\r\n[T]\r\nx=1\r\n", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n[T]\r\nx=1\r\n"},
        {"[S]\r\nk=long\r\n[T]\r\nx=1\r\n", "S", "K", "c", "[S]\r\nk=c\r\n[T]\r\nx=1\r\n"},
        {"[S]\r\nPRENOM=Jorel\r\n", "S", "NOM", "Vasquin", "[S]\r\nPRENOM=Jorel\r\nNOM=Vasquin\r\n"},
        {"[S]\r\nPRENOM=Jorel\r\nNOM=x\r\n", "s", "Nom", "Vasquin", "[S]\r\nPRENOM=Jorel\r\nNOM=Vasquin\r\n"},
        {"[Élève]\r\nclé=1\r\n", "ELEVE", "CLE", "2", "[Élève]\r\nclé=2\r\n"},
        {"[S]\r\nk=v", "S", "k", "w", "[S]\r\nk=w\r\n"},
        {"[S]\r\nk=v", "S", "j", "w", "[S]\r\nk=v\r\nj=w\r\n"},
        {"[S]\r\n\r\nk=v\r\n\r\n\r\n[T]\r\n", "T", "x", "1", "[S]\r\nk=v\r\n[T]\r\nx=1\r\n"},
        {"[S]\r\nk=v\r\n   ", "U", "z", "9", "[S]\r\nk=v\r\n[U]\r\nz=9\r\n"},
    };
    for (const Case& c : cases) {
        QString contenu = s(c.avant);
        xLIB_EditerIni(contenu, s(c.section), s(c.cle), s(c.valeur));
        EXPECT_EQ(contenu, s(c.apres)) << c.avant << " + " << c.cle;
        EXPECT_FALSE(contenu.contains(s("\r\n\r\n"))) << c.avant;
    }
}

using EcrireIni = EnvironnementLibrairie;

TEST_F(EcrireIni, KeepsLengthThenDropsPadding)
{
    const QString f = windows.filePath(s("propre.ini"));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("longue valeur"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=longue valeur\r\n"));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("v"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=v\r\n            "));
    QString v;
    LIB_LireProfile(s("S"), s("k"), QString(), v, f);
    EXPECT_EQ(v, s("v"));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("j"), s("w"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[S]\r\nk=v\r\nj=w\r\n       "));
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("v"), windows.filePath(s("no/such.ini"))), winapi::vbErrPathNotFound);
    EXPECT_EQ(xLIB_EcrireIni(s("S"), s("k"), s("v"), windows.path()), winapi::vbErrPathFileAccess);
}

TEST_F(EcrireIni, KeepsTheFilesCodePage)
{
    // Entries nobody wrote keep characters that Windows-1252 lacks; a Windows file stays one.
    const QString f = windows.filePath(s("codes.ini"));
    ecrire(f, "\xEF\xBB\xBF[A]\r\nnom=\xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9\r\n");
    EXPECT_EQ(xLIB_EcrireIni(s("A"), s("k"), s("é"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("\xEF\xBB\xBF[A]\r\nnom=\xE6\x9D\xB1\xE4\xBA\xAC \xCE\xA9\r\nk=\xC3\xA9\r\n"));
    ecrire(f, "[A]\r\nnom=\xE9t\xE9\r\n");
    EXPECT_EQ(xLIB_EcrireIni(s("A"), s("k"), s("à"), f), 0);
    EXPECT_EQ(lire(f), QByteArray("[A]\r\nnom=\xE9t\xE9\r\nk=\xE0\r\n"));
}

// The section and the key are found in capitals without accents wherever they stand; the
// bytes written are the file's own with the one entry changed or added.
TEST_F(EcrireIni, FindsSectionAndKeyWhateverTheirCase)
{
    struct Cas {
        const char* nom;
        const char* avant;
        const char* section;
        const char* cle;
        const char* apres;
    };
    const Cas cas[] = {
        {"mixed case", "[Reglages]\r\nCouleur=1\r\n", "rEGLAGES", "couLEUR", "[Reglages]\r\nCouleur=v\r\n"},
        {"accents", "[Élève]\r\nclé=1\r\n[E]\r\n", "ELEVE", "Clé", "[Élève]\r\nclé=v\r\n[E]\r\n"},
        {"key absent", "[S]\r\na=1\r\n[T]\r\nk=2\r\n", "s", "K", "[S]\r\na=1\r\nK=v\r\n[T]\r\nk=2\r\n"},
        {"key ending another", "[S]\r\nxk=1\r\n k=2\r\n", "S", "k", "[S]\r\nxk=1\r\n k=v\r\n"},
        {"section absent", "[S]\r\nk=1\r\n", "t", "k", "[S]\r\nk=1\r\n[t]\r\nk=v\r\n"},
        {"last line without newline", "[S]\r\na=1\r\nk=2", "S", "K", "[S]\r\na=1\r\nk=v\r\n"},
        {"last line without newline, key absent", "[S]\r\na=1", "S", "k", "[S]\r\na=1\r\nk=v\r\n"},
        {"last section without newline", "[S]\r\nk=1\r\n[T]", "T", "k", "[S]\r\nk=1\r\n[T]\r\nk=v\r\n"},
        {"sharp s", "[Straße]\r\nk=1\r\n", "STRAßE", "k", "[Straße]\r\nk=v\r\n"},
    };
    const QString f = windows.filePath(s("casse.ini"));
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        ecrire(f, QByteArray(c.avant));
        EXPECT_EQ(xLIB_EcrireIni(s(c.section), s(c.cle), s("v"), f), 0);
        QByteArray attendu(c.apres);
        if (attendu.size() < qsizetype(qstrlen(c.avant)))
            attendu.append(QByteArray(qstrlen(c.avant) - attendu.size(), ' '));
        EXPECT_EQ(lire(f), attendu);
    }
}
