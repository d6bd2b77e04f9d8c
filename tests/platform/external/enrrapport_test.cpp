// The report record's 204-byte image: offsets, widths, the NUL and blank padding, the
// padding bytes and Windows-1252 texts.
#include "external/enrrapport.h"

#include <QtEndian>
#include <gtest/gtest.h>

namespace {

using namespace ext;

// Builds one sample record and checks its conversion to a 204-byte image and back. The first test
// compares the output of versImage() slice by slice, the second overfills two texts, and the last
// sends the image through depuisImage(). Integers are stored low byte first, and a text shorter
// than its width ends in a NUL followed by blanks.
EnrRapport exemple()
{
    EnrRapport e;
    e.HandleFenetre = 0x01020304;
    e.NoSession = -2;
    e.RepImages = QStringLiteral("/r/images/");
    e.Usager = QStringLiteral("ALI");
    e.Logiciel = QStringLiteral("VOR");
    e.TypeRapport = 4;
    e.NoSeqRapp = 12;
    e.Organisme = QStringLiteral("Société");
    e.CodeLangue = 1;
    return e;
}

TEST(EnrRapport, ImageHoldsEachFieldAtItsOffset)
{
    const QByteArray b = versImage(exemple());
    ASSERT_EQ(b.size(), 204);
    EXPECT_EQ(qFromLittleEndian<int32_t>(b.constData()), 0x01020304);
    EXPECT_EQ(b.mid(0, 4), QByteArray("\x04\x03\x02\x01", 4));
    // -2 as a 16-bit two's complement number is 0xFFFE, so the low byte FE comes first.
    EXPECT_EQ(b.mid(4, 2), QByteArray("\xFE\xFF", 2));
    EXPECT_EQ(b.mid(6, 129), QByteArray("/r/images/") + '\0' + QByteArray(118, ' '));
    // The length 5 is given because a QByteArray built from the bare literal would stop at the NUL
    // after "ALI".
    EXPECT_EQ(b.mid(135, 5), QByteArray("ALI\0 ", 5));
    EXPECT_EQ(b.mid(140, 4), QByteArray("VOR\0", 4));
    EXPECT_EQ(b.mid(144, 2), QByteArray("\x04\x00", 2));
    EXPECT_EQ(b.mid(146, 2), QByteArray("\x0C\x00", 2));
    EXPECT_EQ(b.mid(148, 51), QByteArray("Soci\xE9t\xE9") + '\0' + QByteArray(43, ' '));
    // The text before ends at byte 198 (148 + 51 - 1), so this filler byte puts the next 16-bit
    // number at an even offset.
    EXPECT_EQ(b.at(199), '\0');
    EXPECT_EQ(b.mid(200, 2), QByteArray("\x01\x00", 2));
    EXPECT_EQ(b.mid(202, 2), QByteArray(2, '\0'));
}

TEST(EnrRapport, TextReachingItsWidthHasNoNulAndALongerOneIsCut)
{
    EnrRapport e = exemple();
    e.Usager = QStringLiteral("ABCDE");
    e.Logiciel = QStringLiteral("ABCDEFG");
    const QByteArray b = versImage(e);
    // Five letters fill the width of 5 and leave no room for a NUL. The seven letters of Logiciel
    // are cut to 4.
    EXPECT_EQ(b.mid(135, 5), QByteArray("ABCDE"));
    EXPECT_EQ(b.mid(140, 4), QByteArray("ABCD"));
    EXPECT_EQ(b.mid(144, 2), QByteArray("\x04\x00", 2)) << "the next field is untouched";
}

TEST(EnrRapport, ImageReadsBackAsTheRecord)
{
    const EnrRapport e = depuisImage(versImage(exemple()));
    EXPECT_EQ(e.HandleFenetre, 0x01020304);
    EXPECT_EQ(e.NoSession, -2);
    EXPECT_EQ(e.RepImages, QStringLiteral("/r/images/"));
    EXPECT_EQ(e.Usager, QStringLiteral("ALI"));
    EXPECT_EQ(e.Organisme, QStringLiteral("Société"));
    EXPECT_EQ(e.TypeRapport, 4);
    EXPECT_EQ(e.NoSeqRapp, 12);
    EXPECT_EQ(e.CodeLangue, 1);
}

} // namespace
