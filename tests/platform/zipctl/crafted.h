// Archives crafted at the byte level for the zip tests: the fields of their headers, the
// place of their central directory, and entries that share one compressed block.
#pragma once

#include <QByteArray>
#include <QList>
#include <cstdint>

namespace ziptest {

// Little-endian fields of an archive's bytes.
inline uint32_t field(const QByteArray& b, qsizetype at, int size)
{
    uint32_t v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(b[at + i]);
    return v;
}
inline void setField(QByteArray& b, qsizetype at, int size, uint32_t v)
{
    for (int i = 0; i < size; ++i, v >>= 8)
        b[at + i] = char(v & 0xFF);
}

// Where the central directory and its end record lie in an archive without comment.
struct Directory {
    qsizetype end = 0;   // the end record
    qsizetype start = 0; // the first central header
};
inline Directory directoryOf(const QByteArray& b)
{
    Directory d;
    d.end = b.lastIndexOf(QByteArray("PK\x05\x06", 4));
    d.start = qsizetype(field(b, d.end + 16, 4));
    return d;
}

// The first entry's central header given under each of `names` (of the first name's
// length): entries that all read the same compressed bytes.
inline QByteArray overlapping(const QByteArray& oneEntry, const QList<QByteArray>& names)
{
    const Directory d = directoryOf(oneEntry);
    const QByteArray header = oneEntry.mid(d.start, d.end - d.start);
    QByteArray central;
    for (const QByteArray& name : names) {
        QByteArray h = header;
        h.replace(46, name.size(), name);
        central += h;
    }
    QByteArray end = oneEntry.mid(d.end);
    setField(end, 8, 2, uint32_t(names.size()));
    setField(end, 10, 2, uint32_t(names.size()));
    setField(end, 12, 4, uint32_t(central.size()));
    return oneEntry.left(d.start) + central + end;
}

} // namespace ziptest
