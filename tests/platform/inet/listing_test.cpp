// Listing lines in the UNIX and MS-DOS layouts turned into find data.
#include "inet/listing.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using inet::FindData;

// A listing line with a time carries no year, so the year is worked out from this moment. Fixing
// it keeps the expected dates the same on every run. With 14 December 2026, 05:30, a line saying
// Dec 15 23:59 still falls in 2026, but Dec 16 00:00 goes back to 2025, so the limit is the end of
// the following day and not the current minute.
const QDateTime now(QDate(2026, 12, 14), QTime(5, 30), QTimeZone::utc());

// Hour and minute default to midnight, which is what a line with a year and no time must give.
QDateTime utc(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), QTimeZone::utc());
}

struct Line {
    const char* text;
    const char* name;
    uint64_t size;
    uint32_t attributes;
    QDateTime written;
};

class ListLine : public testing::TestWithParam<Line> {};

TEST_P(ListLine, GivesNameSizeAttributesAndTime)
{
    const Line& c = GetParam();
    const auto data = inet::parseListLine(QString::fromUtf8(c.text), now);
    // Stops here on an empty result, because the lines below dereference the optional.
    ASSERT_TRUE(data.has_value()) << c.text;
    EXPECT_EQ(data->fileName, QString::fromUtf8(c.name));
    EXPECT_EQ(data->fileSize, c.size);
    EXPECT_EQ(data->attributes, c.attributes);
    EXPECT_EQ(inet::dateTimeFromFileTime(data->lastWriteTime), c.written) << c.text;
    // A listing line holds a single time, so all three stamps of the find data have to carry it.
    EXPECT_EQ(data->creationTime, data->lastWriteTime);
    EXPECT_EQ(data->lastAccessTime, data->lastWriteTime);
}

// The attributes are compared as whole values, so a read-only file must give ReadOnly alone,
// without Normal beside it.
constexpr uint32_t file = inet::attr::Normal;
constexpr uint32_t readOnly = inet::attr::ReadOnly;
constexpr uint32_t folder = inet::attr::Directory;

// The bissextile row shows how far the year may go back: neither 2026 nor 2025 has a 29 February,
// so the line lands in 2024. The huge row is 2^64 - 1, the largest value fileSize can hold, which
// a detour through double or a signed 64-bit number would spoil. A trailing carriage return is not
// part of the name.
INSTANTIATE_TEST_SUITE_P(Unix, ListLine, testing::Values(
    Line{"-rw-r--r--   1 vora     vora          123 Dec 14 05:50 a.txt", "a.txt", 123, file, utc(2026, 12, 14, 5, 50)},
    Line{"drwxr-xr-x   2 vora     vora         4096 Jan 02  2020 docs", "docs", 4096, folder, utc(2020, 1, 2)},
    Line{"-r--r--r--   1 vora     vora            0 Mar  5  1999 lecture seule", "lecture seule", 0, readOnly, utc(1999, 3, 5)},
    // blanks inside and at the start of a name are kept
    Line{"-rw-r--r-- 1 vora vora 10 Jun 30 2021 mon  fichier .txt", "mon  fichier .txt", 10, file, utc(2021, 6, 30)},
    Line{"-rw-r--r-- 1 vora vora 10 Jun 30 2021  espace devant", " espace devant", 10, file, utc(2021, 6, 30)},
    // no group column, numeric owner
    Line{"-rw-r--r-- 1 1000 77 Feb 01 2024 sans-groupe", "sans-groupe", 77, file, utc(2024, 2, 1)},
    // a time instead of a year: this year, unless that is ahead of today
    Line{"-rw-r--r-- 1 u g 5 Dec 15 23:59 demain", "demain", 5, file, utc(2026, 12, 15, 23, 59)},
    Line{"-rw-r--r-- 1 u g 5 Dec 16 00:00 apres-demain", "apres-demain", 5, file, utc(2025, 12, 16)},
    Line{"-rw-r--r-- 1 u g 5 Jul 01 08:15 juillet", "juillet", 5, file, utc(2026, 7, 1, 8, 15)},
    Line{"-rw-r--r-- 1 u g 5 Feb 29 10:00 bissextile", "bissextile", 5, file, utc(2024, 2, 29, 10, 0)},
    // sizes past 4 GB and past 2^53
    Line{"-rw-r--r-- 1 u g 5368709120 Jan 01 2025 image.iso", "image.iso", 5368709120ull, file, utc(2025, 1, 1)},
    Line{"-rw-r--r-- 1 u g 18446744073709551615 Jan 01 2025 huge", "huge", 18446744073709551615ull, file, utc(2025, 1, 1)},
    // links give their own name; odd permission characters and ACL markers
    Line{"lrwxrwxrwx 1 u g 7 Jan 01 2025 courant -> v2/bin", "courant", 7, file, utc(2025, 1, 1)},
    Line{"-rwsr-xr-T+ 1 u g 1 Jan 01 2025 setuid", "setuid", 1, file, utc(2025, 1, 1)},
    Line{"-rw-r--r-- 1 u g 1 jan 01 2025 minuscules", "minuscules", 1, file, utc(2025, 1, 1)},
    Line{"-rw-r--r-- 1 u g 3 Jan 01 2025 café ☕.txt\r", "café ☕.txt", 3, file, utc(2025, 1, 1)}));

