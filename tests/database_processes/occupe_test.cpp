// A delete of a row that another program keeps locked, on both engines: the embedded engine
// tries it again 2 seconds apart (on the program's clock, so the test does not wait) until
// the other program lets the row go or the tries run out, and journals a success that took
// more than five tries; the server tries it once. A read of a record the other program
// keeps locked shows the same notice on both engines.
#include "support/processes/deuxprocessus.h"

#include <QFile>
#include <functional>
#include <utility>

using namespace vora;

namespace {

// The test clock, counting the waits and acting at each one as the other program would.
class HorlogeAttentes : public test::HorlogeTest {
public:
    explicit HorlogeAttentes(std::function<void(int)> aChaqueAttente) : aChaqueAttente_(std::move(aChaqueAttente)) {}
    void wait(int32_t milliseconds) override
    {
        test::HorlogeTest::wait(milliseconds);
        ++attentes_;
        attendu_ += milliseconds;
        aChaqueAttente_(attentes_);
    }
    int attentes() const { return attentes_; }
    int64_t attendu() const { return attendu_; }

private:
    std::function<void(int)> aChaqueAttente_;
    int attentes_ = 0;
    int64_t attendu_ = 0;
};

} // namespace

class EcrituresOccupees : public DeuxProcessusDeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxProcessusDeuxMoteurs::SetUp();
        ouvrirBase();
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, EcrituresOccupees, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(EcrituresOccupees, ADeleteOfALockedRowWaitsForTheOtherProgramOnTheEmbeddedEngine)
{
    const QString suppression = QStringLiteral("DELETE FROM VORLCK01 WHERE NOSTATION = 2");
    struct Cas {
        const char* nom;
        bool reessayer;
        int liberation;        // the other program closes its database at this wait; 0: never
        int16_t statut[2];     // embedded engine, server
        int attentes[2];       // of 2 seconds each
        bool journalise;       // on the embedded engine
    };
    const Cas cas[] = {
        {"let go at the second wait", true, 2, {0, 84}, {2, 0}, false},
        {"let go at the sixth wait", true, 6, {0, 84}, {6, 0}, true},
        // Twenty tries, a wait after each one, the last included; a failure is not journaled.
        {"kept", true, 0, {84, 84}, {20, 0}, false},
        {"no retries asked", false, 0, {84, 84}, {1, 0}, false},
    };
    const int moteur = serveur ? 1 : 0;
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        demarrerEnfant();
        ASSERT_EQ(enfant->commande(QStringLiteral("entrer CALCUL Calcul")), QStringLiteral("1"));
        ASSERT_EQ(file(), QStringList{"2|1|1"});
        if (!journalDuJour().isEmpty())
            QFile::remove(journalDuJour());
        const rt::ClockScope<HorlogeAttentes> attentes([&](int n) {
            if (n == c.liberation) {
                EXPECT_EQ(enfant->commande(QStringLiteral("fermer")), QStringLiteral("ferme"));
            }
        });
        EXPECT_EQ(LIB_ExecSQL(suppression, false, false, c.reessayer), c.statut[moteur]);
        EXPECT_EQ(attentes->attentes(), c.attentes[moteur]);
        EXPECT_EQ(attentes->attendu(), 2000 * c.attentes[moteur]);
        EXPECT_EQ(file(), c.statut[moteur] == 0 ? QStringList() : QStringList{"2|1|1"});
        const QString journal = journalDuJour();
        if (c.journalise && !serveur) {
            QFile f(journal);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            EXPECT_TRUE(f.readAll().endsWith("Statut = 0 : NbEssai = 7  ExecSQL : " + suppression.toLatin1() + "\r\n"));
        } else {
            EXPECT_TRUE(journal.isEmpty()) << journal.toStdString();
        }
        if (c.statut[moteur] != 0) {
            EXPECT_EQ(enfant->commande(QStringLiteral("sortir CALCUL")), QStringLiteral("1"));
        }
        enfant.reset();
        EXPECT_TRUE(file().isEmpty());
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(EcrituresOccupees, ALockedRecordShowsTheSameNoticeOnBothEngines)
{
    const QString sql = QStringLiteral("SELECT * FROM VORUSA04 WHERE NOSTATION = 2 ORDER BY VORUSA04_P");
    demarrerEnfant();
    ASSERT_EQ(enfant->commande(QStringLiteral("garder ") + sql), QStringLiteral("0"));
    struct Cas {
        const char* langue;
        const char* texte;
        const char* titre;
    };
    const Cas cas[] = {
        {"FRA", "Présentement utilisé par un autre usager", "Non disponible (84 )"},
        {"ENG", "Presently in use by another user", "Not available (84 )"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.langue);
        ctx().LangueUsager = QString::fromLatin1(c.langue);
        boites.clear();
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSQL(req, sql, true, SQL_ECRITURE), 0);
        EXPECT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, true), 84);
        LIB_FermerSQL(req);
        ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
        EXPECT_EQ(boites.calls()[0].prompt, QString::fromUtf8(c.texte));
        EXPECT_EQ(boites.calls()[0].title, QString::fromUtf8(c.titre));
        EXPECT_EQ(boites.calls()[0].buttons, rt::vbExclamation);
    }
    // The program goes on, its database open.
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 1);
    EXPECT_EQ(lignes(QStringLiteral("SELECT * FROM VORUSA04 WHERE NOSTATION = 1 ORDER BY VORUSA04_P")),
              QStringList{QStringLiteral("1|1|VOR|VORBAT|20261214|080000")});
}

