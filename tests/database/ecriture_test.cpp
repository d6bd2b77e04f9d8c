// Writing records on real engine folders: the insert sequence with every field type, AUTOINC
// keys and counter keys that collide, the write request (update or insert), the update of
// the current record, deletes, values refused before they reach the engine, and the
// database's read-only session and start-up screen at opening.
#include "baseecriture.h"
#include "core/frmsplash.h"
#include "runtime/controls.h"
#include "support/runtime/horloge.h"
#include "support/xql/peer.h"

#include <QTimer>
#include <memory>
#include "database/champs.h"
#include "database/ecriture.h"
#include "database/requetes.h"
#include "database/requeteslib.h"
#include "database/substitution.h"
#include "database/trace.h"

using namespace vora;

// Adds a second process to the fixture's database, for the tests where a lock or an open
// transaction has to belong to someone else.
class Ecriture : public BaseEcriture {
protected:
    // Another program on the database that runs the commands given, then this one's database
    // opened again. It is forked while this program holds no file of the database open.
    std::unique_ptr<xqltest::Peer> autreProgramme(const QStringList& commandes)
    {
        // LIB_FermerBD is given a variable, not a literal. Closing the database and stopping the
        // engine both come before the Peer is made, so the child process inherits no open engine
        // file.
        QString nom = QStringLiteral("BASE");
        LIB_FermerBD(nom);
        xql::XQLStop();
        auto autre = std::make_unique<xqltest::Peer>(dossier);
        EXPECT_TRUE(autre->started());
        // The commands run in order and must succeed before this program opens the database again,
        // so the locks they take are already in place when the test starts.
        for (const QString& commande : commandes)
            EXPECT_EQ(autre->call(commande), 0) << commande.toStdString();
        ouvrirBase();
        // The caller owns the other process and has to keep the pointer for as long as the test
        // depends on what that session holds.
        return autre;
    }
};

TEST_F(Ecriture, InsertSequenceWritesEveryTypeAndKeepsTheRecord)
{
    // `donnee` is what is given to LIB_InitChamp and `lu` the text read back, from the record in
    // memory and later from the table.
    struct Cas {
        const char* champ;
        QVariant donnee;
        const char* lu;
    };
    // The rows follow the column order of TYPES, because the check at the end compares column i of
    // SELECT * with row i. A field inserted elsewhere in this list would shift that comparison.
    const Cas cas[] = {
        {"CLE", QStringLiteral("2"), "2"},
        {"GRAND", -70000, "-70000"},
        {"REEL", QStringLiteral("2.25"), "2.25"},
        {"JOUR", QStringLiteral("20261214"), "20261214"},
        {"HEURE", QStringLiteral("0830"), "08300000"},
        {"MONTANT", QStringLiteral(" -12.5 "), "-12.50"},
        {"GROS", 1234.5, "1234.50"},
        {"ACTIF", QStringLiteral("VRAI"), "-1"},
        {"NOM", QStringLiteral("Dupont"), "Dupont  "},
        {"TEXTE", QStringLiteral("une note"), "une note"},
    };
    int16_t req = REQNULL;
    // LIB_InitAjoutSQL prepares an empty record, LIB_InitChamp fills it, LIB_AjouterSQL may then
    // write it several times, and LIB_FinAjoutSQL releases the request and sets its number back to
    // REQNULL.
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TYPES")), 0);
    EXPECT_EQ(xLIB_Req(req).OuvertePar, kOuvertParInitAjout);
    EXPECT_EQ(xLIB_Req(req).DernierStatut, 0);
    // The record being built holds every field's empty value.
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("JOUR")), QStringLiteral("00000000"));
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")), QStringLiteral("        "));
    for (const Cas& c : cas)
        LIB_InitChamp(req, QString::fromLatin1(c.champ), c.donnee);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), true), 0);
    // The fields still hold the inserted values: a second record needs only its key.
    for (const Cas& c : cas)
        EXPECT_EQ(LIB_Champ(req, QString::fromLatin1(c.champ)), QString::fromLatin1(c.lu)) << c.champ;
    LIB_InitChamp(req, QStringLiteral("CLE"), 3);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), true), 0);
    LIB_FinAjoutSQL(req);
    EXPECT_EQ(req, REQNULL);

    for (const char* cle : {"2", "3"}) {
        const QStringList lus = rangee(QStringLiteral("SELECT * FROM TYPES WHERE CLE = ") + cle, 10);
        // Only the key differs between the two records, so the expected text is changed for column
        // 0 alone: for the row with key 3, "2" becomes "3". In the other columns "2" is replaced
        // by itself, which leaves a value such as 20261214 as it was.
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(lus[i], QString::fromLatin1(cas[i].lu).replace(QStringLiteral("2"), i == 0 ? cle : "2"))
                << cas[i].champ << " " << cle;
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
}

