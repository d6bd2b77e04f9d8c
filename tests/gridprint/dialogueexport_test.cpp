// The hand-filled grid's print set-up dialog exporting to a file and the clipboard, keeping
// its settings from one use to the next and drawing its thumbnail, opened by the grid and
// driven from inside its modal display.
#include "grille.h"
#include "lecturecsv.h"

#include "gridprint/exportgrille.h"
#include "gridprint/frmParamImpBrsMan.h"

#include "core/controles.h"
#include "core/profils.h"
#include "runtime/controls.h"
#include "runtime/msgbox.h"
#include "runtime/pictures.h"
#include "runtime/system.h"
#include "support/core/dialogues.h"
#include "support/grids/crochetsgrilles.h"

using namespace vora;

namespace {

// A test fills the grid, then hands `ouvrir` the steps to run while the dialog is on screen. What
// the dialog leaves behind (file, clipboard, message boxes, stored settings) is mostly checked
// after `ouvrir` returns, when the dialog is closed.
class DialogueExport : public testgp::GrilleImpression {
protected:
    // Being a member, it is in place before `SetUp` starts and lasts until after `TearDown`.
    const test::CrochetsGrilles crochets;
    QString chemin;

    void SetUp() override
    {
        GrilleImpression::SetUp();
        frmParamImpBrsMan::Installer();
        // Nothing creates this file here, so a test's first export to it meets no existing file
        // and no question about replacing it.
        chemin = windows.filePath(QStringLiteral("clients.txt"));
    }
    void TearDown() override
    {
        // The hook set by `ouvrir` holds references to that call's arguments, so it must not
        // outlive the test that installed it.
        rt::setFormShownHook(nullptr);
        GrilleImpression::TearDown();
    }

    // Runs `etapes` inside the dialog's display, then closes it; the progress panel and the
    // other forms run on their own.
    void ouvrir(const std::function<void(frmParamImpBrsMan&)>& etapes)
    {
        rt::setFormShownHook([&](rt::Form& f) {
            // This name check is also what makes the `static_cast` below valid: another form must
            // never reach `etapes`.
            if (f.name() != QStringLiteral("frmParamImpBrsMan"))
                return;
            // The steps read and click controls, so they wait until the dialog is active and its
            // pending events have run.
            test::attendreActive(f);
            rt::DoEvents();
            etapes(static_cast<frmParamImpBrsMan&>(f));
            // The steps may have closed the dialog themselves. Otherwise closing it here ends the
            // modal display and lets `ImprimerGrille` return.
            if (f.visible())
                f.window()->close();
        });
        brs->ImprimerGrille();
    }

    // `sortie` is the code of the output in the combo box: "3" is the file and "4" the clipboard.
    // The click is raised by hand after the value is set, so that the dialog reacts to the new
    // choice before the next step.
    static void choisirSortie(frmParamImpBrsMan& d, const char* sortie)
    {
        LIB_AffecterCtrl(d.cboSortie, QString::fromLatin1(sortie));
        d.cboSortie->raiseClick();
    }

