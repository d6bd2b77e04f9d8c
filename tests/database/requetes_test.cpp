// The request table on real engine folders: opening into the first free position, the
// table's limits, describing the fields, closing and reopening, and the questions about a
// request. The library's own requests take the first positions of every opened database.
#include "core/contexte.h"
#include "database/champs.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "support/database/moteur.h"

using namespace vora;

namespace {

// "CREATE TABLE LARGE ... (C0 INTEGER(2), C1 INTEGER(2), ...)" with n columns.
QString tableLarge(int n)
{
    // Numbering starts at 0, so n = 201 gives C0 to C200.
    QStringList colonnes;
    for (int i = 0; i < n; ++i)
        colonnes << QStringLiteral("C%1 INTEGER(2)").arg(i);
    // The first arg fills both %1, so the table and its file share the number: LARGE201 in
    // LARGE201.MKD.
    return QStringLiteral("CREATE TABLE LARGE%1 USING 'LARGE%1.MKD' (%2)").arg(n).arg(colonnes.join(QStringLiteral(", ")));
}

} // namespace

// Each test starts on a freshly built and opened database whose first three positions are already
// taken by the library's requests. The first request a test opens is therefore number 4, and
// NbRequete goes from 3 to 4; many of the expected numbers below rest on this.
class Requetes : public MoteurReel {
protected:
    void SetUp() override
    {
        MoteurReel::SetUp();
        // The tables are made on a session that creerBase closes; the data layer then opens its
        // own. CLIENT carries one NOTE column, placed last and left out of the INSERT. UNE has a
        // single column, just enough to take a join with LARGE201 to 202.
        const QString dossier = creerBase(
            QStringLiteral("BASE"),
            {QStringLiteral("CREATE TABLE CLIENT USING 'CLIENT.MKD' (CLE INTEGER(2), NOM CHARACTER(10), SOLDE DECIMAL(6,2), "
                            "NOTES NOTE(40)) WITH INDEX (CLE UNIQUE)"),
             QStringLiteral("INSERT INTO CLIENT (CLE, NOM, SOLDE) VALUES (1, 'un', 1.5), (2, 'deux', 2.25)"),
             tableLarge(201), QStringLiteral("CREATE TABLE UNE USING 'UNE.MKD' (D INTEGER(2))")});
        ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier), 0);
        boites.clear();
    }
};

TEST_F(Requetes, LibraryRequestsComeFirst)
{
    const BaseDonnees& bd = xLIB_BD();
    EXPECT_EQ(bd.ReqDescChamp, 1);
    EXPECT_EQ(bd.ReqTableCode, 2);
    // A library request that is not opened takes no position, so ReqTache follows directly at 3.
    EXPECT_EQ(bd.ReqTableLogiciel, REQNULL);   // the software code is VOR
    EXPECT_EQ(bd.ReqTache, 3);
    EXPECT_EQ(bd.NbReqLib, 3);
    EXPECT_EQ(bd.NbRequete, 3);
    EXPECT_TRUE(xLIB_Req(1).TexteSQL.startsWith(QStringLiteral("SELECT * FROM VORDES01 WHERE LANGUE = 'FRA'")));
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0);
    EXPECT_EQ(req, 4);
}

