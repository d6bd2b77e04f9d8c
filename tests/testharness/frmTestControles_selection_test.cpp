// The two selection lists of the control-helper test form, on both engines: "..." beside
// txtLangue lists the languages of the code table and returns the code into the box and its
// description into the label; "..." beside txtBatisse lists the budget items with two option
// buttons, which leave the list as it was, and returns the item into the box and the label.
#include "basecontroles.h"

#include "core/catalogue.h"
#include "core/controles.h"
#include "database/requetes.h"
#include "datagrid/datagrid.h"
#include "grids/frmSelectionner.h"
#include "runtime/controls.h"
#include "runtime/system.h"
#include "testharness/frmTestControles.h"

#include <functional>

using namespace vora;

namespace {

QString s(const char* t) { return QString::fromUtf8(t); }

class SelectionsDeTest : public BaseControles {
protected:
    void SetUp() override
    {
        BaseControles::SetUp();
        // An ASSERT that fails in the base SetUp returns from that function alone, so without this
        // check the form would be loaded over a database that was never prepared.
        if (HasFatalFailure())
            return;
        f = &charger(1);
        // Notices raised while the form loads are dropped here, so the later checks for an empty
        // list judge the selection alone.
        boites.clear();
    }

    // The values of a field on the rows the list shows, in its order.
    static QStringList colonne(frmSelectionner& liste, const QString& champ)
    {
        // BrwSelection()->Champ() is read after each setRow(), so the walk moves the grid's
        // current row through every loaded one. The row found on entry is put back at the end,
        // which lets a test choose a row, call this and still find its choice in place. Rows whose
        // value is blank are left out, so the result can be shorter than loadedRows().
        QStringList r;
        rt::DataGrid* g = liste.grdSelection;
        const int32_t courante = g->row();
        for (int i = 0; i < g->loadedRows(); ++i) {
            g->setRow(i);
            const QString v = liste.BrwSelection()->Champ(champ).trimmed();
            if (!v.isEmpty())
                r << v;
        }
        g->setRow(courante);
        return r;
    }

