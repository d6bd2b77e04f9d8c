// Val, Str, integer rounding, Variant type codes and date formats.
#include "winapi/vberror.h"
#include "winapi/vbvalues.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <clocale>
#include <cstdio>
#include <cmath>
#include <cstring>
#include <string>

using namespace winapi;

TEST(Val, ReadsTheNumberAtTheStart)
{
    struct Case { const char* text; double expected; };
    // Blanks between digits are skipped, so "1 2 3" gives 123, and reading stops at the first
    // character that cannot continue the number: "1,5" gives 1 and "1e", an exponent without
    // digits, gives 1. Hexadecimal is read as signed at the width it fits: &HFFFF is -1 in 16
    // bits, &HFFFFFFFF is -1 in 32.
    const Case cases[] = {
        {"", 0}, {"abc", 0}, {"12.5", 12.5}, {" 7abc", 7}, {"1 2 3", 123}, {"-3.25x", -3.25},
        {"+4", 4}, {"1,5", 1}, {".5", 0.5}, {"1E3", 1000}, {"2D2", 200}, {"1e", 1},
        {"&H1F", 31}, {"&HFFFF", -1}, {"&O17", 15}, {"&HFFFFFFFF", -1}, {"\t 42\n", 42},
        {"12.3.4", 12.3}, {"-", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Val(QString::fromUtf8(c.text)), c.expected) << c.text;
}

// Plain decimals read the quick way: the very double strtod gives, its sign kept; the texts
// near them (too many digits, a blank, an exponent, a second sign or point) read the full way.
TEST(Val, PlainDecimalsReadAsStrtodReadsThem)
{
    // Up to 15 significant digits stay below 2^53, and powers of ten up to 10^22 are exact
    // doubles, so one division such as 123456789012345 / 10 already gives the correctly rounded
    // value.
    const char* const plain[] = {
        "0", "-0", "+0", "007", "12.50", "-12.5", "123.", ".5", "-.5", "+.25", "0.1", "0.3", "1.005", "2.675",
        "20261214", "2026", "12", "14", "999999999999999", "-999999999999999", "0.000000000000001",
        "1.23456789012345", "12345678901234.5", ".000000000000001",
    };
    for (const char* t : plain) {
        // strtod takes its decimal point from the program's locale, so this comparison needs
        // LC_NUMERIC to be one that writes a point.
        const double expected = std::strtod(t, nullptr);
        const double got = Val(QString::fromLatin1(t));
        EXPECT_EQ(got, expected) << t;
        // -0.0 == 0.0 holds, so the equality above cannot tell "-0" from "0"; only the sign bit
        // does.
        EXPECT_EQ(std::signbit(got), std::signbit(expected)) << t;
    }
    struct Case { QString text; double expected; };
    // 9007199254740993 is 2^53 + 1, which no double holds: the text and the literal must both
    // round to 9007199254740992. Digits outside ASCII end the number, so "3" followed by an
    // Arabic-Indic one gives 3.
    const Case near[] = {
        {QStringLiteral("9999999999999999"), 9999999999999999.0}, {QStringLiteral("9007199254740993"), 9007199254740993.0},
        {QStringLiteral("1234567890123456.5"), 1234567890123456.5}, {QStringLiteral("0.1234567890123456"), 0.1234567890123456},
        {QStringLiteral(" 1"), 1}, {QStringLiteral("1 "), 1}, {QStringLiteral("\t12\r\n"), 12}, {QStringLiteral("1e2"), 100},
        {QStringLiteral("1.2.3"), 1.2}, {QStringLiteral("--1"), 0}, {QStringLiteral("1-"), 1}, {QStringLiteral("."), 0},
        {QStringLiteral("-"), 0}, {QStringLiteral("+"), 0}, {QString(), 0}, {QString::fromUtf16(u"\u0661\u0662"), 0},
        {QString::fromUtf16(u"3\u0661"), 3},
    };
    for (const Case& c : near)
        EXPECT_EQ(Val(c.text), c.expected) << c.text.toStdString();
}

TEST(Str, InvariantTextWithoutLeadingBlank)
{
    struct Case { double v; const char* expected; };
    // At 15 digits 0.1 + 0.2 (0.30000000000000004) becomes .3. The exponent form starts where the
    // 15 digits no longer reach the units (1e16) and below 0.0001, so 0.00001 is 1E-05.
    const Case cases[] = {
        {0.5, ".5"}, {-0.25, "-.25"}, {0, "0"}, {12, "12"}, {-7, "-7"}, {1.5, "1.5"},
        {0.1 + 0.2, ".3"}, {123456789012345.0, "123456789012345"}, {1e16, "1E+16"},
        {0.00001, "1E-05"}, {0.0001, ".0001"}, {2.675 * 100, "267.5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Str(c.v), QString::fromLatin1(c.expected)) << c.v;
    // Widened to a double, 0.1f is 0.100000001490116 at 15 digits; the 7 digits of a single bring
    // back .1.
    EXPECT_EQ(StrSingle(0.1f), QStringLiteral(".1"));
}

// Str writes as printf's "%.*G" in the C locale: 15 digits, 7 for a single.
TEST(Str, WritesAsPrintfInTheCLocale)
{
    // uselocale changes the calling thread alone, which gives snprintf its point without touching
    // the process's locale.
    const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
    const locale_t before = uselocale(c);
    const double values[] = {1e15, 999999999999999.0, 1e-5, 1.0 / 3, -2.0 / 3, 6.02214076e23, 1.7976931348623157e308,
                             4.9e-324, 123456.789, 0.1 + 0.7, -1e-300, 100, 1e100};
    for (const double v : values) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.*G", 15, v);
        QString expected = QString::fromLatin1(buf);
        // The zero before the point goes and the sign stays: -0.666666666666667 becomes
        // -.666666666666667.
        if (expected.startsWith(QStringLiteral("0.")))
            expected.remove(0, 1);
        else if (expected.startsWith(QStringLiteral("-0.")))
            expected.remove(1, 1);
        EXPECT_EQ(Str(v), expected) << buf;
    }
    // The thread must leave the locale before it is freed; freeing one still in use is undefined.
    uselocale(before);
    freelocale(c);
}

// On a desktop whose language writes a comma before the decimals (the program takes the user's
// locale), Str still writes a point and Val still reads one.
TEST(Str, AndValKeepThePointWhateverTheProgramsLocale)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The French numbers alone: a whole locale's collation tables took several times longer to make.
    QFile source(dir.filePath(QStringLiteral("fr_FR.numeric")));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly) && source.write("LC_NUMERIC\ncopy \"fr_FR\"\nEND LC_NUMERIC\n") > 0);
    // Closing flushes the text, which localedef would otherwise find missing or cut short.
    source.close();
    QProcess make;
    // -c: the categories left out are only warned about (exit status 1).
    make.start(QStringLiteral("localedef"), {QStringLiteral("-c"), QStringLiteral("-i"), source.fileName(), QStringLiteral("-f"),
                                             QStringLiteral("UTF-8"), dir.filePath(QStringLiteral("fr_FR.UTF-8"))});
    if (!make.waitForFinished(-1) || make.exitStatus() != QProcess::NormalExit || make.exitCode() > 1)
        GTEST_SKIP() << "no French locale could be made: " << make.readAllStandardError().toStdString();
    // Copied, because a later setlocale may overwrite the string it returned.
    const QByteArray before = std::setlocale(LC_NUMERIC, nullptr);
    qputenv("LOCPATH", QFile::encodeName(dir.path()));
    const bool french = std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    // Unset before the assertion, so that a failure does not leave the variable to later tests and
    // child processes.
    qunsetenv("LOCPATH");
    ASSERT_TRUE(french);
    // Without a comma really in force, the checks below would pass and prove nothing.
    EXPECT_STREQ(std::localeconv()->decimal_point, ",");
    EXPECT_EQ(Str(1.5), QStringLiteral("1.5"));
    EXPECT_EQ(Str(-0.25), QStringLiteral("-.25"));
    EXPECT_EQ(StrSingle(0.1f), QStringLiteral(".1"));
    EXPECT_EQ(Val(QStringLiteral(" 1.5e3")), 1500);
    EXPECT_EQ(Val(QStringLiteral("12.5 francs")), 12.5);
    EXPECT_EQ(Val(QStringLiteral("12,5")), 12);
    // The locale belongs to the whole process: left French, it would change what strtod reads in
    // other tests.
    std::setlocale(LC_NUMERIC, before.constData());
}

