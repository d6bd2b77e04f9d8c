// The main test form's "Finance VORA" tab, the conversion button of "Divers", its JuilletEnAout
// and the "Icone bouton" tab, pressed by name on the shown form over a small finance database
// made by creerBaseFinance on either engine.
#include "support/core/clics.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"

#include "core/souris.h"
#include "database/bases.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/valeurs.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "testharness/finance/basefinance.h"
#include "testharness/finance/cadre.h"
#include "testharness/frmTestLib.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTabBar>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// What Label2 showed while a script ran, and the pointer at each of its repaints.
class EspionEtat : public QObject {
public:
    QStringList textes;
    QList<int16_t> pointeurs;
    explicit EspionEtat(rt::Label& etiquette) : etiquette_(etiquette) { etiquette.widget()->installEventFilter(this); }
    ~EspionEtat() override { etiquette_.widget()->removeEventFilter(this); }
    EspionEtat(const EspionEtat&) = delete;
    EspionEtat& operator=(const EspionEtat&) = delete;

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The line emptied when a button starts is none of the button's statuses.
        if (e->type() == QEvent::Paint && !etiquette_.caption().isEmpty()) {
            textes << etiquette_.caption();
            pointeurs << xLIB_PointeurEcran();
        }
        return false;
    }

private:
    rt::Label& etiquette_;
};

class OngletsFinance : public DeuxMoteurs {
protected:
    QString emplacement;        // the finance database
    QString autreProduit;       // the other product's database, an embedded folder
    QTemporaryDir rapports;     // the report folder
    QTemporaryDir gestion;      // the clients' folders
    rt::FormShownHook avant = rt::setFormShownHook(nullptr);
    int arrets = 0;
    // The pointer when each message showed.
    QList<int16_t> pointeursMessages;
    rt::MsgBoxHandler boitesTest;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        ASSERT_TRUE(rapports.isValid());
        ASSERT_TRUE(gestion.isValid());
        valeursRegionales(s(","), s(" "));
        emplacement = creer(s("FINANCE"), {});
        autreProduit = creerBase(s("CAR"));
        if (serveur) {
            const adotest::PgEnv& env = adotest::PgEnv::get();
            reglage(s("UsagerParDefautBD"), env.value("PGUSER"));
            reglage(s("MotDePasseParDefautBD"), env.value("PGPASSWORD"));
        }
        remplir(emplacement, QString());
        remplir(autreProduit, s("CARCLI01"));
        for (const char* dossier : {"Ville de Lévis (101)", "Nouveau client (204)", "Divers"})
            ASSERT_TRUE(QDir(gestion.path()).mkdir(s(dossier)));
        reglage(s("RepertoireDonneesFinance"), emplacement);
        reglage(s("RepertoireRapportsFinance"), rapports.path());
        reglage(s("RepertoireFichiersAutreProduit"), autreProduit);
        reglage(s("TableClientsAutreProduit"), s("CARCLI01"));
        reglage(s("RepertoireClientsGestion"), gestion.path());
        reglage(s("FichierTravailContrat3Ans"), rapports.filePath(s("Contrat3Ans.txt")));
        reglage(s("FichierConversionSource"), rapports.filePath(s("dos.txt")));
        reglage(s("FichierConversionDestination"), rapports.filePath(s("ansi.txt")));
        finance::definirArretDeveloppeur([this] { ++arrets; });
        boitesTest = rt::setMsgBoxHandler(nullptr);
        rt::setMsgBoxHandler([this](const rt::MsgBoxCall& c) {
            pointeursMessages << xLIB_PointeurEcran();
            return boitesTest(c);
        });
    }

    void TearDown() override
    {
        rt::setMsgBoxHandler(boitesTest);
        rt::setFormShownHook(avant);
        frmTestLib::liberer();
        finance::definirArretDeveloppeur({});
        DeuxMoteurs::TearDown();
    }

    // Opens the database, makes the finance tables (and the other product's client table when
    // named) and closes it.
    void remplir(const QString& base, const QString& tableAutre)
    {
        const bool pervasive = base == autreProduit;
        ASSERT_EQ(pervasive ? ouvrir(s("PREP"), base) : ouvrirBase(s("PREP"), base), 0)
            << textes().join(u'\n').toStdString();
        ASSERT_EQ(finance::creerBaseFinance(tableAutre), 0) << textes().join(u'\n').toStdString();
        QString nom = s("PREP");
        LIB_FermerBD(nom);
        boites.clear();
    }

    // The form shown on the tab given.
    frmTestLib& forme(int16_t onglet)
    {
        frmTestLib& f = frmTestLib::instance();
        f.show();
        f.SSTab1->setTab(onglet);
        rt::DoEvents();
        boites.clear();
        pointeursMessages.clear();
        return f;
    }

    // What a press of a button showed: Label2's texts and the pointer at each of them.
    struct Appui {
        QStringList etats;
        QList<int16_t> pointeurs;
    };

    // Presses the button of that name on the form and checks its caption.
    Appui appuyer(frmTestLib& f, const char* nom, const char* caption)
    {
        auto* bouton = dynamic_cast<rt::CommandButton*>(f.control(s(nom)));
        EXPECT_NE(bouton, nullptr) << nom;
        if (!bouton)
            return {};
        EXPECT_EQ(bouton->caption(), s(caption)) << nom;
        EXPECT_TRUE(bouton->widget()->isVisible()) << nom << " is on the tab shown";
        EspionEtat espion(*f.Label2);
        test::cliquer(bouton);
        EXPECT_EQ(xLIB_PointeurEcran(), 0) << nom << ": the pointer is restored";
        EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0) << nom << ": its databases are closed";
        return {espion.textes, espion.pointeurs};
    }

    QString rapport(const char* nom) const { return rapports.filePath(s(nom)); }

    // An amount as the engine reads it back: the server drops the decimals of a round one.
    QString montant(const char* valeur) const { return serveur ? s(valeur) : s(valeur) + s(".00"); }

    // Rows of a statement on the finance database, fields trimmed and joined by "|".
    QStringList lire(const QString& sql)
    {
        QStringList l;
        EXPECT_EQ(ouvrirBase(s("LIRE"), emplacement), 0);
        int16_t req = REQNULL;
        if (LIB_OuvrirSQL(req, sql, true, SQL_LECTURE) == 0) {
            const int n = LIB_InfoReq(req, s("NBCHAMPS")).toInt();
            for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT)) {
                QStringList champs;
                for (int i = 0; i < n; ++i)
                    champs << LIB_Champ(req, i).trimmed();
                l << champs.join(u'|');
            }
            LIB_FermerSQL(req);
        }
        QString nom = s("LIRE");
        LIB_FermerBD(nom);
        return l;
    }
};

} // namespace


