// A folder listing as the FTP server sends it for a plain LIST, turned into find data.
// Two layouts are read: the UNIX one ("-rw-r--r-- 1 user group 1234 Jan 02 10:15 name")
// and the MS-DOS one ("01-02-21  10:15AM   1234 name"); other lines (totals, blanks,
// unknown layouts) are skipped. Times are taken as UTC, as servers send them.
// Names are the server's, untrusted: they may climb ("..") or be absolute; nothing here
// turns one into a local path.
#pragma once

#include "inet/filetime.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace inet {

// The file-attribute bits of the find data.
namespace attr {
constexpr uint32_t ReadOnly = 0x1;
constexpr uint32_t Hidden = 0x2;
constexpr uint32_t System = 0x4;
constexpr uint32_t Directory = 0x10;
constexpr uint32_t Archive = 0x20;
constexpr uint32_t Normal = 0x80;
constexpr uint32_t Temporary = 0x100;
constexpr uint32_t Compressed = 0x800;
constexpr uint32_t Offline = 0x1000;
} // namespace attr

// One entry of a listing. A listing gives one time: the three times all hold it.
struct FindData {
    uint32_t attributes = 0;
    FileTime creationTime = 0;
    FileTime lastAccessTime = 0;
    FileTime lastWriteTime = 0;
    uint64_t fileSize = 0;
    QString fileName;

    uint32_t fileSizeLow() const { return uint32_t(fileSize & 0xFFFF'FFFFu); }
    uint32_t fileSizeHigh() const { return uint32_t(fileSize >> 32); }
};

// One line of a listing. `nowUtc` settles the year of UNIX lines that show a time instead
// of a year: the latest year that does not put the date more than a day in the future.
// Symbolic links give their own name (the part before " -> ") and count as files.
std::optional<FindData> parseListLine(const QString& line, const QDateTime& nowUtc);

// A whole listing (UTF-8, lines ending in CR LF or LF); "." and ".." are left out.
QList<FindData> parseListing(const QByteArray& listing, const QDateTime& nowUtc);

} // namespace inet