TEST_F(Ecriture, AutoIncKeysTakeTheNextNumber)
{
    // NO is never given a value, so the number comes from the engine. Both inserts go through the
    // same request, and the second must get 2 rather than collide with the first.
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("NUMEROS")), 0);
    for (const char* nom : {"premier", "second"}) {
        LIB_InitChamp(req, QStringLiteral("NOM"), QString::fromLatin1(nom));
        EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("NUMEROS"), true), 0);
    }
    LIB_FinAjoutSQL(req);
    // The engine's own conversion gives the number in its display width.
    EXPECT_EQ(rangee(QStringLiteral("SELECT NO, NOM FROM NUMEROS WHERE NOM = 'premier'"), 1)[0].trimmed(), u"1");
    EXPECT_EQ(rangee(QStringLiteral("SELECT NO, NOM FROM NUMEROS WHERE NOM = 'second'"), 1)[0].trimmed(), u"2");
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Ecriture, CounterRaisedOnDuplicateKeysUpToTwentyTries)
{
    // A case fills the table with `occupees` consecutive keys from 7, then inserts with key 7 and
    // lets the routine raise it.
    struct Cas {
        int occupees;          // rows 7, 8 ... already in the table
        int16_t statut;
        const char* compteur;  // LIB_Champ of the counter afterwards
        const char* journal;   // the journal line's tail, "" for none
    };
    // With n keys taken, the insert succeeds on try n + 1 with key 7 + n. For 19 taken keys (7 to
    // 25) that is the twentieth and last try, with 26. With 20 taken, the twentieth try also
    // fails: status 5, duplicate key, comes back and the counter has already moved on to 27, a
    // number that was not written. Four tries leave no journal line while seven do; the cases do
    // not fix the limit between them.
    const Cas cas[] = {
        {0, 0, "7", ""},
        {3, 0, "10", ""},                                        // tries 7, 8, 9, 10
        {6, 0, "13", "Statut = 0 : NbEssai = 7  Ajouter : TACHES"},
        {19, 0, "26", "Statut = 0 : NbEssai = 20  Ajouter : TACHES"},
        {20, 5, "27", ""},                                       // 7 to 26 tried, all taken
    };
    for (const Cas& c : cas) {
        // The table and the day's journal are both cleared between cases. A line left by an
        // earlier case would break the check for exactly one line, or for none.
        ASSERT_EQ(LIB_ExecSQL(QStringLiteral("DELETE FROM TACHES"), true, false, false), 0);
        for (int t = 7; t < 7 + c.occupees; ++t)
            ASSERT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO TACHES VALUES (%1, 'pris')").arg(t), true, false, false), 0);
        if (!journalDuJour().isEmpty())
            QFile::remove(journalDuJour());
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TACHES")), 0);
        LIB_InitChamp(req, QStringLiteral("TACHE"), 7);
        LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("nouveau"));
        // The last argument names the field to raise when the key is a duplicate. The routine
        // changes it in the record itself, which is how the caller learns the number really used.
        EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TACHES"), false, QStringLiteral("TACHE")), c.statut) << c.occupees;
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("TACHE")), QString::fromLatin1(c.compteur)) << c.occupees;
        LIB_FinAjoutSQL(req);
        if (*c.journal) {
            const QStringList journal = lignes(journalDuJour());
            EXPECT_TRUE(journal.size() == 1 && journal[0].endsWith(QString::fromLatin1(c.journal))) << c.occupees;
        } else
            EXPECT_TRUE(journalDuJour().isEmpty()) << c.occupees;
        // Only a successful case has a row to look up. NOM comes back padded to ten characters.
        if (c.statut == 0) {
            EXPECT_EQ(rangee(QStringLiteral("SELECT NOM FROM TACHES WHERE TACHE = ") + c.compteur, 1),
                      QStringList{"nouveau   "});
        }
    }
    EXPECT_TRUE(boites.calls().isEmpty());   // a duplicate key is not shown unless asked
}

