// The path chooser: the file boxes through the scripted common dialog, and the drive and
// folder lists driven inside the modal form.
#include "core/fichiers.h"
#include "core/frmCheminFichier.h"
#include "runtime/controls.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"

#include <QDir>

using namespace vora;

namespace {

// Tests the path chooser's ShowForm in its two forms. The helper boite passes a selection and a
// filter and gets its answer from a scripted common dialog; montrer passes neither and lets the
// test's steps work the drive and folder lists while the form is displayed. Both load the shared
// form before the call and unload it afterwards, so one choice does not carry over into the next.
// SetUp builds a small folder tree and replaces the list of drives, and TearDown puts the earlier
// list back.
QString s(const char* t) { return QString::fromUtf8(t); }

class CheminFichier : public EnvironnementLibrairie {
protected:
    QTemporaryDir racine;
    QString base;
    // Has no answer queued: it is there to record a common dialog opened where only the lists
    // should appear.
    rt::ScriptedCommonDialog dialogue;
    rt::DriveProvider unitesAvant;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        // The canonical path resolves symbolic links, so paths compared as text still match when
        // the temporary folder is reached through one.
        base = QDir(racine.path()).canonicalPath();
        // The sub-folder lets a test start below a drive's root. The folder "absent" is not
        // created, which is what makes that drive unreadable.
        ASSERT_TRUE(QDir(base).mkpath(s("monte/sous")));
        ecrire(base + s("/existe.txt"), "x");
        // Two drives of the test's own beside the root: one readable, one missing.
        unitesAvant = rt::setDriveProvider([this] { return QStringList{base + s("/monte"), base + s("/absent")}; });
    }

    void TearDown() override
    {
        // The provider's lambda reads base, a member of this fixture, so it must be replaced
        // before the fixture is destroyed.
        rt::setDriveProvider(unitesAvant);
        if (frmCheminFichier* f = frmCheminFichier::instanceExistante())
            f->UnloadForm();
        EnvironnementLibrairie::TearDown();
    }

    QString montrer(const QString& repertoire, const std::function<void(frmCheminFichier&)>& pendant)
    {
        frmCheminFichier& f = frmCheminFichier::instance();
        f.LoadForm();
        const test::PendantAffichage etapes([&](rt::Form&) { pendant(f); });
        // Both flags are true here as in the "folder of the chosen file" case; the empty selection
        // and filter are what bring up the lists instead of the common dialog.
        const QString resultat = f.ShowForm(s("Dossier de sortie"), QString(), QString(), true, true, repertoire);
        f.UnloadForm();
        return resultat;
    }

    QString boite(const QString& selection, bool chemin, bool doitExister)
    {
        frmCheminFichier& f = frmCheminFichier::instance();
        f.LoadForm();
        const QString resultat =
            f.ShowForm(s("Titre"), selection, s("Texte|*.txt|Tous|*.*"), chemin, doitExister, base);
        f.UnloadForm();
        return resultat;
    }
};

} // namespace

TEST_F(CheminFichier, FileBoxesByFlagsAndTheirAnswers)
{
    struct Cas {
        const char* nom;
        bool chemin, doitExister;
        // What the scripted dialog answers; nullopt stands for a dialog the user cancelled.
        std::optional<QString> reponse;
        bool sauver;
        // Compared exactly: 2050 for a save, and for an open 22532 when the file must exist or
        // 18436 when it need not, a difference of 4096.
        int32_t drapeaux;
        QString attendu;
    };
    const QString existe = base + s("/existe.txt"), absent = base + s("/nouveau.txt");
    // Only both flags false gives a save box. With chemin true the answer is the chosen file's
    // folder with a slash, and the first case shows that blanks around an answer are removed.
    const Cas cas[] = {
        {"save a new file", false, false, s("  ") + absent + s(" "), true, 2050, absent},
        {"open an existing file", false, true, existe, false, 22532, existe},
        {"open a missing file that must exist", false, true, absent, false, 22532, QString()},
        {"open a file that need not exist", true, false, absent, false, 18436, base + u'/'},
        {"folder of the chosen file", true, true, existe, false, 22532, base + u'/'},
        {"cancelled", false, true, std::nullopt, false, 22532, QString()},
        {"cancelled save", false, false, std::nullopt, true, 2050, QString()},
    };
    for (const Cas& c : cas) {
        // A new script for each turn takes the place of the fixture's, so its list holds this
        // case's call alone.
        rt::ScriptedCommonDialog script;
        script.queue(c.reponse);
        EXPECT_EQ(boite(s("proposé.txt"), c.chemin, c.doitExister), c.attendu) << c.nom;
        ASSERT_EQ(script.calls().size(), 1) << c.nom;
        const rt::CommonDialogCall& appel = script.calls().at(0);
        EXPECT_EQ(appel.save, c.sauver) << c.nom;
        EXPECT_EQ(appel.flags, c.drapeaux) << c.nom;
        EXPECT_EQ(appel.title, s("Titre"));
        EXPECT_EQ(appel.fileName, s("proposé.txt"));
        EXPECT_EQ(appel.filter, s("Texte|*.txt|Tous|*.*"));
        EXPECT_EQ(appel.initDir, base);
    }
    // No case shows a message, not even the missing file that must exist: it simply gives an empty
    // result.
    EXPECT_TRUE(boites.calls().isEmpty());
}

