// Format for numbers (placeholders, grouping, sections, regional separators) and texts.
#include "winapi/vbformat.h"

#include <QDate>
#include <gtest/gtest.h>

using namespace winapi;

namespace {
const NumberSeparators kUs{QLatin1Char('.'), QStringLiteral(",")};
const NumberSeparators kFr{QLatin1Char(','), QStringLiteral(" ")};
} // namespace

TEST(FormatNumber, PlaceholdersGroupingAndSections)
{
    struct Case { double v; const char* pattern; const char* expected; };
    const Case cases[] = {
        {1234.5, "#,##0.00", "1,234.50"},
        {1234567.891, "#,##0.00", "1,234,567.89"},
        {0, "#,##0.00", "0.00"},
        {0.5, "#,##0", "1"},
        {0.4, "#,##0", "0"},
        {-1234.5, "#,##0.00", "-1,234.50"},
        {999, "#,##0", "999"},
        {1000, "#,##0", "1,000"},
        {12.5, "##0.00", "12.50"},
        {12345, "##0", "12345"},
        {5, "00000", "00005"},
        {0.5, "#.##", ".5"},
        {1.5, "0.0#", "1.5"},
        {1.25, "0.0#", "1.25"},
        {2.675, "0.00", "2.68"},
        {-2.5, "0", "-3"},
        {1234.5, "$#,##0.00;($#,##0.00);", "$1,234.50"},
        {-1234.5, "$#,##0.00;($#,##0.00);", "($1,234.50)"},
        {0, "$#,##0.00;($#,##0.00);", "$0.00"},
        {0, "0.00;(0.00);\"zero\"", "zero"},
        {1234.5, "#,##0.00$;(#,##0.00$);", "1,234.50$"},
        {0.25, "0%", "25%"},
        {12, "\"No \"0", "No 12"},
        {12, "\"a\\b\"0", "a\\b12"},
        {42, "\\#0", "#42"},
        {123456789, "###-###-###", "123-456-789"},
        {12.5, ".00", "12.50"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.v, QString::fromUtf8(c.pattern), kUs), QString::fromUtf8(c.expected))
            << c.v << " " << c.pattern;
}

TEST(FormatNumber, RegionalSeparatorsStandForPointAndComma)
{
    EXPECT_EQ(formatNumber(1234567.5, "#,##0.00", kFr), "1 234 567,50");
    EXPECT_EQ(formatNumber(-1234.5, "$#,##0.00;($#,##0.00);", kFr), "($1 234,50)");
}


// Rounding on the decimal text, from small magnitudes to those whose digits no longer fit a
// double's exact integers (the rounding's own double arithmetic shows there, as it always did).
TEST(FormatNumber, RoundsOnTheDecimalTextAtAnyMagnitude)
{
    struct Case { double v; const char* pattern; const char* expected; };
    const Case cases[] = {
        {0.125, "0.00", "0.13"},
        {1.005, "0.00", "1.01"},
        {-0.004, "0.00", "-0.00"},
        {5e-8, "0.0000000#", "0.00000005"},
        {123456789012.345, "#,##0.00", "123,456,789,012.35"},
        {45035996273.70497, "0.00000", "45035996273.70498"},
        {999999999999999.9, "#,##0.0", "999,999,999,999,999.8"},
        {1e15, "#,##0.00", "1,000,000,000,000,000.00"},
        {4503599627370497.0, "#,##0", "4,503,599,627,370,498"},
        {12345678901234567890.0, "#,##0", "12,345,678,901,234,567,168"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatNumber(c.v, QString::fromUtf8(c.pattern), kUs), QString::fromUtf8(c.expected))
            << c.v << " " << c.pattern;
}

// Patterns are read once and kept: a kept pattern still takes the separators of each call,
// and more patterns than are kept at a time still format each as its own.
TEST(FormatNumber, KeptPatternsGiveTheSameResults)
{
    for (int tour = 0; tour < 2; ++tour) {
        for (int n = 0; n < 100; ++n) {
            const QString pattern = QStringLiteral("\"%1 \"#,##0.").arg(n) + QString(n % 4 + 1, u'0');
            const QString decimales = QStringLiteral("5000").left(n % 4 + 1);
            EXPECT_EQ(formatNumber(1234.5, pattern, kUs), QStringLiteral("%1 1,234.").arg(n) + decimales) << pattern.toStdString();
            EXPECT_EQ(formatNumber(1234.5, pattern, kFr), QStringLiteral("%1 1 234,").arg(n) + decimales) << pattern.toStdString();
        }
    }
}
TEST(FormatText, PlaceholdersCaseAndDirection)
{
    struct Case { const char* text; const char* pattern; const char* expected; };
    const Case cases[] = {
        {"abc", "@@@@@", "  abc"},
        {"abc", "@@@@@!", "abc  "},
        {"abc", "&&&&&", "abc"},
        {"5145551234", "@@@-@@@-@@@@", "514-555-1234"},
        {"5145551234", "@@@-@@@-@@@@!", "514-555-1234"},
        {"555123", "@@@-@@@-@@@@", "   - 55-5123"},
        {"555123", "@@@-@@@-@@@@!", "555-123-    "},
        {"abcdef", "@@@", "abcdef"},
        {"abcdef", "@@@!", "abcdef"},
        {"h2x3y4", ">@@@ @@@", "H2X 3Y4"},
        {"ABC", "<@@@", "abc"},
        {"123456789", "(@@@/@@@/@@@)", "(123/456/789)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatText(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), QString::fromUtf8(c.expected))
            << c.text << " " << c.pattern;
}

TEST(Format, ChoosesByValueAndPattern)
{
    // Texts that read as numbers in the regional form are numbers.
    EXPECT_EQ(format(QStringLiteral("1234,5"), "#,##0.00", kFr), "1 234,50");
    EXPECT_EQ(format(QStringLiteral("1234.5"), "#,##0.00", kUs), "1,234.50");
    // A text that is no number keeps its text under a number pattern.
    EXPECT_EQ(format(QStringLiteral("abc"), "#,##0.00", kUs), "abc");
    EXPECT_EQ(format(QStringLiteral("1234.5"), "#,##0.00", kFr), "1234.5");
    EXPECT_EQ(format(QVariant(int32_t(-5)), "0;(0)", kUs), "(5)");
    EXPECT_EQ(format(QStringLiteral("514"), "@@@@", kUs), " 514");
    EXPECT_EQ(format(QVariant(QDate(2026, 12, 13)), "dd-mm-yyyy", kUs), "13-12-2026");
    EXPECT_EQ(format(QStringLiteral("x"), QString(), kUs), "x");
}

TEST(Format, TextsReadAsNumbersAsQtReadsThem)
{
    // Plain decimals take a quicker reading than the rest: both must give Qt's number, or the
    // text itself when Qt reads none.
    const char* const textes[] = {"-1234.25", "0.125", "-0", "007", "123456789012345678.5", " 12.5 ", "+3",
                                  "1e3", ".5", "5.", "-", "-.5", "1.2.3", "12a", "--1", "inf", "1 000.5",
                                  "99999999999999999999999999999999999999999999999999999999999999999999.5"};
    for (const char* t : textes) {
        const QString texte = QString::fromLatin1(t);
        bool ok = false;
        const double attendu = texte.trimmed().toDouble(&ok);
        const QString attendue = ok ? format(QVariant(attendu), "#,##0.00", kUs) : texte;
        EXPECT_EQ(format(texte, "#,##0.00", kUs), attendue) << t;
    }
}