TEST_F(Ecriture, InsertIntoATableAnotherProcessIsWritingWaitsAndTriesAgain)
{
    // The other program keeps a transaction open on the table until this one has waited once.
    const auto autre = autreProgramme(
        {QStringLiteral("run START TRANSACTION"), QStringLiteral("run INSERT INTO TACHES VALUES (1, 'autre')")});
    // Every reading of the clock is a second later: the 2-second wait lets events run once.
    QDateTime instant(QDate(2026, 12, 14), QTime(10, 0));
    // The clock advances one second for every reading, so a wait measured with it ends after a few
    // readings instead of two real seconds. `instant` is captured by reference and must be
    // declared before the scope that uses it.
    const test::HorlogeScope horloge([&instant] { return instant = instant.addSecs(1); });
    bool dansAjout = false;
    int attentes = 0;
    QTimer fin;
    // The other transaction is committed from inside the insert's own wait. `dansAjout` keeps
    // events handled outside the insert from committing too early, and the counter makes sure
    // COMMIT is sent once, however often the timer fires.
    QObject::connect(&fin, &QTimer::timeout, [&] {
        if (dansAjout && attentes++ == 0)
            autre->call(QStringLiteral("run COMMIT WORK"));
    });
    // A zero interval fires whenever events are processed. If the insert waited without processing
    // events, the commit would never be sent and the table would stay held.
    fin.start(0);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TACHES")), 0);
    LIB_InitChamp(req, QStringLiteral("TACHE"), 2);
    dansAjout = true;
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TACHES"), true), 0);
    dansAjout = false;
    LIB_FinAjoutSQL(req);
    fin.stop();
    // Proves that the insert really went through a wait; a success at the first try would leave
    // the counter at 0.
    EXPECT_GE(attentes, 1);
    // Both rows are there: key 1 committed by the other program and key 2 inserted by this one.
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("TACHES"), QString()), 2);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Ecriture, DuplicateKeyReportedWithTheKeyWhenAsked)
{
    // TYPES already holds a row with key 1. The refused insert leaves the request and its record
    // usable, so the same call can be repeated. The status is 5 both times; the last argument only
    // decides whether a message box shows it.
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TYPES")), 0);
    LIB_InitChamp(req, QStringLiteral("CLE"), 1);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), false), 5);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), true), 5);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_TRUE(boites.calls()[0].prompt.contains(QStringLiteral("Table = TYPES\r\n\r\nCLE = 1")))
        << boites.calls()[0].prompt.toStdString();
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_AjouterSQL"));
    LIB_FinAjoutSQL(req);
}

