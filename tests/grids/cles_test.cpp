/*
 * Checks the sort keys made for grid rows: one function turns a number into fixed-width digits,
 * one turns text into padded capitals in Windows-1252, and one inverts a key's bytes. The keys
 * then go through the comparison function, whose unsigned byte order has to agree with the order
 * of the values behind them. Inversion gives descending order.
 */
#include "grids/cles.h"

#include <gtest/gtest.h>

using namespace vora;

namespace {

QByteArray b(const char* s) { return QByteArray(s); }

} // namespace

TEST(CleNombre, WritesFixedWidthDigitsThatSortByValue)
{
    struct Cas {
        const char* valeur;
        int16_t nbDec;
        int16_t longueur;
        QByteArray attendu;
    };
    // A negative is a minus sign followed by its complement, so a larger absolute value gives
    // smaller digits: for -3 in width 6, 100000 - 3 = 99997. Rounding carries over, as 12.996
    // becomes 13.00, and a blank becomes NUL bytes.
    const Cas cas[] = {
        {"42", 0, 6, b("000042")},
        {"-3", 0, 6, b("-99997")},
        {"  ", 0, 6, QByteArray(6, '\0')},
        {"12.5", 2, 8, b("00012.50")},
        {"12.996", 2, 8, b("00013.00")},
        {"-12.34", 2, 8, b("-9987.66")},
        {"1234567", 0, 4, b("4567")},   // too wide: the last digits
        {"0", 2, 6, b("000.00")},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(xCleNombre(QString::fromLatin1(c.valeur), c.nbDec, c.longueur), c.attendu) << c.valeur;
}

TEST(CleNombre, BlankThenNegativesThenPositives)
{
    // The order rests on the first byte: NUL comes before '-', and '-' before the digits. Among
    // negatives the complements decide: -500 gives -9500.00, below -9996.75 for -3.25.
    const QByteArray blanc = xCleNombre(QString(), 2, 8);
    const QByteArray moinsGrand = xCleNombre(QStringLiteral("-500"), 2, 8);
    const QByteArray moinsPetit = xCleNombre(QStringLiteral("-3.25"), 2, 8);
    const QByteArray zero = xCleNombre(QStringLiteral("0"), 2, 8);
    const QByteArray positif = xCleNombre(QStringLiteral("42"), 2, 8);
    EXPECT_LT(xComparerCles(blanc, moinsGrand), 0);
    EXPECT_LT(xComparerCles(moinsGrand, moinsPetit), 0);
    EXPECT_LT(xComparerCles(moinsPetit, zero), 0);
    EXPECT_LT(xComparerCles(zero, positif), 0);
}

TEST(CleTexte, CapitalsWithoutAccentsPaddedAndCutInWindows1252)
{
    EXPECT_EQ(xCleTexte(QStringLiteral("Éta"), 3), b("ETA"));
    EXPECT_EQ(xCleTexte(QStringLiteral("abcd"), 3), b("ABC"));
    EXPECT_EQ(xCleTexte(QStringLiteral("ab"), 4), b("AB  "));
    EXPECT_EQ(xCleTexte(QStringLiteral("abc"), 0), QByteArray());
    // A letter outside Latin-1 takes its single Windows-1252 byte, in capitals.
    EXPECT_EQ(xCleTexte(QStringLiteral("œ"), 1), QByteArray(1, '\x8C'));
}

TEST(Cles, ComparedAsUnsignedBytesNotAsTexts)
{
    // 0x9C (œ) sorts after 'Z' and after 0x80 bytes as an unsigned code; a prefix sorts first.
    EXPECT_GT(xComparerCles(QByteArray(1, '\x9C'), b("Z")), 0);
    EXPECT_LT(xComparerCles(b("AB"), b("ABC")), 0);
    EXPECT_EQ(xComparerCles(b("AB"), b("AB")), 0);
    EXPECT_LT(xComparerCles(QByteArray(1, '\0'), b(" ")), 0);
}

TEST(Cles, InversionReversesTheOrderOfKeysOfEqualLength)
{
    const QByteArray a = xCleTexte(QStringLiteral("ABC"), 3);
    const QByteArray z = xCleTexte(QStringLiteral("ABD"), 3);
    EXPECT_LT(xComparerCles(a, z), 0);
    EXPECT_GT(xComparerCles(xInverserTexte(a), xInverserTexte(z)), 0);
    // The length is given because the literal starts with a NUL. Each byte becomes 255 minus
    // itself. A prefix would still sort first after inversion, hence keys of equal length.
    EXPECT_EQ(xInverserTexte(QByteArray("\x00\xff", 2)), QByteArray("\xff\x00", 2));
    EXPECT_EQ(xInverserTexte(xInverserTexte(a)), a);
}
