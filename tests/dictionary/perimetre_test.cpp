// A rebuild changes its own table and nothing else: a model naming another file is refused with
// both tables as they were, the table's file keeps the spelling the engine holds, a RECTABLE
// that is not a copy of the table stays, a ".TAB" table is not renewed to fields its file lacks,
// and a call-back cannot end or begin the rebuild's transaction, by a step or by a statement.
#include "basereconstruction.h"
#include "database/motsClesSql.h"
#include "database/parametres.h"
#include "database/transactions.h"
#include "dictionary/appelsgestionbd.h"
#include "support/chemins.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace vora;
using gestionbdtest::lignesDe;
using gestionbdtest::s;

using basereconstruction::kEchecTransfert;

class RebuildScope : public BaseReconstruction {
protected:
    // DICREB01's model made to name `fichier` as its data file.
    static void modeleReb(const QString& fichier)
    {
        ASSERT_EQ(LIB_ExecSQL(s("UPDATE VORSYS01 SET REQUETE = 'CREATE TABLE DICREB01 USING ''") + fichier
                                  + s("'' (CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8)); "
                                      "CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)' WHERE NOMTABLEBD = 'DICREB01'"),
                              true, false, false),
                  0);
    }

    // A table of the embedded engine made in its data file `fichier` with two rows, and its model
    // naming the file in capitals with these columns and index statements.
    void tableFichier(const QString& table, const QString& fichier, const QString& colonnes, const QString& index)
    {
        ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE ") + table + s(" USING '") + fichier
                                  + s("' (CLE INTEGER(4), NOM CHARACTER(10)) WITH INDEX (CLE UNIQUE)"),
                              true, false, false),
                  0);
        for (const char* valeurs : {"(1, 'un')", "(2, 'deux')"})
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO ") + table + s(" VALUES ") + s(valeurs), true, false, false), 0);
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORSYS01 VALUES ('DIC', '") + table + s("', '0001', '0002', '0003', 'CREATE TABLE ")
                                  + table + s(" USING ''") + fichier.toUpper() + s("'' (") + colonnes + s("); CREATE UNIQUE INDEX ")
                                  + table + s("_P ON ") + table + s(" (CLE)") + index + s("')"),
                              true, false, false),
                  0);
        ASSERT_NO_FATAL_FAILURE(rouvrir());
    }

    static const QStringList& deuxLignes()
    {
        static const QStringList l{s("1 un"), s("2 deux")};
        return l;
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildScope, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// The embedded engine refuses, before anything is touched, a model whose data file is another
// table's or any other file of the folder; the server keeps no files, and rebuilds.
TEST_P(RebuildScope, AModelNamingAnotherFileIsRefusedAndBothTablesStay)
{
    const QString etranger = emplacement_ + s("ETRANGER.MKD");
    if (!serveur) {
        QFile fichier(etranger);
        ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
        fichier.write("pas une table");
    }
    for (const char* fichier : {"DICIDX01.MKD", "dicidx01.mkd", "Etranger.mkd"}) {
        SCOPED_TRACE(fichier);
        ASSERT_NO_FATAL_FAILURE(modeleReb(s(fichier)));
        QString desc;
        const int16_t statut = f().ReconstruireTable(s("DICREB01"), desc);
        EXPECT_EQ(lignes(s("DICIDX01")), QStringList{s("1 un")});
        if (serveur) {
            EXPECT_EQ(statut, 0) << desc.toStdString();
            break;
        }
        EXPECT_EQ(statut, -7);
        EXPECT_EQ(desc, kEchecTransfert + s(" ( ") + s(fichier).toUpper() + s(" )"));
        attendreIntacte();
        EXPECT_TRUE(QFile::exists(emplacement_ + s("DICREB01.MKD")));
        EXPECT_TRUE(QFile::exists(emplacement_ + s("DICIDX01.MKD")));
        EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
    }
    if (!serveur) {
        QFile fichier(etranger);
        ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
        EXPECT_EQ(fichier.readAll(), QByteArray("pas une table"));
        // Its own file, in whatever case the model writes it, rebuilds.
        ASSERT_NO_FATAL_FAILURE(modeleReb(s("dicreb01.mkd")));
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), 0) << desc.toStdString();
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    }
    ASSERT_NO_FATAL_FAILURE(rouvrir());
    EXPECT_EQ(lignes(s("DICIDX01")), QStringList{s("1 un")});
    EXPECT_EQ(lignes().size(), 3);
}

