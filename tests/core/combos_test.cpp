// Coded combo boxes: entries of LONGUEUR characters in VALEUR, items pointing into them.
#include "core/combos.h"
#include "core/controles.h"
#include "core/masques.h"
#include "formulaire.h"

using namespace vora;

namespace {
// Drives LIB_ComboBox through its numbered actions (0 starts the list afresh, 1 adds a code, 2
// removes one) and checks the rows, the Tag and the lookups after each. The codes live in the
// combo's Tag under VALEUR, each filled to LONGUEUR characters and closed by "@", while a row's
// item data holds the zero-based number of its entry. Reading a code therefore goes from the
// selected row to its item data and then to the entry, which lets rows and entries stand in
// different orders. LONGUEUR must be in the Tag before a code is added.
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

class Combos : public EnvironnementControles {
protected:
    rt::ComboBox* cbo = nullptr;
    void SetUp() override
    {
        EnvironnementControles::SetUp();
        cbo = form.add<rt::ComboBox>(s("cboCode"));
        cbo->setStyle(rt::vbComboDropdownList);
        cbo->setTag(s("[LONGUEUR=3]"));
    }
    // Read again from the Tag at each call, because LIB_ComboBox rewrites the Tag as entries come
    // and go.
    QString valeur() const { return LIB_LireTag(cbo->tag(), s("VALEUR")); }
    // Entry numbers listed in row order, so a broken link shows even when the captions are right.
    QList<int32_t> donnees() const
    {
        QList<int32_t> out;
        for (int16_t i = 0; i < cbo->listCount(); ++i)
            out.append(cbo->itemData(i));
        return out;
    }
};

TEST_F(Combos, EntriesOfFixedLengthAndLookups)
{
    LIB_ComboBox(cbo, 0);
    LIB_ComboBox(cbo, 1, s("AB"), s("Premier"));
    LIB_ComboBox(cbo, 1, s("XYZ"), s("Second"));
    // With LONGUEUR=3 an entry takes four characters, so "AB" gains a blank and "XYZ" starts at
    // offset 4.
    EXPECT_EQ(valeur(), s("AB @XYZ@"));
    EXPECT_EQ(cbo->listCount(), 2);
    cbo->setListIndex(1);
    EXPECT_EQ(xLIB_LireCombo(cbo), s("XYZ"));
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("AB"), false), 0);
    // Only the first LONGUEUR characters count: "XYZW" is looked up as "XYZ".
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("XYZW"), false), 1);
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("Z@X"), false), -1);
    // "B @" does occur in VALEUR, at offset 1, but a match must begin where an entry begins.
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("B @"), false), -1);
    EXPECT_TRUE(LIB_ComboTrouver(cbo, s("AB ")));
    EXPECT_FALSE(LIB_ComboTrouver(cbo, s("QQ")));
    // A code appended by action 1 without its blanks is filled like the others.
    LIB_ComboBox(cbo, 1, s("C"));
    EXPECT_EQ(valeur(), s("AB @XYZ@C  @"));
    // With no text given, the row shows the code as passed, while VALEUR holds it filled with
    // blanks.
    EXPECT_EQ(cbo->list(2), s("C"));
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("C"), false), 2);
}

TEST_F(Combos, SortedListsKeepTheirLinks)
{
    cbo->setSorted(true);
    LIB_ComboBox(cbo, 0);
    LIB_ComboBox(cbo, 1, s("ZZZ"), s("Zèbre"));
    LIB_ComboBox(cbo, 1, s("AAA"), s("Abeille"));
    // "Abeille" was added second, so it is entry 1 but sorts to row 0; its item data has to follow
    // it there.
    EXPECT_EQ(cbo->list(0), s("Abeille"));
    cbo->setListIndex(0);
    EXPECT_EQ(xLIB_LireCombo(cbo), s("AAA"));
    // The result is a row, not an entry number: ZZZ is entry 0 in VALEUR but stands in row 1.
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("ZZZ"), false), 1);
}

