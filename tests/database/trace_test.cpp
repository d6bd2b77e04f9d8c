// The call trace: which calls it writes, each line's detail, and the file's banners.
#include "core/contexte.h"
#include "database/trace.h"
#include "runtime/clock.h"
#include "support/database/environnement.h"

#include <QFile>
#include <QTemporaryDir>

using namespace vora;

// Sends the trace file to a temporary folder through VORA_WINDOWS_DIR and replaces the field
// reader, so that lines can be checked without a database. Both changes last beyond one test
// unless undone, so TearDown puts them back.
class Trace : public DonneesPropres {
protected:
    QTemporaryDir windows;
    QByteArray ancienWindows;
    // Needed beside the saved value: qgetenv returns an empty array both for an unset variable and
    // for an empty one, and TearDown must restore the right case.
    bool avaitWindows = false;
    LecteurChamp ancienLecteur;

    void SetUp() override
    {
        DonneesPropres::SetUp();
        avaitWindows = qEnvironmentVariableIsSet("VORA_WINDOWS_DIR");
        ancienWindows = qgetenv("VORA_WINDOWS_DIR");
        qputenv("VORA_WINDOWS_DIR", windows.path().toUtf8());
        moteur(true);
        ctx().TraceAppels = true;
        // Sets the bound for the library's own requests: calls on request 2 are left out of the
        // trace, calls on request 3 are written.
        xLIB_BD().NbReqLib = 3;
        // xLIB_TexteCle finds the fields of a key through this entry.
        xLIB_BD().ajouterIndex(QStringLiteral("VORTAB01_P"), QStringLiteral("NOM, VALEUR"));
        Requete& r = xLIB_Req(5);
        r.NomTable = QStringLiteral("VORTAB01");
        r.NbChamp = 2;
        xLIB_DescChamp(5, 0).Nom = QStringLiteral("NOM");
        xLIB_DescChamp(5, 1).Nom = QStringLiteral("VALEUR");
        xLIB_Req(3).NomTable = QStringLiteral("VORDES01");
        // Stands in for reading a record. Request 5 gives a padded name, to show where blanks are
        // trimmed, and other requests give a text long enough to be cut.
        ancienLecteur = xLIB_InstallerLecteurChamp([](int16_t req, int16_t champ) {
            if (req == 5)
                return champ == 0 ? QStringLiteral("  Dupont  ") : QStringLiteral("12");
            return QStringLiteral("valeur %1 d'un champ bien plus longue que trente caractères").arg(champ);
        });
    }

    void TearDown() override
    {
        int16_t ouvrir = 0;
        // Closes the trace even when a test stopped early with it on. This comes before the folder
        // variable is restored and before the temporary folder is removed.
        LIB_InfoDebug(false, ouvrir);
        xLIB_InstallerLecteurChamp(ancienLecteur);
        if (avaitWindows)
            qputenv("VORA_WINDOWS_DIR", ancienWindows);
        else
            qunsetenv("VORA_WINDOWS_DIR");
        DonneesPropres::TearDown();
    }

    // Builds the expected path without xLIB_CheminTrace, so that function can be checked against
    // it.
    QString chemin() const { return windows.filePath(QStringLiteral("INFODEBU.TXT")); }
};

TEST_F(Trace, WritesOnlyTheCallsItShould)
{
    EXPECT_EQ(xLIB_CheminTrace(), chemin());
    int16_t ouvrir = 1;
    LIB_InfoDebug(true, ouvrir);
    EXPECT_TRUE(donnees().TraceActive);

    // A null ligne means the call must leave no line.
    struct Cas { const char* routine; int16_t req; int16_t statut; const char* texte; bool appels; const char* ligne; };
    // A line gives the status, the routine as spelled by the caller, the request with its table
    // (empty brackets without a request), then the detail. A successful read adds the fields
    // trimmed and quoted, a modification adds them untrimmed, and LIB_Champ drops its text. Reads
    // with status 9 or -1 are not written, nor is LIB_ExecSQL while TraceAppels is off.
    const Cas cas[] = {
        {"LIB_OuvrirSQL", 5, 0, "SELECT * FROM VORTAB01", true, "0<-LIB_OuvrirSQL[5,VORTAB01] SELECT * FROM VORTAB01"},
        {"LIB_OuvrirSQL", 2, 0, "SELECT * FROM VORDES01", true, nullptr},
        {"LIB_OuvrirSQL", 3, 0, "SELECT * FROM VORDES01", true, "0<-LIB_OuvrirSQL[3,VORDES01] SELECT * FROM VORDES01"},
        {"LIB_LireSQL", 5, 9, "SQL_SUIVANT", true, nullptr},
        {"LIB_LireSQL", 5, -1, "SQL_SUIVANT", true, nullptr},
        {"LIB_ExecSQL", -1, 0, "DELETE FROM T", false, nullptr},
        {"LIB_SelectBD", -1, 0, "COMPTA", true, "0<-LIB_SelectBD[] COMPTA"},
        {"lib_execsql", -1, 0, "DELETE FROM T", true, "0<-lib_execsql[] DELETE FROM T"},
        {"LIB_LireSQL", 5, 0, "SQL_PREMIER", true, "0<-LIB_LireSQL[5,VORTAB01] SQL_PREMIER, NOM = 'Dupont' VALEUR = '12' "},
        {"LIB_LireSQL", 5, 0, "SQL_UNLOCK", true, "0<-LIB_LireSQL[5,VORTAB01] SQL_UNLOCK"},
        {"LIB_ModifierSQL", 5, 0, "VORTAB01", true, "0<-LIB_ModifierSQL[5,VORTAB01] NOM =   Dupont   VALEUR = 12 "},
        {"LIB_Champ", 5, 0, "NOM", true, "0<-LIB_Champ[5,VORTAB01] "},
    };
    QStringList attendues;
    for (const Cas& c : cas) {
        ctx().TraceAppels = c.appels;
        xLIB_Trace(QString::fromLatin1(c.routine), c.req, c.statut, QString::fromLatin1(c.texte));
        if (c.ligne)
            attendues << QString::fromLatin1(c.ligne);
    }
    // The trace is closed before the file is read, so the end banner is there too.
    ouvrir = 0;
    LIB_InfoDebug(false, ouvrir);
    EXPECT_FALSE(donnees().TraceActive);
    EXPECT_FALSE(donnees().FichierTrace);

    const QStringList l = lignes(chemin());
    // The 4 are the empty line, the date and the start banner before the calls, and the end banner
    // after them. Eight of the twelve rows write a line, so the file has 12 lines. The indexing
    // below relies on this size.
    ASSERT_EQ(l.size(), attendues.size() + 4) << l.join(u'/').toStdString();
    EXPECT_EQ(l[0], QString());
    // The date is only checked for presence because the clock is not fixed in this test.
    EXPECT_FALSE(l[1].isEmpty());
    // The literal is split after \xe9 because "b" is also a hexadecimal digit and would otherwise
    // be read as part of the escape.
    EXPECT_EQ(l[2], QString::fromLatin1("******************( LIB_InfoDebug -D\xe9" "but) ******************"));
    EXPECT_EQ(l.mid(3, attendues.size()), attendues);
    EXPECT_EQ(l.last(), QStringLiteral("******************( LIB_InfoDebug -Fin  ) ******************"));

    // Switched off: nothing more is written.
    ctx().TraceAppels = true;
    // TraceAppels is on, so it is the closed trace that holds this line back.
    xLIB_Trace(QStringLiteral("LIB_OuvrirSQL"), 5, 0, QStringLiteral("après"));
    EXPECT_EQ(lignes(chemin()), l);
}

