// The server stopped by its administrator (pg_ctl stop -m fast) while an upkeep job runs, at the
// statement the job is at: its read of the engine's catalogue, of the stored model, or the copy
// of a table's rows, or a rebuild's wait for a table another program keeps. Whatever the moment
// and the job, the job stops with status 2103 and one message, and its journal names the lost
// connection once. On a cluster of its own (its CTest
// entry starts one and names the script that stops and starts it); a relay in front of the
// server picks the moment: it stops the server as that statement leaves the program.
#include "basereconstruction.h"
#include "support/chemins.h"
#include "support/postgres/relay.h"

#include <QProcess>
#include <QTimer>
#include <algorithm>
#include <atomic>

using namespace vora;
using gestionbdtest::s;

namespace {

// The statement at which the server stops: the n-th the job sends that holds the text.
struct Instant {
    const char* texte;
    int rang = 1;
};

struct TravailArrete {
    const char* nom;
    std::function<int16_t(frmLIBGestionBD&, const QString& journal)> lancer;
    // The moments of this job, by column: its read of the catalogue, of the model, of the rows
    // (a validation's read of a table, a rebuild's copy).
    Instant catalogue, modele, lignes;
};

// The moments' texts as the program sends them to the server.
const Instant kCatalogue{"SYSOBJECTS"};
const Instant kModele{"VORSYS01 WHERE"};
const Instant kCopie{"INSERT INTO RECTABLE"};

const TravailArrete kTravaux[] = {
    {"Validation",
     [](frmLIBGestionBD& f, const QString& journal) {
         return f.ValiderModelDeDonnee(s("DICREB01,DICIDX01,DICVID01,DICNOM01"), journal);
     },
     kCatalogue, kModele, Instant{"FROM DICIDX01"}},
    {"Conversion",
     [](frmLIBGestionBD& f, const QString& journal) {
         return f.Conversion(QString(), s("DICREB01,DICVID01"), s("DICOLD01"), journal, nullptr, false);
     },
     kCatalogue, kModele, kCopie},
    // Every table, as the test program's "Toute les tables" with "Reconstruire" asks: the server
    // stops at the second table, the first one rebuilt.
    {"EveryTable",
     [](frmLIBGestionBD& f, const QString& journal) {
         return f.Conversion(QString(), s("DICVID01,DICREB01,DICNOM01,VORTAB01"), QString(), journal, nullptr, false);
     },
     Instant{"SYSOBJECTS", 2}, Instant{"VORSYS01 WHERE", 2}, kCopie},
};

} // namespace

class ServeurArrete : public BaseReconstruction {
protected:
    void SetUp() override
    {
        script_ = qEnvironmentVariable("VORA_PG_RESTART");
        if (script_.isEmpty())
            GTEST_SKIP() << "stops a server of its own: its CTest entry dictionary.ServerStoppedOwnCluster gives one";
        BaseReconstruction::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(relais.ok());
        ouvrirParLeRelais();
    }

    void TearDown() override
    {
        // The test's database goes on a running server.
        if (!script_.isEmpty() && !serveurEnMarche_) {
            EXPECT_TRUE(serveur_(QStringLiteral("startup")));
        }
        BaseReconstruction::TearDown();
    }

    // The upkeep's database opened again through the relay, the form loaded.
    void ouvrirParLeRelais()
    {
        f().UnloadForm();
        QString nom = s("BASE");
        LIB_FermerBD(nom);
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(relais.through(emplacement_), true), 0)
            << textes().join(u'\n').toStdString();
        ASSERT_TRUE(f().LoadForm(true)) << textes().join(u'\n').toStdString();
        boites.clear();
    }

    bool serveur_(const QString& action)
    {
        const bool ok = QProcess::execute(script_, {action, adotest::PgEnv::get().path()}) == 0;
        if (ok)
            serveurEnMarche_ = action == QStringLiteral("startup");
        return ok;
    }

    QStringList journal() const { return gestionbdtest::lignesJournal(journal_); }

    adotest::Relay relais{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    QString journal_ = racine.filePath(s("Journal.Txt"));
    QString script_;
    std::atomic<bool> serveurEnMarche_ = true; // the relay's thread stops it
};

