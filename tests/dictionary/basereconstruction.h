// The upkeep form over a database holding the stored model of the software DIC at version
// 1.2.3 and tables to create, rebuild, drop and validate, loaded in exclusive mode; the same on
// both engines.
#pragma once

#include "basegestionbd.h"
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/fichiers.h"
#include "core/textes.h"
#include "database/structure.h"
#include "database/transactions.h"
#include "database/versions.h"
#include "dictionary/frmLIBGestionBD.h"

#include <functional>

// Only the upkeep's test files include this header.
using namespace vora;

namespace basereconstruction {

using gestionbdtest::s;

// The software DIC at version 1.2.3: DICREB01 gets a longer NOM and a new column NOUVEAU and
// loses VIEUX; DICIDX01's model names an index on a column it does not have; DICNEW01 is to
// be created, DICOLD01 (not in the model) dropped; DICVID01 (no rows) gets a column and an index; DICNOM01's field is named CLE in the model;
// DICDUP01's rows share a NOM that the model makes unique.
inline const QList<TableTest> kTables = {
    gestionbdtest::tableModele(),
    {s("DICREB01"), s("CLE INTEGER(4), NOM CHARACTER(10), VIEUX CHARACTER(5)"), {s("CLE")},
     {s("(2, 'deux', 'b')"), s("(1, 'un', 'a')"), s("(3, 'trois', 'c')")}},
    {s("DICVID01"), s("CLE INTEGER(4)"), {s("CLE")}, {}},
    {s("DICIDX01"), s("CLE INTEGER(4), NOM CHARACTER(10)"), {s("CLE")}, {s("(1, 'un')")}},
    {s("DICOLD01"), s("CLE INTEGER(4)"), {s("CLE")}, {s("(1)")}},
    {s("DICNOM01"), s("CODE INTEGER(4)"), {s("CODE")}, {}},
    {s("DICDUP01"), s("CLE INTEGER(4), NOM CHARACTER(10)"), {s("CLE")}, {s("(1, 'pareil')"), s("(2, 'pareil')")}},
};

inline const char* const kModele[] = {
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICREB01', '0001', '0002', '0003', "
    "'CREATE TABLE DICREB01 USING ''DICREB01.MKD'' (CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8)); "
    "CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE); CREATE INDEX DICREB01_X1 ON DICREB01 (NOM)')",
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICVID01', '0001', '0002', '0003', "
    "'CREATE TABLE DICVID01 USING ''DICVID01.MKD'' (CLE INTEGER(4), AJOUT CHARACTER(3)); "
    "CREATE UNIQUE INDEX DICVID01_P ON DICVID01 (CLE); CREATE INDEX DICVID01_X1 ON DICVID01 (AJOUT)')",
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICIDX01', '0001', '0002', '0003', "
    "'CREATE TABLE DICIDX01 USING ''DICIDX01.MKD'' (CLE INTEGER(4), NOM CHARACTER(10)); "
    "CREATE UNIQUE INDEX DICIDX01_P ON DICIDX01 (CLE); CREATE INDEX DICIDX01_X1 ON DICIDX01 (PASLA)')",
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICNEW01', '0001', '0002', '0003', "
    "'CREATE TABLE DICNEW01 USING ''DICNEW01.MKD'' (CODE CHARACTER(4), MONTANT DECIMAL(6,2)); "
    "CREATE UNIQUE INDEX DICNEW01_P ON DICNEW01 (CODE)')",
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICNOM01', '0001', '0002', '0003', "
    "'CREATE TABLE DICNOM01 USING ''DICNOM01.MKD'' (CLE INTEGER(4)); CREATE UNIQUE INDEX DICNOM01_P ON DICNOM01 (CLE)')",
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICDUP01', '0001', '0002', '0003', "
    "'CREATE TABLE DICDUP01 USING ''DICDUP01.MKD'' (CLE INTEGER(4), NOM CHARACTER(10)); "
    "CREATE UNIQUE INDEX DICDUP01_P ON DICDUP01 (CLE); CREATE UNIQUE INDEX DICDUP01_X1 ON DICDUP01 (NOM)')",
};

inline const QString kEchecTransfert = s("Erreur de transfert de données (Table -> Table tempo)");

} // namespace basereconstruction

class BaseReconstruction : public DeuxMoteurs {
protected:
    static QString s(const char* t) { return gestionbdtest::s(t); }

