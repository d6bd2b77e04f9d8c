// The query grid's own search on the control-helper test form, on both engines: the form's
// sort names no ORDER BY, and the search still narrows the grid (through the dialog, a typed
// key or "*") instead of ending the program.
#include "basecontroles.h"

#include "database/champs.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "gridprint/dialoguesGrilles.h"
#include "grids/clsBrowser.h"
#include "grids/frmLIBRecherche.h"
#include "runtime/controls.h"
#include "support/core/dialogues.h"
#include "support/grids/crochetsgrilles.h"

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class TestControlesRecherche : public BaseControles {
protected:
    void SetUp() override
    {
        BaseControles::SetUp();
        InstallerDialoguesGrilles();
    }

    // The VALEUR of the rows on screen, sorted.
    static QStringList valeurs(frmTestControles& f)
    {
        f.browser().AffichePage();
        const int colonne = LIB_NoChampReq(f.browser().NoRequete(), s("VALEUR"));
        QStringList r;
        for (int i = 0; i < f.grdTest->loadedRows(); ++i) {
            const QString v = f.grdTest->lineValue(i, int16_t(colonne)).toString().trimmed();
            if (!v.isEmpty())
                r << v;
        }
        r.sort();
        return r;
    }

    // The search dialog, shown by `depart`, given `valeur` with restriction entry `index`.
    static bool chercher(const std::function<void()>& depart, const QString& valeur, int16_t index)
    {
        bool vu = false;
        test::PendantAffichage pendant(
            [&](rt::Form&) {
                frmLIBRecherche* r = frmLIBRecherche::instanceExistante();
                ASSERT_NE(r, nullptr);
                vu = true;
                test::cliquer(r->txtRecherche[0]);
                r->txtRecherche[0]->setText(valeur);
                r->cboRecherche[0]->setListIndex(index);
                test::cliquer(r->CmdOk);
            },
            s("frmLIBRecherche"));
        depart();
        return vu;
    }

private:
    const test::CrochetsGrilles crochets_;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, TestControlesRecherche, ::testing::Values(Moteur::Pervasive, Moteur::Serveur),
                         nomMoteur);

} // namespace

TEST_P(TestControlesRecherche, TheSearchButtonNarrowsTheGridAndTheStarClearsIt)
{
    frmTestControles& f = charger(4);
    ASSERT_EQ(valeurs(f), (QStringList{s("002"), s("ENG"), s("FRA")}));
    // The grid reads its sort in the order of the sort's field.
    EXPECT_TRUE(LIB_InfoReq(f.browser().NoRequete(), s("REQUETE")).toString().contains(s("ORDER BY LANGUE")));

    EXPECT_TRUE(chercher([&] { f.cmdRecherche->raiseClick(); }, s("ENG"), 0));
    EXPECT_TRUE(valeurs(f).isEmpty()) << "no row of the French list has the language ENG";
    EXPECT_FALSE(f.browser().EnteteGrid().isEmpty());
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();

    int16_t etoile = '*';
    f.grdTest->onKeyPress(etoile);
    EXPECT_EQ(valeurs(f), (QStringList{s("002"), s("ENG"), s("FRA")}));
    EXPECT_TRUE(f.browser().EnteteGrid().isEmpty());
}

TEST_P(TestControlesRecherche, AKeyTypedInTheGridStartsTheSearchWithIt)
{
    frmTestControles& f = charger(4);
    // "F" typed, then "FR" from the language on: every French row.
    EXPECT_TRUE(chercher([&] {
        int16_t touche = 'F';
        f.grdTest->onKeyPress(touche);
    }, s("FR"), 1));
    EXPECT_EQ(valeurs(f), (QStringList{s("002"), s("ENG"), s("FRA")}));
    EXPECT_TRUE(f.browser().EnteteGrid().contains(s("'FR'"))) << f.browser().EnteteGrid().toStdString();
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}
