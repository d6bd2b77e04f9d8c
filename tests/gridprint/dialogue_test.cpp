// The print set-up dialog of the hand-filled grid, opened by the grid and driven from inside
// its modal display on the offscreen platform.
#include "grille.h"

#include "gridprint/frmParamImpBrsMan.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "print/frmImprimante.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/controls.h"
#include "runtime/system.h"
#include "support/catalogues.h"
#include "support/core/dialogues.h"
#include "support/print/motspdf.h"
#include "support/grids/crochetsgrilles.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace vora;

namespace {

class Dialogue : public testgp::GrilleImpression {
protected:
    const test::CrochetsGrilles crochets;

    void SetUp() override
    {
        GrilleImpression::SetUp();
        frmParamImpBrsMan::Installer();
    }
    void TearDown() override
    {
        rt::setFormShownHook(nullptr);
        GrilleImpression::TearDown();
    }

    // The PDF file the printer dialog's printer writes to, when set.
    QString pdf;

    // Runs `etapes` inside the dialog's display and `apercu` inside the preview's; both close.
    void ouvrir(std::function<void(frmParamImpBrsMan&)> etapes, std::function<void(rt::Form&)> apercu = {})
    {
        rt::setFormShownHook([&](rt::Form& f) {
            test::attendreActive(f);
            rt::DoEvents();
            if (f.name() == QStringLiteral("frmParamImpBrsMan"))
                etapes(static_cast<frmParamImpBrsMan&>(f));
            else if (f.name() == QStringLiteral("frmImp") && apercu)
                apercu(f);
            else if (f.name() == QStringLiteral("frmImprimante") && !pdf.isEmpty()) {
                // Its choice makes a fresh printer: it writes to the file too.
                static_cast<frmImprimante&>(f).cmdOk->raiseClick();
                prn::printer().setOutputFileName(pdf);
                return;
            } else
                return;
            if (f.visible())
                f.window()->close();
        });
        brs->ImprimerGrille();
    }
};

TEST_F(Dialogue, NoTitleAnywhere_TheOwnerFormsCaptionIsTheTitle)
{
    construire({1440, 1440}, 3);
    QString caption, titre, pages;
    ouvrir([&](frmParamImpBrsMan& d) {
        caption = d.caption();
        titre = LIB_LireCtrl(d.txtDescriptionImpression);
        pages = d.lblNbPageHorizontale->caption();
        EXPECT_EQ(d.lstColonneImp->listCount(), 2);
        EXPECT_EQ(d.lstColonneImp->selCount(), 2);
        EXPECT_EQ(d.ListeColonnesImp, QStringLiteral("~0~~1~"));
        EXPECT_EQ(xLireNombre(d.txtRangeFin), 3);
    });
    EXPECT_EQ(titre, QStringLiteral("Liste des clients"));
    EXPECT_EQ(caption, EntLib(485) + QStringLiteral(" - Liste des clients"));
    EXPECT_EQ(pages, QStringLiteral("1"));
    EXPECT_EQ(frmParamImpBrsMan::instanceExistante(), nullptr);
}

TEST_F(Dialogue, ALongTitle_ShownAndPrintedCutTo64)
{
    construire({1440}, 2);
    brs->DescImpression = QString(80, u'x');
    QString titre;
    ouvrir([&](frmParamImpBrsMan& d) { titre = LIB_LireCtrl(d.txtDescriptionImpression); });
    EXPECT_EQ(titre, QString(64, u'x'));
}

TEST_F(Dialogue, ScreenOutput_ThePreviewShowsThePrintedPages)
{
    construire({1440, 1440}, 200);
    brs->DescImpression = QStringLiteral("Clients");
    int32_t nbPages = 0;
    ouvrir(
        [&](frmParamImpBrsMan& d) {
            LIB_AffecterCtrl(d.cboSortie, QStringLiteral("2"));
            d.cboSortie->raiseClick();
            EXPECT_TRUE(d.cmdMiseEnPage->enabled());
            d.cmdImprimer->raiseClick();
            // The dialog stays for another print.
            EXPECT_TRUE(d.visible());
        },
        [&](rt::Form&) {
            const EtatImpression& e = impression();
            nbPages = e.SortieImpression ? e.SortieImpression->NbPage() : -1;
        });
    EXPECT_GE(nbPages, 2);
}

TEST_F(Dialogue, FileOrClipboardOutput_TheirTabAndNoHorizontalCount)
{
    construire({1440}, 2);
    ouvrir([&](frmParamImpBrsMan& d) {
        LIB_AffecterCtrl(d.cboSortie, QStringLiteral("3"));
        d.cboSortie->raiseClick();
        EXPECT_TRUE(d.ongParametre->tabVisible(3));
        EXPECT_FALSE(d.ongParametre->tabVisible(1));
        EXPECT_FALSE(d.cmdMiseEnPage->enabled());
        EXPECT_EQ(d.lblNbPageHorizontale->caption(), EntLib(2785));
        LIB_AffecterCtrl(d.cboSortie, QStringLiteral("4"));
        d.cboSortie->raiseClick();
        EXPECT_TRUE(d.ongParametre->tabVisible(2));
        EXPECT_FALSE(d.ongParametre->tabVisible(3));
    });
}

// Alt+I pressed four times on the dialog, from the "Imp / Ecran" page: the controls that
// had the focus after each press.
void presserI(frmParamImpBrsMan& d, QStringList& vus)
{
    int16_t page = -1;
    QStringList onglets;
    for (int16_t p = 0; p < d.ongParametre->tabs(); ++p) {
        onglets << d.ongParametre->tabCaption(p);
        if (d.ongParametre->tabCaption(p) == QStringLiteral("&Imp / Ecran"))
            page = p;
    }
    ASSERT_GE(page, 0) << onglets.join(u'|').toStdString();
    ASSERT_EQ(d.cmdImprimer->caption(), QStringLiteral("&Imprimer"));
    ASSERT_TRUE(d.ongParametre->setTab(page));
    ASSERT_TRUE(d.ongParametre->setFocus());
    rt::DoEvents();
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
        rt::DoEvents();
        const rt::Control* actif = d.activeControl();
        vus << (actif ? actif->name() : QString());
        EXPECT_EQ(d.ongParametre->tab(), page);
    }
}

