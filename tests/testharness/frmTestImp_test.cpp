// The print engine's test form, offscreen, over a test database of its own: the document to
// PDF through the printer dialog (page count, the header's page texts, "impaire"/"paire"), the
// preview, counts that compose nothing, the overflow that abandons the job, Annuler mid-run,
// a page range that ends before the count and the dialog cancelled; its pictures, from the
// folder of their setting, and a missing one named by its file.
#include "support/core/dialogues.h"
#include "support/database/moteur.h"
#include "platform/printer/pdf.h"

#include "print/frmImp.h"
#include "print/frmImprimante.h"
#include "print/libimpri.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/controls.h"
#include "testharness/frmTestImp.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTimer>

using namespace vora;

namespace {

class TestImp : public MoteurReel {
protected:
    QString pdf;
    QString images; // the pictures' folder
    int apercus = 0;        // previews shown
    int32_t pagesApercu = 0; // pages of the last preview

    void SetUp() override
    {
        MoteurReel::SetUp();
        // The preview reads the user's right to save a print.
        reglage(QStringLiteral("TestImp.RepertoireDonnees"),
                creerBase(QStringLiteral("TEST"),
                          {QStringLiteral("CREATE TABLE ZUREDE01 USING 'ZUREDE01.MKD' (USAGER CHARACTER(8), "
                                          "GROUPEUSAGER CHARACTER(10)) WITH INDEX (USAGER UNIQUE)"),
                           QStringLiteral("CREATE TABLE VORUSA03 USING 'VORUSA03.MKD' (GROUPEUSAGER CHARACTER(10), "
                                          "LOGICIEL CHARACTER(3), PROJETDEV CHARACTER(8), PRJFONCTION INTEGER(2), "
                                          "ACCESFONCTION INTEGER(2)) WITH INDEX (GROUPEUSAGER SEG, LOGICIEL SEG, "
                                          "PROJETDEV SEG, PRJFONCTION UNIQUE)")}));
        reglage(QStringLiteral("TestImp.RepertoireImpression"), racine.path() + u'/');
        // The form's two pictures.
        images = racine.filePath(QStringLiteral("images")) + u'/';
        ASSERT_TRUE(QDir().mkpath(images));
        for (const char* nom : {"image1.bmp", "image2.bmp"}) {
            QImage image(40, 20, QImage::Format_RGB32);
            image.fill(Qt::darkBlue);
            ASSERT_TRUE(image.save(images + QLatin1String(nom), "BMP"));
        }
        reglage(QStringLiteral("TestImp.RepertoireImages"), images);
        ctx().RepertoireIni = racine.path() + u'/';
        ctx().CodeUsager = QStringLiteral("TEST");
        xIMP_PauseEntrePages(0.01f);
        prn::PrinterDevice p = prn::pdfPrinter();
        pdf = racine.filePath(QStringLiteral("test.pdf"));
        p.pdfFile = pdf;
        prn::setPrinters({p});
        prn::setPrinter(0);
    }

    void TearDown() override
    {
        if (frmImprimante* f = frmImprimante::instanceExistante())
            f->UnloadForm();
        if (frmImp* f = frmImp::instanceExistante())
            f->UnloadForm();
        frmTestImp::instance().UnloadForm();
        impression().SortieImpression.reset();
        xIMP_PauseEntrePages(0.1f);
        prn::setPrinters(prn::systemPrinters());
        MoteurReel::TearDown();
    }

    // Shows the form, asks for `pages` on the screen or a printer and presses "Imprimer";
    // `pendant` then runs while the form is still shown. The printer dialog takes the pages
    // from `debut` to `fin` (0: all), or is cancelled with `annulerDialogue`. Gives ShowForm's
    // answer; the form is closed by "Fermer" when the print left it shown.
    bool imprimer(const QString& pages, bool ecran, const std::function<void(frmTestImp&)>& pendant = {},
                  int32_t debut = 0, int32_t fin = 0, bool annulerDialogue = false)
    {
        frmTestImp& f = frmTestImp::instance();
        EXPECT_TRUE(f.LoadForm());
        const test::PendantAffichage etapes(
            [&](rt::Form&) {
                f.chkEcran->setValue(ecran ? rt::vbChecked : rt::vbUnchecked);
                f.txtNbPage->setText(pages);
                // The printer dialog and the preview, each as its user would answer it.
                const test::PendantAffichage dialogues([&](rt::Form& form) {
                    if (form.name() == u"frmImp") {
                        ++apercus;
                        pagesApercu = static_cast<frmImp&>(form).pnlNbPage->caption().mid(3).toInt();
                        return;
                    }
                    if (form.name() != u"frmImprimante")
                        return;
                    auto& d = static_cast<frmImprimante&>(form);
                    if (annulerDialogue) {
                        test::cliquer(d.cmdAnnuler);
                        return;
                    }
                    d.cboImprimante->setListIndex(int16_t(d.cboImprimante->listCount() - 1));
                    rt::DoEvents();
                    if (debut > 0) {
                        d.txtPageDebut->setText(QString::number(debut));
                        d.txtPageFin->setText(QString::number(fin));
                    }
                    test::cliquer(d.cmdOk);
                });
                f.cmdImprimer->raiseClick();
                if (pendant)
                    pendant(f);
                if (f.visible())
                    f.cmdFermer->raiseClick();
            },
            QStringLiteral("frmTestImp"));
        return f.ShowForm();
    }

