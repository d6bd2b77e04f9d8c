// The main test form's exercise buttons: the progress panel cancelled in the middle of its
// job, the settings writes, the message list, the start-up screen choices, the folder walk,
// and, on both engines, the buttons that open their test database (the flexible menu, the
// selection dialog, the transaction undone, the dictionary walk, the control form, the stop
// of "Multi BD").
#include "legendes.h"
#include "support/catalogues.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "support/runtime/horloge.h"

#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/frmFlood.h"
#include "core/frmApropos.h"
#include "core/systeme.h"
#include "database/bases.h"
#include "database/valeurs.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "database/transactions.h"
#include "database/versions.h"
#include "datagrid/datagrid.h"
#include "grids/frmSelectionner.h"
#include "messages/frmMessages.h"
#include "runtime/controls.h"
#include "runtime/end.h"
#include "runtime/menu.h"
#include "runtime/msgbox.h"
#include "runtime/screen.h"
#include "runtime/tabcontrol.h"
#include "testharness/frmSTMPMail.h"
#include "testharness/frmTestControles.h"
#include "testharness/frmTestLib.h"
#include "winapi/profile.h"
#include "word/enregistreur.h"

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <map>
#include <optional>
#include <zip.h>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// The names of an archive's entries, sorted.
QStringList entreesZip(const QString& archive)
{
    QStringList noms;
    int erreur = 0;
    zip_t* z = zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY, &erreur);
    if (!z)
        return {s("(pas d'archive)")};
    for (zip_int64_t i = 0; i < zip_get_num_entries(z, 0); ++i)
        noms << QString::fromUtf8(zip_get_name(z, zip_uint64_t(i), 0));
    zip_discard(z);
    noms.sort();
    return noms;
}

void ecrireFichier(const QString& chemin, const QByteArray& octets)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(octets);
}

// The form on the embedded engine's environment, for the buttons that open no database.
class BoutonsTestLib : public BaseDeTest {
protected:
    rt::FormShownHook avant = rt::setFormShownHook(nullptr);

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        if (frmMessages* m = frmMessages::instanceExistante())
            m->UnloadForm();
        if (frmFlood* f = frmFlood::instanceExistante())
            f->UnloadForm();
        frmSTMPMail::liberer();
        frmTestLib::liberer();
        BaseDeTest::TearDown();
    }

    frmTestLib& forme()
    {
        frmTestLib& f = frmTestLib::instance();
        boites.clear();
        return f;
    }
};

} // namespace

TEST_F(BoutonsTestLib, TheProgressPanelCancelledDuringClientFourStopsAfterTheCurrentStep)
{
    // Every reading of the time moves it on 2 ms: the job's waits pass at once.
    test::HorlogeScope horloge([t = QDateTime(QDate(2026, 12, 14), QTime(9, 0))]() mutable {
        t = t.addMSecs(2);
        return t;
    });
    frmTestLib& f = forme();
    QString factureAnnulee;
    bool annule = false;
    QStringList apres; // what the panel showed after the cancel, while it still showed
    QTimer espion;
    QObject::connect(&espion, &QTimer::timeout, [&] {
        frmFlood* p = frmFlood::instanceExistante();
        if (!p || !p->visible())
            return;
        const QString client = p->CtrlLabel(s("NOCLIENT"))->caption();
        const QString facture = p->CtrlLabel(s("NOFACTURE"))->caption();
        if (annule) {
            apres << client + u'/' + facture;
            return;
        }
        if (client == u"4" && facture.toInt() >= 150) {
            annule = true;
            factureAnnulee = facture;
            boites.queue(rt::vbYes);
            p->cmdAnnuler->press();
        }
    });
    espion.start(0);
    f.cmdFlood->raiseClick();
    espion.stop();

    ASSERT_TRUE(annule) << "the job never reached client 4";
    // The step of the cancel was the last: neither the next invoice nor the next client ran.
    for (const QString& vu : apres)
        EXPECT_EQ(vu, s("4/") + factureAnnulee);
    EXPECT_EQ(frmFlood::instanceExistante(), nullptr) << "the panel is unloaded once hidden";
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls().at(0).prompt, s("Versement de facture des clients"));
}

