// The upkeep form on both engines: its load and its refusals, a table created from the data
// model that the database stores and dropped only when the model does not define it, and the
// clean-up of the task rows of ended programs.
#include "core/contexte.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/valeurs.h"
#include "database/versions.h"
#include "dictionary/frmLIBGestionBD.h"
#include "runtime/end.h"
#include "runtime/controls.h"
#include "runtime/resources.h"
#include "runtime/system.h"
#include "support/database/serveur.h"
#include "basegestionbd.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <utility>

using namespace vora;

namespace {

using gestionbdtest::affiche;
using gestionbdtest::lignesDe;
using gestionbdtest::s;

const QList<TableTest> kSchema = {
    gestionbdtest::tableModele(),
    {s("VORFLX01"),
     s("NOMTABLEBD CHARACTER(8), NOMCHAMPBD CHARACTER(30), LANGUE CHARACTER(3), ABREVIATION CHARACTER(20), "
       "DESCRIPTION CHARACTER(40), TYPECHAMP CHARACTER(2), LONGUEUR INTEGER(2), NBDECIMAL INTEGER(2)"),
     {s("NOMTABLEBD"), s("NOMCHAMPBD"), s("LANGUE")},
     {s("('DICFLX01', 'F01', 'FRA', 'Coul.', 'Couleur', '01', 10, 0)")}},
    {s("DICFLX01"), s("CLE INTEGER(4), F01 CHARACTER(10)"), {s("CLE")}, {s("(1, 'rouge')")}},
    {s("DICOLD01"), s("CLE INTEGER(4)"), {s("CLE")}, {s("(1)")}},
    {s("VORUSA07"), s("NOSTATION INTEGER(2), LOGICIEL CHARACTER(3)"), {s("NOSTATION")}, {}},
    {s("VORPRO01"), s("PROJETDEV CHARACTER(8), LANGUE CHARACTER(3), DESCRIPTION CHARACTER(40)"), {s("PROJETDEV"), s("LANGUE")},
     {s("('GESFAC', 'FRA', 'Facturation')"), s("('GESPAY', 'FRA', 'Paye')")}},
};

// The model of the software DIC at version 1.2.3 (the definitions are stored in the
// embedded engine's dialect; the server's statements come from them).
const char* const kModele[] = {
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICNEW01', '0001', '0002', '0003', "
    "'CREATE TABLE DICNEW01 USING ''DICNEW01.MKD'' (CODE CHARACTER(4), NOM CHARACTER(20));\r\n"
    "CREATE UNIQUE INDEX DICNEW01_P ON DICNEW01 (CODE, NOM)')",
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICFLX01', '0001', '0002', '0003', "
    "'CREATE TABLE DICFLX01 USING ''DICFLX01.MKD'' ( CLE INTEGER(4) ); CREATE UNIQUE INDEX DICFLX01_P ON DICFLX01 (CLE)')",
    // Defined for another revision only.
    "INSERT INTO VORSYS01 VALUES ('DIC', 'DICVER01', '0001', '0002', '0004', "
    "'CREATE TABLE DICVER01 USING ''DICVER01.MKD'' (CLE INTEGER(4))')",
};

} // namespace

class GestionBD : public DeuxMoteurs {
protected:
    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        reglage(s("ListeTablesFlexibles"), s("DICFLX01*"));
        emplacement_ = creer(s("BASE"), kSchema);
        ASSERT_EQ(ouvrirSansRequetesLibrairie(emplacement_), 0) << textes().join(u'\n').toStdString();
        for (const char* sql : kModele)
            ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0) << sql;
        ASSERT_EQ(LIB_EcrireVersionBD(s("DIC"), 1, 2, 3), 0);
        boites.clear();
    }

    void TearDown() override
    {
        if (frmLIBGestionBD* f = frmLIBGestionBD::instanceExistante())
            f->UnloadForm();
        DeuxMoteurs::TearDown();
    }

    QString emplacement_;

    // The upkeep's exclusive mode wants no open request: the database is opened without the
    // library's own.
    int16_t ouvrirSansRequetesLibrairie(const QString& emplacement)
    {
        return gestionbdtest::ouvrirSansRequetesLibrairie(emplacement, serveur);
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, GestionBD, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// Its header shows the product's logo and signature, those of the about box and the progress
// panel, and the logo is no stop of the keyboard.
TEST_P(GestionBD, TheHeaderShowsTheLogoAndTheSignature)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true)) << textes().join(u'\n').toStdString();
    EXPECT_EQ(f.picLogo->picture().toImage(), rt::LoadResPicture(101, rt::vbResIcon).toImage());
    EXPECT_EQ(f.imgSignatureVORA->picture().toImage(), rt::LoadResPicture(204, rt::vbResBitmap).toImage());
    EXPECT_FALSE(f.picLogo->picture().isNull());
    EXPECT_FALSE(f.imgSignatureVORA->picture().isNull());
    EXPECT_FALSE(f.picLogo->tabStop());
}

