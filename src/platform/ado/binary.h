// Values in the server's binary format, as a recordset fetches the rows of a plain read: the
// server writes them with less work than their text (date-times, decimals, row addresses), and
// the client reads them with less. A value reads as the same QVariant as its text form (see
// decodeValue in types.h), and gives back that text form where it becomes a parameter again.
#pragma once

#include "ado/textarena.h"

#include <QByteArray>
#include <QVariant>
#include <cstdint>

namespace ado::binary {

// Whether values of the type can be fetched in binary format.
bool readable(uint32_t typeOid);
// Whether a value of the type is its text, the same bytes in both formats (CHAR, VARCHAR, TEXT, NAME).
bool isText(uint32_t typeOid);
// A value of a readable type as decodeValue reads its text form; its text, if any, written
// into `texts` (see textarena.h), else into a buffer of its own.
QVariant decode(uint32_t typeOid, const char* data, int length, TextArena& texts);
QVariant decode(uint32_t typeOid, const char* data, int length);
// decode for the values of one type, chosen once for a column: a field read then goes straight
// to its type's reading.
using Reader = QVariant (*)(uint32_t typeOid, const char* data, int length, TextArena& texts);
Reader reader(uint32_t typeOid);
// The server's text form of a value of a readable type.
QByteArray toText(uint32_t typeOid, const char* data, int length);

} // namespace ado::binary
