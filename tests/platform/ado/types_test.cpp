// Server values in text format as the fields give them.
#include "ado/types.h"

#include <QDateTime>
#include <gtest/gtest.h>
#include <string>
#include <vector>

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

// Dates and date-times go to the server as "yyyy-MM-dd" and "yyyy-MM-dd HH:mm:ss.zzz" of their
// own clock, the year on four digits; dates Qt cannot write that way go as Qt writes them.
TEST(EncodeValue, DatesAsTheServerReadsThem)
{
    constexpr uint32_t Timestamp = 1114, Date = 1082;
    const struct {
        QVariant value;
        QByteArray expected;
    } cases[] = {
        {QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 45)), "2026-12-14 09:05:07.045"},
        {QDateTime(QDate(2026, 12, 14), QTime(23, 59, 59, 999), Qt::UTC), "2026-12-14 23:59:59.999"},
        {QDateTime(QDate(44, 3, 15), QTime(0, 0)), "0044-03-15 00:00:00.000"},
        {QDateTime(QDate(1, 1, 1), QTime(12, 0)), "0001-01-01 12:00:00.000"},
        {QDate(9999, 12, 31), "9999-12-31"},
        {QDate(987, 6, 5), "0987-06-05"},
        {QDate(10000, 1, 1), QDate(10000, 1, 1).toString(Qt::ISODate).toLatin1()},
        {QDate(-44, 3, 15), QDate(-44, 3, 15).toString(Qt::ISODate).toLatin1()},
        {QDateTime(QDate(-1, 1, 1), QTime(0, 0)),
         QDateTime(QDate(-1, 1, 1), QTime(0, 0)).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")).toLatin1()},
        {QDateTime(), QByteArray("")},
    };
    for (const auto& c : cases) {
        for (const uint32_t type : {Timestamp, Date}) {
            bool ok = false;
            const auto sent = ado::encodeValue(type, c.value, ok);
            ASSERT_TRUE(ok);
            ASSERT_TRUE(sent.has_value()) << c.expected.toStdString();
            EXPECT_EQ(*sent, c.expected);
        }
    }
}

// A double or a float given to a number column goes as every digit it needs: the server reads
// back the very number, and the text is the one printf and Qt write.
TEST(EncodeValue, NumbersGoWithEveryDigitTheyNeed)
{
    constexpr uint32_t Numeric = 1700, Float8 = 701;
    const double doubles[] = {0.1, 1.005, 12.5, -0.0, 0, 1e-300, 4.9e-324, 1.7976931348623157e308, 123456789012345678.0,
                              -2.0 / 3, 1e16, 1e17, 0.000123, 9007199254740993.0, 100};
    for (const double d : doubles) {
        for (const uint32_t type : {Numeric, Float8}) {
            bool ok = false;
            const auto sent = ado::encodeValue(type, QVariant(d), ok);
            ASSERT_TRUE(ok && sent.has_value());
            EXPECT_EQ(*sent, QByteArray::number(d, 'g', 17)) << d;
            EXPECT_EQ(std::strtod(sent->constData(), nullptr), d) << sent->constData();
        }
    }
    for (const float f : {0.1f, 1.005f, -3.4028235e38f, 1e-45f, 16777217.0f}) {
        bool ok = false;
        const auto sent = ado::encodeValue(Numeric, QVariant(f), ok);
        ASSERT_TRUE(ok && sent.has_value());
        EXPECT_EQ(*sent, QByteArray::number(f, 'g', 9)) << f;
        EXPECT_EQ(std::strtof(sent->constData(), nullptr), f) << sent->constData();
    }
}