    // The pictures drawn in the PDF file (one line a picture of "pdfimages -list" past its header).
    int imagesPdf() const
    {
        const testpdf::Poppler p = testpdf::poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        return int(p.out.trimmed().split('\n').size()) - 2;
    }

    // The text of each page of the PDF file (pdftotext ends every page with a form feed).
    QStringList pagesPdf() const
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(30000))
            return {};
        QStringList pages = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
        pages.removeLast();
        return pages;
    }
};

} // namespace

TEST_F(TestImp, TheFormAsPreparedByTheLibrary)
{
    frmTestImp& f = frmTestImp::instance();
    EXPECT_TRUE(f.LoadForm());
    EXPECT_EQ(f.caption(), "L488");
    EXPECT_EQ(f.cmdAnnulerImpression->caption().remove(u'&'), "L20");
    EXPECT_EQ(f.Label1->caption(), "L487");
    EXPECT_EQ(f.txtNbPage->text(), "1");
    EXPECT_EQ(f.txtNbPage->maxLength(), 5);
    EXPECT_EQ(f.EntChamp.size(), 3);
    EXPECT_EQ(f.Champ.size(), 3);
}

TEST_F(TestImp, ThreePagesToPdfWithTheirHeaderAndOddEvenTexts)
{
    EXPECT_FALSE(imprimer(QStringLiteral("3"), false, [](frmTestImp& f) {
        EXPECT_EQ(f.lblPage->caption(), "3");
        EXPECT_TRUE(f.visible()) << "the form stays shown after a print";
    }));
    EXPECT_EQ(apercus, 0);
    const QStringList pages = pagesPdf();
    ASSERT_EQ(pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QString& t = pages[p];
        const std::string nom = "page " + std::to_string(p + 1);
        EXPECT_TRUE(t.contains(QStringLiteral("Test d'impression"))) << nom;
        EXPECT_TRUE(t.contains(QStringLiteral("Organisme VORA"))) << nom;
        EXPECT_TRUE(t.contains(QStringLiteral("Date de la page%1").arg(p + 1))) << nom;
        EXPECT_EQ(t.contains(QStringLiteral("impaire")), p % 2 == 0) << nom;
        EXPECT_TRUE(t.contains(QStringLiteral("paire"))) << nom;
        for (int l = 1; l <= 5; ++l)
            EXPECT_TRUE(t.contains(QStringLiteral("Ligne de texte pour fin de test d'impression %1").arg(l))) << nom;
        EXPECT_TRUE(t.contains(QStringLiteral("Entete"))) << nom;
        EXPECT_TRUE(t.contains(QStringLiteral("DonneeGrisée"))) << nom;
        EXPECT_TRUE(t.contains(QStringLiteral("Ceci est un test de"))) << nom; // the first line of the cut text
    }
    EXPECT_EQ(impression().SortieImpression, nullptr) << "the job ended";
    EXPECT_EQ(donnees().NbBD, 0) << "the test database was closed";
}

