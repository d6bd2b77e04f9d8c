// The texts of the library's own requests and of the task-row request: outside values go in
// only as quoted literals or as the numbers they convert to.
#include "core/contexte.h"
#include "database/requeteslib.h"
#include "support/database/environnement.h"

using namespace vora;

class RequetesLib : public DonneesPropres {};

// Each case sets the station, task and development flag in the shared context, then compares the
// whole text, so a change in spacing or sort order fails too.
TEST_F(RequetesLib, TaskRowRequest)
{
    struct Cas {
        const char* station;
        const char* tache;
        bool developpement;
        const char* texte;
    };
    // The WHERE clause is expected only outside development mode and with a station other than 0.
    // Station "12 OR 1=1" must come out as 12, its leading number, with the rest dropped.
    const Cas cas[] = {
        {"12", "3", false, "SELECT * FROM VORUSA04 WHERE NOSTATION = 12 AND TACHE = 3 ORDER BY VORUSA04_P"},
        {"12", "3", true, "SELECT * FROM VORUSA04 ORDER BY VORUSA04_P"},
        {"0", "3", false, "SELECT * FROM VORUSA04 ORDER BY VORUSA04_P"},
        {"12 OR 1=1", "3", false, "SELECT * FROM VORUSA04 WHERE NOSTATION = 12 AND TACHE = 3 ORDER BY VORUSA04_P"},
    };
    // All three context fields are set on every pass, so no case depends on the one before.
    for (const Cas& c : cas) {
        ctx().NoStation = QString::fromLatin1(c.station);
        ctx().NoTache = QString::fromLatin1(c.tache);
        ctx().ModeDeveloppement = c.developpement;
        EXPECT_EQ(xLIB_TexteRequeteTache(), QString::fromLatin1(c.texte)) << c.station;
    }
}

TEST_F(RequetesLib, LibraryRequestsInTheUsersLanguage)
{
    ctx().LangueUsager = QStringLiteral("FRA");
    const QStringList vor = xLIB_TextesRequetesLib(QStringLiteral("VOR"));
    // An assertion rather than an expectation, since the indexing below needs both entries.
    ASSERT_EQ(vor.size(), 2);
    // Only the language is written into the text; @Champ and @NomChamp stay as parameters.
    EXPECT_EQ(vor[0], QStringLiteral("SELECT * FROM VORDES01 WHERE LANGUE = 'FRA' AND Champ = @Champ AND NOMCHAMPBD = "
                                     "@NomChamp ORDER BY VORDES01_P"));
    EXPECT_EQ(vor[1], QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION, LANGUE, NOMTABLE FROM VORTAB01 WHERE "
                                     "LANGUE = 'FRA' AND NOMTABLE = @CodeTable AND VALEUR >= @Valeur ORDER BY VORTAB01_P"));
    const QStringList ges = xLIB_TextesRequetesLib(QStringLiteral("GES"));
    ASSERT_EQ(ges.size(), 3);
    EXPECT_EQ(ges[2], QStringLiteral("SELECT VALEUR, ABREVIATION, DESCRIPTION, LANGUE, NOMTABLE FROM GESTAB01 WHERE "
                                     "LANGUE = 'FRA' AND NOMTABLE = @CodeTable AND VALEUR >= @Valeur ORDER BY GESTAB01_P"));
    // The quote in E'N must be doubled, giving 'E''N', or the literal would end after E.
    ctx().LangueUsager = QStringLiteral("E'N");
    EXPECT_TRUE(xLIB_TextesRequetesLib(QStringLiteral("VOR"))[0].contains(QStringLiteral("LANGUE = 'E''N' AND")));
}
