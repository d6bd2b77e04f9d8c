// A database with the task rows and waiting-queue tables on either engine (the embedded
// engine, or SQL Server over the PostgreSQL fixture), opened by the test as station 1 task 1,
// and a second program (tests/taches/enfant) that the test drives one command at a time as
// another station.
#pragma once

#include "ado/connection.h"
#include "core/contexte.h"
#include "database/bases.h"
#include "database/frmLIBFileAttente.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "support/database/serveur.h"
#include "support/processes/sonde.h"
#include "support/runtime/horloge.h"
#include "support/chemins.h"

#include <QProcess>
#include <memory>

// The second program. Every command waits for its answer; the program is killed with the test.
class Enfant {
public:
    // `environnement`: "NAME=value" entries added to the test's own environment.
    explicit Enfant(const QStringList& environnement = {})
    {
        process_.setProgram(test::chemin("VORA_ENFANT"));
        if (!environnement.isEmpty()) {
            QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
            for (const QString& v : environnement)
                e.insert(v.section(u'=', 0, 0), v.section(u'=', 1));
            process_.setProcessEnvironment(e);
        }
        process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process_.start();
        EXPECT_TRUE(process_.waitForStarted(10000));
        EXPECT_EQ(ligne(), QStringLiteral("pret"));
    }
    ~Enfant() { tuer(); }
    Enfant(const Enfant&) = delete;
    Enfant& operator=(const Enfant&) = delete;

    // The answer to one command (what follows "ok "); "<none>" when the program said nothing.
    QString commande(const QString& texte, int delaiMs = 30000)
    {
        envoyer(texte, delaiMs);
        return reponse(delaiMs);
    }

    // The two halves of a command, for programs that are to work at the same time: the command
    // sent, and its answer read later.
    void envoyer(const QString& texte, int delaiMs = 30000)
    {
        process_.write((texte + u'\n').toUtf8());
        process_.waitForBytesWritten(delaiMs);
    }
    QString reponse(int delaiMs = 30000)
    {
        const QString r = ligne(delaiMs);
        return r.startsWith(QStringLiteral("ok ")) ? r.mid(3) : r;
    }

    // Ends the program at once, as a crash would: nothing of it closes its database.
    void tuer()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(10000);
    }

private:
    QString ligne(int delaiMs = 30000)
    {
        while (!process_.canReadLine()) {
            if (!process_.waitForReadyRead(delaiMs))
                return QStringLiteral("<none>");
        }
        return QString::fromUtf8(process_.readLine()).trimmed();
    }

    QProcess process_;
};

class DeuxProcessus : public BaseDeTest {
protected:
    QString emplacement;
    // The watchdog's monotonic clock moves when the test advances it; busy rows answer at once.
    test::HorlogeScope horloge;

    // The engine of the test (the embedded one unless a parameterised suite says otherwise).
    virtual bool surServeur() const { return false; }

    void SetUp() override
    {
        BaseDeTest::SetUp();
        serveur = surServeur();
        vora::ContexteLibrairie& c = vora::ctx();
        c.NoStation = QStringLiteral("1");
        c.NoTache = QStringLiteral("1");
        c.CodeProjet = QStringLiteral("VORBAT");
        c.CodeUsager = QStringLiteral("PARENT");
        c.PrenomUsager = QStringLiteral("Anne");
        c.NomUsager = QStringLiteral("Premier");
        c.JournalTransactions = true;
        emplacement = creerTaches();
    }

    void TearDown() override
    {
        enfant.reset();
        BaseDeTest::TearDown();
    }

    // The tables of these tests; the task rows are made before the programs start: this
    // one's (1, 1) and the second program's (2, 1).
    static QList<TableTest> tablesTaches()
    {
        return {
            {QStringLiteral("VORUSA04"),
             QStringLiteral("NOSTATION INTEGER(2), TACHE INTEGER(2), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), "
                            "DATECREATION CHARACTER(8), HEURECREATION CHARACTER(6)"),
             {QStringLiteral("NOSTATION"), QStringLiteral("TACHE")},
             {QStringLiteral("(1, 1, 'VOR', 'VORBAT', '20261214', '080000')"),
              QStringLiteral("(2, 1, 'VOR', 'VORBAT', '20261214', '080000')")}},
            {QStringLiteral("VORLCK01"),
             QStringLiteral("LOGICIEL CHARACTER(3), NOMFILEATTENTE CHARACTER(20), NOSEQ INTEGER(4), USAGER CHARACTER(8), "
                            "NOM CHARACTER(30), PRENOM CHARACTER(30), NOSTATION INTEGER(2), TACHE INTEGER(2), "
                            "DATEATTENTE CHARACTER(8), HEUREATTENTE CHARACTER(6), DESCRIPTION CHARACTER(60)"),
             {QStringLiteral("LOGICIEL"), QStringLiteral("NOMFILEATTENTE"), QStringLiteral("NOSEQ")},
             {}},
            {QStringLiteral("TRAVAIL1"), QStringLiteral("CLE INTEGER(2), NOM CHARACTER(10)"), {QStringLiteral("CLE")}, {}},
        };
    }

