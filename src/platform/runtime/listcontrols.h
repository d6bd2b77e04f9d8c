// ComboBox and ListBox: lists of texts with an ItemData number per entry, NewIndex (the
// position of the last entry added, -1 after a removal or Clear), ListIndex (-1 for none)
// and Sorted (entries added without a position go to their place, case-blind, in the
// default locale's order).
// Click comes when the selection changes, by the user or by code, as in VB.
// Left out: Columns, ItemCheck/Style 1 check lists, IntegralHeight, data binding, Locked.
#pragma once

#include "runtime/control.h"

#include <functional>

class QComboBox;
class QListWidget;

namespace rt {

enum ComboStyle : int16_t { vbComboDropdown = 0, vbComboSimple = 1, vbComboDropdownList = 2 };
enum MultiSelect : int16_t { vbMultiSelectNone = 0, vbMultiSelectSimple = 1, vbMultiSelectExtended = 2 };

class ComboBox : public Control {
    Q_OBJECT

public:
    ComboBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("ComboBox"); }

    int16_t style() const { return style_; }
    void setStyle(int16_t style);
    bool sorted() const { return sorted_; }
    void setSorted(bool on) { sorted_ = on; }

    // False for a position past the end.
    bool addItem(const QString& item, int16_t index = -1);
    bool removeItem(int16_t index);
    void clear();
    int16_t listCount() const;
    QString list(int16_t index) const;
    void setList(int16_t index, const QString& text);
    int16_t listIndex() const;
    bool setListIndex(int16_t index);
    int32_t itemData(int16_t index) const;
    void setItemData(int16_t index, int32_t data);
    int16_t newIndex() const { return newIndex_; }

    // Style 0: the edit text. Style 2: the selected entry's text; setting it selects the
    // entry of that text (false when there is none).
    QString text() const;
    bool setText(const QString& text);
    int32_t selStart() const;
    void setSelStart(int32_t start);
    int32_t selLength() const;
    void setSelLength(int32_t length);
    QString selText() const;
    void setSelText(const QString& text);

    Handler onDropDown;

protected:
    void copyFrom(const Control& other) override;

private:
    QComboBox* combo() const;
    void selectionMoved();
    void userEdited() { raiseChange(); }
    bool editable() const { return style_ != vbComboDropdownList; }

    int16_t style_ = vbComboDropdown;
    bool sorted_ = false;
    int16_t newIndex_ = -1;
    int quiet_ = 0;
    int lastIndex_ = -1;
};

class ListBox : public Control {
    Q_OBJECT

public:
    ListBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("ListBox"); }

    int16_t multiSelect() const { return multiSelect_; }
    void setMultiSelect(int16_t mode);
    bool sorted() const { return sorted_; }
    void setSorted(bool on) { sorted_ = on; }

    bool addItem(const QString& item, int16_t index = -1);
    bool removeItem(int16_t index);
    void clear();
    int16_t listCount() const;
    QString list(int16_t index) const;
    void setList(int16_t index, const QString& text);
    // Without multiple selection: the selected entry. With it: the entry with the focus box.
    int16_t listIndex() const;
    bool setListIndex(int16_t index);
    int32_t itemData(int16_t index) const;
    void setItemData(int16_t index, int32_t data);
    int16_t newIndex() const { return newIndex_; }
    bool selected(int16_t index) const;
    bool setSelected(int16_t index, bool on);
    int16_t selCount() const;
    // The text of the ListIndex entry.
    QString text() const;
    int16_t topIndex() const;
    void setTopIndex(int16_t index);

protected:
    void copyFrom(const Control& other) override;

private:
    QListWidget* view() const;
    bool inRange(int16_t index) const { return index >= 0 && index < listCount(); }

    int16_t multiSelect_ = vbMultiSelectNone;
    bool sorted_ = false;
    int16_t newIndex_ = -1;
    int quiet_ = 0;
};

// Where AddItem puts `item` in a list of `count` entries whose texts `text` gives: at `index`
// when one is given, else with Sorted after every entry that is not greater, compared without
// regard to case in the collation of the default locale (QLocale()), as the desktop's
// language sorts accented letters, else after the last. -1 for a position past the end.
int newEntryPosition(int count, int16_t index, bool sorted, const QString& item,
                     const std::function<QString(int)>& text);

} // namespace rt
