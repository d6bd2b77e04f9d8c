// The walk over the forms that need a database to show (the control-helper test form, and the
// query grid's search and print set-up it opens), on both engines, in both languages, with the
// program's own catalogues: every caption shows whole, every button a text or a picture.
#include "basecontroles.h"
#include "legendes.h"

#include "core/catalogue.h"
#include "gridprint/dialoguesGrilles.h"
#include "grids/clsBrowser.h"
#include "runtime/threed.h"
#include "support/core/dialogues.h"
#include "support/grids/crochetsgrilles.h"

#include <functional>

using namespace vora;

namespace {

class LegendesAvecBase : public BaseControles {
protected:
    void SetUp() override
    {
        BaseControles::SetUp();
        // The print set-up reads the field descriptions by this index of the program's database,
        // which the index list holds from the next opening.
        ASSERT_EQ(LIB_ExecSQL(QStringLiteral("CREATE INDEX VORDES01_A01 ON VORDES01 (NOMCHAMPBD)"), true, false, false), 0);
        reinitialiserDonnees();
        ASSERT_EQ(ouvrirBase(QStringLiteral("TEST"), emplacement), 0) << textes().join(u'\n').toStdString();
        InstallerDialoguesGrilles();
    }

    // In each language: the test form loaded and shown, then the dialog named `nom` that
    // `ouvrir` shows from it measured as it shows (the form itself when `nom` is empty).
    void verifier(const QString& nom, const std::function<void(frmTestControles&)>& ouvrir)
    {
        for (const char* l : {"FRA", "ENG"}) {
            legendes::lireCataloguesProgramme(l);
            frmTestControles& f = charger(4);
            QStringList coupes;
            bool vu = nom.isEmpty();
            if (vu) {
                coupes = legendes::coupes(f);
            } else {
                const test::PendantAffichage pendant(
                    [&](rt::Form& dialogue) {
                        coupes = legendes::coupes(dialogue);
                        vu = true;
                    },
                    nom);
                ouvrir(f);
            }
            EXPECT_TRUE(vu) << l;
            EXPECT_TRUE(coupes.isEmpty()) << l << '\n' << coupes.join(u'\n').toStdString();
            EXPECT_TRUE(boites.calls().isEmpty()) << l << '\n' << textes().join(u'\n').toStdString();
            f.UnloadForm();
        }
    }

private:
    const test::CrochetsGrilles crochets_;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, LegendesAvecBase, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

} // namespace

TEST_P(LegendesAvecBase, TheTestFormsTextsShowWhole)
{
    verifier(QString(), {});
}

// The search button of the grid's page is drawn with the picture the preparation gives it, whole.
TEST_P(LegendesAvecBase, EveryButtonOfTheTestFormShowsATextOrAPicture)
{
    frmTestControles& f = charger(4);
    const QStringList vides = legendes::boutonsIncomplets(f);
    EXPECT_TRUE(vides.isEmpty()) << vides.join(u'\n').toStdString();
    EXPECT_EQ(f.cmdRecherche->toolTipText(), QStringLiteral("Recherche"));
    f.UnloadForm();
}

TEST_P(LegendesAvecBase, TheGridsSearchShowsWhole)
{
    verifier(QStringLiteral("frmLIBRecherche"), [](frmTestControles& f) { f.cmdRecherche->raiseClick(); });
}

TEST_P(LegendesAvecBase, TheGridsPrintSetUpShowsWhole)
{
    verifier(QStringLiteral("frmParamImpBrsSql"), [](frmTestControles& f) { f.browser().ImprimerGrille(); });
}
