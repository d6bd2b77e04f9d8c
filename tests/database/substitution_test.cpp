// Parameter substitution: the trace texts, the stored lists, and lists given to a real
// engine's compiled request (at once for a request opened for writing, later for others).
#include "core/contexte.h"
#include "database/analyse.h"
#include "database/apimoteur.h"
#include "database/tamponsxql.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "database/substitution.h"
#include "support/database/moteur.h"

using namespace vora;

namespace {

// Turns a readable list into the NUL-separated form the library takes: "A|B|" becomes A, NUL, B,
// NUL. A "|" cannot appear inside a name or value written this way.
QString nuls(const char* texte)
{
    return QString::fromLatin1(texte).replace(u'|', QChar(u'\0'));
}

} // namespace

class Substitution : public DonneesPropres {};

// Names and values are paired by position, and the blanks around a value are dropped in this text.
// When the two counts differ, nothing is paired: the error text shows both lists as received, with
// "/" between them.
TEST_F(Substitution, TraceTextOfTheLists)
{
    struct Cas {
        const char* noms;   // "|" stands for NUL
        const char* valeurs;
        const char* texte;
    };
    const Cas cas[] = {
        {"A|B|", "x|y|", "A = 'x' B = 'y' "},
        {"CodeTable|Valeur|", " PAYS | CA|", "CodeTable = 'PAYS' Valeur = 'CA' "},
        {"A|B|", "x|", "Erreur Variable <> Valeur =A|B|/x|"},
        {"A|B|C|", "x|y|", "Erreur Variable <> Valeur =A|B|C|/x|y|"},
        {"", "", ""},
    };
    // Both sides pass through xLIB_NulEnTilde because the error text keeps the NULs of the lists.
    // The third row is therefore compared as "A~B~/x~", which stays readable when the test fails.
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_NulEnTilde(xLIB_TexteVariables(nuls(c.noms), nuls(c.valeurs))),
                  xLIB_NulEnTilde(nuls(c.texte)))
            << c.noms;
}

TEST_F(Substitution, NulShownAsTilde)
{
    EXPECT_EQ(xLIB_NulEnTilde(nuls("CodeTable|Valeur|")), QStringLiteral("CodeTable~Valeur~"));
    EXPECT_EQ(xLIB_NulEnTilde(QStringLiteral("sans")), QStringLiteral("sans"));
}

