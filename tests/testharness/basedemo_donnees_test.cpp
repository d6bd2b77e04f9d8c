// What the demo holds for the test program's buttons: its tables made by the one table
// builder on either engine (the users' names, the code tables of every product a button
// switches to, the report menu, the data model of every table), the upkeep's validation and
// rebuild of every table of the made demo, its report menu running a report by both roads,
// and the files and the other product's database beside it.
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "platform/printer/pdf.h"

#include "core/contexte.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/structure.h"
#include "database/valeurs.h"
#include "database/versions.h"
#include "database/moteur.h"
#include "dictionary/frmLIBGestionBD.h"
#include "messages/menuflexible.h"
#include "messages/rapportProduit.h"
#include "print/libimpri.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "testharness/demo/basedemo.h"
#include "testharness/demo/fichiersdemo.h"
#include "testharness/demo/tablesdemo.h"
#include "testharness/finance/cadre.h"
#include "testharness/finance/verifierclients.h"
#include "testharness/frmTestLib.h"
#include "winapi/codepage.h"
#include "support/chemins.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QThread>
#include <optional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The rows of a request, each row its fields (or the named ones) joined by "|", trimmed; empty
// when it does not open. A table with a variable-length field is read by "SELECT *" alone on
// the embedded engine, so its fields are picked by name.
QStringList rangees(const QString& sql, const QStringList& noms = {})
{
    QStringList l;
    int16_t req = REQNULL;
    if (LIB_OuvrirSQL(req, sql, true, SQL_LECTURE) != 0)
        return l;
    for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
        QStringList champs;
        for (const QString& nom : noms)
            champs << LIB_Champ(req, nom).trimmed();
        for (int i = 0; noms.isEmpty() && i < LIB_InfoReq(req, s("NBCHAMPS")).toInt(); ++i)
            champs << LIB_Champ(req, i).trimmed();
        l << champs.join(u'|');
    }
    LIB_FermerSQL(req);
    return l;
}

class TablesDemo : public DeuxMoteurs {};

} // namespace