// Dates are month, day, year. Two-digit years fall in either century: 20 gives 2020 and 99 gives
// 1999. On the 12-hour clock 12:00AM is 00:00, 12:30PM stays 12:30 and 10:15PM becomes 22:15,
// while 17:45 without a suffix is taken as it stands. The folder mark is accepted in either case
// and gives size 0.
INSTANTIATE_TEST_SUITE_P(Dos, ListLine, testing::Values(
    Line{"12-31-20  10:15PM       <DIR>          Mes documents", "Mes documents", 0, folder, utc(2020, 12, 31, 22, 15)},
    Line{"01-05-2021  09:00AM             12345 rapport.pdf", "rapport.pdf", 12345, file, utc(2021, 1, 5, 9, 0)},
    Line{"01-05-21  12:00AM                 1 minuit.txt", "minuit.txt", 1, file, utc(2021, 1, 5, 0, 0)},
    Line{"01-05-21  12:30PM                 1 midi.txt", "midi.txt", 1, file, utc(2021, 1, 5, 12, 30)},
    Line{"07-04-99  17:45          6442450944 gros fichier.bin", "gros fichier.bin", 6442450944ull, file, utc(1999, 7, 4, 17, 45)},
    Line{"02-29-24  01:02am       <dir>          bissextile", "bissextile", 0, folder, utc(2024, 2, 29, 1, 2)}));

TEST(ListLine, SkipsWhatIsNoEntry)
{
    // The longer lines are wrong in one place each: a size that is no number, an unknown month, a
    // day February lacks, month 13, hour 13 together with PM, and a name that is missing after its
    // blank. An impossible date must reject the line, not roll over into the next month.
    for (const char* text : {"", "total 12", "\r", "garbage line", "-rw-r--r-- 1 u g x Jan 01 2025 name",
                             "-rw-r--r-- 1 u g 5 Foo 01 2025 name", "-rw-r--r-- 1 u g 5 Feb 30 2025 name",
                             "13-01-21  10:00AM  5 mois-13", "01-05-21  13:00PM  5 heure-13pm",
                             "-rw-r--r-- 1 u g 5 Jan 01 2025 "})
        EXPECT_FALSE(inet::parseListLine(QString::fromUtf8(text), now).has_value()) << text;
}

TEST(Listing, KeepsEntriesInOrderAndDropsDotFolders)
{
    // Line ends and layouts are mixed on purpose, so each line has to be recognised by itself. Of
    // the six lines the total and the two dot folders go; .cache stays, since only the exact names
    // . and .. are dropped. Having b.txt before a.txt shows that nothing sorts the result.
    const QByteArray listing = "total 8\r\n"
                               "drwxr-xr-x 2 u g 4096 Jan 01 2025 .\r\n"
                               "drwxr-xr-x 2 u g 4096 Jan 01 2025 ..\r\n"
                               "-rw-r--r-- 1 u g 3 Jan 01 2025 b.txt\r\n"
                               "01-05-21  09:00AM  4 a.txt\n"
                               "-rw-r--r-- 1 u g 5 Jan 01 2025 .cache\n";
    const QList<FindData> entries = inet::parseListing(listing, now);
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].fileName, "b.txt");
    EXPECT_EQ(entries[1].fileName, "a.txt");
    EXPECT_EQ(entries[2].fileName, ".cache");
}

TEST(FindData, SplitsTheSizeInTwoHalves)
{
    FindData data;
    // 3 GB is 3221225472, still below 2^32, so the high half is 0; the low half minus 4294967296
    // gives the -1073741824 expected below.
    data.fileSize = 3ull * 1024 * 1024 * 1024; // 3 GB: the low half read as signed is negative
    EXPECT_EQ(data.fileSizeHigh(), 0u);
    EXPECT_EQ(int32_t(data.fileSizeLow()), -1073741824);
    // This is 2^32 + 5, the case where both halves are in use: 1 above and 5 below.
    data.fileSize = 0x1'0000'0005ull;
    EXPECT_EQ(data.fileSizeHigh(), 1u);
    EXPECT_EQ(data.fileSizeLow(), 5u);
}

} // namespace
