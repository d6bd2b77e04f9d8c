// The data layer on either engine: a database made for one test on the embedded engine (a
// folder) or on the PostgreSQL fixture reached as SQL Server (location "folder;catalog;server").
// Tables are described once, in the embedded engine's dialect, and made on the engine chosen
// together with the library's own tables (field descriptions, code table, task rows).
#pragma once

#include "ado/catalogue.h"
#include "ado/connection.h"
#include "database/analyse.h"
#include "database/bases.h"
#include "database/donnees.h"
#include "database/lecture.h"
#include "support/database/moteur.h"
#include "support/postgres/pgenv.h"

#include <memory>
#include <string>

enum class Moteur { Pervasive, Serveur };

// A table of a test. Its name has 8 characters so that its key index <name>_P has its "_"
// ninth, as the server's index dictionary wants.
struct TableTest {
    QString nom;
    QString colonnes;   // "CLE INTEGER(2), NOM CHARACTER(10)"
    QStringList cle;    // the columns of <name>_P, in order; none: no key index
    QStringList lignes; // "(1, 'un')" ...
    QStringList index = {}; // further indexes, as both engines take them: "<name>_X1 ON <name> (COL)"
};

// CLIENT01 (CLE INTEGER(4), NOM CHARACTER(12)) keyed by CLE, rows 1..lignes named "nom <CLE>".
inline TableTest tableClients(int lignes)
{
    TableTest t{QStringLiteral("CLIENT01"), QStringLiteral("CLE INTEGER(4), NOM CHARACTER(12)"), {QStringLiteral("CLE")}, {}};
    for (int i = 1; i <= lignes; ++i)
        t.lignes << QStringLiteral("(%1, 'nom %1')").arg(i);
    return t;
}

class BaseDeTest : public MoteurReel {
protected:
    bool serveur = false;
    std::unique_ptr<adotest::TestDatabase> pg;

    void TearDown() override
    {
        // Requests and connections go before their server database is dropped.
        vora::reinitialiserDonnees();
        MoteurReel::TearDown();
        pg.reset();
    }

    // The library's tables.
    static QList<TableTest> tablesLibrairie()
    {
        return {
            {QStringLiteral("VORDES01"),
             QStringLiteral("LANGUE CHARACTER(3), CHAMP LOGICAL(1), NOMCHAMPBD CHARACTER(30), ABREVIATION CHARACTER(20), "
                            "DESCRIPTION CHARACTER(40), NOMTABLEBD CHARACTER(8), NOMTABLE CHARACTER(8), "
                            "MASQUE CHARACTER(30), MASQUEVAR LOGICAL(1)"),
             {QStringLiteral("LANGUE"), QStringLiteral("CHAMP"), QStringLiteral("NOMCHAMPBD")},
             {}},
            {QStringLiteral("VORUSA04"),
             QStringLiteral("NOSTATION INTEGER(2), TACHE INTEGER(2), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), "
                            "DATECREATION CHARACTER(8), HEURECREATION CHARACTER(6)"),
             {QStringLiteral("NOSTATION"), QStringLiteral("TACHE")},
             {}},
            {QStringLiteral("VORTAB01"),
             QStringLiteral("LANGUE CHARACTER(3), NOMTABLE CHARACTER(8), VALEUR CHARACTER(10), "
                            "ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40)"),
             {QStringLiteral("LANGUE"), QStringLiteral("NOMTABLE"), QStringLiteral("VALEUR")},
             {}},
        };
    }

    // The embedded engine's CREATE TABLE of a table, with its key index (none without a key).
    static QString creationPervasive(const TableTest& t)
    {
        QStringList segments;
        for (qsizetype i = 0; i < t.cle.size(); ++i)
            segments << t.cle[i] + (i + 1 < t.cle.size() ? QStringLiteral(" UNIQUE SEG") : QStringLiteral(" UNIQUE"));
        const QString table = QStringLiteral("CREATE TABLE %1 USING '%1.MKD' (%2)").arg(t.nom, t.colonnes);
        return segments.isEmpty() ? table : table + QStringLiteral(" WITH INDEX (%1)").arg(segments.join(QStringLiteral(", ")));
    }

    // The same CREATE TABLE as the library sends it to SQL Server.
    static QString creationServeur(const TableTest& t)
    {
        vora::Requete r;
        r.Commande = QStringLiteral("CREATE");
        r.TexteMoteur = QStringLiteral("CREATE TABLE %1 USING '%1.MKD' (%2)").arg(t.nom, t.colonnes);
        vora::xLIB_ConvertirRequeteSqlServer(r);
        return r.TexteMoteur;
    }

