// Machine services: environment, workstation description, folders, development workstation.
#include "core/contexte.h"
#include "core/machine.h"
#include "support/core/environnement.h"

#include <QDir>

using namespace vora;

namespace {
// These tests cover what the library learns from the workstation: environment variables, user and
// computer names, system folders and the mark of a development machine, and then the context's
// fixed-length texts. The machine tests prepare the environment or the Windows folder first and
// call the service afterwards, since it reads the state of that moment.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

using Machine = EnvironnementLibrairie;

// The value comes back trimmed, and a variable that does not exist gives an empty text, not an
// error.
TEST_F(Machine, EnvironmentVariablesWithoutCaseOrAccents)
{
    fixer("VORA_POSTE_ESSAI", "  poste 12  ");
    EXPECT_EQ(xLIB_VariableEnvironnement(s("vora_poste_essai")), s("poste 12"));
    EXPECT_EQ(xLIB_VariableEnvironnement(s("VORA_POSTE_ÉSSAI")), s("poste 12"));
    EXPECT_EQ(xLIB_VariableEnvironnement(s("VORA_ABSENTE_XYZ")), QString());
}

TEST_F(Machine, WorkstationDescription)
{
    // The labels are library texts 2851 and 2856, so the catalogue must be loaded first.
    chargerCatalogueLibrairie();
    fixer("USER", "jvasquin");
    QString usager, ordinateur, valeur;
    const QString nomMachine = xLIB_NomOrdinateur();
    EXPECT_EQ(LIB_DescriptionPoste(false, usager, ordinateur, valeur),
              s("L2851 : jvasquin, L2856 : ") + nomMachine);
    EXPECT_EQ(usager, s("jvasquin"));
    EXPECT_EQ(ordinateur, nomMachine);
    EXPECT_EQ(valeur, QString());

    fixer("VORA_SALLE", "B-12");
    // The context names one extra variable to show. With none named, valeur came back empty above.
    ctx().VariableEnvironnementPoste = s("VORA_SALLE");
    EXPECT_EQ(LIB_DescriptionPoste(true, usager, ordinateur, valeur),
              s("L2851 : jvasquin\r\n\r\nL2856 : ") + nomMachine + s("\r\n\r\nVORA_SALLE : B-12"));
    EXPECT_EQ(valeur, s("B-12"));
}

TEST_F(Machine, SystemFolders)
{
    // An empty name means the Windows folder. Only TEMP ends with a slash.
    EXPECT_EQ(LIB_RepertoireSysteme(s("WINDOWS")), windows.path());
    EXPECT_EQ(LIB_RepertoireSysteme(s("")), windows.path());
    EXPECT_EQ(LIB_RepertoireSysteme(s("SYSTEM")), windows.path() + s("/system32"));
    EXPECT_EQ(LIB_RepertoireSysteme(s("TEMP")), QDir::tempPath() + s("/"));
}

TEST_F(Machine, DevelopmentWorkstationFromSetting)
{
    EXPECT_FALSE(LIB_PosteDeveloppement());
    const QString marqueur = windows.filePath(s("logiciel.ini"));
    // The setting alone is not enough: the file it names must exist.
    ecrire(s("VORA.INI"), "[REGLAGES]\r\nFichierPosteDeveloppement=" + marqueur.toUtf8() + "\r\n");
    EXPECT_FALSE(LIB_PosteDeveloppement());
    ecrire(s("LOGICIEL.INI"), "");
    EXPECT_TRUE(LIB_PosteDeveloppement());   // found without regard to case
}

// A fixed text holds null characters until its first assignment; after that it is padded with
// spaces or cut to its length.
TEST(Contexte, FixedTextsAndReset)
{
    reinitialiserContexte();
    EXPECT_EQ(ctx().CodeOrganisme.texte(), QString(6, QChar(u'\0')));
    ctx().CodeOrganisme = s("AB");
    EXPECT_EQ(ctx().CodeOrganisme.texte(), s("AB    "));
    ctx().CodeOrganisme = s("ABCDEFGH");
    EXPECT_EQ(ctx().CodeOrganisme.texte(), s("ABCDEF"));
    ctx().CodeProjet = s("X");
    ctx().TableAccesFonctions[30000] = 2;
    reinitialiserContexte();
    EXPECT_TRUE(ctx().CodeProjet.isEmpty());
    EXPECT_EQ(ctx().TableAccesFonctions[30000], 0);
}

// The padding counts in comparisons, so "A" differs from the stored "A ".
TEST(TexteFixe, ComparesWithTexts)
{
    TexteFixe<2> t = s("A");
    EXPECT_TRUE(t == u"A ");
    EXPECT_TRUE(t == s("A "));
    EXPECT_FALSE(t == u"A");
    EXPECT_EQ(QString(t) + s("|"), s("A |"));
}