    // Makes the database of these tests with the library's other tables; the location to open.
    QString creerTaches()
    {
        QList<TableTest> tables = tablesTaches();
        for (const TableTest& t : tablesLibrairie()) {
            if (t.nom != QStringLiteral("VORUSA04"))
                tables << t;
        }
        if (!serveur) {
            QStringList instructions;
            for (const TableTest& t : tables) {
                instructions << creationPervasive(t);
                if (!t.lignes.isEmpty())
                    instructions << QStringLiteral("INSERT INTO %1 VALUES %2").arg(t.nom, t.lignes.join(QStringLiteral(", ")));
            }
            return creerBase(QStringLiteral("BASE"), instructions);
        }
        pg = std::make_unique<adotest::TestDatabase>();
        EXPECT_TRUE(pg->ok());
        ado::Connection c;
        EXPECT_EQ(c.Open(pg->connectionText()), 0);
        for (const TableTest& t : tables) {
            QStringList sql = {creationServeur(t),
                               QStringLiteral("CREATE UNIQUE INDEX %1_P ON %1 (%2)").arg(t.nom, t.cle.join(u','))};
            for (const QString& ligne : t.lignes)
                sql << QStringLiteral("INSERT INTO %1 VALUES %2").arg(t.nom, ligne);
            for (const QString& s : sql)
                EXPECT_EQ(c.Execute(s), 0) << s.toStdString() << ": " << c.lastError().Description.toStdString();
        }
        const adotest::PgEnv& env = adotest::PgEnv::get();
        return racine.filePath(QStringLiteral("BASE")) + u';' + pg->name() + u';' + env.value("PGHOST") + u':'
               + env.value("PGPORT");
    }

    // Opens the database as this program (station 1, task 1).
    void ouvrirBase()
    {
        ASSERT_EQ(BaseDeTest::ouvrirBase(QStringLiteral("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
    }

    // Starts the second program (with `environnement` added, as Enfant takes it) and opens the
    // database in it as station 2, task 1.
    void demarrerEnfant(const QStringList& environnement = {})
    {
        enfant = std::make_unique<Enfant>(environnement);
        ASSERT_EQ(enfant->commande(ordreOuverture()), QStringLiteral("0"));
    }

    // The second program's command that opens the database as station 2, task 1.
    QString ordreOuverture() const
    {
        QString ordre = QStringLiteral("ouvrir ") + emplacement + QStringLiteral(" 2 1");
        if (serveur) {
            const adotest::PgEnv& env = adotest::PgEnv::get();
            ordre += u' ' + env.value("PGUSER") + u' ' + env.value("PGPASSWORD");
        }
        return ordre;
    }

    // A statement on the current database, through the library.
    static int16_t sql(const QString& texte) { return vora::LIB_ExecSQL(texte, true, false, false); }

    // The rows a query reads on the current database, each as its trimmed fields joined by "|".
    static QStringList lignes(const QString& texte)
    {
        QStringList t;
        int16_t req = vora::REQNULL;
        if (vora::LIB_OuvrirSQL(req, texte, true, vora::SQL_LECTURE) != 0)
            return {QStringLiteral("<open failed>")};
        for (int16_t op = vora::SQL_PREMIER; vora::LIB_LireSQL(req, op) == 0; op = vora::SQL_SUIVANT) {
            QStringList champs;
            for (int16_t i = 0; i < vora::xLIB_Req(req).NbChamp; ++i)
                champs << vora::LIB_Champ(req, i).trimmed();
            t << champs.join(u'|');
        }
        vora::LIB_FermerSQL(req);
        return t;
    }

    // The queue rows in key order: "station|task|NOSEQ".
    static QStringList file(const QString& nom = QStringLiteral("CALCUL"))
    {
        return lignes(QStringLiteral("SELECT NOSTATION, TACHE, NOSEQ FROM VORLCK01 WHERE NOMFILEATTENTE = '") + nom
                      + QStringLiteral("' ORDER BY VORLCK01_P"));
    }

    std::unique_ptr<Enfant> enfant;
};

// The same two-program scenario on both engines; without the server its cases skip.
class DeuxProcessusDeuxMoteurs : public DeuxProcessus, public ::testing::WithParamInterface<Moteur> {
protected:
    DeuxProcessusDeuxMoteurs()
    {
        if (GetParam() == Moteur::Serveur && adotest::arreterSansPostgres())
            return;
    }

    bool surServeur() const override { return GetParam() == Moteur::Serveur; }
};