TEST_P(GestionBD, CreatesATableFromTheModelOfItsSoftwaresVersion)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true)) << textes().join(u'\n').toStdString();
    QString desc;
    ASSERT_EQ(f.CreerTable(s("DICNEW01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    EXPECT_EQ(desc, s("Succès"));
    EXPECT_EQ(affiche(f.lblOperation), EntLib(671) + s(" DIC 1.2 ") + EntLib(3550) + s(" 3"));
    EXPECT_EQ(affiche(f.lblInfo), s("DICNEW01"));
    EXPECT_FALSE(f.lblProgression->visible());
    EXPECT_EQ(f.Definition().IndexTable.size(), 1);

    // The table is there with its key index, and the key refuses a duplicate.
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICNEW01 VALUES ('B', 'deux')"), true, false, false), 0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICNEW01 VALUES ('A', 'un')"), true, false, false), 0);
    EXPECT_NE(LIB_ExecSQL(s("INSERT INTO DICNEW01 VALUES ('A', 'un')"), false, false, false), 0);
    // The index dictionary is read at the opening.
    QString nom = s("BASE");
    LIB_FermerBD(nom);
    ASSERT_EQ(ouvrirSansRequetesLibrairie(emplacement_), 0);
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICNEW01 ORDER BY DICNEW01_P"), "CODE"), (QStringList{s("A"), s("B")}));

    // The model defines it: the drop is refused and the rows stay.
    EXPECT_EQ(f.SupprimerTable(s("DICNEW01")), -14);
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICNEW01 ORDER BY DICNEW01_P"), "CODE").size(), 2);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(GestionBD, DropsOnlyATableTheModelDoesNotDefine)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    InfoTableDDF info;
    ASSERT_TRUE(LIB_InfoTable(s("DICOLD01"), info));
    EXPECT_EQ(f.SupprimerTable(s("DICOLD01")), 0);
    EXPECT_EQ(affiche(f.lblOperation), EntLib(3383));
    EXPECT_FALSE(LIB_InfoTable(s("DICOLD01"), info));

    // A name that could change the statement never reaches the engine.
    EXPECT_EQ(f.SupprimerTable(s("DICFLX01; DROP TABLE VORFLX01")), -15);
    EXPECT_TRUE(LIB_InfoTable(s("VORFLX01"), info));
    QString desc;
    EXPECT_EQ(f.CreerTable(s("DICNEW01 --"), desc), -15);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(GestionBD, ATableDefinedForAnotherVersionIsNotCreated)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    QString desc;
    EXPECT_EQ(f.CreerTable(s("DICVER01"), desc), -4);
    EXPECT_EQ(desc, s("Erreur, Table non défini dans la MRD"));
    EXPECT_TRUE(f.Definition().DefinitionTable.isEmpty());
    InfoTableDDF info;
    EXPECT_FALSE(LIB_InfoTable(s("DICVER01"), info));
}

TEST_P(GestionBD, AFlexibleTableTakesItsColumnsFromVORFLX01)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    QString desc;
    ASSERT_EQ(f.CreerTable(s("DICFLX01"), desc), 0) << desc.toStdString() << textes().join(u'\n').toStdString();
    // The flexible columns close the stored column list; the key's segments follow on the embedded engine.
    const QString attendue = s("CREATE TABLE DICFLX01 USING 'DICFLX01.MKD' ( CLE INTEGER(4)  , F01 CHARACTER(10))");
    EXPECT_EQ(f.Definition().DefinitionTable, serveur ? attendue : attendue + s(" WITH INDEX (CLE UNIQUE)"));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICFLX01"), s("F01")));

    // A flexible field the table lacks is named in the status.
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORFLX01 VALUES ('DICFLX01', 'F02', 'FRA', 'T', 'Taille', '04', 3, 0)"), true,
                          false, false),
              0);
    EXPECT_EQ(f.CreerTable(s("DICFLX01"), desc), -12);
    EXPECT_EQ(desc, s("Erreur, incohérence VORFLX01 et cette table flexible (  F02 )"));
    EXPECT_TRUE(f.Definition().DefinitionTable.isEmpty());
}