// A data file made in small or mixed letters keeps that name whether the rebuild succeeds,
// fails or is killed: the rows read back, after a new login too (embedded engine).
TEST_P(RebuildScope, ADataFileInSmallOrMixedLettersKeepsItsName)
{
    if (serveur)
        GTEST_SKIP() << "the server keeps no data files";
    struct Cas {
        const char* table;
        const char* fichier;
        const char* index;   // after the key's, in the model
        int16_t statut;
        int tuerApres;       // > 0: the rebuild's program is killed after that statement
    };
    const Cas cas[] = {
        {"DICTAB01", "dictab01.tab", "", 0, 0},
        {"DICTAB02", "DicTab02.Tab", "", 0, 0},
        {"DICTAB03", "dictab03.tab", "; CREATE INDEX DICTAB03_X1 ON DICTAB03 (PASLA)", -7, 0},
        {"DICTAB04", "DicTab04.Tab", "; CREATE INDEX DICTAB04_X1 ON DICTAB04 (PASLA)", -7, 0},
        {"DICMIN01", "dicmin01.mkd", "; CREATE INDEX DICMIN01_X1 ON DICMIN01 (NOM)", 0, 0},
        {"DICMIN02", "DicMin02.Mkd", "; CREATE INDEX DICMIN02_X1 ON DICMIN02 (PASLA)", -7, 0},
        {"DICMIN03", "dicmin03.mkd", "", 0, 2},
        {"DICMIN04", "DicMin04.Mkd", "", 0, 3},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.table);
        const QString table = s(c.table);
        ASSERT_NO_FATAL_FAILURE(tableFichier(table, s(c.fichier), s("CLE INTEGER(4), NOM CHARACTER(10)"), s(c.index)));
        if (c.tuerApres > 0) {
            f().UnloadForm();
            QString nom = s("BASE");
            LIB_FermerBD(nom);
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(s("VORA_TUER_APRES_INSTRUCTION"), QString::number(c.tuerApres));
            p.setProcessEnvironment(env);
            p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p.start(test::chemin("VORA_RECONSTRUIRE"), {s("reconstruire"), emplacement_, table, ctx().RepertoireApplication});
            ASSERT_TRUE(p.waitForFinished(120000));
            EXPECT_EQ(p.exitStatus(), QProcess::CrashExit) << p.readAllStandardOutput().toStdString();
            ASSERT_EQ(gestionbdtest::ouvrirSansRequetesLibrairie(emplacement_, serveur), 0) << textes().join(u'\n').toStdString();
            ASSERT_TRUE(f().LoadForm(true));
        } else {
            QString desc;
            EXPECT_EQ(f().ReconstruireTable(table, desc), c.statut) << desc.toStdString();
        }
        EXPECT_EQ(lignes(table), deuxLignes());
        InfoTableDDF info;
        ASSERT_TRUE(LIB_InfoTable(table, info));
        EXPECT_EQ(info.Chemin.trimmed(), s(c.fichier));
        EXPECT_TRUE(QFile::exists(emplacement_ + s(c.fichier)));
        ASSERT_NO_FATAL_FAILURE(rouvrir());
        EXPECT_EQ(lignes(table), deuxLignes());
        // And the next rebuild finds it again.
        if (c.statut == 0) {
            QString desc;
            EXPECT_EQ(f().ReconstruireTable(table, desc), 0) << desc.toStdString();
            EXPECT_EQ(lignes(table), deuxLignes());
        }
    }
}

