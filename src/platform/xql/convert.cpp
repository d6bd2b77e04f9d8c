/*
 * Turns a column's stored bytes into Windows-1252 text and such text back into stored bytes. Both
 * directions describe the column by a temporary Field, test the type and size before the field
 * code sees them, and lay the result over the start of the caller's buffer. The two Convert
 * functions answer a count, with 0 for a refusal, while convertValue answers a status.
 */
#include "xql/convert.h"

#include "xql/fieldtypes.h"
#include "xql/record.h"
#include "xql/status.h"
#include "winapi/codepage.h"

#include <cstring>

namespace xql {
namespace {

Field fieldOf(int type, int size, int dec)
{
    Field f;
    f.type = static_cast<int16_t>(type);
    f.size = size;
    f.dec = static_cast<int16_t>(dec);
    return f;
}

// The buffer grows when it is too short but is never cut: "12" written over "abcd" leaves "12cd",
// so a caller needs the count or the column's size to know where the result ends.
void writeAtStart(QByteArray& dest, const QByteArray& bytes)
{
    if (dest.size() < bytes.size())
        dest.resize(bytes.size(), ' ');
    std::memcpy(dest.data(), bytes.constData(), bytes.size());
}

bool packText(int type, int size, int dec, const QString& text, QByteArray& out)
{
    if (!isKnownType(type) || !validSize(type, size, dec))
        return false;
    const auto v = fromTextForm(type, text, dec);
    if (!v)
        return false;
    out.clear();
    return packField(fieldOf(type, size, dec), *v, out);
}

} // namespace

int16_t ConvertSQLTOSTR(int16_t type, const QByteArray& stored, QByteArray& dest, int16_t size, int16_t dec)
{
    if (!isKnownType(type) || size <= 0)
        return 0;
    const QByteArray text = winapi::toWindows1252(storedText(fieldOf(type, size, dec), stored.constData(), static_cast<int>(stored.size())));
    writeAtStart(dest, text);
    return static_cast<int16_t>(text.size());
}

int16_t ConvertSTRTOSQL(int16_t type, const QByteArray& text, QByteArray& dest, int16_t size, int16_t dec)
{
    // Without a NUL the index is -1 and the whole text is taken.
    const int nul = static_cast<int>(text.indexOf('\0'));
    const QString value = winapi::fromWindows1252(nul < 0 ? text : text.left(nul));
    QByteArray bytes;
    if (!packText(type, size, dec, value, bytes))
        return 0;
    writeAtStart(dest, bytes);
    return static_cast<int16_t>(bytes.size());
}

bool packWholeNumber(int16_t type, int16_t size, int16_t dec, qint64 value, QByteArray& out)
{
    // What the text's reading gives for the types that read a whole number's digits as it.
    if (!isKnownType(type) || !validSize(type, size, dec) || storageOf(type) != Storage::Integer || type == tLogical
        || type == tBit || type == tDate || type == tTime)
        return false;
    out.clear();
    // A packing of any other length than `size` is refused too, which is why `out` may hold bytes
    // after a false.
    return packField(fieldOf(type, size, dec), Value::ofInt(value), out) && out.size() == size;
}

QString storedTextForm(int32_t type, int32_t size, int32_t dec, const char* stored, int length)
{
    if (!isKnownType(type) || size <= 0 || size > kMaxRecord)
        return QString();
    return storedText(fieldOf(type, size, dec), stored, length);
}

int16_t convertValue(int32_t option, int32_t type, int32_t size, int32_t dec, int32_t length,
                     const QByteArray& source, QByteArray& dest)
{
    if (!isKnownType(type) || size <= 0 || size > kMaxRecord)
        return kInvalidOperation;
    if (option == 0) {
        QByteArray text = winapi::toWindows1252(storedTextForm(type, size, dec, source.constData(), static_cast<int>(source.size())));
        // A text of 3 characters with a `length` of 8 gets 5 blanks; a text longer than `length`
        // is written whole, not cut.
        if (length > 0 && text.size() < length)
            text.append(QByteArray(length - text.size(), ' '));
        writeAtStart(dest, text);
        return kOk;
    }
    if (option == 1) {
        // A negative `length` takes the whole source. A NUL does not end the text here, unlike in
        // ConvertSTRTOSQL.
        const QByteArray raw = length >= 0 ? source.left(length) : source;
        QByteArray bytes;
        if (!packText(type, size, dec, winapi::fromWindows1252(raw), bytes))
            return kInvalidOperation;
        writeAtStart(dest, bytes);
        return kOk;
    }
    return kInvalidOperation;
}

} // namespace xql
