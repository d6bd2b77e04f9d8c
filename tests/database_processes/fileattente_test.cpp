// Waiting queues: entering in NOSEQ order, waiting in the window until this station heads the
// queue, the list of who works and who waits, cancelling, the off-screen queue, and the
// watchdog that clears the head of a program that has ended but never a live one.
#include "core/dates.h"
#include "database/fileattente.h"
#include "database/frmLIBFileAttente.h"
#include "database/transactions.h"
#include "runtime/controls.h"
#include "runtime/reset.h"
#include "support/postgres/relay.h"
#include "support/processes/deuxprocessus.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace vora;

template <class Base>
class AvecFileAttente : public Base {
protected:
    int fenetres = 0;

    void SetUp() override
    {
        Base::SetUp();
        this->ouvrirBase();
    }

    // Runs `appel` with `pilote` driving the waiting window from inside its modal loop; the
    // window's own timer is left alone, the pilot ticks it. A window the pilot leaves open is
    // cancelled.
    int16_t avecFenetre(const std::function<void(frmLIBFileAttente&)>& pilote, const std::function<int16_t()>& appel)
    {
        const rt::FormShownHook ancien = rt::setFormShownHook([&](rt::Form& f) {
            auto* fenetre = dynamic_cast<frmLIBFileAttente*>(&f);
            if (!fenetre)
                return;
            ++fenetres;
            pilote(*fenetre);
            // A pilot that stopped early (a failed assertion) must not leave the test waiting.
            if (fenetre->visible())
                fenetre->cmdAnnuler->setValue(true);
        });
        const int16_t statut = appel();
        rt::setFormShownHook(ancien);
        return statut;
    }

    static int16_t debut(const QString& description = QStringLiteral("Paie"))
    {
        QString type = QStringLiteral("DEBUT");
        return LIB_TransactionBD(type, false, QStringLiteral("CALCUL"), description);
    }

    static int16_t fin(const char* kind)
    {
        QString type = QString::fromLatin1(kind);
        return LIB_TransactionBD(type, false, QStringLiteral("CALCUL"));
    }

    // A row of another station written straight into the queue.
    static void ligneEtrangere(int station, int noseq, const QString& prenom = QStringLiteral("Jean"),
                               const QString& nom = QStringLiteral("Tête"),
                               const QString& description = QStringLiteral("Fin de mois"))
    {
        ASSERT_EQ(Base::sql(QStringLiteral("INSERT INTO VORLCK01 VALUES ('VOR', 'CALCUL', %1, 'X', '%2', '%3', %4, 1, "
                                           "'20261214', '080000', '%5')")
                                .arg(noseq)
                                .arg(nom, prenom)
                                .arg(station)
                                .arg(description)),
                  0);
    }
};