// Updating the record found or adding a new one runs on both engines (serveur_ecriture_test.cpp).
TEST_F(Ecriture, WriteRequestTexts)
{
    int16_t req = REQNULL;
    // The parameter stays by name in the stored text. It needs no value here, because nothing is
    // read before the request is closed.
    ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("TYPES"), QStringLiteral("CLE = @Cle"), true), 0);
    EXPECT_EQ(xLIB_Req(req).TexteSQL, QStringLiteral("SELECT * FROM TYPES WHERE CLE = @Cle"));
    LIB_FermerSQL(req);

    // Without a condition the whole table, in its primary key's order.
    ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("TYPES"), QString(), true), 0);
    // The order is given by the name of the primary key's index, TYPES_P, not by a list of its
    // columns.
    EXPECT_EQ(xLIB_Req(req).TexteSQL, QStringLiteral("SELECT * FROM TYPES ORDER BY TYPES_P"));
    // TYPES holds a single row, so the last record is the one with key 1.
    ASSERT_EQ(LIB_LireSQL(req, SQL_DERNIER), 0);
    EXPECT_EQ(LIB_Champ(req, QStringLiteral("CLE")), QStringLiteral("1"));
    LIB_FermerSQL(req);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(Ecriture, UpdateOfTheCurrentRecord)
{
    // The locked read makes the row current, LIB_InitChamp changes it in memory and marks the
    // request as modified, and LIB_ModifierSQL writes it. NOM is read back with MONTANT to show
    // that a field left alone keeps its value.
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES WHERE CLE = 1")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    LIB_InitChamp(req, QStringLiteral("MONTANT"), QStringLiteral("99.99"));
    EXPECT_TRUE(xLIB_Req(req).EnrModifie);
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TYPES"), true), 0);
    LIB_FermerSQL(req);
    EXPECT_EQ(rangee(QStringLiteral("SELECT MONTANT, NOM FROM TYPES WHERE CLE = 1"), 2),
              QStringList({"99.99", "un      "}));

    // Without a current record the engine refuses, and says so when asked.
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES WHERE CLE = 1")), 0);
    // Nothing has been fetched since the opening. A blank record of the right length is put in
    // place by hand, so that there is something to write and the refusal comes from the engine's
    // missing position, status 8.
    xLIB_Req(req).Tampon = QByteArray(xLIB_Req(req).LongueurEnr, ' ');
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TYPES"), false), 8);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TYPES"), true), 8);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_ModifierSQL"));
    LIB_FermerSQL(req);
}

TEST_F(Ecriture, UpdateOfARecordAnotherProcessHoldsIsRefused)
{
    const auto autre = autreProgramme({QStringLiteral("open SELECT * FROM TYPES WHERE CLE = 1"),
                                       QStringLiteral("fetch 1025")});   // the row locked
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES WHERE CLE = 1")), 0);
    // Reading without a lock works although the other process holds the row. The conflict appears
    // only at the update, as status 84, record in use.
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK), 0);
    LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("perdu"));
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TYPES"), false), 84);
    LIB_FermerSQL(req);
    // The other process is ended before the row is read back; the old name shows that the refused
    // update left nothing behind.
    autre->kill9();
    EXPECT_EQ(rangee(QStringLiteral("SELECT NOM FROM TYPES WHERE CLE = 1"), 1), QStringList{"un      "});
}

TEST_F(Ecriture, DevelopmentChecksWarnOnceAndWriteAnyway)
{
    // The boxes are not cleared between the three parts of this test, so the expected count goes
    // from 1 to 2 to 3 and each new message is looked up by its position.
    ctx().ModeDeveloppement = true;
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    // A request opened for an update given to the insert: warned of once.
    LIB_InitChamp(req, QStringLiteral("CLE"), 6);
    // The misuse is reported but does not stop the write: the first call returns 0 with key 6
    // stored, and the second finds that key taken. The second call adds no box, neither the
    // warning again nor the duplicate, which it was asked not to show.
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), true), 0);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), false), 5);
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("Requête non ouverte par LIB_InitAjoutSql()"));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur : LIB_AjouterSQL"));
    LIB_FermerSQL(req);

    // A table name holding a blank: warned of, and the record still written.
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES WHERE CLE = 1 ORDER BY CLE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    LIB_InitChamp(req, QStringLiteral("GRAND"), 11);
    // Status 0 and the value 11 read back below show that the row was still updated through the
    // request, despite the malformed table name.
    EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("TYPES X"), true), 0);
    ASSERT_EQ(boites.calls().size(), 2) << textes().join(u'|').toStdString();
    EXPECT_EQ(boites.calls()[1].prompt, QStringLiteral("LIB_ModifierSQL : 'Syntaxe invalide de NomFichier' = TYPES X"));
    LIB_FermerSQL(req);
    EXPECT_EQ(rangee(QStringLiteral("SELECT GRAND FROM TYPES WHERE CLE = 1"), 1), QStringList{"11"});

    // The write request's routines expect LIB_OuvrirSqlEcriture.
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TYPES")), 0);
    // The opposite mix-up from the first part: a request prepared by LIB_InitAjoutSQL is given to
    // LIB_AjouterEnr, which warns and still inserts.
    LIB_InitChamp(req, QStringLiteral("CLE"), 7);
    EXPECT_EQ(LIB_AjouterEnr(req), 0);
    ASSERT_EQ(boites.calls().size(), 3);
    EXPECT_EQ(boites.calls()[2].prompt, QStringLiteral("Requête non ouverte par LIB_OuvrirSqlEcriture()"));
    EXPECT_EQ(boites.calls()[2].title, QStringLiteral("Erreur : LIB_AjouterEnr"));
    EXPECT_TRUE(donnees().VerifierOuverture);
    LIB_FinAjoutSQL(req);
}