    // The library texts shown (the catalogue's texts read "L" and their number).
    QStringList messages() const
    {
        // Prompts that do not start with "L" are dropped, so a test that wants no box whatsoever
        // must look at `boites.calls()` itself.
        QStringList m;
        for (const rt::MsgBoxCall& c : boites.calls())
            if (c.prompt.startsWith(u'L'))
                m << c.prompt;
        return m;
    }
};

// Row numbers in the dialog start at 1 while the cell texts start at 0: of three rows, a range
// starting at 2 leaves out r00 and writes r01 and r02. Code "059" is the character code of the
// semicolon, which also follows the last field of a line.
TEST_F(DialogueExport, FileWithItsDelimiterAndTheEndMessage)
{
    construire({1440, 1440}, 3);
    ouvrir([&](frmParamImpBrsMan& d) {
        choisirSortie(d, "3");
        LIB_AffecterCtrl(d.txtNomFichier, chemin);
        LIB_AffecterCtrl(d.cboDelimiteur, QStringLiteral("059"));
        LIB_AffecterCtrl(d.txtRangeDeb, QStringLiteral("2"));
        d.cmdImprimer->raiseClick();
        // An export leaves the dialog open for another one, but must already have released its
        // file.
        EXPECT_TRUE(d.visible());
        EXPECT_EQ(d.NoFichierExport, nullptr);
    });
    // The extra header lines are ticked by default: with none, two empty lines.
    EXPECT_EQ(lire(chemin), QByteArray("\r\n\r\n\"Titre 0\";\"Titre 1\";\r\n\"r01c0\";\"r01c1\";\r\n\"r02c0\";\"r02c1\";\r\n"));
    EXPECT_EQ(messages(), QStringList{QStringLiteral("L2706 ") + chemin});
}

TEST_F(DialogueExport, ClipboardHoldsExactlyTheExportedText)
{
    construire({1440, 1440}, 2);
    // The old text would show up in the final comparison if the export added to the clipboard or
    // left it alone.
    rt::Clipboard().setText(QStringLiteral("ancien"));
    ouvrir([&](frmParamImpBrsMan& d) {
        choisirSortie(d, "4");
        LIB_AffecterCtrl(d.chkImpEnteteSup, QStringLiteral("0"));
        // The selection is changed first and the click raised after it, as the dialog takes its
        // list of columns from the click. Only column 1 is left to export.
        d.lstColonneImp->setSelected(0, false);
        d.lstColonneImp->raiseClick();
        d.cmdImprimer->raiseClick();
    });
    EXPECT_EQ(rt::Clipboard().getText(), QStringLiteral("Titre 1\t\r\nr00c1\t\r\nr01c1\t\r\n"));
    EXPECT_TRUE(messages().isEmpty());
}

// The three steps of an export are called one by one so that `fin` can be true before the first
// line. The file is opened, but not even the titles go into it, and the closing step must not
// announce an end.
TEST_F(DialogueExport, NoEndMessageAfterACancel)
{
    construire({1440}, 2);
    ouvrir([&](frmParamImpBrsMan& d) {
        choisirSortie(d, "3");
        LIB_AffecterCtrl(d.txtNomFichier, chemin);
        ASSERT_TRUE(d.xOuvrirFichierExport());
        bool fin = true;
        d.PG_TraitementMassif(fin);
        d.xFermerFichierExport();
    });
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(lire(chemin).isEmpty());
}

// `/dev/full` is a Linux device that opens normally and fails on writing for lack of space. As it
// exists, the question about replacing (716) comes first, then the write error (2078) with the
// path, and no end message (2706).
TEST_F(DialogueExport, WriteErrorShowsItsMessageInsteadOfTheEnd)
{
    if (!QFile::exists(QStringLiteral("/dev/full")))
        GTEST_SKIP() << "no /dev/full";
    construire({1440}, 2);
    boites.queue(rt::vbYes); // replace the existing "file"
    ouvrir([&](frmParamImpBrsMan& d) {
        choisirSortie(d, "3");
        LIB_AffecterCtrl(d.txtNomFichier, QStringLiteral("/dev/full"));
        d.cmdImprimer->raiseClick();
        EXPECT_EQ(d.NoFichierExport, nullptr);
    });
    EXPECT_EQ(messages(), (QStringList{QStringLiteral("L716"), QStringLiteral("L2078 /dev/full")}));
}

// Values a CSV reader trips on: quotes, every delimiter, a number with a decimal comma.
TEST_F(DialogueExport, EveryValueReadsBackWithACsvReaderUnderEveryDelimiter)
{
    // Set before the grid is filled, so that the balance 1234.5 is displayed with a decimal comma,
    // which clashes with the comma delimiter.
    ctx().SeparateurDecimal = QStringLiteral(",");
    ctx().SeparateurMille = QStringLiteral(" ");
    brs->Initialise(form, *grid, false, false, false, false, false, false, true);
    const auto colonne = [&](const char* nom, const char* titre, int16_t type) {
        auto col = std::make_unique<clsColonneBrs>();
        col->NomChamp = QString::fromLatin1(nom);
        col->NomEntete = QString::fromUtf8(titre);
        col->TypeChamp = type;
        col->LongChamp = 30;
        col->NbDec = type == kColNombre ? 2 : 0;
        EXPECT_TRUE(brs->AjouterCol(col));
    };
    colonne("NOM", "Nom \"usuel\", ou; alias", kColTexte);
    colonne("SOLDE", "Solde", kColNombre);
    brs->AjouterTri(QStringLiteral("NOM"), QString());
    // Between them the names hold a tab, a blank, a comma, a semicolon, a tilde and an at sign,
    // besides quotes at the start, inside and alone.
    const QStringList noms = {QStringLiteral("Du\"pont"), QStringLiteral("\""), QStringLiteral("a,b;c"),
                              QStringLiteral("x@y~z"), QStringLiteral("tab\tici"), QStringLiteral("\"cit\u00E9\" seul"),
                              QStringLiteral("deux  blancs"), QStringLiteral(",")};
    const QStringList soldes = {QStringLiteral("1234.5"), QStringLiteral("-0.25"), QStringLiteral("12")};
    // Eight names and three balances have no common factor, so the pairs repeat only after 24 rows
    // and these 19 are all different.
    const int nbRangees = 19;
    for (int r = 0; r < nbRangees; ++r)
        brs->AddRow(2, testgp::nul({QStringLiteral("NOM"), QStringLiteral("SOLDE")}),
                    testgp::nul({noms[r % noms.size()], soldes[r % soldes.size()]}));
    brs->Affiche();
    brs->setLargeurCol(QVariant(0), 2000);
    brs->setLargeurCol(QVariant(1), 1440);

    // The expected fields are the grid's own displayed texts, trimmed as the export trims them.
    // Index 0 holds the titles, so row r of the grid is at r + 1.
    QList<QStringList> attendu = {{brs->DescEnteteCol(QVariant(0)).trimmed(), brs->DescEnteteCol(QVariant(1)).trimmed()}};
    for (int r = 0; r < nbRangees; ++r)
        attendu << QStringList{brs->GetChampAff(r, QVariant(0)).trimmed(), brs->GetChampAff(r, QVariant(1)).trimmed()};
    ASSERT_TRUE(attendu[1][1].contains(u',')) << "a number shown with a decimal comma: " << attendu[1][1].toStdString();

    for (const QString& code : testgp::kDelimiteursCsv) {
        ouvrir([&](frmParamImpBrsMan& d) {
            choisirSortie(d, "3");
            LIB_AffecterCtrl(d.txtNomFichier, chemin);
            LIB_AffecterCtrl(d.cboDelimiteur, code);
            LIB_AffecterCtrl(d.chkImpEnteteSup, QStringLiteral("0"));
            LIB_AffecterCtrl(d.txtRangeFin, QString::number(nbRangees));
            // The first pass creates the file and later ones find it there. An answer is queued
            // only when the question will be asked, or it would be left over for another box.
            if (QFile::exists(chemin))
                boites.queue(rt::vbYes);
            d.cmdImprimer->raiseClick();
        });
        EXPECT_EQ(testgp::lireChampsCsv(chemin, DelimiteurExport(code)), attendu) << code.toStdString();
    }
}

// The first use is only closed, never printed, so closing alone must store the settings.
TEST_F(DialogueExport, SettingsKeptFromOneUseToTheNext)
{
    construire({1440, 1440}, 2);
    ouvrir([&](frmParamImpBrsMan& d) {
        LIB_AffecterCtrl(d.chkImpGrille, QStringLiteral("-1"));
        LIB_AffecterCtrl(d.chkImpEntete, QStringLiteral("0"));
        LIB_AffecterCtrl(d.txtIntervalleOmbrage, QStringLiteral("3"));
        choisirSortie(d, "3");
        LIB_AffecterCtrl(d.txtNomFichier, chemin);
        d.lstColonneImp->setSelected(1, false);
        d.lstColonneImp->raiseClick();
    });
    QString options, page;
    // The layout options are read from a section common to the dialog, in VORAUSR.INI. The output,
    // file name and column choice are read further down under a key made of the owner form and its
    // grid.
    LIB_LireProfile(QStringLiteral("IMPRESSION_BRS_MAN"), QStringLiteral("chkImpGrille"), QString(), options,
                    QStringLiteral("VORAUSR.INI"));
    EXPECT_EQ(options, QStringLiteral("-1"));
    LIB_LireProfile(QStringLiteral("IMPRESSION_BRS_MAN"), QStringLiteral("txtIntervalleOmbrage"), QString(), options,
                    QStringLiteral("VORAUSR.INI"));
    EXPECT_EQ(options, QStringLiteral("3"));
    LIB_LireProfile(QStringLiteral("frmParamImpBrsMan"), QStringLiteral("frmListe.grdListe"), QString(), page);
    EXPECT_TRUE(page.contains(QStringLiteral("~txtNomFichier=") + chemin + u'~')) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("~cboSortie=3~"))) << page.toStdString();
    // Columns are stored by upper-case title with their state, not by number.
    EXPECT_TRUE(page.endsWith(QStringLiteral("~*~~*TITRE 0=True~TITRE 1=False"))) << page.toStdString();

    ouvrir([&](frmParamImpBrsMan& d) {
        EXPECT_EQ(LIB_LireCtrl(d.chkImpGrille), QStringLiteral("-1"));
        EXPECT_EQ(LIB_LireCtrl(d.chkImpEntete), QStringLiteral("0"));
        EXPECT_EQ(LIB_LireCtrl(d.chkEnteteClipBoard), QStringLiteral("-1"));
        EXPECT_EQ(xLireNombre(d.txtIntervalleOmbrage), 3);
        EXPECT_EQ(LIB_LireCtrl(d.cboSortie), QStringLiteral("3"));
        EXPECT_TRUE(d.ongParametre->tabVisible(3));
        EXPECT_EQ(LIB_LireCtrl(d.txtNomFichier), chemin);
        EXPECT_EQ(d.ListeColonnesImp, QStringLiteral("~0~"));
    });
    // Number boxes prepared as the library wants them: no warning while loading.
    EXPECT_TRUE(boites.calls().isEmpty());
}