class FileAttenteMoteurs : public AvecFileAttente<DeuxProcessusDeuxMoteurs> {};
INSTANTIATE_TEST_SUITE_P(Moteurs, FileAttenteMoteurs, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// The waiting window's details, on the embedded engine.
class FileAttente : public AvecFileAttente<DeuxProcessus> {};

// What the server engine shows alone.
class FileAttenteServeur : public AvecFileAttente<DeuxProcessus> {
protected:
    FileAttenteServeur()
    {
        if (adotest::arreterSansPostgres())
            return;
    }
    bool surServeur() const override { return true; }
};

// The server engine through a relay that can stop answering for a while.
class DeuxProcessusRelaye : public DeuxProcessus {
protected:
    bool surServeur() const override { return true; }

    void SetUp() override
    {
        DeuxProcessus::SetUp();
        ASSERT_TRUE(relais.ok());
        emplacement = relais.through(emplacement);
    }

    void TearDown() override
    {
        relais.thaw();
        DeuxProcessus::TearDown();
    }

    adotest::Relay relais{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
};

class FileAttenteServeurFige : public AvecFileAttente<DeuxProcessusRelaye> {
protected:
    FileAttenteServeurFige()
    {
        if (adotest::arreterSansPostgres())
            return;
    }
};

TEST_P(FileAttenteMoteurs, AnEmptyQueueGoesOnAtOnceAndTheTransactionCommitsOrRollsBack)
{
    const auto pilote = [](frmLIBFileAttente&) {};
    EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), 0);
    EXPECT_EQ(fenetres, 0);
    EXPECT_TRUE(donnees().TransactionEnCours);
    EXPECT_EQ(lignes(QStringLiteral("SELECT LOGICIEL, NOMFILEATTENTE, NOSEQ, USAGER, NOM, PRENOM, NOSTATION, TACHE, "
                                    "DATEATTENTE, DESCRIPTION FROM VORLCK01 ORDER BY VORLCK01_P")),
              QStringList{QStringLiteral("VOR|CALCUL|1|PARENT|Premier|Anne|1|1|") + LIB_DateJour() + QStringLiteral("|Paie")});
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (1, 'gardé')")), 0);
    EXPECT_EQ(fin("ECRIRE"), 0);
    EXPECT_FALSE(donnees().TransactionEnCours);
    EXPECT_TRUE(file().isEmpty());

    EXPECT_EQ(debut(), 0);
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO TRAVAIL1 VALUES (2, 'perdu')")), 0);
    EXPECT_EQ(fin("ANNULER"), 0);
    EXPECT_TRUE(file().isEmpty());
    EXPECT_EQ(lignes(QStringLiteral("SELECT * FROM TRAVAIL1 ORDER BY TRAVAIL1_P")), QStringList{QStringLiteral("1|gardé")});
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_P(FileAttenteMoteurs, WithoutTheJournalSwitchNothingQueues)
{
    ctx().JournalTransactions = false;
    ligneEtrangere(9, 1);
    EXPECT_EQ(debut(), 0);
    EXPECT_TRUE(donnees().TransactionEnCours);
    EXPECT_EQ(file(), QStringList{QStringLiteral("9|1|1")});
    EXPECT_EQ(fin("ECRIRE"), 0);
}

TEST_P(FileAttenteMoteurs, AnotherKindIsRefusedWithAMessage)
{
    QString type = QStringLiteral("VALIDER");
    // A failure on both engines, reported after the message.
    EXPECT_EQ(LIB_TransactionBD(type, true, QStringLiteral("CALCUL")), -1);
    ASSERT_EQ(boites.calls().size(), 2);
    EXPECT_EQ(boites.calls()[0].prompt, QStringLiteral("'VALIDER' : Paramêtre invalide"));
    EXPECT_EQ(boites.calls()[0].title, QStringLiteral("Erreur / LIB_Transaction()"));
    EXPECT_TRUE(file().isEmpty());
}

TEST_F(FileAttente, TheHeadGoesOnEvenWithRowsBehind)
{
    ASSERT_EQ(sql(QStringLiteral("INSERT INTO VORLCK01 VALUES ('VOR', 'CALCUL', 4, 'PARENT', 'Premier', 'Anne', 1, 1, "
                                      "'20261214', '080000', 'Paie')")),
              0);
    ligneEtrangere(9, 5);
    EXPECT_EQ(avecFenetre([](frmLIBFileAttente&) {}, [] { return LIB_FileAttente(QStringLiteral("CALCUL"), true); }), 0);
    EXPECT_EQ(fenetres, 0);
}

TEST_F(FileAttente, TheWindowShowsTheHeadAndWhoWaitsAndCancellingLeavesTheQueue)
{
    ligneEtrangere(9, 7);
    ligneEtrangere(8, 6, QStringLiteral("Luc"), QStringLiteral("Avant"), QStringLiteral("Clôture"));
    QString etiquette;
    QStringList liste;
    QStringList pendant;
    const auto pilote = [&](frmLIBFileAttente& f) {
        pendant = file();
        horloge->avancer(5000);
        f.tmrUsager->tick();
        etiquette = f.lblUsagerActif->caption();
        for (int16_t i = 0; i < f.lstUsager->listCount(); ++i)
            liste << f.lstUsager->list(i);
        f.cmdAnnuler->setValue(true);
    };
    EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), -1);
    EXPECT_EQ(fenetres, 1);
    // After the queue's last NOSEQ (7), in NOSEQ order.
    EXPECT_EQ(pendant, (QStringList{"8|1|6", "9|1|7", "1|1|8"}));
    EXPECT_EQ(etiquette, QStringLiteral("Luc Avant (Clôture)   5 sec."));
    EXPECT_EQ(liste, (QStringList{" \tJean Tête (Fin de mois)", "*\tAnne Premier (Paie)"}));
    // A cancelled wait starts nothing and takes the station out of the queue.
    EXPECT_FALSE(donnees().TransactionEnCours);
    EXPECT_EQ(file(), (QStringList{"8|1|6", "9|1|7"}));
}

