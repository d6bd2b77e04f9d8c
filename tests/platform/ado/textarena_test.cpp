// The texts fields give, written into shared buffers: each stands as its own QString whatever
// is done to the others, to the buffer or to itself, and reads as QString::fromUtf8 reads the
// server's bytes.
#include "ado/textarena.h"
#include "ado/types.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <vector>

using ado::TextArena;

namespace {

QString write(TextArena& arena, const QString& text)
{
    char16_t* to = arena.room(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), to);
    return arena.take(text.size());
}

// Its characters end with a 0, as every QString's do (C calls read utf16() to its end).
void expectTerminated(const QString& s)
{
    EXPECT_EQ(s.utf16()[s.size()], 0) << s.toStdString();
}

// Buffers of several sizes: every text in one, a new buffer every few texts, each text in a
// buffer of its own.
class TextArenaTest : public ::testing::TestWithParam<qsizetype> {};

TEST_P(TextArenaTest, TextsStandApartFromTheirBufferAndEachOther)
{
    std::vector<QString> expected;
    std::vector<QString> texts;
    {
        TextArena arena(GetParam());
        for (int i = 0; i < 200; ++i) {
            const QString t = i % 7 == 0 ? QString() : QStringLiteral("Client %1 é").arg(i).repeated(1 + i % 3);
            expected.push_back(t);
            texts.push_back(write(arena, t));
        }
        // Changed while the buffer is still shared: copied first, the neighbours untouched.
        texts[1].append(QStringLiteral(" changé"));
        expected[1].append(QStringLiteral(" changé"));
        texts[2][0] = u'X';
        expected[2][0] = u'X';
        texts[3].prepend(QStringLiteral(">>"));
        expected[3].prepend(QStringLiteral(">>"));
        texts[4].squeeze();
        texts[5].resize(3);
        expected[5].resize(3);
    }
    // The arena gone, each text holds its buffer; the last holder may change it in place.
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(texts[i], expected[i]) << i;
        EXPECT_EQ(texts[i].size(), expected[i].size()) << i;
        expectTerminated(texts[i]);
    }
    for (size_t i = 0; i < texts.size(); i += 2)
        texts[i] = QString();
    for (size_t i = 1; i < texts.size(); i += 2) {
        if (i % 4 == 1)
            texts[i].squeeze();
        texts[i].append(QStringLiteral("+%1").arg(i));
        EXPECT_EQ(texts[i], expected[i] + QStringLiteral("+%1").arg(i)) << i;
        expectTerminated(texts[i]);
    }
}

TEST_P(TextArenaTest, LongTextsAndEmptyOnes)
{
    TextArena arena(GetParam());
    const QString longText = QStringLiteral("0123456789").repeated(2000);
    const QString a = write(arena, QStringLiteral("avant"));
    const QString l = write(arena, longText);
    const QString e = write(arena, QString());
    const QString b = write(arena, QStringLiteral("après"));
    EXPECT_EQ(a, QStringLiteral("avant"));
    EXPECT_EQ(l, longText);
    EXPECT_TRUE(e.isEmpty());
    EXPECT_FALSE(e.isNull()); // as the server's empty text reads
    EXPECT_EQ(b, QStringLiteral("après"));
    for (const QString* s : {&a, &l, &e, &b})
        expectTerminated(*s);
}

// A text counts once in its buffer's holders: once the arena writes no more in that buffer (it
// went on to another, or is gone), the text left alone in it changes in place.
TEST_P(TextArenaTest, ATextLeftAloneInItsBufferIsItsOnlyHolder)
{
    QString kept;
    QString alone;
    {
        TextArena arena(GetParam());
        QString dropped = write(arena, QStringLiteral("dropped"));
        kept = write(arena, QStringLiteral("kept"));
        if (GetParam() > 0) {
            EXPECT_FALSE(kept.isDetached()); // the arena may still write beside it
        }
        dropped = QString();
        // Enough texts for the arena to go on to other buffers.
        for (int i = 0; i < 1000; ++i)
            alone = write(arena, QStringLiteral("text %1").arg(i));
        EXPECT_TRUE(kept.isDetached());
    }
    EXPECT_TRUE(alone.isDetached());
    const char16_t* before = reinterpret_cast<const char16_t*>(kept.constData());
    kept[0] = u'K';
    EXPECT_EQ(reinterpret_cast<const char16_t*>(kept.constData()), before);
    EXPECT_EQ(kept, QStringLiteral("Kept"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, TextArenaTest, ::testing::Values(qsizetype(4096), qsizetype(64), qsizetype(0)));

// The server's texts (UTF-8) read as QString::fromUtf8 reads them, the stand-in of the character 0
// given back, through a shared buffer as through one of the text's own.
TEST(DecodeValue, TextsReadAsFromUtf8)
{
    constexpr uint32_t VarChar = 1043, BpChar = 1042;
    const QByteArray cases[] = {
        "plain ascii",
        "",
        "exactly sixteen!",
        "longer than sixteen bytes of ascii, and then some",
        "caf\xc3\xa9 \xe2\x82\xac",
        "\xef\xbb\xbf" "begins with a byte order mark",
        "cut short \xc3",
        "a byte that is no UTF-8 \xff here",
        "zero \xee\x80\x80 stand-in",
        "sixteen ascii b\xc3\xa9 then more",
    };
    TextArena arena(64);
    std::vector<QVariant> kept;
    for (const QByteArray& c : cases) {
        QString expected = QString::fromUtf8(c);
        expected.replace(QChar(u'\uE000'), QChar(u'\0'));
        for (const uint32_t type : {VarChar, BpChar}) {
            const QVariant shared = ado::decodeValue(type, c.constData(), int(c.size()), arena);
            const QVariant own = ado::decodeValue(type, c.constData(), int(c.size()));
            EXPECT_EQ(shared.typeId(), QMetaType::QString) << c.constData();
            EXPECT_EQ(shared.toString(), expected) << c.constData();
            EXPECT_EQ(own.toString(), expected) << c.constData();
            expectTerminated(shared.toString());
            kept.push_back(shared);
        }
    }
    // Read later, after more texts were written beside them.
    size_t i = 0;
    for (const QByteArray& c : cases) {
        QString expected = QString::fromUtf8(c);
        expected.replace(QChar(u'\uE000'), QChar(u'\0'));
        EXPECT_EQ(kept[i++].toString(), expected);
        EXPECT_EQ(kept[i++].toString(), expected);
    }
}

} // namespace
