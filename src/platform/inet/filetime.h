// File times as the platform's find data carries them: 100-nanosecond units since
// 1 January 1601, UTC; and the local-time conversion that callers apply to them.
#pragma once

#include <QDateTime>
#include <cstdint>

namespace inet {

using FileTime = uint64_t;

// The file time of a moment (invalid moments give 0).
FileTime fileTimeFromDateTime(const QDateTime& moment);

// The moment a UTC file time stands for, in UTC.
QDateTime dateTimeFromFileTime(FileTime time);

// Shifts a UTC file time to local wall-clock time. Unlike the old platform, which applied
// today's offset to every date, the offset in force at that moment is used, so that a file
// written in winter does not show one hour off in summer. False when the time is out of range.
bool FileTimeToLocalFileTime(FileTime utc, FileTime& local);

} // namespace inet
