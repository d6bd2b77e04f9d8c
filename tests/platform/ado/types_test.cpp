// Server values in text format as the fields give them.
#include "ado/types.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeValue, NumbersAsTheServerWritesThem)
{
    // Type oids of the server: int2, int4, int8, numeric.
    constexpr uint32_t Int2 = 21, Int4 = 23, Int8 = 20, Numeric = 1700;
    const struct {
        uint32_t type;
        const char* text;
        QVariant expected;
    } cases[] = {
        {Int4, "-42", QVariant(-42)},
        {Int4, "2147483647", QVariant(2147483647)},
        {Int4, "-2147483648", QVariant(int(-2147483647 - 1))},
        {Int2, "0", QVariant(0)},
        {Int8, "9223372036854775807", QVariant(qint64(9223372036854775807LL))},
        {Int8, "-1234567890123", QVariant(qint64(-1234567890123LL))},
        {Numeric, "12.50", QVariant(QStringLiteral("12.5"))},
        {Numeric, "-3.000", QVariant(QStringLiteral("-3"))},
        {Numeric, "-0.00", QVariant(QStringLiteral("0"))},
        {Numeric, "100", QVariant(QStringLiteral("100"))},
        {Numeric, "0.10", QVariant(QStringLiteral("0.1"))},
    };
    for (const auto& c : cases) {
        const QVariant v = ado::decodeValue(c.type, c.text, int(qstrlen(c.text)));
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.text;
    }
}

} // namespace

// Windows-1252 texts may hold the character 0 (a zipped print cut in pieces); the server's texts
// cannot, so it travels as a stand-in character and comes back as it was.
TEST(EncodeValue, TextsKeepTheirCharacterZero)
{
    constexpr uint32_t VarChar = 1043;
    QString text;
    for (int c = 0; c < 256; ++c)
        text += QChar(char16_t(c));
    bool ok = false;
    const auto sent = ado::encodeValue(VarChar, QVariant(text), ok);
    ASSERT_TRUE(ok);
    ASSERT_TRUE(sent.has_value());
    EXPECT_FALSE(sent->contains('\0'));
    EXPECT_EQ(ado::decodeValue(VarChar, sent->constData(), int(sent->size())).toString(), text);
}