// The heading's date is the library's long date with its time, in the user's language and
// month names of the library's catalogue, not the system's long date.
TEST_F(Trace, TheHeadingIsTheLibrarysLongDate)
{
    // Fixes the clock so that the heading can be compared in full.
    const rt::FakeClockScope horloge{QDateTime(QDate(2026, 12, 13), QTime(9, 5))};
    ctx().LangueUsager = QStringLiteral("FRA");
    int16_t ouvrir = 1;
    LIB_InfoDebug(true, ouvrir);
    ouvrir = 0;
    LIB_InfoDebug(false, ouvrir);
    const QStringList l = lignes(chemin());
    ASSERT_GE(l.size(), 2) << l.join(u'/').toStdString();
    // L106 and l156 are the catalogue's entries for the day and month names, shown here as keys.
    // Hour and minute take two digits each: 9:05 gives 09h05.
    EXPECT_EQ(l[1], QStringLiteral("L106, le 13 l156 2026, 09h05"));
}

// With ouvrir at 0 the trace becomes active but no file is opened. Calls traced in that state are
// dropped, and switching off does not create the file either.
TEST_F(Trace, OnWithoutAFileWritesNothing)
{
    int16_t ouvrir = 0;
    LIB_InfoDebug(true, ouvrir);
    EXPECT_TRUE(donnees().TraceActive);
    xLIB_Trace(QStringLiteral("LIB_OuvrirSQL"), 5, 0, QStringLiteral("SELECT"));
    LIB_InfoDebug(false, ouvrir);
    EXPECT_FALSE(QFile::exists(chemin()));
}

TEST_F(Trace, SwitchingOnAgainStartsANewFile)
{
    int16_t ouvrir = 1;
    LIB_InfoDebug(true, ouvrir);
    xLIB_Trace(QStringLiteral("LIB_OuvrirSQL"), 5, 0, QStringLiteral("premier"));
    LIB_InfoDebug(true, ouvrir);
    xLIB_Trace(QStringLiteral("LIB_OuvrirSQL"), 5, 0, QStringLiteral("second"));
    LIB_InfoDebug(false, ouvrir);
    const QStringList l = lignes(chemin());
    // Three heading lines, one call and the end banner. Had the first file been continued,
    // "premier" and its heading would still be there.
    ASSERT_EQ(l.size(), 5);
    EXPECT_EQ(l[3], QStringLiteral("0<-LIB_OuvrirSQL[5,VORTAB01] second"));
}

TEST_F(Trace, FieldTextsCutNamesAndValues)
{
    Requete& r = xLIB_Req(7);
    // Two fields more than the ten that the text may show.
    r.NbChamp = 12;
    for (int16_t n = 0; n < 12; ++n)
        xLIB_DescChamp(7, n).Nom = QStringLiteral("T.C%1").arg(n);
    QString attendu;
    // The expected text covers fields 0 to 9. The prefix "T." is removed from each name, and the
    // value is cut to 30 characters after its number is filled in: "valeur 0 d'un champ bien plus
    // ", final blank included.
    for (int n = 0; n < 10; ++n)
        attendu += QStringLiteral("C%1 = '%2' ").arg(n).arg(QStringLiteral("valeur %1 d'un champ bien plus longue que trente caractères").arg(n).left(30));
    EXPECT_EQ(xLIB_TexteChampsReq(7), attendu);
    // The key text puts each field of the index on its own line and keeps the value's blanks,
    // unlike the field text of a read. The table name passed with false gives an empty text.
    EXPECT_EQ(xLIB_TexteCle(5, QStringLiteral("VORTAB01_P"), true), QStringLiteral("NOM =   Dupont  \r\nVALEUR = 12\r\n"));
    EXPECT_EQ(xLIB_TexteCle(5, QStringLiteral("VORTAB01"), false), QString());
}
