// A SQL Server database whose server stops answering or restarts, played by a relay in front
// of the fixture's server: reads and statements answer within the command time-out with the
// status of any other server failure, and the next opening of the database works again.
// While a statement waits, the program's events run (the connection refuses what a timer asks
// of it), and the time-out's message names the server.
#include "ado/connection.h"
#include "database/apiado.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "support/database/serveur.h"
#include "support/postgres/relay.h"

#include <QElapsedTimer>
#include <QTimer>
#include <functional>

using namespace vora;

namespace {

constexpr int kDelai = 2; // seconds
// A hang check, not a speed check: the time-out, the cancel's grace and plenty to spare.
constexpr qint64 kBorneMs = (kDelai + 8) * 1000;
constexpr int16_t kAutreEchecServeur = 10001;

const TableTest kClients{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"),
                         {QStringLiteral("CLE")},
                         {QStringLiteral("(1, 'un')"), QStringLiteral("(2, 'deux')"), QStringLiteral("(3, 'trois')")}};

// A read of the table from its first row: its status.
int16_t lire()
{
    int16_t req = REQNULL;
    int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE"), false);
    if (statut == 0)
        statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, false);
    if (req != REQNULL)
        LIB_FermerSQL(req);
    return statut;
}

int16_t ajouter()
{
    return LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT01 VALUES (4, 'quatre')"), false, false, false);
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
    const struct {
        const char* quoi;
        int16_t (*appel)();
    } cas[] = {{"read", lire}, {"insert", ajouter}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.quoi);
        ouvrirParLeRelais();
        relais.freeze();
        int16_t statut = 0;
        EXPECT_LT(duree([&] { statut = c.appel(); }), kBorneMs);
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
    // The server answers again: a new opening works.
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
    EXPECT_NE(ajouter(), 0);
    fermer();
    ouvrirParLeRelais();
    EXPECT_EQ(lire(), 0);
    EXPECT_EQ(ajouter(), 0);
}

TEST_F(ServeurInjoignable, AFrozenServerLeavesTheWindowAliveAndItsTimeOutNamesTheServer)
{
    const QString serveur = QStringLiteral("127.0.0.1:") + QString::number(relais.port());
    const struct {
        const char* quoi;
        std::function<int16_t()> appel;
    } cas[] = {
        {"read",
         [] {
             int16_t req = REQNULL;
             int16_t statut = LIB_OuvrirSQL(req, QStringLiteral("SELECT * FROM CLIENT01 ORDER BY CLE"), true);
             if (statut == 0)
                 statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, true);
             if (req != REQNULL)
                 LIB_FermerSQL(req);
             return statut;
         }},
        {"insert",
         [] { return LIB_ExecSQL(QStringLiteral("INSERT INTO CLIENT01 VALUES (4, 'quatre')"), true, false, false); }},
    };
    for (const auto& c : cas) {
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
        EXPECT_LT(duree([&] { statut = c.appel(); }), kBorneMs);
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
