// The hand-filled grid's layout line: written in the order of the column collection with the
// splitter position, read back by field name, a short line restoring only what it holds.
#include "core/contexte.h"
#include "core/profils.h"
#include "datagrid/datagrid.h"
#include "grids/affichageMan.h"
#include "grids/clsBrowserMan.h"
#include "grids/modeleBrowserMan.h"
#include "runtime/form.h"
#include "support/core/environnement.h"

using namespace vora;

namespace {
// Checks how a grid's layout goes to one line of an INI file and comes back. The first fixture
// calls xSauverAffichage and xLireAffichage directly on a model and a grid, with ligne() and
// ecrire() reaching the stored line from the other side. The second goes through a whole
// clsBrowserMan, where Terminer() must run before the line is looked at and a new browser must
// pick it up.
QString s(const char* t) { return QString::fromUtf8(t); }
}

class AffichageGrilleMan : public EnvironnementLibrairie {
protected:
    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        for (const char* nom : {"CODE", "NOM", "MONTANT"}) {
            auto c = std::make_unique<clsColonneBrs>();
            c->NomChamp = s(nom);
            c->LongChamp = 10;
            ASSERT_TRUE(modele.AjouterCol(c));
        }
        modele.AjouterTri(s("CODE"), QString());
        grid = form.add<rt::DataGrid>(s("grdMessage"), 2);
        const clsTri* tri = modele.TriCourant();
        // Equal widths of 1000 let a test tell a restored column from an untouched one.
        for (int16_t c = 0; c < tri->NbCols; ++c)
            grid->columns().add(c)->setWidth(1000);
        affichage.SauveColonne = true;
        affichage.FichierIni = s("MESSAGES.INI");
        affichage.CleIni = s("frmMessages.grdMessage(2)");
        affichage.AvecSplitter = true;
    }
    QString ligne() const
    {
        QString v;
        LIB_LireProfile(s("AFFICHAGE"), affichage.CleIni, QString(), v, affichage.FichierIni);
        return v;
    }
    void ecrire(const char* valeur) const
    {
        LIB_EcrireProfile(s("AFFICHAGE"), affichage.CleIni, s(valeur), affichage.FichierIni);
    }
    float largeur(const char* nom) const
    {
        // The place in the grid depends on the current sort, so a column is looked up by field
        // name and not by a fixed index.
        return grid->columns()[modele.TriCourant()->NoColGrd(s(nom))]->width();
    }

    ModeleBrowserMan modele;
    rt::Form form{s("frmMessages")};
    rt::DataGrid* grid = nullptr;
    AffichageMan affichage;
};

TEST_F(AffichageGrilleMan, TheLineFollowsTheColumnCollection)
{
    grid->columns()[modele.TriCourant()->NoColGrd(s("NOM"))]->setWidth(2500.5f);
    // The last two arguments become the first and fourth items of the line: sort 0 and splitter
    // position -1.
    xSauverAffichage(affichage, modele, *grid, 0, -1);
    EXPECT_EQ(ligne(), s("0,False,,-1,CODE=1000,NOM=2500.5,MONTANT=1000"));
    affichage.SauveColonne = false;
    // With SauveColonne off nothing is written, so sort 3 and splitter 2 must not show in the
    // line.
    xSauverAffichage(affichage, modele, *grid, 3, 2);
    EXPECT_EQ(ligne(), s("0,False,,-1,CODE=1000,NOM=2500.5,MONTANT=1000"));
}

TEST_F(AffichageGrilleMan, WidthsComeBackByFieldNameAndTheSplitterWithThem)
{
    // NOM stands before CODE to show that order does not matter. AUTRE matches no column and is
    // passed over, and MONTANT, missing from the line, keeps its 1000.
    ecrire("0,False,,1,NOM=3000,CODE=1200.5,AUTRE=99");
    EXPECT_EQ(xLireAffichage(affichage, modele, *grid, false), 0);
    EXPECT_EQ(affichage.PositionSplitter, 1);
    EXPECT_EQ(largeur("CODE"), 1200);   // halves go to the even number
    EXPECT_EQ(largeur("NOM"), 3000);
    EXPECT_EQ(largeur("MONTANT"), 1000);
}