    frmTestControles* f = nullptr;
};

INSTANTIATE_TEST_SUITE_P(Moteurs, SelectionsDeTest, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

} // namespace

TEST_P(SelectionsDeTest, EachListReturnsTheChosenRowIntoItsBoxAndLabel)
{
    // The button and the two readers are functions rather than values, so each is evaluated at the
    // moment the loop needs it: the box and the label are read after the choice, not when the
    // table is built.
    struct Cas {
        const char* nom;
        std::function<rt::CommandButton*()> bouton;
        const char* champ;       // the field the list shows first
        QStringList lignes;      // its values, in the list's order
        int rangee;              // the row chosen
        std::function<QString()> boite, etiquette;
        const char* attenduBoite;
        const char* attenduEtiquette;
    };
    // Rows count from 0. Row 1 of 002, ENG, FRA is ENG, described as "Langue anglaise"; row 2 of
    // P9, P1, P2 is P2, whose description is also "P2". The budget items are not in alphabetical
    // order, so comparing the lists also checks their order.
    const Cas cas[] = {
        {"languages", [&] { return f->cmdSelLangue; }, "VALEUR", {s("002"), s("ENG"), s("FRA")}, 1,
         [&] { return f->txtLangue->text().trimmed(); }, [&] { return LIB_LireCtrl(f->lblSelLangue).trimmed(); }, "ENG",
         "Langue anglaise"},
        {"budget items", [&] { return f->cmdSelBatisse; }, "POSTEBUD", {s("P9"), s("P1"), s("P2")}, 2,
         [&] { return f->txtBatisse->text().trimmed(); }, [&] { return LIB_LireCtrl(f->lblSelBatisse).trimmed(); }, "P2",
         "P2"},
    };
    for (const Cas& c : cas) {
        // The checks on the list sit in a callback. If the list never opened they would be skipped
        // silently, and this flag turns that into a failure.
        bool vue = false;
        // Must exist before the click, because the click is what shows the list and the callback
        // answers it while it is on screen. Its scope is one pass of the loop, so each case gets a
        // callback of its own.
        test::PendantAffichage pendant(
            [&](rt::Form& form) {
                vue = true;
                auto& liste = static_cast<frmSelectionner&>(form);
                EXPECT_EQ(colonne(liste, s(c.champ)), c.lignes) << c.nom;
                liste.grdSelection->setRow(c.rangee);
                // Return on the grid makes the choice, after setRow() has put the current row
                // where the case wants it.
                test::touche(liste.grdSelection, Qt::Key_Return);
            },
            s("frmSelectionner"));
        test::cliquer(c.bouton());
        EXPECT_TRUE(vue) << c.nom;
        EXPECT_EQ(c.boite(), s(c.attenduBoite)) << c.nom;
        EXPECT_EQ(c.etiquette(), s(c.attenduEtiquette)) << c.nom;
        EXPECT_TRUE(boites.calls().isEmpty()) << c.nom << ": " << textes().join(u'|').toStdString();
    }
}

TEST_P(SelectionsDeTest, TheLanguageListIsTheCodeTablesInTheUsersLanguage)
{
    test::PendantAffichage pendant(
        [&](rt::Form& form) {
            auto& liste = static_cast<frmSelectionner&>(form);
            EXPECT_EQ(liste.caption(), EntLib(35)) << "the box is bound to no field";
            EXPECT_FALSE(liste.cmdOption[0]->visible());
            // The order is that of the codes 002, ENG, FRA seen in the test above, here by their
            // descriptions.
            EXPECT_EQ(colonne(liste, s("DESCRIPTION")),
                      (QStringList{s("Code refusé"), s("Langue anglaise"), s("Langue française")}))
                << "neither the English rows nor the veto of the form's own grid";
            test::cliquer(liste.cmdFermer);
        },
        s("frmSelectionner"));
    // The box gets a value before the list opens, so that closing without a choice has something
    // to preserve: an empty box would look the same whether it was kept or cleared.
    LIB_AffecterCtrl(f->txtLangue, s("FRA"));
    test::cliquer(f->cmdSelLangue);
    EXPECT_EQ(f->txtLangue->text(), s("FRA")) << "closed without a choice";
    EXPECT_EQ(LIB_LireCtrl(f->lblSelLangue).trimmed(), s("Langue française"));
}

TEST_P(SelectionsDeTest, TheOptionButtonsLeaveTheListAsItWas)
{
    bool vue = false;
    test::PendantAffichage pendant(
        [&](rt::Form& form) {
            vue = true;
            auto& liste = static_cast<frmSelectionner&>(form);
            ASSERT_TRUE(liste.cmdOption[0]->visible());
            ASSERT_TRUE(liste.cmdOption[1]->visible());
            EXPECT_EQ(liste.cmdOption[0]->caption(), s("Test0"));
            EXPECT_EQ(liste.cmdOption[1]->caption(), s("Test1"));
            // Row 1 rather than 0, so that an option button that sent the list back to its first
            // row would be noticed.
            liste.grdSelection->setRow(1);
            const QStringList avant = colonne(liste, s("POSTEBUD"));
            for (rt::CommandButton* option : liste.cmdOption) {
                test::cliquer(option);
                EXPECT_TRUE(liste.visible());
                EXPECT_EQ(liste.grdSelection->row(), 1);
                EXPECT_EQ(colonne(liste, s("POSTEBUD")), avant);
            }
            // Read while the list is still open: pressing the option buttons has not counted as a
            // choice. QString() compares equal to any empty string, null or not.
            EXPECT_EQ(liste.Champ(s("NIC")), QString());
            test::cliquer(liste.cmdFermer);
        },
        s("frmSelectionner"));
    test::cliquer(f->cmdSelBatisse);
    EXPECT_TRUE(vue);
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'|').toStdString();
    EXPECT_EQ(f->txtBatisse->text(), QString());
}
