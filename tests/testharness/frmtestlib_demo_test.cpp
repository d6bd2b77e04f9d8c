// A new user's tour of the test program on its demo: the demo database made as the program's
// first start makes it ("--base-demo"), the settings filled by the same script as scripts/run,
// the program's catalogues and user as its entry routine sets them, then every button of every
// tab of the main test window pressed by name, tab after tab, each box answered with its
// default button and each window it opens closed again. No button may find no database, show a
// data-layer status or a missing text, or end the program unless it is meant to; the few that
// need what the demo cannot give say what is missing.
#include "support/core/clics.h"
#include "support/core/dialogues.h"
#include "support/database/moteur.h"
#include "platform/printer/pdf.h"
#include "support/runtime/horloge.h"

#include "core/contexte.h"
#include "core/frmApropos.h"
#include "core/systeme.h"
#include "print/printfile.h"
#include "runtime/commondialog.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/system.h"
#include "runtime/tabcontrol.h"
#include "testharness/demo/basedemo.h"
#include "testharness/entree.h"
#include "testharness/frmSTMPMail.h"
#include "testharness/demo/tablesdemo.h"
#include "testharness/frmTestControles.h"
#include "testharness/frmTestImp.h"
#include "testharness/frmTestLib.h"
#include "testharness/testlib/reglagestestlib.h"
#include "word/enregistreur.h"
#include "support/chemins.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTabBar>
#include <QThread>
#include <QTimer>
#include <map>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// What a button does on the demo.
enum class Issue {
    Resultat, // its result, or a message of its own; nothing the checks below refuse
    Manque,   // a message naming the setting or server the demo cannot give
    Fin,      // ends the program, as it is meant to
    Rien,     // has no handler at all: no box, no window, the status line unchanged
};

struct Attendu {
    Issue issue = Issue::Resultat;
    // A text one of its boxes shows (what is missing, or the file it wrote), when given.
    const char* boite = nullptr;
    // The start of its text on the status line, when given.
    const char* etat = nullptr;
    // A window it shows, when given.
    const char* fenetre = nullptr;
    // Its box `boite` is a status of the data layer that it asks for on purpose.
    bool statutVoulu = false;
};

