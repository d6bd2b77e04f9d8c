// The hand-filled grid on screen: a 25-row grid over the data grid control on the offscreen
// platform, read through the unbound events, moved by keys and the mouse, edited with its
// refusals, searched (with and without its dialog), and its looks checked by the colours of
// the cells that carry them.
#include "core/controles.h"
#include "core/profils.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowserMan.h"
#include "grids/frmManRecherche.h"
#include "grids/valeurs.h"
#include "runtime/colors.h"
#include "runtime/controls.h"
#include "runtime/form.h"
#include "runtime/system.h"
#include "runtime/twips.h"
#include "support/core/dialogues.h"
#include "support/core/environnement.h"

#include <QApplication>
#include <QImage>
#include <QTest>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

// Reads back the line the grid stored for its last search, so tests can check what was saved as
// well as what is shown. The key is made of the form and grid names, and the default is an empty
// string.
QString rechercheSauvee()
{
    QString v;
    LIB_LireProfile(s("VORTEST"), s("frmListe.grdListe.Recherche"), QString(), v, s("VORAUSR.INI"));
    return v;
}

// Builds the lists that AddRow takes for field names, values and styles. Every item gets a closing
// NUL, the last one too: CODE and PAYS give "CODE\0PAYS\0".
QString nul(const QStringList& items)
{
    QString t;
    for (const QString& i : items)
        t += i + QChar(u'\0');
    return t;
}

// The longest vertical run of one colour in an image column, and how many pixels of the
// column have that colour.
struct Bande {
    int haut = -1;
    int hauteur = 0;
    int total = 0;
};

// Measures a colour down one pixel column. Matches at y = 2, 3 and 7 give haut 2, hauteur 2 and
// total 3. Of two runs equally long the upper one is kept, and with no match haut stays -1 and
// hauteur 0, which is why callers assert the height before using haut.
Bande bande(const QImage& image, int x, const QColor& couleur)
{
    Bande b;
    int debut = -1;
    // The loop goes one step past the last pixel so that a run touching the bottom edge is closed
    // and measured like the others.
    for (int y = 0; y <= image.height(); ++y) {
        const bool dedans = y < image.height() && image.pixelColor(x, y) == couleur;
        if (dedans) {
            ++b.total;
            if (debut < 0)
                debut = y;
        } else if (debut >= 0) {
            if (y - debut > b.hauteur) {
                b.haut = debut;
                b.hauteur = y - debut;
            }
            debut = -1;
        }
    }
    return b;
}

} // namespace

class Grille25 : public EnvironnementLibrairie {
protected:
    rt::Form form{s("frmListe")};
    rt::DataGrid* grid = nullptr;
    std::unique_ptr<clsBrowserMan> brs = std::make_unique<clsBrowserMan>();

