// A SQL Server database whose server stops answering or restarts, played by a relay in front
// of the fixture's server: reads and statements answer within the command time-out with the
// status of any other server failure, and the next opening of the database works again.
// While a statement waits, the program's events run (the connection refuses what a timer asks
// of it), and the time-out's message names the server.
#include "clientsperte.h"
#include "ado/connection.h"
#include "ado/recordset.h"
#include "database/apiado.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/parametres.h"
#include "database/requetes.h"
#include "database/statuts.h"
#include "database/substitution.h"
#include "database/transactions.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"
#include "support/postgres/relay.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <functional>
#include <optional>

using namespace vora;

namespace {

constexpr int kDelai = 2; // seconds
// A hang check, not a speed check: the time-out, the cancel's grace and plenty to spare.
constexpr qint64 kBorneMs = (kDelai + 8) * 1000;
constexpr int16_t kAutreEchecServeur = 10001;

const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')"), QStringLiteral("(3, 'trois')")}};

// A read of the table from its first row: its status. `erreurs`: the library shows its errors.
int16_t lire(bool erreurs = false)
{
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE"), erreurs);
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, erreurs);
    if (req != REQNULL)
        LIB_FermerSQL(req);
    return statut;
}

int16_t ajouter(bool erreurs = false)
{
    return LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT01 VALUES (4, 'quatre')"), erreurs, false, false);
}

int16_t modifier(bool erreurs)
{
    return LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'x' WHERE CLE = 2"), erreurs, false, false);
}

// A call that meets the server; `erreurs`: it shows its errors.
struct Appel {
    const char* quoi;
    int16_t (*appel)(bool erreurs);
};
// The calls of the cases about what the boxes say.
const Appel kAppelsMontres[] = {{"read", lire}, {"insert", ajouter}, {"update", modifier}};

// The one value of a query's first row; -1 when it cannot be read.
int compter(ado::Connection& c, const char* sql)
{
    ado::Recordset rs;
    if (rs.Open(QString::fromLatin1(sql), &c) != 0 || rs.Eof())
        return -1;
    const int n = rs.fields().Item(0)->Value().toInt();
    rs.Close();
    return n;
}

// Every other session on the connection's database has ended (the server ran what it had been
// sent on them), within a deadline a loaded machine meets.
bool seulePresente(ado::Connection& c)
{
    QElapsedTimer t;
    t.start();
    for (;;) {
        if (compter(c, "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                       "AND pid <> pg_backend_pid()")
            == 0)
            return true;
        if (t.elapsed() > 60000)
            return false;
        QThread::msleep(50);
    }
}

qint64 duree(const std::function<void()>& appel)
{
    QElapsedTimer t;
    t.start();
    appel();
    return t.elapsed();
}

} // namespace

class ServeurInjoignable : public SurServeur {
protected:
    void SetUp() override
    {
        SurServeur::SetUp();
        ASSERT_TRUE(relais.ok());
        emplacement = relais.through(creer(QStringLiteral("BASE"), {kClients}));
    }

