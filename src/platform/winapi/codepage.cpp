// Windows-1252 tables and the accent pairs of DOS code pages 850 and 863.
#include "winapi/codepage.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace winapi {
namespace {

// 0x80-0x9F; the unassigned 81, 8D, 8F, 90 and 9D keep their own number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 0x80-0xFF of the DOS code pages; the lower half is ASCII.
constexpr std::array<char16_t, 128> kDos850 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Laid out as kDos850: the entry at index n belongs to byte 0x80 + n, so the position of an entry
// is its code and none may be moved or left out.
constexpr std::array<char16_t, 128> kDos863 = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00C2, 0x00E0, 0x00B6, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x2017, 0x00C0, 0x00A7,
    0x00C9, 0x00C8, 0x00CA, 0x00F4, 0x00CB, 0x00CF, 0x00FB, 0x00F9,
    0x00A4, 0x00D4, 0x00DC, 0x00A2, 0x00A3, 0x00D9, 0x00DB, 0x0192,
    0x00A6, 0x00B4, 0x00F3, 0x00FA, 0x00A8, 0x00B8, 0x00B3, 0x00AF,
    0x00CE, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00BE, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The table of the upper half, or nullptr for any other code page; both converters below then keep
// ASCII and put '?' for the rest.
const std::array<char16_t, 128>* dosTable(int codePage)
{
    if (codePage == 850)
        return &kDos850;
    if (codePage == 863)
        return &kDos863;
    return nullptr;
}

// Decimal codes, Windows-1252 first: {233, 130} joins 0xE9 to 0x82, the place (index 2) where both
// tables above hold 0x00E9.
constexpr CodePagePair kShared[] = {
    {233, 130}, {226, 131}, {224, 133}, {231, 135}, {234, 136}, {235, 137}, {232, 138},
    {239, 139}, {251, 150}, {249, 151}, {244, 147}, {238, 140}, {201, 144}, {252, 129},
    {220, 154}, {181, 230}, {246, 148}, {228, 132}, {255, 152}, {242, 149}, {236, 141},
};

// {220, 154} stands in kShared too, so the joined list bears it twice with the same values.
constexpr CodePagePair k850[] = {
    {200, 212}, {202, 210}, {192, 183}, {194, 182}, {199, 128}, {207, 216}, {203, 211},
    {217, 235}, {219, 234}, {212, 226}, {206, 215}, {220, 154}, {186, 167}, {189, 171},
    {171, 174}, {187, 175}, {214, 153},
};

// The pairs with one number on both sides (186, 189, 171, 187, 214) leave that byte as it is when
// a text is converted by them.
constexpr CodePagePair k863[] = {
    {200, 145}, {202, 146}, {192, 142}, {194, 132}, {199, 128}, {207, 149}, {203, 148},
    {217, 157}, {219, 158}, {212, 153}, {206, 168}, {220, 154}, {186, 186}, {189, 189},
    {171, 171}, {187, 187}, {214, 214},
};

} // namespace

QChar windows1252Char(int code)
{
    if (code >= 0x80 && code < 0xA0)
        return QChar(kHigh[code - 0x80]);
    // Outside 0x80-0x9F the code is the character's own number, as in Latin-1. The mask keeps the
    // low eight bits, so a larger number wraps (0x141 gives 'A') instead of leaving the code page.
    return QChar(static_cast<char16_t>(code & 0xFF));
}

int windows1252Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // Only the codes of kHigh are left to search: 0x20AC is found at index 0 and gives 0x80, and
    // an unassigned 0x81 finds itself. U+0080 is not in the table, its byte being taken by 0x20AC,
    // and ends at -1.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

QString fromWindows1252(const char* data, qsizetype size)
{
    // Records of the engine go through here row after row: Latin-1 is decoded in bulk, and
    // only the 32 codes where Windows-1252 differs from it are looked up.
    QString out = QString::fromLatin1(data, size);
    // Latin-1 makes one UTF-16 unit of each byte, so index i means the same character in `data`
    // and in `out`.
    for (qsizetype i = 0; i < size; ++i) {
        const auto code = static_cast<unsigned char>(data[i]);
        if (code >= 0x80 && code < 0xA0)
            out[i] = windows1252Char(code);
    }
    return out;
}