    // The separators, date order and project code set here decide many expected texts further
    // down, such as '20,00', dates typed day first and the VORTEST.INI file name.
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        chargerCatalogueLibrairie();
        ctx().OrdreDate = s("1");
        ctx().SeparateurDate = s("/");
        ctx().SeparateurHeure = s(":");
        ctx().SeparateurDecimal = s(",");
        ctx().AnneeJour = s("2026");
        ctx().CodeProjet = s("VORTEST");
        grid = form.add<rt::DataGrid>(s("grdListe"));
        ASSERT_NE(grid, nullptr);
        grid->move(0, 0, 9000, 4500);
    }

    // The browser object works on a grid that belongs to the form, so it is destroyed first, while
    // the form and the library environment still exist.
    void TearDown() override
    {
        brs.reset();
        EnvironnementLibrairie::TearDown();
    }

    // Connects the grid's events to the browser object. The lambdas capture the fixture and look
    // up brs at each call, so a test that puts a new object in brs gets the events on that one.
    // KeyDown, KeyPress and the cancel flag pass by reference: what the browser writes there goes
    // back to the grid.
    void relier()
    {
        grid->onUnboundReadData = [this](rt::RowBuffer& b, const QVariant& d, bool avant) { brs->UnboundReadData(b, d, avant); };
        grid->onUnboundPositionData = [this](const QVariant& d, int32_t n, QVariant& r) { brs->UnboundPositionData(d, n, r); };
        grid->onRowLoaded = [this](const QVariant& b) { brs->RowLoaded(b); };
        grid->onKeyDown = [this](int16_t& k, int16_t shift) { brs->KeyDown(k, shift); };
        grid->onKeyPress = [this](int16_t& k) { brs->KeyPress(k); };
        grid->onClick = [this] { brs->Click(); };
        grid->onRowColChange = [this](const QVariant& r, int16_t c) { brs->RowColChange(r, c); };
        grid->onLostFocus = [this] { brs->LostFocus(); };
        grid->onBeforeColUpdate = [this](int16_t col, const QVariant&, int16_t& cancel) {
            QString v;
            brs->ValiderCell(col, v, cancel);
        };
    }

    // Adds one column and returns a plain pointer to it, taken before the call because AjouterCol
    // receives the owning pointer itself. Through it a test can still change the column
    // afterwards, as the QTE column does with its number of decimals.
    clsColonneBrs* colonne(const char* nom, int16_t type, int16_t longueur, bool modifiable = false)
    {
        auto c = std::make_unique<clsColonneBrs>();
        c->NomChamp = s(nom);
        c->TypeChamp = type;
        c->LongChamp = longueur;
        c->AllowUpdate = modifiable;
        if (type == kColNombre)
            c->NbDec = 2;
        if (type == kColCase)
            c->chkSelection = true;
        clsColonneBrs* brut = c.get();
        EXPECT_TRUE(brs->AjouterCol(c)) << nom;
        return brut;
    }

    // CODE, NOM, MONTANT, LE (date), COCHE (check box), QTE (number, left empty); added in reverse so that the sort
    // shows. The NOM cell of C05 has the style COULEUR, that of C03 GRAS.
    void construire(bool modifiable = false, bool multiple = false, bool splitter = false, bool sauve = false)
    {
        try {
            remplir(modifiable, multiple, splitter, sauve);
        } catch (const rt::ProgramEnded&) {
            QStringList t;
            for (const rt::MsgBoxCall& c : boites.calls())
                t << c.prompt;
            FAIL() << "program ended: " << t.join(u'\n').toStdString();
        }
    }

    // The order matters: events first, then Initialise, which empties columns, sorts and rows,
    // then columns, sorts and rows, and finally the display. Row i gets code Ci, name 26 - i,
    // amount i and day i of January 2026, so names run against codes: C01 is "Nom 25" and C25 is
    // "Nom 1".
    void remplir(bool modifiable, bool multiple, bool splitter, bool sauve)
    {
        relier();
        brs->Initialise(form, *grid, sauve, modifiable, false, false, multiple, splitter, false, false, std::nullopt,
                        QString(), true, QString(), QString(), false, true, true);
        colonne("CODE", kColTexte, 4)->NomEntete = s("Code");
        colonne("NOM", kColTexte, 12, true);
        colonne("MONTANT", kColNombre, 10);
        colonne("LE", kColDate, 10, true);
        colonne("COCHE", kColCase, 4, true);
        colonne("QTE", kColNombre, 6, true)->NbDec = 1;
        // Sort 0 orders by CODE and can be searched on CODE and MONTANT. Sort 1 orders by
        // descending MONTANT and shows NOM, then CODE, first.
        brs->AjouterTri(s("CODE"), QString(), s("CODE,MONTANT"));
        brs->AjouterTri(s("MONTANT"), s("NOM,CODE"), std::nullopt, true);
        for (int i = 25; i >= 1; --i) {
            const QString code = QStringLiteral("C%1").arg(i, 2, 10, QLatin1Char('0'));
            QString styles = s("BROWSER");
            // A style list has one entry per field, in the order of the field names given to
            // AddRow, so the second entry is the one for NOM.
            if (i == 5)
                styles = nul({s("BROWSER"), s("COULEUR"), s("BROWSER"), s("BROWSER"), s("BROWSER")});
            if (i == 3)
                styles = nul({s("BROWSER"), s("GRAS"), s("BROWSER"), s("BROWSER"), s("BROWSER")});
            brs->AddRow(5, nul({s("CODE"), s("NOM"), s("MONTANT"), s("LE"), s("COCHE")}),
                        nul({code, QStringLiteral("Nom %1").arg(26 - i), QString::number(i), QStringLiteral("202601%1").arg(i, 2, 10, QLatin1Char('0')),
                             i % 2 == 0 ? s("-1") : s("0")}),
                        styles);
        }
        form.show();
        // Later steps grab images and send keys, so the window must really be on screen before the
        // first display.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
        brs->Affiche();
    }

    // Reads the bookmarks of a buffer after a read. The browser lowers rowCount when fewer rows
    // remain than were asked for, so the list holds the filled rows alone.
    QList<int> bookmarks(rt::RowBuffer& b) const
    {
        QList<int> r;
        for (int i = 0; i < b.rowCount(); ++i)
            r << b.bookmark(i).toInt();
        return r;
    }

    QList<int> ecran() const
    {
        QList<int> r;
        for (int i = 0; i < grid->loadedRows(); ++i)
            r << grid->rowBookmark(i).toInt();
        return r;
    }

    // Sends a key to whichever widget inside the grid has the focus, which may be a cell's editor.
    // When the focus is elsewhere the grid takes it first, and pending events are run so that the
    // focus has settled before the key goes out. They are run again afterwards so the test sees
    // the result.
    void touche(int cle, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || !grid->widget()->isAncestorOf(focus)) {
            grid->setFocus();
            rt::DoEvents();
            focus = QApplication::focusWidget();
        }
        QTest::keyClick(focus ? focus : grid->widget(), Qt::Key(cle), mods);
        rt::DoEvents();
    }

    // Runs the pending events first, so that changes still waiting to be painted are in the image.
    QImage rendu() const
    {
        rt::DoEvents();
        return grid->widget()->grab().toImage();
    }

    // A pixel column inside grid column `c`, right of any short text.
    int xDans(int16_t c) const
    {
        const rt::Column* col = grid->columns()[c];
        return rt::pixelsFromTwips(col->left() + static_cast<int32_t>(col->width())) - 4;
    }

    // Gives a field's column index under the current sort. The index belongs to that sort and must
    // be asked for again after setNoTri: NOM is not first under sort 0 but is column 0 under sort
    // 1.
    int16_t colGrd(const char* nom) const { return brs->Modele().TriCourant()->NoColGrd(s(nom)); }
};

