// Columns, groups and selected rows of the data grid.
#include "datagrid/columns.h"

#include "datagrid/datagrid.h"

namespace rt {

// Gives columns access to their cells and keeps the ordered collections of columns, groups and
// selected bookmarks. A column stores no cell itself: value, text and style set go through the
// grid to the line its addressedLine() names. Adding or removing columns ends in the grid's
// columnsChanged, which empties its rows; groups and bookmarks have no grid to tell.
void Column::setWidth(float twips)
{
    width_ = twips < 0 ? 0 : twips;
    grid_.repaint();
}

QVariant Column::value() const
{
    return grid_.cell(grid_.addressedLine(), index_);
}

void Column::setValue(const QVariant& value)
{
    grid_.setCell(grid_.addressedLine(), index_, value);
}

// The edit's text counts only outside a row load; during one, the column speaks for the row being
// loaded.
QString Column::text() const
{
    if (grid_.editCol_ == index_ && grid_.loading_ < 0)
        return grid_.editText_;
    return value().toString();
}

void Column::setText(const QString& text)
{
    setValue(text);
}

void Column::setCellStyleSet(const QString& styleSet)
{
    const int32_t line = grid_.addressedLine();
    if (line < 0 || line >= grid_.window_.size())
        return;
    auto& styles = grid_.window_[line].styles;
    if (index_ < styles.size())
        styles[index_] = styleSet;
    grid_.repaint();
}

QString Column::cellStyleSet() const
{
    const int32_t line = grid_.addressedLine();
    if (line < 0 || line >= grid_.window_.size() || index_ >= grid_.window_[line].styles.size())
        return {};
    return grid_.window_[line].styles[index_];
}

Column* Columns::add(int16_t index)
{
    if (index < 0 || index > count())
        return nullptr;
    columns_.insert(columns_.begin() + index, std::make_unique<Column>(grid_, index));
    // Later columns must learn their new place, since cells are found by index_: inserting at 1
    // among three turns 1 and 2 into 2 and 3.
    for (size_t i = size_t(index) + 1; i < columns_.size(); ++i)
        columns_[i]->index_ = int16_t(i);
    grid_.columnsChanged();
    return columns_[size_t(index)].get();
}

void Columns::removeAll()
{
    columns_.clear();
    grid_.columnsChanged();
}

Column* Columns::item(int16_t index) const
{
    return index >= 0 && index < count() ? columns_[size_t(index)].get() : nullptr;
}

Group* Groups::add(int16_t index)
{
    if (index < 0 || index > count())
        return nullptr;
    groups_.insert(groups_.begin() + index, std::make_unique<Group>());
    for (size_t i = 0; i < groups_.size(); ++i)
        groups_[i]->position_ = int16_t(i);
    return groups_[size_t(index)].get();
}

Group* Groups::item(int16_t index) const
{
    return index >= 0 && index < count() ? groups_[size_t(index)].get() : nullptr;
}

int32_t SelBookmarks::indexOf(const QVariant& bookmark) const
{
    for (int32_t i = 0; i < count(); ++i)
        if (bookmarks_[i] == bookmark)
            return i;
    return -1;
}

// Refuses a null or invalid bookmark and one already there, so a row is listed once and indexOf
// has a single answer.
bool SelBookmarks::add(const QVariant& bookmark)
{
    if (!bookmark.isValid() || bookmark.isNull() || contains(bookmark))
        return false;
    bookmarks_.append(bookmark);
    return true;
}

bool SelBookmarks::remove(int32_t i)
{
    if (i < 0 || i >= count())
        return false;
    bookmarks_.removeAt(i);
    return true;
}

} // namespace rt