TEST_F(Requetes, OpenDescribesTheFields)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0);
    const Requete& r = xLIB_Req(req);
    EXPECT_TRUE(r.Utilisee);
    EXPECT_TRUE(r.Compilee);
    EXPECT_EQ(r.StatutCompilation, 0);
    EXPECT_EQ(r.OuvertePar, kOuvertParOuvrirSQL);
    // The fixture's database is not read-only, so no mode is kept;
    // OpenModeCountsOnlyOnReadOnlyDatabases covers the other case.
    EXPECT_EQ(r.ModeOuverture, -1);
    ASSERT_EQ(r.NbChamp, 4);
    EXPECT_TRUE(r.ChampVariable);
    struct Cas {
        const char* nom;
        int16_t type, alignement, longueur, position, decpos;
    };
    // Positions start at 1 and the fields follow each other without padding: CLE takes bytes 1-2,
    // NOM 3-12, SOLDE 13-18, and NOTES starts at 19.
    const Cas cas[] = {
        {"CLE", 1, 1, 2, 1, 0},
        {"NOM", 0, 0, 10, 3, 0},
        {"SOLDE", 5, 1, 6, 13, 2},
        {"NOTES", 12, 0, 40, 19, 0},
    };
    // Display columns also start at 1. Each field moves the next one on by its display width plus
    // one column between them; the widths themselves are not checked, only that the positions
    // agree with them.
    int16_t colonne = 1;
    for (int16_t i = 0; i < 4; ++i) {
        const DescripteurChamp& c = xLIB_DescChamp(req, i);
        EXPECT_EQ(c.Nom, QString::fromLatin1(cas[i].nom));
        EXPECT_EQ(c.Type, cas[i].type) << cas[i].nom;
        EXPECT_EQ(c.Alignement, cas[i].alignement) << cas[i].nom;
        EXPECT_EQ(c.Longueur, cas[i].longueur) << cas[i].nom;
        EXPECT_EQ(c.Position, cas[i].position) << cas[i].nom;
        EXPECT_EQ(c.DecPos, cas[i].decpos) << cas[i].nom;
        EXPECT_EQ(c.PositionAffiche, colonne) << cas[i].nom;
        colonne = static_cast<int16_t>(colonne + c.LongAffiche + 1);
    }
    // The sum of the four lengths: 2 + 10 + 6 + 40.
    EXPECT_EQ(r.LongueurEnr, 58);
    EXPECT_EQ(xLIB_BD().NbRequete, 4);
}

TEST_F(Requetes, NoteFieldOutsideSelectStarIsRefused)
{
    // A number other than REQNULL goes in, so that the check after the call proves the refusal
    // reset it.
    int16_t req = 7;
    EXPECT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE, NOTES FROM CLIENT")), kStatutChampVariable);
    EXPECT_EQ(req, REQNULL);
    EXPECT_EQ(xLIB_BD().NbRequete, 3);
    // Position 4 is the one this opening would have taken; it must be free again for the next.
    EXPECT_FALSE(xLIB_Req(4).Utilisee);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("Requête contenant un 'LVAR' <> SELECT * FROM")));
    // The report program may.
    boites.clear();
    ctx().CodeProjet = QStringLiteral("VORRAP");
    // The same text now opens: the refusal depends on the project code at the time of the opening.
    EXPECT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE, NOTES FROM CLIENT")), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Requetes, FieldLimits)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM LARGE201")), 0);
    EXPECT_EQ(xLIB_Req(req).NbChamp, 201);
    // Fields are numbered from 0, so the 201st is number 200.
    EXPECT_EQ(xLIB_DescChamp(req, 200).Nom, QStringLiteral("C200"));
    // The embedded engine itself refuses a 202nd column at the compile (822): reported, the
    // position freed, and the layer never describes past its table.
    EXPECT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM LARGE201, UNE")), 822);
    // The variable held the number of the LARGE201 request. The failed opening resets the variable
    // only: that request stays open, which is why the count below is still 4, three of the
    // library's and this one.
    EXPECT_EQ(req, REQNULL);
    EXPECT_EQ(xLIB_BD().NbRequete, 4);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / xLIB_OuvrirSQL"));
}

TEST_F(Requetes, TheTableHoldsTwoHundredRequests)
{
    // A number that names an open request still takes a new position.
    int16_t req = REQNULL;
    // Starts from the library's 3, so 197 openings fill positions 4 to 200. Every pass hands in
    // the number of the request opened just before, which must stay open.
    for (int n = xLIB_BD().NbRequete; n < kDerniereRequete; ++n)
        ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0) << n;
    EXPECT_EQ(req, 200);
    EXPECT_EQ(xLIB_BD().NbRequete, 200);
    // The end of the program reaches the test as an exception. One request too many is not an
    // ordinary failure with a status: the caller gets nothing back, and the message carries the
    // text of the refused request.
    EXPECT_THROW(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE FROM CLIENT")), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("Nb. de requête active > 200\r\n\r\nReq = SELECT CLE FROM CLIENT")));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_OuvrirSQL"));
}