TEST_F(Ecriture, DeleteByCondition)
{
    // With the fixture's row 1 the table now has keys 1 to 4, so the condition CLE >= 3 removes
    // two and leaves two.
    ASSERT_EQ(LIB_ExecSQL(QStringLiteral("INSERT INTO TYPES (CLE) VALUES (2), (3), (4)"), true, false, false), 0);
    EXPECT_EQ(LIB_SupprimerENR(QStringLiteral("TYPES"), QStringLiteral("CLE >= 3"), true), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("TYPES"), QString()), 2);
    // A condition that matches no row is a success, not an error.
    EXPECT_EQ(LIB_SupprimerENR(QStringLiteral("TYPES"), QStringLiteral("CLE = 9"), true), 0);
    // An empty condition deletes the whole table, so a caller that builds its condition must make
    // sure it is not empty by accident.
    EXPECT_EQ(LIB_SupprimerENR(QStringLiteral("TYPES"), QString(), true), 0);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("TYPES"), QString()), 0);
    // A refused statement that is shown ends the program.
    EXPECT_GT(LIB_SupprimerENR(QStringLiteral("ABSENTE"), QString(), false), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_THROW(LIB_SupprimerENR(QStringLiteral("ABSENTE"), QString(), true), rt::ProgramEnded);
}

TEST_F(Ecriture, ValuesTheFieldCannotHoldAreRefusedNotWritten)
{
    struct Cas {
        const char* champ;
        const char* valeur;
    };
    // Values are refused while the field is being set, before any write. 1234567890 has ten whole
    // digits, and the two decimals make twelve, one more than the six bytes hold. 99999 is past
    // 32767, the largest 16-bit integer. 20261340 has the form of a date but a month 13 and a day
    // 40.
    const Cas cas[] = {
        {"MONTANT", "1234567890"},  // six bytes of DECIMAL(6,2) hold eleven digits
        {"CLE", "99999"},           // INTEGER(2)
        {"CLE", "12,5"},            // a comma is no decimal point
        {"MONTANT", "12,5"},
        {"CLE", "7.5"},             // an integer field takes no decimals
        {"JOUR", "20261340"},
    };
    for (const Cas& c : cas) {
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("TYPES"), QStringLiteral("CLE = 1"), true), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
        EXPECT_THROW(LIB_InitChamp(req, QString::fromLatin1(c.champ), QString::fromLatin1(c.valeur)), rt::ProgramEnded)
            << c.champ << " " << c.valeur;
        ASSERT_FALSE(boites.calls().isEmpty());
        // Other boxes may come first, so the last one is checked. It names the field and the
        // request.
        EXPECT_EQ(boites.calls().last().title,
                  QStringLiteral("Erreur / LIB_InitChamp - xLIB_ApiPervasive7_PackSQL() : LIB_PackNum"));
        EXPECT_EQ(boites.calls().last().prompt,
                  QStringLiteral("Champ = ") + QString::fromLatin1(c.champ)
                      + QStringLiteral("\r\n\r\nRequête = SELECT * FROM TYPES WHERE CLE = 1"));
        // The exception leaves the case without a call to LIB_FermerSQL. The database is reopened
        // before the row is read back, and the next case starts from a fresh opening.
        rouvrir();
        EXPECT_EQ(rangee(QStringLiteral("SELECT CLE, MONTANT, JOUR FROM TYPES ORDER BY CLE"), 3),
                  QStringList({"1", "1.50", "00000000"}));
    }
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("TYPES"), QString()), 1);
}