TEST_F(Grille25, TheGridReadsBookmarksOnlySkippingHiddenRows)
{
    construire();
    // A buffer of ten rows and no columns: the browser answers with bookmarks, which are row
    // positions in the current sort.
    rt::RowBuffer dix(10, 0);
    brs->UnboundReadData(dix, QVariant(), false);
    EXPECT_EQ(bookmarks(dix), (QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    rt::RowBuffer suite(10, 0);
    // The start bookmark itself is not returned: reading on from 9 begins at 10. From 19 five rows
    // are left, 20 to 24, and the buffer shrinks to 5.
    brs->UnboundReadData(suite, 9, false);
    EXPECT_EQ(bookmarks(suite).first(), 10);
    rt::RowBuffer fin(10, 0);
    brs->UnboundReadData(fin, 19, false);
    EXPECT_EQ(fin.rowCount(), 5);
    EXPECT_EQ(bookmarks(fin).last(), 24);
    rt::RowBuffer arriere(3, 0);
    // A null start means the near end for the direction: the first row going forward, the last
    // going backward. Backward from row 0 there is nothing left, so the buffer comes back empty.
    brs->UnboundReadData(arriere, QVariant(), true);
    EXPECT_EQ(bookmarks(arriere), (QList<int>{24, 23, 22}));
    rt::RowBuffer avant0(3, 0);
    brs->UnboundReadData(avant0, 0, true);
    EXPECT_EQ(avant0.rowCount(), 0);

    brs->Modele().TriCourant()->setChampAffiche(3, false);
    brs->Modele().TriCourant()->setChampAffiche(4, false);
    rt::RowBuffer cinq(5, 0);
    brs->UnboundReadData(cinq, QVariant(), false);
    EXPECT_EQ(bookmarks(cinq), (QList<int>{0, 1, 2, 5, 6}));

    QVariant r;
    // Unlike the reads, positioning counts hidden rows too. From a null start, 0 + 3 gives 3
    // although row 3 is hidden, and going back from the last row, 24 - 1 gives 23.
    brs->UnboundPositionData(QVariant(), 3, r);
    EXPECT_EQ(r.toInt(), 3);
    brs->UnboundPositionData(QVariant(), -1, r);
    EXPECT_EQ(r.toInt(), 23);
    brs->UnboundPositionData(7, -2, r);
    EXPECT_EQ(r.toInt(), 5);
    // Positions run from 0 to 24, so 25 is refused, as is a null bookmark.
    EXPECT_FALSE(brs->RowLoaded(25));
    EXPECT_FALSE(brs->RowLoaded(QVariant()));
}

TEST_F(Grille25, TheDisplayShowsTheSortedRowsInTheirDisplayedForms)
{
    construire();
    EXPECT_EQ(ecran().first(), 0);
    EXPECT_EQ(brs->Row(), 0);
    EXPECT_EQ(grid->columns()[colGrd("CODE")]->value().toString(), s("C01"));
    EXPECT_EQ(grid->columns()[colGrd("CODE")]->caption, s("Code"));
    // The grid holds the displayed form of a value while Champ returns the stored one: the date
    // stays 20260101 in the model, and the amount added as "1" is stored with its two decimals as
    // "1.00".
    const clsColonneBrs* le = brs->Modele().Colonne(s("LE"));
    EXPECT_EQ(grid->columns()[colGrd("LE")]->value().toString(), xValeurAffichee(*le, s("20260101")));
    EXPECT_EQ(brs->Champ(s("LE")), s("20260101"));
    EXPECT_EQ(brs->Champ(s("MONTANT")), s("1.00"));
    EXPECT_EQ(grid->columns()[colGrd("COCHE")]->style, rt::ssStyleCheckBox);

    // Another sort order: amounts descending, NOM shown first.
    brs->setNoTri(1);
    EXPECT_EQ(brs->NoTri(), 1);
    // The largest amount is 25, which belongs to C25, and its name is 26 - 25, "Nom 1".
    EXPECT_EQ(brs->GetChamp(0, s("NOM")), s("Nom 1"));
    EXPECT_EQ(brs->Champ(s("CODE")), s("C25"));
    EXPECT_EQ(grid->columns()[0]->caption, s("NOM"));
    // There are two sorts, 0 and 1. A number outside that range leaves the current sort in place.
    brs->setNoTri(25);
    EXPECT_EQ(brs->NoTri(), 1);
}

TEST_F(Grille25, KeysAndTheMouseMoveTheCurrentRow)
{
    construire();
    touche(Qt::Key_Down);
    EXPECT_EQ(brs->Row(), 1);
    touche(Qt::Key_Return);   // GererEntrer: Enter goes down
    EXPECT_EQ(brs->Row(), 2);
    touche(Qt::Key_End);
    EXPECT_EQ(brs->Row(), 24);
    touche(Qt::Key_Home);
    EXPECT_EQ(brs->Row(), 0);

    // The mouse: the band of the current row's highlight gives the rows' places.
    const QImage image = rendu();
    const int x = xDans(colGrd("CODE"));
    // Row 0 is current after Home, so the top of the highlight is the top of row 0. Three row
    // heights and a half below it is the middle of row 3, which holds C04.
    const Bande courante = bande(image, x, rt::colorFromVb(rt::vbHighlight));
    ASSERT_GT(courante.hauteur, 3);
    const int pas = rt::pixelsFromTwips(grid->rowHeight());
    QTest::mouseClick(grid->widget(), Qt::LeftButton, Qt::NoModifier, QPoint(x, courante.haut + 3 * pas + pas / 2));
    rt::DoEvents();
    EXPECT_EQ(brs->Row(), 3);
    EXPECT_EQ(brs->Champ(s("CODE")), s("C04"));
}

TEST_F(Grille25, SelectedRowsAreReadAndDeletedFromTheHighestPosition)
{
    construire(false, true);
    // With nothing selected there is no first selected row, and the answer is -1 rather than an
    // error.
    EXPECT_EQ(brs->NumSelRow(0), -1);
    for (int p : {7, 2, 5})
        brs->setRowIsSelected(p, true);
    brs->setRowIsSelected(5, true);   // twice: no error
    EXPECT_EQ(brs->NbSelRow(), 3);
    // Selected rows are numbered in the order they were selected, not by position: 7, 2, 5 puts 2
    // at index 1, where a sorted list would have 5.
    EXPECT_EQ(brs->NumSelRow(1), 2);
    EXPECT_TRUE(brs->RowIsSelected(7));
    brs->DeleteSelRow();
    EXPECT_EQ(brs->NbSelRow(), 0);
    EXPECT_EQ(brs->NbRow(), 22);
    // Positions 7, 5 and 2 held C08, C06 and C03. Deleting from the highest keeps the lower
    // positions valid. Starting at 2 would shift the rest up, and position 5 would then be C07
    // instead of C06.
    EXPECT_EQ(brs->GetChamp(2, s("CODE")), s("C04"));
    EXPECT_EQ(brs->GetChamp(4, s("CODE")), s("C07"));
    EXPECT_EQ(brs->GetChamp(5, s("CODE")), s("C09"));
}

TEST_F(Grille25, AnEditRefusedByTypeReturnsToTheCellWithItsOldValue)
{
    construire(true);
    brs->setRow(2);
    brs->setCol(colGrd("LE"));
    const QString avant = grid->columns()[colGrd("LE")]->text();
    touche(Qt::Key_F2);
    QWidget* edition = QApplication::focusWidget();
    ASSERT_NE(edition, nullptr);
    // Selecting all of the old text makes the typed characters replace it instead of being added
    // to it.
    QTest::keyClick(edition, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edition, s("31/02/2024x"));   // the letter is dropped by the key filter
    QTest::keyClick(edition, Qt::Key_Return);
    rt::DoEvents();
    // One box only: the refused date is reported once, and the model, the cell text and the
    // current cell are then checked to be as they were before the edit.
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Valeur = 31/02/2024"));
    EXPECT_EQ(brs->GetChamp(2, s("LE")), s("20260103"));
    EXPECT_EQ(grid->columns()[colGrd("LE")]->text(), avant);
    EXPECT_EQ(brs->Row(), 2);
    EXPECT_EQ(brs->Col(), colGrd("LE"));

    // A good value is stored in its stored form and re-keys nothing here.
    QString v = s("4/5/2026");
    int16_t annuler = 0;
    // Here ValiderCell is called directly, without an editor. It takes the text set in the grid
    // cell, reads it day first, and stores 4/5/2026 as 20260504.
    grid->columns()[colGrd("LE")]->setText(v);
    EXPECT_TRUE(brs->ValiderCell(colGrd("LE"), v, annuler));
    EXPECT_EQ(annuler, 0);
    EXPECT_EQ(brs->GetChamp(2, s("LE")), s("20260504"));
}

TEST_F(Grille25, AnEditRefusedByTheOwnerKeepsTheOldValue)
{
    construire(true);
    // Replaces the handler set by relier, so it has to come after construire. ValiderCell runs the
    // type checks and hands out the old value. The owner then gives its verdict through
    // CellValide, here a refusal with its own message, and that call needs the old value to put
    // the cell back.
    grid->onBeforeColUpdate = [this](int16_t col, const QVariant&, int16_t& cancel) {
        QString v;
        QString ancienne;
        if (brs->ValiderCell(col, v, cancel, true, &ancienne))
            brs->CellValide(col, false, v, cancel, s("Refusé par le programme"), ancienne);
    };
    brs->setRow(1);
    brs->setCol(colGrd("NOM"));
    touche(Qt::Key_F2);
    QWidget* edition = QApplication::focusWidget();
    QTest::keyClick(edition, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edition, s("Autre"));
    QTest::keyClick(edition, Qt::Key_Return);
    rt::DoEvents();
    ASSERT_EQ(boites.calls().size(), 1);
    EXPECT_EQ(boites.calls()[0].prompt, s("Refusé par le programme"));
    EXPECT_EQ(brs->GetChamp(1, s("NOM")), s("Nom 24"));
    EXPECT_EQ(grid->columns()[colGrd("NOM")]->text(), s("Nom 24"));
    // The refused cell is kept for the moves that follow (Tab, a cell button).
    EXPECT_EQ(brs->ColErreur(), colGrd("NOM"));
    EXPECT_EQ(brs->RangeeErreur(), 1);
}

TEST_F(Grille25, ASearchFiltersTheRowsShowsItsCaptionAndIsCancelled)
{
    construire();
    int16_t touche = 6;
    // One value with one condition code searches the first field of sort 0. The key comes back as
    // 0, meaning it has been used up. C10 to C19 pass, ten rows, and the current row moves to the
    // first of them, at position 9.
    brs->Recherche(touche, {s("C1")}, {2});
    EXPECT_EQ(touche, 0);
    EXPECT_EQ(brs->Modele().NbRangeeRecherche, 10);
    EXPECT_EQ(brs->EnteteGrid(), s("Code L76 'C1' "));
    EXPECT_EQ(grid->rows(), 10);
    EXPECT_EQ(brs->Champ(s("CODE")), s("C10"));
    EXPECT_FALSE(brs->RowAffiche(0));
    brs->setRow(0);   // hidden: the current row stays
    EXPECT_EQ(brs->Row(), 9);
    // The saved line has the sort's search fields, then a value and a code for each: C1 with 2 for
    // CODE, nothing with 0 for MONTANT.
    EXPECT_EQ(rechercheSauvee(),
              s("CODE,MONTANT~C1~2~~0"));

    // Cancelling empties the caption at once. The grid's row count is checked after a new display.
    brs->AnnulerRecherche();
    EXPECT_EQ(brs->EnteteGrid(), QString());
    brs->Affiche();
    EXPECT_EQ(grid->rows(), 25);
    EXPECT_TRUE(brs->RowAffiche(0));
}

TEST_F(Grille25, TheSearchDialogChainsItsLinesAndReturnsTheCodes)
{
    construire();
    QList<int16_t> codesLigne0;
    bool ligne1Ouverte = false;
    // The hook acts as the user while the dialog is up: KeyPress opens it and the answers are read
    // after KeyPress returns, so everything, including the click on OK, has to happen here. The
    // hook can be called for other forms, hence the early return when no search dialog exists. The
    // earlier hook is put back afterwards.
    const rt::FormShownHook avant = rt::setFormShownHook([&](rt::Form&) {
        frmManRecherche* f = frmManRecherche::instanceExistante();
        if (f == nullptr)
            return;
        codesLigne0 << f->codeLigne(0);
        EXPECT_EQ(f->txtRechercheMan[0]->text().trimmed(), s("C"));
        EXPECT_FALSE(f->txtRechercheMan[1]->enabled());
        f->txtRechercheMan[0]->setText(s("C1"));
        ligne1Ouverte = f->txtRechercheMan[1]->enabled();
        f->txtRechercheMan[1]->setText(s("15"));
        codesLigne0 << f->codeLigne(0);
        EXPECT_FALSE(f->cboRecherche[0]->enabled());
        test::cliquer(f->CmdOk);
    });
    int16_t cle = 'C';
    brs->KeyPress(cle);   // a read-only grid: the key starts a search
    rt::setFormShownHook(avant);
    EXPECT_EQ(cle, 0);
    EXPECT_TRUE(ligne1Ouverte);
    EXPECT_EQ(codesLigne0, (QList<int16_t>{1, 0}));
    EXPECT_EQ(brs->Modele().RestRecherche.mid(0, 2), (QList<int16_t>{0, 1}));
    EXPECT_EQ(brs->Modele().ValeurRecherche.mid(0, 2), (QStringList{"C1", "15"}));
    EXPECT_TRUE(brs->Modele().RechercheActive);
    EXPECT_EQ(brs->Modele().NbRangeeRecherche, 0);   // C1 = is no code of the grid

    // "*" clears the search without showing the dialog.
    cle = '*';
    brs->KeyPress(cle);
    // Clearing resets the condition code to 3, shows all 25 rows again, and saves "*" rather than
    // an empty line.
    EXPECT_EQ(brs->Modele().RestRecherche[0], 3);
    EXPECT_FALSE(brs->Modele().RechercheActive);
    EXPECT_EQ(grid->rows(), 25);
    EXPECT_EQ(rechercheSauvee(), s("*"));
}

TEST_F(Grille25, StyleSetsShowInTheCellsThatCarryThem)
{
    construire();
    const QImage image = rendu();
    const int x = xDans(colGrd("NOM"));
    // The NOM column is sampled right of its short texts, so letters do not break the runs of
    // colour being measured.
    const Bande courante = bande(image, x, rt::colorFromVb(rt::vbHighlight));
    const Bande cyan = bande(image, x, QColor(0, 255, 255));
    ASSERT_GT(courante.hauteur, 3);
    const int pas = rt::pixelsFromTwips(grid->rowHeight());
    // Row 0 is current (LIGNECOURANTE), position 4 (C05) has COULEUR; nothing else is cyan.
    EXPECT_EQ(cyan.haut, courante.haut + 4 * pas);
    // A cell's colour covers one pixel less than the row height. The total equal to the longest
    // run shows that no second cell of this column is cyan.
    EXPECT_EQ(cyan.hauteur, pas - 1);
    EXPECT_EQ(cyan.total, pas - 1);
    EXPECT_EQ(bande(image, xDans(colGrd("CODE")), QColor(0, 255, 255)).total, 0);

    // Check boxes: the even codes are checked, so C02 and C04 look alike and unlike C01 and C03.
    const int xc = rt::pixelsFromTwips(grid->columns()[colGrd("COCHE")]->left());
    const int wc = rt::pixelsFromTwips(static_cast<int32_t>(grid->columns()[colGrd("COCHE")]->width()));
    // Cuts the check box cell of row p out of the image, inset on all sides so that borders do not
    // enter the comparison.
    const auto cellule = [&](int p) { return image.copy(xc + 1, courante.haut + p * pas + 1, wc - 3, pas - 3); };
    // Positions 1 and 3 are C02 and C04, checked; 2 and 4 are C03 and C05, not checked. Row 0 is
    // left out because the highlight changes its look. The special styles of C03 and C05 are on
    // NOM, so they do not touch these cells.
    EXPECT_EQ(cellule(1), cellule(3));
    EXPECT_EQ(cellule(2), cellule(4));
    EXPECT_NE(cellule(1), cellule(2));
}

TEST_F(Grille25, NonEditableColumnsOfAnEditableGridAndFrozenColumns)
{
    construire(true, false, true);
    // One column, CODE, is fixed to the left of the splitter, and the others scroll.
    brs->setSplitterPos(1);
    EXPECT_EQ(brs->SplitterPos(), 1);
    const QColor face = rt::colorFromVb(rt::vbButtonFace);
    const int xCode = xDans(colGrd("CODE"));
    QImage image = rendu();
    // CODE cannot be edited: NONEDIT's face colour down its cells; NOM keeps the window's
    // (the header has the face colour too).
    const int pas = rt::pixelsFromTwips(grid->rowHeight());
    // The cells of NOM do not have the face colour, so what is counted in that column is the
    // header alone. It becomes the base for the CODE column, which must exceed it by at least ten
    // cells.
    const int entete = bande(image, xDans(colGrd("NOM")), face).total;
    EXPECT_LT(entete, 2 * pas);
    EXPECT_GE(bande(image, xCode, face).total, entete + 10 * (pas - 1));

    // Scrolled right, CODE stays in place left of the splitter, still in NONEDIT.
    const int32_t gaucheNom = grid->columns()[colGrd("NOM")]->left();
    // MONTANT becomes the first scrolling column and takes the place NOM had, whose left was noted
    // before the scroll. A column scrolled out of view reports -1.
    brs->setLeftCol(colGrd("MONTANT"));
    EXPECT_EQ(brs->LeftCol(), colGrd("MONTANT"));
    EXPECT_EQ(grid->columns()[colGrd("NOM")]->left(), -1);
    EXPECT_EQ(grid->columns()[colGrd("MONTANT")]->left(), gaucheNom);
    image = rendu();
    EXPECT_GE(bande(image, xCode, face).total, entete + 10 * (pas - 1));

    // AllowUpdateCol switches a column's editing and its look.
    EXPECT_TRUE(brs->AllowUpdateCol(s("NOM")));
    brs->setAllowUpdateCol(s("NOM"), false);
    EXPECT_FALSE(brs->AllowUpdateCol(s("NOM")));
    EXPECT_EQ(grid->columns()[colGrd("NOM")]->styleSet, s("NONEDIT"));
}

TEST_F(Grille25, ASecondInitialiseReusesItsStyleSets)
{
    construire();
    const int avant = grid->styleSets().count();
    // The second call empties columns, rows and sorts, but finds its style sets already in the
    // grid. Adding them again would be a duplicate, which ends the program, as the last step
    // shows.
    brs->Initialise(form, *grid);
    EXPECT_EQ(grid->styleSets().count(), avant);
    EXPECT_EQ(brs->NbCol(), 0);
    EXPECT_EQ(brs->NbRow(), 0);
    EXPECT_EQ(brs->Modele().NbTri(), 0);
    EXPECT_TRUE(boites.calls().isEmpty());
    // A caller's duplicate still ends the program.
    EXPECT_THROW(brs->AjouterStyle(s("GRAS"), 0, 0, true, false), rt::ProgramEnded);
    EXPECT_EQ(boites.calls().size(), 1);
}

TEST_F(Grille25, TypedCharactersAreFilteredByTheColumnsType)
{
    construire(true);
    struct Cas {
        const char* colonne;
        char touche;
        char attendu;
    };
    // KeyPress changes the key in place, and 0 means the character is dropped. A point becomes a
    // comma in a number because the decimal separator is a comma. A minus passes in a number but
    // not in a date, and code 8, backspace, passes.
    const Cas cas[] = {
        {"QTE", '.', ','}, {"QTE", '-', '-'}, {"QTE", 'a', 0}, {"QTE", '5', '5'}, {"QTE", 8, 8},
        {"LE", '/', '/'},  {"LE", '-', 0},    {"NOM", 'a', 'a'},
    };
    for (const Cas& c : cas) {
        brs->setCol(colGrd(c.colonne));
        // setCol may land on another column when the one asked for cannot be edited, so the
        // position is checked before the key is tried.
        ASSERT_EQ(brs->Col(), colGrd(c.colonne));
        int16_t k = c.touche;
        brs->KeyPress(k);
        EXPECT_EQ(k, c.attendu) << c.colonne << " " << c.touche;
    }
    // Without decimals the separator has no use in the column, and the comma is refused.
    brs->Modele().Colonne(s("QTE"))->NbDec = 0;
    brs->setCol(colGrd("QTE"));
    int16_t k = ',';
    brs->KeyPress(k);
    EXPECT_EQ(k, 0);
    // A column that cannot be edited is left for the next editable one.
    brs->setCol(colGrd("MONTANT"));
    EXPECT_EQ(brs->Col(), colGrd("LE"));
}

TEST_F(Grille25, TabAtTheLastEditableColumnGoesToTheNextRowOrLeavesTheGrid)
{
    // Gives the focus somewhere to go when Tab leaves the grid. It is added before construire
    // shows the form.
    rt::TextBox* apres = form.add<rt::TextBox>(s("txtApres"));
    apres->move(0, 4600, 1000, 300);
    construire(true);
    brs->setRow(3);
    brs->setCol(colGrd("QTE"));
    int16_t k = 9;
    // QTE is the last editable column, so Tab is handled by the browser: it moves to the next row
    // and zeroes the key so that the grid does not handle it as well.
    brs->KeyDown(k, 0);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(brs->Row(), 4);
    // The first column shown cannot be edited: the cell moves on to the first one that can.
    EXPECT_EQ(brs->LeftCol(), 0);
    EXPECT_EQ(brs->Col(), colGrd("NOM"));
    k = 9;
    brs->setCol(colGrd("NOM"));
    brs->KeyDown(k, 0);   // another column: the grid's own Tab
    EXPECT_EQ(k, 9);
    brs->setRow(24);
    brs->setCol(colGrd("QTE"));
    // On the last row there is no next one, so Tab gives up the focus. The grid must have it
    // first, or the check on the text box would prove nothing. The key is still 9 here, left so by
    // the previous call.
    grid->setFocus();
    rt::DoEvents();
    brs->KeyDown(k, 0);
    rt::DoEvents();
    EXPECT_EQ(k, 0);
    EXPECT_EQ(brs->Row(), 24);
    // The focus may be on a widget inside the text box control, so a descendant counts too.
    EXPECT_TRUE(apres->widget()->hasFocus() || apres->widget()->isAncestorOf(QApplication::focusWidget()));
}

TEST_F(Grille25, RedrawNestsAndRowHeightNeedsResizableRows)
{
    EXPECT_EQ(brs->RowHeight(), 225);
    brs->setRowHeight(300);   // before Initialise: nothing
    EXPECT_EQ(brs->RowHeight(), 225);
    construire();
    brs->setRowHeight(300);   // rows not resizable
    EXPECT_EQ(brs->RowHeight(), 225);
    // Redraw is counted: two stops need two restarts, and after the first restart the grid is
    // still frozen.
    brs->setRedraw(false);
    brs->setRedraw(false);
    brs->setRedraw(true);
    EXPECT_FALSE(grid->redraw());
    brs->setRedraw(true);
    EXPECT_TRUE(grid->redraw());
    // A restart too many is not kept in credit. If the count went below zero, the stop that
    // follows would be cancelled out and the grid would go on drawing.
    brs->setRedraw(true);
    brs->setRedraw(false);
    EXPECT_FALSE(grid->redraw());
    brs->setRedraw(true);
    EXPECT_TRUE(grid->redraw());
    EXPECT_EQ(brs->SplitterPos(), -1);   // no splitter option
}

TEST_F(Grille25, DeletingTheCurrentRowMovesTheGridFirstAndEnrValideReadsTheRow)
{
    construire();
    brs->setRow(5);
    EXPECT_TRUE(brs->EnrValide());
    // The current row, C06 at position 5, is removed after the grid has moved to row 4, so the
    // grid does not stay on a row that no longer exists.
    brs->DeleteRow();
    EXPECT_EQ(brs->Row(), 4);
    EXPECT_EQ(brs->NbRow(), 24);
    // With 24 rows left the last position is 23, so 24 is outside and nothing is removed.
    brs->DeleteRow(24);   // equal to NbRow: nothing
    EXPECT_EQ(brs->NbRow(), 24);
    brs->AffichePage();
    EXPECT_EQ(brs->GetChamp(5, s("CODE")), s("C07"));
    brs->ViderBrowser();
    EXPECT_EQ(brs->NbRow(), 0);
    EXPECT_EQ(grid->rows(), 0);
}

TEST_F(Grille25, CellStyleAndPositionsInTheGrid)
{
    construire();
    brs->CellStyle(s("COULEUR"), 0, s("CODE"));
    EXPECT_EQ(brs->GetStyle(0, s("CODE")), s("COULEUR"));
    // Position 30 is past the 25 rows, so the call changes no row, as the untouched style of row 1
    // shows.
    brs->CellStyle(s("GRAS"), 30, s("CODE"));   // outside: nothing
    EXPECT_EQ(brs->GetStyle(1, s("CODE")), s("BROWSER"));

    // This is in twips, the unit PositionDansLaGrille takes, whereas the image measures are in
    // pixels and have to be converted.
    const int32_t pas = grid->rowHeight();
    const rt::Column* code = grid->columns()[colGrd("CODE")];
    // Near the cell's right edge, clear of its text, which would cut the highlight's band.
    const float x = static_cast<float>(code->left() + code->width() - rt::twipsFromPixels(3));
    const QImage image = rendu();
    const Bande courante = bande(image, rt::pixelsFromTwips(static_cast<int32_t>(x)), rt::colorFromVb(rt::vbHighlight));
    ASSERT_GT(courante.hauteur, 3);
    // Two and a half row heights below the top of row 0 is the middle of row 2.
    const auto y = static_cast<float>(rt::twipsFromPixels(courante.haut) + 2 * pas + pas / 2);
    int16_t c = 0;
    int32_t r = 0;
    EXPECT_EQ(brs->PositionDansLaGrille(x, y, c, r), rt::ssWhereIsData);
    EXPECT_EQ(c, colGrd("CODE"));
    EXPECT_EQ(r, 2);
    // Half a row above row 0 is the column header: the column is still given, but the row is -1.
    // Outside the grid, which is 9000 by 4500 twips, both are -1.
    EXPECT_EQ(brs->PositionDansLaGrille(x, static_cast<float>(rt::twipsFromPixels(courante.haut) - pas / 2), c, r),
              rt::ssWhereIsColumnHeader);
    EXPECT_EQ(c, colGrd("CODE"));
    EXPECT_EQ(r, -1);
    EXPECT_EQ(brs->PositionDansLaGrille(20000, 20000, c, r), rt::ssWhereIsOutside);
    EXPECT_EQ(c, -1);
    EXPECT_EQ(r, -1);
}

TEST_F(Grille25, ChangeVueShowsOneMemberOfTheArrayAndPutsTheOthersAway)
{
    form.show();
    // Two grids under one name, told apart by their index, which also goes into GridId and into
    // the key used for saved settings.
    rt::DataGrid* vue0 = form.add<rt::DataGrid>(s("grdVue"), 0);
    rt::DataGrid* vue1 = form.add<rt::DataGrid>(s("grdVue"), 1);
    vue0->move(0, 0, 4000, 2000);
    vue1->move(0, 300, 4000, 2000);
    brs->Initialise(form, *vue0);
    EXPECT_EQ(brs->GridId(), s("grdVue(0)"));
    EXPECT_EQ(brs->CleIni(), s("frmListe.grdVue(0)"));
    // The grid being left is moved far above the form and taken out of the tab order. Its old Top
    // is kept in its tag under CTRLOLDTOP, and that is where the way back finds the 0 again.
    brs->ChangeVue(*vue1);
    EXPECT_EQ(vue0->top(), -30000);
    EXPECT_FALSE(vue0->tabStop());
    EXPECT_EQ(LIB_LireTag(vue0->tag(), s("CTRLOLDTOP")), s("0"));
    EXPECT_EQ(vue1->top(), 300);
    // Back: the first member takes its Top again.
    brs->ChangeVue(*vue0);
    EXPECT_EQ(vue0->top(), 0);
    EXPECT_EQ(vue1->top(), -30000);
}

TEST_F(Grille25, InitialiseWithTheFormAndTheGridAloneGivesAReadOnlyRowGrid)
{
    // Set before Initialise, which copies it into DescOrganisme. The INI file name likewise comes
    // from the project code set in SetUp.
    ctx().NomOrganisme = s("Organisme");
    brs->Initialise(form, *grid);
    EXPECT_EQ(grid->selectTypeRow, rt::ssSelectionTypeSingleSelect);
    EXPECT_EQ(grid->scrollBars(), rt::ssScrollBarsAutomatic);
    EXPECT_TRUE(grid->multiLine());
    EXPECT_TRUE(grid->allowColumnSizing);
    EXPECT_FALSE(grid->allowUpdate);
    EXPECT_EQ(grid->activeRowStyleSet(), s("LIGNECOURANTE"));
    EXPECT_EQ(grid->dataMode, rt::ssDataModeUnbound);
    EXPECT_EQ(brs->FichierIni(), s("VORTEST.INI"));
    EXPECT_EQ(brs->DescOrganisme, s("Organisme"));
    EXPECT_EQ(brs->GridId(), s("grdListe"));
    const rt::StyleSet* couleur = grid->styleSets().item(s("COULEUR"));
    ASSERT_NE(couleur, nullptr);
    EXPECT_EQ(couleur->backColor(), rt::RGB(0, 255, 255));
    EXPECT_TRUE(grid->styleSets().item(s("GRASITALIC"))->bold());
    EXPECT_TRUE(grid->styleSets().item(s("GRASITALIC"))->italic());
}

TEST_F(Grille25, AnEditableGridKeepsSingleSelectionAndCellModeWithoutMultiLine)
{
    // Multiple selection is asked for but an editable grid ignores it: no row selection, no
    // current row style, and no multi-line cells.
    brs->Initialise(form, *grid, false, true, false, false, true);
    EXPECT_EQ(grid->selectTypeRow, rt::ssSelectionTypeNone);
    EXPECT_EQ(grid->activeRowStyleSet(), QString());
    EXPECT_TRUE(grid->allowUpdate);
    EXPECT_FALSE(grid->multiLine());
    EXPECT_FALSE(grid->selectByCell);   // MultipleSelect stays off

    clsBrowserMan cellules;
    rt::DataGrid* autre = form.add<rt::DataGrid>(s("grdCellules"));
    // Cell mode puts the LIGNECOURANTE look on the current cell instead of the row, lets Tab move
    // within the grid, and turns allowUpdate on although the argument for an editable grid is
    // false.
    cellules.Initialise(form, *autre, false, false, false, true);
    EXPECT_EQ(autre->activeCellStyleSet(), s("LIGNECOURANTE"));
    EXPECT_EQ(autre->selectTypeRow, rt::ssSelectionTypeNone);
    EXPECT_EQ(autre->tabNavigation, rt::ssTabNavigationGrid);
    EXPECT_TRUE(autre->allowUpdate);
}

TEST_F(Grille25, AFunctionTheUserMayNotChangeLocksEveryColumn)
{
    // The tag ties the grid to function 120, and the access table gives that function level 1.
    // Both are set before construire. Every column is then locked, including those added as
    // editable.
    grid->setTag(s("[FONCTION=120]"));
    ctx().TableAccesFonctions[120] = 1;
    construire(true);
    for (int16_t c = 0; c < grid->cols(); ++c)
        EXPECT_TRUE(grid->columns()[c]->locked) << c;
    // A value typed anyway is put back.
    brs->setRow(0);
    int16_t annuler = 0;
    QString v;
    grid->columns()[colGrd("NOM")]->setText(s("Changé"));
    // The refusal is the return value here, and the model keeps "Nom 25", the name of C01.
    EXPECT_FALSE(brs->ValiderCell(colGrd("NOM"), v, annuler));
    EXPECT_EQ(brs->GetChamp(0, s("NOM")), s("Nom 25"));
}

TEST_F(Grille25, ACellButtonActionWaitsForTheEditAndPutsTheCursorBack)
{
    construire(true);
    brs->setRow(2);
    brs->setCol(colGrd("NOM"));
    QString champ;
    // Called with false it starts an action and hands out the field of the current cell; with true
    // it ends it. Ending returns false and goes back to the cell noted at the start, row 2 and
    // NOM, even though the row was moved to 7 meanwhile. Without that end call every later start
    // would be refused.
    EXPECT_TRUE(brs->BtnClickedDisponible(champ, false));
    EXPECT_EQ(champ, s("NOM"));
    // A second start while the first runs only beeps.
    QString autre;
    EXPECT_FALSE(brs->BtnClickedDisponible(autre, false));
    brs->setRow(7);
    EXPECT_FALSE(brs->BtnClickedDisponible(champ, true));
    EXPECT_EQ(brs->Row(), 2);
    EXPECT_EQ(brs->Col(), colGrd("NOM"));
    EXPECT_TRUE(brs->BtnClickedDisponible(champ, false));   // free again
}

TEST_F(Grille25, AGivenSearchOnAnEditableGridAndKeysThatStartNothing)
{
    construire(true);
    int16_t k = 13;
    // Key 13 with no search given starts nothing and is left unchanged for others to handle. Key 6
    // is taken because a search comes with it.
    brs->Recherche(k);
    EXPECT_EQ(k, 13);
    EXPECT_FALSE(brs->Modele().RechercheActive);
    k = 6;
    brs->Recherche(k, {s("C2"), s("20")}, {0, 1});   // C2 is no code: nothing passes
    EXPECT_TRUE(brs->Modele().RechercheActive);
    EXPECT_EQ(brs->Modele().NbRangeeRecherche, 0);
    // Each searched field adds its caption, condition and value. MONTANT was given no caption, so
    // its field name stands in, and its value 20 is shown with two decimals and a comma.
    EXPECT_EQ(brs->EnteteGrid(), s("Code = 'C2' L32 MONTANT >= '20,00' "));
}

TEST_F(Grille25, AListColumnShowsDescriptionsAndStoresValues)
{
    relier();
    // This grid is built by hand instead of through construire, since it needs a list column and
    // just two rows.
    brs->Initialise(form, *grid, false, true);
    colonne("CODE", kColTexte, 4);
    clsColonneBrs* pays = colonne("PAYS", kColTexte, 2, true);
    pays->cboSelection = true;   // after AjouterCol: the list is the caller's
    pays->cboBlancPermis = true;
    QString ca = s("ca");
    // Each entry pairs a stored value with the description the user sees. The values are given in
    // small letters here, but the model works with capitals: FR is found as France.
    pays->BRS_ComboBox(1, ca, s("Canada"));
    QString fr = s("fr");
    pays->BRS_ComboBox(1, fr, s("France"));
    brs->AjouterTri(s("CODE"), QString());
    brs->AddRow(2, nul({s("CODE"), s("PAYS")}), nul({s("A"), s("FR")}));
    brs->AddRow(2, nul({s("CODE"), s("PAYS")}), nul({s("B"), s("CA")}));
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form.window()));
    brs->Affiche();
    const rt::Column* col = grid->columns()[colGrd("PAYS")];
    EXPECT_EQ(col->style, rt::ssStyleComboBox);
    // The list shows the descriptions (its blank entry as one space).
    EXPECT_EQ(col->items(), (QStringList{" ", "Canada", "France"}));
    EXPECT_EQ(grid->columns()[colGrd("PAYS")]->value().toString(), s("France"));
    EXPECT_EQ(brs->Champ(s("PAYS")), s("FR"));

    // A description typed in another case is stored as its value.
    brs->setCol(colGrd("PAYS"));
    grid->columns()[colGrd("PAYS")]->setText(s("canada"));
    QString v;
    int16_t annuler = 0;
    // The typed description is matched without regard to case and replaced by its value, so
    // "canada" is stored as CA and also returned in v.
    EXPECT_TRUE(brs->ValiderCell(colGrd("PAYS"), v, annuler));
    EXPECT_EQ(v, s("CA"));
    EXPECT_EQ(brs->GetChamp(0, s("PAYS")), s("CA"));
}