TEST_F(AffichageGrilleMan, AFourItemLineRestoresTheSplitterOnly)
{
    ecrire("0,False,,2");
    xLireAffichage(affichage, modele, *grid, false);
    EXPECT_EQ(affichage.PositionSplitter, 2);
    EXPECT_EQ(largeur("CODE"), 1000);
    // Without the splitter option, or beyond the columns, the position is left.
    affichage.AvecSplitter = false;
    // The stored 1 differs from the 2 already held, so a position wrongly read would show.
    ecrire("0,False,,1");
    xLireAffichage(affichage, modele, *grid, false);
    EXPECT_EQ(affichage.PositionSplitter, 2);
}

TEST_F(AffichageGrilleMan, ASortNumberOutOfRangeMeansTheFirst)
{
    // With a second sort the valid numbers are 0 and 1: a stored 1 is kept, while 2 and an empty
    // line both give 0.
    modele.AjouterTri(s("NOM"), QString());
    ecrire("1,False");
    EXPECT_EQ(xLireAffichage(affichage, modele, *grid, true), 1);
    ecrire("2,False");
    EXPECT_EQ(xLireAffichage(affichage, modele, *grid, true), 0);
    ecrire("");
    EXPECT_EQ(xLireAffichage(affichage, modele, *grid, true), 0);
}

// The grid on screen keeps its layout: the sort order chosen and the widths come back.
class AffichageGrilleEcran : public EnvironnementLibrairie {
protected:
    rt::Form form{s("frmListe")};
    rt::DataGrid* grid = nullptr;

    void SetUp() override
    {
        EnvironnementLibrairie::SetUp();
        ctx().CodeProjet = s("VORTEST");
        grid = form.add<rt::DataGrid>(s("grdListe"));
        grid->move(0, 0, 9000, 4500);
    }

    std::unique_ptr<clsBrowserMan> ouvrir()
    {
        auto brs = std::make_unique<clsBrowserMan>();
        brs->Initialise(form, *grid, true);
        for (const char* nom : {"CODE", "NOM"}) {
            auto c = std::make_unique<clsColonneBrs>();
            c->NomChamp = s(nom);
            c->LongChamp = 10;
            EXPECT_TRUE(brs->AjouterCol(c));
        }
        brs->AjouterTri(s("CODE"), QString());
        brs->AjouterTri(s("NOM"), QString());
        const QString noms = s("CODE") + QChar(u'\0') + s("NOM") + QChar(u'\0');
        // Row 1 gets "nom 3" and row 3 gets "nom 1", so sorting by NOM reverses the order by CODE.
        for (int i = 1; i <= 3; ++i)
            brs->AddRow(2, noms, QString::number(i) + QChar(u'\0') + s("nom %1").arg(4 - i) + QChar(u'\0'));
        brs->Affiche();
        return brs;
    }
};

TEST_F(AffichageGrilleEcran, TheSortAndTheWidthsComeBack)
{
    auto brs = ouvrir();
    // The column to widen is NOM, which comes second while the sort is on CODE.
    grid->columns()[brs->NoTri() == 0 ? 1 : 0]->setWidth(2500);
    brs->setNoTri(1);
    brs->Terminer();
    QString ligne;
    LIB_LireProfile(s("AFFICHAGE"), s("frmListe.grdListe"), QString(), ligne, s("VORTEST.INI"));
    // CODE is written before NOM although NOM now comes first on screen: the line keeps the order
    // in which the columns were added.
    EXPECT_EQ(ligne, s("1,False,,-1,CODE=1100,NOM=2500"));
    brs.reset();
    auto autre = ouvrir();
    EXPECT_EQ(autre->NoTri(), 1);
    // The caption tells where NOM stands, since the restored sort may have moved it.
    const int16_t nom = grid->columns()[0]->caption == s("NOM") ? 0 : 1;
    EXPECT_EQ(grid->columns()[nom]->width(), 2500);
}
