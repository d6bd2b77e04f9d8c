// The selection list printed from its print button, on both engines: the query grid's print
// set-up prints the list through the printer dialog to a PDF printer, and the PDF holds the
// rows of the list's bound query (the code family and the language), in the current sort and
// with the current substitution choice.
#include "core/catalogue.h"
#include "core/contexte.h"
#include "core/controles.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "gridprint/frmParamImpBrsSql.h"
#include "grids/clsBrowser.h"
#include "grids/frmSelectionner.h"
#include "print/frmImprimante.h"
#include "print/libimpri.h"
#include "printer/printer.h"
#include "printer/printers.h"
#include "runtime/controls.h"
#include "runtime/menu.h"
#include "runtime/system.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "support/print/motspdf.h"
#include "support/grids/crochetsgrilles.h"

#include "contexteimpression.h"

#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

TableTest clients()
{
    return {s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12), VILLE CHARACTER(5)"), {s("CLE")},
            {s("(1, 'TREMBLAY', 'MTL')"), s("(2, 'ROY', 'QC')"), s("(3, 'GAGNON', 'MTL')"), s("(4, 'COTE', 'QC')")}};
}

} // namespace

class SelectionListPrint : public DeuxMoteurs {
protected:
    const test::CrochetsGrilles crochets;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        preparerContexteImpression(windows());
        ctx().ImprimerListeSelection = true;
        const QString emplacement = creer(s("BASE"), {clients()});
        ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        // The print set-up keeps a request on the field descriptions by this index, which the
        // database's index list holds from its next opening.
        ASSERT_EQ(LIB_ExecSQL(s("CREATE INDEX VORDES01_A01 ON VORDES01 (NOMCHAMPBD)"), true, false, false), 0);
        for (const char* ligne : {"('FRA', 'PAYS', 'CA', 'Can', 'Canada')", "('FRA', 'PAYS', 'FR', 'Fr', 'France')",
                                  "('FRA', 'PAYS', 'BE', 'Be', 'Belgique')", "('FRA', 'PAYS', 'ZA', 'Za', 'Afrique')",
                                  "('ENG', 'PAYS', 'DE', 'Ger', 'Germany')",
                                  "('FRA', 'VILLE', 'MTL', 'Mtl', 'Montreal')"})
            ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORTAB01 VALUES ") + s(ligne), true, false, false), 0);
        reinitialiserDonnees();
        ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        frmParamImpBrsSql::Installer();
        prn::setPrinters({prn::pdfPrinter()});
        ASSERT_TRUE(prn::setPrinter(0));
        pdf = QDir(windows()).filePath(s("liste.pdf"));
        prn::printer().setOutputFileName(pdf);
        f = &frmSelectionner::instance();
        ASSERT_TRUE(f->LoadForm());
    }

    void TearDown() override
    {
        rt::setFormShownHook(nullptr);
        if (frmSelectionner* g = frmSelectionner::instanceExistante())
            g->UnloadForm();
        prn::setPrinters(prn::systemPrinters());
        reinitialiserImpression();
        DeuxMoteurs::TearDown();
    }

    // Shows the list; `avant` runs in it, then the print button prints to the PDF printer
    // (output 1 through the printer dialog) and the list is closed. Returns the PDF's words.
    QStringList imprimer(const std::function<void()>& avant)
    {
        bool imprime = false;
        rt::setFormShownHook([&](rt::Form& form) {
            test::attendreActive(form);
            rt::DoEvents();
            if (form.name() == s("frmSelectionner")) {
                avant();
                test::cliquer(f->cmdImprimerGrille);
                test::cliquer(f->cmdFermer);
            } else if (form.name() == s("frmParamImpBrsSql")) {
                auto& d = static_cast<frmParamImpBrsSql&>(form);
                LIB_AffecterCtrl(d.cboSortie, s("1"));
                d.cboSortie->raiseClick();
                d.cmdImprimer->raiseClick();
                imprime = true;
            } else if (form.name() == s("frmImprimante")) {
                // Its choice makes a fresh printer: it writes to the file too.
                static_cast<frmImprimante&>(form).cmdOk->raiseClick();
                prn::printer().setOutputFileName(pdf);
                return;
            } else {
                return;
            }
            if (form.visible())
                form.window()->close();
        });
        try {
            EXPECT_FALSE(f->ShowForm());
        } catch (...) {
            ADD_FAILURE() << "ended: " << textes().join(u'\n').toStdString();
        }
        rt::setFormShownHook(nullptr);
        EXPECT_TRUE(imprime);
        EXPECT_TRUE(QFile::exists(pdf)) << textes().join(u'\n').toStdString();
        QStringList mots;
        for (const test::Mot& m : test::motsDuPdf(pdf, QDir(windows()).filePath(s("liste.html"))))
            mots << m.texte;
        return mots;
    }

    // The words of `mots` that are among `connus`, in order.
    static QStringList parmi(const QStringList& mots, const QStringList& connus)
    {
        QStringList r;
        for (const QString& m : mots)
            if (connus.contains(m))
                r << m;
        return r;
    }

    QString pdf;
    frmSelectionner* f = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, SelectionListPrint, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

TEST_P(SelectionListPrint, ACodeTableListPrintsItsBoundRowsInTheCurrentSort)
{
    const QStringList pays{s("Afrique"), s("Belgique"), s("Canada"), s("France"), s("Germany"), s("Montreal")};
    struct Cas {
        const char* nom;
        int16_t tri;
        QStringList attendus;
    };
    const Cas cas[] = {
        {"by code", 0, {s("Belgique"), s("Canada"), s("France"), s("Afrique")}},
        {"by description", 1, {s("Afrique"), s("Belgique"), s("Canada"), s("France")}},
    };
    for (const Cas& c : cas) {
        QFile::remove(pdf);
        f->Initialise(nullptr, QString(), nullptr, QString(), s("VORTAB01"), s("PAYS"), QString(), nullptr,
                      s("Liste des pays"));
        const QStringList mots = imprimer([&] {
            f->mnuTri[c.tri]->raiseClick();
            EXPECT_EQ(f->BrwSelection()->NoTri(), c.tri);
        });
        EXPECT_EQ(parmi(mots, pays), c.attendus) << c.nom << ": " << mots.join(u' ').toStdString();
        EXPECT_TRUE(mots.contains(s("CA")) && mots.contains(s("BE"))) << c.nom;
        // The title: the list's caption.
        EXPECT_TRUE(mots.contains(s("pays"))) << c.nom << ": " << mots.join(u' ').toStdString();
    }
}

TEST_P(SelectionListPrint, AQueryWithChoicesPrintsTheRowsOfTheCurrentChoice)
{
    f->Initialise(nullptr, s("CLE"), nullptr, s("NOM"), QString(), QString(), s("VILLE"), nullptr, s("Clients"));
    f->AjouterTri(s("NOM"), s("SELECT NOM, VILLE FROM CLIENT01 WHERE VILLE = @VILLE ORDER BY NOM"), s("Par nom"));
    f->InitSubstSQL(s("Ville"), s("VILLE"));
    f->ValeurSubstSQL(s("Montréal"), s("MTL"));
    f->ValeurSubstSQL(s("Québec"), s("QC"));
    const QStringList noms{s("TREMBLAY"), s("ROY"), s("GAGNON"), s("COTE")};
    const QStringList mots = imprimer([&] { f->mnuListChoix[1]->raiseClick(); });
    EXPECT_EQ(parmi(mots, noms), (QStringList{s("COTE"), s("ROY")})) << mots.join(u' ').toStdString();
}