    void ouvrirParLeRelais()
    {
        ASSERT_EQ(ouvrirBase(QStringLiteral("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        xLIB_ApiADO_Connexion(-1)->setCommandTimeout(kDelai);
        boites.clear();
    }

    static void fermer()
    {
        QString nom = QStringLiteral("BASE");
        LIB_FermerBD(nom);
    }

    adotest::Relay relais{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    QString emplacement;
};

TEST_F(ServeurInjoignable, AReadOrAnInsertOnAFrozenServerAnswersWithinTheTimeOut)
{
    const Appel cas[] = {{"read", lire}, {"insert", ajouter}};
    for (const Appel& c : cas) {
        SCOPED_TRACE(c.quoi);
        ouvrirParLeRelais();
        relais.freeze();
        int16_t statut = 0;
        EXPECT_LT(duree([&] { statut = c.appel(false); }), kBorneMs);
        EXPECT_EQ(statut, kAutreEchecServeur);
        EXPECT_TRUE(donnees().DerniereErreurADO.contains(QLatin1String("time-out")))
            << donnees().DerniereErreurADO.toStdString();
        // The connection was given up: the next call and the closing do not wait again.
        EXPECT_LT(duree([&] { statut = lire(); }), kDelai * 1000);
        EXPECT_NE(statut, 0);
        EXPECT_LT(duree(fermer), kDelai * 1000);
        EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 0);
        relais.thaw();
    }
    // The server answers again: once it has run what the program had sent before giving up, the
    // insert the program was told failed is not there, and a new opening works.
    ado::Connection directe;
    ASSERT_EQ(directe.Open(pg->connectionText()), 0) << directe.lastError().Description.toStdString();
    EXPECT_TRUE(seulePresente(directe));
    EXPECT_EQ(compter(directe, "SELECT COUNT(*) FROM CLIENT01 WHERE CLE = 4"), 0);
    ouvrirParLeRelais();
    EXPECT_EQ(lire(), 0);
    EXPECT_EQ(ajouter(), 0);
}

TEST_F(ServeurInjoignable, AfterARestartTheNextOpeningOfTheDatabaseWorks)
{
    ouvrirParLeRelais();
    ASSERT_EQ(lire(), 0);
    relais.dropAll();
    int16_t statut = 0;
    EXPECT_LT(duree([&] { statut = lire(); }), kDelai * 1000);
    EXPECT_NE(statut, 0);
    // The connection is opened again at the next call.
    EXPECT_EQ(ajouter(), 0);
    fermer();
    ouvrirParLeRelais();
    EXPECT_EQ(lire(), 0);
    EXPECT_EQ(modifier(false), 0);
}

namespace {

// The key of a request's current row.
int cleDe(int16_t req)
{
    return LIB_Champ(req, QStringLiteral("CLE")).trimmed().toInt();
}

int16_t ouvrirClients(int16_t& req, const QString& condition = {})
{
    return LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01") + condition + QStringLiteral(" ORDER BY CLE"), false,
                         SQL_LECTURE);
}

} // namespace

// The server restarts under requests that read: the call that meets the lost connection fails,
// the next call opens it again; each request is read again from its first or last row (its
// values given again), any other move first answers the lost connection; the row a request
// stands on stays readable; a transaction open at the loss fails until it is ended.
TEST_F(ServeurInjoignable, AfterARestartTheRequestsOfTheProgramReadAgainFromAnEnd)
{
    const struct {
        const char* quoi;
        bool parametre; // a request with a value given by substitution
        bool parLaFin;  // read again from its last row, else its first
    } cas[] = {
        {"from its first row", false, false},
        {"from its last row", false, true},
        {"a request with a value, from its first row", true, false},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        ouvrirParLeRelais();
        int16_t req = REQNULL;
        ASSERT_EQ(ouvrirClients(req, c.parametre ? QStringLiteral(" WHERE CLE >= @Cle") : QString()), 0);
        if (c.parametre) {
            ASSERT_EQ(LIB_SubstSQL(req, 1, QStringLiteral("Cle") + QChar(0), QStringLiteral("2") + QChar(0)), 0);
        }
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, false), 0);
        const int premiere = cleDe(req);
        ASSERT_EQ(premiere, c.parametre ? 2 : 1);
        int16_t autre = REQNULL;
        ASSERT_EQ(ouvrirClients(autre), 0);
        ASSERT_EQ(LIB_LireSQL(autre, SQL_DERNIER, SQL_NOLOCK, false), 0);
        relais.dropAll();
        // The call that meets the lost connection fails; the next one works on a new one.
        EXPECT_NE(ajouter(), 0);
        EXPECT_EQ(modifier(false), 0);
        // The other request still stands on its row.
        EXPECT_EQ(cleDe(autre), 3);
        EXPECT_EQ(LIB_LireSQL(req, SQL_SUIVANT, SQL_NOLOCK, false), kStatutConnexionPerdue);
        ASSERT_EQ(LIB_LireSQL(req, c.parLaFin ? SQL_DERNIER : SQL_PREMIER, SQL_NOLOCK, false), 0);
        EXPECT_EQ(cleDe(req), c.parLaFin ? 3 : premiere);
        ASSERT_EQ(LIB_LireSQL(req, c.parLaFin ? SQL_PRECEDENT : SQL_SUIVANT, SQL_NOLOCK, false), 0);
        EXPECT_EQ(cleDe(req), c.parLaFin ? 2 : premiere + 1);
        ASSERT_EQ(LIB_LireSQL(autre, SQL_PREMIER, SQL_NOLOCK, false), 0);
        EXPECT_EQ(cleDe(autre), 1);
        LIB_FermerSQL(req);
        LIB_FermerSQL(autre);
        ASSERT_EQ(LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'deux' WHERE CLE = 2"), false, false, false), 0);
        fermer();
    }

    // A transaction open at the loss went with it: its statements fail until it ends.
    ouvrirParLeRelais();
    QString debut = QString::fromLatin1(TRS_DEBUT);
    ASSERT_EQ(LIB_TransactionBD(debut), 0);
    relais.dropAll();
    EXPECT_NE(modifier(false), 0);
    EXPECT_NE(modifier(false), 0) << "a statement ran outside the transaction it was written for";
    QString annuler = QString::fromLatin1(TRS_ANNULER);
    LIB_TransactionBD(annuler);
    EXPECT_EQ(modifier(false), 0);
    fermer();
}

TEST_F(ServeurInjoignable, AFrozenServerLeavesTheWindowAliveAndItsTimeOutNamesTheServer)
{
    const QString serveur = QStringLiteral("127.0.0.1:") + QString::number(relais.port());
    for (const Appel& c : kAppelsMontres) {
        SCOPED_TRACE(c.quoi);
        ouvrirParLeRelais();
        // A window's timer, which also asks the database for something.
        int tics = 0;
        QList<int16_t> imbriques;
        QTimer minuterie;
        minuterie.setInterval(100);
        QObject::connect(&minuterie, &QTimer::timeout, [&] {
            if (++tics == 3)
                imbriques << lire();
        });
        minuterie.start();
        relais.freeze();
        int16_t statut = 0;
        EXPECT_LT(duree([&] { statut = c.appel(true); }), kBorneMs);
        minuterie.stop();
        EXPECT_EQ(statut, kAutreEchecServeur);
        // About ten a second for the time-out's 2 seconds; a frozen loop gives none.
        EXPECT_GE(tics, 5);
        // The timer's own read was refused at once, the waiting statement left alone.
        EXPECT_EQ(imbriques.size(), 1);
        EXPECT_NE(imbriques.value(0), 0);
        ASSERT_FALSE(boites.calls().isEmpty());
        const QString message = boites.calls().constLast().prompt;
        EXPECT_TRUE(message.contains(QStringLiteral("time-out")) && message.contains(serveur)) << message.toStdString();
        relais.thaw();
        fermer();
    }
    ouvrirParLeRelais();
    EXPECT_EQ(lire(), 0);
}

// A change asked by a window's timer while a statement waits on the server cannot be made (the
// connection is busy): it is not lost without a word. With errors shown its caller's box says
// that nothing was done, the row stays as it was, and the program goes on to the waiting
// statement's answer.
TEST_F(ServeurInjoignable, AChangeAskedByATimerDuringAWaitIsRefusedWhereItsCallerSeesIt)
{
    ouvrirParLeRelais();
    xLIB_ApiADO_Connexion(-1)->setCommandTimeout(60);
    const struct {
        const char* quoi;
        bool erreurs;
    } cas[] = {{"errors shown", true}, {"errors not shown", false}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        boites.clear();
        std::optional<int16_t> ecriture;
        QTimer minuterie;
        minuterie.setSingleShot(true);
        QObject::connect(&minuterie, &QTimer::timeout, [&] {
            ecriture = LIB_ExecSQL(QStringLiteral("UPDATE CLIENT01 SET NOM = 'changé' WHERE CLE = 1"), c.erreurs, true,
                                   false);
            relais.thaw();
        });
        relais.freeze();
        // Runs while the read below waits: the server answers only once the timer has written.
        minuterie.start(0);
        EXPECT_EQ(lire(), 0);
        ASSERT_TRUE(ecriture.has_value()) << "the timer ran during the wait";
        EXPECT_EQ(*ecriture, kStatutConnexionEnAttente);
        if (c.erreurs) {
            ASSERT_EQ(boites.calls().size(), 1);
            const QString message = boites.calls().constFirst().prompt;
            EXPECT_TRUE(message.contains(QStringLiteral("Statut = 3711"))) << message.toStdString();
            EXPECT_TRUE(message.contains(QStringLiteral("UPDATE CLIENT01"))) << message.toStdString();
        } else {
            EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
        }
        // Nothing was done, and the program did not end.
        EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 1);
        QStringList valeurs(1);
        EXPECT_EQ(xLIB_LireEnrParametres(QStringLiteral("SELECT NOM FROM CLIENT01 WHERE CLE = 1 ORDER BY CLE"), {},
                                         valeurs, SQL_PREMIER),
                  0);
        EXPECT_EQ(valeurs.value(0).trimmed(), QStringLiteral("un"));
    }
}