// On the "Imp / Ecran" page, its letter I is also that of "Imprimer": Alt+I, again and again,
// takes the focus from the page to the button and back, and never prints (no printer dialog,
// no preview).
TEST_F(Dialogue, TheLetterThatThePageAndImprimerShare_OnlyMovesTheFocus)
{
    construire({1440, 1440}, 3);
    // The catalogue's words for the page and the button alone: no other caption takes a letter.
    const QTemporaryDir catalogues;
    test::chargerCatalogueLibrairieTextes(catalogues.path(),
                                          {{2684, QStringLiteral("Imp / Ecran")}, {485, QStringLiteral("Imprimer")}});
    QStringList ouvertes;
    QStringList vus;
    rt::setFormShownHook([&](rt::Form& f) {
        if (f.name() != QStringLiteral("frmParamImpBrsMan")) {
            ouvertes << f.name();
            f.window()->close();
            return;
        }
        test::attendreActive(f);
        rt::DoEvents();
        presserI(static_cast<frmParamImpBrsMan&>(f), vus);
        f.window()->close();
    });
    brs->ImprimerGrille();
    EXPECT_EQ(ouvertes, QStringList());
    ASSERT_EQ(vus.size(), 4);
    EXPECT_NE(vus.at(0), vus.at(1));
    EXPECT_EQ(vus.mid(2), vus.mid(0, 2)) << "round again";
    vus.sort();
    EXPECT_EQ(vus, (QStringList{QStringLiteral("cmdImprimer"), QStringLiteral("cmdImprimer"), QStringLiteral("ongParametre"),
                                QStringLiteral("ongParametre")}));
}

TEST_F(Dialogue, HorizontalCountOnThePrinter_StartsNoDocument)
{
    construire({1440}, 2);
    prn::PrinterDevice pdf = prn::pdfPrinter();
    prn::setPrinters({pdf});
    const QString fichier = windows.path() + QStringLiteral("/mesure.pdf");
    ASSERT_TRUE(prn::setPrinter(0));
    prn::printer().setOutputFileName(fichier);
    ouvrir([&](frmParamImpBrsMan& d) {
        LIB_AffecterCtrl(d.cboSortie, QStringLiteral("1"));
        d.cboSortie->raiseClick();
    });
    EXPECT_FALSE(QFile::exists(fichier));
    prn::setPrinters(prn::systemPrinters());
}