// A statement that ends with a comment meets the other program's record lock as it would without
// one, on both engines: no check of the layer or of the engine is read as part of the comment,
// and no row changes.
TEST_P(EcrituresOccupees, ACommentNeverLetsAStatementPastTheOtherProgramsLockedRow)
{
    for (const char* ligne : {"(1, 'un')", "(2, 'deux')", "(3, 'trois')"})
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES ") + QLatin1String(ligne)), 0);
    demarrerEnfant();
    ASSERT_EQ(enfant->commande(QStringLiteral("garder SELECT * FROM TRAVAIL1 WHERE CLE = 2 ORDER BY CLE")),
              QStringLiteral("0"));
    const QStringList depart{QStringLiteral("1|un"), QStringLiteral("2|deux"), QStringLiteral("3|trois")};
    const char* const instructions[] = {
        "UPDATE TRAVAIL1 SET NOM = 'tous'",
        "UPDATE TRAVAIL1 SET NOM = 'tous' -- remise",
        "UPDATE TRAVAIL1 SET NOM = 'tous' /* remise */",
        "UPDATE TRAVAIL1 SET NOM = 'tous' -- l'index\r\n",
        "UPDATE TRAVAIL1 SET NOM = 'tous' WHERE CLE >= 1 -- note",
        "DELETE FROM TRAVAIL1 -- remise",
        "DELETE FROM TRAVAIL1 WHERE CLE = 2 /* note */",
    };
    for (const char* instruction : instructions) {
        SCOPED_TRACE(instruction);
        EXPECT_EQ(LIB_ExecSQL(QString::fromUtf8(instruction), false, false, false), 84);
        EXPECT_EQ(lignes(QStringLiteral("SELECT CLE, NOM FROM TRAVAIL1 ORDER BY CLE")), depart);
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// However a statement is written (the server's own text forms, a quoted or qualified name, a
// common table expression, ONLY, an alias), it never changes the row the other program holds:
// the server answers 84 and changes nothing; a statement that leaves that row alone runs as the
// server reads it. The embedded engine answers 84 or refuses the statement, and changes nothing.
TEST_P(EcrituresOccupees, NoSpellingOfAStatementChangesTheOtherProgramsLockedRow)
{
    const QStringList depart{QStringLiteral("1|un"), QStringLiteral("2|deux"), QStringLiteral("3|trois")};
    const auto remettre = [&] {
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM TRAVAIL1 WHERE CLE <> 2")), 0);
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (1, 'un')")), 0);
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (3, 'trois')")), 0);
    };
    for (const char* ligne : {"(1, 'un')", "(2, 'deux')", "(3, 'trois')"})
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES ") + QLatin1String(ligne)), 0);
    demarrerEnfant();
    ASSERT_EQ(enfant->commande(QStringLiteral("garder SELECT * FROM TRAVAIL1 WHERE CLE = 2 ORDER BY CLE")),
              QStringLiteral("0"));
    struct Cas {
        const char* instruction;
        int16_t statutServeur;
        QStringList apresServeur; // the rows after it on the server; empty: as they were
    };
    const Cas cas[] = {
        {R"(UPDATE TRAVAIL1 SET NOM = E'x\'' -- ')", 84, {}},
        {R"(UPDATE TRAVAIL1 SET NOM = $$'$$ -- x)", 84, {}},
        {R"(UPDATE "travail1" SET NOM = 'tous')", 84, {}},
        {R"(WITH x AS (SELECT 1) UPDATE TRAVAIL1 SET NOM = 'tous')", 84, {}},
        {R"(UPDATE public.TRAVAIL1 SET NOM = 'tous')", 84, {}},
        {R"(UPDATE ONLY TRAVAIL1 SET NOM = 'tous')", 84, {}},
        {R"(UPDATE TRAVAIL1 AS d SET NOM = 'tous' WHERE d.CLE >= 1)", 84, {}},
        {R"(DELETE FROM "travail1" WHERE CLE >= 1)", 84, {}},
        {R"(UPDATE TRAVAIL1 SET NOM = $$--$$)", 84, {}},
        {R"(TRUNCATE TABLE TRAVAIL1)", 84, {}},
        // Nothing the server accepts is refused.
        {R"(UPDATE public.TRAVAIL1 SET NOM = $$un'$$ WHERE CLE = 1)", 0, {"1|un'", "2|deux", "3|trois"}},
        {R"(UPDATE ONLY "travail1" AS d SET NOM = E'\\x' WHERE d.CLE = 3)", 0, {"1|un", "2|deux", "3|\\x"}},
        {R"(INSERT INTO TRAVAIL1 VALUES (4, E'a\'b -- c'))", 0, {"1|un", "2|deux", "3|trois", "4|a'b -- c"}},
        {R"(INSERT INTO TRAVAIL1 VALUES (5, $$l'i -- b$$))", 0, {"1|un", "2|deux", "3|trois", "5|l'i -- b"}},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.instruction);
        const int16_t statut = LIB_ExecSQL(QString::fromUtf8(c.instruction), false, false, false);
        const QStringList apres = lignes(QStringLiteral("SELECT CLE, NOM FROM TRAVAIL1 ORDER BY CLE"));
        if (serveur) {
            EXPECT_EQ(statut, c.statutServeur);
            EXPECT_EQ(apres, c.apresServeur.isEmpty() ? depart : c.apresServeur);
        } else {
            EXPECT_NE(statut, 0);
            EXPECT_EQ(apres, depart);
        }
        if (apres != depart)
            remettre();
    }
    // The held row is still the other program's, as it read it.
    EXPECT_EQ(lignes(QStringLiteral("SELECT CLE, NOM FROM TRAVAIL1 WHERE CLE = 2")), QStringList{"2|deux"});
}

// A record this program holds is the other program's to read with the lock or change by no
// spelling of its key, though that program's sessions write numbers and times otherwise (another
// float precision, another time zone); a record nobody holds is its own. The key is a float the
// two settings write differently.
TEST_P(EcrituresOccupees, AHeldRecordIsHeldForAProgramWithOtherSettings)
{
    if (serveur) {
        ASSERT_EQ(sql(QStringLiteral("CREATE TABLE TRAVAIL2 (CLE FLOAT, NOM CHARACTER(10))")), 0);
        ASSERT_EQ(sql(QStringLiteral("CREATE UNIQUE INDEX TRAVAIL2_P ON TRAVAIL2 (CLE)")), 0);
    } else {
        ASSERT_EQ(sql(creationPervasive({QStringLiteral("TRAVAIL2"), QStringLiteral("CLE FLOAT(8), NOM CHARACTER(10)"),
                                         {QStringLiteral("CLE")}, {}})),
                  0);
    }
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL2 VALUES (0.30000000000000004, 'un')")), 0);
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL2 VALUES (0.5, 'deux')")), 0);
    demarrerEnfant({QStringLiteral("PGOPTIONS=-c extra_float_digits=0 -c TimeZone=Asia/Tokyo"),
                    QStringLiteral("TZ=Asia/Tokyo")});
    const QString tenue = QStringLiteral("SELECT * FROM TRAVAIL2 WHERE NOM = 'un' ORDER BY CLE");
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, tenue, true, SQL_ECRITURE), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, true), 0);
    EXPECT_EQ(enfant->commande(QStringLiteral("lire ") + tenue), QStringLiteral("84"));
    EXPECT_EQ(enfant->commande(QStringLiteral("exec UPDATE TRAVAIL2 SET NOM = 'autre' WHERE NOM = 'un'")),
              QStringLiteral("84"));
    EXPECT_EQ(enfant->commande(QStringLiteral("lire SELECT * FROM TRAVAIL2 WHERE NOM = 'deux' ORDER BY CLE")),
              QStringLiteral("0"));
    LIB_FermerSQL(req);
    EXPECT_EQ(lignes(QStringLiteral("SELECT NOM FROM TRAVAIL2 ORDER BY CLE")), (QStringList{"un", "deux"}));
    EXPECT_EQ(enfant->commande(QStringLiteral("lire ") + tenue), QStringLiteral("0"));
}
