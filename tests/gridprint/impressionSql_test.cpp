// A query grid printed between bounds, on both engines: the composition's pages to a PDF read
// back with pdftotext (every row between the bounds printed once, across blocks and pages,
// none outside them), and the print set-up dialog opened by the grid exporting the same slice
// to a file.
#include "core/contexte.h"
#include "core/controles.h"
#include "database/lecture.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "gridprint/dialoguesGrilles.h"
#include "gridprint/compositionSql.h"
#include "gridprint/exportgrille.h"
#include "gridprint/frmParamImpBrsSql.h"
#include "grids/clsBrowser.h"
#include "print/frmImprimante.h"
#include "print/libimpri.h"
#include "printer/printer.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/scrollbar.h"
#include "support/core/dialogues.h"
#include "support/database/serveur.h"
#include "support/grids/crochetsgrilles.h"

#include "contexteimpression.h"
#include "lecturecsv.h"

#include <QFile>
#include <QProcess>
#include <QTest>

using namespace vora;

namespace {

// Decodes a literal as UTF-8, so the accented and plain texts of these tests go through one
// conversion.
QString s(const char* t) { return QString::fromUtf8(t); }

// Rows run from (1, 'N0001') to (n, ...). The number is padded to four digits so that sorting NOM
// as text gives the same order as CLE, up to 9999; without the padding N10 would sort before N2.
TableTest clients(int n)
{
    TableTest t{s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12)"), {s("CLE")}, {}};
    for (int i = 1; i <= n; ++i)
        t.lignes << s("(%1, 'N%2')").arg(i).arg(i, 4, 10, QChar(u'0'));
    return t;
}

// Both ends are included: noms(3, 5) gives N0003, N0004, N0005, with the same padding as
// clients(). The result is empty when `a` is below `de`.
QStringList noms(int de, int a)
{
    QStringList r;
    for (int i = de; i <= a; ++i)
        r << s("N%1").arg(i, 4, 10, QChar(u'0'));
    return r;
}

} // namespace

// Each test calls ouvrir() first, which fills form, grid, bar and brs; only then can it print,
// either straight through imprimerPdf() or through brs->ImprimerGrille() with a form-shown hook
// playing the user.
class QueryGridPrint : public DeuxMoteurs {
protected:
    const test::CrochetsGrilles crochets;

    void SetUp() override
    {
        DeuxMoteurs::SetUp();
        preparerContexteImpression(windows());
    }
    void TearDown() override
    {
        // The hooks capture locals of the test body by reference, and those are gone by now; the
        // hook is removed before anything else in the teardown could show a form.
        rt::setFormShownHook(nullptr);
        reinitialiserImpression();
        // The browser was initialised on the form, its grid and its scroll bar, so it is released
        // before the form that owns them.
        brs.reset();
        form.reset();
        DeuxMoteurs::TearDown();
    }

