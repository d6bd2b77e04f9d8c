// Windows-1252 tables and the accent pairs of DOS code pages 850 and 863.
#include "winapi/codepage.h"

#include <QStringDecoder>
#include <array>

namespace winapi {
namespace {

// 0x80-0x9F; the unassigned 81, 8D, 8F, 90 and 9D keep their own number.
constexpr std::array<char16_t, 32> kHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

constexpr CodePagePair kShared[] = {
    {233, 130}, {226, 131}, {224, 133}, {231, 135}, {234, 136}, {235, 137}, {232, 138},
    {239, 139}, {251, 150}, {249, 151}, {244, 147}, {238, 140}, {201, 144}, {252, 129},
    {220, 154}, {181, 230}, {246, 148}, {228, 132}, {255, 152}, {242, 149}, {236, 141},
};

constexpr CodePagePair k850[] = {
    {200, 212}, {202, 210}, {192, 183}, {194, 182}, {199, 128}, {207, 216}, {203, 211},
    {217, 235}, {219, 234}, {212, 226}, {206, 215}, {220, 154}, {186, 167}, {189, 171},
    {171, 174}, {187, 175}, {214, 153},
};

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
    return QChar(static_cast<char16_t>(code & 0xFF));
}

int windows1252Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == u)
            return 0x80 + i;
    return -1;
}

QString fromWindows1252(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char b : bytes)
        out.append(windows1252Char(static_cast<unsigned char>(b)));
    return out;
}

QByteArray toWindows1252(const QString& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const int code = windows1252Code(c);
        out.append(code < 0 ? '?' : static_cast<char>(code));
    }
    return out;
}

QString decodeText(const QByteArray& bytes)
{
    QByteArray body = bytes;
    if (body.startsWith("\xEF\xBB\xBF"))
        body.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString asUtf8 = utf8.decode(body);
    if (!utf8.hasError())
        return asUtf8;
    return fromWindows1252(body);
}

QList<CodePagePair> codePagePairs(int codePage)
{
    QList<CodePagePair> pairs(std::begin(kShared), std::end(kShared));
    if (codePage == 850)
        pairs.append(QList<CodePagePair>(std::begin(k850), std::end(k850)));
    else if (codePage == 863)
        pairs.append(QList<CodePagePair>(std::begin(k863), std::end(k863)));
    return pairs;
}

} // namespace winapi
