// The program's events that run inside a rebuild's own event passes, outside its call-backs and
// progress refresh (a box the rebuild shows; the wait of a statement on a session the rebuild's
// statements are not going to at that moment): a timer's reads, transaction and writes there
// are the program's own session's. Its rollback ends its own transaction, nothing of it reaches
// the rebuild's work, the rebuild ends whole, and the next rebuild runs as the first did.
#include "basereconstruction.h"
#include "database/apiado.h"
#include "ado/connection.h"
#include "ado/pg.h"
#include "database/lecture.h"
#include "database/moteur.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/msgbox.h"
#include "support/processes/etat.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <csignal>
#include <functional>
#include <libpq-fe.h>
#include <memory>
#include <optional>
#include <utility>

using gestionbdtest::s;

class RebuildEventPasses : public BaseReconstruction {
protected:
    void TearDown() override
    {
        if (arrete_ > 0)
            ::kill(pid_t(arrete_), SIGCONT);
        BaseReconstruction::TearDown();
    }

    // The server process `pid` stopped, for certain: /proc shows it stopped (a signal is taken
    // when the process next runs).
    void arreter(int pid)
    {
        arrete_ = pid;
        ::kill(pid_t(pid), SIGSTOP);
        QElapsedTimer t;
        t.start();
        while (test::processState(pid) != 'T' && t.elapsed() < 15000)
            QThread::msleep(1);
        ASSERT_EQ(test::processState(pid), 'T');
    }

    void reprendre()
    {
        if (arrete_ > 0)
            ::kill(pid_t(std::exchange(arrete_, 0)), SIGCONT);
    }

    // The first field of the statement's first row, read on the session the layer picks now; its
    // status when it has none.
    static QString valeur(const QString& sql)
    {
        int16_t req = REQNULL;
        int16_t statut = LIB_OuvrirSQL(req, sql, false, SQL_LECTURE);
        if (statut == 0)
            statut = LIB_LireSQL(req, SQL_PREMIER, SQL_NOLOCK, false);
        const QString v = statut == 0 ? LIB_Champ(req, 0).trimmed() : s("status ") + QString::number(statut);
        LIB_FermerSQL(req);
        return v;
    }

    static int16_t etape(const char* type)
    {
        QString t = s(type);
        return LIB_TransactionBD(t);
    }

    // A box the real dialog shows, from the rebuild's own code: a timer runs `pendant` in the
    // box's loop (its own boxes scripted), then answers it.
    static void boite(const std::function<void()>& pendant)
    {
        const rt::MsgBoxHandler scriptee = rt::setMsgBoxHandler({});
        QTimer::singleShot(0, [pendant, scriptee] {
            rt::setMsgBoxHandler(scriptee);
            pendant();
            rt::setMsgBoxHandler({});
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                d->done(0);
        });
        rt::MsgBox(s("Reconstruction"));
        rt::setMsgBoxHandler(scriptee);
    }

    int arrete_ = 0; // the server process stopped, woken at the latest at the test's end
};

INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildEventPasses, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(RebuildEventPasses, ATimerInABoxTheRebuildShowsRunsOnTheProgramsSession)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine the rebuild keeps the program's session";
    const QString programme = valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
    ASSERT_FALSE(programme.startsWith(s("status"))) << programme.toStdString();
    struct Minuterie {
        const char* nom;
        // What the timer saw: the session of its reads, its transaction steps' and write's statuses.
        std::function<QString()> action;
        QString attendu;
    };
    const Minuterie minuteries[] = {
        {"a read", [] { return valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()")); }, programme},
        {"DEBUT, read, write, ANNULER",
         [] {
             const int16_t debut = etape(TRS_DEBUT);
             const QString session = valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
             const int16_t ecrit = LIB_ExecSQL(s("UPDATE DICREB01 SET NOM = 'minuterie' WHERE CLE = 3"), false, false, false);
             const int16_t annule = etape(TRS_ANNULER);
             return QString::number(debut) + u' ' + session + u' ' + QString::number(ecrit) + u' ' + QString::number(annule);
         },
         s("0 ") + programme + s(" 84 0")},
    };
    // During the copy (its own session current), and once the copy is held by the rebuild's.
    const char* const moments[] = {"INSERT INTO RECTABLE", "LOCK TABLE RECTABLE"};
    for (const char* moment : moments) {
        for (const Minuterie& m : minuteries) {
            SCOPED_TRACE(std::string(moment) + ", " + m.nom);
            // Twice: the second rebuild meets what the first one's timer left.
            for (int fois = 0; fois < 2; ++fois) {
                QString vu;
                bool tire = false;
                injecter([&](const QString& sql, int16_t statut) {
                    if (!tire && sql.contains(s(moment)))
                        boite([&] {
                            tire = true;
                            vu = m.action();
                        });
                    return statut;
                });
                QString desc;
                EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
                f().xContexteReconstruction().executer = {};
                EXPECT_TRUE(tire);
                EXPECT_EQ(vu, m.attendu);
                EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
                EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
                EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
                boites.clear();
            }
        }
    }
    // The program's session is at rest: its own write of the table goes in.
    EXPECT_EQ(LIB_ExecSQL(s("UPDATE DICREB01 SET NOM = 'ensuite' WHERE CLE = 2"), false, false, false), 0);
    EXPECT_EQ(lignes().value(1), s("2 ensuite"));
}

// At the rebuild's copy a second program begins an UPDATE of the table, which waits for the
// rebuild's hold, and a timer is set: it fires in an event pass of the rebuild (the wait of a
// statement the rebuild then makes behind that UPDATE, or any other). Its DEBUT, its UPDATE of
// the table (refused, the table held) and its ANNULER are one transaction of the program's own
// session, ended by its ANNULER: the session is at rest afterwards, and the rebuild ends whole.
TEST_P(RebuildEventPasses, ATimersTransactionInTheRebuildsEventPassIsTheProgramsOwn)
{
    if (!serveur)
        GTEST_SKIP() << "on the embedded engine the rebuild keeps the program's session";
    const QString programme = valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
    ASSERT_FALSE(programme.startsWith(s("status"))) << programme.toStdString();
    // The second program and a session that watches, past the library.
    const adotest::PgEnv& env = adotest::PgEnv::get();
    const auto ouvrir = [&] {
        const QByteArray texte = QStringLiteral("host=%1 port=%2 user=%3 password=%4 dbname=%5")
                                     .arg(env.value("PGHOST"), env.value("PGPORT"), env.value("PGUSER"),
                                          env.value("PGPASSWORD"), pg->name())
                                     .toUtf8();
        return std::unique_ptr<PGconn, decltype(&PQfinish)>(PQconnectdb(texte.constData()), &PQfinish);
    };
    auto autre = ouvrir();
    auto regard = ouvrir();
    ASSERT_EQ(PQstatus(autre.get()), CONNECTION_OK) << PQerrorMessage(autre.get());
    ASSERT_EQ(PQstatus(regard.get()), CONNECTION_OK) << PQerrorMessage(regard.get());
    const auto lu = [&](const QString& sql) {
        ado::pg::Result r(PQexec(regard.get(), sql.toUtf8().constData()));
        return ado::pg::ok(r.get()) && PQntuples(r.get()) == 1 ? QString::fromUtf8(PQgetvalue(r.get(), 0, 0)) : QString();
    };
    const QString attend = s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND wait_event_type = 'Lock'")
                               .arg(PQbackendPID(autre.get()));
    std::optional<QString> vu;
    bool arme = false;
    QObject contexte; // what is still to fire goes with the test
    injecter([&](const QString& sql, int16_t statut) {
        if (arme || !sql.contains(s("INSERT INTO RECTABLE")))
            return statut;
        arme = true;
        EXPECT_EQ(PQsendQuery(autre.get(), "UPDATE DICREB01 SET NOM = 'autre' WHERE CLE = 1"), 1);
        QElapsedTimer t;
        t.start();
        while (lu(attend) != s("1") && t.elapsed() < 60000)
            QThread::msleep(5);
        EXPECT_EQ(lu(attend), s("1")) << "the second program's UPDATE waits for the rebuild";
        QTimer::singleShot(0, &contexte, [&] {
            const int16_t debut = etape(TRS_DEBUT);
            const int16_t ecrit = LIB_ExecSQL(s("UPDATE DICREB01 SET NOM = 'minuterie' WHERE CLE = 3"), false, false, false);
            const int16_t annule = etape(TRS_ANNULER);
            vu = QString::number(debut) + u' ' + QString::number(ecrit) + u' ' + QString::number(annule);
            // The second program gives up its UPDATE: the rebuild need not wait for it to take the table.
            char erreur[256];
            PGcancel* annulation = PQgetCancel(autre.get());
            EXPECT_EQ(PQcancel(annulation, erreur, sizeof erreur), 1) << erreur;
            PQfreeCancel(annulation);
        });
        return statut;
    });
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    f().xContexteReconstruction().executer = {};
    ASSERT_TRUE(arme);
    // The second program's UPDATE has ended; its answer is read and dropped.
    while (ado::pg::Result r{PQgetResult(autre.get())})
        ;
    ASSERT_TRUE(vu.has_value()) << "the timer fired in the rebuild's events";
    EXPECT_EQ(*vu, s("0 84 0"));
    EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
    EXPECT_EQ(lu(s("SELECT count(*) FROM pg_stat_activity WHERE pid = %1 AND state <> 'idle'").arg(programme)), s("0"))
        << lu(s("SELECT state || ': ' || query FROM pg_stat_activity WHERE pid = %1").arg(programme)).toStdString();
    EXPECT_EQ(lignes().value(2), s("3 trois"));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    boites.clear();
}

// The rebuild's copy session, kept from its previous rebuild, answers its setup late (its server
// process stopped a moment): a timer that turns in every event pass of the rebuild's own, the
// wait of that setup among them, reads on the program's own session each time.
TEST_P(RebuildEventPasses, ATimerWhileTheCopySessionAnswersLateRunsOnTheProgramsSession)
{
    if (!serveur)
        GTEST_SKIP() << "the embedded engine has no copy session";
    const QString programme = valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
    // A rebuild with a call-back makes its copy on its copy session, whose server process is
    // seen from the copy itself; the session is kept for the next rebuild.
    f().xContexteReconstruction().verdict = [](const QString&) { return int16_t(0); };
    QString copie;
    injecter([&](const QString& sql, int16_t statut) {
        if (copie.isEmpty() && sql.startsWith(s("INSERT INTO RECTABLE")))
            copie = valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
        return statut;
    });
    QString desc;
    ASSERT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
    const int pid = copie.toInt();
    ASSERT_GT(pid, 0) << copie.toStdString();
    ASSERT_NE(copie, programme);
    QStringList vus;
    bool fini = false;
    QElapsedTimer arret;
    QObject contexte; // what is still to fire goes with the test
    std::function<void()> tour = [&] {
        if (fini)
            return;
        // Not in the call-backs or the progress refresh, which run on the program's session anyway.
        if (xLIB_Moteur().surSessionTravaux())
            vus << valeur(s("SELECT pid FROM pg_stat_activity WHERE pid = pg_backend_pid()"));
        if (arret.isValid() && arret.elapsed() > 300) {
            reprendre();
            arret.invalidate();
        }
        QTimer::singleShot(0, &contexte, tour);
    };
    bool arme = false;
    injecter([](const QString&, int16_t statut) { return statut; },
             [&](const QString& sql) {
                 if (!arme && sql.contains(s("LOCK TABLE DICREB01"))) {
                     arme = true;
                     arreter(pid);
                     arret.start();
                     QTimer::singleShot(0, &contexte, tour);
                 }
                 return false;
             });
    EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    f().xContexteReconstruction().executer = {};
    f().xContexteReconstruction().verdict = {};
    fini = true;
    reprendre();
    EXPECT_TRUE(arme);
    EXPECT_FALSE(vus.isEmpty());
    EXPECT_EQ(vus, QStringList(vus.size(), programme));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    boites.clear();
}

// A timer in a box the rebuild shows asks the upkeep form for a work of its own: it is told at
// once that another rebuild runs (naming the running one's table), nothing of it is done, and
// the rebuild ends whole; the next rebuild runs as the first did.
TEST_P(RebuildEventPasses, AWorkAskedFromTheRebuildsEventsIsToldAnotherRuns)
{
    const QString refus = s("Erreur, une autre reconstruction est en cours ( DICREB01 )");
    struct Demande {
        const char* nom;
        // The status it answered, its description when it gives one.
        std::function<std::pair<int16_t, QString>()> faire;
        // No status to give: a box says it, beginning with this, and what it fills is left as it was.
        const char* boite = nullptr;
    };
    const Demande demandes[] = {
        {"rebuild of the same table",
         [] {
             QString d;
             return std::pair{f().ReconstruireTable(s("DICREB01"), d), d};
         }},
        {"rebuild of another",
         [] {
             QString d;
             return std::pair{f().ReconstruireTable(s("DICVID01"), d), d};
         }},
        {"creation",
         [] {
             QString d;
             return std::pair{f().CreerTable(s("DICNEW01"), d), d};
         }},
        {"drop", [] { return std::pair{f().SupprimerTable(s("DICOLD01")), QString()}; }},
        {"conversion",
         [] {
             return std::pair{f().Conversion(s("DICNEW01"), s("DICVID01"), s("DICOLD01"), QString(), nullptr, false),
                              QString()};
         }},
        {"validation", [] { return std::pair{f().ValiderModelDeDonnee(s("DICREB01"), QString()), QString()}; }},
        {"active users",
         [] {
             QString ouverts = s("unchanged");
             f().UtilisteurActif(QString(), QString(), QString(), ouverts);
             return std::pair{int16_t(kStatutAutreReconstruction), ouverts};
         },
         "frmLIBGestionBD.UtilisteurActif : "},
        {"loading the form again",
         [] {
             const bool charge = f().LoadForm(true);
             return std::pair{int16_t(charge ? 0 : kStatutAutreReconstruction), s("unchanged")};
         },
         "frmLIBGestionBD.LoadForm : "},
    };
    for (const Demande& d : demandes) {
        SCOPED_TRACE(d.nom);
        std::pair<int16_t, QString> vu{0, QString()};
        bool tire = false;
        injecter([&](const QString& sql, int16_t statut) {
            if (!tire && sql.contains(s("RECTABLE")))
                boite([&] {
                    tire = true;
                    vu = d.faire();
                });
            return statut;
        });
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
        f().xContexteReconstruction().executer = {};
        EXPECT_TRUE(tire);
        EXPECT_EQ(vu.first, kStatutAutreReconstruction);
        if (d.boite) {
            EXPECT_EQ(vu.second, s("unchanged"));
            EXPECT_TRUE(textes().contains(s(d.boite) + refus)) << textes().join(u'\n').toStdString();
        } else if (!vu.second.isEmpty()) {
            EXPECT_EQ(vu.second, refus);
        }
        if (serveur) {
            EXPECT_FALSE(xLIB_ApiADO_Connexion()->inTransaction());
        }
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICVID01"), s("AJOUT")));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICNEW01"), s("CODE")));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICOLD01"), s("CLE")));
        boites.clear();
    }
}
