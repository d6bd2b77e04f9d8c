// Windows-1252 tables and the DOS accent pairs.
#include "winapi/codepage.h"

#include <gtest/gtest.h>
#include <vector>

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

TEST(DosCodePages, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    for (int cp : {850, 863}) {
        const QString text = fromDosCodePage(all, cp);
        EXPECT_EQ(text.count(u'?'), 1) << cp;   // only the byte '?' itself: every code is assigned
        EXPECT_EQ(toDosCodePage(text, cp), all) << cp;
    }
    EXPECT_EQ(fromDosCodePage("\x82", 850), QStringLiteral("é"));
    EXPECT_EQ(fromDosCodePage("\x84", 863), QStringLiteral("Â"));
    EXPECT_EQ(fromDosCodePage("\x84", 850), QStringLiteral("ä"));
    EXPECT_EQ(fromDosCodePage("\xCD", 850), QStringLiteral("═"));
    EXPECT_EQ(toDosCodePage(QStringLiteral("€"), 850), QByteArray("?"));
    EXPECT_EQ(fromDosCodePage("a\x82", 437), QStringLiteral("a?"));
}

TEST(DosCodePages, AccentPairsName850sOwnLetters)
{
    // Every pair of code page 850 joins the same letter in both code pages.
    for (const CodePagePair& p : codePagePairs(850))
        EXPECT_EQ(windows1252Char(p.windows), fromDosCodePage(QByteArray(1, static_cast<char>(p.dos)), 850).at(0))
            << p.windows << " " << p.dos;
    // The letters that code page 863 moves: its own pairs (the first eleven after the shared ones).
    const auto pairs863 = codePagePairs(863);
    for (int i = 21; i < 32; ++i)
        EXPECT_EQ(windows1252Char(pairs863[i].windows),
                  fromDosCodePage(QByteArray(1, static_cast<char>(pairs863[i].dos)), 863).at(0))
            << pairs863[i].windows;
}

TEST(Windows1252, TextConvertsByteForByteThroughWindows1252)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("HELO mail\r\n"), QByteArray("HELO mail\r\n")},
        {QStringLiteral("éàçÉÿ"), QByteArray("\xE9\xE0\xE7\xC9\xFF")},
        {QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹Œ"), QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C")},
        {QStringLiteral("Ž‘’“”•–—˜™š›œžŸ"), QByteArray("\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F")},
        {QString(QChar(0xA0)) + QChar(0xA9), QByteArray("\xA0\xA9")},
        {QString(QChar(0)) + "a", QByteArray("\0a", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toWindows1252(c.text), c.bytes);
        EXPECT_EQ(fromWindows1252(c.bytes), c.text);
    }
}

TEST(Windows1252, CharactersOutsideTheCodePageGoAsQuestionMarks)
{
    EXPECT_EQ(toWindows1252(QStringLiteral("a\u0100b\u4E2Dc")), QByteArray("a?b?c"));
    EXPECT_EQ(toWindows1252(QString(QChar(0x80))), QByteArray("?"));
    // The five bytes Windows leaves undefined come back as the same code points.
    EXPECT_EQ(fromWindows1252(QByteArray("\x81\x8D\x8F\x90\x9D")),
              QString() + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D));
}

// The decoding into a string kept from one text to the next gives the text decoded anew: plain
// ASCII over many bytes (widened sixteen at a time), a byte of 0x80 or more early, after the
// first sixteen or last, a string shared with another left to it.
TEST(Windows1252, IntoAKeptStringGivesTheTextMadeAnew)
{
    const QByteArray ascii = "Client 12345 rue des Lilas, app. 7";
    QList<QByteArray> cas = {ascii, ascii.left(16), ascii.left(15), ascii.left(1), QByteArray(), QByteArray("\0a", 2)};
    for (const qsizetype at : {0, 3, 15, 16, 17, 31, 33}) {
        for (const char octet : {'\x80', '\xE9', '\x9F', '\xFF'}) {
            QByteArray b = ascii;
            b[at] = octet;
            cas.append(b);
        }
    }
    QString gardee;
    for (const QByteArray& c : cas) {
        SCOPED_TRACE(c.toHex().toStdString());
        const QString autre = gardee;
        const QString avant(autre.constData(), autre.size());
        fromWindows1252(c.constData(), c.size(), gardee);
        EXPECT_EQ(gardee, fromWindows1252(c));
        EXPECT_EQ(autre, avant);
    }
}

// Plain ASCII widened at every length around the steps of eight and sixteen bytes: every
// character as it was, nothing written past the text, and a byte of 0x80 or more anywhere refused.
TEST(WidenAscii, EveryLengthAndEveryPlaceOfAHighByte)
{
    for (qsizetype size = 0; size <= 40; ++size) {
        QByteArray text(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            text[i] = char(' ' + (i * 7) % 95);
        std::vector<char16_t> out(size_t(size) + 8, u'#');
        ASSERT_TRUE(widenAscii(text.constData(), size, out.data())) << size;
        for (qsizetype i = 0; i < size; ++i)
            ASSERT_EQ(out[size_t(i)], char16_t(text[i])) << size << " at " << i;
        for (size_t i = size_t(size); i < out.size(); ++i)
            ASSERT_EQ(out[i], u'#') << size << " past the end";
        for (qsizetype at = 0; at < size; ++at) {
            QByteArray high = text;
            high[at] = '\xE9';
            ASSERT_FALSE(widenAscii(high.constData(), size, out.data())) << size << " at " << at;
        }
    }
}
