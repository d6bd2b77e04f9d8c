#pragma once
// Statuses answered by the engine, in the numbering of the engine it replaces.
#include <cstdint>

namespace xql {

constexpr int16_t kOk = 0;
constexpr int16_t kInvalidOperation = 1;     // unknown fetch option, or a value that cannot be converted
constexpr int16_t kDuplicateKey = 5;
constexpr int16_t kNoCurrentRecord = 8;      // an update with no record read
constexpr int16_t kEndOfData = 9;
constexpr int16_t kInvalidFileName = 11;     // a data file location that leaves the folder
constexpr int16_t kFileNotFound = 12;        // dictionary or data file missing
constexpr int16_t kNotEngineFile = 30;       // a data file that is damaged or not one of the engine's
constexpr int16_t kAccessDenied = 46;        // write through a read-only cursor or session, or without the right
constexpr int16_t kFileExists = 59;          // CREATE TABLE over an existing data file
constexpr int16_t kDictionaryDamaged = 67;   // FILE.DDF is damaged or holds no dictionary
constexpr int16_t kConflict = 80;            // an update of a record changed since the cursor read it
constexpr int16_t kRecordLocked = 84;
constexpr int16_t kFileLocked = 85;
constexpr int16_t kTooManyFiles = 86;        // more tables in one statement than the engine attaches
constexpr int16_t kBadSyntax = 213;          // statement the parser does not accept
constexpr int16_t kTableNotFound = 204;
constexpr int16_t kColumnNotFound = 206;
constexpr int16_t kTableExists = 210;        // CREATE TABLE or INDEX of a name already in the dictionary
constexpr int16_t kIndexNotFound = 211;
constexpr int16_t kBadExpression = 221;      // restriction or substitution that cannot be evaluated
constexpr int16_t kBadLogin = 234;           // unknown user or wrong password while security is on
constexpr int16_t kNoSession = 803;
constexpr int16_t kBadColumnPosition = 804;
constexpr int16_t kBadCursor = 821;
constexpr int16_t kBufferTooSmall = 822;
constexpr int16_t kEngineFailure = 2103;

} // namespace xql