TEST_F(Grille25, CaptionsWidthsAndVisibilityOfColumns)
{
    construire();
    // In the grid the trailing blanks are dropped and the inner ones become no-break spaces,
    // character 160. DescEnteteCol still returns the caption exactly as given.
    brs->EnteteCol(s("NOM"), s("Nom du client  "), 2000.0f);
    const rt::Column* nom = grid->columns()[colGrd("NOM")];
    EXPECT_EQ(nom->caption, s("Nom") + QChar(160) + s("du") + QChar(160) + s("client"));
    EXPECT_EQ(brs->LargeurCol(s("NOM")), 2000.0f);
    EXPECT_EQ(brs->DescEnteteCol(s("NOM")), s("Nom du client  "));
    // This changes the width in the grid but not the column's own attribute, which stays at 2000.
    // Visibility, just below, is changed in both places.
    brs->setLargeurCol(s("NOM"), 1500.0f);
    EXPECT_EQ(brs->LargeurCol(s("NOM")), 1500.0f);
    EXPECT_EQ(brs->Modele().Colonne(s("NOM"))->LargeurCol, 2000.0f);   // the attribute stays
    EXPECT_TRUE(brs->VisibleCol(s("LE")));
    brs->setVisibleCol(s("LE"), false);
    EXPECT_FALSE(brs->VisibleCol(s("LE")));
    EXPECT_FALSE(brs->Modele().Colonne(s("LE"))->Visible);
    EXPECT_EQ(brs->Alignement(s("MONTANT")), 1);
    // The default width: the longer of caption and length, 110 twips a character.
    EXPECT_EQ(grid->columns()[colGrd("MONTANT")]->width(), 110.0f * 10);
}