    void ouvrir(int n) { ouvrir(clients(n)); }
    // Creates the table, opens the base twice around the index creation, then shows the grid
    // sorted by NOM. It returns void because the ASSERT macros require it.
    void ouvrir(const TableTest& table)
    {
        const QString emplacement = creer(s("BASE"), {table});
        ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        // The dialog keeps a request on the field descriptions by this index, which the
        // database's index list holds from its next opening.
        ASSERT_EQ(LIB_ExecSQL(s("CREATE INDEX VORDES01_A01 ON VORDES01 (NOMCHAMPBD)"), true, false, false), 0);
        reinitialiserDonnees();
        ASSERT_EQ(ouvrirBase(s("BASE"), emplacement), 0) << textes().join(u'\n').toStdString();
        form = std::make_unique<rt::Form>(s("frmClients"));
        form->setCaption(s("Clients"));
        grid = form->add<rt::DataGrid>(s("grdClients"));
        bar = form->add<rt::VScrollBar>(s("vsbClients"));
        grid->move(0, 0, 9000, 3000);
        bar->move(9000, 0, 255, 3000);
        brs = std::make_unique<clsBrowser>();
        brs->Initialise(*form, *grid, *bar, s("CLE"));
        relierEvenements(*brs, *grid, *bar);
        // This becomes sort order 0, the one used by the tests that read Tri(0). An order added
        // later by a test gets index 1 and needs setNoTri(1) to become current.
        brs->AjouterTri(s("NOM"), s("SELECT NOM FROM CLIENT01 ORDER BY NOM"));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form->window()));
        ASSERT_EQ(brs->Affiche(), 0);
        // Drops whatever boxes the opening produced, so that a test's checks on boites and
        // textes() see only its own messages.
        boites.clear();
    }

    // The words of a PDF, from pdftotext.
    QStringList motsPdf(const QString& pdf) const
    {
        QProcess p;
        const QString texte = QDir(windows()).filePath(s("mots.txt"));
        // The tool must be on the PATH: when it cannot start, the wait below returns false and the
        // test fails. The text file is overwritten by each call.
        p.start(s("pdftotext"), {s("-layout"), pdf, texte});
        EXPECT_TRUE(p.waitForFinished(60000));
        QFile f(texte);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // Splitting on runs of white space loses the column spacing and page breaks but keeps the
        // reading order, which the row checks rely on.
        return QString::fromUtf8(f.readAll()).split(QRegularExpression(s("\\s+")), Qt::SkipEmptyParts);
    }

    // Prints the print request's rows to a PDF of the Windows folder through the query grid's
    // composition, as the set-up dialog's print button does; returns the PDF's path.
    QString imprimerPdf(const RequeteImpression& requete, const QString& colonnes, const QString& nom,
                        EtatImpressionGrille& etat)
    {
        SourceLignesSql source;
        source.NoReqImpression = requete.numero();
        source.RequeteImpression = requete.texte();
        OptionsImpression options;
        options.Sortie = 1;
        // Column numbers are each wrapped in tildes: "~1~" prints field 1 alone, "~1~~2~" fields 1
        // and 2. Field 0 is the grid's key and is not asked for here.
        options.ListeColonnesImp = colonnes;
        options.TitreImpression = s("Clients");
        const QString pdf = QDir(windows()).filePath(nom);
        EXPECT_TRUE(IMP_Initialise(false, false, 1, true, QVariant(), QVariant(), false, QString(), pdf, 0, false, 0,
                                   false, 0, false, QString()));
        CompositionGrilleSql composition(*brs, source, options, etat);
        bool annuler = false;
        EXPECT_TRUE(composition.ImprimerGrille(annuler));
        // The composition reports through `etat` whether it left a page begun; that page has to be
        // ended before the document is. The caller also reads `etat` afterwards, for the block
        // size.
        if (etat.PageEntamee)
            IMP_NouvellePage();
        IMP_FinDocument();
        IMP_fin();
        return pdf;
    }

    // Declared before brs: members are destroyed in reverse order, so the browser goes first even
    // without the explicit resets of TearDown.
    std::unique_ptr<rt::Form> form;
    // Owned by the form, as is the bar; both pointers dangle once the form is reset.
    rt::DataGrid* grid = nullptr;
    rt::VScrollBar* bar = nullptr;
    std::unique_ptr<clsBrowser> brs;
};