// The stored text "PRENOM~" ends with "NOM~", so a plain search for the first column's title would
// find it there and select both columns. Titles must be compared whole, in upper case and without
// accents.
TEST_F(DialogueExport, ASavedTitleSelectsItsOwnColumnOnly)
{
    construire({1440, 1440}, 2);
    brs->EnteteCol(QVariant(0), QStringLiteral("Nom"));
    brs->EnteteCol(QVariant(1), QStringLiteral("Prénom"));
    ouvrir([&](frmParamImpBrsMan& d) {
        d.lstColonneImp->setSelected(0, false);
        d.lstColonneImp->raiseClick();
        EXPECT_EQ(d.ListeTitresImp, QStringLiteral("PRENOM~"));
    });
    ouvrir([&](frmParamImpBrsMan& d) {
        EXPECT_FALSE(d.lstColonneImp->selected(0));
        EXPECT_TRUE(d.lstColonneImp->selected(1));
        EXPECT_EQ(d.ListeColonnesImp, QStringLiteral("~1~"));
    });
}

TEST_F(DialogueExport, ThumbnailDrawnWhenShownAndAfterEachLayoutChange)
{
    construire({1440, 1440}, 2);
    // Counts the pixels that have exactly this colour.
    const auto compter = [](const QImage& image, QRgb couleur) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == couleur;
        return n;
    };
    // The -1 values cannot come from a count, so they reveal steps that did not run.
    int blancs = 0, grisAvant = -1, grisApres = -1;
    ouvrir([&](frmParamImpBrsMan& d) {
        const QImage& image = d.picAppercu->drawing().image();
        blancs = compter(image, qRgb(255, 255, 255));
        grisAvant = compter(image, qRgb(128, 128, 128));
        // Ticking the box clicks it, which redraws the thumbnail: the data rows are shaded.
        LIB_AffecterCtrl(d.chkImpIntervalleOmbrage, QStringLiteral("-1"));
        // The image is fetched again from the drawing, so the count is of the redrawn thumbnail.
        grisApres = compter(d.picAppercu->drawing().image(), qRgb(128, 128, 128));
    });
    // The bounds are loose on purpose of scale: enough white for a sheet, no mid-grey before the
    // shading and a clear amount after it.
    EXPECT_GT(blancs, 1000);
    EXPECT_EQ(grisAvant, 0);
    EXPECT_GT(grisApres, 100);
}

} // namespace