void fromWindows1252(const char* data, qsizetype size, QString& out)
{
    // Built once, at the first call, out of windows1252Char, so that this overload and the one
    // above read every byte alike.
    static const auto table = [] {
        std::array<char16_t, 256> t{};
        for (int code = 0; code < 256; ++code)
            t[size_t(code)] = windows1252Char(code).unicode();
        return t;
    }();
    // A string of the right length that shares its storage with no other is written over in place;
    // any other is resized first, so that `d` has room for `size` units.
    if (out.size() != size || !out.isDetached())
        out.resize(size);
    char16_t* d = reinterpret_cast<char16_t*>(out.data());
    if (widenAscii(data, size, d))
        return;
    // Starts again at the first byte, because widenAscii may have given up with part of `d`
    // written. The table covers all 256 codes, so ASCII needs no case of its own.
    for (qsizetype i = 0; i < size; ++i)
        d[i] = table[static_cast<unsigned char>(data[i])];
}

QString fromWindows1252(const QByteArray& bytes)
{
    return fromWindows1252(bytes.constData(), bytes.size());
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out(text.size(), Qt::Uninitialized);
    char* d = out.data();
    const auto* s = reinterpret_cast<const char16_t*>(text.utf16());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = s[i];
        // Records go through here row after row: Latin-1 is copied as it is, only the rest
        // looked up.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            d[i] = static_cast<char>(u);
        } else {
            const int code = windows1252Code(QChar(u));
            d[i] = code < 0 ? '?' : static_cast<char>(code);
        }
    }
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    // The BOM is cut before either reading, so it does not show up as three characters when the
    // rest turns out to be Windows-1252.
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    // Stateless makes a sequence cut off at the end an error instead of a state kept for a next
    // call. A lone 0xE9 thus fails as UTF-8 and is read as Windows-1252.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(body);
    // Asked only after the result is stored in a QString: the decoding happens in that conversion,
    // and before it no error could be known.
    if (!utf8.hasError())
        return asUtf8;
    return fromWindows1252(body);
}

TextEncoding textEncoding(const QByteArray& bytes)
{
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    // Empty input counts as ASCII. The bytes of a BOM do not, so a BOM followed by plain ASCII
    // goes on to the decoder and answers Utf8.
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return (c & 0x80) == 0; });
    if (ascii)
        return TextEncoding::Windows1252;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bom ? bytes.sliced(3) : bytes);   // decoding is lazy
    // A BOM before invalid UTF-8 still answers Windows1252, the same choice decodeText makes for
    // those bytes.
    return utf8.hasError() ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

QByteArray encodeText(const QString& text, TextEncoding encoding)
{
    return encoding == TextEncoding::Utf8 ? text.toUtf8() : toWindows1252(text);
}

QString fromDosCodePage(const QByteArray& bytes, int codePage)
{
    const auto* table = dosTable(codePage);
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes) {
        const auto code = static_cast<unsigned char>(b);
        if (code < 0x80)
            out.append(QChar(char16_t(code)));
        else
            out.append(table ? QChar((*table)[code - 0x80]) : QChar(u'?'));
    }
    return out;
}

QByteArray toDosCodePage(const QString& text, int codePage)
{
    const auto* table = dosTable(codePage);
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        char b = '?';
        if (u < 0x80) {
            b = static_cast<char>(u);
        } else if (table) {
            // The table read backwards, first match wins: 0x00E9 is found at index 2 and gives
            // 0x82. With no match `b` keeps its '?', so the result has one byte for each UTF-16
            // unit.
            for (int i = 0; i < 128; ++i)
                if ((*table)[i] == u) {
                    b = static_cast<char>(0x80 + i);
                    break;
                }
        }
        out.append(b);
    }
    return out;
}

QList<CodePagePair> codePagePairs(int codePage)
{
    // The shared pairs come first, so a search from the front meets them before those of the code
    // page.
    QList<CodePagePair> pairs(std::begin(kShared), std::end(kShared));
    if (codePage == 850)
        pairs.append(QList<CodePagePair>(std::begin(k850), std::end(k850)));
    else if (codePage == 863)
        pairs.append(QList<CodePagePair>(std::begin(k863), std::end(k863)));
    return pairs;
}

} // namespace winapi
