#pragma once
// Conversions between a column's stored bytes and texts: the two functions of the product
// line's conversion library and the options 0 and 1 of XQLConvert. Texts are Windows-1252 bytes.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace xql {

// Stored bytes of a column to its text form (Integer digits, Float/Decimal with ".", Date
// yyyymmdd, Time hhmmsscc, Logical -1/0, texts as they are), written at the start of `dest`
// (which grows when the text is longer). Answers the count of characters written.
int16_t ConvertSQLTOSTR(int16_t type, const QByteArray& stored, QByteArray& dest, int16_t size, int16_t dec);

// A text form (up to its first NUL) to the column's stored bytes, written at the start of
// `dest`. Answers the count of bytes written: the size on success, 0 when the text cannot be
// stored in the column (unreadable, or too large for the size).
int16_t ConvertSTRTOSQL(int16_t type, const QByteArray& text, QByteArray& dest, int16_t size, int16_t dec);

// ConvertSTRTOSQL of a whole number's digits, without the text: the `size` stored bytes into
// `out`; false when the column cannot store it (out then undefined).
bool packWholeNumber(int16_t type, int16_t size, int16_t dec, qint64 value, QByteArray& out);

// The text that option 0 of XQLConvert writes, unpadded, for the `length` stored bytes at
// `stored`; null for a type or size the engine does not know.
QString storedTextForm(int32_t type, int32_t size, int32_t dec, const char* stored, int length);

// XQLConvert's work. Option 0: `source` (stored bytes) to its text, written into `dest`
// (blank-padded to `length`, the display size). Option 1: the first `length` characters of
// `source` (a text form) to `size` stored bytes in `dest`. Answers a status.
int16_t convertValue(int32_t option, int32_t type, int32_t size, int32_t dec, int32_t length,
                     const QByteArray& source, QByteArray& dest);

} // namespace xql