TEST_F(Requetes, FailedOpenFreesThePosition)
{
    int16_t req = 5;
    // Only the sign is checked: the engine's own positive status comes back, whatever its number.
    EXPECT_GT(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ABSENTE")), 0);
    EXPECT_EQ(req, REQNULL);
    EXPECT_EQ(xLIB_BD().NbRequete, 3);
    EXPECT_FALSE(xLIB_Req(4).Utilisee);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / xLIB_OuvrirSQL"));
    // Without error display nothing is shown.
    boites.clear();
    // The third argument silences the message, not the failure: the status is still returned.
    EXPECT_GT(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ABSENTE"), false), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Requetes, AnsiMarkerKeepsTheEngineForm)
{
    int16_t req = REQNULL;
    // The two halves name different columns, so the field described tells which one was compiled:
    // CLE, the part before the marker. TexteSQL loses the marker and the blank before it, while
    // AnsiSQL still records that a second form was given.
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE FROM CLIENT //ANSI_SQL SELECT NOM FROM CLIENT")), 0);
    EXPECT_TRUE(xLIB_Req(req).AnsiSQL);
    EXPECT_EQ(xLIB_Req(req).TexteSQL, QStringLiteral("SELECT CLE FROM CLIENT"));
    EXPECT_EQ(xLIB_DescChamp(req, 0).Nom, QStringLiteral("CLE"));
}

TEST_F(Requetes, OpenModeCountsOnlyOnReadOnlyDatabases)
{
    struct Cas {
        bool lectureSeule;
        const char* sql;
        std::optional<int16_t> mode;
        int16_t attendu;
    };
    // Off a read-only database even an explicit SQL_ECRITURE gives -1. On one, an explicit mode is
    // kept; without it the text decides, and exactly: "SELECT * FROM" in capitals gives
    // SQL_ECRITURE, the same in small letters or with a column list gives SQL_LECTURE.
    const Cas cas[] = {
        {false, "SELECT * FROM UNE", SQL_ECRITURE, -1},
        {false, "SELECT * FROM UNE", std::nullopt, -1},
        {true, "SELECT * FROM UNE", std::nullopt, SQL_ECRITURE},
        {true, "select * from UNE", std::nullopt, SQL_LECTURE},
        {true, "SELECT D FROM UNE", std::nullopt, SQL_LECTURE},
        {true, "SELECT * FROM UNE", SQL_LECTURE, SQL_LECTURE},
    };
    for (const Cas& c : cas) {
        // Set on the database already open, before each opening, since the request takes its mode
        // when it is opened.
        xLIB_BD().LectureSeulParDefaut = c.lectureSeule;
        ctx().ModeDeveloppement = false;
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, QString::fromLatin1(c.sql), true, c.mode), 0) << c.sql;
        EXPECT_EQ(xLIB_Req(req).ModeOuverture, c.attendu) << c.sql << " " << c.lectureSeule;
        LIB_FermerSQL(req);
    }
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Requetes, CloseAndReopen)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0);
    // The cursor number is kept aside because the closed request can no longer give it; the fetch
    // further down needs it.
    const int16_t curseur = xLIB_NoCurseur(req);
    EXPECT_GE(curseur, 0);
    // Turns the descending flag on, so that the reopening has something to carry over to the new
    // text.
    LIB_InitBrowser(req, true);
    EXPECT_EQ(LIB_ReouvrirSQL(req, QStringLiteral("SELECT CLE FROM CLIENT"), true), 0);
    EXPECT_TRUE(xLIB_Req(req).BrsDecroissant);
    EXPECT_EQ(xLIB_Req(req).ModeOuverture, -1);
    // Reopening uses the same position: the count does not grow.
    EXPECT_EQ(xLIB_BD().NbRequete, 4);
    // LIB_FermerSQL resets the variable it is given, so a copy of the number is needed to look at
    // the freed position.
    int16_t copie = req;
    LIB_FermerSQL(req);
    EXPECT_EQ(req, REQNULL);
    EXPECT_FALSE(xLIB_Req(copie).Utilisee);
    EXPECT_EQ(xLIB_BD().NbRequete, 3);
    LIB_FermerSQL(req);   // -1: nothing
    EXPECT_EQ(xLIB_BD().NbRequete, 3);
    // The engine's cursor went with it.
    int32_t longueur = 0, nombre = 0;
    QByteArray tampon;
    // A fetch on the old number must fail; a status of 0 would mean that closing had left a cursor
    // open in the engine.
    EXPECT_NE(xql::XQLFetch(curseur, 1, longueur, tampon, nombre, 0, 0), 0);
    // A reopening without a request opens with the flag off.
    EXPECT_EQ(LIB_ReouvrirSQL(req, QStringLiteral("SELECT CLE FROM CLIENT"), true), 0);
    EXPECT_FALSE(xLIB_Req(req).BrsDecroissant);
}