// The buttons whose answer the tour checks beyond the common rules. Every other button of the
// window must give its result with no message naming a missing setting.
const std::map<QString, Attendu>& particuliers()
{
    static const std::map<QString, Attendu> m = {
        // No SQL Server in the demo: the settings that name one are empty, and said so.
        {s("cmdMaxConnect"), {Issue::Manque, "TestLib.ADO.Serveur"}},
        {s("Command8"), {Issue::Manque, "TestLib.ADO.Serveur"}},
        // Ends the program whether its database opened or not.
        {s("Command18"), {Issue::Fin, "TestLib.ADO.Emplacement"}},
        // The folder script: the program's end and nothing else.
        {s("Command38"), {Issue::Fin}},
        // The demo holds no clients' folders: the check names the key and stops there.
        {s("Command35"), {Issue::Manque, "RepertoireClientsGestion"}},
        // Their form gives them no handler.
        {s("cmdInitInstallation"), {Issue::Rien}},
        {s("cmdIcone"), {Issue::Rien}},
        // Buttons that drive nothing visible: the status line says what they did.
        {s("cmdDeCompression"), {Issue::Resultat, nullptr, "UnZip : aucune action"}},
        {s("cmdInfoSys"), {Issue::Resultat, nullptr, "InfoSys : aucune action"}},
        {s("Command34"), {Issue::Resultat, nullptr, "LireFichiertexte : aucune action"}},
        {s("cmdLIBDir"), {Issue::Resultat, nullptr, "LIB_Dir : "}},
        // It reads an integer key with a text on purpose: the substitution refuses it.
        {s("cmdLIBLire"), {Issue::Resultat, "Valeur=aaaaa~", "LIB_LireSQL = 221", nullptr, true}},
        // The windows they open.
        {s("cmdFrmLibAcces"), {Issue::Resultat, "MotDePasseValide =", nullptr, "frmAutoriserAcces"}},
        {s("cmdfrmMessage"), {Issue::Resultat, nullptr, nullptr, "frmMessages"}},
        {s("cmdSelection"), {Issue::Resultat, nullptr, nullptr, "frmSelectionner"}},
        {s("cmdTestControles"), {Issue::Resultat, nullptr, nullptr, "frmTestControles"}},
        {s("cmdtestCouriel"), {Issue::Resultat, nullptr, nullptr, "frmSTMPMail"}},
        {s("cmdtestDePanel"), {Issue::Resultat, nullptr, nullptr, "Form1"}},
        {s("cmdTesterSecurite"), {Issue::Resultat, nullptr, nullptr, "frmTesterSecurite"}},
        {s("cmdTestImp"), {Issue::Resultat, nullptr, nullptr, "frmTestImp"}},
        {s("Command1"), {Issue::Resultat, nullptr, nullptr, "frmApropos"}},
        // The lock tests pause, the queue test shows its queue.
        {s("Command12"), {Issue::Resultat, "Pause"}},
        {s("Command25"), {Issue::Resultat, "Pause"}},
        {s("Command26"), {Issue::Resultat, "Pause"}},
        {s("Command39"), {Issue::Resultat, "Pause Lock"}},
        {s("Command40"), {Issue::Resultat, "Pause UnLock"}},
        {s("Command27"), {Issue::Resultat, "TEST1"}},
        {s("Command28"), {Issue::Resultat, "TEST1"}},
        {s("cmdCreerTab"), {Issue::Resultat, "0 Succès"}},
        {s("cmdTestChargeSqlServer"), {Issue::Resultat, "requetes = "}},
        // The reports and lists name the file they wrote.
        {s("Command10"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command11"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command24"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command23"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command30"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command19"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command15"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command37"), {Issue::Resultat, "Fichier généré : "}},
        {s("Command36"), {Issue::Resultat, "Fichier généré : "}},
    };
    return m;
}

// What no box may say: the demo's database not found, a status of the data layer, a text
// missing from the catalogues, a report that could not run.
QString refus(const rt::MsgBoxCall& b)
{
    if (b.prompt.contains(s("Base de données inexistante")) || b.prompt.contains(s("Database not found")))
        return s("base introuvable");
    if (b.prompt.contains(s("Statut = ")) || b.title.contains(s("LIBBD110")))
        return s("statut de la couche de données");
    if (b.title.contains(s("xLIB_GestionEntete")))
        return s("texte absent du catalogue");
    if (b.prompt.startsWith(s("RAP_ExecuterRapport")))
        return s("rapport non exécuté");
    if (b.prompt.startsWith(s("Image non chargée")))
        return s("image absente");
    return {};
}

// A box naming a setting of VORA.INI that is empty.
bool nommeUnReglage(const rt::MsgBoxCall& b)
{
    return b.prompt.contains(s("VORA.INI"));
}

// What one press showed.
struct Effet {
    bool fini = false;
    QList<rt::MsgBoxCall> boites;
    QString etat;
    QStringList fenetres;
};

class TourDemo : public MoteurReel {
protected:
    QString demo;
    QString home;
    QString impression;
    QByteArray ancienHome;
    rt::FormShownHook avant;
    QStringList ouverts; // what the desktop was asked to open
    OuvreurBureau ouvreurAvant;
    QStringList montrees; // the windows shown since the last press
    QString usagerAPropos; // the user line of the last about box
    int cheminsVorche01 = -1; // the paths "Test controles" lists from VORCHE01
    // A Qt dialog that no scripted handler answers would hold the tour for ever: it is
    // refused and closed.
    QTimer garde;

    void SetUp() override
    {
        MoteurReel::SetUp();
        // The user's documents (the print folder and the buttons' own files) lie in a home of
        // the test's own.
        home = racine.filePath(s("home"));
        ASSERT_TRUE(QDir().mkpath(home + s("/Documents")));
        ancienHome = qgetenv("HOME");
        qputenv("HOME", home.toUtf8());
        demo = racine.filePath(s("demo-db"));
        // The program's first start: its mode, then the script that points the settings at it.
        ctx().PrefixeProduit.clear();
        ASSERT_EQ(demo::ModeBaseDemo(demo), 0);
        for (const char* partie : {"database", "files"}) {
            QProcess script;
            script.start(s("/usr/bin/python3"), {test::chemin("VORA_SOURCE_DIR") + s("/scripts/fixtures/demo_settings.py"), s(partie),
                                                 s("--settings"), windows() + s("/VORA.INI"), s("--folder"), demo});
            ASSERT_TRUE(script.waitForFinished(60000));
            ASSERT_EQ(script.exitCode(), 0) << script.readAllStandardError().toStdString();
        }
        demarrerCommeLeProgramme();
        boites.clear();
        ouvreurAvant = installerOuvreurBureau([this](const QString& f, const QString&) {
            ouverts << f;
            return QFileInfo::exists(f) ? 42 : 2;
        });
        garde.setInterval(500);
        QObject::connect(&garde, &QTimer::timeout, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "a dialog nothing answers: " << d->metaObject()->className() << " \""
                              << d->windowTitle().toStdString() << '"';
                d->reject();
            }
        });
        garde.start();
        // Every window a button opens is closed once shown, as a user would close it; the
        // panels that run their job while they show are left to finish it.
        avant = rt::setFormShownHook([this](rt::Form& form) {
            // The test window itself stays: its buttons are the tour.
            if (form.name() == u"frmTestLib")
                return;
            montrees << form.name();
            if (form.name() == u"frmFlood" || form.name() == u"frmCompression" || form.name() == u"frmCompressionUnZIP")
                return;
            test::attendreActive(form);
            rt::DoEvents();
            if (auto* apropos = dynamic_cast<frmApropos*>(&form))
                usagerAPropos = apropos->lblInfo(4)->caption();
            if (auto* controles = dynamic_cast<frmTestControles*>(&form))
                cheminsVorche01 = controles->cboChe01->listCount();
            // The print test form prints its document to the preview, pictures and all.
            if (auto* imp = dynamic_cast<frmTestImp*>(&form)) {
                imp->chkEcran->setValue(rt::vbChecked);
                imp->cmdImprimer->raiseClick();
            }
            if (form.visible())
                form.window()->close();
            // A window that refuses its close box closes by its own button, as its user would.
            if (form.visible() && form.name() == u"Form1")
                dynamic_cast<rt::CommandButton&>(*form.control(s("Command1"))).raiseClick();
            if (form.visible()) {
                ADD_FAILURE() << "a window the tour cannot close: " << form.name().toStdString();
                form.hide();
            }
        });
    }

    // What the program's entry routine does before it shows the window (its catalogues, its
    // product, project and user); and what scripts/run puts beside it: the report program and
    // the report libraries in the application folder, the libraries in the installation folder.
    void demarrerCommeLeProgramme()
    {
        DemarrerProgramme(test::chemin("VORA_CATALOGUES_PROGRAMME") + u'/');
        ContexteLibrairie& c = ctx();
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORRAP32"), c.RepertoireApplication + s("VORRAP32.EXE")));
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRL32"), c.RepertoireApplication + s("VORGRL32.DLL")));
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), c.RepertoireApplication + s("VORGRI32.DLL")));
        for (const char* catalogue : {"Vuzuze50.FRA", "Vuzuze50.ENG"}) // the report program speaks with them
            ASSERT_TRUE(QFile::copy(test::chemin("VORA_CATALOGUES_PROGRAMME") + u'/' + s(catalogue),
                                    c.RepertoireApplication + s(catalogue)));
        const QString installation = racine.filePath(s("inst")) + u'/';
        ASSERT_TRUE(QDir().mkpath(installation));
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRL32"), installation + s("VORGRL32.DLL")));
        ASSERT_TRUE(QFile::copy(test::chemin("VORA_VORGRI32"), installation + s("VORGRI32.DLL")));
        c.RepertoireInstallation = installation;
        impression = home + s("/Documents/VORA/Impressions/");
    }

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        installerOuvreurBureau(ouvreurAvant);
        frmSTMPMail::liberer();
        frmTestLib::liberer();
        qputenv("HOME", ancienHome);
        MoteurReel::TearDown();
    }

    static frmTestLib& forme()
    {
        frmTestLib& f = frmTestLib::instance();
        f.show();
        rt::DoEvents();
        return f;
    }

    // Shows a tab as its user does on this window: a click on the tab, then a double click,
    // which switches the page's frames on (and those of the other pages off).
    static void montrerOnglet(frmTestLib& f, int16_t onglet)
    {
        QTabBar* barre = f.SSTab1->tabBar();
        const QPointF centre = QRectF(barre->tabRect(onglet)).center();
        test::cliquerA(barre, centre);
        test::doubleCliquerA(barre, centre);
        ASSERT_EQ(f.SSTab1->tab(), onglet);
    }

    // Why a user cannot press the button with the mouse where the window shows it: empty when
    // he can. The button's own flags are not enough: its frame, its page and the window must
    // show it and let it act, inside the window, with nothing lying over its middle.
    static QString horsDePortee(const frmTestLib& f, const rt::CommandButton& b)
    {
        const QWidget* w = b.widget();
        if (!w->isVisible())
            return s("hidden (itself or a container)");
        if (!w->isEnabled())
            return s("disabled (itself or a container)");
        const QRect place(w->mapTo(w->window(), QPoint(0, 0)), w->size());
        if (!f.window()->rect().contains(place.center()))
            return s("outside the window");
        const QWidget* touche = f.window()->childAt(place.center());
        if (touche != w && !w->isAncestorOf(touche))
            return s("covered by ") + QString::fromLatin1(touche ? touche->metaObject()->className() : "nothing");
        return {};
    }

    // The buttons of one tab, directly on it or inside one of its frames, in the window's tab
    // order (the window's own below the tabs left out), with the tab shown as its user shows
    // it. A tab's controls belong to it by the page the tab control records, not by what
    // shows: the buttons of a frame have the frame as their container.
    static QList<rt::CommandButton*> boutonsDe(frmTestLib& f, int16_t onglet)
    {
        QList<rt::CommandButton*> l;
        montrerOnglet(f, onglet);
        for (rt::Control* c : f.tabOrder()) {
            auto* b = dynamic_cast<rt::CommandButton*>(c);
            if (!b)
                continue;
            const rt::Control* surOnglet = b;
            while (surOnglet->container() && surOnglet->container() != f.SSTab1)
                surOnglet = surOnglet->container();
            if (surOnglet->container() == f.SSTab1 && f.SSTab1->pageOf(*surOnglet) == onglet)
                l << b;
        }
        return l;
    }

    // Presses a control and keeps what it showed; the program's end, when it comes, is caught.
    Effet appuyer(rt::Control& c, const frmTestLib& f)
    {
        boites.clear();
        montrees.clear();
        Effet e;
        const QString etatAvant = f.Label2->caption();
        try {
            c.raiseClick();
        } catch (const rt::ProgramEnded&) {
            e.fini = true;
        }
        e.boites = boites.calls();
        e.etat = f.Label2->caption() == etatAvant ? QString() : f.Label2->caption();
        e.fenetres = montrees;
        return e;
    }

    // Checks what a press showed against the common rules and the button's own.
    static void verifier(const rt::CommandButton& b, const Effet& e)
    {
        SCOPED_TRACE(b.name().toStdString() + " \"" + b.caption().toStdString() + "\"");
        const auto it = particuliers().find(b.name());
        const Attendu attendu = it == particuliers().end() ? Attendu{} : it->second;
        QStringList textes;
        for (const rt::MsgBoxCall& c : e.boites) {
            textes << c.prompt;
            if (!(attendu.statutVoulu && c.prompt.contains(s(attendu.boite)))) {
                EXPECT_TRUE(refus(c).isEmpty()) << refus(c).toStdString() << ": " << c.prompt.toStdString();
            }
            if (attendu.issue != Issue::Manque && !(attendu.boite && c.prompt.contains(s(attendu.boite)))) {
                EXPECT_FALSE(nommeUnReglage(c)) << "the demo lacks a setting: " << c.prompt.toStdString();
            }
        }
        const std::string vu = textes.join(u'\n').toStdString();
        EXPECT_EQ(e.fini, attendu.issue == Issue::Fin) << vu;
        if (attendu.boite) {
            EXPECT_TRUE(textes.join(u'\n').contains(s(attendu.boite))) << vu;
        }
        if (attendu.issue == Issue::Manque) {
            EXPECT_TRUE(std::any_of(e.boites.begin(), e.boites.end(), nommeUnReglage)) << vu;
        }
        if (attendu.etat) {
            EXPECT_TRUE(e.etat.startsWith(s(attendu.etat))) << e.etat.toStdString();
        }
        if (attendu.fenetre) {
            EXPECT_TRUE(e.fenetres.contains(s(attendu.fenetre))) << e.fenetres.join(u' ').toStdString();
        }
        if (attendu.issue == Issue::Rien) {
            EXPECT_TRUE(e.boites.isEmpty()) << vu;
            EXPECT_TRUE(e.etat.isEmpty()) << e.etat.toStdString();
            EXPECT_TRUE(e.fenetres.isEmpty());
        }
    }

    // The upkeep's journal names every table it looked at, with no status of the data layer,
    // and in error only the tables of `horsModele`, which the data model does not describe.
    static void verifierJournal(const QString& travail, const QStringList& horsModele = {})
    {
        SCOPED_TRACE(travail.toStdString());
        QFile journal(testlib::fichierConversion());
        ASSERT_TRUE(journal.open(QIODevice::ReadOnly)) << journal.fileName().toStdString();
        const QString texte = QString::fromLatin1(journal.readAll());
        EXPECT_FALSE(texte.isEmpty());
        EXPECT_FALSE(texte.contains(s("Statut"))) << texte.toStdString();
        QStringList enErreur;
        for (const QString& ligne : texte.split(s("\r\n"))) {
            if (ligne.contains(s("Erreur"), Qt::CaseInsensitive)) {
                enErreur << ligne.left(15).trimmed();
                EXPECT_TRUE(ligne.contains(s("non défini dans la MRD"))) << ligne.toStdString();
            }
        }
        EXPECT_EQ(enErreur, horsModele) << texte.toStdString();
        journal.close();
        journal.remove();
    }

    // After a button that switched the product: the report menu loaded before runs its first
    // item for the new product, then "VOR_ChargeMenu" loads the product's menu (reports for the
    // program's own project, the export for another), whose first item runs too, each in the
    // report library's preview.
    void verifierMenuApres(frmTestLib& f, const QString& produit)
    {
        SCOPED_TRACE(produit.toStdString());
        ASSERT_EQ(ctx().PrefixeProduit, produit) << "the button switches the product";
        const auto executer = [&](const char* quoi) {
            const Effet e = appuyer(*f.controlArray(s("mnuFlexible")).at(0), f);
            for (const rt::MsgBoxCall& b : e.boites)
                ADD_FAILURE() << quoi << ": " << b.prompt.toStdString();
            EXPECT_TRUE(e.fenetres.contains(s("frmImp"))) << quoi << ": the report library's preview";
        };
        executer("the item loaded before");
        const Effet charge = appuyer(*f.cmdChargerMenu, f);
        EXPECT_TRUE(charge.boites.isEmpty()) << charge.boites.constFirst().prompt.toStdString();
        QStringList articles;
        for (rt::Control* c : f.controlArray(s("mnuFlexible")))
            articles << qobject_cast<rt::Menu*>(c)->caption();
        const QStringList attendus = ctx().CodeProjet == u"VORBAT"
                                         ? QStringList({s("Bâtisses de l'organisme "), s("Usagers et groupes ")})
                                         : QStringList({s("Liste des clients ")});
        EXPECT_EQ(articles, attendus) << ctx().CodeProjet.toStdString();
        executer("the item loaded for the product");
    }

    // The loaded report menu: an item runs in the report library (its preview shows), the
    // other in the report program (VORRAP20), which writes its PDF into the print folder.
    void verifierMenu(frmTestLib& f)
    {
        QStringList articles;
        for (rt::Control* c : f.controlArray(s("mnuFlexible")))
            articles << qobject_cast<rt::Menu*>(c)->caption();
        ASSERT_EQ(articles, QStringList({s("Bâtisses de l'organisme "), s("Usagers et groupes ")}));
        const Effet bibliotheque = appuyer(*f.controlArray(s("mnuFlexible")).at(0), f);
        EXPECT_TRUE(bibliotheque.boites.isEmpty()) << bibliotheque.boites.constFirst().prompt.toStdString();
        EXPECT_TRUE(bibliotheque.fenetres.contains(s("frmImp"))) << "the report library's preview";
        // The program tells its user where the PDF is; nobody answers its box here: it goes to a trace.
        const QString trace = racine.filePath(s("trace")) + u'/';
        ASSERT_TRUE(QDir().mkpath(trace));
        qputenv("VORA_TRACE_RAPPORTS", trace.toUtf8());
        const Effet programme = appuyer(*f.controlArray(s("mnuFlexible")).at(1), f);
        qunsetenv("VORA_TRACE_RAPPORTS");
        EXPECT_TRUE(programme.boites.isEmpty()) << programme.boites.constFirst().prompt.toStdString();
        const QString pdf = impression + s("RAPVOR-4-13.PDF");
        QString texte, journal;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000 && !(texte.contains(s("Usagers et groupes")) && journal.endsWith(u'\n'))) {
            QThread::msleep(100);
            if (QFile::exists(pdf))
                texte = QString::fromUtf8(testpdf::poppler(s("pdftotext"), {s("-layout"), pdf, s("-")}).out);
            if (QFile j(trace + s("VORRAP32.LOG")); j.open(QIODevice::ReadOnly))
                journal = QString::fromUtf8(j.readAll());
        }
        EXPECT_TRUE(texte.contains(s("Rapport 4,13 (VOR) : Usagers et groupes"))) << texte.toStdString();
        EXPECT_EQ(journal, s("Information : Fichier PDF / PDF file : ") + pdf + u'\n');
    }
};

} // namespace

