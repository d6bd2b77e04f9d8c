// The texts of the SMTP exchange: whole replies, the body's transparency and line ends, the
// Date header and the one-line check.
#include "network/textesmtp.h"

#include <gtest/gtest.h>

#include <QTimeZone>

using namespace vora;

// The code column is compared only when complete is true, so the rows that expect an unfinished
// reply leave it empty.
struct CasReponse {
    const char* recu;
    bool complete;
    const char* code;
};

class ReponseSmtp : public testing::TestWithParam<CasReponse> {};

TEST_P(ReponseSmtp, IsWholeOnlyOnceItsLastLineHasCome)
{
    const CasReponse& c = GetParam();
    // Starts as a value no reply carries, so a call that reports a whole reply without setting the
    // code fails the comparison below.
    QString code = QStringLiteral("?");
    EXPECT_EQ(reponseSmtpComplete(QString::fromUtf8(c.recu), code), c.complete) << c.recu;
    if (c.complete) {
        EXPECT_EQ(code, QString::fromUtf8(c.code)) << c.recu;
    }
}

// A last line has a space or nothing after its three digits and counts only once its line feed is
// in: "220 ready\r" still waits, "250 ok\n" is enough. In "250 ok\r\n354 go on\r\n" the first
// finished reply gives the code, 250.
INSTANTIATE_TEST_SUITE_P(
    Cas, ReponseSmtp,
    testing::Values(CasReponse{"", false, ""}, CasReponse{"22", false, ""}, CasReponse{"220 ready", false, ""},
                    CasReponse{"220 ready\r", false, ""}, CasReponse{"220 ready\r\n", true, "220"},
                    CasReponse{"250 ok\n", true, "250"}, CasReponse{"221\r\n", true, "221"},
                    CasReponse{"220-first\r\n", false, ""}, CasReponse{"220-first\r\n220-second\r\n220 ", false, ""},
                    CasReponse{"220-first\r\n220-second\r\n220 last\r\n", true, "220"},
                    CasReponse{"250 ok\r\n354 go on\r\n", true, "250"},
                    CasReponse{"550 refused\r\n", true, "550"}));

struct CasCorps {
    const char* message;
    const char* envoye;
};

class CorpsSmtp : public testing::TestWithParam<CasCorps> {};

TEST_P(CorpsSmtp, EndsLinesWithCrLfAndDoublesALeadingDot)
{
    EXPECT_EQ(corpsSmtp(QString::fromUtf8(GetParam().message)), QString::fromUtf8(GetParam().envoye));
}

// A bare line feed and a lone carriage return both become CR LF, and the line after them counts as
// a new one: "a\n.\n." gives "a\r\n..\r\n..". A dot inside a line stays single, "..two" gains just
// one dot, and no line end is added to "plain".
INSTANTIATE_TEST_SUITE_P(
    Cas, CorpsSmtp,
    testing::Values(CasCorps{"", ""}, CasCorps{"plain", "plain"}, CasCorps{".", ".."},
                    CasCorps{"a\r\n.\r\nb", "a\r\n..\r\nb"}, CasCorps{".start\r\nmid.dle", "..start\r\nmid.dle"},
                    CasCorps{"unix\nlines\n", "unix\r\nlines\r\n"}, CasCorps{"old\rmac", "old\r\nmac"},
                    CasCorps{"a\n.\n.", "a\r\n..\r\n.."}, CasCorps{"a\r\n\r\nb", "a\r\n\r\nb"},
                    CasCorps{"..two", "...two"}));

TEST(DateCourriel, UsesEnglishNamesAndTheMomentsOwnOffset)
{
    const QDate jour(2026, 12, 14);
    const QTime heure(7, 5, 9);
    EXPECT_EQ(dateCourriel(QDateTime(jour, heure, QTimeZone(-5 * 3600))), "Mon, 14 Dec 2026 07:05:09 -0500");
    EXPECT_EQ(dateCourriel(QDateTime(jour, heure, QTimeZone(2 * 3600))), "Mon, 14 Dec 2026 07:05:09 +0200");
    // The offset is -12600 seconds, so the sign must cover hours and minutes together: -0330. The
    // day keeps two digits, 01.
    EXPECT_EQ(dateCourriel(QDateTime(QDate(2026, 3, 1), heure, QTimeZone(-(3 * 3600 + 30 * 60)))),
              "Sun, 01 Mar 2026 07:05:09 -0330");
    EXPECT_EQ(dateCourriel(QDateTime(QDate(2027, 8, 5), QTime(23, 59, 59), QTimeZone::utc())),
              "Thu, 05 Aug 2027 23:59:59 +0000");
}

// Either character alone is enough to refuse, even at the end, since a line break would start
// another command or header. A null string passes.
TEST(SurUneLigne, RefusesCarriageReturnAndLineFeed)
{
    EXPECT_TRUE(surUneLigne(QString()));
    EXPECT_TRUE(surUneLigne(QStringLiteral("a@b.example")));
    EXPECT_FALSE(surUneLigne(QStringLiteral("a@b\r\nRCPT TO:<c@d>")));
    EXPECT_FALSE(surUneLigne(QStringLiteral("sujet\nBcc: x")));
    EXPECT_FALSE(surUneLigne(QStringLiteral("sujet\r")));
}