// A RECTABLE left beside the table is dropped only when each of its rows is one of the table's,
// field for field; any other is named and kept, with its rows, on both engines.
TEST_P(RebuildScope, ARECTABLEThatIsNotACopyOfTheTableIsKept)
{
    // Another table's rows or rows the table lacks, a value changed since, a field the table
    // does not have that holds a value.
    const QStringList cas[] = {
        {s("(CLE, NOM) VALUES (1, 'un')"), s("(CLE, NOM) VALUES (2, 'deux')"), s("(CLE, NOM) VALUES (4, 'quatre')")},
        {s("(CLE, NOM) VALUES (1, 'un')"), s("(CLE, NOM) VALUES (2, 'deux')"), s("(CLE, NOM) VALUES (3, 'autre')")},
        {s("(CLE, NOM) VALUES (1, 'un')"), s("(CLE, NOM) VALUES (2, 'deux')"),
         s("(CLE, NOM, NOUVEAU) VALUES (3, 'trois', 'saisi')")},
    };
    for (const QStringList& valeurs : cas) {
        SCOPED_TRACE(valeurs.join(u' ').toStdString());
        ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE RECTABLE USING 'RECTABLE.MKD' (CLE INTEGER(4), NOM CHARACTER(20), "
                                "NOUVEAU CHARACTER(8))"),
                              true, false, false),
                  0);
        for (const QString& v : valeurs)
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO RECTABLE ") + v, true, false, false), 0);
        QString desc;
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), -7);
        EXPECT_EQ(desc, kEchecTransfert + s(" ( RECTABLE )"));
        attendreIntacte();
        QStringList noms = lignesDe(s("SELECT * FROM RECTABLE"), "NOM");
        noms.sort();
        EXPECT_EQ(noms.size(), 3);
        ASSERT_EQ(LIB_ExecSQL(s("DROP TABLE RECTABLE"), true, false, false), 0);
    }
}

// A RECTABLE that is a whole copy of the table under a model that adds fields of every kind (a
// decimal, a number, a date, a yes/no) reads those fields as the engine reads a field never given
// ("0", "00000000"): it is the table's, dropped, and the rebuild goes on; the same copy with a value
// in one of them is kept. (The embedded engine keeps any RECTABLE that holds rows.)
TEST_P(RebuildScope, ACopyOfTheTableUnderAModelThatAddsFieldsIsTheTables)
{
    const QString colonnes = s("CLE INTEGER(4), NOM CHARACTER(20), NOUVEAU CHARACTER(8), MONTANT DECIMAL(6,2), "
                               "COMPTE INTEGER(4), QUAND DATE, ACTIF LOGICAL(1)");
    modele(s("DICREB01"), s("CREATE TABLE DICREB01 USING 'DICREB01.MKD' (") + colonnes
                              + s("); CREATE UNIQUE INDEX DICREB01_P ON DICREB01 (CLE)"));
    // Those with a value first: the last case rebuilds the table.
    const struct {
        const char* valeur;
        int16_t statut;
    } cas[] = {{"MONTANT = 12.5", -7}, {"COMPTE = 3", -7}, {"ACTIF = 1", -7}, {"NOUVEAU = 'saisi'", -7}, {"", 0}};
    for (const auto& c : cas) {
        SCOPED_TRACE(c.valeur);
        ASSERT_EQ(LIB_ExecSQL(s("CREATE TABLE RECTABLE USING 'RECTABLE.MKD' (") + colonnes + u')', true, false, false), 0);
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO RECTABLE (CLE, NOM) SELECT CLE, NOM FROM DICREB01"), true, false, false), 0);
        if (*c.valeur != 0) {
            ASSERT_EQ(LIB_ExecSQL(s("UPDATE RECTABLE SET ") + s(c.valeur) + s(" WHERE CLE = 2"), true, false, false), 0);
        }
        QString desc;
        const int16_t attendu = serveur ? c.statut : int16_t{-7};
        EXPECT_EQ(f().ReconstruireTable(s("DICREB01"), desc), attendu) << desc.toStdString();
        if (attendu != 0) {
            EXPECT_EQ(desc, kEchecTransfert + s(" ( RECTABLE )"));
            EXPECT_EQ(lignesDe(s("SELECT * FROM RECTABLE"), "CLE").size(), 3);
            EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("VIEUX")));
            ASSERT_EQ(LIB_ExecSQL(s("DROP TABLE RECTABLE"), true, false, false), 0);
            continue;
        }
        EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
        EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("MONTANT")));
        EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    }
}