INSTANTIATE_TEST_SUITE_P(Serveur, ServeurArrete, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(ServeurArrete, WhateverTheMomentTheJobStopsWithOneMessageAndTwentyOneOhThree)
{
    const QString perdue = s("connexion au serveur perdue");
    for (const TravailArrete& travail : kTravaux) {
        for (const auto& [moment, instant] : {std::pair{"catalogue", travail.catalogue}, std::pair{"model", travail.modele},
                                              std::pair{"rows", travail.lignes}}) {
            SCOPED_TRACE(std::string(travail.nom) + " / " + moment);
            relais.stopServerWhenClientSends(QByteArray(instant.texte), instant.rang,
                                             [this] { EXPECT_TRUE(serveur_(QStringLiteral("shutdown"))); });
            const int16_t statut = travail.lancer(f(), journal_);
            EXPECT_TRUE(relais.serverStopped()) << "the job never sent " << instant.texte;
            EXPECT_EQ(statut, kStatutConnexionPerdue);
            // One message, the job's own.
            const QStringList t = textes();
            EXPECT_EQ(t.size(), 1) << t.join(u'\n').toStdString();
            EXPECT_TRUE(!t.isEmpty() && t.first().contains(perdue)) << t.join(u'\n').toStdString();
            // The journal names the lost connection once, as the last table's line, and no
            // table's failure that the lost connection caused.
            const QStringList lignes = journal();
            const QString tout = lignes.join(u'\n');
            EXPECT_EQ(lignes.filter(perdue).size(), 1) << tout.toStdString();
            const auto perte = std::find_if(lignes.begin(), lignes.end(), [&](const QString& l) { return l.contains(perdue); });
            EXPECT_TRUE(std::all_of(perte == lignes.end() ? perte : perte + 1, lignes.end(), [](const QString& l) {
                return l.isEmpty() || l.startsWith(s("Fin de"));
            })) << tout.toStdString();
            for (const char* mot : {"2103", "Statut", "Erreur de", "non défini"})
                EXPECT_FALSE(tout.contains(s(mot))) << mot << "\n" << tout.toStdString();

            // The next case on a server up again.
            ASSERT_TRUE(serveur_(QStringLiteral("startup")));
            ouvrirParLeRelais();
        }
    }
}

// The server stopped while a rebuild waits for another program that keeps its table (a write in
// its open transaction): the job stops with the one message of a lost connection, as at any
// other moment, and its journal names the loss, not a status of the server's component.
TEST_P(ServeurArrete, ARebuildWaitingForAKeptTableSaysTheConnectionIsLost)
{
    const QString perdue = s("connexion au serveur perdue");
    // The other program, on the server itself: it ends with the server.
    QProcess autre;
    autre.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    autre.start(test::chemin("VORA_RECONSTRUIRE"), {s("tenir"), emplacement_, s("UPDATE DICREB01 SET NOM = 'tenu' WHERE CLE = 2"),
                                                    ctx().RepertoireApplication});
    while (!autre.canReadLine() && autre.state() != QProcess::NotRunning)
        autre.waitForReadyRead(1000);
    ASSERT_EQ(QString::fromLocal8Bit(autre.readLine()).trimmed(), s("0"));
    // Stopped once the server shows the rebuild's wait for the table.
    ado::Connection regard;
    ASSERT_EQ(regard.Open(pg->connectionText()), 0) << regard.lastError().Description.toStdString();
    QTimer veille;
    veille.setInterval(0);
    QObject::connect(&veille, &QTimer::timeout, [&] {
        int32_t attentes = 0;
        const int32_t rc = regard.Execute(s("SELECT pid FROM pg_stat_activity WHERE datname = current_database() "
                                            "AND state = 'active' AND query LIKE 'DO $verrou$%'"),
                                          &attentes);
        if (rc == 0 && attentes > 0) {
            veille.stop();
            EXPECT_TRUE(serveur_(QStringLiteral("shutdown")));
        }
    });
    veille.start();
    const int16_t statut = f().Conversion(QString(), s("DICREB01"), QString(), journal_, nullptr, false);
    veille.stop();
    EXPECT_FALSE(serveurEnMarche_);
    EXPECT_EQ(statut, kStatutConnexionPerdue);
    const QStringList t = textes();
    EXPECT_EQ(t.size(), 1) << t.join(u'\n').toStdString();
    EXPECT_TRUE(!t.isEmpty() && t.first().contains(perdue)) << t.join(u'\n').toStdString();
    const QString tout = journal().join(u'\n');
    EXPECT_EQ(journal().filter(perdue).size(), 1) << tout.toStdString();
    for (const char* mot : {"2103", "Statut", "Erreur de"})
        EXPECT_FALSE(tout.contains(s(mot))) << mot << "\n" << tout.toStdString();
    autre.write("fin\n");
    autre.waitForFinished(60000);
}
