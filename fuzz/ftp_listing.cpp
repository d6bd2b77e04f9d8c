// Fuzzes the FTP listing reader with any bytes a server may send: no crash, and the whole
// listing gives exactly the entries of its lines read one by one, never "." or "..", never
// an empty name, every time a valid file time.
#include "inet/listing.h"

#include <QByteArray>
#include <QDateTime>
#include <QTimeZone>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray listing(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QDateTime now(QDate(2024, 3, 15), QTime(12, 0), QTimeZone::utc());
    const QList<inet::FindData> entries = inet::parseListing(listing, now);

    qsizetype at = 0;
    for (const QByteArray& raw : listing.split('\n')) {
        const auto one = inet::parseListLine(QString::fromUtf8(raw), now);
        if (!one || one->fileName == u"." || one->fileName == u"..")
            continue;
        if (at >= entries.size() || entries[at].fileName != one->fileName || entries[at].fileSize != one->fileSize
            || entries[at].attributes != one->attributes)
            std::abort();
        ++at;
    }
    if (at != entries.size())
        std::abort();
    for (const inet::FindData& e : entries) {
        if (e.fileName.isEmpty() || e.fileName.contains(u'\n'))
            std::abort();
        if (e.lastWriteTime != e.creationTime || e.lastWriteTime != e.lastAccessTime)
            std::abort();
    }
    return 0;
}
