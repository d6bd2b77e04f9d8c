// Choice controls: CheckBox values and clicks, OptionButton groups, ComboBox and ListBox
// lists with ItemData, NewIndex, ListIndex, Sorted and selections.
#include "formtest.h"

#include "runtime/buttons.h"
#include "runtime/checks.h"
#include "runtime/frame.h"
#include "runtime/listcontrols.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QListWidget>
#include <gtest/gtest.h>
#include <ostream>

using namespace rt;
using rttest::EventLog;

namespace {

// Drives check boxes, option buttons, combos and list boxes both by code and by simulated mouse
// and keys, and checks their state and the events they raise. The fixture gives each test a new
// form and a new log; handlers append a word to the log, and comparing the joined words checks the
// number of events as well as their order. Tests that send real input show the form active first,
// then act on the Qt widget behind the control.
class Choices : public ::testing::Test {
protected:
    // Declared before the form, so it is destroyed after it and outlives the handlers that write
    // to it.
    EventLog log;
    Form form{"frmChoix"};
};

TEST_F(Choices, CheckBoxValuesAndClicks)
{
    auto* chk = form.add<CheckBox>("chkActif");
    chk->move(120, 120, 2000, 300);
    int clicks = 0;
    chk->onClick = [&] { ++clicks; };
    EXPECT_EQ(chk->value(), vbUnchecked);
    EXPECT_TRUE(chk->setValue(vbGrayed));
    EXPECT_EQ(chk->value(), vbGrayed);
    EXPECT_EQ(clicks, 1) << "a value set by code clicks";
    // 3 is none of the three states, so it is refused and raises no click.
    EXPECT_FALSE(chk->setValue(3));
    ASSERT_TRUE(rttest::showActive(form));
    QTest::mouseClick(chk->widget(), Qt::LeftButton);
    EXPECT_EQ(chk->value(), vbUnchecked) << "greyed goes to clear";
    QTest::mouseClick(chk->widget(), Qt::LeftButton);
    EXPECT_EQ(chk->value(), vbChecked);
    QTest::mouseClick(chk->widget(), Qt::LeftButton);
    EXPECT_EQ(chk->value(), vbUnchecked) << "the user never greys it";
    // One click came from the greying by code and three from the mouse; the refused value added
    // none.
    EXPECT_EQ(clicks, 4);
    chk->setValue(vbUnchecked);
    EXPECT_EQ(clicks, 4) << "no change, no click";
}

TEST_F(Choices, OptionButtonsExcludeEachOtherPerContainer)
{
    auto* a = form.add<OptionButton>("optChoix", 0);
    auto* b = form.add<OptionButton>("optChoix", 1);
    auto* frame = form.add<Frame>("fraAutre");
    // Index -1 means a plain control, not a member of an array; the last argument puts it in the
    // frame.
    auto* c = form.add<OptionButton>("optAutre", -1, frame);
    a->onClick = [&] { log("a"); };
    b->onClick = [&] { log("b"); };
    c->onClick = [&] { log("c"); };
    a->setValue(true);
    c->setValue(true);
    // Choosing b clears a, but only the button that becomes chosen raises a click, so the log
    // gains "b" and no second "a".
    b->setValue(true);
    EXPECT_FALSE(a->value());
    EXPECT_TRUE(b->value());
    EXPECT_TRUE(c->value()) << "another container, another group";
    EXPECT_EQ(log.joined(), "a c b");
    b->setValue(false);
    EXPECT_FALSE(b->value()) << "code may clear the chosen one";
    EXPECT_EQ(log.joined(), "a c b");
}

TEST_F(Choices, ComboAddItemKeepsNoSelectionAndTracksNewIndex)
{
    auto* cbo = form.add<ComboBox>("cboPays");
    cbo->setStyle(vbComboDropdownList);
    cbo->onClick = [&] { log("Click"); };
    cbo->addItem("Canada");
    cbo->addItem("France");
    // Inserted before France, giving Canada, Belgique, France; newIndex tells where the entry
    // landed.
    cbo->addItem("Belgique", 1);
    EXPECT_EQ(cbo->newIndex(), 1);
    // A QComboBox left to itself selects the first entry added to an empty list, so the control
    // has to keep the selection empty.
    EXPECT_EQ(cbo->listIndex(), -1);
    EXPECT_EQ(cbo->text(), "");
    EXPECT_EQ(cbo->listCount(), 3);
    EXPECT_EQ(cbo->list(1), "Belgique");
    // Position 9 is past the three entries. The refusal leaves newIndex at 1, which the next line
    // relies on.
    EXPECT_FALSE(cbo->addItem("Suisse", 9));
    cbo->setItemData(cbo->newIndex(), 32);
    EXPECT_EQ(cbo->itemData(1), 32);
    EXPECT_TRUE(log.events.isEmpty());
    EXPECT_TRUE(cbo->setListIndex(2));
    EXPECT_EQ(cbo->text(), "France");
    cbo->setListIndex(2);
    EXPECT_EQ(log.joined(), "Click") << "one click per change";
    EXPECT_TRUE(cbo->removeItem(2));
    EXPECT_EQ(cbo->listIndex(), -1) << "the chosen entry is gone";
    EXPECT_EQ(cbo->newIndex(), -1);
    EXPECT_FALSE(cbo->setListIndex(5));
    // In this style the text can only be that of an entry: setText looks for it without regard to
    // case and selects it, or refuses when there is none.
    EXPECT_TRUE(cbo->setText("belgique"));
    EXPECT_EQ(cbo->listIndex(), 1);
    EXPECT_FALSE(cbo->setText("Italie"));
    cbo->clear();
    EXPECT_EQ(cbo->listCount(), 0);
    EXPECT_EQ(cbo->listIndex(), -1);
}

TEST_F(Choices, ComboRemovingAnEarlierEntryKeepsTheChosenOne)
{
    auto* cbo = form.add<ComboBox>("cboA");
    cbo->setStyle(vbComboDropdownList);
    for (const char* item : {"a", "b", "c"})
        cbo->addItem(item);
    cbo->setListIndex(2);
    // The selection follows the entry, not the position: "c" moves from 2 to 1 when "a" goes.
    cbo->removeItem(0);
    EXPECT_EQ(cbo->listIndex(), 1);
    EXPECT_EQ(cbo->text(), "c");
}

struct SortedCase {
    QStringList added;
    QStringList list;
    // Where each entry landed at the moment it was added, not its final place: "beta" lands at 0
    // and ends at 2.
    QList<int> newIndexes;
};

void PrintTo(const SortedCase& c, std::ostream* out)
{
    *out << c.added.join(QLatin1Char(',')).toStdString();
}

// Takes the parameter from WithParamInterface because Choices already derives from Test;
// TestWithParam would bring in a second Test base.
class SortedLists : public Choices, public ::testing::WithParamInterface<SortedCase> {};

TEST_P(SortedLists, SortedInsertsCaseBlindAfterEqualEntries)
{
    const SortedCase& c = GetParam();
    // A default-built QLocale copies the current default, so it must be taken before the next line
    // changes it. The guard restores it however the body is left.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::French, QLocale::Canada));
    auto restore = qScopeGuard([&] { QLocale::setDefault(previous); });
    auto* cbo = form.add<ComboBox>("cboTri");
    auto* lst = form.add<ListBox>("lstTri");
    cbo->setSorted(true);
    lst->setSorted(true);
    QList<int> comboIndexes, listIndexes;
    for (const QString& item : c.added) {
        cbo->addItem(item);
        lst->addItem(item);
        comboIndexes.append(cbo->newIndex());
        listIndexes.append(lst->newIndex());
    }
    QStringList comboItems, listItems;
    for (int16_t i = 0; i < cbo->listCount(); ++i)
        comboItems.append(cbo->list(i));
    for (int16_t i = 0; i < lst->listCount(); ++i)
        listItems.append(lst->list(i));
    EXPECT_EQ(comboItems, c.list);
    EXPECT_EQ(listItems, c.list);
    EXPECT_EQ(comboIndexes, c.newIndexes);
    EXPECT_EQ(listIndexes, c.newIndexes);
}

// Entries sort as text, so "10" comes before "9". In the last case "f", "é" and "e" each land at
// 0, then "École" goes after "é" and before "f", at 2.
INSTANTIATE_TEST_SUITE_P(Table, SortedLists,
                         ::testing::Values(SortedCase{{"b", "a", "c"}, {"a", "b", "c"}, {0, 0, 2}},
                                           SortedCase{{"beta", "Alpha", "alpha"}, {"Alpha", "alpha", "beta"}, {0, 0, 1}},
                                           SortedCase{{"10", "9", "1"}, {"1", "10", "9"}, {0, 1, 0}},
                                           SortedCase{{"f", "é", "e", "École"}, {"e", "é", "École", "f"}, {0, 0, 0, 2}}));

TEST_F(Choices, EditableComboChangeComesFromTypingAndCodeNotFromTheList)
{
    auto* cbo = form.add<ComboBox>("cboVille");
    cbo->move(120, 120, 2400, 315);
    cbo->onChange = [&] { log("Change"); };
    cbo->onClick = [&] { log("Click"); };
    cbo->addItem("Montréal");
    cbo->addItem("Québec");
    cbo->setText("Laval");
    EXPECT_EQ(cbo->text(), "Laval");
    EXPECT_EQ(cbo->listIndex(), -1);
    cbo->setListIndex(1);
    EXPECT_EQ(cbo->text(), "Québec");
    // setText raised Change alone and setListIndex raised Click alone, although both altered the
    // text.
    EXPECT_EQ(log.joined(), "Change Click");
    ASSERT_TRUE(rttest::showActive(form));
    ASSERT_TRUE(cbo->setFocus());
    DoEvents();
    cbo->setSelStart(0);
    cbo->setSelLength(2);
    EXPECT_EQ(cbo->selText(), "Qu");
    log.clear();
    // Sent to the widget that has the focus, with "Qu" selected: the key replaces both letters, so
    // "Québec" becomes "xébec" with a single Change.
    QTest::keyClicks(QApplication::focusWidget(), "x");
    EXPECT_EQ(cbo->text(), "xébec");
    EXPECT_EQ(log.joined(), "Change");
}

TEST_F(Choices, ComboDropDownComesBeforeTheListOpens)
{
    auto* cbo = form.add<ComboBox>("cboA");
    cbo->addItem("a");
    // Starts true so that the test also fails if the handler is never called.
    bool shownBefore = true;
    cbo->onDropDown = [&] { shownBefore = static_cast<QComboBox*>(cbo->widget())->view()->isVisible(); };
    ASSERT_TRUE(rttest::showActive(form));
    static_cast<QComboBox*>(cbo->widget())->showPopup();
    EXPECT_FALSE(shownBefore);
    static_cast<QComboBox*>(cbo->widget())->hidePopup();
}

TEST_F(Choices, ListBoxSingleSelection)
{
    auto* lst = form.add<ListBox>("lstA");
    lst->move(120, 120, 2000, 1500);
    lst->onClick = [&] { log("Click"); };
    for (const char* item : {"un", "deux", "trois"})
        lst->addItem(item);
    lst->setItemData(2, 3);
    EXPECT_EQ(lst->listIndex(), -1);
    EXPECT_TRUE(log.events.isEmpty());
    lst->setListIndex(1);
    EXPECT_EQ(lst->text(), "deux");
    EXPECT_TRUE(lst->selected(1));
    EXPECT_EQ(lst->selCount(), 1);
    // With single selection this moves the choice: ListIndex follows to 2, entry 1 is cleared and
    // one more click is raised.
    lst->setSelected(2, true);
    EXPECT_EQ(lst->listIndex(), 2);
    EXPECT_FALSE(lst->selected(1));
    EXPECT_EQ(lst->itemData(2), 3);
    EXPECT_EQ(log.joined(), "Click Click");
    lst->removeItem(2);
    EXPECT_EQ(lst->listIndex(), -1);
    lst->setListIndex(0);
    // -1 is accepted and clears the selection.
    lst->setListIndex(-1);
    EXPECT_EQ(lst->selCount(), 0);
}

TEST_F(Choices, ListBoxMultiSelection)
{
    auto* lst = form.add<ListBox>("lstMulti");
    lst->move(120, 120, 2000, 1500);
    lst->setMultiSelect(vbMultiSelectSimple);
    for (const char* item : {"un", "deux", "trois", "quatre"})
        lst->addItem(item);
    lst->setSelected(0, true);
    lst->setSelected(2, true);
    EXPECT_EQ(lst->selCount(), 2);
    EXPECT_TRUE(lst->selected(0));
    EXPECT_FALSE(lst->selected(1));
    lst->setListIndex(3);
    EXPECT_EQ(lst->listIndex(), 3);
    EXPECT_FALSE(lst->selected(3)) << "ListIndex only moves the focus box";
    ASSERT_TRUE(rttest::showActive(form));
    auto* view = static_cast<QListWidget*>(lst->widget());
    const QRect second = view->visualItemRect(view->item(1));
    // visualItemRect is in viewport coordinates, so the click goes to the viewport. It adds entry
    // 1 to the chosen 0 and 2, making three.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, second.center());
    EXPECT_TRUE(lst->selected(1));
    EXPECT_EQ(lst->selCount(), 3);
}

TEST_F(Choices, ListBoxDoubleClickOnAnEntry)
{
    auto* lst = form.add<ListBox>("lstA");
    lst->move(120, 120, 2000, 1500);
    lst->addItem("un");
    lst->onDblClick = [&] { log("DblClick"); };
    ASSERT_TRUE(rttest::showActive(form));
    auto* view = static_cast<QListWidget*>(lst->widget());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(view->item(0)).center());
    EXPECT_EQ(log.joined(), "DblClick");
}

} // namespace