// A ".TAB" table keeps its file: a new definition that adds a field is refused before anything
// is touched, and the rows read back (on the server such a table is refused as any ".TAB").
TEST_P(RebuildScope, ATabTableIsNotRenewedToFieldsItsFileLacks)
{
    if (serveur) {
        ASSERT_NO_FATAL_FAILURE(creerTableTab());
        ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORSYS01 VALUES ('DIC', 'DICTAB01', '0001', '0002', '0003', "
                                "'CREATE TABLE DICTAB01 USING ''DICTAB01.TAB'' (CLE INTEGER(4), NOM CHARACTER(10), "
                                "AJOUT CHARACTER(5)); CREATE UNIQUE INDEX DICTAB01_P ON DICTAB01 (CLE)')"),
                              true, false, false),
                  0);
        ASSERT_NO_FATAL_FAILURE(rouvrir());
    } else {
        ASSERT_NO_FATAL_FAILURE(tableFichier(s("DICTAB01"), s("DICTAB01.TAB"),
                                             s("CLE INTEGER(4), NOM CHARACTER(10), AJOUT CHARACTER(5)"), QString()));
    }
    QString desc;
    EXPECT_EQ(f().ReconstruireTable(s("DICTAB01"), desc), -7);
    if (!serveur) {
        EXPECT_EQ(desc, kEchecTransfert + s(" ( Nb champs dictionnaire : 2, nb. champs MRD : 3 )"));
    }
    EXPECT_FALSE(LIB_ExisteDansDDF(s("DICTAB01"), s("AJOUT")));
    EXPECT_EQ(lignes(s("DICTAB01")), deuxLignes());
    ASSERT_NO_FATAL_FAILURE(rouvrir());
    EXPECT_EQ(lignes(s("DICTAB01")), deuxLignes());
}

namespace {

// A call-back that runs a transaction of its own around a write of its own.
class AppelantTransaction : public AppelsGestionBD {
public:
    std::optional<int16_t> PG_frmLIBGestionBD(QString& NomTable, const QString&, rt::Label*) override
    {
        if (NomTable == s("TEST"))
            return 0;
        for (const char* etape : {TRS_DEBUT, TRS_ECRIRE, TRS_ANNULER}) {
            QString type = QString::fromLatin1(etape);
            statuts << LIB_TransactionBD(type);
        }
        return 0;
    }
    QList<int16_t> statuts;
};

} // namespace

// The call-back's transaction steps are refused alike on both engines: the rebuild goes on and
// ends whole, its rows copied once.
TEST_P(RebuildScope, TheCallBacksOwnTransactionIsRefusedOnBothEngines)
{
    AppelantTransaction appelant;
    const QString journal = racine.filePath(s("Conversion.Txt"));
    EXPECT_EQ(f().Conversion(QString(), s("DICREB01"), QString(), journal, &appelant, true), 0)
        << textes().join(u'\n').toStdString();
    EXPECT_EQ(appelant.statuts, (QList<int16_t>{37, 37, 37}));
    EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
    EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
    EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
    // Three refusals, each shown.
    const QStringList t = textes();
    EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const QString& m) { return m.contains(s("Transaction refusée")); }), 3)
        << t.join(u'\n').toStdString();
    // Transactions are the caller's again afterwards.
    QString debut = QString::fromLatin1(TRS_DEBUT), fin = QString::fromLatin1(TRS_ANNULER);
    EXPECT_EQ(LIB_TransactionBD(debut), 0);
    EXPECT_EQ(LIB_TransactionBD(fin), 0);
}

namespace {

// A call-back that writes a transaction's step as a statement, through each entry point of the
// data layer, then a write of its own that is no step.
class AppelantInstructions : public AppelsGestionBD {
public:
    explicit AppelantInstructions(QStringList instructions) : instructions_(std::move(instructions)) {}