TEST_F(Dialogue, RowRangeChecks)
{
    construire({1440}, 10);
    ouvrir([&](frmParamImpBrsMan& d) {
        struct Cas {
            const char* deb;
            const char* fin;
            QString message;
        };
        const QList<Cas> cas{{"", "3", EntLib(799)},
                             {"0", "3", EntLib(2698)},
                             {"1", "11", EntLib(2699) + QStringLiteral(" 10")},
                             {"5", "4", EntLib(2700)},
                             {"5", "5", QString()}};
        for (const Cas& c : cas) {
            LIB_AffecterCtrl(d.txtRangeDeb, QString::fromUtf8(c.deb));
            LIB_AffecterCtrl(d.txtRangeFin, QString::fromUtf8(c.fin));
            QString message;
            EXPECT_EQ(d.xValiderRangees(message), c.message.isEmpty()) << c.deb << "-" << c.fin;
            EXPECT_EQ(message, c.message);
        }
    });
}

// Output 1 through the printer dialog to a PDF printer: two horizontal pages, the fixed first
// column repeated on the second, each with the title above the column titles and the cells
// under their titles.
TEST_F(Dialogue, PrinterOutputToPdf_TitlesInPlace)
{
    construire({4320, 4320, 4320}, 3);
    brs->DescImpression = QStringLiteral("Clients");
    pdf = windows.path() + QStringLiteral("/grille.pdf");
    prn::setPrinters({prn::pdfPrinter()});
    ASSERT_TRUE(prn::setPrinter(0));
    prn::printer().setOutputFileName(pdf);
    ouvrir([&](frmParamImpBrsMan& d) {
        LIB_AffecterCtrl(d.cboSortie, QStringLiteral("1"));
        d.cboSortie->raiseClick();
        LIB_AffecterCtrl(d.txtColonneFixe, QStringLiteral("1"));
        d.cmdImprimer->raiseClick();
    });
    prn::setPrinters(prn::systemPrinters());

    const QList<test::Mot> mots = test::motsDuPdf(pdf, windows.path() + QStringLiteral("/grille.html"));
    const auto mot = [&](int page, const QString& texte) {
        for (const test::Mot& m : mots)
            if (m.page == page && m.texte == texte)
                return m.boite;
        ADD_FAILURE() << "page " << page << ": no " << texte.toStdString();
        return QRectF();
    };
    // The column titles "Titre <c>" of a page, left to right.
    const auto titres = [&](int page) {
        QList<const test::Mot*> t;
        for (const test::Mot& m : mots)
            if (m.page == page && m.texte == QStringLiteral("Titre"))
                t.append(&m);
        std::sort(t.begin(), t.end(), [](auto a, auto b) { return a->boite.left() < b->boite.left(); });
        return t;
    };
    ASSERT_EQ(mots.isEmpty() ? 0 : mots.last().page, 2);
    const QList<QStringList> colonnes{{QStringLiteral("0"), QStringLiteral("1")},
                                      {QStringLiteral("0"), QStringLiteral("2")}};
    for (int page = 1; page <= 2; ++page) {
        SCOPED_TRACE(page);
        const QList<const test::Mot*> t = titres(page);
        ASSERT_EQ(t.size(), 2);
        const QRectF titre = mot(page, QStringLiteral("Clients"));
        for (int k = 0; k < 2; ++k) {
            const QString c = colonnes[page - 1][k];
            EXPECT_GT(t[k]->boite.top(), titre.bottom()) << "column titles under the print title";
            EXPECT_NEAR(t[k]->boite.top(), t[0]->boite.top(), 1) << "one line of column titles";
            QString numero; // the word right after "Titre"
            for (const test::Mot& m : mots)
                if (m.page == page && std::abs(m.boite.top() - t[k]->boite.top()) < 1
                    && m.boite.left() > t[k]->boite.right() && m.boite.left() - t[k]->boite.right() < 6)
                    numero = m.texte;
            EXPECT_EQ(numero, c);
            // Each cell of the column starts where its title does, row under row.
            double haut = t[k]->boite.bottom();
            for (int r = 0; r < 3; ++r) {
                const QRectF cellule = mot(page, QStringLiteral("r%1c%2").arg(r, 2, 10, QLatin1Char('0')).arg(c));
                EXPECT_NEAR(cellule.left(), t[k]->boite.left(), 1) << "r" << r << "c" << c.toStdString();
                EXPECT_GT(cellule.top(), haut - 1);
                haut = cellule.bottom();
            }
        }
        // The fixed column is at the left margin on both pages: the printer's coordinates start
        // at its printable area (a quarter inch in on the PDF printer), then 0.35 inch and the
        // cell's pad.
        EXPECT_NEAR(t[0]->boite.left(), (0.25 + 0.35 + 0.075) * 72, 1);
    }
}

} // namespace
