// The row buffer of the data grid's unbound read event: the grid says how many rows it wants
// (RowCount), the owner writes the bookmark of each row it supplies, optionally their cell
// values, and lowers RowCount to the number supplied (fewer rows than asked for tell the grid
// that the end, or the start, is reached).
#pragma once

#include <QList>
#include <QVariant>
#include <cstdint>

namespace rt {

class RowBuffer {
public:
    RowBuffer(int32_t rowCount, int16_t columnCount)
        : asked_(rowCount < 0 ? 0 : rowCount), count_(asked_), columns_(columnCount < 0 ? 0 : columnCount),
          bookmarks_(asked_), values_(qsizetype(asked_) * columns_)
    {
    }

    int32_t rowCount() const { return count_; }
    // Only lowered: a read never supplies more rows than the grid asked for.
    void setRowCount(int32_t count) { count_ = count < 0 ? 0 : (count > asked_ ? asked_ : count); }
    int16_t columnCount() const { return columns_; }

    // Rows outside 0 to the asked count - 1 are ignored (Null when read).
    QVariant bookmark(int32_t row) const { return inRange(row) ? bookmarks_[row] : QVariant(); }
    void setBookmark(int32_t row, const QVariant& bookmark)
    {
        if (inRange(row))
            bookmarks_[row] = bookmark;
    }
    QVariant value(int32_t row, int16_t column) const
    {
        return inRange(row) && column >= 0 && column < columns_ ? values_[qsizetype(row) * columns_ + column] : QVariant();
    }
    void setValue(int32_t row, int16_t column, const QVariant& value)
    {
        if (inRange(row) && column >= 0 && column < columns_)
            values_[qsizetype(row) * columns_ + column] = value;
    }

private:
    bool inRange(int32_t row) const { return row >= 0 && row < asked_; }

    int32_t asked_;
    int32_t count_;
    int16_t columns_;
    QList<QVariant> bookmarks_;
    QList<QVariant> values_;
};

} // namespace rt
