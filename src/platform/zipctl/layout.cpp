// Reading an archive's central directory for the place of each entry's data.
#include "zipctl/layout.h"

#include <QFile>
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace zipctl {
namespace {

constexpr qint64 kEndSize = 22;                // end of central directory record
constexpr qint64 kEndSearch = kEndSize + 0xFFFF; // the record and the longest comment
constexpr qint64 kLocatorSize = 20;            // zip64 end locator
constexpr qint64 kEnd64Size = 56;              // zip64 end record
constexpr qint64 kCentralSize = 46;            // central header before its name
constexpr qint64 kLocalSize = 30;              // local header before its name

uint64_t le(const QByteArray& b, qint64 at, int bytes)
{
    uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}

bool signature(const QByteArray& b, qint64 at, char kind1, char kind2)
{
    return at + 4 <= b.size() && b[at] == 'P' && b[at + 1] == 'K' && b[at + 2] == kind1 && b[at + 3] == kind2;
}

QByteArray readAt(QFile& f, qint64 at, qint64 size)
{
    if (at < 0 || size < 0 || at + size > f.size() || !f.seek(at))
        return {};
    QByteArray b = f.read(size);
    return b.size() == size ? b : QByteArray();
}

struct Directory {
    uint64_t entries = 0;
    uint64_t size = 0;
    uint64_t offset = 0;
};

// The directory that the end record at `at` of the tail `tail` (which starts at `base`)
// describes, from the zip64 record when the plain one holds its markers.
std::optional<Directory> directoryOf(QFile& f, const QByteArray& tail, qint64 base, qint64 at)
{
    Directory d{le(tail, at + 10, 2), le(tail, at + 12, 4), le(tail, at + 16, 4)};
    if (d.entries == 0xFFFF || d.size == 0xFFFFFFFF || d.offset == 0xFFFFFFFF) {
        const QByteArray locator = readAt(f, base + at - kLocatorSize, kLocatorSize);
        if (!signature(locator, 0, '\x06', '\x07'))
            return std::nullopt;
        const QByteArray end = readAt(f, qint64(le(locator, 8, 8)), kEnd64Size);
        if (!signature(end, 0, '\x06', '\x06'))
            return std::nullopt;
        d = {le(end, 32, 8), le(end, 40, 8), le(end, 48, 8)};
    }
    if (d.offset > uint64_t(f.size()) || d.size > uint64_t(f.size()) - d.offset)
        return std::nullopt;
    return d;
}

struct Range {
    uint64_t begin = 0;
    uint64_t end = 0;
};

// The place of each entry's data (from its local header to the end of its compressed
// bytes), or nothing when the directory does not read as one.
std::optional<std::vector<Range>> rangesOf(QFile& f, const Directory& d)
{
    const QByteArray dir = readAt(f, qint64(d.offset), qint64(d.size));
    if (dir.size() != qint64(d.size))
        return std::nullopt;
    std::vector<Range> ranges;
    qint64 at = 0;
    for (uint64_t i = 0; i < d.entries; ++i) {
        if (at + kCentralSize > dir.size() || !signature(dir, at, '\x01', '\x02'))
            return std::nullopt;
        uint64_t compressed = le(dir, at + 20, 4);
        const uint64_t original = le(dir, at + 24, 4);
        uint64_t offset = le(dir, at + 42, 4);
        const qint64 nameSize = qint64(le(dir, at + 28, 2));
        const qint64 extraSize = qint64(le(dir, at + 30, 2));
        const qint64 commentSize = qint64(le(dir, at + 32, 2));
        const qint64 extra = at + kCentralSize + nameSize;
        if (extra + extraSize + commentSize > dir.size())
            return std::nullopt;
        // The zip64 field holds, in this order, the sizes and offset marked 0xFFFFFFFF.
        for (qint64 e = extra; e + 4 <= extra + extraSize;) {
            const uint64_t id = le(dir, e, 2);
            const qint64 length = qint64(le(dir, e + 2, 2));
            qint64 v = e + 4;
            if (id == 1) {
                const auto next = [&](uint64_t& field) {
                    if (field == 0xFFFFFFFF && v + 8 <= e + 4 + length) {
                        field = le(dir, v, 8);
                        v += 8;
                    }
                };
                uint64_t o = original;
                next(o);
                next(compressed);
                next(offset);
            }
            e += 4 + length;
        }
        const QByteArray local = readAt(f, qint64(offset), kLocalSize);
        if (!signature(local, 0, '\x03', '\x04'))
            return std::nullopt;
        const uint64_t data = offset + kLocalSize + le(local, 26, 2) + le(local, 28, 2);
        ranges.push_back({offset, data + compressed});
        at = extra + extraSize + commentSize;
    }
    return ranges;
}

} // namespace

bool entriesLieApart(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < kEndSize)
        return false;
    const qint64 base = std::max<qint64>(0, f.size() - kEndSearch);
    const QByteArray tail = readAt(f, base, f.size() - base);
    // The last end record that reads as a directory, as libzip looks for it from the end.
    for (qint64 at = tail.size() - kEndSize; at >= 0; --at) {
        if (!signature(tail, at, '\x05', '\x06'))
            continue;
        const auto d = directoryOf(f, tail, base, at);
        if (!d)
            continue;
        auto ranges = d ? rangesOf(f, *d) : std::nullopt;
        if (!ranges)
            continue;
        std::sort(ranges->begin(), ranges->end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
        uint64_t free = 0;
        for (const Range& r : *ranges) {
            if (r.begin < free || r.end > d->offset)
                return false;
            free = r.end;
        }
        return true;
    }
    return false;
}

} // namespace zipctl