TEST_F(CheminFichier, ListsStartAtTheDefaultFolderAndOkGivesTheFolderWithASlash)
{
    const QString sous = base + s("/monte/sous");
    const QString resultat = montrer(sous, [&](frmCheminFichier& f) {
        EXPECT_EQ(f.caption(), s("Dossier de sortie"));
        // The root contains the starting folder too, so the drive list must pick the closer match,
        // monte, while the folder list opens on sous itself.
        EXPECT_EQ(f.drvUnite->drive(), base + s("/monte"));
        EXPECT_EQ(f.dirChemin->path(), sous);
        EXPECT_EQ(f.lblUnite->caption(), s("L1134"));
        test::cliquer(f.cmdOk);
    });
    EXPECT_EQ(resultat, sous + u'/');
    EXPECT_TRUE(dialogue.calls().isEmpty()) << "no common dialog for a folder";
}

TEST_F(CheminFichier, CancelEscapeAndCloseBoxGiveNothing)
{
    enum Sortie { Annuler, Echap, Fermeture };
    for (const Sortie sortie : {Annuler, Echap, Fermeture}) {
        const QString resultat = montrer(base, [&](frmCheminFichier& f) {
            // Escape is sent to this button, which must not take it as an acceptance.
            f.cmdOk->setFocus(); // even from the OK button
            rt::DoEvents();
            if (sortie == Annuler)
                test::cliquer(f.cmdAnnuler);
            else if (sortie == Echap)
                test::touche(f.cmdOk, Qt::Key_Escape);
            else
                f.window()->close();
            EXPECT_FALSE(f.visible()) << sortie;
        });
        EXPECT_EQ(resultat, QString()) << sortie;
    }
}

TEST_F(CheminFichier, AMissingDefaultFolderLeavesTheListsWhereTheyWere)
{
    QString depart;
    const QString resultat = montrer(base + s("/pas-la"), [&](frmCheminFichier& f) {
        // The lists' own starting place is not known in advance, so it is read here and compared
        // with the result after the display.
        depart = f.dirChemin->path();
        EXPECT_NE(depart, base + s("/pas-la"));
        test::cliquer(f.cmdOk);
    });
    EXPECT_EQ(resultat, LIB_AjouterBarre(depart));
}

TEST_F(CheminFichier, AnUnreadableDriveWarnsAndGoesBackToTheLastGoodOne)
{
    montrer(base + s("/monte"), [&](frmCheminFichier& f) {
        const int16_t avant = f.drvUnite->listIndex();
        EXPECT_EQ(f.drvUnite->drive(), base + s("/monte"));
        // The call succeeds because the drive is in the list; the warning and the return to the
        // earlier drive have both happened by the time it comes back.
        ASSERT_TRUE(f.drvUnite->setDrive(base + s("/absent")));
        ASSERT_EQ(boites.calls().size(), 1);
        EXPECT_EQ(boites.calls().at(0).prompt, s("L1134 ") + base + s("/absent L1173"));
        EXPECT_EQ(boites.calls().at(0).title, s("L457"));
        EXPECT_EQ(f.drvUnite->listIndex(), avant);
        // The folder list must not have followed the drive that could not be read.
        EXPECT_EQ(f.dirChemin->path(), base + s("/monte"));
        // A readable drive moves the folder list to its root.
        ASSERT_TRUE(f.drvUnite->setDrive(s("/")));
        EXPECT_EQ(f.dirChemin->path(), s("/"));
        // Still the single warning from the missing drive: changing to a readable one is silent.
        EXPECT_EQ(boites.calls().size(), 1);
    });
}