TEST_F(Requetes, InfoAndGridCounters)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0);
    struct Cas {
        const char* cle;
        QVariant champ;
        QVariant attendu;
    };
    // Keys are read in any case, and a field may be given by number or by name, again in any case.
    // The BRS values are those of a request whose browser has not been initialised: position -1,
    // no rows, empty. The empty key gives an invalid QVariant and shows nothing, unlike the
    // unknown key tried after the loop.
    const Cas cas[] = {
        {"nbchamps", {}, int16_t(4)},
        {"REQUETE", {}, QStringLiteral("SELECT * FROM CLIENT")},
        {"REQUETEBASE", {}, QStringLiteral("SELECT * FROM CLIENT")},
        {"INCLUCOUNT", {}, false},
        {"BRSPOSIENR", {}, int32_t(-1)},
        {"BRSNBENR", {}, int32_t(0)},
        {"BRSVIDE", {}, true},
        {"BRSDECROISSANT", {}, false},
        {"NOM", 2, QStringLiteral("SOLDE")},
        {"TYPE", QStringLiteral("solde"), int16_t(5)},
        {"LONGUEUR", QStringLiteral("NOM"), int16_t(10)},
        {"DECPOS", QStringLiteral("SOLDE"), int16_t(2)},
        {"ALIGNEMENT", 0, int16_t(1)},
        {"LONGNOM", 1, int16_t(3)},
        {"", {}, QVariant()},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_InfoReq(req, QString::fromLatin1(c.cle), c.champ), c.attendu) << c.cle;
    EXPECT_TRUE(boites.calls().isEmpty());
    // An unknown key also gives an invalid QVariant, but it is reported, with the key as it was
    // written.
    EXPECT_EQ(LIB_InfoReq(req, QStringLiteral("Inconnue")), QVariant());
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Inconnue : Invalide"));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("LIB_InfoReq"));

    // Reading accepted "nbchamps", but writing ignores a key in the wrong case without a message,
    // so BrsVide keeps its first value.
    LIB_ModifierInfoReq(req, QStringLiteral("brsvide"), false);   // keys are exact
    EXPECT_TRUE(xLIB_Req(req).BrsVide);
    LIB_ModifierInfoReq(req, QStringLiteral("BRSVIDE"), false);
    // A number given as text is converted: "12" is stored as 12.
    LIB_ModifierInfoReq(req, QStringLiteral("BRSPOSIENR"), QStringLiteral("12"));
    LIB_ModifierInfoReq(req, QStringLiteral("BRSNBENR"), 40);
    LIB_ModifierInfoReq(req, QStringLiteral("BRSDECROISSANT"), true);
    EXPECT_FALSE(xLIB_Req(req).BrsVide);
    EXPECT_EQ(xLIB_Req(req).BrsPosiEnr, 12);
    EXPECT_EQ(xLIB_Req(req).BrsNbEnr, 40);
    // The second argument left out turns the descending flag off. The position becomes 0, not the
    // -1 of a request just opened.
    LIB_InitBrowser(req);
    EXPECT_EQ(xLIB_Req(req).BrsPosiEnr, 0);
    EXPECT_EQ(xLIB_Req(req).BrsNbEnr, 0);
    EXPECT_FALSE(xLIB_Req(req).BrsDecroissant);
    EXPECT_FALSE(xLIB_Req(req).BrsVide);

    // A field the request does not have ends the program, by name or by number.
    // (The end closes the database: the lookup is tried without ending first.)
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("absent"), false), REQNULL);
    // The four fields are numbers 0 to 3, so 4 is the first one past the end.
    EXPECT_THROW(LIB_InfoReq(req, QStringLiteral("NOM"), 4), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().last().prompt, QStringLiteral("Champ > NbChamp"));
}

