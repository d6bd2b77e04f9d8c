// Dates, times, rounding.
#include "core/dates.h"
#include "support/runtime/horloge.h"

#include <gtest/gtest.h>

using namespace vora;

namespace {
QString s(const char* t) { return QString::fromUtf8(t); }
} // namespace

TEST(DateValide, Cases)
{
    struct Case { const char* texte; bool attendu; };
    // Years from 1800 to 2999 are accepted, with 17991231 and 30000101 just outside either end. An
    // empty or blank text counts as valid, so a caller that needs a date must test for emptiness
    // itself.
    const Case cases[] = {
        {"18000101", true}, {"29991231", true}, {"", true}, {"   ", true}, {"20240229", true},
        {"20000229", true},
        {"19000229", false},   // Gregorian: 1900 is no leap year
        {"21000229", false},
        {"17991231", false}, {"20230229", false}, {"2023022", false}, {"202302290", false},
        {"20231301", false}, {"20230100", false}, {"30000101", false}, {"00000000", false},
        {"9E99xxxx", false}, {"abcdefgh", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LIB_DateValide(s(c.texte)), c.attendu) << c.texte;
}

TEST(HeureValide, Cases)
{
    struct Case { const char* texte; bool attendu; };
    // Two, four or six digits pass, and so does an empty text. 2400 fails on the hour and 1260 on
    // the minutes.
    const Case cases[] = {{"2359", true}, {"0000", true}, {"", true}, {"2400", false},
                          {"1260", false}, {"12", true}, {"235959", true}};
    for (const Case& c : cases)
        EXPECT_EQ(LIB_HeureValide(s(c.texte)), c.attendu) << c.texte;
}

TEST(JoursMois, Gregorian)
{
    struct Case { int16_t annee, mois, jours; };
    // Month 13 is not refused: it gets 30 days, while month 12 gets 31.
    const Case cases[] = {{2023, 1, 31}, {2023, 4, 30}, {2024, 2, 29}, {2023, 2, 28}, {1900, 2, 28},
                          {2000, 2, 29}, {2100, 2, 28}, {2023, 13, 30}, {2023, 12, 31}};
    for (const Case& c : cases)
        EXPECT_EQ(LIB_JoursMois(c.annee, c.mois), c.jours) << c.annee << "-" << c.mois;
}

TEST(Arrondir, HalvesAwayFromZeroWithoutNoise)
{
    struct Case { double n; int16_t d; double attendu; };
    // 2.675 and 1.005 are stored in binary slightly below their written value, yet must round up
    // as written. A negative digit count rounds left of the decimal point: 1234.5 with -1 gives
    // 1230.
    const Case cases[] = {{2.675, 2, 2.68}, {-2.5, 0, -3}, {2.5, 0, 3}, {0, 3, 0}, {1.005, 2, 1.01},
                          {-1.234, 1, -1.2}, {1234.5, -1, 1230}};
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(LIB_Arrondir(c.n, c.d), c.attendu) << c.n;
}

TEST(DatesCanoniques, ConversionsBothWays)
{
    EXPECT_EQ(LIB_AAAAMMJJVersDate(s("20240315")), QDate(2024, 3, 15));
    EXPECT_EQ(LIB_AAAAMMJJVersDate(s("20231301")), QDate(2024, 1, 1));   // months carry
    // February 2023 has 28 days, so day 31 lands 3 days into March.
    EXPECT_EQ(LIB_AAAAMMJJVersDate(s("20230231")), QDate(2023, 3, 3));   // days carry
    EXPECT_EQ(LIB_DateVersAAAAMMJJ(QDate(2024, 3, 5)), s("20240305"));
    EXPECT_EQ(LIB_HeureVersHHMMSSCC(QDateTime(QDate(2024, 3, 5), QTime(7, 8, 9))), s("07080900"));
    EXPECT_EQ(LIB_HeureVersHHMMSSCC(QTime(23, 59, 1)), s("23590100"));
}

TEST(Horloge, TodayAndNowFromTheClock)
{
    const test::HorlogeScope horloge([] { return QDateTime(QDate(2031, 7, 4), QTime(9, 5, 7)); });
    EXPECT_EQ(LIB_DateJour(), s("20310704"));
    EXPECT_EQ(LIB_HeureJour(0), s("090507"));
    // Only the length and the first six digits are checked, because the clock does not settle the
    // last two.
    const QString avecHasard = LIB_HeureJour(1);
    ASSERT_EQ(avecHasard.size(), 8);
    EXPECT_TRUE(avecHasard.startsWith(s("090507")));
}

TEST(Aleatoire, StaysInRange)
{
    // The draws are random, so many are needed to give a wrong bound a chance to show.
    for (int i = 0; i < 500; ++i) {
        const int16_t v = LIB_Aleatoire(0, 99);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 98);
        // The second argument is a count of values, not an upper bound: 3 values from 10 give 10
        // to 12, as 99 values from 0 give 0 to 98.
        const int16_t w = LIB_Aleatoire(10, 3);
        ASSERT_GE(w, 10);
        ASSERT_LE(w, 12);
    }
}

TEST(Permuter, Exchanges)
{
    QString a = s("a"), b = s("b");
    LIB_Permuter(a, b);
    EXPECT_EQ(a, s("b"));
    EXPECT_EQ(b, s("a"));
}