// The flexible fields are the table's fields that the model's columns do not name, however its
// column list is spaced: the table rebuilds with its row and empty, and is created.
TEST_P(GestionBD, AFlexibleTableIsReadWhateverTheBlanksOfItsColumnList)
{
    // The rebuild finds the data files in the database's folder.
    ctx().CheminBD = emplacement_;
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    const char* const listes[] = {"(CLE INTEGER(4))", "( CLE INTEGER(4) )", "(CLE INTEGER (4))", "(\tCLE INTEGER(4)\r\n)"};
    for (const bool vide : {false, true}) {
        for (const char* liste : listes) {
            SCOPED_TRACE(std::string(liste) + (vide ? " empty" : " with its row"));
            ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM DICFLX01"), true, false, false), 0);
            if (!vide) {
                ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO DICFLX01 VALUES (1, 'rouge')"), true, false, false), 0);
            }
            ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORSYS01 SET REQUETE = 'CREATE TABLE DICFLX01 USING ''DICFLX01.MKD'' ") + s(liste)
                                      + s("; CREATE UNIQUE INDEX DICFLX01_P ON DICFLX01 (CLE)' WHERE NOMTABLEBD = 'DICFLX01'"),
                                  true, false, false),
                      0);
            QString desc;
            ASSERT_EQ(f.ReconstruireTable(s("DICFLX01"), desc), 0) << desc.toStdString();
            EXPECT_EQ(lignesDe(s("SELECT * FROM DICFLX01 ORDER BY DICFLX01_P"), "F01"),
                      vide ? QStringList() : QStringList{s("rouge")});
            ASSERT_EQ(f.CreerTable(s("DICFLX01"), desc), 0) << desc.toStdString();
            EXPECT_TRUE(LIB_ExisteDansDDF(s("DICFLX01"), s("F01")));
        }
    }
}

// A program's timer unloads the form while its rebuild runs (the rebuild lets the events run
// at each step): the rebuild goes on in a live form and returns its rows, the unload is done
// as it returns, and the form is freed from the event loop after.
TEST_P(GestionBD, AFormUnloadedByATimerDuringItsRebuildIsFreedOnlyAfterIt)
{
    // The rebuild finds the data files in the database's folder.
    ctx().CheminBD = emplacement_;
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORSYS01 SET REQUETE = 'CREATE TABLE DICFLX01 USING ''DICFLX01.MKD'' (CLE INTEGER(4)); "
                            "CREATE UNIQUE INDEX DICFLX01_P ON DICFLX01 (CLE)' WHERE NOMTABLEBD = 'DICFLX01'"),
                          true, false, false),
              0);
    const QPointer<frmLIBGestionBD> suivi(&f);
    ContexteReconstruction& contexte = f.xContexteReconstruction();
    bool demande = false;
    bool dechargee = false;
    contexte.operation = [&, operation = contexte.operation](const QString& texte) {
        // At the rebuild's first step, the timer's unload comes with the next events.
        if (!std::exchange(demande, true))
            QTimer::singleShot(0, qApp, [&] {
                if (frmLIBGestionBD* g = frmLIBGestionBD::instanceExistante()) {
                    g->UnloadForm();
                    dechargee = true;
                }
            });
        operation(texte);
    };
    QString desc;
    const int16_t statut = f.ReconstruireTable(s("DICFLX01"), desc);
    EXPECT_TRUE(demande);
    EXPECT_TRUE(dechargee);
    ASSERT_FALSE(suivi.isNull());
    EXPECT_EQ(statut, 0) << desc.toStdString();
    EXPECT_EQ(lignesDe(s("SELECT * FROM DICFLX01 ORDER BY DICFLX01_P"), "CLE").size(), 1);
    EXPECT_EQ(frmLIBGestionBD::instanceExistante(), nullptr);
    EXPECT_FALSE(suivi->isLoaded());
    rt::DoEvents();
    EXPECT_TRUE(suivi.isNull());
}

TEST_P(GestionBD, AMethodBeforeTheLoadEndsTheProgram)
{
    QString desc;
    EXPECT_THROW(frmLIBGestionBD::instance().CreerTable(s("DICNEW01"), desc), rt::ProgramEnded);
    EXPECT_EQ(textes(), QStringList{s("frmLIBGetionBD.LoadForm : non appelé")});
}

