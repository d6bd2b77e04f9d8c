// Windows-1252 tables and the DOS accent pairs.
#include "winapi/codepage.h"

#include <gtest/gtest.h>

using namespace winapi;

TEST(Windows1252, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    const QString text = fromWindows1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(toWindows1252(text), all);
}

TEST(Windows1252, KnownCharacters)
{
    struct Case { char16_t ch; int code; };
    const Case cases[] = {{u'€', 0x80}, {u'œ', 0x9C}, {u'Ÿ', 0x9F}, {u'é', 0xE9}, {u'ÿ', 0xFF},
                          {0x81, 0x81}, {u'A', 0x41}, {0x4E2D, -1}};
    for (const Case& c : cases)
        EXPECT_EQ(windows1252Code(QChar(c.ch)), c.code) << int(c.ch);
    EXPECT_EQ(toWindows1252(QStringLiteral("a中b")), QByteArray("a?b"));
}

TEST(DecodeText, Utf8ElseWindows1252)
{
    EXPECT_EQ(decodeText("\xC3\xA9"), QStringLiteral("é"));
    EXPECT_EQ(decodeText("\xE9t\xE9"), QStringLiteral("été"));
    EXPECT_EQ(decodeText("\xEF\xBB\xBFok"), QStringLiteral("ok"));
}

TEST(CodePagePairs, SharedAndPerCodePage)
{
    EXPECT_EQ(codePagePairs(437).size(), 21);
    EXPECT_EQ(codePagePairs(850).size(), 38);
    EXPECT_EQ(codePagePairs(863).size(), 38);
    EXPECT_EQ(codePagePairs(850).at(21).dos, 212);   // È
    EXPECT_EQ(codePagePairs(863).at(21).dos, 145);
}
