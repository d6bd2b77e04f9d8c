// File time conversions between the 1601 epoch and Qt's 1970 epoch.
#include "inet/filetime.h"

#include "inet/errors.h"

#include <QTimeZone>

namespace inet {

namespace {
constexpr int64_t ticksPerMs = 10'000;
constexpr int64_t msFrom1601To1970 = 11'644'473'600'000;
// Past this count the moment no longer fits in Qt's milliseconds comfortably (year 30828).
constexpr FileTime maxFileTime = 0x7FFF'FFFF'FFFF'FFFF;
} // namespace

FileTime fileTimeFromDateTime(const QDateTime& moment)
{
    if (!moment.isValid())
        return 0;
    const int64_t ms = moment.toMSecsSinceEpoch() + msFrom1601To1970;
    return ms < 0 ? 0 : FileTime(ms) * ticksPerMs;
}

QDateTime dateTimeFromFileTime(FileTime time)
{
    return QDateTime::fromMSecsSinceEpoch(int64_t(time / ticksPerMs) - msFrom1601To1970, QTimeZone::utc());
}

bool FileTimeToLocalFileTime(FileTime utc, FileTime& local)
{
    // A failure sets the last error, as the caller shows its number.
    if (utc > maxFileTime) {
        SetLastError(err::InvalidParameter);
        return false;
    }
    const QDateTime moment = dateTimeFromFileTime(utc);
    const int64_t shift = int64_t(moment.toLocalTime().offsetFromUtc()) * 1000 * ticksPerMs;
    const int64_t shifted = int64_t(utc) + shift;
    if (shifted < 0) {
        SetLastError(err::InvalidParameter);
        return false;
    }
    local = FileTime(shifted);
    return true;
}

} // namespace inet