// Every tab in order, every button on it: the lock tests before "Station 1", as a user would.
TEST_F(TourDemo, EveryButtonOfEveryTabAnswersOnTheDemo)
{
    // The progress panel's waits pass at once.
    test::HorlogeScope horloge([t = QDateTime(QDate(2026, 12, 15), QTime(9, 0))]() mutable {
        t = t.addMSecs(2);
        return t;
    });
    word::PorteeEnregistreur word;
    rt::ScriptedCommonDialog fichiers; // the file chooser is cancelled
    frmTestLib& f = forme();
    int presses = 0;
    QStringList inactifs; // the buttons its user cannot press, which the tour does not press
    QStringList raisons;  // and why
    // Until "Conversion" drops it, the demo's old archive table is the one table the data
    // model does not describe.
    QStringList horsModele = demo::tablesHorsModele();
    for (int16_t onglet = 0; onglet < f.SSTab1->tabs(); ++onglet) {
        for (rt::CommandButton* b : boutonsDe(f, onglet)) {
            const auto it = particuliers().find(b->name());
            // The ends are pressed on their own (below): the tour goes on.
            if (it != particuliers().end() && it->second.issue == Issue::Fin)
                continue;
            // Reached as its user reaches it, or not at all: a button the tour finds off is
            // one he finds off.
            if (const QString raison = horsDePortee(f, *b); !raison.isEmpty()) {
                inactifs << b->name();
                raisons << b->name() + s(" on tab ") + QString::number(onglet) + s(": ") + raison;
                continue;
            }
            ++presses;
            if (b == f.cmdReconstruireUneBD) {
                // Both kinds of the upkeep over every table.
                for (const int16_t kind : {1, 0}) {
                    f.cboTypeTraitement->setListIndex(kind);
                    verifier(*b, appuyer(*b, f));
                    verifierJournal(f.cboTypeTraitement->text(), horsModele);
                }
                continue;
            }
            if (b == f.cmdTestChargeSqlServer)
                QTimer::singleShot(200, f.cmdArreterTest->widget(), [&f] { f.cmdArreterTest->raiseClick(); });
            if (b == f.cmdCreerTab || b == f.cmdCallBack)
                f.txtNomTable->setText(s("VORBAT01"));
            verifier(*b, appuyer(*b, f));
            if (b == f.cmdConversion)
                horsModele.clear();
            if (b == f.cmdConversion || b == f.cmdCallBack)
                verifierJournal(b->caption());
            // The dictionary's product and the lock tests' have their report menu too.
            if (b == f.cmdDictionnaire)
                verifierMenuApres(f, s("KZD"));
            if (b == f.Command12)
                verifierMenuApres(f, s("JRV"));
            if (b == f.Command1) {
                // "A propos ..." is the window's first choice: the about box names the user.
                EXPECT_EQ(usagerAPropos, s("0001 : Jorel Vasquin ( ADMIN )"));
            }
            if (b == f.cmdChargerMenu)
                verifierMenu(f);
            if (b == f.cmdTestControles) {
                EXPECT_EQ(cheminsVorche01, 2) << "the demo's paths but the empty one";
            }
            if (b == f.cmdCompression) {
                EXPECT_TRUE(QFileInfo(testlib::archiveZip()).size() > 0) << "the archive of the demo's folder";
            }
            if (b == f.cmdDemandeFichier) {
                EXPECT_EQ(fichiers.calls().size(), 1) << "the file chooser";
            }
        }
    }
    EXPECT_GE(presses, 80);
    // "Arrêter le test" is on only while the load test runs (the load test's own timer
    // presses it): the one button off when the tour comes to it.
    EXPECT_EQ(inactifs.join(u' ').toStdString(), "cmdArreterTest") << raisons.join(u'\n').toStdString();
    // Last, the window's own button: it closes the window.
    const Effet fermer = appuyer(*f.cmdFermer, f);
    EXPECT_FALSE(fermer.fini);
    EXPECT_FALSE(f.visible());
    EXPECT_TRUE(fermer.boites.isEmpty());
}