TEST_F(Ecriture, RecordThatNoBufferHoldsIsRefused)
{
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("VAR")), 0);
    LIB_InitChamp(req, QStringLiteral("CLE"), 1);
    // The variable-length field accepts 25000 characters in memory; the limit applies to the whole
    // record and is met only at the insert.
    LIB_InitChamp(req, QStringLiteral("LIBRE"), QString(25000, u'x'));
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("VAR"), false), kStatutEnregistrementTropLong);
    // The box appears although the call asked for no message, unlike a duplicate key, which stays
    // silent in that case.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_AjouterSQL"));
    LIB_FinAjoutSQL(req);
    EXPECT_EQ(LIB_CompterSQL(QStringLiteral("VAR"), QString()), 0);
}

TEST_F(Ecriture, ReadOnlyDatabaseWritesOnlyThroughWriteRequests)
{
    QString nom = QStringLiteral("BASE");
    LIB_FermerBD(nom);
    // The last argument opens the database read-only. The fixture's normal opening has to be
    // closed first.
    ASSERT_EQ(ouvrir(QStringLiteral("BASE"), dossier, false, {}, {}, true), 0);
    // The session itself is read-only from the opening on.
    EXPECT_EQ(executer(QStringLiteral("INSERT INTO TYPES (CLE) VALUES (8)")), 46);

    int16_t req = REQNULL;
    // The library's own insert and delete still get through on this read-only database, while the
    // plain statements before and after them are refused with 46. Whatever lets them write must
    // therefore not stay in force for the session once they are done.
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TYPES")), 0);
    LIB_InitChamp(req, QStringLiteral("CLE"), 8);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TYPES"), true), 0);
    LIB_FinAjoutSQL(req);
    EXPECT_EQ(LIB_SupprimerENR(QStringLiteral("TYPES"), QStringLiteral("CLE = 1"), true), 0);
    EXPECT_EQ(rangee(QStringLiteral("SELECT CLE FROM TYPES ORDER BY CLE"), 1), QStringList{"8"});
    EXPECT_EQ(executer(QStringLiteral("DELETE FROM TYPES")), 46);

    // A request opened for reading cannot be written into there.
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT CLE FROM TYPES ORDER BY CLE"), true, SQL_LECTURE), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER), 0);
    EXPECT_THROW(LIB_InitChamp(req, QStringLiteral("CLE"), 9), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().last().title, QStringLiteral("Erreur / LIB_InitChamp() : Requête ouverte en LECTURE"));
    // The single box is the one from LIB_InitChamp, so the two statements refused with 46 showed
    // none.
    EXPECT_TRUE(boites.calls().size() == 1) << textes().join(u'|').toStdString();
}

