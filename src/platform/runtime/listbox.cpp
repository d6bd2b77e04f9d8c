// ListBox over QListWidget.
#include "runtime/listcontrols.h"

#include <QListWidget>

namespace rt {

// Keeps the entries in a QListWidget, each with its number under Qt::UserRole, and turns selection
// changes into Click. quiet_ counts the operations during which those changes must stay silent,
// such as adding or removing an entry. Without multiple selection the selection itself is
// ListIndex; with it, ListIndex is the view's current row and the selection is handled apart. Row
// arguments are checked before an item is touched, since item() gives null outside the list.
ListBox::ListBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    auto* list = new QListWidget(parentWidget());
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(list, &QListWidget::itemSelectionChanged, this, [this] {
        if (!quiet_)
            raiseClick();
    });
    setWidget(list);
}

QListWidget* ListBox::view() const
{
    return static_cast<QListWidget*>(widget());
}

void ListBox::setMultiSelect(int16_t mode)
{
    if (mode < vbMultiSelectNone || mode > vbMultiSelectExtended)
        return;
    multiSelect_ = mode;
    view()->setSelectionMode(mode == vbMultiSelectSimple     ? QAbstractItemView::MultiSelection
                             : mode == vbMultiSelectExtended ? QAbstractItemView::ExtendedSelection
                                                             : QAbstractItemView::SingleSelection);
}

bool ListBox::addItem(const QString& item, int16_t index)
{
    // With Sorted and entries "a" and "c", adding "b" without an index gives position 1; an
    // explicit index wins over Sorted.
    const int position =
        newEntryPosition(view()->count(), index, sorted_, item, [this](int i) { return view()->item(i)->text(); });
    if (position < 0)
        return false;
    ++quiet_;
    view()->insertItem(position, item);
    --quiet_;
    newIndex_ = int16_t(position);
    return true;
}

bool ListBox::removeItem(int16_t index)
{
    if (!inRange(index))
        return false;
    ++quiet_;
    // Read before the item is taken out, because afterwards the same index means the next entry.
    const bool wasCurrent = index == listIndex();
    // takeItem hands the item over to the caller, hence the delete.
    delete view()->takeItem(index);
    if (wasCurrent && multiSelect_ == vbMultiSelectNone) {
        // Qt moves the current row to a neighbour and selects it when the current one goes.
        // Undoing that gives ListIndex -1: removing a selected row 1 of three leaves nothing
        // selected.
        view()->clearSelection();
        view()->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
    }
    --quiet_;
    newIndex_ = -1;
    return true;
}

void ListBox::clear()
{
    ++quiet_;
    view()->clear();
    --quiet_;
    newIndex_ = -1;
}

int16_t ListBox::listCount() const
{
    return int16_t(view()->count());
}

QString ListBox::list(int16_t index) const
{
    return inRange(index) ? view()->item(index)->text() : QString();
}

void ListBox::setList(int16_t index, const QString& text)
{
    if (inRange(index))
        view()->item(index)->setText(text);
}

int16_t ListBox::listIndex() const
{
    if (multiSelect_ != vbMultiSelectNone)
        return int16_t(view()->currentRow());
    // The selection is asked, not currentRow, because a row can be current without being selected.
    const QList<QListWidgetItem*> chosen = view()->selectedItems();
    return chosen.isEmpty() ? int16_t(-1) : int16_t(view()->row(chosen.first()));
}

bool ListBox::setListIndex(int16_t index)
{
    if (index < -1 || index >= listCount())
        return false;
    if (multiSelect_ == vbMultiSelectNone) {
        if (index < 0) {
            view()->clearSelection();
            // clearSelection leaves the current row where it was, so it is reset separately;
            // NoUpdate keeps this from touching the selection.
            view()->setCurrentRow(-1, QItemSelectionModel::NoUpdate);
        } else {
            // Click comes from the selection signal here, so choosing the entry that is already
            // selected raises none.
            view()->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        }
        return true;
    }
    // With multiple selection ListIndex only moves the focus box; VB still raises Click.
    if (index != view()->currentRow()) {
        view()->setCurrentRow(index, QItemSelectionModel::NoUpdate);
        raiseClick();
    }
    return true;
}

int32_t ListBox::itemData(int16_t index) const
{
    return inRange(index) ? view()->item(index)->data(Qt::UserRole).toInt() : 0;
}

void ListBox::setItemData(int16_t index, int32_t data)
{
    if (inRange(index))
        view()->item(index)->setData(Qt::UserRole, data);
}

bool ListBox::selected(int16_t index) const
{
    return inRange(index) && view()->item(index)->isSelected();
}

bool ListBox::setSelected(int16_t index, bool on)
{
    if (!inRange(index))
        return false;
    if (multiSelect_ == vbMultiSelectNone) {
        if (on)
            return setListIndex(index);
        // Deselecting an entry that is not the selected one must not clear another entry's
        // selection.
        if (selected(index))
            view()->clearSelection();
        return true;
    }
    view()->item(index)->setSelected(on);
    return true;
}

int16_t ListBox::selCount() const
{
    return int16_t(view()->selectedItems().size());
}

QString ListBox::text() const
{
    return list(listIndex());
}

int16_t ListBox::topIndex() const
{
    // The item at the viewport's top left corner is the first visible one; an empty list has none
    // and gives 0.
    const QListWidgetItem* top = view()->itemAt(0, 0);
    return top ? int16_t(view()->row(top)) : int16_t(0);
}

void ListBox::setTopIndex(int16_t index)
{
    // The view cannot scroll past its end, so one of the last entries may end up lower than the
    // top.
    if (inRange(index))
        view()->scrollToItem(view()->item(index), QAbstractItemView::PositionAtTop);
}

void ListBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const ListBox&>(other);
    setMultiSelect(from.multiSelect_);
    sorted_ = from.sorted_;
    // Texts and numbers are copied, the selection is not. addItem keeps quiet, so filling the copy
    // raises no Click.
    for (int16_t i = 0; i < from.listCount(); ++i) {
        addItem(from.list(i));
        setItemData(i, from.itemData(i));
    }
}

} // namespace rt
