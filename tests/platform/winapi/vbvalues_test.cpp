// Val, Str, integer rounding, Variant type codes and date formats.
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace winapi;

TEST(Val, ReadsTheNumberAtTheStart)
{
    struct Case { const char* text; double expected; };
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"12.5", 12.5}, {" 7abc", 7}, {"1 2 3", 123}, {"-3.25x", -3.25},
        {"+4", 4}, {"1,5", 1}, {".5", 0.5}, {"1E3", 1000}, {"2D2", 200}, {"1e", 1},
        {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15}, {"&HFFFFFFFF", -1}, {"\t 42\n", 42},
        {"12.3.4", 12.3}, {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(Str, InvariantTextWithoutLeadingBlank)
{
    struct Case { double v; const char* expected; };
    const Case cases[] = {
        {0.5, ".5"}, {-0.25, "-.25"}, {0, "0"}, {12, "12"}, {-7, "-7"}, {1.5, "1.5"},
        {0.1 + 0.2, ".3"}, {123456789012345.0, "123456789012345"}, {1e16, "1E+16"},
        {0.00001, "1E-05"}, {0.0001, ".0001"}, {2.675 * 100, "267.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.v), QString::fromLatin1(c.expected)) << c.v;
    EXPECT_EQ(StrSingle(0.1f), QStringLiteral(".1"));
}

TEST(Rounding, HalvesGoToEven)
{
    struct Case { double v; int32_t expected; };
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {12.5, 12}, {0.4999, 0}, {-1.6, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundToLong(c.v), c.expected) << c.v;
        EXPECT_EQ(roundToInteger(c.v), c.expected) << c.v;
    }
}

TEST(Rounding, OutOfRangeIsOverflow)
{
    EXPECT_EQ(roundToInteger(32767.4), 32767);
    EXPECT_EQ(roundToInteger(-32768.5), -32768);
    for (double v : {32767.5, -32769.0, std::nan("")}) {
        try {
            roundToInteger(v);
            ADD_FAILURE() << v;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.number(), vbErrOverflow);
        }
    }
    EXPECT_THROW(roundToLong(2147483648.0), RuntimeError);
}

TEST(VarType, CodesOfTheRunTime)
{
    struct Case { QVariant v; int16_t code; };
    const Case cases[] = {
        {QVariant(), 0}, {vbNull(), 1}, {QVariant::fromValue<int16_t>(1), 2}, {QVariant(1), 3},
        {QVariant(1.0f), 4}, {QVariant(1.0), 5}, {QVariant::fromValue<qint64>(10000), 6},
        {QVariant(QDate(2020, 1, 1)), 7}, {QVariant(QStringLiteral("x")), 8}, {vbMissing(), 10},
        {QVariant(true), 11}, {QVariant::fromValue<uint8_t>(3), 17}, {QVariant(QByteArray("ab")), 8209},
    };
    for (const Case& c : cases)
        EXPECT_EQ(varType(c.v), c.code) << c.v.typeName();
}

TEST(ToDouble, StandardConversion)
{
    EXPECT_EQ(toDouble(QVariant(true)), -1);
    EXPECT_EQ(toDouble(QVariant()), 0);
    EXPECT_EQ(toDouble(QVariant::fromValue<qint64>(12345)), 1.2345);
    EXPECT_EQ(toDouble(QVariant(QDate(1900, 1, 1))), 2);
    EXPECT_EQ(toDouble(QVariant(QDateTime(QDate(1899, 12, 29), QTime(18, 0)))), -1.75);
    EXPECT_EQ(toDouble(QVariant(QStringLiteral(" 2.5 "))), 2.5);
    EXPECT_THROW(toDouble(QVariant(QStringLiteral("abc"))), RuntimeError);
    EXPECT_THROW(toDouble(vbNull()), RuntimeError);
}

TEST(FormatDateTime, LibraryPatterns)
{
    const QDateTime t(QDate(2024, 2, 9), QTime(7, 5, 3));
    struct Case { const char* pattern; const char* expected; };
    const Case cases[] = {{"yyyymmdd", "20240209"}, {"hhmmss", "070503"}, {"hh:mm", "07:05"},
                          {"dd/mm/yy", "09/02/24"}, {"d-m-yyyy", "9-2-2024"}, {"hhnn", "0705"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(t, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected)) << c.pattern;
}
