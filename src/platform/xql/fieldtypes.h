#pragma once
// The engine's field types 0..18: names in DDL, storage in SQLite, sizes and display sizes.
#include <QString>
#include <cstdint>
#include <optional>

namespace xql {

enum FieldType : int16_t {
    tChar = 0, tInteger = 1, tFloat = 2, tDate = 3, tTime = 4, tDecimal = 5, tMoney = 6, tLogical = 7,
    tNumeric = 8, tBFloat = 9, tLString = 10, tZString = 11, tNote = 12, tLVar = 13, tUnsigned = 14,
    tAutoInc = 15, tBit = 16, tNumericSTS = 17, tNumericSA = 18,
};

// How a column of the type is kept in its data file.
enum class Storage { Integer, Real, Text };

constexpr int kMaxRecord = 25000;
constexpr int kMaxFields = 201;

bool isKnownType(int type);
Storage storageOf(int type);
bool isVariableType(int type);       // NOTE and LVAR: may only be the last field of a record
std::optional<int16_t> typeFromName(const QString& upperName);   // CHARACTER, INTEGER, LVAR ...
QString sqlTypeName(int type);       // the name DDL uses for the type
int defaultSize(int type);           // size when the DDL gives none
bool validSize(int type, int size, int dec);
int displaySize(int type, int size, int dec);

} // namespace xql