INSTANTIATE_TEST_SUITE_P(Moteurs, OngletsFinance, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// Each report button writes its file in the report folder and names it in its message, with
// the hourglass while it reads and the status line showing the row read.
TEST_P(OngletsFinance, ReportButtonsWriteTheirFileAndSayWhere)
{
    reglage(s("StatFinVORACategClient.Libelle0"), s("Municipalités"));
    reglage(s("StatFinVORACategClient.Libelle1"), s("Scolaire"));
    const QString tirets(100, u'-');
    const struct {
        const char* bouton;
        const char* caption;
        const char* fichier;
        QStringList debut;   // the file's first lines
        QStringList fin;     // and its last ones (totals)
        const char* premierEtat;
        const char* dernierEtat;
    } cas[] = {
        {"Command10", "Statistique Finance VORA", "VORA_StatClient2005.txt",
         {s("Mois 1\t") + s("1 200,00").rightJustified(20), s("Mois 2\t") + s("0,00").rightJustified(20),
          s("Mois 3\t") + s("-300,00").rightJustified(20)},
         {s("Mois 12\t") + s("600,00").rightJustified(20), QString(), s("Total\t") + s("1 500,00").rightJustified(20)},
         "10000101 - 1001", "10000102 - 1007"},
        {"Command11", "Facture/Mois VORA", "VORA Facture Janvier 2004.txt",
         {QString(100, u'='),
          s("1002..10000101..") + s("Ville de Lévis").leftJustified(30) + s("..15/01/2004..") + montant("800")
              + s(" Recurrent : Non   "),
          s("1..ABC        FOR..") + montant("500") + s("..Formation janvier 2004"),
          s("2..ABC        DA0..") + montant("300") + s("..Soutien première année"), tirets,
          s("    --> 1001..10000101..") + s("Ville de Lévis").leftJustified(30) + s("..15/11/2003..") + montant("1500")
              + s(" Recurrent : Oui   "),
          s("    --> 1..ABC        DA3..") + montant("1500") + u'[' + montant("1500") + s("]..Droits d'utilisation 2003-2004"),
          s("    --> ") + tirets},
         {s("ERREUR Recurrent : Oui     1003..10000102..") + s("Commission scolaire des Rives").leftJustified(30)
              + s("..20/01/2004..") + montant("250"),
          tirets},
         "1002", "Fin"},
        {"Command24", "Facture/Année VORA", "VORA Facture année 2004.txt",
         {s("10000101 ") + s("Ville de Lévis").leftJustified(30), QString(),
          s("          20040115 ABC        FOR ") + montant("500").rightJustified(10) + s(" Formation janvier 2004"),
          s("          20040115 ABC        DA0 ") + montant("300").rightJustified(10) + s(" Soutien première année"),
          s("          ") + QString(50, u'-'),
          s("          20041201 PSQL       DEV ") + montant("600").rightJustified(10) + s(" Licence Pervasive"),
          QString(70, u'-')},
         {s("          20041115 XYZ        DEV ") + montant("200").rightJustified(10) + s(" Développement d'un rapport"),
          QString(70, u'-'), s("10000103 ") + s("Régie intermunicipale").leftJustified(30),
          s("******** Client inactif avec factures *************"), QString(70, u'-')},
         "10000101", "Fin"},
        {"Command23", "StatFinVORA", "VORA Stat Année 2003.txt",
         {s("Autre            $0,00 "), s("Droits           $1 000,00 "), s("   XYZ $1 000,00 "),
          s("Formation        $0,00 "), s("Développement    $200,00 "), s("   PSQ $600,00 "), s("   XYZ $200,00 ")},
         {s("Pervasive        $600,00 "), s("Sup. 1ère année  $0,00 "), s("Total            $1 800,00 ")},
         "1005", "1004"},
        {"Command30", "StatFinVORACategClient", "VORA Stat Categ client Année 2005.txt",
         {s("Municipalités    $0,00 "), s("Scolaire         $1 000,00 "), s("   XYZ $1 000,00 ")},
         {s("Total            $1 800,00 ")}, "1005", "1004"},
        {"Command19", "StatFinVORAclient", "VORA Stat client 2004.txt",
         {s("10000101;Ville de Lévis;") + montant("1500"), s("10000103;Régie intermunicipale;") + montant("400")},
         {},
         "10000101", "10000103"},
    };
    frmTestLib& f = forme(2);
    for (const auto& c : cas) {
        SCOPED_TRACE(c.bouton);
        boites.clear();
        pointeursMessages.clear();
        const Appui a = appuyer(f, c.bouton, c.caption);
        const QString chemin = rapport(c.fichier);
        EXPECT_EQ(textes(), QStringList{s("Fichier généré : ") + chemin});
        EXPECT_EQ(pointeursMessages, QList<int16_t>{1}) << "the box shows the arrow";
        const QStringList l = lignes(chemin);
        ASSERT_GE(l.size(), c.debut.size() + c.fin.size());
        EXPECT_EQ(l.mid(0, c.debut.size()), c.debut);
        EXPECT_EQ(l.mid(l.size() - c.fin.size()), c.fin);
        ASSERT_FALSE(a.etats.isEmpty());
        EXPECT_EQ(a.etats.first(), s(c.premierEtat));
        EXPECT_EQ(f.Label2->caption(), s(c.dernierEtat));
        EXPECT_EQ(a.pointeurs.first(), 11) << "the hourglass while it reads";
    }
    // The public method: no button, the same frame.
    boites.clear();
    EspionEtat espion(*f.Label2);
    f.JuilletEnAout();
    const QString chemin = rapport("VORA Facture Juillet en Aout.txt");
    EXPECT_EQ(textes(), QStringList{s("Fichier généré : ") + chemin + s("\r\n1")});
    EXPECT_EQ(lignes(chemin), QStringList{s("10000101..901..1..Soutien Juillet 2001")});
    EXPECT_EQ(espion.textes.value(0), s("901"));
    EXPECT_EQ(espion.pointeurs.value(0), 11);
    EXPECT_EQ(f.Label2->caption(), s("Fin"));
    EXPECT_EQ(xLIB_PointeurEcran(), 0);
}

// The fix-ups: one counts and says so, the others rewrite their rows and say nothing.
TEST_P(OngletsFinance, FixUpButtonsRewriteTheirRows)
{
    frmTestLib& f = forme(2);
    Appui a = appuyer(f, "Command17", "Générer le champ recursive");
    EXPECT_EQ(textes(), QStringList{s("NbModif = 1")});
    EXPECT_EQ(a.etats, QStringList{s("1004")});
    EXPECT_EQ(a.pointeurs, QList<int16_t>{11});

    boites.clear();
    a = appuyer(f, "Command31", "Générer - Contrat 3 ans Terminé");
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(f.Label2->caption(), s("Terminé"));
    EXPECT_EQ(QFileInfo(rapport("Contrat3Ans.txt")).size(), 0) << "its work file is made and left empty";
    // A long text is read with all its row's columns.
    EXPECT_EQ(lire(s("SELECT * FROM QWDFAC02 WHERE NOFACTCR >= 1007 ORDER BY QWDFAC02_P")),
              (QStringList{s("1007|1|XYZ        DA3|") + montant("900") + s("|CONTRAT DE 3 ANS TERMINÉ : Droits 2004-2007"),
                           s("1008|1|ABC        FOR|") + montant("300") + s("|Formation annulée")}));
    EXPECT_EQ(lire(s("SELECT * FROM QWDFAC02 WHERE NOFACTCR = 1004 AND NOITEMFACTCR = 1")),
              QStringList{s("1004|1|XYZ        DA3|") + montant("1000") + s("|Droits 2005\r\nrenouvellement")})
        << "a settled invoice keeps its items";
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();

    boites.clear();
    a = appuyer(f, "Command32", "GenererReference1");
    EXPECT_TRUE(textes().isEmpty());
    EXPECT_EQ(a.etats.first(), s("1004"));
    EXPECT_EQ(f.Label2->caption(), s("Terminé"));
    EXPECT_EQ(lire(s("SELECT NOFACTCR, REFERENCE1 FROM QWDFAC01 WHERE ANNEEFIN >= 2004 ORDER BY QWDFAC01_P")),
              (QStringList{s("1001|"), s("1002|"), s("1003|"), s("1004|01 2005"), s("1005|12 2004"), s("1006|"),
                           s("1007|03 2005"), s("1008|03 2005")}));

    f.Label2->setCaption(s("avant"));
    a = appuyer(f, "Command9", "Modifier Desc Poste Budg");
    EXPECT_TRUE(textes().isEmpty());
    EXPECT_EQ(f.Label2->caption(), QString()) << "it writes no status: the line left before is gone";
    EXPECT_EQ(lire(s("SELECT ANNEEFIN, POSTEBUD, DESCRIPTION, CATEGPOSTEBUD FROM QWCPOS01 ORDER BY QWCPOS01_P")),
              (QStringList{s("2003|100100|Salaires|SAL"), s("2004|100100|Salaires|SAL"), s("2004|200200|Nouveau poste|DIV")}));
    EXPECT_EQ(arrets, 0);
}

// The client lists: the export for the other product and the two checks, each naming its file;
// "CreerRepertoire" is the developer's stop and nothing else.
TEST_P(OngletsFinance, ClientListButtonsWriteTheirFiles)
{
    frmTestLib& f = forme(2);
    Appui a = appuyer(f, "Command15", "Export pour CAR");
    EXPECT_EQ(textes(), QStringList{s("Fichier généré : ") + QDir(autreProduit).filePath(s("Client.txt"))});
    EXPECT_EQ(a.etats, (QStringList{s("10000101"), s("10000102")}));
    QFile exportation(QDir(autreProduit).filePath(s("Client.txt")));
    ASSERT_TRUE(exportation.open(QIODevice::ReadOnly));
    // The names, city and phone in the DOS code page (é is 0x82 there).
    EXPECT_EQ(exportation.readAll(),
              QByteArray("10000101   Ville de L\x82vis") + QByteArray(16, ' ') + QByteArray("L\x82vis") + QByteArray(15, ' ')
                  + QByteArray("4185550101") + QByteArray(10, ' ') + "\r\n" + "10000102   Commission scolaire des Rives "
                  + QByteArray(40, ' ') + "\r\n");

    boites.clear();
    a = appuyer(f, "Command35", "Vérifier CAR - REP GESTION");
    EXPECT_EQ(textes(), QStringList{s("Fichier généré : ") + rapport("ClientVORA.txt")});
    EXPECT_EQ(lignes(rapport("ClientVORA.txt")),
              (QStringList{s("INSTALCLICAR 10000101 Ville de Lévis (101)"), s("INSTAL       10000204 Nouveau client (204)"),
                           s("INSTAL        Divers"),
                           s("      CLICAR ") + s("Commission scolaire des Rives").leftJustified(30) + s(" 10000102")}));
    EXPECT_EQ(a.etats, (QStringList{s("10000101"), s("10000102")}));

    boites.clear();
    a = appuyer(f, "Command37", "Vérifier CAR - DOSSIER INST.");
    EXPECT_EQ(textes(), QStringList{s("Fichier généré : ") + rapport("ClientVORA.txt")});
    EXPECT_EQ(lignes(rapport("ClientVORA.txt")),
              (QStringList{s("INSTALCLICAR 10000101 1 VILLE DE LEVIS"), s("INSTAL       10000104 2 MUNICIPALITE DE SAINT-HENRI"),
                           s("      CLICAR ") + s("Commission scolaire des Rives").leftJustified(30) + s(" 10000102")}));
    EXPECT_EQ(a.etats.first(), s("10000101 1"));

    EXPECT_EQ(arrets, 0);
    boites.clear();
    a = appuyer(f, "Command38", "CreerRepertoire");
    EXPECT_EQ(arrets, 1);
    EXPECT_TRUE(a.etats.isEmpty());
    EXPECT_TRUE(textes().isEmpty());
}

// "Divers": the conversion of a DOS text file into the Windows code page, named once written.
TEST_P(OngletsFinance, DiversConvertsADosTextFile)
{
    {
        QFile dos(rapport("dos.txt"));
        ASSERT_TRUE(dos.open(QIODevice::WriteOnly));
        dos.write("Caf\x82 cr\x8Ame\r\n\x85 la ligne\r\n");
    }
    frmTestLib& f = forme(6);
    const Appui a = appuyer(f, "Command36", "Conv. Fichiers Ascii en ANSI");
    EXPECT_EQ(textes(), QStringList{s("Fichier généré : ") + rapport("ansi.txt")});
    EXPECT_TRUE(a.etats.isEmpty());
    QFile ansi(rapport("ansi.txt"));
    ASSERT_TRUE(ansi.open(QIODevice::ReadOnly));
    EXPECT_EQ(ansi.readAll(), QByteArray("Caf\xE9 cr\xE8me\r\n\xE0 la ligne\r\n"));
}

// The finance tables are made once: a second call leaves them and their rows as they are.
TEST_P(OngletsFinance, TheFinanceTablesAreMadeOnce)
{
    ASSERT_EQ(ouvrirBase(s("PREP"), emplacement), 0);
    ASSERT_EQ(LIB_ExecSQL(s("DELETE FROM QWDCLI01 WHERE NOCLIENT = 10000103"), true, false, false), 0);
    EXPECT_EQ(finance::creerBaseFinance(), 0);
    EXPECT_EQ(finance::creerBaseFinance(s("nom; DROP TABLE QWDCLI01")), -1);
    QString nom = s("PREP");
    LIB_FermerBD(nom);
    EXPECT_TRUE(textes().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(lire(s("SELECT NOCLIENT, ACTIF FROM QWDCLI01 ORDER BY QWDCLI01_P")),
              (QStringList{s("10000101|-1"), s("10000102|-1")}));
    EXPECT_EQ(lire(s("SELECT NOFACTCR FROM QWDFAC01 ORDER BY QWDFAC01_P")).size(), 9);
}

namespace {

// The form alone, for its tab without a script.
class OngletIcones : public MoteurReel {
protected:
    void TearDown() override
    {
        frmTestLib::liberer();
        MoteurReel::TearDown();
    }
};

} // namespace

// "Icone bouton": a frame of 22 buttons captioned with the library's two-letter codes, which
// its preparation of the form turns into pictures (texts for PI and VP). The frame stays
// disabled until the user double-clicks the tab, yet its buttons look the same either way;
// once it is enabled every button takes the click, and none does anything with it.
TEST_F(OngletIcones, TwentyTwoCodedButtonsWithoutHandlers)
{
    frmTestLib& f = frmTestLib::instance();
    f.show();
    QTabBar* onglets = f.SSTab1->tabBar();
    const QPointF onglet = QRectF(onglets->tabRect(3)).center();
    test::cliquerA(onglets, onglet);
    ASSERT_EQ(f.SSTab1->tab(), 3);
    ASSERT_NE(f.fraIconeBouton, nullptr);
    EXPECT_TRUE(f.fraIconeBouton->widget()->isVisible());
    const QList<rt::Control*> boutons = f.controlArray(s("cmdIcone"));
    ASSERT_EQ(boutons.size(), 22);
    const QStringList codes = {s("FG"), s("FD"), s("FB"), s("FH"), s("RE"), s("IM"), s("IN"), s("CO"), s("PI"), s("VP"), s("GR"),
                               s("PP"), s("PR"), s("PS"), s("DP"), s("SE"), s("S0"), s("S9"), s("FG"), s("FD"), s("FB"), s("FH")};
    int cliques = 0;
    for (rt::Control* b : boutons) {
        QObject::connect(static_cast<QAbstractButton*>(b->widget()), &QAbstractButton::clicked, [&cliques] { ++cliques; });
    }

    // Disabled: the clicks go nowhere.
    EXPECT_FALSE(f.fraIconeBouton->enabled());
    for (rt::Control* b : boutons)
        test::cliquer(b);
    EXPECT_EQ(cliques, 0);

    test::doubleCliquerA(onglets, onglet);
    ASSERT_TRUE(f.fraIconeBouton->enabled());
    f.Label2->setCaption(s("avant"));
    const QList<rt::Form*> fenetres = rt::Forms();
    for (qsizetype i = 0; i < boutons.size(); ++i) {
        auto* b = dynamic_cast<rt::CommandButton*>(boutons[i]);
        ASSERT_NE(b, nullptr);
        SCOPED_TRACE(codes[i].toStdString());
        EXPECT_EQ(b->index(), i);
        EXPECT_TRUE(f.fraIconeBouton->widget()->isAncestorOf(b->widget()));
        EXPECT_TRUE(test::entierementVisible(b, b->widget()->height()));
        if (codes[i] == u"PI" || codes[i] == u"VP") {
            EXPECT_EQ(b->caption(), codes[i] == u"PI" ? s("(+)") : s("..."));
            EXPECT_EQ(b->style(), rt::vbButtonStandard);
        } else {
            EXPECT_EQ(b->caption(), QString());
            EXPECT_EQ(b->style(), rt::vbButtonGraphical);
            ASSERT_FALSE(b->picture().isNull());
            // The whole picture inside the button's face.
            const QSize image = b->picture().deviceIndependentSize().toSize();
            EXPECT_LE(image.width(), b->widget()->width() - 4);
            EXPECT_LE(image.height(), b->widget()->height() - 4);
        }
        test::cliquer(b);
        EXPECT_EQ(cliques, i + 1) << "the click reached the button";
    }
    EXPECT_TRUE(boites.calls().isEmpty());
    EXPECT_EQ(f.Label2->caption(), s("avant"));
    EXPECT_EQ(rt::Forms(), fenetres);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}