TEST_F(FileAttente, TheCloseBoxCancelsLikeTheButton)
{
    ligneEtrangere(9, 1);
    const auto pilote = [](frmLIBFileAttente& f) { f.unload(rt::vbFormControlMenu); };
    EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), -1);
    EXPECT_EQ(file(), QStringList{"9|1|1"});
}

TEST_F(FileAttente, TheOffScreenQueueWaitsOutOfSight)
{
    reglage(QStringLiteral("FileAttenteHorsEcran"), QStringLiteral("CALCUL"));
    ligneEtrangere(9, 1);
    int32_t gauche = 0, haut = 0;
    const auto pilote = [&](frmLIBFileAttente& f) {
        gauche = f.left();
        haut = f.top();
        // The head leaves: the next tick lets this station go on.
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM VORLCK01 WHERE NOSTATION = 9")), 0);
        f.tmrUsager->tick();
    };
    EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), 0);
    EXPECT_EQ(gauche, -4000);
    EXPECT_EQ(haut, -4000);
    EXPECT_EQ(file(), QStringList{"1|1|2"});
    EXPECT_EQ(fin("ECRIRE"), 0);
}

TEST_F(FileAttente, TheWatchdogClearsAHeadOfAnEndedProgramAfterTheDelay)
{
    struct Cas {
        bool prolongee;
        bool detection;
        int64_t avance;
        bool retiree;
    };
    const Cas cas[] = {
        {false, true, 30000, false}, {false, true, 30001, true},   {true, true, 30001, false},
        {true, true, 600001, true},  {false, false, 100000000, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.avance);
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM VORLCK01")), 0);
        // Station 9 has no task row and nobody locks its queue row: its program has ended.
        ligneEtrangere(9, 1);
        ASSERT_EQ(sql(QStringLiteral("INSERT INTO VORLCK01 VALUES ('VOR', 'CALCUL', 2, 'PARENT', 'Premier', 'Anne', "
                                          "1, 1, '20261214', '080000', 'Paie')")),
                  0);
        ctx().AttenteFileProlongee = c.prolongee;
        QStringList apres;
        const auto pilote = [&](frmLIBFileAttente& f) {
            // The age counts from the first check that saw the head.
            horloge->avancer(c.avance);
            f.tmrUsager->tick();
            apres = file();
            f.cmdAnnuler->setValue(true);
        };
        EXPECT_EQ(avecFenetre(pilote, [&] { return LIB_FileAttente(QStringLiteral("CALCUL"), c.detection); }), -1);
        EXPECT_EQ(apres, c.retiree ? QStringList{"1|1|2"} : (QStringList{"9|1|1", "1|1|2"}));
    }
}

