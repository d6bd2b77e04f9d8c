// The unavailability notice of the first window's waiting loop against a real database:
// the window closes only when it is alone, a user is known and the administration program
// does not run on this workstation.
#include "afficherpilote.h"
#include "core/afficher.h"
#include "core/contexte.h"
#include "support/database/moteur.h"

using namespace vora;

class AvisIndisponible : public MoteurReel {
protected:
    rt::FakeClockScope horloge{QDateTime(QDate(2026, 12, 14), QTime(9, 0))};
    rt::Form form{QStringLiteral("frmPrincipal")};

    void SetUp() override
    {
        MoteurReel::SetUp();
        xLIB_ReinitialiserFermeture();
        QStringList sql;
        for (const QString& t : tablesLibrairie())
            if (t.contains(QStringLiteral("TABLE VORUSA04")))
                sql << t;
        // The administration program runs on workstation 3.
        sql << QStringLiteral("INSERT INTO VORUSA04 VALUES (3, 1, 'VOR', 'VORADM')");
        ASSERT_EQ(ouvrir(QStringLiteral("BASE"), creerBase(QStringLiteral("BASE"), sql)), 0);
        ctx().CodeProjet = QStringLiteral("ABCDEF");
        ctx().CodeUsager = QStringLiteral("JTREMBLAY");
        ctx().NoStation = QStringLiteral("7");
        QFile avis(ctx().RepertoireApplication + QStringLiteral("VORANDIS.FIC"));
        ASSERT_TRUE(avis.open(QIODevice::WriteOnly));
        avis.write("Serveur en maintenance\r\n");
    }

    void TearDown() override
    {
        xLIB_ReinitialiserFermeture();
        MoteurReel::TearDown();
    }

    // Shows the window for two minutes (`avant` runs first, from inside the loop); true when
    // the loop closed it.
    bool fermeeParLAvis(const std::function<void()>& avant = [] {})
    {
        const auto minute = [this] { horloge.clock().advance(61000); };
        PiloteAttente pilote(horloge.clock(), form, {[&] {
                                                         avant();
                                                         minute();
                                                     },
                                                     minute});
        pilote.afficher();
        return !pilote.cacheeParLePilote();
    }
};

TEST_F(AvisIndisponible, ClosesTheOnlyWindowOfAKnownUser)
{
    EXPECT_TRUE(fermeeParLAvis());
    EXPECT_TRUE(boites.calls().isEmpty()) << "the notice's text is not shown here";
}

TEST_F(AvisIndisponible, KeepsTheWindowInEveryOtherCase)
{
    ctx().NoStation = QStringLiteral("3");
    EXPECT_FALSE(fermeeParLAvis()) << "the administration program runs here";
    ctx().NoStation = QStringLiteral("7");
    ctx().CodeUsager.clear();
    EXPECT_FALSE(fermeeParLAvis()) << "no user";
    ctx().CodeUsager = QStringLiteral("JTREMBLAY");
    rt::Form dialogue(QStringLiteral("frmDialogue"));
    EXPECT_FALSE(fermeeParLAvis([&] { dialogue.show(); })) << "another window is open";
    dialogue.hide();
}