// A statement the server does not answer in time cuts the connection when the cancel gets no
// answer either: what the user reads then, in that call's box and in those of the calls made
// on that connection after it, is the time-out and the server that did not answer, never a
// network fault ("no connection to the server").
TEST_F(ServeurInjoignable, AfterATimeOutEveryBoxNamesTheTimeOutAndTheServer)
{
    const QString serveur = QStringLiteral("127.0.0.1:") + QString::number(relais.port());
    const auto& cas = kAppelsMontres;
    // The first call meets the frozen server; the others come after, on the connection it cut.
    const int n = int(std::size(cas));
    for (int premier = 0; premier < n; ++premier) {
        SCOPED_TRACE(cas[premier].quoi);
        ouvrirParLeRelais();
        relais.freeze();
        QStringList messages;
        for (int i = 0; i < n; ++i) {
            const auto& c = cas[(premier + i) % n];
            boites.clear();
            EXPECT_LT(duree([&] { EXPECT_NE(c.appel(true), 0) << c.quoi; }), kBorneMs);
            for (const rt::MsgBoxCall& b : boites.calls())
                messages << QString::fromLatin1(c.quoi) + QStringLiteral(": ") + b.prompt;
        }
        ASSERT_FALSE(messages.isEmpty());
        for (const QString& m : messages) {
            EXPECT_TRUE(m.contains(serveur)) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("2103"))) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("connexion au serveur"))) << m.toStdString();
            EXPECT_FALSE(m.contains(QStringLiteral("connection to the server"))) << m.toStdString();
        }
        relais.thaw();
        fermer();
    }
}

