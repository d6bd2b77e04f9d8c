// Mapping libzip's error numbers to the controls' codes, and their texts.
#include "zipctl/errors.h"

#include <zip.h>

namespace zipctl {

// Several libzip numbers share one code, so a caller that needs the exact cause must look at the
// libzip number before mapping it.
int16_t zipErrorOf(int e)
{
    switch (e) {
    case ZIP_ER_OK: return ZE_OK;
    case ZIP_ER_EOF: return ZE_EOF;
    // Our callers open only archives that exist: libzip's "no such file" then comes from a
    // damaged central directory.
    case ZIP_ER_NOENT:
    // A file that is no archive, a damaged structure and damaged entry data all end as the same
    // "structure invalid" code.
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA: return ZE_FORM;
    case ZIP_ER_MEMORY: return ZE_MEM;
    case ZIP_ER_CANCELLED: return ZE_ABORT;
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_REMOVE: return ZE_TEMP;
    case ZIP_ER_READ:
    case ZIP_ER_SEEK:
    case ZIP_ER_TELL: return ZE_READ;
    // ZIP_ER_CLOSE belongs with the write errors because ArchiveFile::commit reports it when
    // flushing the temporary file fails, before any rename.
    case ZIP_ER_WRITE:
    case ZIP_ER_CLOSE:
    case ZIP_ER_INUSE: return ZE_WRITE; // another program kept its turn to write the archive
    case ZIP_ER_OPEN:
    // Archive sets ZIP_ER_RDONLY itself when it cannot take the writer's turn for a reason other
    // than another program holding it.
    case ZIP_ER_RDONLY: return ZE_CREAT;
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_NOPASSWD: return ZE_PARMS;
    // ZIP_ER_EXISTS also lands here, so Archive::madeMeanwhile() has to be asked before mapping if
    // the change is to be made again.
    default: return ZE_LOGIC;
    }
}

// Reads the same libzip numbers differently from zipErrorOf: ZIP_ER_CRC is damaged data here, not
// a bad structure, and ZIP_ER_MULTIDISK is unsupported, not malformed.
int16_t unzipErrorOf(int e)
{
    switch (e) {
    case ZIP_ER_OK: return UE_OK;
    case ZIP_ER_OPEN: return UE_NOZIP;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA: return UE_ERR;
    case ZIP_ER_MEMORY: return UE_MEM;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_MULTIDISK: return UE_UNSUP;
    // A missing password and a wrong one give the same code, so the caller cannot tell them apart
    // from it.
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD: return UE_BADPWD;
    case ZIP_ER_CANCELLED: return UE_CANCEL;
    case ZIP_ER_WRITE: return UE_DISK;
    // Unlike in zipErrorOf, the fallback means a bad archive: ZIP_ER_NOZIP and ZIP_ER_INCONS
    // arrive here, and so do read and seek errors.
    default: return UE_BADERR;
    }
}

// Takes a code of the zip control, not a libzip number. ZE_NONE, ZE_NAME and ZE_OPEN have texts
// here although zipErrorOf never returns them.
QString describeZipError(int16_t code)
{
    switch (code) {
    case ZE_OK: return QString();
    case ZE_EOF: return QStringLiteral("Unexpected end of zip file");
    case ZE_FORM: return QStringLiteral("Zip file structure invalid");
    case ZE_MEM: return QStringLiteral("Out of memory");
    case ZE_ABORT: return QStringLiteral("Cancelled");
    case ZE_TEMP: return QStringLiteral("Temporary file failure");
    case ZE_READ: return QStringLiteral("Read error");
    case ZE_NONE: return QStringLiteral("Nothing to do");
    case ZE_NAME: return QStringLiteral("Missing or empty zip file");
    case ZE_WRITE: return QStringLiteral("Error writing to a file");
    case ZE_CREAT: return QStringLiteral("Could not open the zip file for writing");
    case ZE_PARMS: return QStringLiteral("Invalid settings");
    case ZE_OPEN: return QStringLiteral("Could not open a file to add");
    // ZE_LOGIC has no case of its own and gets this text, as does an unknown code.
    default: return QStringLiteral("Internal error");
    }
}

// The counterpart for codes of unzipErrorOf, which never yields UE_WARN, UE_PARAM, UE_FIND,
// UE_FULL or UE_EMPTY; those name outcomes that have no libzip number in that mapping.
QString describeUnzipError(int16_t code)
{
    switch (code) {
    case UE_OK: return QString();
    case UE_WARN: return QStringLiteral("Some entries were skipped");
    case UE_ERR: return QStringLiteral("Damaged data in the zip file");
    case UE_BADERR: return QStringLiteral("Zip file structure invalid");
    case UE_MEM: return QStringLiteral("Out of memory");
    case UE_NOZIP: return QStringLiteral("Zip file not found");
    case UE_PARAM: return QStringLiteral("Invalid settings");
    case UE_FIND: return QStringLiteral("No file matched");
    case UE_FULL: return QStringLiteral("Not enough free space in the destination");
    case UE_EMPTY: return QStringLiteral("Empty zip file");
    case UE_DISK: return QStringLiteral("Error writing a file");
    case UE_CANCEL: return QStringLiteral("Cancelled");
    case UE_UNSUP: return QStringLiteral("Unsupported compression or encryption");
    case UE_BADPWD: return QStringLiteral("Incorrect password");
    default: return QStringLiteral("Internal error");
    }
}

} // namespace zipctl