TEST(Rounding, HalvesGoToEven)
{
    struct Case { double v; int32_t expected; };
    // 2.5 goes down to 2 and 3.5 up to 4, each to its even neighbour; -1.6 is no half and goes to
    // the nearest.
    const Case cases[] = {{2.5, 2}, {3.5, 4}, {-2.5, -2}, {12.5, 12}, {0.4999, 0}, {-1.6, -2}};
    for (const Case& c : cases) {
        EXPECT_EQ(roundToLong(c.v), c.expected) << c.v;
        EXPECT_EQ(roundToInteger(c.v), c.expected) << c.v;
    }
}

TEST(Rounding, OutOfRangeIsOverflow)
{
    EXPECT_EQ(roundToInteger(32767.4), 32767);
    // The range applies to the rounded value: -32768.5 rounds to the even -32768 and fits, while
    // 32767.5 below rounds to 32768 and does not.
    EXPECT_EQ(roundToInteger(-32768.5), -32768);
    // NaN compares false with both bounds, so a plain "below or above" test would let it through.
    for (double v : {32767.5, -32769.0, std::nan("")}) {
        try {
            roundToInteger(v);
            // Reached only when nothing was thrown. The try block is there because EXPECT_THROW
            // checks the type of the exception, not its number.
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
    // The code follows the exact type held, hence fromValue<int16_t>: a bare 1 is an int and gives
    // 3. The byte array's 8209 is the array flag 8192 plus 17, the code of a byte.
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
    // A qint64 counts ten-thousandths: 12345 / 10000 = 1.2345.
    EXPECT_EQ(toDouble(QVariant::fromValue<qint64>(12345)), 1.2345);
    EXPECT_EQ(toDouble(QVariant(QDate(1900, 1, 1))), 2);
    // Days count from 30 December 1899, and the time of day adds to the magnitude even before it:
    // day -1 at 18:00 (0.75) is -1.75, not -0.25.
    EXPECT_EQ(toDouble(QVariant(QDateTime(QDate(1899, 12, 29), QTime(18, 0)))), -1.75);
    EXPECT_EQ(toDouble(QVariant(QStringLiteral(" 2.5 "))), 2.5);
    // Unlike Val, which gives 0 for this text, the conversion refuses it.
    EXPECT_THROW(toDouble(QVariant(QStringLiteral("abc"))), RuntimeError);
    EXPECT_THROW(toDouble(vbNull()), RuntimeError);
}

TEST(FormatDateTime, LibraryPatterns)
{
    // Each part but the year has one digit, which shows the padding, and month 2 differs from
    // minute 5, which shows how mm was read.
    const QDateTime t(QDate(2024, 2, 9), QTime(7, 5, 3));
    struct Case { const char* pattern; const char* expected; };
    // mm is the month, but the minutes after hh: "yyyymmdd" gives 02 and "hhmmss" gives 05. nn
    // stands for minutes as well.
    const Case cases[] = {{"yyyymmdd", "20240209"}, {"hhmmss", "070503"}, {"hh:mm", "07:05"},
                          {"dd/mm/yy", "09/02/24"}, {"d-m-yyyy", "9-2-2024"}, {"hhnn", "0705"}};
    for (const Case& c : cases)
        EXPECT_EQ(formatDateTime(t, QString::fromLatin1(c.pattern)), QString::fromLatin1(c.expected)) << c.pattern;
}
