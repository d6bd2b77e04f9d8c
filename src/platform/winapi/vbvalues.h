// The run time's value pieces: Val, Str, the integer rounding of CInt and CLng, the Variant
// type codes over QVariant, and Format for the date and time patterns the library uses.
//
// Variant mapping: invalid QVariant = Empty (0), Null (1) = vbNull(), int16_t = Integer (2),
// int32_t = Long (3), float = Single (4), double = Double (5), qint64 = Currency (6, in
// ten-thousandths), QDate/QDateTime = Date (7), QString = String (8), QObject* = object (9),
// vbMissing() = Error (10, a left-out optional argument), bool = Boolean (11),
// uint8_t = Byte (17), QByteArray = Byte array (8209), QVariantList = Variant array (8204).
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <cstdint>

namespace winapi {

// Locale-independent number at the start of a text: blanks, tabs and line feeds are skipped
// everywhere, optional sign, digits with "." and an optional "E"/"D" exponent, "&H" and "&O"
// integers; reading stops at the first character that does not fit; 0 when there is none.
double Val(const QString& text);

// Locale-independent text of a number without the leading blank: ".5", "-.25", 15 (Double)
// or 7 (Single) significant digits, exponent form ("1E+16", "1E-05") outside that range.
QString Str(double value);
// printf's "%.*g" text of a value in the C locale, whatever the program's locale.
QByteArray cGeneralText(double value, int digits);
QString StrSingle(float value);

// Half-to-even rounding into 16 or 32 bits; throws RuntimeError(6) when out of range.
int16_t roundToInteger(double value);
int32_t roundToLong(double value);

// Variant type codes of the run time.
enum VbVarType : int16_t {
    vbEmpty = 0, vbNullType = 1, vbInteger = 2, vbLong = 3, vbSingle = 4, vbDouble = 5,
    vbCurrency = 6, vbDate = 7, vbString = 8, vbObject = 9, vbError = 10, vbBoolean = 11,
    vbVariant = 12, vbDataObject = 13, vbByte = 17, vbArray = 8192,
};

// A left-out optional argument: type 10 holding the parameter-not-found error.
struct MissingArgument {
    int32_t error = 448;
    bool operator==(const MissingArgument&) const = default;
};
// The Null value (type 1).
struct NullValue {
    bool operator==(const NullValue&) const = default;
};

QVariant vbNull();
QVariant vbMissing();
bool isNull(const QVariant& v);
bool isMissing(const QVariant& v);

// The run time's VarType of a value.
int16_t varType(const QVariant& v);

// The run time's standard numeric conversion: numbers as they are, Boolean True -1,
// Empty 0, Date as days since 30 December 1899, numeric texts by their value ("." decimal
// point). Null raises 94, any other value 13.
double toDouble(const QVariant& v);

// Format(value, pattern) for date and time patterns made of yyyy, yy, mm, m, dd, d, hh, h,
// nn, n, ss, s and literal characters; "mm" right after an hour means minutes.
QString formatDateTime(const QDateTime& value, const QString& pattern);

} // namespace winapi

Q_DECLARE_METATYPE(winapi::MissingArgument)
Q_DECLARE_METATYPE(winapi::NullValue)
