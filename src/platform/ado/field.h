// Fields of a recordset: the ADO Field (Name, Type, DefinedSize, NumericScale, Precision, Value)
// and the Fields collection, by position or by name (case ignored).
//   A computed column given no name in the select list has an empty Name.
//   Value reads the current record (or the pending values of an edit); without a current
//   record it fails with err::NoCurrentRecord. Setting Value starts an edit of the current
//   record; Recordset::Update writes it. Values: see types.h.
//   Left out: OriginalValue, UnderlyingValue, Attributes, GetChunk/AppendChunk.
#pragma once

#include "ado/types.h"

#include <QString>
#include <QVariant>
#include <cstdint>
#include <vector>

namespace ado {

class Recordset;

class Field {
public:
    QString Name() const { return name_; }
    DataType Type() const { return shape_.type; }
    int32_t DefinedSize() const { return shape_.definedSize; }
    int NumericScale() const { return shape_.numericScale; }
    int Precision() const { return shape_.precision; }

    // Null on failure; getValue tells the error.
    QVariant Value() const;
    int32_t getValue(QVariant& out) const;
    // The value of a text column (CHAR, VARCHAR, TEXT, NAME) of a row as read, straight as the text
    // that Value().toString() gives (Null: a null text), with no variant made. False, with
    // nothing read, in any other case (another type, an edit, a row changed or added, no
    // current record): read Value then.
    bool textValue(QString& out) const;
    int32_t setValue(const QVariant& value);

private:
    friend class Recordset;
    friend class Fields;
    Field(Recordset* rs, int column, QString name, ColumnShape shape)
        : rs_(rs), column_(column), name_(std::move(name)), shape_(shape)
    {
    }
    Recordset* rs_;
    int column_;
    QString name_;
    ColumnShape shape_;
};

class Fields {
public:
    int Count() const { return int(items_.size()); }
    // Null when out of range or unknown.
    Field* Item(int index) { return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr; }
    const Field* Item(int index) const { return index >= 0 && index < Count() ? &items_[size_t(index)] : nullptr; }
    Field* Item(const QString& name);
    const Field* Item(const QString& name) const;
    // By index (a number) or name (a text); err::ItemNotFound when there is no such field.
    int32_t find(const QVariant& key, Field*& out);

private:
    friend class Recordset;
    std::vector<Field> items_;
};

} // namespace ado
