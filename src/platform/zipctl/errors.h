// ErrorCode values of the two zip controls, the numbers their Message event carries as p1
// with MsgID 11, and the mapping from libzip's errors to them. The numbers follow the
// Info-ZIP tools from which the original controls came, so that the dialogs' tables of
// texts keep their meaning; the control's own texts (English) go with them.
#pragma once

#include <QString>
#include <cstdint>

namespace zipctl {

// The zip control (add, delete).
enum ZipError : int16_t {
    ZE_OK = 0,
    ZE_EOF = 2,    // the existing archive ends too soon
    ZE_FORM = 3,   // the existing archive is damaged
    ZE_MEM = 4,    // out of memory
    ZE_LOGIC = 5,  // internal error
    ZE_ABORT = 9,  // cancelled through a status event
    ZE_TEMP = 10,  // the temporary archive could not be written or renamed
    ZE_READ = 11,  // a file to add could not be read
    ZE_NONE = 12,  // nothing to do: no file or entry matched the item list
    ZE_NAME = 13,  // no archive named, or (delete) no such archive
    ZE_WRITE = 14, // the archive could not be written
    ZE_CREAT = 15, // the archive could not be created (folder missing, no right)
    ZE_PARMS = 16, // settings that cannot work (encryption without a code)
    ZE_OPEN = 18,  // a file to add could not be opened
};

// The unzip control (test, extract).
enum UnzipError : int16_t {
    UE_OK = 0,
    UE_WARN = 1,      // some entries were refused or skipped, the others were extracted
    UE_ERR = 2,       // an entry's data is damaged (CRC, compressed data)
    UE_BADERR = 3,    // the archive's structure is damaged, or it is no archive
    UE_MEM = 4,       // out of memory
    UE_NOZIP = 9,     // no such archive
    UE_PARAM = 10,    // settings that cannot work (no destination)
    UE_FIND = 11,     // no entry matched the file pattern
    UE_FULL = 12,     // the destination has not the room for the next entry
    UE_EMPTY = 48,    // the archive holds no entry (nothing to do; not worth a message)
    UE_DISK = 50,     // a file could not be written in the destination
    UE_CANCEL = 80,   // cancelled through a status event or the overwrite question
    UE_UNSUP = 81,    // compression or encryption method not supported
    UE_BADPWD = 82,   // an encrypted entry and no or a wrong password
};

// The code for a libzip error met while opening or writing an archive (zip side) or while
// opening or reading one (unzip side). Callers tell a missing archive before they open it,
// so libzip's "no such file" (which a damaged central directory also gives) counts as damage.
int16_t zipErrorOf(int libzipError);
int16_t unzipErrorOf(int libzipError);

// The control's own text for a code, for its Message event.
QString describeZipError(int16_t code);
QString describeUnzipError(int16_t code);

} // namespace zipctl
