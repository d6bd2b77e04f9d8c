// The index of LIBSSQL.ERR, loaded at start-up and offered to the host program; no routine
// of the library looks a text up in it. Lines end with CR LF; a line whose first ":" stands
// at position 1 to 5 after a non-zero code starts an entry, every other line continues the
// entry above it. At most 700 entries are kept; the rest of the file is ignored.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace vora {

constexpr int kMaxErreursSQL = 700;

struct EntreeErreurSQL {
    int16_t code = 0;
    int32_t position = 0;   // file position of the text on the code line, counted from 1
    int32_t longueur = 0;   // length of that text in bytes
    int32_t suite = 0;      // bytes from the end of that text to the next entry's code line
};

// Entry 0 holds the count in `code`; entries 1 to the count are the file's entries.
struct IndexErreursSQL {
    std::array<EntreeErreurSQL, kMaxErreursSQL + 1> entrees{};
    int16_t nombre() const { return entrees[0].code; }
};

// The process-wide index (ErreursSQL).
IndexErreursSQL& ErreursSQL();

// Builds the index of a file's bytes.
IndexErreursSQL xLIB_IndexerErreursSQL(const QByteArray& octets);

// Loads the file into ErreursSQL; a missing file gives an empty index. Returns 0.
int16_t xLIB_ChargerErreursSQL(const QString& chemin);

} // namespace vora
