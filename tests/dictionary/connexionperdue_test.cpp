// The server goes away during the upkeep's validation (played by a relay in front of the
// fixture's server that drops its connections as a restart does): the job stops at the first
// table it can no longer read with one message that says so, and no table is written down as
// undefined or different for a reading the lost connection cut.
#include "basereconstruction.h"
#include "support/postgres/relay.h"

#include <QTimer>

using namespace vora;
using gestionbdtest::s;

class ValidationCoupee : public BaseReconstruction {
protected:
    void SetUp() override
    {
        BaseReconstruction::SetUp();
        if (HasFatalFailure())
            return;
        // The upkeep's database reached through the relay.
        ASSERT_TRUE(relais.ok());
        f().UnloadForm();
        QString nom = s("BASE");
        LIB_FermerBD(nom);
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(relais.through(emplacement_), true), 0)
            << textes().join(u'\n').toStdString();
        ASSERT_TRUE(f().LoadForm(true));
        boites.clear();
    }

    QStringList journal() const { return gestionbdtest::lignesJournal(journal_); }

    adotest::Relay relais{adotest::PgEnv::get().value("PGHOST"), adotest::PgEnv::get().value("PGPORT").toInt()};
    QString journal_ = racine.filePath(s("Validation.Txt"));
};

INSTANTIATE_TEST_SUITE_P(Serveur, ValidationCoupee, ::testing::Values(Moteur::Serveur), nomMoteur);

TEST_P(ValidationCoupee, TheJobStopsAtTheFirstLostConnectionAndSaysSoOnce)
{
    // The connections drop as the job turns to its second table.
    QTimer veille;
    veille.setInterval(0);
    QObject::connect(&veille, &QTimer::timeout, [&] {
        if (gestionbdtest::affiche(f().lblInfo) == s("DICIDX01")) {
            veille.stop();
            relais.dropAll();
        }
    });
    veille.start();
    EXPECT_EQ(f().ValiderModelDeDonnee(s("DICREB01,DICIDX01,DICVID01,DICNOM01"), journal_), kStatutConnexionPerdue);
    veille.stop();
    const QStringList lignes = journal();
    const QString tout = lignes.join(u'\n');
    // The first table as it is; the second the job stopped at; none after.
    EXPECT_TRUE(tout.contains(s("DICREB01        Champ = NOM : Longueur du champ MRD = 20, dictionnaire = 10"))) << tout.toStdString();
    EXPECT_TRUE(tout.contains(s("DICIDX01        Erreur, connexion au serveur perdue : travail interrompu"))) << tout.toStdString();
    EXPECT_FALSE(tout.contains(s("DICVID01"))) << tout.toStdString();
    EXPECT_FALSE(tout.contains(s("DICNOM01"))) << tout.toStdString();
    EXPECT_FALSE(tout.contains(s("non défini"))) << tout.toStdString();
    // One message, the job's own.
    const QStringList t = textes();
    ASSERT_EQ(t.size(), 1) << t.join(u'\n').toStdString();
    EXPECT_TRUE(t.first().contains(s("connexion au serveur perdue"))) << t.first().toStdString();
}