TEST_F(Grille25, AfficheLigneRefreshesARowOnScreenOnly)
{
    construire();
    brs->setRow(3);
    QString v = s("Changé");
    brs->Modele().InitChamp(s("NOM"), v, 2);   // the model alone: the grid still shows the old text
    brs->setRow(2);
    EXPECT_EQ(brs->ChampAff(s("NOM")), s("Nom 23"));
    brs->setRow(3);
    // Refreshing row 2 also makes it the current row, and the changed name is then read from the
    // grid. Merely moving to the row with setRow had shown the old text.
    brs->AfficheLigne(2);
    EXPECT_EQ(brs->Row(), 2);
    EXPECT_EQ(brs->ChampAff(s("NOM")), s("Changé"));
    brs->setFirstRow(10);
    brs->AfficheLigne(2);   // above the first row shown: nothing
    EXPECT_EQ(brs->FirstRow(), 10);
}

TEST_F(Grille25, TheLayoutLineKeepsTheSortAndTheWidthsByField)
{
    // Reads the saved layout line of this grid from the project's INI file; an empty string means
    // that nothing has been written yet.
    const auto ligne = [] {
        QString v;
        LIB_LireProfile(s("AFFICHAGE"), s("frmListe.grdListe"), QString(), v, s("VORTEST.INI"));
        return v;
    };
    construire(false, false, false, true);
    EXPECT_EQ(ligne(), QString());   // the first display reads, it does not write
    brs->setLargeurCol(s("NOM"), 2000.0f);
    brs->setNoTri(1);
    // The line begins with the sort number, and the widths follow by field name in the order the
    // columns were added, although sort 1 shows NOM first. Names instead of positions let a width
    // find its column under any sort. COCHE has five letters, longer than its length 4, hence 5 x
    // 110 = 550.
    EXPECT_EQ(ligne(), s("1,False,,-1,CODE=440,NOM=2000,MONTANT=1100,LE=1100,COCHE=550,QTE=660"))
        << ligne().toStdString();

    // The next grid of that form opens on sort 1 with the widths saved.
    brs = std::make_unique<clsBrowserMan>();
    construire(false, false, false, true);
    EXPECT_EQ(brs->NoTri(), 1);
    EXPECT_EQ(brs->GetChamp(0, s("CODE")), s("C25"));
    EXPECT_EQ(brs->LargeurCol(s("NOM")), 2000.0f);

    // A second instance of the application never writes it.
    ctx().InstancePrecedente = true;
    brs = std::make_unique<clsBrowserMan>();
    construire(false, false, false, true);
    brs->setLargeurCol(s("NOM"), 900.0f);
    brs->setNoTri(0);
    // Both changes were made in the grid, yet the line is the one written earlier by the first
    // instance, still with sort 1 and a width of 2000.
    EXPECT_EQ(ligne(), s("1,False,,-1,CODE=440,NOM=2000,MONTANT=1100,LE=1100,COCHE=550,QTE=660"));
}