TEST_P(FileAttenteMoteurs, TwoProgramsEnterInNoseqOrderAndTheSecondWaitsForTheFirst)
{
    // The first program's work is kept when it commits and gone when it rolls back; either
    // way it leaves the queue and the second goes on.
    for (const char* fin1 : {"ecrire", "annuler"}) {
        SCOPED_TRACE(fin1);
        fenetres = 0;
        demarrerEnfant();
        ASSERT_EQ(enfant->commande(QStringLiteral("debut CALCUL Calcul")), QStringLiteral("0"));
        ASSERT_EQ(enfant->commande(QStringLiteral("exec INSERT INTO TRAVAIL1 VALUES (5, 'enfant')")), QStringLiteral("0"));
        QStringList pendant;
        QString etiquette;
        QStringList liste;
        const auto pilote = [&](frmLIBFileAttente& f) {
            pendant = file();
            f.tmrUsager->tick();
            etiquette = f.lblUsagerActif->caption();
            liste << f.lstUsager->list(0);
            EXPECT_TRUE(f.visible());
            ASSERT_EQ(enfant->commande(QString::fromLatin1(fin1) + QStringLiteral(" CALCUL")), QStringLiteral("0"));
            f.tmrUsager->tick();
        };
        EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), 0);
        EXPECT_EQ(fenetres, 1);
        EXPECT_EQ(pendant, (QStringList{"2|1|1", "1|1|2"}));
        EXPECT_EQ(etiquette, QStringLiteral("Paul Second (Calcul)   0 sec."));
        EXPECT_EQ(liste, QStringList{"*\tAnne Premier (Paie)"});
        EXPECT_EQ(file(), QStringList{"1|1|2"});
        EXPECT_EQ(lignes(QStringLiteral("SELECT * FROM TRAVAIL1 ORDER BY TRAVAIL1_P")),
                  QString::fromLatin1(fin1) == QStringLiteral("ecrire") ? QStringList{"5|enfant"} : QStringList{});
        EXPECT_EQ(fin("ECRIRE"), 0);
        EXPECT_TRUE(file().isEmpty());
        EXPECT_EQ(enfant->commande(QStringLiteral("boites")), QStringLiteral("0"));
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM TRAVAIL1")), 0);
    }
}

TEST_P(FileAttenteMoteurs, ALiveHeadKeepsItsPlaceHoweverLongADeadOneIsCleared)
{
    // Whether the head entered with its row locked or queued a transaction, only the end of
    // its program frees the queue.
    for (const char* entree : {"entrer CALCUL Calcul", "debut CALCUL Calcul"}) {
        SCOPED_TRACE(entree);
        demarrerEnfant();
        ASSERT_NE(enfant->commande(QString::fromLatin1(entree)), QStringLiteral("<none>"));
        QStringList vivant, mort;
        const auto pilote = [&](frmLIBFileAttente& f) {
            horloge->avancer(3600 * 1000);
            f.tmrUsager->tick();
            vivant = file();
            enfant->tuer();
            // The server frees a killed program's locks once it notices the program is gone.
            const QDeadlineTimer limite(10000);
            for (;;) {
                f.tmrUsager->tick();
                mort = file();
                if (mort.size() < vivant.size() || limite.hasExpired())
                    break;
                QThread::msleep(50);
            }
            f.tmrUsager->tick();
        };
        EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), 0);
        EXPECT_EQ(vivant, (QStringList{"2|1|1", "1|1|2"}));
        EXPECT_EQ(mort, QStringList{"1|1|2"});
        EXPECT_EQ(fin("ECRIRE"), 0);
        EXPECT_TRUE(boites.calls().isEmpty());
    }
}

TEST_P(FileAttenteMoteurs, EnteringWithoutATransactionLocksTheRowUntilLeaving)
{
    QString description = QStringLiteral("Inventaire");
    ASSERT_TRUE(LIB_EntrerFileAttente(QStringLiteral("CALCUL"), description));
    ASSERT_NE(xLIB_ReqFileAttente(), REQNULL);
    demarrerEnfant();
    // The other program sees the row but cannot lock it.
    EXPECT_EQ(enfant->commande(QStringLiteral("exec DELETE FROM VORLCK01 WHERE NOSTATION = 1")), QStringLiteral("84"));
    EXPECT_EQ(file(), QStringList{"1|1|1"});
    EXPECT_TRUE(LIB_SortirFileAttente(QStringLiteral("CALCUL")));
    EXPECT_EQ(xLIB_ReqFileAttente(), REQNULL);
    EXPECT_TRUE(file().isEmpty());
}