TEST_F(BoutonsTestLib, EcrireProfileLeavesTenThousandKeysAtZero)
{
    reglage(s("TestLib.FichierProfil"), s("EssaiProfil.ini"));
    // The window lives through the writes: its timers fire.
    QTimer minuterie;
    int tics = 0;
    QObject::connect(&minuterie, &QTimer::timeout, [&] { ++tics; });
    minuterie.start(0);
    forme().cmdEcrireProfile->raiseClick();
    minuterie.stop();
    EXPECT_GE(tics, 1);
    QFile fichier(windows() + s("/EssaiProfil.ini"));
    ASSERT_TRUE(fichier.open(QIODevice::ReadOnly));
    const QStringList lignes = QString::fromUtf8(fichier.readAll()).split(QRegularExpression(s("\r?\n")), Qt::SkipEmptyParts);
    ASSERT_EQ(lignes.size(), 10001);
    EXPECT_EQ(lignes.first(), s("[test]"));
    const QSet<QString> entrees(lignes.begin() + 1, lignes.end());
    ASSERT_EQ(entrees.size(), 10000);
    for (int i : {1, 2, 9999, 10000})
        EXPECT_TRUE(entrees.contains(s("test%1=0").arg(i))) << i;
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The writes run under the wait cursor from the first to the last, as the window paints, and
// the cursor the user had comes back at the end.
TEST_F(BoutonsTestLib, EcrireProfileShowsTheWaitCursorForTheWholeRun)
{
    reglage(s("TestLib.FichierProfil"), s("EssaiProfil.ini"));
    QList<Qt::CursorShape> vus;
    QTimer minuterie;
    QObject::connect(&minuterie, &QTimer::timeout, [&] {
        const QCursor* c = QApplication::overrideCursor();
        vus << (c ? c->shape() : Qt::ArrowCursor);
    });
    minuterie.start(0);
    forme().cmdEcrireProfile->raiseClick();
    minuterie.stop();
    ASSERT_FALSE(vus.isEmpty());
    EXPECT_EQ(vus.count(Qt::WaitCursor), vus.size());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(rt::Screen().mousePointer(), rt::vbDefault);
}

// The status line shows the whole of what a button writes there: the folder of the demo's
// files in a user's home (missing here: the count is 0).
TEST_F(BoutonsTestLib, TheStatusLineShowsTheWholeOfWhatAButtonWrites)
{
    const QString dossier = s("/home/utilisateur/.local/share/vora/demo-db/Fichiers/");
    ASSERT_TRUE(winapi::writePrivateProfileString(s("REGLAGES"), s("TestLib.DossierDir"), dossier, s("VORA.INI")));
    frmTestLib& f = forme();
    f.show();
    rt::DoEvents();
    f.cmdLIBDir->raiseClick();
    ASSERT_TRUE(f.Label2->caption().endsWith(dossier));
    const QStringList coupes = legendes::coupes(f).filter(QRegularExpression(s("^frmTestLib\\.Label2 ")));
    EXPECT_TRUE(coupes.isEmpty()) << coupes.join(u'\n').toStdString();
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The letters that several captions of the window share (pages and buttons): pressed with Alt
// again and again, each only takes the focus round its controls; no button is clicked, no
// form opens and the window stays.
TEST_F(BoutonsTestLib, ASharedAccessLetterOfTheWindowOnlyMovesTheFocus)
{
    QStringList ouvertes;
    rt::setFormShownHook([&](rt::Form& montre) {
        if (montre.name() == u"frmTestLib")
            return;
        ouvertes << montre.name();
        montre.window()->close();
    });
    legendes::lireCataloguesProgramme("FRA");
    frmTestLib& f = forme();
    f.show();
    rt::DoEvents();
    ASSERT_TRUE(f.cmdFermer->setFocus());
    rt::DoEvents();
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    const struct {
        Qt::Key lettre;
        int partages;
    } cas[] = {{Qt::Key_F, 3}, {Qt::Key_G, 2}, {Qt::Key_T, 2}};
    for (const auto& c : cas) {
        // A page's stop is the tab control on that page.
        QSet<QString> vus;
        for (int i = 0; i < 2 * c.partages; ++i) {
            QTest::keyClick(QApplication::focusWidget(), c.lettre, Qt::AltModifier);
            rt::DoEvents();
            ASSERT_TRUE(f.visible()) << char(c.lettre) << i;
            const rt::Control* actif = f.activeControl();
            ASSERT_NE(actif, nullptr);
            vus.insert(actif->name() + (actif == f.SSTab1 ? QString::number(f.SSTab1->tab()) : QString()));
        }
        EXPECT_EQ(vus.size(), c.partages) << char(c.lettre);
    }
    EXPECT_EQ(ouvertes, QStringList());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

// A folder too long for the status line is shortened in its middle, its start and its end in
// sight and nothing cut; the line's tip holds it whole, until a button writes another line.
TEST_F(BoutonsTestLib, LibDirShortensALongFolderInItsMiddleAndTipsItWhole)
{
    const QString dossier = racine.filePath(s("Dossier partagé du service de la comptabilité générale/"
                                               "Exercice financier de l'année en cours/Pièces justificatives & factures/"));
    ASSERT_TRUE(QDir().mkpath(dossier));
    ASSERT_TRUE(winapi::writePrivateProfileString(s("REGLAGES"), s("TestLib.DossierDir"), dossier, s("VORA.INI")));
    frmTestLib& f = forme();
    f.show();
    rt::DoEvents();
    f.cmdLIBDir->raiseClick();
    const QString ligne = static_cast<QLabel*>(f.Label2->widget())->text();
    const QString debut = s("LIB_Dir : 0 fichier(s) en lecture seule dans ");
    EXPECT_TRUE(ligne.startsWith(debut + dossier.left(5))) << ligne.toStdString();
    EXPECT_TRUE(ligne.contains(QChar(0x2026))) << ligne.toStdString();
    EXPECT_TRUE(ligne.endsWith(s("justificatives & factures/").right(8))) << ligne.toStdString();
    EXPECT_LE(QFontMetrics(f.Label2->widget()->font()).horizontalAdvance(ligne), f.Label2->widget()->width());
    const QStringList coupes = legendes::coupes(f).filter(QRegularExpression(s("^frmTestLib\\.Label2 ")));
    EXPECT_TRUE(coupes.isEmpty()) << coupes.join(u'\n').toStdString();
    EXPECT_EQ(f.Label2->toolTipText(), dossier);
    EXPECT_EQ(f.Label2->widget()->toolTip(), dossier);

    f.cmdInfoSys->raiseClick();
    EXPECT_EQ(f.Label2->toolTipText(), QString()) << "another line, no tip";
}

// On each page of the window, Tab as the keyboard sends it goes round the controls of that
// page and those outside the tabs, never one of a page not shown, however often it is pressed.
TEST_F(BoutonsTestLib, TabReachesOnlyTheControlsOfThePageShown)
{
    frmTestLib& f = forme();
    f.show();
    rt::DoEvents();
    for (int16_t page = 0; page < f.SSTab1->tabs(); ++page) {
        ASSERT_TRUE(f.SSTab1->setTab(page));
        ASSERT_TRUE(f.cmdFermer->setFocus());
        rt::DoEvents();
        QSet<QString> vus;
        for (int i = 0; i < 80; ++i) {
            QWidget* focus = QApplication::focusWidget();
            ASSERT_NE(focus, nullptr) << page;
            QKeyEvent appui(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(focus, &appui);
            QKeyEvent relache(QEvent::KeyRelease, Qt::Key_Tab, Qt::NoModifier);
            QCoreApplication::sendEvent(QApplication::focusWidget(), &relache);
            rt::DoEvents();
            const rt::Control* c = f.activeControl();
            ASSERT_NE(c, nullptr) << page;
            vus.insert(c->name());
            EXPECT_TRUE(c->widget()->isVisible()) << page << ' ' << c->name().toStdString();
            // The control itself, or the frame that holds it, is on the page shown.
            const rt::Control* surOnglet = c;
            while (surOnglet->container() && surOnglet->container() != f.SSTab1)
                surOnglet = surOnglet->container();
            if (surOnglet->container() == f.SSTab1) {
                EXPECT_EQ(f.SSTab1->pageOf(*surOnglet), page) << c->name().toStdString();
            }
        }
        EXPECT_TRUE(vus.contains(s("cmdFermer"))) << page;
    }
}

TEST_F(BoutonsTestLib, TheMessageListShowsItsFourLinesSortedInViewZero)
{
    frmTestLib& f = forme();
    QString titre;
    int16_t vue = -1;
    QList<ModeleMessages::Colonne> colonnes;
    QStringList lignes;
    test::PendantAffichage pendant(
        [&](rt::Form& form) {
            auto& m = static_cast<frmMessages&>(form);
            titre = m.caption();
            vue = m.VueCourante();
            const ModeleMessages::Vue& v = m.Modele().vue(0);
            colonnes = QList<ModeleMessages::Colonne>(v.Colonnes.begin(), v.Colonnes.end());
            rt::DataGrid* g = m.grdMessage(0);
            // The message column comes last.
            for (int32_t r = 0; r < g->loadedRows(); ++r)
                lignes << g->lineValue(r, 0).toString().trimmed();
        },
        s("frmMessages"));
    f.cmdfrmMessage->raiseClick();
    EXPECT_EQ(titre, s("Titre"));
    EXPECT_EQ(vue, 0);
    // Beside the message column of width 1000, one column shows: the test's own, of width 10.
    QStringList visibles;
    for (const ModeleMessages::Colonne& c : colonnes)
        if (c.Visible && c.NomChamp != u"MESSAGE")
            visibles << c.NomEntete + u'/' + QString::number(c.LongChamp);
    EXPECT_EQ(visibles, QStringList{s("Champ de test/10")});
    EXPECT_EQ(lignes, (QStringList{s("Champ1"), s("Champ2"), s("Champ3"), s("Champ4")}));
    EXPECT_EQ(frmMessages::instanceExistante(), nullptr);
}

// The button walks its folder with the read-only filter: it counts the files whose mode lets no
// one write them (root included, who could write them all the same), leaves out folders, and
// a missing folder ends the walk at once. The setting is read anew at each press.
TEST_F(BoutonsTestLib, LibDirCountsTheReadOnlyFilesOfItsFolderAndNoneOfAMissingOne)
{
    QDir dossier(racine.filePath(s("liste")));
    ASSERT_TRUE(dossier.mkpath(s("sous")));
    for (const char* nom : {"a.txt", "b.txt", "lecture.txt"}) {
        QFile f(dossier.filePath(s(nom)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString lecture = dossier.filePath(s("lecture.txt"));
    ASSERT_TRUE(QFile::setPermissions(lecture, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    const struct {
        QString dossier;
        int fichiers;
    } cas[] = {
        {dossier.path() + u'/', 1},
        {racine.filePath(s("absent/")), 0},
    };
    frmTestLib& f = forme();
    for (const auto& c : cas) {
        ASSERT_TRUE(winapi::writePrivateProfileString(s("REGLAGES"), s("TestLib.DossierDir"), c.dossier, s("VORA.INI")));
        f.cmdLIBDir->raiseClick();
        EXPECT_EQ(f.Label2->caption(), s("LIB_Dir : %1 fichier(s) en lecture seule dans %2").arg(c.fichiers).arg(c.dossier));
    }
    EXPECT_TRUE(boites.calls().isEmpty());
    QFile::setPermissions(lecture, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// A button whose database or server comes from an empty setting names that setting instead of
// a folder the user never gave, and opens nothing.
TEST_F(BoutonsTestLib, AnEmptySettingIsNamedByTheButtonThatNeedsIt)
{
    frmTestLib& f = forme();
    const std::pair<rt::CommandButton*, const char*> cas[] = {
        {f.Command39, "TestLib.LockAvec.Pervasive"}, {f.Command16, "RepertoireDonneesFinance"},
        {f.Command27, "TestLib.FileAttente.Repertoire"}, {f.cmdGenererVORLOG09, "TestLib.RepertoireVersions"},
        {f.Command13, "RepertoireDonneesFinance"}, {f.cmdMaxConnect, "TestLib.ADO.Serveur"},
        {f.Command8, "TestLib.ADO.Serveur"},
    };
    for (const auto& [bouton, cle] : cas) {
        boites.clear();
        bouton->raiseClick();
        EXPECT_EQ(textes(), QStringList{s("L4910\r\n\r\n") + s(cle)}) << bouton->name().toStdString();
        EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
    }
}

// The buttons that drive nothing say so on the status line, in the session's language, rather
// than answer nothing (nor claim what they never checked); the one without a handler stays
// without.
TEST_F(BoutonsTestLib, ButtonsWithoutWorkSaySoOnTheStatusLineInTheSessionsLanguage)
{
    struct Cas {
        const char* langue;
        const char* unzip;
        const char* infoSys;
        const char* lireFichier;
    };
    const Cas cas[] = {
        {"FRA", "UnZip : aucune action", "InfoSys : aucune action", "LireFichiertexte : aucune action"},
        {"ENG", "UnZip: no action", "InfoSys: no action", "LireFichiertexte: no action"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.langue);
        legendes::lireCataloguesProgramme(c.langue);
        frmTestLib& f = forme();
        const std::pair<rt::CommandButton*, QString> boutons[] = {
            {f.cmdDeCompression, s(c.unzip)},
            {f.cmdInfoSys, s(c.infoSys)},
            {f.Command34, s(c.lireFichier)},
            {f.cmdInitInstallation, s("avant")},
        };
        for (const auto& [bouton, etat] : boutons) {
            f.Label2->setCaption(s("avant"));
            bouton->raiseClick();
            EXPECT_EQ(f.Label2->caption(), etat) << bouton->name().toStdString();
        }
        EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        frmTestLib::liberer();
    }
}

// The help menu's "Site Web" names its setting when the address is empty, and opens the
// address it holds.
TEST_F(BoutonsTestLib, TheWebSiteItemNamesItsEmptySettingOrOpensItsAddress)
{
    QStringList ouverts;
    const OuvreurBureau ouvreurAvant = installerOuvreurBureau([&](const QString& f, const QString&) {
        ouverts << f;
        return 42;
    });
    frmTestLib& f = forme();
    rt::Control* siteWeb = nullptr;
    for (rt::Control* c : f.controlArray(s("mnuAide")))
        if (c->index() == 4)
            siteWeb = c;
    ASSERT_NE(siteWeb, nullptr);

    siteWeb->raiseClick();
    EXPECT_EQ(textes(), QStringList{s("L4910\r\n\r\nAdresseSiteWeb")});
    EXPECT_TRUE(ouverts.isEmpty());

    boites.clear();
    reglage(s("AdresseSiteWeb"), s("https://vora.example/"));
    siteWeb->raiseClick();
    installerOuvreurBureau(ouvreurAvant);
    EXPECT_EQ(ouverts, QStringList{s("https://vora.example/")});
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(BoutonsTestLib, TheHelpAndPageButtonsOpenTheirPagesAsNamed)
{
    QStringList ouverts;
    const OuvreurBureau ouvreurAvant = installerOuvreurBureau([&](const QString& f, const QString&) {
        ouverts << f;
        return 42;
    });
    QDir(racine.path()).mkpath(s("Pages"));
    const QString aide = racine.filePath(s("Pages/Aide.htm")), page = racine.filePath(s("Pages/Accueil.html"));
    for (const QString& chemin : {aide, page}) {
        QFile f(chemin);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    reglage(s("TestLib.PageAide"), aide);
    reglage(s("TestLib.PageWeb"), page);
    frmTestLib& f = forme();
    f.Command14->raiseClick();
    f.CmdLibAppelerObjet->raiseClick();
    // The help menu's first item shows the same help.
    f.mnuAide->raiseClick();
    installerOuvreurBureau(ouvreurAvant);
    // Capitals would name other files here.
    EXPECT_EQ(ouverts, (QStringList{aide, page, aide}));
    EXPECT_EQ(ctx().CibleAide, aide);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(BoutonsTestLib, TheAccessLockClosedWithoutTheAnswerSaysTheKeyIsNotValid)
{
    frmTestLib& f = forme();
    bool montre = false;
    test::PendantAffichage pendant([&](rt::Form&) { montre = true; }, s("frmAutoriserAcces"));
    f.cmdFrmLibAcces->raiseClick();
    EXPECT_TRUE(montre);
    ASSERT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
    EXPECT_EQ(boites.calls().at(0).prompt, s("MotDePasseValide =False"));
    EXPECT_EQ(boites.calls().at(0).buttons, rt::vbOKOnly);
}

TEST_F(BoutonsTestLib, Command33MakesItsMissingPageEmptyAndLeavesAnExistingOne)
{
    const QString page = racine.filePath(s("Reference.htm")), source = racine.filePath(s("Utilitaires.txt"));
    {
        QFile f(source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("ligne 1\r\nligne 2\r\n");
    }
    reglage(s("TestLib.PageReference"), page);
    reglage(s("TestLib.SourceUtilitaires"), source);
    frmTestLib& f = forme();
    f.Command33->raiseClick();
    ASSERT_TRUE(QFile::exists(page));
    EXPECT_EQ(QFile(page).size(), 0);
    {
        QFile p(page);
        ASSERT_TRUE(p.open(QIODevice::WriteOnly));
        p.write("<html></html>");
    }
    f.Command33->raiseClick();
    EXPECT_EQ(QFile(page).size(), 13);
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(BoutonsTestLib, LienAvecWordOpensTheDocumentThenSavesAndClosesIt)
{
    const QString document = racine.filePath(s("Lettre.doc"));
    reglage(s("TestLib.Document"), document);
    frmTestLib& f = forme();
    {
        word::PorteeEnregistreur word;
        f.cmdLienWord->raiseClick();
        // Word stays reduced (not maximised), the letter is saved and closed as the last one opened.
        EXPECT_EQ(word->commandes,
                  (QStringList{s("FenAppReduction()"),
                               s("FichierOuvrir(\"") + document + s("\", 0, 0, 1, 1, \"\", \"\", 0, \"\", \"\")"),
                               s("NomFichier()"), s("FichierEnregistrer()"), s("FichierFermer()")}));
    }
    EXPECT_EQ(f.Label2->caption(), s("Lien avec Word : lettre enregistrée : ") + document);
    {
        // No word processor: the opening says so and nothing is closed.
        word::PorteeEnregistreur aucun(true);
        boites.clear();
        f.cmdLienWord->raiseClick();
        EXPECT_TRUE(aucun->commandes.isEmpty());
        EXPECT_EQ(boites.calls().size(), 1) << textes().join(u'\n').toStdString();
        EXPECT_EQ(f.Label2->caption(), QString());
    }
}

// While Writer makes the letter (its first start takes long) the window shows the hourglass and
// says so on its status line; on a screen where the installed Writer has no windows, the user
// learns at the end which package shows the letter.
TEST_F(BoutonsTestLib, LienAvecWordShowsItsWorkAndNamesThePackageThatShowsTheLetter)
{
    reglage(s("TestLib.Document"), racine.filePath(s("Lettre.doc")));
    QTemporaryDir libreoffice;
    const QString soffice = libreoffice.filePath(s("soffice"));
    {
        QFile f(soffice);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
    }
    QFile::setPermissions(soffice, QFile::permissions(soffice) | QFile::ExeOwner);
    const QStringList variables{s("QT_QPA_PLATFORM"), s("DISPLAY"), s("WAYLAND_DISPLAY"), s("PATH")};
    std::map<QString, std::optional<QByteArray>> anciennes;
    for (const QString& v : variables)
        anciennes[v] = qEnvironmentVariableIsSet(v.toLatin1()) ? std::optional(qgetenv(v.toLatin1())) : std::nullopt;
    const auto remettre = qScopeGuard([&] {
        for (const auto& [v, valeur] : anciennes)
            valeur ? qputenv(v.toLatin1(), *valeur) : qunsetenv(v.toLatin1());
    });
    qputenv("PATH", libreoffice.path().toUtf8() + ':' + qgetenv("PATH"));
    qunsetenv("WAYLAND_DISPLAY");

    struct Cas {
        const char* nom;
        const char* plateforme;
        bool fenetres;
        bool message;
    };
    const Cas cas[] = {
        {"a screen, Writer without windows", "xcb", false, true},
        {"a screen, Writer with windows", "xcb", true, false},
        {"no screen", "offscreen", false, false},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        qputenv("QT_QPA_PLATFORM", c.plateforme);
        qputenv("DISPLAY", ":97");
        const QString greffon = libreoffice.filePath(s("libvclplug_genlo.so"));
        QFile::remove(greffon);
        if (c.fenetres) {
            QFile f(greffon);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        frmTestLib& f = forme();
        f.Label2->setCaption(s("avant"));
        word::PorteeEnregistreur word;
        // What the window shows when Writer is asked for.
        QString etatPendant;
        bool sablierPendant = false;
        const word::Fabrique enregistreur = word::installerFabrique(nullptr);
        word::installerFabrique([&] {
            etatPendant = f.Label2->caption();
            sablierPendant = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
            return enregistreur();
        });
        f.cmdLienWord->raiseClick();
        word::installerFabrique(enregistreur);
        EXPECT_EQ(etatPendant, s("Lien avec Word : préparation de la lettre dans Writer..."));
        EXPECT_TRUE(sablierPendant);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the pointer comes back";
        if (c.message) {
            ASSERT_EQ(boites.calls().size(), 1);
            EXPECT_TRUE(boites.calls()[0].prompt.endsWith(s("installez le paquet libreoffice-writer.")))
                << boites.calls()[0].prompt.toStdString();
        } else {
            EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
        }
        frmTestLib::liberer();
    }
}

// A button starts on an empty status line, both its parts (the load test's rate on its right),
// whatever the button before left there; the stop of the load test leaves the line of the
// test under way.
TEST_F(BoutonsTestLib, AButtonStartsOnAnEmptyStatusLine)
{
    frmTestLib& f = forme();
    const std::pair<rt::CommandButton*, const char*> boutons[] = {
        {f.cmdAsciiToAnsi, ""},
        {f.cmdArreterTest, "avant"},
    };
    for (const auto& [bouton, etat] : boutons) {
        f.Label2->setCaption(s("avant"));
        f.Label4->setCaption(s("6400 enr. / secondes"));
        bouton->raiseClick();
        EXPECT_EQ(f.Label2->caption(), s(etat)) << bouton->name().toStdString();
        EXPECT_EQ(f.Label4->caption(), *etat ? s("6400 enr. / secondes") : QString()) << bouton->name().toStdString();
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(BoutonsTestLib, ZipArchivesEveryFileOfItsFolderWithoutFolderNames)
{
    QDir dossier(racine.filePath(s("azipper")));
    ASSERT_TRUE(dossier.mkpath(s("sous")));
    ecrireFichier(dossier.filePath(s("un.txt")), "un");
    ecrireFichier(dossier.filePath(s("deux.txt")), "deux");
    ecrireFichier(dossier.filePath(s("sous/trois.txt")), "trois");
    const QString archive = racine.filePath(s("Test.zip"));
    reglage(s("TestLib.Zip.Archive"), archive);
    reglage(s("TestLib.Zip.Dossier"), dossier.path() + u'/');
    forme().cmdCompression->raiseClick();
    EXPECT_EQ(entreesZip(archive), (QStringList{s("deux.txt"), s("un.txt")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_F(BoutonsTestLib, TheOtherTestFormsOpenFromTheirButtons)
{
    frmTestLib& f = forme();
    const struct {
        rt::CommandButton* bouton;
        const char* forme;
        const char* fermer; // the button that closes it; its close box otherwise
    } cas[] = {
        {f.cmdtestCouriel, "frmSTMPMail", nullptr},
        {f.cmdtestDePanel, "Form1", "Command1"},
        {f.cmdTesterSecurite, "frmTesterSecurite", "cmdFermer"},
        {f.cmdTestImp, "frmTestImp", "cmdFermer"},
    };
    for (const auto& c : cas) {
        QStringList montres;
        test::PendantAffichage pendant([&](rt::Form& form) {
            montres << form.name();
            if (c.fermer)
                form.control(s(c.fermer))->raiseClick();
        });
        c.bouton->raiseClick();
        EXPECT_EQ(montres, QStringList{s(c.forme)}) << textes().join(u'\n').toStdString();
    }
}

// The start-up screen choices on a data folder without a database.
struct CasIntro {
    const char* nom;
    int option;       // 1 to 6
    bool anglais;
    bool design;
    QStringList montres; // forms shown, in order
    const char* langue;
    bool erreurBD;    // the data layer's message of the failed opening
    bool formeCachee; // the test form hid itself
};

class ChoixIntro : public BoutonsTestLib, public ::testing::WithParamInterface<CasIntro> {};

TEST_P(ChoixIntro, RunsTheChosenScreen)
{
    const CasIntro& cas = GetParam();
    reglage(s("TestLib.BD.Intro"), racine.filePath(s("sansbase/")));
    frmTestLib& f = forme();
    f.show();
    QStringList montres;
    QString texte, entete;
    test::PendantAffichage pendant([&](rt::Form& form) {
        montres << form.name();
        if (form.name() == u"frmApropos") {
            auto& a = static_cast<frmApropos&>(form);
            entete = a.caption();
            texte = a.Text1->text();
        }
    });
    const QList<rt::OptionButton*> options = {f.Option1, f.Option2, f.Option3, f.Option4, f.Option5, f.Option6};
    options.at(cas.option - 1)->setValue(true);
    f.chkAnglais->setValue(cas.anglais ? rt::vbChecked : rt::vbUnchecked);
    f.chkModeDesign->setValue(cas.design ? rt::vbChecked : rt::vbUnchecked);
    f.Command1->raiseClick();

    const ContexteLibrairie& c = ctx();
    EXPECT_EQ(c.CodeUsager, s("0001"));
    EXPECT_EQ(c.CodeProjet, s("QWDFAC"));
    EXPECT_EQ(c.PrefixeProduit, s("QWA"));
    EXPECT_EQ(c.VersionRevision, s("20"));
    EXPECT_EQ(c.CheminBD, racine.filePath(s("sansbase/")));
    EXPECT_EQ(c.LangueUsager, s(cas.langue));
    EXPECT_EQ(c.ModeDeveloppement, cas.design);
    EXPECT_EQ(montres, cas.montres);
    EXPECT_EQ(!boites.calls().isEmpty(), cas.erreurBD) << textes().join(u'\n').toStdString();
    EXPECT_EQ(f.visible(), !cas.formeCachee);
    if (cas.montres.contains(s("frmApropos")) && !texte.isEmpty()) {
        EXPECT_EQ(entete, s("Entete de texte"));
        const QStringList lignes = texte.split(s("\r\n"), Qt::SkipEmptyParts);
        ASSERT_EQ(lignes.size(), 30);
        EXPECT_EQ(lignes.first(), s("1 ") + QString(50, u'x'));
        EXPECT_EQ(lignes.last(), s("30 ") + QString(50, u'x'));
    }
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
    EXPECT_FALSE(c.IntroAffichee);
}

INSTANTIATE_TEST_SUITE_P(
    Options, ChoixIntro,
    ::testing::Values(
        CasIntro{"Splash", 1, false, false, {s("frmSplash")}, "FRA", true, true},
        CasIntro{"SplashAnglais", 1, true, true, {s("frmSplash")}, "ENG", true, true},
        // The about box needs its database: only the data layer's error shows.
        CasIntro{"AProposSansBase", 2, false, false, {}, "FRA", true, false},
        CasIntro{"AffTexte", 3, true, false, {s("frmApropos")}, "FRA", false, false},
        CasIntro{"Chemin", 4, false, true, {}, "FRA", false, false},
        CasIntro{"SplashAffTexte", 5, false, false, {s("frmSplash"), s("frmApropos")}, "FRA", false, true},
        CasIntro{"AProposVORA", 6, true, false, {}, "FRA", false, false}),
    [](const ::testing::TestParamInfo<CasIntro>& i) { return std::string(i.param.nom); });

namespace {

// The buttons that open their test database, on a database of their own on either engine.
class BoutonsAvecBase : public DeuxMoteurs {
protected:
    QString emplacement;
    rt::FormShownHook avant = rt::setFormShownHook(nullptr);

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        QList<TableTest> tables = {
            {s("VORADR01"), s("NOADR CHARACTER(5), NOM CHARACTER(20)"), {s("NOADR")}, {s("('aaaaa', 'Adresse a')")}},
            {s("VORPRO04"),
             s("LANGUE CHARACTER(3), LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(12), "
               "TYPEMENU CHARACTER(2)"),
             {s("LANGUE"), s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU")},
             {s("('FRA', 'VOR', 'PROJ', '03TROISIEME', '02')")}},
            {s("VOREXP02"),
             s("LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), CODEMENU CHARACTER(12), ORDRE INTEGER(2), "
               "TYPEEXPORT INTEGER(2), CODEEXPORT CHARACTER(8)"),
             {s("LOGICIEL"), s("PROJETDEV"), s("CODEMENU"), s("TYPEEXPORT"), s("CODEEXPORT")},
             {s("('VOR', 'PROJ', '03TROISIEME', 2, 7, 'CLIENTS')"), s("('VOR', 'PROJ', '03TROISIEME', 1, 8, 'TAXES')")},
             {s("VOREXP02_X1 ON VOREXP02 (ORDRE)")}},
            {s("VOREXP01"), s("LOGICIEL CHARACTER(3), TYPEEXPORT INTEGER(2), CODEEXPORT CHARACTER(8), DESCRIPTION CHARACTER(40)"),
             {s("LOGICIEL"), s("TYPEEXPORT"), s("CODEEXPORT")},
             {s("('VOR', 7, 'CLIENTS', 'Liste des clients')"), s("('VOR', 8, 'TAXES', 'Taxes')")}},
        };
        // The code tables of the products the buttons switch to (the library's requests read them).
        for (const char* produit : {"KZD", "QWA"})
            tables << TableTest{s(produit) + s("TAB01"),
                                s("LANGUE CHARACTER(3), NOMTABLE CHARACTER(8), VALEUR CHARACTER(10), "
                                  "ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40)"),
                                {s("LANGUE"), s("NOMTABLE"), s("VALEUR")},
                                {}};
        creerAvecCodes(tables);
        if (serveur) {
            const adotest::PgEnv& env = adotest::PgEnv::get();
            reglage(s("UsagerParDefautBD"), env.value("PGUSER"));
            reglage(s("MotDePasseParDefautBD"), env.value("PGPASSWORD"));
        }
        for (const char* bouton :
             {"ChargerMenu", "Dictionnaire", "Intro", "LibLire", "MultiBD", "Selection", "TestControles", "Transaction"})
            reglage(s("TestLib.BD.") + s(bouton), emplacement);
        preparer();
    }

    void TearDown() override
    {
        rt::setFormShownHook(avant);
        if (frmSelectionner* sel = frmSelectionner::instanceExistante())
            sel->UnloadForm();
        frmTestLib::liberer();
        DeuxMoteurs::TearDown();
    }

    // The database, its code table as the selection test reads it (with a MODULE).
    void creerAvecCodes(const QList<TableTest>& tables)
    {
        const QStringList codes = {s("('FRA', 'LANGUE', 'ENG', 'En', 'Anglais', 'VOR')"),
                                   s("('FRA', 'LANGUE', 'FRA', 'Fr', 'Français', 'VOR')")};
        if (!serveur) {
            // The folder's own VORTAB01 takes the place of the library's.
            QList<TableTest> toutes = tables;
            toutes << TableTest{s("VORTAB01"),
                                s("LANGUE CHARACTER(3), NOMTABLE CHARACTER(8), VALEUR CHARACTER(10), "
                                  "ABREVIATION CHARACTER(20), DESCRIPTION CHARACTER(40), MODULE CHARACTER(3)"),
                                {s("LANGUE"), s("NOMTABLE"), s("VALEUR")},
                                codes};
            QStringList instructions;
            for (const TableTest& t : toutes) {
                instructions << creationPervasive(t);
                for (const QString& index : t.index)
                    instructions << s("CREATE INDEX ") + index;
                if (!t.lignes.isEmpty())
                    instructions << s("INSERT INTO %1 VALUES %2").arg(t.nom, t.lignes.join(s(", ")));
            }
            emplacement = creerBase(s("BOUTONS"), instructions);
            return;
        }
        emplacement = creer(s("BOUTONS"), tables);
        ado::Connection c;
        ASSERT_EQ(c.Open(pg->connectionText()), 0);
        QStringList sql = {s("ALTER TABLE VORTAB01 ADD MODULE CHARACTER(3)")};
        for (const QString& ligne : codes)
            sql << s("INSERT INTO VORTAB01 VALUES ") + ligne;
        for (const QString& instruction : sql)
            EXPECT_EQ(c.Execute(instruction), 0) << instruction.toStdString() << c.lastError().Description.toStdString();
    }

    // The version that the dictionary test expects of the database.
    void preparer()
    {
        ctx().PrefixeProduit = s("VOR");
        ASSERT_EQ(ouvrirBase(s("PREP"), emplacement), 0) << textes().join(u'\n').toStdString();
        ASSERT_EQ(LIB_EcrireVersionBD(s("VOR"), 5, 0, 7), 0);
        QString nom = s("PREP");
        LIB_FermerBD(nom);
        boites.clear();
    }

    frmTestLib& forme()
    {
        frmTestLib& f = frmTestLib::instance();
        boites.clear();
        return f;
    }

    QStringList codes()
    {
        QStringList l;
        EXPECT_EQ(ouvrirBase(s("LIRE"), emplacement), 0);
        int16_t req = REQNULL;
        EXPECT_EQ(LIB_OuvrirSQL(req, s("SELECT VALEUR, DESCRIPTION FROM VORTAB01 ORDER BY VORTAB01_P"), true, SQL_LECTURE), 0);
        for (int16_t st = LIB_LireSQL(req, SQL_PREMIER); st == 0; st = LIB_LireSQL(req, SQL_SUIVANT))
            l << LIB_Champ(req, 0).trimmed() + u'|' + LIB_Champ(req, 1).trimmed();
        LIB_FermerSQL(req);
        QString nom = s("LIRE");
        LIB_FermerBD(nom);
        return l;
    }
};

} // namespace

INSTANTIATE_TEST_SUITE_P(Moteurs, BoutonsAvecBase, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(BoutonsAvecBase, TheFlexibleMenuLoadsTheExportsOfItsMenuInOrder)
{
    ctx().PrefixeProduit = s("VOR");
    ctx().CodeProjet = s("PROJ");
    frmTestLib& f = forme();
    f.cmdChargerMenu->raiseClick();
    QStringList articles;
    for (rt::Control* c : f.controlArray(s("mnuFlexible"))) {
        articles << static_cast<rt::Menu*>(c)->caption();
        EXPECT_TRUE(bool(c->onClick)) << "item " << c->index() << " has its click";
    }
    EXPECT_EQ(articles, (QStringList{s("Taxes "), s("Liste des clients ")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(BoutonsAvecBase, TheSelectionDialogListsTheCodeTableAndEscapeClosesIt)
{
    frmTestLib& f = forme();
    int32_t rangees = -1;
    QString option;
    test::PendantAffichage pendant(
        [&](rt::Form& form) {
            auto& sel = static_cast<frmSelectionner&>(form);
            rangees = 0;
            for (int32_t r = 0; r < sel.grdSelection->loadedRows(); ++r)
                rangees += sel.grdSelection->lineValue(r, 0).toString().isEmpty() ? 0 : 1;
            option = sel.cmdOption.value(0) ? sel.cmdOption.at(0)->caption() : QString();
            test::touche(sel.grdSelection, Qt::Key_Escape);
            EXPECT_FALSE(sel.visible()) << "Escape closes the dialog";
        },
        s("frmSelectionner"));
    f.cmdSelection->raiseClick();
    EXPECT_EQ(rangees, 2);
    EXPECT_EQ(option, s("Test"));
    EXPECT_EQ(frmSelectionner::instanceExistante(), nullptr);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(BoutonsAvecBase, TheTransactionTestLeavesNothingWrittenNorLocked)
{
    reglage(s("VisionneurTrace"), s("/bin/true"));
    reglage(s("CheminTrace"), racine.filePath(s("trace.txt")));
    const QStringList avantTest = codes();
    forme().cmdTrans->raiseClick();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
    EXPECT_EQ(codes(), avantTest);
    // No lock nor transaction is left: another session writes the first row at once.
    ASSERT_EQ(ouvrirBase(s("ECRIRE"), emplacement), 0);
    EXPECT_EQ(LIB_ExecSQL(s("UPDATE VORTAB01 SET DESCRIPTION = 'English' WHERE VALEUR = 'ENG'"), true, false, false), 0)
        << textes().join(u'\n').toStdString();
    QString nom = s("ECRIRE");
    LIB_FermerBD(nom);
    EXPECT_EQ(codes().value(0), s("ENG|English"));
}

TEST_P(BoutonsAvecBase, LibLireReadsTheAddressOfItsBoundNumberAndClosesItsDatabase)
{
    forme().cmdLIBLire->raiseClick();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    // Its row 'aaaaa' is found: the lower-case request's @noadr was bound.
    EXPECT_EQ(forme().Label2->caption(), s("LIB_LireSQL = 0"));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(BoutonsAvecBase, TheDictionaryWalkReadsItsTablesAndClosesTheDatabase)
{
    // The button's product records its version as the product's own ("LOG"): an application
    // outside the library's checks it.
    ctx().CodeProjet = s("KZDCLI");
    ctx().PrefixeProduit = s("KZD");
    ASSERT_EQ(ouvrirBase(s("PREP"), emplacement), 0) << textes().join(u'\n').toStdString();
    ASSERT_EQ(LIB_EcrireVersionBD(s("LOG"), 5, 0, 7), 0);
    QString nom = s("PREP");
    LIB_FermerBD(nom);
    EXPECT_NO_THROW(forme().cmdDictionnaire->raiseClick()) << textes().join(u'\n').toStdString();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
    EXPECT_EQ(ctx().PrefixeProduit, s("KZD"));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(BoutonsAvecBase, TestControlesLeavesItsProductPrefixForTheRestOfTheRun)
{
    frmTestLib& f = forme();
    bool montre = false;
    bool lectureSeule = false;
    test::PendantAffichage pendant(
        [&](rt::Form&) {
            montre = true;
            lectureSeule = xLIB_BD(xLIB_NoBD(s("TEST"))).LectureSeulParDefaut;
        },
        s("frmTestControles"));
    f.cmdTestControles->raiseClick();
    EXPECT_TRUE(montre);
    EXPECT_TRUE(lectureSeule);
    EXPECT_EQ(ctx().PrefixeProduit, s("QWA"));
    EXPECT_EQ(ctx().VersionRevision, s("19"));
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(BoutonsAvecBase, AProposOpensTheAboutBoxOverItsDatabase)
{
    frmTestLib& f = forme();
    QStringList montres;
    test::PendantAffichage pendant([&](rt::Form& form) { montres << form.name(); });
    f.Option2->setValue(true);
    f.Command1->raiseClick();
    EXPECT_EQ(montres, QStringList{s("frmApropos")});
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

// "Design" switches the running program to its development records: with the library's record
// file the about box reads its headings and its button from it; without one they read "<<Lock>>"
// and the program goes on.
TEST_P(BoutonsAvecBase, AProposInDesignModeReadsTheDevelopmentRecords)
{
    for (const bool avecFichier : {true, false}) {
        SCOPED_TRACE(avecFichier ? "record file" : "no record file");
        QTemporaryDir dev;
        reglage(s("RepertoireCataloguesDeveloppement"), dev.path());
        if (avecFichier) {
            std::map<int32_t, std::pair<QString, QString>> textes;
            for (int32_t k = 1; k <= 3000; ++k)
                textes[k] = {s("Dev ") + QString::number(k), s("Eng ") + QString::number(k)};
            ecrireFichier(xLIB_CheminEnregistrementsDev(ctx().BaseCatalogueLibrairie), test::enregistrementsDev(textes, 3000));
        }
        frmTestLib& f = forme();
        QStringList lus;
        test::PendantAffichage pendant([&](rt::Form& form) {
            if (form.name() != u"frmApropos")
                return;
            auto& a = static_cast<frmApropos&>(form);
            for (int16_t i = 0; i < 6; ++i)
                lus << a.lblEntete(i)->caption();
            lus << a.cmdFermer->caption().remove(u'&');
        });
        f.Option2->setValue(true);
        f.chkModeDesign->setValue(rt::vbChecked);
        f.Command1->raiseClick();
        const QStringList attendus = avecFichier
            ? QStringList{s("Dev 2211"), s("Dev 2210"), s("Dev 2209"), s("Dev 470"), s("Dev 544"), s("Dev 469"), s("Dev 52")}
            : QStringList(7, s("<<Lock>>"));
        EXPECT_EQ(lus.join(u'|'), attendus.join(u'|'));
        EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
        // Back out of the mode, the catalogue reads its own texts again.
        ctx().ModeDeveloppement = false;
        EXPECT_NE(EntLib(52), s("Dev 52"));
        EXPECT_NE(EntLib(52), s("<<Lock>>"));
        frmTestLib::liberer();
    }
}

// Without its programs folder, "Multi BD" keeps the installation folder in effect: the report
// libraries found there before stay found.
TEST_P(BoutonsAvecBase, MultiBDWithoutItsProgramsFolderKeepsTheInstallationFolder)
{
    const QString installation = racine.filePath(s("installation/"));
    ctx().RepertoireInstallation = installation;
    frmTestLib& f = forme();
    f.cmdMultiBD->raiseClick();
    EXPECT_EQ(ctx().RepertoireInstallation, installation);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);
}

TEST_P(BoutonsAvecBase, MultiBDStopsTheProgramOnceTheOtherSoftwareOpened)
{
    const QString programmes = racine.filePath(s("programmes/"));
    ASSERT_TRUE(QDir().mkpath(programmes));
    reglage(s("TestLib.RepertoireProgrammes"), programmes);
    frmTestLib& f = forme();

    // KZD not installed: the other opening fails and VOR is closed.
    f.cmdMultiBD->raiseClick();
    EXPECT_EQ(ctx().PrefixeProduit, s("VOR"));
    EXPECT_EQ(ctx().RepertoireInstallation, programmes);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 0);

    QFile inst(programmes + s("VORAINST.FIC"));
    ASSERT_TRUE(inst.open(QIODevice::WriteOnly));
    inst.write(("[VORAINST]\r\nKZDInstallDonneesAutreLog=" + emplacement + "\r\nKZDInstallExeAutreLog=" + programmes + "\r\n")
                   .toUtf8());
    inst.close();
    // The other software's catalogue, which the switch opens.
    QFile catalogue(programmes + s("KZDWIN50.FRA"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly));
    catalogue.write(test::catalogueNumerote(s("K"), 10));
    catalogue.close();
    EXPECT_THROW(f.cmdMultiBD->raiseClick(), rt::ProgramEnded);
    EXPECT_EQ(LIB_InfoBD(s("NBBD")).toInt(), 2) << "nothing ran after the stop" << textes().join(u'\n').toStdString();
}