// A list load (the library's catalogue query of the tables, or a table's rows) meeting a frozen
// server: one time-out, one box. A caller that shows its errors gets the data layer's report
// (the status, the last server error with its number, the request); one that does not gets the
// opening's own box.
TEST_F(ServeurInjoignable, OneTimeOutGivesOneBox)
{
    const QString serveur = QStringLiteral("127.0.0.1:") + QString::number(relais.port());
    const struct {
        const char* quoi;
        const char* sql; // the catalogue's list of the tables when null
        bool erreurs;
        const char* debut;
    } cas[] = {
        {"tables, errors shown", nullptr, true, "Statut = 10001"},
        {"rows, errors shown", "SELECT * FROM CLIENT01 ORDER BY CLE", true, "Statut = 10001"},
        {"tables, errors not shown", nullptr, false, "Erreur = -2147217871"},
    };
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        ouvrirParLeRelais();
        const QString sql = c.sql ? QString::fromLatin1(c.sql) : xLIB_Moteur().requeteNomsTables();
        relais.freeze();
        int16_t req = REQNULL;
        EXPECT_EQ(LIB_OuvrirSQL(req, sql, c.erreurs, SQL_LECTURE), kAutreEchecServeur);
        ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
        const QString message = boites.calls().constFirst().prompt;
        EXPECT_TRUE(message.startsWith(QLatin1String(c.debut))) << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("-2147217871")) && message.contains(serveur)) << message.toStdString();
        EXPECT_TRUE(message.contains(sql)) << message.toStdString();
        relais.thaw();
        fermer();
    }
}

namespace {

using clientsperte::clients;

int16_t instruction(const char* texte)
{
    return LIB_ExecSQL(QString::fromLatin1(texte), false, false, false);
}

} // namespace

