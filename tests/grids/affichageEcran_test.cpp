// The hand-filled grid's layout line on screen: the sort order chosen and the widths come back.
#include "core/contexte.h"
#include "core/profils.h"
#include "datagrid/datagrid.h"
#include "grids/clsBrowserMan.h"
#include "runtime/form.h"
#include "support/core/environnement.h"

using namespace vora;

namespace {
// Fills a two-column grid by hand, widens one column, changes the sort, ends the browser, and
// checks that a second browser on the same grid finds both changes. The line in VORTEST.INI is the
// link between the two, so Terminer() has to come before it is read.
QString s(const char* t) { return QString::fromUtf8(t); }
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
        // NOM runs against CODE, from "nom 3" down to "nom 1", so the two sorts give opposite
        // orders.
        for (int i = 1; i <= 3; ++i)
            brs->AddRow(2, noms, QString::number(i) + QChar(u'\0') + s("nom %1").arg(4 - i) + QChar(u'\0'));
        brs->Affiche();
        return brs;
    }
};

TEST_F(AffichageGrilleEcran, TheSortAndTheWidthsComeBack)
{
    auto brs = ouvrir();
    // The sort's own column stands first, so NOM is at index 1 under sort 0.
    grid->columns()[brs->NoTri() == 0 ? 1 : 0]->setWidth(2500);
    brs->setNoTri(1);
    brs->Terminer();
    QString ligne;
    LIB_LireProfile(s("AFFICHAGE"), s("frmListe.grdListe"), QString(), ligne, s("VORTEST.INI"));
    EXPECT_EQ(ligne, s("1,False,,-1,CODE=1100,NOM=2500"));
    // The first browser is destroyed before another one takes the same grid.
    brs.reset();
    auto autre = ouvrir();
    EXPECT_EQ(autre->NoTri(), 1);
    const int16_t nom = grid->columns()[0]->caption == s("NOM") ? 0 : 1;
    EXPECT_EQ(grid->columns()[nom]->width(), 2500);
}