TEST_F(TestImp, ScreenOutputPreviewsThePages)
{
    EXPECT_FALSE(imprimer(QStringLiteral("3"), true));
    EXPECT_EQ(apercus, 1);
    EXPECT_EQ(pagesApercu, 3);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(TestImp, ACountThatIsNotAPositiveNumberComposesNoPageAndEndsTheJob)
{
    for (const char* compte : {"0", "-2", "abc", ""}) {
        apercus = 0;
        EXPECT_FALSE(imprimer(QString::fromLatin1(compte), true)) << compte;
        EXPECT_EQ(apercus, 0) << compte;
        EXPECT_EQ(impression().SortieImpression, nullptr) << compte;
        EXPECT_TRUE(boites.calls().isEmpty()) << compte << textes().join(u'|').toStdString();
        frmTestImp::instance().UnloadForm();
    }
}

TEST_F(TestImp, ACountThatOverflowsAbandonsTheJobAndHidesTheForm)
{
    bool visible = true;
    EXPECT_TRUE(imprimer(QStringLiteral("40000"), true, [&](frmTestImp& f) { visible = f.visible(); }));
    EXPECT_FALSE(visible);
    EXPECT_EQ(boites.calls().size(), 1) << textes().join(u'|').toStdString();
    EXPECT_EQ(impression().SortieImpression, nullptr);
    EXPECT_EQ(apercus, 0);
}

TEST_F(TestImp, AnnulerStopsBeforeTheNextPageAndThePagesDoneArePreviewed)
{
    frmTestImp& f = frmTestImp::instance();
    QTimer surveillant;
    QObject::connect(&surveillant, &QTimer::timeout, &f, [&] {
        if (f.lblPage->caption() == u"2") {
            f.cmdAnnulerImpression->raiseClick();
            surveillant.stop();
        }
    });
    surveillant.start(0);
    EXPECT_TRUE(imprimer(QStringLiteral("6"), true));
    EXPECT_EQ(pagesApercu, 2);
}

TEST_F(TestImp, APageRangeEndingBeforeTheCountStopsThereAndCountsAsCancelled)
{
    EXPECT_TRUE(imprimer(QStringLiteral("5"), false, {}, 1, 2));
    EXPECT_EQ(pagesPdf().size(), 2);
}

TEST_F(TestImp, ThePrinterDialogCancelledComposesNothingAndLeavesTheFormShown)
{
    bool visible = false;
    EXPECT_FALSE(imprimer(QStringLiteral("2"), false, [&](frmTestImp& f) { visible = f.visible(); }, 0, 0, true));
    EXPECT_TRUE(visible);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_EQ(donnees().NbBD, 0);
}

TEST_F(TestImp, WithoutItsDatabaseNothingIsPrinted)
{
    QFile::remove(windows() + QStringLiteral("/VORA.INI"));
    reglage(QStringLiteral("TestImp.RepertoireDonnees"), racine.filePath(QStringLiteral("absente")));
    EXPECT_FALSE(imprimer(QStringLiteral("2"), true));
    EXPECT_EQ(apercus, 0);
    EXPECT_FALSE(boites.calls().isEmpty()) << "the data layer reports it";
}

TEST_F(TestImp, AnEmptyDatabaseSettingIsNamedAndNothingIsOpened)
{
    QFile::remove(windows() + QStringLiteral("/VORA.INI"));
    EXPECT_FALSE(imprimer(QStringLiteral("2"), true));
    EXPECT_EQ(apercus, 0);
    QStringList textes;
    for (const rt::MsgBoxCall& c : boites.calls())
        textes << c.prompt;
    EXPECT_EQ(textes, QStringList{QStringLiteral("L4910\r\n\r\nTestImp.RepertoireDonnees")});
    EXPECT_EQ(donnees().NbBD, 0);
}

TEST_F(TestImp, ThePicturesOfTheirFolderPrintWithoutANotice)
{
    EXPECT_FALSE(imprimer(QStringLiteral("1"), false));
    EXPECT_EQ(imagesPdf(), 1) << "the page draws its first picture";
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
}

// A picture that does not load is named by its file, once, and the page prints without it.
TEST_F(TestImp, AMissingPictureIsNamedByItsFile)
{
    struct Cas {
        const char* fichier;
        int imagesImprimees;
    };
    for (const Cas& c : {Cas{"image1.bmp", 0}, Cas{"image2.bmp", 1}}) {
        SCOPED_TRACE(c.fichier);
        const QString chemin = images + QLatin1String(c.fichier);
        const QString mis = chemin + QStringLiteral(".de-cote");
        ASSERT_TRUE(QFile::rename(chemin, mis));
        boites.clear();
        EXPECT_FALSE(imprimer(QStringLiteral("2"), false));
        EXPECT_EQ(textes(), QStringList{QStringLiteral("Image non chargée\r\n\r\n") + chemin});
        EXPECT_EQ(imagesPdf(), 2 * c.imagesImprimees);
        EXPECT_EQ(pagesPdf().size(), 2);
        ASSERT_TRUE(QFile::rename(mis, chemin));
        frmTestImp::instance().UnloadForm();
    }
}