TEST_F(Combos, RemovingAnEntryRenumbersTheOthers)
{
    LIB_ComboBox(cbo, 0);
    for (const char* c : {"A", "B", "C"})
        LIB_ComboBox(cbo, 1, s(c), s(c) + s(" texte"));
    LIB_ComboBox(cbo, 2, s("A"));
    EXPECT_EQ(valeur(), s("B  @C  @"));
    // Taking out entry 0 moves B and C forward in VALEUR, so their item data must drop from 1 and
    // 2 to 0 and 1. Otherwise row 1 would point past the last entry.
    EXPECT_EQ(donnees(), (QList<int32_t>{0, 1}));
    cbo->setListIndex(1);
    EXPECT_EQ(xLIB_LireCombo(cbo), s("C  "));
    // Removing a code the list lacks, like an action number that is not known, leaves everything
    // as it was.
    LIB_ComboBox(cbo, 2, s("Q"));
    EXPECT_EQ(valeur(), s("B  @C  @"));
    LIB_ComboBox(cbo, 9, s("B"));
    EXPECT_EQ(valeur(), s("B  @C  @"));
}

TEST_F(Combos, BlankAndAllEntries)
{
    cbo->setTag(cbo->tag() + s("[BLANC=T]"));
    // Added before action 0 to show that starting afresh drops older entries and leaves just the
    // blank one.
    LIB_ComboBox(cbo, 1, s("OLD"));
    LIB_ComboBox(cbo, 0);
    ASSERT_EQ(cbo->listCount(), 1);
    EXPECT_EQ(cbo->list(0), s("( L545 )"));
    EXPECT_EQ(valeur(), s("   @"));
    cbo->setListIndex(0);
    EXPECT_EQ(xLIB_LireCombo(cbo), s("   "));
    EXPECT_EQ(LIB_LireCtrl(cbo), s("   "));

    // This replaces the whole Tag, VALEUR included. With BLANC=O the blank row shows LONGUEUR
    // blanks instead of a caption.
    cbo->setTag(s("[LONGUEUR=2][BLANC=O]"));
    LIB_ComboBox(cbo, 0);
    EXPECT_EQ(cbo->list(0), s("  "));
    EXPECT_EQ(valeur(), s("  @"));
}

TEST_F(Combos, WithoutLengthNothingChangesAndLookupsFail)
{
    cbo->setTag(s("[VALEUR=A@]"));
    LIB_ComboBox(cbo, 1, s("B"));
    EXPECT_EQ(cbo->listCount(), 0);
    EXPECT_EQ(valeur(), s("A@"));
    // "A@" is in VALEUR, but without LONGUEUR it cannot be cut into entries, so even a present
    // code is not found.
    EXPECT_EQ(xLIB_ChercherCode(cbo, s("A"), true), -1);
    EXPECT_EQ(xLIB_LireCombo(cbo), QString());
}

TEST_F(Combos, OnlyDropDownListsAreBuiltByHand)
{
    cbo->setStyle(rt::vbComboDropdown);
    EXPECT_THROW(LIB_ComboBox(cbo, 0), rt::ProgramEnded);
    EXPECT_EQ(messages(), QStringList{s("LIB_ComboBox : Combo <> DropDown")});
}

