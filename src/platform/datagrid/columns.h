// Columns and groups of the data grid, and the selected-rows collection. A column's Value and
// Text are those of the grid's current row, or of the row being loaded while the grid raises
// its row-loaded event; widths are twips (VB's Single).
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstdint>
#include <memory>
#include <vector>

namespace rt {

class DataGrid;

enum GridAlignment : int16_t { ssCaptionAlignLeft = 0, ssCaptionAlignRight = 1, ssCaptionAlignCenter = 2 };

// What a cell holds besides its text: an edit box, an edit box with a button, a check box
// ("-1"/True checked), a drop-down list.
enum ColumnStyle : int16_t { ssStyleEdit = 0, ssStyleEditButton = 1, ssStyleCheckBox = 2, ssStyleComboBox = 3 };

class Column {
public:
    Column(DataGrid& grid, int16_t index) : grid_(grid), index_(index) {}

    int16_t index() const { return index_; }

    QString caption;
    int16_t captionAlignment = ssCaptionAlignLeft;
    int16_t alignment = ssCaptionAlignLeft;
    // The display format (the run time's Format patterns): the grid draws each value of the
    // column through it; the values themselves stay as the owner wrote them.
    QString numberFormat;
    bool visible = true;
    // The level (line inside the row) and the group the column belongs to; -1: no group.
    int16_t level = 0;
    int16_t group = -1;
    // A locked column cannot be edited.
    bool locked = false;
    // Longest text an edit may give (0: no limit).
    int32_t fieldLen = 0;
    int16_t style = ssStyleEdit;
    // A button-style column shows its button on every row, not only on the current cell.
    bool buttonsAlways = false;
    // The look of the column's cells and of its header ("" for the grid's).
    QString styleSet;
    QString headStyleSet;
    QString name;

    float width() const { return width_; }
    void setWidth(float twips);

    // The cell of the current row (or of the row being loaded). Text is what an edit under
    // way shows, else the value as text. Setting either on the cell being edited changes
    // the edit too. Nothing happens when there is no such row.
    QVariant value() const;
    void setValue(const QVariant& value);
    QString text() const;
    void setText(const QString& text);

    // The style set of this column's cell in the current row (or the row being loaded).
    void setCellStyleSet(const QString& styleSet);
    QString cellStyleSet() const;

    // Left edge on screen in twips, from the grid's left border; -1 when scrolled out of view
    // or hidden.
    int32_t left() const;

    // The drop-down list of a combo-box column: AddItem, List(i) get and let, ListCount.
    void addItem(const QString& item) { list_.append(item); }
    QString list(int32_t i) const { return i >= 0 && i < list_.size() ? list_[i] : QString(); }
    void setList(int32_t i, const QString& text)
    {
        if (i >= 0 && i < list_.size())
            list_[i] = text;
    }
    int32_t listCount() const { return int32_t(list_.size()); }
    void removeAllItems() { list_.clear(); }
    const QStringList& items() const { return list_; }

private:
    friend class Columns;
    DataGrid& grid_;
    int16_t index_;
    float width_ = 1200;
    QStringList list_;
};

class Columns {
public:
    explicit Columns(DataGrid& grid) : grid_(grid) {}

    // Columns.Add(index): inserts a column at that position (the columns after it move up);
    // nullptr for an index outside 0 to Count.
    Column* add(int16_t index);
    void removeAll();
    int16_t count() const { return int16_t(columns_.size()); }
    Column* item(int16_t index) const;
    Column* operator[](int16_t index) const { return item(index); }

private:
    DataGrid& grid_;
    std::vector<std::unique_ptr<Column>> columns_;
};

class Group {
public:
    QString caption;
    bool visible = true;
    // 0: the sum of the widths of its level-0 columns.
    float width = 0;
    // Display position (groups are never moved, so it is their index).
    int16_t position() const { return position_; }

private:
    friend class Groups;
    int16_t position_ = 0;
};

class Groups {
public:
    Group* add(int16_t index);
    void removeAll() { groups_.clear(); }
    int16_t count() const { return int16_t(groups_.size()); }
    Group* item(int16_t index) const;

private:
    std::vector<std::unique_ptr<Group>> groups_;
};

// SelBookmarks: the bookmarks of the selected rows in the order they were selected.
class SelBookmarks {
public:
    int32_t count() const { return int32_t(bookmarks_.size()); }
    QVariant item(int32_t i) const { return i >= 0 && i < count() ? bookmarks_[i] : QVariant(); }
    // False (VB raises) when the bookmark is already selected or Null.
    bool add(const QVariant& bookmark);
    bool remove(int32_t i);
    void removeAll() { bookmarks_.clear(); }
    bool contains(const QVariant& bookmark) const { return indexOf(bookmark) >= 0; }
    int32_t indexOf(const QVariant& bookmark) const;

private:
    QList<QVariant> bookmarks_;
};

} // namespace rt