TEST_F(Ecriture, StartUpScreenShowsTheOpeningAndEachRequest)
{
    QString nom = QStringLiteral("BASE");
    LIB_FermerBD(nom);
    // The screen is put up after the old database is closed and before the new opening, so that it
    // is there to receive the opening's caption and steps.
    LIB_AfficheIntro();
    QString n = nom, usager, motDePasse, emplacement = dossier, chemin = dossier, code, cheminLogiciel;
    ASSERT_EQ(LIB_OuvrirBD(n, usager, motDePasse, emplacement, chemin, false, false, false, false, code, cheminLogiciel),
              0);
    frmSplash& ecran = *frmSplash::instanceExistante();
    EXPECT_EQ(ecran.lblIntroTraitement->caption(), QStringLiteral("Ouverture de la base de données"));
    // This opening changes the caption but counts no step; steps come from requests opened
    // successfully.
    EXPECT_EQ(ecran.nombreEtapes(), 0);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TYPES ORDER BY CLE")), 0);
    EXPECT_EQ(ecran.nombreEtapes(), 1);
    LIB_FermerSQL(req);
    EXPECT_NE(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM ABSENTE"), false), 0);
    EXPECT_EQ(ecran.nombreEtapes(), 1);   // a failed open is no step

    // The library's own requests are steps too.
    LIB_FermerBD(n);
    ctx().LangueUsager = QStringLiteral("ENG");
    ouvrirBase();
    // The same screen has stayed up through the closing and reopening, so its count goes on from
    // the one step above and adds the library's requests.
    EXPECT_EQ(frmSplash::instanceExistante()->nombreEtapes(), 1 + xLIB_BD().NbReqLib);
    LIB_EffaceIntro();
    LIB_FermerBD(n);
    // A new screen starts counting from zero, which leaves only the library's requests. It is
    // fetched again instead of being reached through `ecran`, which was bound to the screen since
    // removed.
    LIB_AfficheIntro();
    ouvrirBase();
    EXPECT_EQ(frmSplash::instanceExistante()->nombreEtapes(), xLIB_BD().NbReqLib);
    LIB_EffaceIntro();
}

TEST_F(Ecriture, TraceLinesOfTheWrites)
{
    ctx().TraceAppels = true;
    int16_t ouvrirFichier = 1;
    // The trace has to be opened before the first write, and it is closed again further down
    // before its file is read.
    LIB_InfoDebug(true, ouvrirFichier);
    int16_t req = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(req, QStringLiteral("TACHES")), 0);
    // The number is saved as text now because LIB_FinAjoutSQL resets `req`. It also serves for the
    // LIB_ModifierSQL line, so the test relies on the later LIB_OuvrirSQL taking the number just
    // released.
    const QString n = QString::number(req);
    LIB_InitChamp(req, QStringLiteral("TACHE"), 4);
    ASSERT_EQ(LIB_AjouterSQL(req, QStringLiteral("TACHES"), true), 0);
    EXPECT_EQ(LIB_AjouterSQL(req, QStringLiteral("TACHES"), false), 5);   // a failure writes no line
    LIB_FinAjoutSQL(req);
    ASSERT_EQ(LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM TACHES ORDER BY TACHE")), 0);
    ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK), 0);
    ASSERT_EQ(LIB_ModifierSQL(req, QStringLiteral("TACHES"), true), 0);
    LIB_FermerSQL(req);
    ASSERT_EQ(LIB_SupprimerENR(QStringLiteral("TACHES"), QStringLiteral("TACHE = 4"), true), 0);
    int16_t fermer = 0;
    LIB_InfoDebug(false, fermer);
    const QStringList l = lignes(xLIB_CheminTrace());
    // A line gives the status, the routine, then the request number and table in brackets. With
    // request 3 the insert reads "0<-LIB_AjouterSQL[3,TACHES] ". Whole lines are compared, so the
    // trailing blanks count. The update names its record by key, TACHE = 4, and the delete has
    // empty brackets because it works without a request.
    for (const QString& attendue :
         {QStringLiteral("0<-LIB_InitAjoutSQL[%1,TACHES] TACHES").arg(n), QStringLiteral("0<-LIB_AjouterSQL[%1,TACHES] ").arg(n),
          QStringLiteral("0<-LIB_FinAjoutSQL[%1,TACHES] ").arg(n),
          QStringLiteral("0<-LIB_ModifierSQL[%1,TACHES] TACHE = 4 ").arg(n),
          QStringLiteral("0<-LIB_SupprimerENR[] DELETE FROM TACHES WHERE TACHE = 4")})
        EXPECT_EQ(l.count(attendue), 1) << attendue.toStdString() << "\n" << l.join(u'\n').toStdString();
}

TEST_F(Ecriture, EachEngineHasItsEmptyDate)
{
    // This fixture's database runs on the embedded engine; the last position is given a server.
    EXPECT_EQ(xLIB_DateVide(), QStringLiteral("00000000"));
    // The empty date follows the engine of the current database. Position 2 is marked as a server
    // and made current for the rest of the test, and the same call without arguments then gives
    // the other date.
    xLIB_BD(2).EstPervasive = false;
    const BDTemporaire serveur(2);
    EXPECT_EQ(xLIB_DateVide(), QStringLiteral("18000101"));
}