TEST_F(Substitution, ListsAreStoredAndMarkedNotApplied)
{
    moteur(true);
    // Slot 4 is filled by hand and no statement is opened on it. SubstAppliquee starts true so
    // that finding it false afterwards proves LIB_SubstSQL cleared it.
    Requete& req = xLIB_Req(4);
    req.SubstAppliquee = true;
    // An ordinary request gets the lists at its next read: nothing reaches the engine now,
    // so even lists that do not match answer 0.
    EXPECT_EQ(LIB_SubstSQL(4, 2, nuls("CodeTable|Valeur|"), nuls("PAYS|")), 0);
    // The count is kept as passed, 2, although the value list holds one entry.
    EXPECT_EQ(req.NbVar, 2);
    EXPECT_EQ(req.Variables, nuls("CodeTable|Valeur|"));
    EXPECT_EQ(req.Valeurs, nuls("PAYS|"));
    EXPECT_FALSE(req.SubstAppliquee);
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The expected names keep their "@", their order in the statement and their repeats. The missing
// one is the first expected name that no given name equals. Case, surrounding blanks and the order
// of the given names do not matter, but the whole name must match: neither NOMCLIENT nor NO
// satisfies @NOM.
TEST_F(Substitution, TheNamesAStatementsValuesMustGiveOnEachEngine)
{
    struct Cas {
        bool pervasive;
        const char* sql;
        const char* attendus;   // "|" between the names
        const char* donnes;     // names given
        const char* manque;
    };
    const Cas cas[] = {
        // The embedded engine binds every name; the server only its markers.
        {true, "UPDATE T SET A = @a WHERE B = @B\r\n", "@a|@B", "A|b", ""},
        {true, "UPDATE T SET A = @NOMCLIENT WHERE B = @NOM", "@NOMCLIENT|@NOM", "nomclient", "@NOM"},
        {true, "UPDATE T SET A = @NOM WHERE B = @NOM", "@NOM|@NOM", "NOMCLIENT|NO", "@NOM"},
        {false, "SELECT * FROM T WHERE B = @Nom\tAND C = @NomClient ORDER BY B", "@Nom|@NomClient", " nomclient |NOM", ""},
        {false, "DELETE FROM T WHERE B = @Nom", "@Nom", "", "@Nom"},
        // Quoted texts and names, the server's version, a SET's value: nothing to give.
        {true, "UPDATE T SET A = '@a', \"@b\" = 1 WHERE C = 'x@y'", "", "", ""},
        {false, "SELECT @@version", "", "", ""},
        {true, "SET SECURITY = Mot@Passe", "", "", ""},
        {false, "SET SECURITY = Mot@Passe", "", "", ""},
    };
    for (const Cas& c : cas) {
        // The engine must be chosen before the statement is analysed, since the rows expect
        // different rules from the embedded engine and the server.
        moteur(c.pervasive);
        Requete req;
        ASSERT_EQ(xLIB_AnalyserRequete(QString::fromUtf8(c.sql), req), 0) << c.sql;
        const QStringList attendus = xLIB_ParametresAttendus(req);
        EXPECT_EQ(attendus.join(u'|'), QString::fromUtf8(c.attendus)) << c.sql;
        // Empty parts are skipped so that "" means no name given, not one empty name.
        const QStringList donnes = QString::fromUtf8(c.donnes).split(u'|', Qt::SkipEmptyParts);
        EXPECT_EQ(xLIB_ParametreSansValeur(attendus, donnes), QString::fromUtf8(c.manque)) << c.sql;
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

// Runs substitutions on a real table of three rows with keys 1, 2 and 3. A test calls compiler,
// gives the lists with LIB_SubstSQL, then reads the key with cleLue to see which value the engine
// used.
class SubstitutionMoteur : public MoteurReel {
protected:
    void SetUp() override
    {
        MoteurReel::SetUp();
        const QString dossier = creerBase(
            QStringLiteral("BASE"),
            {QStringLiteral("CREATE TABLE CLIENT USING 'CLIENT.MKD' (CLE INTEGER(2), NOM CHARACTER(10)) WITH INDEX (CLE UNIQUE)"),
             QStringLiteral("INSERT INTO CLIENT VALUES (1, 'un'), (2, 'deux'), (3, 'trois')")});
        // A fatal failure here makes the test framework skip the test body, so no test runs on a
        // folder that did not open.
        ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier), 0);
    }

    // Holds the number LIB_OuvrirSQL gives. It starts at REQNULL, so the first compiler call
    // closes a request that does not exist yet.
    int16_t req = REQNULL;

    // Opens the request, then marks it opened the way given.
    void compiler(const QString& sql, int16_t ouvertePar)
    {
        // Closing the previous request lets a test compile several times with the same member.
        LIB_FermerSQL(req);
        ASSERT_EQ(LIB_OuvrirSQL(req, sql), 0);
        // This mode decides what LIB_SubstSQL does next: apply the lists at once for
        // kOuvertParSqlEcriture, or only store them for kOuvertParOuvrirSQL.
        xLIB_ModeRequete(req, ouvertePar);
    }

    // The key of the first row the request reads, -1 when it reads none.
    int cleLue() const
    {
        // Calls the engine's fetch directly instead of LIB_LireSQL, so the tests that need the
        // lists applied first do that step themselves.
        if (xLIB_ApiPervasive7_Fetch(req, 1) != 0)
            return -1;
        // The record text holds one character per byte, hence the Latin-1 conversion. CLE is an
        // INTEGER(2) and the first column, so it fills the first two bytes.
        const QString& rec = tamponsXQL().EnrXQL25000.Donnees.texte();
        const QByteArray octets = rec.left(2).toLatin1();
        // The low byte comes first: bytes 02 00 give 2. The unsigned casts keep a byte above 127
        // from turning negative, so a key read here lies between 0 and 65535 and cannot be
        // confused with -1.
        return static_cast<uint8_t>(octets[0]) | (static_cast<uint8_t>(octets[1]) << 8);
    }
};

TEST_F(SubstitutionMoteur, WritingRequestGetsTheListsAtOnce)
{
    compiler(QStringLiteral("SELECT * FROM CLIENT WHERE NOM = @Nom"), kOuvertParSqlEcriture);
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Nom|"), nuls("deux|")), 0);
    EXPECT_TRUE(xLIB_Req(req).SubstAppliquee);
    EXPECT_EQ(cleLue(), 2);
    // New lists rerun the statement with the new value.
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Nom|"), nuls("trois|")), 0);
    EXPECT_EQ(cleLue(), 3);
    // A value is bound, never read as SQL.
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Nom|"), nuls("x' OR 'a' = 'a|")), 0);
    // Read as SQL, the value would make the condition true for all three rows. Bound as a value,
    // it is a name no client has, so no row comes back.
    EXPECT_EQ(cleLue(), -1);
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The blank before "deux" is part of the bound value and matches no NOM. The trace text, by
// contrast, drops such blanks, so it cannot be used to tell what the engine received.
TEST_F(SubstitutionMoteur, ValuesReachTheEngineUntrimmed)
{
    compiler(QStringLiteral("SELECT * FROM CLIENT WHERE NOM = @Nom"), kOuvertParSqlEcriture);
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Nom|"), nuls(" deux|")), 0);
    EXPECT_EQ(cleLue(), -1);
}

TEST_F(SubstitutionMoteur, OrdinaryRequestGetsTheListsWhenApplied)
{
    compiler(QStringLiteral("SELECT * FROM CLIENT WHERE CLE >= @Cle"), kOuvertParOuvrirSQL);
    EXPECT_EQ(LIB_SubstSQL(req, 1, nuls("Cle|"), nuls("2|")), 0);
    EXPECT_FALSE(xLIB_Req(req).SubstAppliquee);
    // The one-argument form applies the lists stored by the earlier LIB_SubstSQL call. Here it
    // replaces the next read, which would normally trigger it.
    EXPECT_EQ(xLIB_SubstSQL(req), 0);
    EXPECT_TRUE(xLIB_Req(req).SubstAppliquee);
    EXPECT_EQ(cleLue(), 2);
}

TEST_F(SubstitutionMoteur, FailureIsReportedAndLeavesTheListsNotApplied)
{
    // The pass without the setting must come first, because nothing in the loop removes the
    // setting once it is made. Both passes expect the same status, flag and message content.
    for (const bool posteDeveloppement : {false, true}) {
        boites.clear();
        if (posteDeveloppement)
            reglage(QStringLiteral("FichierPosteDeveloppement"), windows() + QStringLiteral("/VORA.INI"));
        compiler(QStringLiteral("SELECT * FROM CLIENT WHERE NOM = @Nom"), kOuvertParSqlEcriture);
        // Two names for one value: on a writing request the mismatch reaches the engine and gives
        // a positive status, whereas an ordinary request would have answered 0 and kept the lists.
        const int16_t statut = LIB_SubstSQL(req, 2, nuls("Nom|Cle|"), nuls("deux|"));
        EXPECT_GT(statut, 0);
        EXPECT_FALSE(xLIB_Req(req).SubstAppliquee);
        ASSERT_EQ(boites.calls().size(), 1);
        const QString texte = boites.calls().first().prompt;
        // Only this part of the message is compared. It gives the statement, the count and both
        // raw lists, with NULs shown as "~".
        EXPECT_TRUE(texte.contains(QStringLiteral("SELECT * FROM CLIENT WHERE NOM = @Nom\r\n\r\nNbVar=2\r\n"
                                                  "Variable=Nom~Cle~\r\nValeur=deux~")))
            << texte.toStdString();
    }
}