    std::optional<int16_t> PG_frmLIBGestionBD(QString& NomTable, const QString&, rt::Label*) override
    {
        if (NomTable == s("TEST"))
            return 0;
        for (const QString& sql : instructions_) {
            QList<int16_t> parEntree{LIB_ExecSQL(sql, true, false, false),
                                     xLIB_ExecSQLParametres(sql, {{s("cle"), s("1")}}, true, false, false)};
            for (const bool parametres : {false, true}) {
                int16_t req = REQNULL;
                parEntree << (parametres ? xLIB_OuvrirSQLParametres(req, sql, {{s("cle"), s("1")}}, true, SQL_LECTURE)
                                         : LIB_OuvrirSQL(req, sql, true, SQL_LECTURE));
                LIB_FermerSQL(req);
            }
            statuts[sql] = parEntree;
        }
        autre = LIB_ExecSQL(s("UPDATE RECTABLE SET NOUVEAU = 'rappel' WHERE CLE = 1"), true, false, false);
        return 0;
    }
    QStringList instructions_;
    std::map<QString, QList<int16_t>> statuts;
    int16_t autre = -1;
};

} // namespace

// A call-back that writes steps of a transaction as statements: each is refused from every entry
// point with the step's status and message, the call-back's other write runs, and the rebuild
// ends whole, with that write, on both engines.
class RebuildScopeSql : public RebuildScope {
protected:
    void refuseesToutes(const QStringList& instructions)
    {
        AppelantInstructions appelant(instructions);
        const QString journal = racine.filePath(s("Conversion.Txt"));
        EXPECT_EQ(f().Conversion(QString(), s("DICREB01"), QString(), journal, &appelant, true), 0)
            << textes().join(u'\n').toStdString();
        for (const QString& sql : instructions) {
            SCOPED_TRACE(sql.toStdString());
            EXPECT_EQ(appelant.statuts[sql], (QList<int16_t>{37, 37, 37, 37}));
        }
        EXPECT_EQ(appelant.autre, 0);
        const QStringList t = textes();
        EXPECT_EQ(std::count_if(t.begin(), t.end(), [](const QString& m) { return m.contains(s("Transaction refusée")); }),
                  instructions.size() * 4)
            << t.join(u'\n').toStdString();
        // The table was replaced whole, with the call-back's own write, once.
        for (const bool apresConnexion : {false, true}) {
            if (apresConnexion) {
                ASSERT_NO_FATAL_FAILURE(rouvrir());
            }
            EXPECT_TRUE(LIB_ExisteDansDDF(s("DICREB01"), s("NOUVEAU")));
            EXPECT_FALSE(LIB_ExisteDansDDF(kTableTemporaire));
            EXPECT_EQ(lignes(), (QStringList{s("1 un"), s("2 deux"), s("3 trois")}));
            EXPECT_EQ(lignesDe(s("SELECT * FROM DICREB01 WHERE CLE = 1"), "NOUVEAU"), QStringList{s("rappel")});
        }
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, RebuildScopeSql, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// Every spelling of a step that either engine takes, as a statement of its own or after another.
TEST_P(RebuildScopeSql, TheCallBackCannotEndOrBeginTheTransactionInSQL)
{
    refuseesToutes({
        s("COMMIT WORK"), s("COMMIT"), s("commit"), s("Commit Tran"), s("COMMIT TRANSACTION"), s("\tCOMMIT\r\n"),
        s("ROLLBACK WORK"), s("rollback"), s("RollBack Transaction"), s("\r\nROLLBACK WORK;"),
        s("ROLLBACK TO SAVEPOINT vora_statement"), s("BEGIN"), s("BEGIN TRAN"), s("begin transaction"),
        s("START TRANSACTION"), s("SAVE TRAN etape"), s("SAVE TRANSACTION etape"), s("SAVEPOINT etape"),
        s("RELEASE SAVEPOINT vora_statement"), s("END"), s("end work"), s("ABORT"),
        s("UPDATE RECTABLE SET NOM = NOM WHERE CLE = 2; COMMIT"), s("SELECT * FROM RECTABLE ;\n rollback work"),
    });
}

// A comment before the step hides nothing: the scanner reads it as white space.
TEST_P(RebuildScopeSql, TheCallBackCannotEndTheTransactionBehindAComment)
{
    if (xBlancsSimples(s("/* x */ A")) != s("A"))
        GTEST_SKIP() << "the SQL scanner does not read comments as white space";
    refuseesToutes({s("-- note\r\nCOMMIT"), s("/* fin */ ROLLBACK WORK"), s("/* a */\t-- b\nEND"),
                    s("UPDATE RECTABLE SET NOM = NOM WHERE CLE = 2; -- et\n commit")});
}