// Field numbers found by name are remembered per request: a request opened again at the same
// number on other columns finds its own.
TEST_F(Requetes, FieldsFoundAgainAfterTheRequestChanges)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE, NOM FROM CLIENT")), 0);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("CLE"), false), 0);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("nom"), false), 1);
    // Asked a second time on purpose: the answer must be the same once the name is remembered.
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("nom"), false), 1);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("CLIENT.NOM"), false), 1);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QVariant::fromValue(int16_t(1)), false), 1);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QVariant(qint64(0)), false), 0);
    // Text holding only digits, blanks around it or not, is a field number and not a name.
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral(" 1 "), false), 1);
    // The column exists in CLIENT but not in this select list, and only the list counts.
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("SOLDE"), false), REQNULL);
    const int16_t premier = req;
    LIB_FermerSQL(req);
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT SOLDE, NOM, CLE FROM CLIENT")), 0);
    // Without the same number the checks below would prove nothing about names left over from the
    // closed request. CLE moves from 0 to 2, SOLDE from absent to 0, and NOM stays at 1.
    ASSERT_EQ(req, premier);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("nom"), false), 1);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("CLE"), false), 2);
    EXPECT_EQ(xLIB_NoChamp(-1, req, QStringLiteral("SOLDE"), false), 0);
    LIB_FermerSQL(req);
}

// The names found are tried in the order they were first asked: names asked in turn, out of
// turn, in another case, with their table, built at run time or as numbers each find their own
// field, and so do they after the request is opened again on other columns.
TEST_F(Requetes, FieldsAskedInTurnOrOutOfTurn)
{
    struct Demande {
        QVariant champ;
        int16_t avant, apres;   // its field before and after the request changes
    };
    // Joins two pieces at run time, so the text equals a literal used elsewhere in the list
    // without sharing its storage; a match made on addresses alone would miss it.
    const auto construit = [](const char* a, const char* b) { return QVariant(QString::fromLatin1(a) + QLatin1String(b)); };
    // Names change field between the two requests: CLE 0 to 2, NOM 1 to 0, SOLDE 2 to 1. Numbers,
    // the text " 2 " included, mean the same position in both, and ABSENT is found in neither.
    const Demande tour[] = {
        {QStringLiteral("CLE"), 0, 2},    {QStringLiteral("NOM"), 1, 0},        {QStringLiteral("SOLDE"), 2, 1},
        {QStringLiteral("CLE"), 0, 2},    {QStringLiteral("SOLDE"), 2, 1},      {QStringLiteral("NOM"), 1, 0},
        {QStringLiteral("nom"), 1, 0},    {QStringLiteral("CLIENT.CLE"), 0, 2}, {construit("SO", "LDE"), 2, 1},
        {QStringLiteral("CLE"), 0, 2},    {QVariant(int16_t(1)), 1, 1},         {QStringLiteral("NOM"), 1, 0},
        {QStringLiteral(" 2 "), 2, 2},    {construit("N", "OM"), 1, 0},         {QStringLiteral("client.solde"), 2, 1},
        {QStringLiteral("ABSENT"), REQNULL, REQNULL},
    };
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE, NOM, SOLDE FROM CLIENT")), 0);
    // The first pass meets names not asked before, the next two find them known. Starting over
    // also asks for CLE right after the name that was not found.
    for (int passage = 0; passage < 3; ++passage)
        for (const Demande& d : tour)
            EXPECT_EQ(xLIB_NoChamp(-1, req, d.champ, false), d.avant) << d.champ.toString().toStdString();
    const int16_t premier = req;
    LIB_FermerSQL(req);
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT NOM, SOLDE, CLE FROM CLIENT")), 0);
    // The second half is only worth running on the same number, where names remembered from the
    // first request could be mistaken for the new one's.
    ASSERT_EQ(req, premier);
    for (int passage = 0; passage < 3; ++passage)
        for (const Demande& d : tour)
            EXPECT_EQ(xLIB_NoChamp(-1, req, d.champ, false), d.apres) << d.champ.toString().toStdString();
    LIB_FermerSQL(req);
}

TEST_F(Requetes, UnknownFieldNameEndsTheProgram)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT")), 0);
    EXPECT_THROW(LIB_InfoReq(req, QStringLiteral("NOM"), QStringLiteral("absent")), rt::ProgramEnded);
    // The message shows the name in capitals, although it was asked in small letters.
    EXPECT_EQ(boites.calls().last().prompt, QStringLiteral("'ABSENT' inexistant"));
}

