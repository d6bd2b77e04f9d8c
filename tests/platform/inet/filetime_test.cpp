// File times: the 1601 epoch in 100-nanosecond units, and the shift to local time.
#include "inet/errors.h"
#include "inet/filetime.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

TEST(FileTime, CountsFrom1601InTenthsOfMicroseconds)
{
    struct Case {
        QDateTime moment;
        inet::FileTime ticks;
    };
    const Case cases[] = {
        {QDateTime(QDate(1601, 1, 1), QTime(0, 0), QTimeZone::utc()), 0},
        {QDateTime(QDate(1970, 1, 1), QTime(0, 0), QTimeZone::utc()), 116444736000000000ull},
        {QDateTime(QDate(1899, 12, 30), QTime(0, 0), QTimeZone::utc()), 94353120000000000ull},
        {QDateTime(QDate(2026, 12, 14), QTime(5, 30, 1, 250), QTimeZone::utc()), 134416998012500000ull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(inet::fileTimeFromDateTime(c.moment), c.ticks) << c.moment.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(inet::dateTimeFromFileTime(c.ticks), c.moment);
    }
    EXPECT_EQ(inet::fileTimeFromDateTime(QDateTime()), 0u);
}

TEST(FileTime, LocalTimeUsesTheOffsetInForceAtThatMoment)
{
    for (const QDate date : {QDate(2021, 1, 15), QDate(2021, 7, 15), QDate(1999, 3, 28), QDate(2030, 10, 27)}) {
        const QDateTime moment(date, QTime(12, 0), QTimeZone::utc());
        inet::FileTime local = 0;
        ASSERT_TRUE(inet::FileTimeToLocalFileTime(inet::fileTimeFromDateTime(moment), local));
        const QDateTime wall = moment.toLocalTime();
        // The local file time reads as the wall-clock time when taken as UTC.
        EXPECT_EQ(inet::dateTimeFromFileTime(local),
                  QDateTime(wall.date(), wall.time(), QTimeZone::utc()));
    }
    inet::FileTime local = 0;
    inet::SetLastError(0);
    EXPECT_FALSE(inet::FileTimeToLocalFileTime(0xFFFF'FFFF'FFFF'FFFFull, local));
    // The caller shows the last error's number: a failure must set it.
    EXPECT_EQ(inet::GetLastError(), inet::err::InvalidParameter);
}

} // namespace