INSTANTIATE_TEST_SUITE_P(Moteurs, TablesDemo, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(TablesDemo, OneBuilderMakesEveryTableWithItsRowsAndItsModel)
{
    ASSERT_EQ(ouvrirBase(s("DEMO"), creer(s("DEMO"), {})), 0) << textes().join(u'\n').toStdString();
    ASSERT_EQ(demo::CreerTablesDemo(), 0) << textes().join(u'\n').toStdString();

    // The about box's user, the lock tests' product, the report menu of the program's project.
    EXPECT_EQ(rangees(s("SELECT PRENOM, NOM, GROUPEUSAGER FROM ZUREDE01 WHERE USAGER = '0001'")),
              QStringList{s("Jorel|Vasquin|ADMIN")});
    EXPECT_EQ(rangees(s("SELECT VALEUR FROM JRVTAB01 WHERE LANGUE = 'FRA'")), QStringList{s("FRA")});
    EXPECT_EQ(rangees(s("SELECT TYPEMENU FROM VORPRO04 WHERE LOGICIEL = 'VOR' AND PROJETDEV = 'VORBAT' "
                       "AND CODEMENU = '03TROISIEME'")),
              QStringList{s("01")});
    EXPECT_EQ(rangees(s("SELECT NOSEQRAPP FROM VORRAP20 WHERE LOGICIEL = 'VOR'")), QStringList{s("13")});
    EXPECT_EQ(rangees(s("SELECT NOMCLIENT FROM QWDCLI01 WHERE NOCLIENT = 10000101")), QStringList{s("Ville de Lévis")});

    // Every table of the demo but the old archive has its entry in the data model, at the
    // version recorded for its software; the archive has none, and its row.
    const QStringList tables = demo::TablesBaseDemo();
    const QStringList horsModele = demo::tablesHorsModele();
    EXPECT_EQ(horsModele, QStringList{s("VORARC01")});
    for (const QString& table : horsModele) {
        EXPECT_TRUE(tables.contains(table)) << table.toStdString();
        EXPECT_EQ(rangees(s("SELECT * FROM %1").arg(table)).size(), 1) << table.toStdString();
        EXPECT_TRUE(rangees(s("SELECT * FROM VORSYS01 WHERE NOMTABLEBD = '%1'").arg(table), {s("LOGICIEL")}).isEmpty());
    }
    for (const QString& table : tables) {
        if (horsModele.contains(table))
            continue;
        SCOPED_TRACE(table.toStdString());
        const QString logiciel = demo::logicielTable(table);
        const QStringList modele = rangees(s("SELECT * FROM VORSYS01 WHERE LOGICIEL = '%1' AND NOMTABLEBD = '%2'")
                                               .arg(logiciel, table),
                                           {s("VERMAJEUR"), s("VERMINEUR"), s("VERREVISION"), s("REQUETE")});
        ASSERT_EQ(modele.size(), 1);
        EXPECT_TRUE(modele[0].startsWith(s("0005|0000|0007|CREATE TABLE ") + table + u' ')) << modele[0].toStdString();
        EXPECT_TRUE(modele[0].contains(s("CREATE UNIQUE INDEX ") + table + s("_P "))) << modele[0].toStdString();
    }

    // A second run finds every table and adds nothing.
    const QStringList avant = rangees(s("SELECT USAGER FROM ZUREDE01")) + rangees(s("SELECT * FROM VORSYS01"), {s("NOMTABLEBD")});
    EXPECT_EQ(avant.size(), 1 + tables.size() - horsModele.size() + 1) << "the user, every table of the model and DICNEW01";
    EXPECT_EQ(demo::CreerTablesDemo(), 0) << textes().join(u'\n').toStdString();
    EXPECT_EQ(rangees(s("SELECT USAGER FROM ZUREDE01")) + rangees(s("SELECT * FROM VORSYS01"), {s("NOMTABLEBD")}), avant);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// "Maximum de connexion" reads the field descriptions ordered by their mask, length,
// abbreviation and code table: the demo's description table holds every one of them.
TEST_P(TablesDemo, TheDescriptionsHoldWhatMaximumDeConnexionOrdersBy)
{
    ASSERT_EQ(ouvrirBase(s("DEMO"), creer(s("DEMO"), {})), 0) << textes().join(u'\n').toStdString();
    // The test database's own VORDES01 (made with the library's tables) lacks the length: the
    // demo's is made where there is none.
    ASSERT_EQ(LIB_ExecSQL(s("DROP TABLE VORDES01"), true, false, false), 0) << textes().join(u'\n').toStdString();
    ASSERT_EQ(demo::CreerTablesDemo(), 0) << textes().join(u'\n').toStdString();
    EXPECT_EQ(rangees(s("SELECT * FROM VORDES01 ORDER BY MASQUE, LONGUEURCHAMP,ABREVIATION, NOMTABLE"),
                      {s("NOMCHAMPBD"), s("LANGUE"), s("LONGUEURCHAMP")}),
              QStringList({s("VORBAT01|FRA|0"), s("LANGUE|ENG|3"), s("LANGUE|FRA|3"), s("DESCRIPTION|FRA|40")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// Whatever product and project the buttons leave, in any order, the report menu finds its
// items and each report its own entry: the menu of the program's own project lists the two
// reports, the others the export.
TEST_P(TablesDemo, EveryProductTheButtonsSwitchToHasItsMenuAndReports)
{
    const QString emplacement = creer(s("DEMO"), {});
    ASSERT_EQ(ouvrirBase(s("PREP"), emplacement), 0) << textes().join(u'\n').toStdString();
    ASSERT_EQ(demo::CreerTablesDemo(), 0) << textes().join(u'\n').toStdString();
    QString prep = s("PREP");
    LIB_FermerBD(prep);
    // Opened again, as the menu opens it: the indexes the report's reading orders by are known.
    ASSERT_EQ(ouvrirBase(s("DEMO"), emplacement), 0) << textes().join(u'\n').toStdString();
    for (const char* produit : {"VOR", "QWA", "KZD", "JRV"}) {
        SCOPED_TRACE(produit);
        for (const char* projet : {"VORBAT", "QWDFAC", "QWDCLI", "VORRAP"}) {
            SCOPED_TRACE(projet);
            const bool rapports = s(projet) == u"VORBAT";
            const QString menu = s("LOGICIEL = '%1' AND PROJETDEV = '%2' AND CODEMENU = '03TROISIEME'").arg(s(produit), s(projet));
            EXPECT_EQ(rangees(s("SELECT TYPEMENU FROM VORPRO04 WHERE LANGUE = 'FRA' AND ") + menu),
                      QStringList{rapports ? s("01") : s("02")});
            EXPECT_EQ(rangees(s("SELECT TYPERAPPORT, NOSEQRAPP FROM VORRAP15 WHERE ") + menu),
                      rapports ? QStringList({s("4|12"), s("4|13")}) : QStringList());
            EXPECT_EQ(rangees(s("SELECT TYPEEXPORT, CODEEXPORT FROM VOREXP02 WHERE ") + menu),
                      rapports ? QStringList() : QStringList({s("7|1")}));
        }
        for (const auto& [type, numero, titre] : {std::tuple{4, 12, "Bâtisses de l'organisme"},
                                                  std::tuple{4, 13, "Usagers et groupes"},
                                                  std::tuple{7, 1, "Liste des clients"}}) {
            const QString texte = xRAP_TexteRapport({s(produit), int16_t(type), numero, QString()}, s("1"));
            EXPECT_TRUE(texte.startsWith(s("Rapport %1,%2 (%3) : %4").arg(type).arg(numero).arg(s(produit), s(titre))))
                << texte.toStdString();
        }
        EXPECT_EQ(rangees(s("SELECT NOSEQRAPP FROM VORRAP20 WHERE LOGICIEL = '%1'").arg(s(produit))), QStringList{s("13")});
        EXPECT_EQ(rangees(s("SELECT USAGER FROM VORRAP12 WHERE LOGICIEL = '%1' AND NOSEQRAPP = 13").arg(s(produit))),
                  QStringList{s("0001")});
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

namespace {

// The demo made by the program's mode, with the settings scripts/run writes, opened as the
// upkeep buttons open it.
class DemoFaite : public BaseDeTest {
protected:
    QString dossier;   // the demo's location: its folder, or "folder;catalog;server" on the server

    void SetUp() override
    {
        BaseDeTest::SetUp();
        dossier = racine.filePath(s("demo-db")) + u'/';
        if (serveur) {
            loginInstallation();
            dossier = emplacementServeur(racine.filePath(s("demo-db")));
        }
        QString erreur;
        ASSERT_EQ(demo::CreerBaseDemo(dossier, erreur), 0) << erreur.toStdString();
        reglage(s("TableModules"), s("ZUR=VOR"));
    }

    void TearDown() override
    {
        frmLIBGestionBD::instance().UnloadForm();
        frmTestLib::liberer();
        BaseDeTest::TearDown();
    }

    // Opens the demo as the upkeep buttons open it, under the name "TEST".
    int16_t ouvrirTest()
    {
        ctx().CheminBD = dossier.section(u';', 0, 0);
        QString nom = s("TEST"), usager, motDePasse, emplacement = dossier, donnees = dossier, code, chemin;
        return LIB_OuvrirBD(nom, usager, motDePasse, emplacement, donnees, false, false, false, false, code, chemin);
    }

    // The tables of the engine's dictionary, as "Toute les tables" lists them.
    static QStringList tablesDuDictionnaire()
    {
        QStringList tables;
        for (const QString& t : rangees(xLIB_Moteur().requeteNomsTables()))
            if (!xLIB_EntreeVersions(t))
                tables << t;
        return tables;
    }

    // The result column of the journal's table lines ("<table padded to 15> <result>").
    QMap<QString, QString> resultats(const QString& journal, const QStringList& tables) const
    {
        QFile f(journal);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QMap<QString, QString> r;
        for (const QString& ligne : winapi::fromWindows1252(f.readAll()).split(s("\r\n"))) {
            const QString table = ligne.left(15).trimmed();
            if (tables.contains(table))
                r[table] = ligne.mid(16).trimmed();
        }
        return r;
    }
};

// The same demo made on either engine.
class DemoFaiteMoteurs : public DemoFaite, public ::testing::WithParamInterface<Moteur> {
protected:
    DemoFaiteMoteurs()
    {
        if (GetParam() == Moteur::Serveur && adotest::arreterSansPostgres())
            return;
    }
    void SetUp() override
    {
        serveur = GetParam() == Moteur::Serveur;
        DemoFaite::SetUp();
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Moteurs, DemoFaiteMoteurs, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(DemoFaiteMoteurs, TheUpkeepValidatesAndRebuildsEveryTable)
{
    ASSERT_EQ(ouvrirTest(), 0) << textes().join(u'\n').toStdString();
    QStringList tables = tablesDuDictionnaire();
    QStringList attendues = demo::TablesBaseDemo();
    attendues.sort();
    QStringList triees = tables;
    triees.sort();
    EXPECT_EQ(triees, attendues) << "the dictionary holds exactly the demo's tables";
    // The model describes every one but the old archive, which "Conversion" drops.
    for (const QString& table : demo::tablesHorsModele())
        tables.removeAll(table);

    const QString journal = racine.filePath(s("Conversion.Txt"));
    {
        frmLIBGestionBD& validation = frmLIBGestionBD::instance();
        ASSERT_TRUE(validation.LoadForm(false));
        EXPECT_EQ(validation.ValiderModelDeDonnee(tables.join(u','), journal), 0);
        for (const auto& [table, resultat] : resultats(journal, tables).asKeyValueRange())
            EXPECT_EQ(resultat, s("Ok")) << table.toStdString();
        EXPECT_EQ(resultats(journal, tables).size(), tables.size());
        // The unload destroys the instance: the rebuild takes a new one, as the buttons do.
        validation.UnloadForm();
    }

    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    EXPECT_EQ(f.Conversion(QString(), tables.join(u','), QString(), journal, nullptr, false), 0);
    const QMap<QString, QString> reconstruites = resultats(journal, tables);
    EXPECT_EQ(reconstruites.size(), tables.size());
    for (const auto& [table, resultat] : reconstruites.asKeyValueRange())
        EXPECT_TRUE(resultat.contains(s("Succès"))) << table.toStdString() << ": " << resultat.toStdString();

    // The rows are still there, the model still matches.
    EXPECT_EQ(rangees(s("SELECT PRENOM, NOM FROM ZUREDE01")), QStringList{s("Jorel|Vasquin")});
    EXPECT_EQ(rangees(s("SELECT CLE FROM VORBAT01")).size(), 3);
    EXPECT_EQ(f.ValiderModelDeDonnee(tables.join(u','), journal), 0);
    for (const auto& [table, resultat] : resultats(journal, tables).asKeyValueRange())
        EXPECT_EQ(resultat, s("Ok")) << table.toStdString();
    f.UnloadForm();

    // The next opening finds the indexes under the model's names.
    QString nom = s("TEST");
    LIB_FermerBD(nom);
    ASSERT_EQ(ouvrirTest(), 0) << textes().join(u'\n').toStdString();
    EXPECT_EQ(rangees(s("SELECT * FROM VORRAP15 WHERE LOGICIEL = 'VOR' ORDER BY VORRAP15_X1"), {s("NOSEQRAPP")}),
              QStringList({s("12"), s("13")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// The tables "Conversion" names: those it rebuilds are rebuilt, the old archive it deletes is
// dropped; the journal holds no status of the data layer.
TEST_P(DemoFaiteMoteurs, TheConversionButtonsTablesAreRebuiltAndItsOldTableDropped)
{
    ASSERT_EQ(ouvrirTest(), 0) << textes().join(u'\n').toStdString();
    const QString journal = racine.filePath(s("Conversion.Txt"));
    frmLIBGestionBD& f = frmLIBGestionBD::instance();
    ASSERT_TRUE(f.LoadForm(true));
    const QString liste = s("VORDDD01, VORBAN01,VORADR01,VORADR02, KWMELE01, KWMINE01, VORDES01, VORRAP30, KZDNOT02");
    EXPECT_EQ(f.Conversion(QString(), liste, s("VORARC01"), journal, nullptr, false), 0);
    QStringList tables{s("VORARC01")};
    for (const QString& t : liste.split(u','))
        tables << t.trimmed();
    const QMap<QString, QString> r = resultats(journal, tables);
    EXPECT_EQ(r.size(), tables.size());
    for (const auto& [table, resultat] : r.asKeyValueRange())
        EXPECT_TRUE(resultat.contains(s("Succès"))) << table.toStdString() << ": " << resultat.toStdString();
    QFile f2(journal);
    ASSERT_TRUE(f2.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f2.readAll().contains("Statut"));
    EXPECT_FALSE(tablesDuDictionnaire().contains(s("VORARC01")));
}

TEST_F(DemoFaite, TheReportMenuRunsAReportByEachRoad)
{
    // The report program beside the program with the library catalogues it speaks with, the
    // report libraries in the installation folder.
    ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORRAP32"), ctx().RepertoireApplication + s("VORRAP32.EXE")));
    for (const char* catalogue : {"Vuzuze50.FRA", "Vuzuze50.ENG"})
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_CATALOGUES_PROGRAMME") + u'/' + s(catalogue),
                                ctx().RepertoireApplication + s(catalogue)));
    const QString installation = racine.filePath(s("inst")) + u'/';
    ASSERT_TRUE(QDir().mkpath(installation));
    ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRL32"), installation + s("VORGRL32.DLL")));
    ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), installation + s("VORGRI32.DLL")));
    ctx().RepertoireInstallation = installation;
    const QString impression = racine.filePath(s("impression")) + u'/';
    ASSERT_TRUE(QDir().mkpath(impression));
    ctx().RepertoireImpression = impression;
    xIMP_PauseEntrePages(0);
    int apercus = 0;
    const test::PendantAffichage fermer([&apercus](rt::Form&) { ++apercus; }, s("frmImp"));

    // The program's own product and project, as "VOR_ChargeMenu" finds them at start; the
    // button loads the menu from the demo and closes it again, as the user presses it.
    ctx().PrefixeProduit = s("VOR");
    ctx().CodeProjet = s("VORBAT");
    ctx().CodeUsager = s("0001");
    ctx().NoStation = s("7");
    reglage(s("TestLib.BD.ChargerMenu"), dossier);
    frmTestLib& forme = frmTestLib::instance();
    forme.cmdChargerMenu->raiseClick();
    const QList<rt::Control*> items = forme.controlArray(s("mnuFlexible"));
    QStringList articles;
    for (rt::Control* c : items)
        articles << qobject_cast<rt::Menu*>(c)->caption();
    ASSERT_EQ(articles, QStringList({s("Bâtisses de l'organisme "), s("Usagers et groupes ")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();

    // The first by the report library, in the preview; the second by the report program (VORRAP20).
    items[0]->raiseClick();
    EXPECT_EQ(apercus, 1);
    // The program tells its user where the PDF is; nobody answers its box here: it goes to a trace.
    const QString trace = racine.filePath(s("trace")) + u'/';
    ASSERT_TRUE(QDir().mkpath(trace));
    qputenv("VORA_TRACE_RAPPORTS", trace.toUtf8());
    items[1]->raiseClick();
    qunsetenv("VORA_TRACE_RAPPORTS");
    QString texte, journal;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20000) {
        if (QFile::exists(impression + s("RAPVOR-4-13.PDF")))
            texte = QString::fromUtf8(
                testpdf::poppler(s("pdftotext"), {s("-layout"), impression + s("RAPVOR-4-13.PDF"), s("-")}).out);
        if (QFile f(trace + s("VORRAP32.LOG")); f.open(QIODevice::ReadOnly))
            journal = QString::fromUtf8(f.readAll());
        if (texte.contains(s("Usagers et groupes")) && journal.endsWith(u'\n'))
            break;
        QThread::msleep(50);
    }
    EXPECT_TRUE(texte.contains(s("Rapport 4,13 (VOR) : Usagers et groupes"))) << texte.toStdString();
    EXPECT_EQ(journal, s("Information : Fichier PDF / PDF file : ") + impression + s("RAPVOR-4-13.PDF\n"));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(DemoFaite, TheFilesAndTheOtherProductsDatabaseAreBesideIt)
{
    const QDir fichiers(dossier + s(demo::kDossierFichiers));
    EXPECT_GE(QDir(fichiers.filePath(s("Zip"))).entryList(QDir::Files).size(), 2) << "files to zip";
    QFile source(fichiers.filePath(s("Conversion/Source.txt")));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(source.readAll().contains("Ville de L\x82vis")) << "the DOS code page";
    for (const char* nom : {"Lettre.doc", "LET101.DOT", "Test.html", "Aide.htm", "Reference.htm", "Utilitaires.txt"})
        EXPECT_TRUE(fichiers.exists(s(nom))) << nom;
    // The print test form's pictures, in the format their names give.
    for (const char* nom : {"image1.bmp", "image2.bmp"}) {
        QImageReader lecteur(fichiers.filePath(s(nom)));
        EXPECT_EQ(lecteur.format(), QByteArray("bmp")) << nom;
        EXPECT_FALSE(lecteur.read().isNull()) << nom;
    }

    // The other product's principal clients, read as the installation check reads them: its
    // database holds its client table alone, so it opens without the library's requests.
    const finance::BaseFinance autre(dossier + s(demo::kDossierAutreProduit) + u'/');
    ASSERT_TRUE(autre.ouverte()) << textes().join(u'\n').toStdString();
    QStringList cles;
    for (const finance::LigneClient& l : finance::clientsAutreProduit(s(demo::kTableClientsAutreProduit), autre))
        cles << l.cle.trimmed();
    EXPECT_EQ(cles, QStringList({s("10000101"), s("10000104")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
