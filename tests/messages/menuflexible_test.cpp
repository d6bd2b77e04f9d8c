// The flexible menu filled from the database: report rights by user and by group (kept with
// report type 0), global reports, exports in menu order, the menu code and the user bound
// rather than written into the statement, and the items run through the runner.
#include "basemenus.h"

#include "core/controles.h"
#include "messages/menuflexible.h"
#include "messages/rapports.h"
#include "runtime/form.h"
#include "runtime/menu.h"

#include <QtEndian>

using namespace vora;

namespace {

// The switch starts at 99, a value the tests never expect, so a 0 found later must have come from
// a call.
struct Appel {
    int16_t type = 0;
    int16_t numero = 0;
    int32_t indicateur = 99;
};
Appel dernierAppel;
int nbAppels = 0;

// Takes the place of the report printing routine. It reads the type at byte 144 and the number at
// byte 146 of the record, both as 16-bit little-endian values; if the record layout moves, these
// offsets must follow.
int32_t imprimerEnregistre(char* enregistrement, int32_t indicateur, char*)
{
    ++nbAppels;
    dernierAppel = {qFromLittleEndian<int16_t>(enregistrement + 144), qFromLittleEndian<int16_t>(enregistrement + 146),
                    indicateur};
    return 0;
}

} // namespace

class MenuFlexible : public BaseMenus {
protected:
    std::unique_ptr<rt::Form> form;
    rt::Menu* menu = nullptr;

    void SetUp() override
    {
        BaseMenus::SetUp();
        ouvrirMenus();
        installerBibliotheques();
        form = std::make_unique<rt::Form>(s("frmMenus"));
        // Index 0 makes this the first element of a control array, which the loading then extends.
        menu = form->add<rt::Menu>(s("mnuRapport"), 0);
        // A caption that no row supplies, so a test can tell an untouched menu from a loaded one.
        menu->setCaption(s("(vide)"));
        nbAppels = 0;
    }

    void TearDown() override
    {
        // The routine is held globally, so it is taken out before the next test runs.
        xRAP_InstallerImprimerRapport(nullptr);
        form.reset();
        BaseMenus::TearDown();
    }

    // Caption and LISTEINFO of each item of the array, in index order.
    QStringList articles() const
    {
        QStringList a;
        for (rt::Control* c : form->controlArray(s("mnuRapport")))
            a << qobject_cast<rt::Menu*>(c)->caption() + u'|' + LIB_LireTag(c->tag(), s("LISTEINFO"));
        return a;
    }

    // The user goes through the context, where the loading looks for it; only the menu code is an
    // argument.
    int16_t charger(const char* usager, const char* codeMenu)
    {
        ctx().CodeUsager = s(usager);
        return MNU_ChargerMenuFlexible(*menu, s(codeMenu));
    }
};

INSTANTIATE_TEST_SUITE_P(Moteurs, MenuFlexible, ::testing::Values(Moteur::Pervasive, Moteur::Serveur), nomMoteur);

TEST_P(MenuFlexible, ReportsFollowTheRightsOfTheUserAndOfHisGroup)
{
    struct Cas {
        const char* usager;
        QStringList attendu;
    };
    const QStringList ventes{s("Ventes du mois |4,12")};
    // Ventes du mois is global and comes to everyone, even to ZED, who gets nothing else. The last
    // code, pasted between quotes, would read USAGER = '' OR USAGER <> '' and open the reports of
    // other users.
    const Cas cas[] = {
        {"ALIC", ventes + QStringList{s("Salaires |4,13")}},
        {"BOB", ventes + QStringList{s("Budget |5,14")}},
        {"ZED", ventes},
        // A user code that would widen the condition if it became SQL text.
        {"' OR USAGER <> '", ventes},
    };
    // All cases load the same menu in turn: going from BOB's two items to ZED's one, the second
    // item has to disappear.
    for (const Cas& c : cas) {
        EXPECT_EQ(charger(c.usager, "RAPPORTS"), c.attendu.size()) << c.usager;
        EXPECT_EQ(articles(), c.attendu) << c.usager << ": a later, shorter load leaves no item of an earlier one";
    }
    EXPECT_TRUE(boites.calls().isEmpty()) << textes().join(u'\n').toStdString();
}

TEST_P(MenuFlexible, ExportsComeInMenuOrderWithTheirCodeTrimmed)
{
    EXPECT_EQ(charger("ZED", "EXPORTS"), 2);
    // Type 8 stands before type 7, so neither type nor caption sets the order. The code loses its
    // padding, while the blank before the bar belongs to the caption.
    EXPECT_EQ(articles(), (QStringList{s("Taxes |8,TAXES"), s("Liste des clients |7,CLIENTS")}));
}

TEST_P(MenuFlexible, AnUnknownMenuLoadsNothingAndLeavesTheMenuAsItWas)
{
    // Pasted into the statement, the third code would match the rows of every named menu; bound as
    // a value it matches none.
    for (const char* code : {"INCONNU", "ANGLAIS", "RAPPORTS' OR CODEMENU <> '"}) {
        EXPECT_EQ(charger("ALIC", code), 0) << code;
        EXPECT_EQ(articles(), QStringList{s("(vide)|")}) << code;
    }
}

TEST_P(MenuFlexible, AMenuOfAnotherTypeListsItsRowsWithNothingToRun)
{
    EXPECT_EQ(charger("ALIC", "AUTRE"), 1);
    // The row still counts as an item, but with a blank caption and an empty LISTEINFO, so running
    // it must call nothing.
    EXPECT_EQ(articles(), QStringList{s(" |")});
    xRAP_InstallerImprimerRapport(&imprimerEnregistre);
    MNU_ExecuterMenuFlexible(form.get(), *menu, 0);
    EXPECT_EQ(nbAppels, 0);
}

TEST_P(MenuFlexible, AnItemRunsItsReportOnlyWithTwoValues)
{
    xRAP_InstallerImprimerRapport(&imprimerEnregistre);
    struct Cas {
        const char* info;
        int appels;
    };
    // One, three or four values are refused without a call; blanks around the two values do no
    // harm.
    for (const Cas& c : {Cas{"4,12", 1}, Cas{"4", 0}, Cas{"4,12,7", 0}, Cas{"1,2,3,4", 0}, Cas{" 5 , 14 ", 1}}) {
        nbAppels = 0;
        menu->setTag(LIB_EcrireTag(QString(), s("LISTEINFO"), s(c.info)));
        MNU_ExecuterMenuFlexible(form.get(), *menu, 0);
        EXPECT_EQ(nbAppels, c.appels) << c.info;
    }
    // These come from the last case, " 5 , 14 ", the only one with this type and number.
    EXPECT_EQ(dernierAppel.type, 5);
    EXPECT_EQ(dernierAppel.numero, 14);
    EXPECT_EQ(dernierAppel.indicateur, 0) << "the menu runs with the switch on";
}
