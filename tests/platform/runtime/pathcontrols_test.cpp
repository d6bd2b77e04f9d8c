// The path chooser's controls: the common dialog's file boxes (scripted and the real Qt
// dialog), the drive list over mount points and the folder list.
#include "formtest.h"
#include "runtime/commondialog.h"
#include "runtime/drivelists.h"
#include "winapi/vberror.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QListWidget>
#include <QTemporaryDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMap>
#include <QThread>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace rt;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// Creates an empty file, cutting one that already exists to nothing. ASSERT_TRUE returns only from
// this helper, so after a failure the calling test goes on.
void toucher(const QString& chemin)
{
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << chemin.toStdString();
}

} // namespace

TEST(CommonDialogFilters, VbFiltersBecomeQtNameFilters)
{
    struct Cas { const char* vb; QStringList qt; };
    // The string holds label and pattern parts in turn, split at the bars. Semicolons between
    // patterns become spaces and *.* becomes a plain *. A label with an empty pattern part still
    // gives an entry, "Odd ()", while a label with no bar after it gives none.
    const Cas cas[] = {
        {"", {}},
        {"Text|*.txt|All|*.*", {s("Text (*.txt)"), s("All (*)")}},
        {"Pictures|*.bmp;*.jpg", {s("Pictures (*.bmp *.jpg)")}},
        {"Odd|", {s("Odd ()")}},
        {"Lonely", {}},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(nameFiltersFromVb(s(c.vb)), c.qt) << c.vb;
}

TEST(CommonDialogBoxes, ScriptedAnswersAndCancels)
{
    Form form(s("frmDialogue"));
    auto* dlg = form.add<CommonDialog>(s("dlgBase"));
    dlg->setDialogTitle(s("Choisir"));
    dlg->setFilter(s("Text|*.txt|All|*.*"));
    // The index counts from 1: with this filter, 2 means the "All" entry.
    dlg->setFilterIndex(2);
    dlg->setFlags(cdlOFNHideReadOnly | cdlOFNFileMustExist);
    dlg->setInitDir(s("/tmp"));
    dlg->setFileName(s("depart.txt"));

    // Stands in for the dialog: each show call takes the next queued answer, nullopt being a
    // cancel, and records what it was asked. It must exist before the first show call, or a real
    // dialog would open and wait for a user.
    ScriptedCommonDialog script;
    script.queue(s("/tmp/choisi.txt"));
    script.queue(std::nullopt);
    EXPECT_TRUE(dlg->showOpen());
    EXPECT_EQ(dlg->fileName(), s("/tmp/choisi.txt"));
    EXPECT_EQ(dlg->fileTitle(), s("choisi.txt"));
    // Stops the test here if nothing was recorded, since the next line reads element 0.
    ASSERT_EQ(script.calls().size(), 1);
    const CommonDialogCall& appel = script.calls().at(0);
    EXPECT_FALSE(appel.save);
    EXPECT_EQ(appel.title, s("Choisir"));
    // The recorded name is the one set before the call, even though the box's own name has by now
    // become the chosen file.
    EXPECT_EQ(appel.fileName, s("depart.txt"));
    EXPECT_EQ(appel.initDir, s("/tmp"));
    EXPECT_EQ(appel.filterIndex, 2);
    EXPECT_EQ(appel.flags, cdlOFNHideReadOnly | cdlOFNFileMustExist);

    // A cancel without CancelError leaves the name; with it, error 32755 is raised.
    EXPECT_FALSE(dlg->showSave());
    EXPECT_TRUE(script.calls().at(1).save);
    EXPECT_EQ(dlg->fileName(), s("/tmp/choisi.txt"));
    // Both queued answers are used up by now, so the next showSave runs on an empty queue, and the
    // test counts on that being a cancel too.
    dlg->setCancelError(true);
    try {
        dlg->showSave();
        ADD_FAILURE() << "no error raised";
    } catch (const winapi::RuntimeError& e) {
        EXPECT_EQ(e.number(), cdlCancel);
        // Pins the number itself as well as the constant, so that a changed constant does not pass
        // unnoticed.
        EXPECT_EQ(e.number(), 32755);
    }
    EXPECT_EQ(dlg->fileName(), s("/tmp/choisi.txt"));
}

TEST(CommonDialogBoxes, TheQtDialogIsSetUpFromTheBox)
{
    struct Cas { bool save; int32_t flags; QFileDialog::FileMode mode; bool confirme; };
    // When opening, the file-must-exist flag decides between ExistingFile and AnyFile; the
    // path-must-exist flag alone leaves AnyFile. When saving, the overwrite flag keeps Qt's
    // question before replacing a file.
    const Cas cas[] = {
        {false, cdlOFNHideReadOnly | cdlOFNPathMustExist | cdlOFNFileMustExist | cdlOFNShareAware,
         QFileDialog::ExistingFile, false},
        {false, cdlOFNHideReadOnly | cdlOFNPathMustExist | cdlOFNShareAware, QFileDialog::AnyFile, false},
        {true, cdlOFNOverwritePrompt | cdlOFNPathMustExist, QFileDialog::AnyFile, true},
    };
    QTemporaryDir dossier;
    for (const Cas& c : cas) {
        CommonDialogCall appel;
        appel.save = c.save;
        appel.flags = c.flags;
        appel.title = s("Titre");
        appel.filter = s("Text|*.txt|All|*.*");
        appel.filterIndex = 2;
        appel.initDir = dossier.path();
        QFileDialog dialog;
        // Only prepares the dialog and does not run it, so its settings can be read back without a
        // user.
        setUpFileDialog(dialog, appel);
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.acceptMode(), c.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        EXPECT_EQ(dialog.fileMode(), c.mode) << c.flags;
        // Qt's option says "do not confirm", hence the negation before comparing with confirme.
        EXPECT_EQ(!dialog.testOption(QFileDialog::DontConfirmOverwrite), c.confirme) << c.flags;
        EXPECT_EQ(dialog.windowTitle(), s("Titre"));
        EXPECT_EQ(dialog.selectedNameFilter(), s("All (*)"));
        // Both sides are made canonical because the temporary folder may be reached through a
        // symbolic link.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(dossier.path()).canonicalPath());
    }
}

// Qt's French texts and a French locale, as a French program sets them, for one test.
class QtEnFrancais {
public:
    // Changes two settings of the whole program: the installed translator and the default locale.
    // The checks use EXPECT because gtest's ASSERT macros cannot be used in a constructor.
    QtEnFrancais()
    {
        EXPECT_TRUE(traducteur_.load(QLocale(QLocale::French), s("qtbase"), s("_"),
                                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
        QCoreApplication::installTranslator(&traducteur_);
        QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    }
    // Puts both settings back, so that later tests in the same program see the locale they would
    // have seen without this one.
    ~QtEnFrancais()
    {
        QCoreApplication::removeTranslator(&traducteur_);
        QLocale::setDefault(avant_);
    }
    // A copy would undo the same program-wide settings a second time.
    QtEnFrancais(const QtEnFrancais&) = delete;
    QtEnFrancais& operator=(const QtEnFrancais&) = delete;

private:
    QTranslator traducteur_;
    // A default-constructed QLocale takes the current default. Members are built before the
    // constructor's body runs, so this holds the locale from before setDefault, which the
    // destructor needs.
    QLocale avant_;
};

TEST(CommonDialogBoxes, TheListingSpeaksTheProgramsLanguage)
{
    // Comes before the dialog so that the texts are French from the moment it is built, and so
    // that it is destroyed after the dialog.
    const QtEnFrancais francais;
    QTemporaryDir dossier;
    ASSERT_TRUE(QDir(dossier.path()).mkdir(s("lettres")));
    toucher(dossier.filePath(s("note.txt")));
    CommonDialogCall appel;
    appel.initDir = dossier.path();
    QFileDialog dialog;
    setUpFileDialog(dialog, appel);
    // The detail view is the one with the size, type and date columns read below.
    dialog.setViewMode(QFileDialog::Detail);
    dialog.show();
    // Found by the object name Qt gives the view inside its own dialog. That name is no part of
    // Qt's public interface, so the check below stops the test if it is not there.
    auto* vue = dialog.findChild<QTreeView*>(s("treeView"));
    ASSERT_NE(vue, nullptr);
    const QAbstractItemModel* modele = vue->model();
    // Qt's file model reads folders in the background, so the rows arrive after show(). The test
    // waits for both, the folder and the file, before reading any cell.
    ASSERT_TRUE(QTest::qWaitFor([&] { return modele->rowCount(vue->rootIndex()) == 2; }));
    QMap<QString, QStringList> lignes; // name: size, type, date
    for (int r = 0; r < 2; ++r)
        for (int c = 1; c <= 3; ++c)
            lignes[modele->index(r, 0, vue->rootIndex()).data().toString()]
                << modele->index(r, c, vue->rootIndex()).data().toString();
    // Two different names must have been read; otherwise the lookups below would insert empty
    // lists and at() would fail on them.
    ASSERT_EQ(lignes.size(), 2);
    EXPECT_EQ(lignes[s("lettres")].at(1), s("Dossier"));
    EXPECT_EQ(lignes[s("note.txt")].at(1), s("Fichier txt"));
    // QLocale() is the French default set by QtEnFrancais, so the expected size text carries
    // French units.
    EXPECT_EQ(lignes[s("note.txt")].at(0), QLocale().formattedDataSize(QFileInfo(dossier.filePath(s("note.txt"))).size()));
    const QDateTime modifie = QFileInfo(dossier.filePath(s("note.txt"))).lastModified();
    EXPECT_EQ(lignes[s("note.txt")].at(2), QLocale(QLocale::French, QLocale::Canada).toString(modifie, QLocale::ShortFormat));
    EXPECT_EQ(dialog.windowTitle(), s("Ouvrir"));
}

TEST(CommonDialogBoxes, TheRealDialogGivesTheFileTheUserChose)
{
    QTemporaryDir dossier;
    toucher(dossier.filePath(s("lettre.txt")));
    Form form(s("frmDialogue"));
    auto* dlg = form.add<CommonDialog>(s("dlgBase"));
    dlg->setFilter(s("Text|*.txt"));
    dlg->setInitDir(dossier.path());
    dlg->setFlags(cdlOFNFileMustExist);
    bool vu = false;
    // Drive the dialog from inside its loop: choose the file and accept. Only from its own loop:
    // an accept that comes while the dialog is being shown, before its loop runs, leaves that
    // loop waiting for good (seen on a loaded machine).
    const int niveau = QThread::currentThread()->loopLevel();
    // Repeats every 10 ms rather than firing once, because the first ticks may come before the
    // dialog is up and running its loop.
    QTimer attente;
    attente.setInterval(10);
    QObject::connect(&attente, &QTimer::timeout, [&] {
        // Gives null when no modal widget is up or when it is not a file dialog; the next tick
        // then tries again.
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || QThread::currentThread()->loopLevel() <= niveau)
            return;
        // Stopped before acting, so that no later tick can accept a second time.
        attente.stop();
        vu = true;
        dialog->selectFile(s("lettre.txt"));
        // accept() is virtual, so the call through the base class still runs QFileDialog's own
        // version.
        static_cast<QDialog*>(dialog)->accept(); // public there
    });
    attente.start();
    EXPECT_TRUE(dlg->showOpen());
    // Shows that the timer really met the dialog, so the result did not come about some other way.
    EXPECT_TRUE(vu);
    EXPECT_EQ(QFileInfo(dlg->fileName()).canonicalFilePath(),
              QFileInfo(dossier.filePath(s("lettre.txt"))).canonicalFilePath());
}

// Replaces the system's mount points with three known ones. They are given out of order, one with
// a trailing slash and the root last, so that sorting and cleaning show in the results.
class DriveLists : public ::testing::Test {
protected:
    QTemporaryDir racine;
    DriveProvider avant;
    rttest::EventLog log;

    void SetUp() override
    {
        // The provider reads racine through this, so it must not stay installed after the fixture
        // is gone.
        avant = setDriveProvider([this] {
            return QStringList{racine.filePath(s("b")), racine.filePath(s("a")) + u'/', s("/")};
        });
    }
    // Puts back the provider found at the start, even if the test installed another one meanwhile.
    void TearDown() override { setDriveProvider(avant); }
};

TEST_F(DriveLists, DrivesAreTheRootThenTheMountPointsInOrder)
{
    EXPECT_EQ(drives(), (QStringList{s("/"), racine.filePath(s("a")), racine.filePath(s("b"))}));
    // An empty provider means the system's own mount points. Their number depends on the machine,
    // so only the leading root is checked.
    setDriveProvider({});
    const QStringList systeme = drives();
    ASSERT_FALSE(systeme.isEmpty());
    EXPECT_EQ(systeme.first(), s("/"));
}

TEST_F(DriveLists, APathChoosesTheDriveWithTheLongestMountPoint)
{
    Form form(s("frmChemin"));
    auto* unite = form.add<DriveListBox>(s("drvUnite"));
    unite->onChange = [&] { log(unite->drive()); };
    ASSERT_EQ(unite->listCount(), 3);
    EXPECT_EQ(unite->drive(), s("/"));
    struct Cas { QString chemin; QString unite; };
    // The order counts for the log: starting from "/", the drive goes to a, to b, back to "/" and
    // then stays, so four accepted paths give three Change events.
    const Cas cas[] = {
        {racine.filePath(s("a/x/y")), racine.filePath(s("a"))},
        {racine.filePath(s("b")), racine.filePath(s("b"))},
        {racine.filePath(s("bb")), s("/")}, // a name that only starts like a mount point
        {s("/usr"), s("/")},
    };
    for (const Cas& c : cas) {
        EXPECT_TRUE(unite->setDrive(c.chemin)) << c.chemin.toStdString();
        EXPECT_EQ(unite->drive(), c.unite) << c.chemin.toStdString();
    }
    // A null path is refused and adds nothing to the log checked next.
    EXPECT_FALSE(unite->setDrive(QString()));
    EXPECT_EQ(log.joined(), racine.filePath(s("a")) + u' ' + racine.filePath(s("b")) + s(" /"))
        << "one Change per move, none when the drive stays";
}

TEST(DirListBoxes, ListsTheOpenFoldersAndTheSubfoldersAndOpensOnActivation)
{
    QTemporaryDir racine;
    // Later checks compare paths as text, so the base is made canonical once.
    const QString base = QDir(racine.path()).canonicalPath();
    // Created out of order, with a hidden folder and a nested one, to show the sorting and what is
    // left out.
    for (const char* d : {"b", "A", ".cache", "A/interne"})
        ASSERT_TRUE(QDir(base).mkpath(s(d)));
    toucher(base + s("/fichier.txt"));
    Form form(s("frmChemin"));
    auto* chemin = form.add<DirListBox>(s("dirChemin"));
    rttest::EventLog log;
    chemin->onChange = [&] { log(chemin->path()); };

    ASSERT_TRUE(chemin->setPath(base + u'/'));
    // The trailing slash given to setPath is gone from the path.
    EXPECT_EQ(chemin->path(), base);
    ASSERT_EQ(chemin->listCount(), 2) << "no file, no hidden folder";
    EXPECT_EQ(chemin->list(0), base + s("/A"));
    EXPECT_EQ(chemin->list(1), base + s("/b"));
    // Negative indexes go upwards: -1 is the open folder, -2 its parent. Sub-folders count from 0.
    EXPECT_EQ(chemin->list(-1), base);
    EXPECT_EQ(chemin->list(-2), QFileInfo(base).path());
    EXPECT_EQ(chemin->listIndex(), -1);

    // Missing or non-folder paths change nothing.
    EXPECT_FALSE(chemin->setPath(base + s("/absent")));
    EXPECT_FALSE(chemin->setPath(base + s("/fichier.txt")));
    EXPECT_FALSE(chemin->setPath(s("relatif")));
    EXPECT_EQ(chemin->path(), base);

    // Enter on a sub-folder opens it, as a double click does.
    ASSERT_TRUE(chemin->setListIndex(0));
    QTest::keyClick(static_cast<QListWidget*>(chemin->widget()), Qt::Key_Return);
    EXPECT_EQ(chemin->path(), base + s("/A"));
    // Only "interne" lies in A.
    EXPECT_EQ(chemin->listCount(), 1);
    // And an open folder above takes the list back up.
    ASSERT_TRUE(chemin->setListIndex(-2));
    QTest::keyClick(static_cast<QListWidget*>(chemin->widget()), Qt::Key_Return);
    EXPECT_EQ(chemin->path(), base);
    // Three events: setPath, then the two Return keys. The three refused paths raised none.
    EXPECT_EQ(log.joined(), base + u' ' + base + s("/A ") + base);
}