// The reset drops every request; a queue's number kept past it could, once the next test's
// request takes that number, close that request when the queue is left.
TEST(FileAttenteRemise, TheLockedRowsRequestIsForgottenAtTheReset)
{
    xLIB_ReqFileAttente() = 4;
    rt::resetAll();
    EXPECT_EQ(xLIB_ReqFileAttente(), REQNULL);
}

TEST_F(FileAttenteServeur, AFailedCommitIsNotHiddenBehindLeavingTheQueue)
{
    EXPECT_EQ(debut(), 0);
    EXPECT_EQ(fin("ECRIRE"), 0);
    // No transaction is open any more: the commit fails, the queue is still left.
    ASSERT_EQ(debut(), 0);
    QString ecrire = QStringLiteral("ECRIRE");
    ASSERT_EQ(LIB_TransactionBD(ecrire), 0);
    EXPECT_EQ(fin("ECRIRE"), 3219);
    EXPECT_TRUE(file().isEmpty());
    ASSERT_FALSE(boites.calls().isEmpty());
    EXPECT_TRUE(boites.calls().last().prompt.contains(QStringLiteral("TypeTrans = ECRIRE")))
        << boites.calls().last().prompt.toStdString();
}

TEST_F(FileAttenteServeurFige, TheCancelButtonClickedWhileATickWaitsOnTheServerEndsTheWaitForGood)
{
    ligneEtrangere(9, 1);
    bool visibleApres = true;
    bool tic = false;
    bool ticApres = true;
    const auto pilote = [&](frmLIBFileAttente& f) {
        // Only the pilot's tick runs.
        f.tmrUsager->setInterval(60000);
        // The user clicks the cancel button while the tick's read waits; the server answers later.
        QTimer::singleShot(150, &f, [&f] {
            QWidget* w = f.cmdAnnuler->widget();
            QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                              w->mapTo(w->window(), w->rect().center()));
        });
        QTimer::singleShot(700, &f, [this] { relais.thaw(); });
        relais.freeze();
        tic = f.tmrUsager->tick();
        visibleApres = f.visible();
        ticApres = f.tmrUsager->running();
    };
    EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), -1);
    ASSERT_TRUE(tic);
    EXPECT_FALSE(visibleApres);
    EXPECT_FALSE(ticApres);
    EXPECT_FALSE(donnees().TransactionEnCours);
    EXPECT_EQ(file(), QStringList{"9|1|1"});
    EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
}

// The close box clicked while a tick's read waits on the server is held until the read ends;
// the station that headed the queue leaves meanwhile, so that the read finds this one at the
// head: the close still cancels the wait, as the cancel button does, and no transaction opens.
TEST_F(FileAttenteServeurFige, TheCloseBoxClickedWhileATickWaitsCancelsEvenWhenTheReadFindsTheHead)
{
    ligneEtrangere(9, 1);
    bool tic = false;
    bool fermeePendant = false;
    const auto pilote = [&](frmLIBFileAttente& f) {
        // Only the pilot's tick runs.
        f.tmrUsager->setInterval(60000);
        // The other station leaves; the tick's statements then wait on a server that has stopped.
        ASSERT_EQ(sql(QStringLiteral("DELETE FROM VORLCK01 WHERE NOSTATION = 9")), 0);
        relais.freeze();
        // Run by the wait's events: the window manager's close, then the server answers.
        QTimer::singleShot(0, &f, [this, &f, &fermeePendant] {
            QWindow* fenetre = f.window()->windowHandle();
            QCoreApplication::postEvent(fenetre, new QCloseEvent);
            QCoreApplication::sendPostedEvents(fenetre, QEvent::Close);
            fermeePendant = true;
            relais.thaw();
        });
        tic = f.tmrUsager->tick();
    };
    EXPECT_EQ(avecFenetre(pilote, [&] { return debut(); }), -1);
    ASSERT_TRUE(tic);
    EXPECT_TRUE(fermeePendant) << "the close came during the tick's read";
    EXPECT_FALSE(donnees().TransactionEnCours);
    EXPECT_TRUE(file().isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty()) << boites.calls().value(0).prompt.toStdString();
}
