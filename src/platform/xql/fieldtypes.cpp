/*
 * Maps a field's numeric type code to its storage class, DDL name, sizes and display width, by
 * switches and two constant tables; nothing else is kept, so calls may come in any order.
 * typeFromName and sqlTypeName are not exact inverses: INT goes in and INTEGER comes out.
 * storageOf, defaultSize and displaySize give a plain answer even for an unknown code, so it takes
 * isKnownType, validSize or an empty sqlTypeName to show that a code is bad.
 */
#include "xql/fieldtypes.h"

#include <QHash>

namespace xql {

bool isKnownType(int type) { return type >= 0 && type <= 18; }

Storage storageOf(int type)
{
    switch (type) {
    case tInteger: case tDate: case tTime: case tLogical: case tUnsigned: case tAutoInc: case tBit:
        return Storage::Integer;
    case tFloat: case tDecimal: case tMoney: case tNumeric: case tBFloat: case tNumericSTS: case tNumericSA:
        return Storage::Real;
    default:
        return Storage::Text;
    }
}

bool isVariableType(int type) { return type == tNote || type == tLVar; }

std::optional<int16_t> typeFromName(const QString& n)
{
    // Keys are upper case and matched exactly, so the caller folds the name first; "int" finds
    // nothing.
    static const QHash<QString, int16_t> names = {
        {"CHARACTER", tChar}, {"CHAR", tChar}, {"INTEGER", tInteger}, {"INT", tInteger}, {"FLOAT", tFloat},
        {"DATE", tDate}, {"TIME", tTime}, {"DECIMAL", tDecimal}, {"DEC", tDecimal}, {"MONEY", tMoney},
        {"CURRENCY", tMoney}, {"LOGICAL", tLogical}, {"NUMERIC", tNumeric}, {"BFLOAT", tBFloat},
        {"LSTRING", tLString}, {"ZSTRING", tZString}, {"NOTE", tNote}, {"LVAR", tLVar},
        {"UNSIGNED", tUnsigned}, {"AUTOINC", tAutoInc}, {"BIT", tBit}, {"NUMERICSTS", tNumericSTS},
        {"NUMERICSA", tNumericSA}};
    const auto it = names.find(n);
    if (it == names.end())
        return std::nullopt;
    return *it;
}

QString sqlTypeName(int type)
{
    // Indexed by the type code, so the order must follow FieldType and the length the bound in
    // isKnownType.
    static const char* const names[] = {"CHARACTER", "INTEGER", "FLOAT", "DATE", "TIME", "DECIMAL", "MONEY",
        "LOGICAL", "NUMERIC", "BFLOAT", "LSTRING", "ZSTRING", "NOTE", "LVAR", "UNSIGNED", "AUTOINC", "BIT",
        "NUMERICSTS", "NUMERICSA"};
    return isKnownType(type) ? QString::fromLatin1(names[type]) : QString();
}

int defaultSize(int type)
{
    switch (type) {
    case tInteger: case tFloat: case tDate: case tTime: case tBFloat: case tUnsigned: case tAutoInc: return 4;
    case tLogical: case tBit: return 1;
    case tMoney: return 8;
    case tDecimal: return 6;
    default: return 1;
    }
}

bool validSize(int type, int size, int dec)
{
    if (dec < 0 || size < 1 || size > kMaxRecord)
        return false;
    switch (type) {
    case tInteger: case tUnsigned: return size == 1 || size == 2 || size == 4 || size == 8;
    case tAutoInc: return size == 2 || size == 4;
    case tFloat: case tBFloat: return size == 4 || size == 8;
    case tDate: case tTime: return size == 4;
    case tLogical: return size == 1 || size == 2;
    case tBit: return size == 1;
    // Two digits a byte, less one half-byte for the sign: size 6 holds 11 digits, so dec may reach
    // 11.
    case tDecimal: case tMoney: return size <= 10 && dec <= 2 * size - 1;
    case tNumeric: case tNumericSA: return size <= 15 && dec <= size;
    case tNumericSTS: return size >= 2 && size <= 16 && dec <= size - 1;
    case tLString: return size >= 2 && size <= 256;
    case tZString: return size >= 2;
    case tLVar: return size >= 3;
    // CHARACTER and NOTE end here with the common limits alone; an unknown code is refused.
    default: return isKnownType(type);
    }
}

int displaySize(int type, int size, int dec)
{
    switch (type) {
    // Room for the widest value with its sign: -128 takes 4 places, -32768 takes 6, -2147483648
    // takes 11.
    case tInteger: case tAutoInc: return size == 1 ? 4 : size == 2 ? 6 : size == 4 ? 11 : 20;
    case tUnsigned: return size == 1 ? 3 : size == 2 ? 5 : size == 4 ? 10 : 20;
    case tFloat: case tBFloat: return size == 4 ? 15 : 22;
    case tDate: return 10;
    case tTime: return 11;
    // Digits, sign and, with decimals, the point: size 6, dec 2 gives 11 + 1 + 1 = 13.
    case tDecimal: case tMoney: return 2 * size - 1 + 1 + (dec > 0 ? 1 : 0);
    case tNumeric: case tNumericSA: return size + 1 + (dec > 0 ? 1 : 0);
    case tNumericSTS: return size + (dec > 0 ? 1 : 0);
    case tLogical: case tBit: return 1;
    case tLString: return size - 1;
    case tZString: return size - 1;
    case tLVar: return size - 2;
    default: return size;
    }
}

} // namespace xql