TEST_F(Requetes, NoCursorForNoRequest)
{
    EXPECT_THROW(xLIB_NoCurseur(REQNULL), rt::ProgramEnded);
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("xLIB_NoCurseur : NoRequete = REQNULL"));
    // The error is also written to the log, in the test's own Windows folder, before the program
    // ends.
    EXPECT_TRUE(QFile::exists(windows() + QStringLiteral("/VORAINFO.LOG")));
}

// These functions work on a text or on a record's bytes, so no database folder is built.
class RequetesTextes : public DonneesPropres {};

TEST_F(RequetesTextes, SelectList)
{
    struct Cas {
        const char* sql;
        QStringList items;
    };
    // Only a comma outside parentheses and quotes separates items, and the blanks around an item
    // are dropped. "SELECTA" lacks the white space after the keyword and "SELECT A" has no FROM:
    // both give 0 items.
    const Cas cas[] = {
        {"SELECT A, MAX(B), 'x,y' FROM T", {"A", "MAX(B)", "'x,y'"}},
        {"  SELECT * FROM T  ", {"*"}},
        {"SELECT SUBSTR(A, 1, 2) , B FROM T WHERE C = 1", {"SUBSTR(A, 1, 2)", "B"}},
        // The keywords whatever their case; a sub-query's FROM is not the statement's.
        {"select A from T", {"A"}},
        {"SELECT (SELECT MAX(A) FROM U) AS M, B FROM T", {"(SELECT MAX(A) FROM U) AS M", "B"}},
        {"SELECT 'a from b', C FROM T", {"'a from b'", "C"}},
        {"SELECTA FROM T", {}},
        {"SELECT A", {}},
    };
    for (const Cas& c : cas) {
        // The caller supplies a list that already has its entries; the function fills the first n
        // and returns n. The marker in entry 0 shows that a text giving no items leaves the list
        // untouched.
        QStringList liste(1001);
        liste[0] = QStringLiteral("ancien");
        const int16_t n = xLIB_ListeSelect(liste, QString::fromLatin1(c.sql));
        EXPECT_EQ(n, c.items.size()) << c.sql;
        if (n > 0)
            EXPECT_EQ(liste.mid(0, n), c.items) << c.sql;
        else
            EXPECT_EQ(liste[0], QStringLiteral("ancien")) << c.sql;
    }
}

TEST_F(RequetesTextes, AggregateNames)
{
    struct Cas {
        const char* nom;
        bool agregat;
    };
    // The parenthesis is required, with a name before it: "COUNT" and "(X)" are refused. "UNT(X)"
    // passes as "COUNT(*)" does, while MAX is not counted as an aggregate here.
    const Cas cas[] = {
        {"COUNT(*)", true}, {"SUM(X)", true},   {"AVG(X)", true},  {"DIV(X)", true}, {"UNT(X)", true},
        {"MAX(X)", false},  {"COUNT", false},   {"(X)", false},    {"SUBSTR(A)", false},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xLIB_EstAgregat(QString::fromLatin1(c.nom)), c.agregat) << c.nom;
}

TEST_F(RequetesTextes, RecordCleaning)
{
    moteur(true);
    struct Cas {
        bool complet;
        const char* avant;   // "|" stands for NUL
        const char* apres;
    };
    // Without the complete cleaning a tab stays, unless the record holds a NUL: then both become
    // blanks. With it, tab and carriage return are replaced even when there is no NUL. Each byte
    // gives way to one blank, so the record keeps its length and its fields their positions.
    const Cas cas[] = {
        {false, "AB\tC", "AB\tC"},
        {false, "AB|\tC", "AB  C"},
        {true, "AB\tC\r", "AB C "},
    };
    for (const Cas& c : cas) {
        ctx().NettoyageControleComplet = c.complet;
        // A QByteArray built from a C string stops at the first NUL, so the NUL is put in
        // afterwards, in place of "|".
        xLIB_Req(1).Tampon = QByteArray(c.avant).replace('|', '\0');
        xLIB_NettoyerTampon(1);
        EXPECT_EQ(xLIB_Req(1).Tampon, QByteArray(c.apres)) << c.avant;
    }
}