TEST_F(Combos, TypedCodesAreValidatedOnDropDownCombos)
{
    LIB_ComboBox(cbo, 0);
    LIB_ComboBox(cbo, 1, s("CA"), s("CA"));
    LIB_ComboBox(cbo, 1, s("FRA"), s("FRA"));
    // The list is filled first and the style changed after, since LIB_ComboBox ends the program on
    // a drop-down combo.
    cbo->setStyle(rt::vbComboDropdown);
    cbo->setText(s("FRA"));
    EXPECT_TRUE(xLIB_ValiderCombo(cbo));
    // Validation also selects the row of the typed code; a refused code leaves no row selected.
    EXPECT_EQ(cbo->listIndex(), 1);
    cbo->setText(s("USA"));
    EXPECT_FALSE(xLIB_ValiderCombo(cbo));
    EXPECT_EQ(cbo->listIndex(), -1);
    // Field validation refuses it, with the warning and the old code back.
    LIB_AffecterCtrl(cbo, s("CA"));
    cbo->setText(s("USA"));
    EXPECT_FALSE(LIB_ValiderChamp(form, cbo));
    // Leaving the selection clears the typed text, so the warning names no value.
    EXPECT_EQ(messages(), QStringList{s("Valeur = ")});
    EXPECT_EQ(LIB_LireCtrl(cbo), s("CA "));
    cbo->setStyle(rt::vbComboDropdownList);
    EXPECT_TRUE(xLIB_ValiderCombo(cbo));
}

TEST_F(Combos, TagDescribedLists)
{
    // A hand-filled list: VALEUR emptied, LONGUEUR and BLANC from TABLE.
    cbo->setTag(s("[TABLE=MANUEL,4,T][VALEUR=OLD @]"));
    // The items after MANUEL are copied into LONGUEUR and BLANC, where LIB_ComboBox then finds
    // them.
    xLIB_InitCtrl(cbo);
    EXPECT_EQ(valeur(), QString());
    EXPECT_EQ(LIB_LireTag(cbo->tag(), s("LONGUEUR")), s("4"));
    EXPECT_EQ(LIB_LireTag(cbo->tag(), s("BLANC")), s("T"));
    LIB_ComboBox(cbo, 0);
    EXPECT_EQ(cbo->listCount(), 1);

    auto* sansBlanc = form.add<rt::ComboBox>(s("cboSans"));
    sansBlanc->setStyle(rt::vbComboDropdownList);
    sansBlanc->setTag(s("[TABLE=MANUEL,2,X]"));
    xLIB_InitCtrl(sansBlanc);
    EXPECT_EQ(LIB_LireTag(sansBlanc->tag(), s("BLANC")), QString());

    // Tags that never reach the database: a wrong number of items, a style that cannot show
    // the list (the rows themselves are the data layer's tests).
    struct Cas {
        const char* tag;
        int16_t style;
        const char* message;
    };
    // The first four tags have too few or too many items and are passed over silently; the last
    // three are complete but meet a style that is refused with a message.
    const Cas cas[] = {
        {"[TABLE=VORTAB01,PAYS,D]", rt::vbComboDropdownList, ""},
        {"[TABLE=CLIENTS,CODE,NOM,D]", rt::vbComboDropdownList, ""},
        {"[TABLE=CLIENTS,CODE,NOM,D,4,T,X]", rt::vbComboDropdownList, ""},
        {"[TABLE=]", rt::vbComboDropdownList, ""},
        {"[TABLE=VORTAB01,PAYS,DC,3,T]", rt::vbComboDropdown, "cboStyle.Style = 0 , invalide"},
        {"[TABLE=VORTAB01,PAYS,VDS,3]", rt::vbComboSimple, "cboStyle.Style = 1 , invalide"},
        {"[TABLE=CLIENTS,CODE,NOM,D,4]", rt::vbComboDropdown, "cboStyle.Style = 0 , invalide"},
    };
    auto* style = form.add<rt::ComboBox>(s("cboStyle"));
    for (const Cas& c : cas) {
        boites.clear();
        style->clear();
        // This row must survive every case: a list that had been emptied would count 0.
        style->addItem(s("ancien"));
        style->setStyle(c.style);
        style->setTag(s(c.tag));
        xLIB_InitCtrl(style);
        EXPECT_EQ(style->listCount(), 1) << c.tag;
        EXPECT_EQ(LIB_LireTag(style->tag(), s("VALEUR")), QString()) << c.tag;
        EXPECT_EQ(messages(), *c.message ? QStringList{s(c.message)} : QStringList()) << c.tag;
    }
}
