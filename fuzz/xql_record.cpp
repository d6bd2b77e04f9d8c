// Record packing with any type, size and bytes: reading stored bytes, their text form and
// packing that text again never crash; integers, dates, times and decimals come back unchanged.
#include "xql/convert.h"
#include "xql/fieldtypes.h"
#include "xql/record.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4)
        return 0;
    const int type = data[0] % 20;   // 19 is outside the known types
    const int fieldSize = 1 + (data[1] | (data[2] << 8)) % 300;
    const int dec = data[3] % 12;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 4), static_cast<qsizetype>(size - 4));

    xql::Field f;
    f.type = static_cast<int16_t>(type);
    f.size = fieldSize;
    f.dec = static_cast<int16_t>(dec);
    f.offset = static_cast<int>(data[1] % 7);
    for (const bool variable : {false, true}) {
        const xql::Value v = xql::unpackField(f, bytes.constData(), static_cast<int>(bytes.size()), variable);
        const QString text = xql::textForm(type, v, dec);
        QByteArray rec;
        if (xql::packField(f, v, rec, variable)) {
            const xql::Value back = xql::unpackField(f, rec.constData(), static_cast<int>(rec.size()), variable);
            const bool whole = !variable && bytes.size() >= f.offset + f.size;   // a short record reads as blanks
            const bool exact = whole && (type == xql::tInteger || type == xql::tDate || type == xql::tTime || type == xql::tDecimal
                               || type == xql::tMoney || type == xql::tUnsigned || type == xql::tChar);
            if (exact && xql::textForm(type, back, dec) != text)
                std::abort();
        }
    }
    QByteArray out(30, ' ');
    xql::ConvertSQLTOSTR(static_cast<int16_t>(type), bytes, out, static_cast<int16_t>(fieldSize), static_cast<int16_t>(dec));
    QByteArray stored(30, ' ');
    xql::ConvertSTRTOSQL(static_cast<int16_t>(type), bytes, stored, static_cast<int16_t>(fieldSize), static_cast<int16_t>(dec));
    QByteArray dest;
    xql::convertValue(data[2] % 3, type, fieldSize, dec, static_cast<int32_t>(bytes.size()) - (data[3] % 5), bytes, dest);
    return 0;
}
