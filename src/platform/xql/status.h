#pragma once
// Statuses answered by the engine, in the numbering of the engine it replaces.
#include <cstdint>

namespace xql {

enum Status : int16_t {
    kOk = 0,
    kInvalidOperation = 1,     // unknown fetch option or argument
    kDuplicateKey = 5,
    kEndOfData = 9,
    kInvalidFileName = 11,     // a data file location that leaves the folder
    kFileNotFound = 12,        // dictionary or data file missing
    kAccessDenied = 46,        // write through a read-only cursor or session
    kRecordLocked = 84,
    kFileLocked = 85,
    kBadSyntax = 201,          // statement the parser does not accept
    kTableNotFound = 204,
    kColumnNotFound = 206,
    kTableExists = 210,        // CREATE TABLE of a name already in the dictionary
    kIndexNotFound = 211,
    kBadExpression = 221,      // restriction or substitution that cannot be evaluated
    kBadLogin = 234,           // unknown user or wrong password while security is on
    kNoSession = 803,
    kBadColumnPosition = 804,
    kBadCursor = 821,
    kBufferTooSmall = 822,
    kTooManyFiles = 86,        // more tables in one statement than the engine attaches
    kEngineFailure = 2103,
};

} // namespace xql