    // Makes the database holding the tables (and the library's); returns the location to open.
    QString creer(const QString& nom, const QList<TableTest>& tables)
    {
        QList<TableTest> toutes = tables + tablesLibrairie();
        if (!serveur) {
            QStringList instructions;
            for (const TableTest& t : toutes) {
                instructions << creationPervasive(t);
                for (const QString& index : t.index)
                    instructions << QStringLiteral("CREATE INDEX ") + index;
                if (!t.lignes.isEmpty())
                    instructions << QStringLiteral("INSERT INTO %1 VALUES %2").arg(t.nom, t.lignes.join(QStringLiteral(", ")));
            }
            return creerBase(nom, instructions);
        }
        if (!pg)
            pg = std::make_unique<adotest::TestDatabase>();
        EXPECT_TRUE(pg->ok());
        ado::Connection c;
        EXPECT_EQ(c.Open(pg->connectionText()), 0) << c.lastError().Description.toStdString();
        for (const TableTest& t : toutes) {
            QStringList creation{creationServeur(t)};
            if (!t.cle.isEmpty())
                creation << QStringLiteral("CREATE UNIQUE INDEX %1_P ON %1 (%2)").arg(t.nom, t.cle.join(u','));
            for (const QString& sql : creation)
                EXPECT_EQ(c.Execute(sql), 0) << sql.toStdString() << ": " << c.lastError().Description.toStdString();
            for (const QString& index : t.index)
                EXPECT_EQ(c.Execute(QStringLiteral("CREATE INDEX ") + index), 0) << c.lastError().Description.toStdString();
            // What keeps its held records, as the library gives it to a table it makes.
            EXPECT_EQ(c.Execute(QString::fromUtf8(ado::catalogue::guardTableSql(t.nom))), 0)
                << c.lastError().Description.toStdString();
            // One row a statement, as the library writes them.
            for (const QString& ligne : t.lignes) {
                EXPECT_EQ(c.Execute(QStringLiteral("INSERT INTO %1 VALUES %2").arg(t.nom, ligne)), 0)
                    << c.lastError().Description.toStdString();
            }
        }
        return emplacementServeur(racine.filePath(nom));
    }

    // A location on the fixture's database of the test (made when missing), as a user writes
    // it: "folder;catalog;host:port".
    QString emplacementServeur(const QString& dossier)
    {
        if (!pg)
            pg = std::make_unique<adotest::TestDatabase>();
        EXPECT_TRUE(pg->ok());
        const adotest::PgEnv& env = adotest::PgEnv::get();
        return dossier + u';' + pg->name() + u';' + env.value("PGHOST") + u':' + env.value("PGPORT");
    }

    // The fixture's login as the installation's (UsagerParDefautBD, MotDePasseParDefautBD of
    // VORA.INI), the one an opening without a user takes.
    void loginInstallation() const
    {
        const adotest::PgEnv& env = adotest::PgEnv::get();
        reglage(QStringLiteral("UsagerParDefautBD"), env.value("PGUSER"));
        reglage(QStringLiteral("MotDePasseParDefautBD"), env.value("PGPASSWORD"));
    }

    // Opens the database of `emplacement` under `nomBD` (the server's login is the fixture's).
    int16_t ouvrirBase(const QString& nomBD, const QString& emplacement, const QString& motDePasse = {})
    {
        const adotest::PgEnv& env = adotest::PgEnv::get();
        const QString usager = serveur ? env.value("PGUSER") : QString();
        const QString secret = serveur && motDePasse.isEmpty() ? env.value("PGPASSWORD") : motDePasse;
        return ouvrir(nomBD, emplacement, false, usager, secret);
    }
};

// The same scenario on both engines; without the server its server cases skip (by hand) or fail
// (under ctest).
class DeuxMoteurs : public BaseDeTest, public ::testing::WithParamInterface<Moteur> {
protected:
    DeuxMoteurs()
    {
        if (GetParam() == Moteur::Serveur && adotest::arreterSansPostgres())
            return;
    }

    void SetUp() override
    {
        BaseDeTest::SetUp();
        serveur = GetParam() == Moteur::Serveur;
    }
};

inline std::string nomMoteur(const ::testing::TestParamInfo<Moteur>& info)
{
    return info.param == Moteur::Serveur ? "Serveur" : "Pervasive";
}

// A scenario of the SQL Server back end alone; without the server it skips (by hand) or fails
// (under ctest).
class SurServeur : public BaseDeTest {
protected:
    SurServeur()
    {
        if (adotest::arreterSansPostgres())
            return;
    }

    void SetUp() override
    {
        BaseDeTest::SetUp();
        serveur = true;
    }
};