    void SetUp() override
    {
        using namespace basereconstruction;
        DeuxMoteurs::SetUp();
        emplacement_ = creer(s("BASE"), kTables);
        ctx().CheminBD = emplacement_;
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
        ASSERT_NO_FATAL_FAILURE(preparer([] {
            for (const char* sql : kModele)
                ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
            ASSERT_EQ(LIB_EcrireVersionBD(s("DIC"), 1, 2, 3), 0);
        }));
        boites.clear();
        ASSERT_TRUE(f().LoadForm(true)) << textes().join(u'\n').toStdString();
    }

    void TearDown() override
    {
        if (frmLIBGestionBD* g = frmLIBGestionBD::instanceExistante())
            g->UnloadForm();
        DeuxMoteurs::TearDown();
    }

    static frmLIBGestionBD& f() { return frmLIBGestionBD::instance(); }

    // The setup's own statements. The database is the test's, made a moment before: no program
    // holds anything in it, but the server's own upkeep may keep one of its tables or catalogues
    // a moment (a vacuum truncating it), which a program's statement does not wait for. On the
    // server they run in one transaction that waits for such a lock, as the library's own jobs do.
    void preparer(const std::function<void()>& travail) const
    {
        if (!serveur) {
            travail();
            return;
        }
        QString etape = s(TRS_DEBUT);
        ASSERT_EQ(LIB_TransactionBD(etape), 0);
        ASSERT_EQ(xLIB_AttendreVerrousTransaction(), 0);
        travail();
        etape = s(testing::Test::HasFatalFailure() ? TRS_ANNULER : TRS_ECRIRE);
        ASSERT_EQ(LIB_TransactionBD(etape), 0);
    }

    // The table's model becomes `texte`.
    static void modele(const QString& table, const QString& texte)
    {
        ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORSYS01 SET REQUETE = '") + LIB_DoublerApostrophe(texte)
                                  + s("' WHERE NOMTABLEBD = '") + table + u'\'',
                              true, false, false),
                  0);
    }

    static int16_t inserer(const QString& table, const QString& valeurs)
    {
        return LIB_ExecSQL(s("INSERT INTO ") + table + s(" (CLE) VALUES (") + valeurs + u')', false, false, false);
    }

    // The rows of DICREB01 as "CLE NOM" in key order, read as a reader reads them: a request
    // that may write would take each row's record lock, and answer 84 at the row another
    // program keeps.
    static QStringList lignes(const QString& table = s("DICREB01"))
    {
        QStringList l;
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, s("SELECT * FROM ") + table + s(" ORDER BY ") + table + s("_P"), true, SQL_LECTURE) != 0)
            return {s("open failed")};
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
            l << LIB_Champ(req, s("CLE")).trimmed() + u' ' + LIB_Champ(req, s("NOM")).trimmed();
        LIB_FermerSQL(req);
        return l;
    }

    // The rebuild's statements run for real; `apres` may then report a failure, and those that
    // `sansExecuter` picks fail without running.
    void injecter(std::function<int16_t(const QString& sql, int16_t statut)> apres,
                  std::function<bool(const QString& sql)> sansExecuter = {})
    {
        f().xContexteReconstruction().executer = [apres, sansExecuter](const QString& sql, bool afficher) -> int16_t {
            if (sansExecuter && sansExecuter(sql))
                return -1;
            return apres(sql, LIB_ExecSQL(sql, afficher, false, false));
        };
    }

    // DICTAB01, a table of the library kept in a .TAB file, with its key index and two rows.
    void creerTableTab()
    {
        if (serveur) {
            ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE DICTAB01 (CLE INTEGER(4), NOM CHARACTER(10))"), true, false, false), 0);
            ASSERT_EQ(LIB_ExecSQL(s("CREATE UNIQUE INDEX DICTAB01_P ON DICTAB01 (CLE)"), true, false, false), 0);
        } else {
            ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE DICTAB01 USING 'DICTAB01.TAB' (CLE INTEGER(4), NOM CHARACTER(10)) "
                                    "WITH INDEX (CLE UNIQUE)"),
                                  true, false, false),
                      0);
        }
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICTAB01 VALUES (1, 'un')"), true, false, false), 0);
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICTAB01 VALUES (2, 'deux')"), true, false, false), 0);
    }

    // The index dictionary is read at the opening.
    void rouvrir()
    {
        f().UnloadForm();
        QString nom = s("BASE");
        LIB_FermerBD(nom);
        ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
        ASSERT_TRUE(f().LoadForm(true));
    }

    void attendreIntacte()
    {
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
        EXPECT_FALSE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    }

    QString emplacement_;
};