// "Test controles" leaves the report program's project behind it: the menu loaded after it
// still runs its export, through the report library beside the program.
TEST_F(TourDemo, TheMenuRunsItsExportAfterTestControles)
{
    frmTestLib& f = forme();
    montrerOnglet(f, f.SSTab1->pageOf(*f.cmdTestControles));
    verifier(*f.cmdTestControles, appuyer(*f.cmdTestControles, f));
    ASSERT_EQ(ctx().CodeProjet, s("VORRAP"));
    const Effet charge = appuyer(*f.cmdChargerMenu, f);
    EXPECT_TRUE(charge.boites.isEmpty()) << charge.boites.constFirst().prompt.toStdString();
    rt::Menu* article = qobject_cast<rt::Menu*>(f.controlArray(s("mnuFlexible")).at(0));
    ASSERT_NE(article, nullptr);
    ASSERT_EQ(article->caption(), s("Liste des clients "));
    const Effet e = appuyer(*article, f);
    for (const rt::MsgBoxCall& b : e.boites)
        ADD_FAILURE() << b.prompt.toStdString();
    EXPECT_TRUE(e.fenetres.contains(s("frmImp"))) << "the report library's preview";
}

// The buttons meant to end the program end it, and say what was missing first.
TEST_F(TourDemo, TheButtonsMeantToEndTheProgramEndIt)
{
    for (const auto& [nom, attendu] : particuliers()) {
        if (attendu.issue != Issue::Fin)
            continue;
        frmTestLib& f = forme();
        auto* b = dynamic_cast<rt::CommandButton*>(f.control(nom));
        ASSERT_NE(b, nullptr) << nom.toStdString();
        montrerOnglet(f, f.SSTab1->pageOf(*b));
        EXPECT_EQ(horsDePortee(f, *b), QString()) << nom.toStdString();
        verifier(*b, appuyer(*b, f));
        frmTestLib::liberer();
    }
}

// The finance reports go to the print folder of the user's documents when their own folder is
// not set, and their message names the file there.
TEST_F(TourDemo, AFinanceReportWithoutItsFolderGoesToThePrintFolder)
{
    frmTestLib& f = forme();
    const Effet e = appuyer(*f.Command10, f);
    const QString chemin = xRepertoireImpression() + s("VORA_StatClient2005.txt");
    EXPECT_TRUE(chemin.startsWith(impression)) << chemin.toStdString();
    EXPECT_TRUE(QFile::exists(chemin));
    ASSERT_EQ(e.boites.size(), 1);
    EXPECT_EQ(e.boites.at(0).prompt, s("Fichier généré : ") + chemin);
}