// Every TEST_P above and below runs once per engine, with nomMoteur naming the variants.
INSTANTIATE_TEST_SUITE_P(Moteurs, QueryGridPrint, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

// What the library's start-up installs is enough: no test program's entry routine needed.
TEST_P(QueryGridPrint, CtrlFAndCtrlPOpenTheLibrarysOwnDialogs)
{
    ouvrir(5);
    InstallerDialoguesGrilles();
    brs->ActiverHotKey = true;
    QStringList vues;
    {
        // The callback writes to `vues`, so the inner block ends the watcher's life before the
        // list is checked.
        test::PendantAffichage pendant([&](rt::Form& f) { vues << f.name(); });
        brs->Recherche();
        // The search dialog is asked for through Recherche(), the print dialog through the key
        // handler, with the Ctrl+P of the test's name. The key code is held in a variable, as the
        // handlers take it by reference.
        int16_t p = 80;
        brs->KeyDown(p, 2);
    }
    EXPECT_EQ(vues, (QStringList{s("frmLIBRecherche"), s("frmParamImpBrsSql")}));
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGridPrint, EveryRowBetweenTheBoundsReachesThePdfOnce)
{
    // 260 rows against bounds N0011 to N0250 leave ten rows outside at each end and 240 inside,
    // enough to need several blocks.
    ouvrir(260);
    RequeteImpression requete;
    ASSERT_EQ(requete.ouvrir(brs->NoRequete(), brs->Tri(0).Requete, {{s("NOM"), kBorneCaractere, s("N0011"), s("N0250"), true}},
                             true, {}),
              0);
    EtatImpressionGrille etat;
    const QString pdf = imprimerPdf(requete, s("~1~"), s("clients.pdf"), etat);
    ASSERT_TRUE(QFile::exists(pdf));

    QStringList lus;
    // Keeps only row names among the titles and footers: five characters, an N, then a number
    // above zero. "N0011" gives 11 and stays; a word such as "Notes" gives 0, toInt's result on
    // failure, and is dropped.
    for (const QString& mot : motsPdf(pdf))
        if (mot.size() == 5 && mot.startsWith(u'N') && mot.mid(1).toInt() > 0)
            lus << mot;
    EXPECT_EQ(lus, noms(11, 250)) << "every row once, in order, none outside the bounds";
    // A block size above zero shows that the composition filled it in; below the 240 rows printed,
    // it means at least two fetches.
    EXPECT_GT(etat.NbRangeesBloc, 0);
    EXPECT_LT(etat.NbRangeesBloc, 240) << "the rows came in more than one block";
}

// A code-table column is titled by its description's caption on every page, the first one
// included.
TEST_P(QueryGridPrint, CodeTableColumnTitledByItsDescriptionOnEveryPage)
{
    // Enough rows to fill more than one page, which the count of pages below confirms; a single
    // page could not show that the title is repeated.
    ouvrir(130);
    ASSERT_EQ(LIB_ExecSQL(s("INSERT INTO VORTAB01 VALUES ('FRA', 'ETAT', 'AC', 'Actif', 'Client actif')"), true, false,
                          false),
              0);
    // The second column is a constant text naming the code table, the same on each row, not a
    // field of CLIENT01.
    brs->AjouterTri(s("NOM"), s("SELECT NOM, 'VORTAB01,CLE,CD,ETAT' FROM CLIENT01 ORDER BY NOM"));
    brs->setNoTri(1);
    ASSERT_EQ(brs->Affiche(), 0) << textes().join(u'\n').toStdString();
    // Field 0 is the grid's key.
    grid->columns().item(2)->caption = s("Code,Libelle");
    RequeteImpression requete;
    ASSERT_EQ(requete.ouvrir(brs->NoRequete(), brs->Tri(1).Requete, {}, true, {}), 0);
    EtatImpressionGrille etat;
    const QString pdf = imprimerPdf(requete, s("~1~~2~"), s("codes.pdf"), etat);

    const QStringList mots = motsPdf(pdf);
    // The word "Page" serves as the page counter. Finding "Libelle" exactly as often means one
    // title per page, with neither a page missed nor a title doubled.
    const qsizetype pages = mots.count(s("Page"));
    EXPECT_GE(pages, 2);
    EXPECT_EQ(mots.count(s("Libelle")), pages);
    // filter() matches substrings, so this also catches the undivided caption "Code,Libelle".
    EXPECT_TRUE(mots.filter(s("Code,")).isEmpty()) << mots.filter(s("Code,")).join(u' ').toStdString();
}

TEST_P(QueryGridPrint, TheDialogExportsTheSliceBetweenItsBounds)
{
    ouvrir(12);
    frmParamImpBrsSql::Installer();
    const QString chemin = QDir(windows()).filePath(s("clients.txt"));
    QString texte;
    // The hook runs while ImprimerGrille() below is still under way: it fills the dialog, clicks
    // print and closes it, and only then does the call return.
    rt::setFormShownHook([&](rt::Form& f) {
        if (f.name() != s("frmParamImpBrsSql"))
            return;
        test::attendreActive(f);
        rt::DoEvents();
        auto& d = static_cast<frmParamImpBrsSql&>(f);
        EXPECT_TRUE(d.ongParametre->tabVisible(0));
        // One line of bounds per field of the sort order: NOM alone gives one, "NOM,CLE" gives two
        // in a later test.
        ASSERT_EQ(d.NbBornes(), 1);
        LIB_AffecterCtrl(d.cboSortie, s("3"));
        // Runs the combo's click handler, as a user's pick would, so the dialog adapts to the
        // output before the file name and delimiter are set.
        d.cboSortie->raiseClick();
        LIB_AffecterCtrl(d.txtNomFichier, chemin);
        // The delimiter is given by its character code on three digits: 59 is the semicolon, on
        // which the lines are split below.
        LIB_AffecterCtrl(d.cboDelimiteur, s("059"));
        LIB_AffecterCtrl(d.chkImpEnteteSup, s("0"));
        LIB_AffecterCtrl(d.txtRecherche[0], s("N0003"));
        LIB_AffecterCtrl(d.txtRechercheFin[0], s("N0005"));
        d.cmdImprimer->raiseClick();
        // Copied while the dialog still exists; the request is not reachable from the test body
        // once the form has gone.
        texte = d.Requete().texte();
        // The click may already have closed the dialog; if it did not, closing it here keeps
        // ImprimerGrille() from waiting for a user.
        if (f.visible())
            f.window()->close();
    });
    // An exception becomes a failure that carries the messages shown so far, and the checks below
    // still run.
    try {
        brs->ImprimerGrille();
    } catch (...) {
        ADD_FAILURE() << "ended: " << textes().join(u'\n').toStdString();
    }
    // Both bounds are inclusive, and the values travel as parameters: the text holds @BORNE0, not
    // N0003.
    EXPECT_TRUE(texte.contains(s("NOM >= @BORNE0 AND NOM <= @BORNE0FIN"))) << texte.toStdString();
    QFile f(chemin);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << textes().join(u'\n').toStdString();
    const QStringList lignes = QString::fromLatin1(f.readAll()).split(s("\r\n"), Qt::SkipEmptyParts);
    QStringList valeurs;
    // The first field without its quotes and padding: the blanks that fill NOM up to its 12
    // characters would otherwise break the comparison.
    for (const QString& l : lignes)
        valeurs << l.section(u';', 0, 0).remove(u'"').trimmed();
    // removeFirst() requires a non-empty list, hence an ASSERT that stops the test here.
    ASSERT_FALSE(valeurs.isEmpty());
    valeurs.removeFirst();   // the titles
    EXPECT_EQ(valeurs, noms(3, 5));
}

// The print button on the printer: the printer dialog, then the slice between the bounds on
// the PDF, each row once.
TEST_P(QueryGridPrint, TheDialogPrintsTheSliceBetweenItsBounds)
{
    ouvrir(12);
    frmParamImpBrsSql::Installer();
    const QString pdf = QDir(windows()).filePath(s("tranche.pdf"));
    // The PDF printer becomes the only one in the list, so index 0 is sure to designate it. The
    // list is global and is put back after printing.
    prn::setPrinters({prn::pdfPrinter()});
    ASSERT_TRUE(prn::setPrinter(0));
    prn::printer().setOutputFileName(pdf);
    bool imprimante = false;
    rt::setFormShownHook([&](rt::Form& f) {
        if (f.name() == s("frmImprimante")) {
            imprimante = true;
            // Its choice makes a fresh printer: it writes to the file too.
            static_cast<frmImprimante&>(f).cmdOk->raiseClick();
            prn::printer().setOutputFileName(pdf);
            return;
        }
        if (f.name() != s("frmParamImpBrsSql"))
            return;
        test::attendreActive(f);
        rt::DoEvents();
        auto& d = static_cast<frmParamImpBrsSql&>(f);
        LIB_AffecterCtrl(d.cboSortie, s("1"));
        d.cboSortie->raiseClick();
        EXPECT_TRUE(d.ongParametre->tabVisible(2)) << "the layout tab";
        EXPECT_TRUE(d.cmdMiseEnPage->enabled());
        LIB_AffecterCtrl(d.txtRecherche[0], s("N0003"));
        LIB_AffecterCtrl(d.txtRechercheFin[0], s("N0005"));
        // This click opens the printer dialog, so the hook is entered a second time, through its
        // first branch, before the click returns.
        d.cmdImprimer->raiseClick();
        if (f.visible())
            f.window()->close();
    });
    brs->ImprimerGrille();
    // Later tests share the printer list, so the system's own is restored before any ASSERT can
    // leave the test.
    prn::setPrinters(prn::systemPrinters());
    EXPECT_TRUE(imprimante);
    ASSERT_TRUE(QFile::exists(pdf)) << textes().join(u'\n').toStdString();
    QStringList lus;
    for (const QString& mot : motsPdf(pdf))
        if (mot.size() == 5 && mot.startsWith(u'N') && mot.mid(1).toInt() > 0)
            lus << mot;
    EXPECT_EQ(lus, noms(3, 5));
}

TEST_P(QueryGridPrint, ALineOpensWhenTheLineBeforeHoldsOneValue)
{
    ouvrir(6);
    brs->AjouterTri(s("NOM,CLE"), s("SELECT NOM FROM CLIENT01 ORDER BY NOM, CLE"));
    brs->setNoTri(1);
    frmParamImpBrsSql::Installer();
    // Shows that the hook met the dialog; if it never opened, the expectations inside would be
    // skipped without a failure.
    bool vu = false;
    rt::setFormShownHook([&](rt::Form& f) {
        if (f.name() != s("frmParamImpBrsSql"))
            return;
        vu = true;
        test::attendreActive(f);
        auto& d = static_cast<frmParamImpBrsSql&>(f);
        ASSERT_EQ(d.NbBornes(), 2);
        EXPECT_TRUE(d.txtRecherche[0]->enabled());
        EXPECT_FALSE(d.txtRecherche[1]->enabled()) << "only line 0 is open at first";
        EXPECT_EQ(LIB_LireCtrl(d.txtRecherche[1]), s("0"));
        // One value on line 0 opens line 1; a range closes it again with its defaults back.
        LIB_AffecterCtrl(d.txtRecherche[0], s("N0003"));
        LIB_AffecterCtrl(d.txtRechercheFin[0], s("N0003"));
        d.txtRechercheFin[0]->raiseChange();
        EXPECT_TRUE(d.txtRecherche[1]->enabled());
        LIB_AffecterCtrl(d.txtRecherche[1], s("5"));
        LIB_AffecterCtrl(d.txtRecherche[0], s("N0002"));
        d.txtRecherche[0]->raiseChange();
        EXPECT_FALSE(d.txtRecherche[1]->enabled());
        EXPECT_EQ(LIB_LireCtrl(d.txtRecherche[1]), s("0")) << "a closed line gets its default again";
        // "~" cannot be typed in a bound.
        int16_t tilde = 126;
        // The handler receives the key by reference and sets it to 0 to cancel the keystroke.
        d.txtRecherche[0]->onKeyPress(tilde);
        EXPECT_EQ(tilde, 0);
        // An empty end on the last line opens nothing: message 2767.
        LIB_AffecterCtrl(d.txtRechercheFin[1], QString());
        EXPECT_EQ(d.xOuvrirRequeteImpression(), kStatutFinBorneVide);
        // An end before its start cannot leave its box.
        LIB_AffecterCtrl(d.txtRecherche[0], s("N0004"));
        LIB_AffecterCtrl(d.txtRechercheFin[0], s("N0001"));
        EXPECT_FALSE(d.xValiderBornes(0, false));
        if (f.visible())
            f.window()->close();
    });
    brs->ImprimerGrille();
    EXPECT_TRUE(vu);
    EXPECT_TRUE(textes().contains(s("L2691"))) << textes().join(u'\n').toStdString();
}

TEST_P(QueryGridPrint, BoundsTabHiddenOrRefused)
{
    ouvrir(3);
    frmParamImpBrsSql::Installer();
    brs->PermettreBorneImp = false;
    bool vu = false;
    rt::setFormShownHook([&](rt::Form& f) {
        if (f.name() != s("frmParamImpBrsSql"))
            return;
        vu = true;
        auto& d = static_cast<frmParamImpBrsSql&>(f);
        EXPECT_FALSE(d.ongParametre->tabVisible(0));
        // Choosing an output changes which tabs are shown, so the bounds tab is checked again
        // after the choice.
        LIB_AffecterCtrl(d.cboSortie, s("3"));
        d.cboSortie->raiseClick();
        EXPECT_FALSE(d.ongParametre->tabVisible(0)) << "never shown for a grid without bounds";
        if (f.visible())
            f.window()->close();
    });
    brs->ImprimerGrille();
    EXPECT_TRUE(vu);

    // Eleven fields in the sort order: the message and no dialog.
    vu = false;
    // The hook is still installed, so `vu` staying false proves that no dialog opened. Eleven
    // fields is one more than the ten the message allows.
    QStringList onze;
    for (int i = 0; i < 11; ++i)
        onze << s("NOM");
    brs->AjouterTri(onze.join(u','), s("SELECT NOM FROM CLIENT01 ORDER BY NOM"));
    brs->setNoTri(1);
    boites.clear();
    brs->ImprimerGrille();
    EXPECT_FALSE(vu);
    EXPECT_TRUE(textes().join(u'\n').contains(s("entre 1 et 10"))) << textes().join(u'\n').toStdString();
}

// Character fields holding quotes and delimiters, and a decimal field shown with a decimal
// comma, read back whole by a CSV reader under every delimiter; character fields keep the
// blank that the export adds at their end.
TEST_P(QueryGridPrint, EveryValueReadsBackWithACsvReaderUnderEveryDelimiter)
{
    // Quotes, delimiter characters, a tab and a double blank, each value within the 12 characters
    // of NOM. The local list hides the noms() function in this test.
    const QStringList noms = {s("Du\"pont"), s("a,b;c"), s("x@y~z"), s("\"\""), s("tab\tici"), s("deux  mots")};
    TableTest table{s("CLIENT01"), s("CLE INTEGER(4), NOM CHARACTER(12), SOLDE DECIMAL(8,2)"), {s("CLE")}, {}};
    for (int i = 0; i < noms.size(); ++i) {
        // A copy, because replace() works in place: the SQL literal needs its single quotes
        // doubled, while noms[i] must stay as it is for the comparison at the end.
        QString nom = noms[i];
        table.lignes << s("(%1, '%2', %3)").arg(i + 1).arg(nom.replace(u'\'', s("''"))).arg(i % 2 ? s("-0.25") : s("1234.5"));
    }
    // The SQL literals keep their decimal point; only the display changes, 1234.5 being exported
    // as "1 234,50". Under a comma delimiter the decimal comma must then not split the field.
    ctx().SeparateurDecimal = s(",");
    ctx().SeparateurMille = s(" ");
    ouvrir(table);
    brs->AjouterTri(s("CLE"), s("SELECT CLE, NOM, SOLDE FROM CLIENT01 ORDER BY CLE"));
    brs->setNoTri(1);
    frmParamImpBrsSql::Installer();
    const QString chemin = QDir(windows()).filePath(s("clients.csv"));
    for (const QString& code : testgp::kDelimiteursCsv) {
        rt::setFormShownHook([&](rt::Form& f) {
            if (f.name() != s("frmParamImpBrsSql"))
                return;
            test::attendreActive(f);
            rt::DoEvents();
            auto& d = static_cast<frmParamImpBrsSql&>(f);
            LIB_AffecterCtrl(d.cboSortie, s("3"));
            d.cboSortie->raiseClick();
            LIB_AffecterCtrl(d.txtNomFichier, chemin);
            LIB_AffecterCtrl(d.cboDelimiteur, code);
            LIB_AffecterCtrl(d.chkImpEnteteSup, s("0"));
            // All delimiters write to the same file, so from the second pass on the export finds
            // it there and asks. The answer is queued only then, as an unused one would be left
            // for a later box.
            if (QFile::exists(chemin))
                boites.queue(rt::vbYes);
            d.cmdImprimer->raiseClick();
            if (f.visible())
                f.window()->close();
        });
        brs->ImprimerGrille();
        const QList<QStringList> lignes = testgp::lireChampsCsv(chemin, DelimiteurExport(code));
        // One line more than the names, for the titles; row i is therefore read at lignes[i + 1].
        ASSERT_EQ(lignes.size(), noms.size() + 1) << code.toStdString() << textes().join(u'\n').toStdString();
        for (int i = 0; i < noms.size(); ++i) {
            const QStringList& champs = lignes[i + 1];
            ASSERT_EQ(champs.size(), 3) << code.toStdString() << " " << champs.join(u'|').toStdString();
            EXPECT_EQ(champs[0].trimmed(), QString::number(i + 1));
            EXPECT_EQ(champs[1].trimmed(), noms[i]) << code.toStdString();
            EXPECT_TRUE(champs[1].endsWith(u' ')) << code.toStdString() << " [" << champs[1].toStdString() << "]";
            // Same parity as when the rows were built: even indexes hold 1234.5, odd ones -0.25,
            // both shown with two decimals.
            EXPECT_EQ(champs[2].trimmed(), i % 2 ? s("-0,25") : s("1 234,50")) << code.toStdString();
        }
    }
}