// A transaction the caller began by a statement, on a connection that then drops: every
// statement after fails (none runs alone on a new connection), reads included, until the caller
// ends it; its COMMIT fails (what it did is gone), and the statements after its end go in.
TEST_F(ServeurInjoignable, ACallersTransactionOnALostConnectionFailsUntilItsCallerEndsIt)
{
    ado::Connection directe;
    ASSERT_EQ(directe.Open(pg->connectionText()), 0) << directe.lastError().Description.toStdString();
    const struct {
        const char* debut;
        const char* fin;
    } cas[] = {{"BEGIN", "COMMIT TRANSACTION"}, {"BEGIN TRANSACTION", "COMMIT"}, {"BEGIN", "ROLLBACK TRANSACTION"}};
    for (const auto& c : cas) {
        SCOPED_TRACE(std::string(c.debut) + " ... " + c.fin);
        ouvrirParLeRelais();
        ASSERT_EQ(instruction(c.debut), 0);
        ASSERT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'premier' WHERE CLE = 1"), 0);
        relais.dropAll();
        EXPECT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'second' WHERE CLE = 2"), kStatutConnexionPerdue);
        EXPECT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'troisieme' WHERE CLE = 3"), kStatutConnexionPerdue);
        EXPECT_NE(lire(), 0);
        EXPECT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'encore' WHERE CLE = 3"), kStatutConnexionPerdue);
        EXPECT_NE(instruction(c.fin), 0);
        EXPECT_EQ(clients(directe), QStringLiteral("1:un 2:deux 3:trois"));
        // Ended: the next statements go in, on a new connection.
        EXPECT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'ensuite' WHERE CLE = 3"), 0);
        EXPECT_EQ(lire(), 0);
        EXPECT_EQ(clients(directe), QStringLiteral("1:un 2:deux 3:ensuite"));
        ASSERT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'trois' WHERE CLE = 3"), 0);
        fermer();
    }
}

// An insert request and a write request opened before a brief loss of the connection: the call
// that meets the loss fails (and nothing of it is done later), the connection is opened again at
// the next call, and each request works again at its next use.
TEST_F(ServeurInjoignable, InsertAndWriteRequestsWorkAgainAfterALoss)
{
    ado::Connection directe;
    ASSERT_EQ(directe.Open(pg->connectionText()), 0) << directe.lastError().Description.toStdString();
    ouvrirParLeRelais();
    int16_t ajout = REQNULL;
    ASSERT_EQ(LIB_InitAjoutSQL(ajout, QStringLiteral("CLIENT01")), 0);
    const auto ajouter = [&](int cle, const char* nom) { return clientsperte::ajouter(ajout, cle, nom); };
    ASSERT_EQ(ajouter(4, "quatre"), 0);
    relais.dropAll();
    EXPECT_EQ(ajouter(5, "cinq"), kStatutConnexionPerdue);
    // The failure told the loss: a read opens the connection again.
    EXPECT_EQ(lire(), 0);
    EXPECT_EQ(ajouter(6, "six"), 0);
    relais.dropAll();
    EXPECT_EQ(ajouter(7, "sept"), kStatutConnexionPerdue);
    EXPECT_EQ(ajouter(8, "huit"), 0);
    EXPECT_EQ(LIB_Champ(ajout, QStringLiteral("NOM")).trimmed(), QStringLiteral("huit"));
    LIB_FinAjoutSQL(ajout);
    EXPECT_EQ(clients(directe), QStringLiteral("1:un 2:deux 3:trois 4:quatre 6:six 8:huit"));

    // The write request holds its record; the connection drops, before or after the user's value.
    for (const bool valeurAvant : {false, true}) {
        SCOPED_TRACE(valeurAvant ? "value given before the loss" : "value given after the loss");
        int16_t req = REQNULL;
        ASSERT_EQ(LIB_OuvrirSqlEcriture(req, QStringLiteral("CLIENT01"), QStringLiteral("CLE = 2 ORDER BY CLE"), false), 0);
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false), 0);
        if (valeurAvant)
            LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("perdu"));
        relais.dropAll();
        if (!valeurAvant)
            LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("perdu"));
        EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), kStatutConnexionPerdue);
        // Read again from its first row, on the new connection, the request writes.
        ASSERT_EQ(LIB_LireSQL(req, SQL_PREMIER, SQL_LOCK, false), 0);
        EXPECT_EQ(LIB_Champ(req, QStringLiteral("NOM")).trimmed(), QStringLiteral("deux"));
        LIB_InitChamp(req, QStringLiteral("NOM"), QStringLiteral("écrit"));
        EXPECT_EQ(LIB_ModifierSQL(req, QStringLiteral("CLIENT01"), false), 0);
        LIB_FermerSQL(req);
        EXPECT_EQ(clients(directe), QStringLiteral("1:un 2:écrit 3:trois 4:quatre 6:six 8:huit"));
        ASSERT_EQ(instruction("UPDATE CLIENT01 SET NOM = 'deux' WHERE CLE = 2"), 0);
    }
    EXPECT_EQ(LIB_InfoBD(QStringLiteral("NBBD")).toInt(), 1);
    fermer();
}
