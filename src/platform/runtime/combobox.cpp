// ComboBox over QComboBox.
#include "runtime/listcontrols.h"

#include <QCollator>
#include <QComboBox>
#include <QLineEdit>

namespace rt {
namespace {

// DropDown comes before the list opens.
class VbComboBox : public QComboBox {
public:
    VbComboBox(QWidget* parent, ComboBox& owner) : QComboBox(parent), owner_(owner) {}
    void showPopup() override
    {
        // The handler runs before the base class opens the list, so entries it adds or removes are
        // already in place when the popup shows.
        if (owner_.onDropDown)
            owner_.onDropDown();
        QComboBox::showPopup();
    }

private:
    ComboBox& owner_;
};

} // namespace

// Gives the row a new entry takes, or -1 when the index is refused. An index from 0 to count wins
// even in a sorted list, and count itself appends; only -1 leaves the choice to the sort order.
int newEntryPosition(int count, int16_t index, bool sorted, const QString& item,
                     const std::function<QString(int)>& text)
{
    if (index < -1 || index > count)
        return -1;
    if (index >= 0)
        return index;
    if (!sorted)
        return count;
    // One collator while the default locale stays the same: making one is not cheap.
    static QLocale locale;
    static QCollator collator = [] {
        QCollator c{QLocale()};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    if (locale != QLocale()) {
        locale = QLocale();
        collator = QCollator(locale);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
    }
    int position = count;
    // Walks up from the end past the entries that sort after the item, so the list must already be
    // in order. For "banana" into "apple", "Cherry" it passes "Cherry", stops at "apple" and gives
    // 1. An equal entry stops the walk too, so duplicates keep the order they were added in.
    while (position > 0 && collator.compare(text(position - 1), item) > 0)
        --position;
    return position;
}

ComboBox::ComboBox(Form& form, Control* container) : Control(form, container)
{
    setDefaultColors(int32_t(0x80000008), int32_t(0x80000005));
    auto* box = new VbComboBox(parentWidget(), *this);
    // Otherwise Enter in the edit field would add the typed text to the list.
    box->setInsertPolicy(QComboBox::NoInsert);
    connect(box, &QComboBox::currentIndexChanged, this, [this] { selectionMoved(); });
    setWidget(box);
    // Must follow setWidget, because setStyle reaches the box through combo(), which casts
    // widget().
    setStyle(vbComboDropdown);
}

QComboBox* ComboBox::combo() const
{
    return static_cast<QComboBox*>(widget());
}

// Raises Click only when the selected index really moves. Methods that rebuild the list raise
// quiet_ meanwhile and then set lastIndex_ themselves, so index shifts caused by Qt are not taken
// for a selection.
void ComboBox::selectionMoved()
{
    const int now = combo()->currentIndex();
    if (quiet_ || now == lastIndex_)
        return;
    lastIndex_ = now;
    raiseClick();
}

void ComboBox::setStyle(int16_t style)
{
    if (style < vbComboDropdown || style > vbComboDropdownList)
        return;
    style_ = style;
    ++quiet_;
    combo()->setEditable(editable());
    if (QLineEdit* edit = combo()->lineEdit()) {
        // An editable QComboBox brings its own completer, which would fill in text the user did
        // not type.
        edit->setCompleter(nullptr);
        // The style may be set again while the same line edit lives on; the unique connection
        // keeps one edit from being reported twice.
        connect(edit, &QLineEdit::textEdited, this, &ComboBox::userEdited, Qt::UniqueConnection);
    }
    --quiet_;
    lastIndex_ = combo()->currentIndex();
}

bool ComboBox::addItem(const QString& item, int16_t index)
{
    const int position =
        newEntryPosition(combo()->count(), index, sorted_, item, [this](int i) { return combo()->itemText(i); });
    if (position < 0)
        return false;
    ++quiet_;
    // Qt selects the first entry put into an empty box, and a change of index overwrites the edit
    // field. The index and the typed text are therefore noted before the insertion and put back
    // after it.
    const int current = combo()->currentIndex();
    const QString editText = editable() ? combo()->currentText() : QString();
    combo()->insertItem(position, item);
    // Adding never selects: a list without a selection keeps none.
    if (current < 0)
        combo()->setCurrentIndex(-1);
    if (editable())
        combo()->setEditText(editText);
    --quiet_;
    // An insertion above the selected entry shifts it: with entry 2 selected, a new entry at 0
    // makes the index 3. Recording 3 here keeps that shift from counting as a move later.
    lastIndex_ = combo()->currentIndex();
    newIndex_ = int16_t(position);
    return true;
}

bool ComboBox::removeItem(int16_t index)
{
    if (index < 0 || index >= combo()->count())
        return false;
    ++quiet_;
    // Asked before the removal, since Qt then moves the selection to a neighbouring entry;
    // removing the selected entry must leave none selected.
    const bool wasSelected = index == combo()->currentIndex();
    const QString editText = editable() ? combo()->currentText() : QString();
    combo()->removeItem(index);
    if (wasSelected)
        combo()->setCurrentIndex(-1);
    if (editable())
        combo()->setEditText(editText);
    --quiet_;
    lastIndex_ = combo()->currentIndex();
    newIndex_ = -1;
    return true;
}

void ComboBox::clear()
{
    ++quiet_;
    combo()->clear();
    if (editable())
        combo()->clearEditText();
    --quiet_;
    lastIndex_ = -1;
    newIndex_ = -1;
}

int16_t ComboBox::listCount() const
{
    return int16_t(combo()->count());
}

QString ComboBox::list(int16_t index) const
{
    return combo()->itemText(index);
}

void ComboBox::setList(int16_t index, const QString& text)
{
    if (index >= 0 && index < combo()->count())
        combo()->setItemText(index, text);
}

int16_t ComboBox::listIndex() const
{
    return int16_t(combo()->currentIndex());
}

// Not quiet, unlike the list changes: a new index passes through selectionMoved and raises Click,
// as does -1 when it clears a selection. Setting the current index again raises nothing.
bool ComboBox::setListIndex(int16_t index)
{
    if (index < -1 || index >= combo()->count())
        return false;
    combo()->setCurrentIndex(index);
    return true;
}

// An entry without data, or an index outside the list, gives 0, because an invalid QVariant
// converts to 0.
int32_t ComboBox::itemData(int16_t index) const
{
    return combo()->itemData(index, Qt::UserRole).toInt();
}

void ComboBox::setItemData(int16_t index, int32_t data)
{
    if (index >= 0 && index < combo()->count())
        combo()->setItemData(index, data, Qt::UserRole);
}

QString ComboBox::text() const
{
    if (editable())
        return combo()->currentText();
    const int current = combo()->currentIndex();
    return current >= 0 ? combo()->itemText(current) : QString();
}

bool ComboBox::setText(const QString& text)
{
    if (editable()) {
        // Qt's textEdited does not fire for setEditText, so Change is raised here, and only when
        // the text differs.
        if (combo()->currentText() != text) {
            combo()->setEditText(text);
            raiseChange();
        }
        return true;
    }
    // A drop-down list takes only text it holds: the first match, ignoring case, is selected and
    // may raise Click. Without a match the selection stays and the result is false.
    for (int i = 0; i < combo()->count(); ++i) {
        if (combo()->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
            combo()->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

int32_t ComboBox::selStart() const
{
    const QLineEdit* edit = combo()->lineEdit();
    if (!edit)
        return 0;
    // Qt gives -1 as the selection start when nothing is selected, so the cursor position stands
    // in.
    return edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
}

void ComboBox::setSelStart(int32_t start)
{
    if (QLineEdit* edit = combo()->lineEdit()) {
        edit->deselect();
        edit->setCursorPosition(start);
    }
}

int32_t ComboBox::selLength() const
{
    const QLineEdit* edit = combo()->lineEdit();
    return edit ? int32_t(edit->selectedText().size()) : 0;
}

void ComboBox::setSelLength(int32_t length)
{
    // Keeps the current start and changes the length: start 2 and length 3 select characters 2 to
    // 4. A negative length would select backwards in Qt, so it counts as 0.
    if (QLineEdit* edit = combo()->lineEdit())
        edit->setSelection(selStart(), std::max(0, length));
}

QString ComboBox::selText() const
{
    const QLineEdit* edit = combo()->lineEdit();
    return edit ? edit->selectedText() : QString();
}

void ComboBox::setSelText(const QString& text)
{
    if (QLineEdit* edit = combo()->lineEdit()) {
        edit->insert(text);
        raiseChange();
    }
}

void ComboBox::copyFrom(const Control& other)
{
    Control::copyFrom(other);
    const auto& from = static_cast<const ComboBox&>(other);
    setStyle(from.style_);
    sorted_ = from.sorted_;
    for (int16_t i = 0; i < from.listCount(); ++i) {
        addItem(from.list(i));
        setItemData(i, from.itemData(i));
    }
}

} // namespace rt