namespace {

// Date-times as DateStyle ISO writes them, before and after 1970, with and without fractions;
// what is no date comes back invalid.
TEST(DecodeValue, TimestampsAsTheServerWritesThem)
{
    constexpr uint32_t Timestamp = 1114;
    const auto utc = [](int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0) {
        return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
    };
    const struct {
        const char* text;
        QDateTime expected;
    } cases[] = {
        {"2026-12-14 00:00:00", utc(2026, 12, 14)},
        {"2000-02-29 23:59:59.999", utc(2000, 2, 29, 23, 59, 59, 999)},
        {"1969-12-31 23:59:59.5", utc(1969, 12, 31, 23, 59, 59, 500)},
        {"1800-01-01 12:30:00.123456", utc(1800, 1, 1, 12, 30, 0, 123)},
        {"1970-01-01", utc(1970, 1, 1)},
        {"9999-12-31 23:59:59", utc(9999, 12, 31, 23, 59, 59)},
    };
    for (const auto& c : cases) {
        const QVariant v = ado::decodeValue(Timestamp, c.text, int(qstrlen(c.text)));
        EXPECT_EQ(v.toDateTime(), c.expected) << c.text;
        EXPECT_EQ(v.toDateTime().timeSpec(), Qt::UTC) << c.text;
    }
    for (const char* notADate : {"2001-02-30 10:00:00", "infinity", "2001-13-01 00:00:00"})
        EXPECT_FALSE(ado::decodeValue(Timestamp, notADate, int(qstrlen(notADate))).toDateTime().isValid())
            << notADate;
}

// Times of day as the server writes them, to the millisecond; the end of the day, which no
// QTime holds, as its text.
TEST(DecodeValue, TimesOfDayAsTheServerWritesThem)
{
    constexpr uint32_t Time = 1083;
    const struct {
        const char* text;
        QVariant expected;
    } cases[] = {
        {"12:30:00", QVariant(QTime(12, 30))},
        {"00:00:00.5", QVariant(QTime(0, 0, 0, 500))},
        {"23:59:59.999999", QVariant(QTime(23, 59, 59, 999))},
        {"08:05:07.04", QVariant(QTime(8, 5, 7, 40))},
        {"24:00:00", QVariant(QStringLiteral("24:00:00"))},
    };
    for (const auto& c : cases) {
        const QVariant v = ado::decodeValue(Time, c.text, int(qstrlen(c.text)));
        EXPECT_EQ(v, c.expected) << c.text;
        EXPECT_EQ(v.typeId(), c.expected.typeId()) << c.text;
    }
}

// A date-time made straight in its field's value is the one Qt makes of the same instant, in UTC,
// at both ends of the years read and around 1970 and 2000, and behaves as one (a copy changed
// leaves it as it was).
TEST(UtcDateTimeValue, TheSameAsQtsOwn)
{
    for (const qint64 ms : {qint64(-62135596800000), qint64(-1), qint64(0), qint64(1), qint64(946684799999),
                            qint64(946684800000), qint64(1797206399999), qint64(253402300799999)}) {
        const QVariant v = ado::utcDateTimeValue(ms);
        const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
        ASSERT_EQ(v.typeId(), QMetaType::QDateTime) << ms;
        const QDateTime d = v.toDateTime();
        EXPECT_EQ(d, qt) << ms;
        EXPECT_EQ(d.timeSpec(), Qt::UTC) << ms;
        EXPECT_EQ(d.toMSecsSinceEpoch(), ms);
        EXPECT_EQ(d.date(), qt.date()) << ms;
        EXPECT_EQ(d.time(), qt.time()) << ms;
        EXPECT_EQ(v, QVariant(qt)) << ms;
        QDateTime changed = d;
        changed = changed.addDays(1);
        EXPECT_EQ(v.toDateTime().toMSecsSinceEpoch(), ms);
    }
}

// Only the stand-in of the character 0 changes on the way back; its neighbours, which share
// its first byte, stay as they are.
TEST(DecodeValue, TextsGiveBackOnlyTheStandInAsZero)
{
    constexpr uint32_t BpChar = 1042;
    const QString sent = QStringLiteral("a\uE000b\uE001c\u00EE");
    const QByteArray bytes = sent.toUtf8();
    EXPECT_EQ(ado::decodeValue(BpChar, bytes.constData(), int(bytes.size())).toString(),
              QString(QStringLiteral("a")) + QChar(u'\0') + QStringLiteral("b\uE001c\u00EE"));
    const QByteArray plain = "Client 12          ";
    EXPECT_EQ(ado::decodeValue(BpChar, plain.constData(), int(plain.size())).toString(), QString::fromLatin1(plain));
}

// Bytes read from a block outlive it: the block's memory is written over once the next one comes.
TEST(DecodeValue, BytesAreTheirOwnOnceRead)
{
    for (const std::string form : {"\\x0001ff", "ab\\000c"}) {
        std::vector<char> block(form.begin(), form.end());
        const QVariant v = ado::decodeValue(ado::oid::Bytea, block.data(), int(block.size()));
        std::fill(block.begin(), block.end(), '#');
        EXPECT_FALSE(v.toByteArray().contains('#')) << form;
        EXPECT_FALSE(v.toByteArray().isEmpty()) << form;
    }
}

} // namespace