TEST_P(GestionBD, AnExclusiveMethodAfterASharedLoadEndsTheProgram)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(false));
    EXPECT_THROW(f.SupprimerTable(s("DICOLD01")), rt::ProgramEnded);
    EXPECT_EQ(textes(), QStringList{s("frmLIBGetionBD.LoadForm : Mode exclusif invalide")});
}

TEST_P(GestionBD, TheExclusiveLoadIsRefusedWhileARequestIsOpen)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();

    int16_t req = REQNULL;
    ASSERT_EQ(LIB_OuvrirSQL(req, s("SELECT * FROM DICOLD01 ORDER BY DICOLD01_P")), 0);
    EXPECT_FALSE(f.LoadForm(true));
    EXPECT_EQ(textes(), QStringList{s("Requête ouverte dans la base de données")});
    EXPECT_FALSE(f.FormChargee());
    LIB_FermerSQL(req);
    boites.clear();

    // The row of a program that has ended does not keep the database in use.
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORUSA04 (NOSTATION, TACHE, LOGICIEL, PROJETDEV) VALUES (7, 1, 'GES', 'GESFAC')"),
                          true, false, false),
              0);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORUSA07 VALUES (7, 'GES')"), true, false, false), 0);
    EXPECT_TRUE(f.LoadForm(true));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(GestionBD, TheCleanUpDeletesTheRowsOfEndedPrograms)
{
    for (const char* sql : {"INSERT INTO VORUSA04 (NOSTATION, TACHE, LOGICIEL, PROJETDEV) VALUES (7, 1, 'GES', 'GESFAC')",
                            "INSERT INTO VORUSA04 (NOSTATION, TACHE, LOGICIEL, PROJETDEV) VALUES (7, 2, 'GES', 'GESPAY')",
                            "INSERT INTO VORUSA04 (NOSTATION, TACHE, LOGICIEL, PROJETDEV) VALUES (8, 1, 'VOR', 'VORMNU')",
                            "INSERT INTO VORUSA07 VALUES (7, 'GES')", "INSERT INTO VORUSA07 VALUES (8, 'VOR')"})
        ASSERT_EQ(LIB_ExecSQL(s(sql), true, false, false), 0);
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));

    // A station alone: its rows but the menu's; the station rows stay.
    QString ouverts = s("avant");
    f.UtilisteurActif(QString(), s("8"), QString(), ouverts);
    EXPECT_EQ(ouverts, QString());
    EXPECT_EQ(lignesDe(s("SELECT * FROM VORUSA04 ORDER BY VORUSA04_P"), "TACHE"), (QStringList{s("1"), s("2"), s("1")}));

    // A project list.
    f.UtilisteurActif(QString(), QString(), s("GESPAY,AUTRE"), ouverts);
    EXPECT_EQ(lignesDe(s("SELECT * FROM VORUSA04 ORDER BY VORUSA04_P"), "PROJETDEV"), (QStringList{s("GESFAC"), s("VORMNU")}));
    EXPECT_EQ(lignesDe(s("SELECT * FROM VORUSA07 ORDER BY VORUSA07_P"), "NOSTATION").size(), 2);

    // A station that is not a number touches nothing.
    f.UtilisteurActif(QString(), s("8 OR 1=1"), QString(), ouverts);
    EXPECT_EQ(lignesDe(s("SELECT * FROM VORUSA04 ORDER BY VORUSA04_P"), "PROJETDEV").size(), 2);

    // Everything.
    f.UtilisteurActif(QString(), QString(), QString(), ouverts);
    EXPECT_EQ(ouverts, QString());
    EXPECT_TRUE(lignesDe(s("SELECT * FROM VORUSA04 ORDER BY VORUSA04_P"), "PROJETDEV").isEmpty());
    EXPECT_TRUE(lignesDe(s("SELECT * FROM VORUSA07 ORDER BY VORUSA07_P"), "NOSTATION").isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(GestionBD, TheProgressLineMovesTheLinesBelowIt)
{
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(false));
    f.xPreparerAffichage(true, s("Progression"));
    EXPECT_TRUE(f.lblProgression->visible());
    EXPECT_TRUE(f.prgConversion->visible());
    EXPECT_EQ(f.lblProgression->caption(), s("Progression"));
    EXPECT_EQ(f.lblOperation->top(), 1300);
    EXPECT_EQ(f.lblinfo2->top(), 1700);
    f.xPreparerAffichage(false, QString());
    EXPECT_FALSE(f.lblPourcent->visible());
    EXPECT_EQ(f.lblOperation2->top(), 1000);
    EXPECT_EQ(f.lblInfo->top(), 1500);
}
