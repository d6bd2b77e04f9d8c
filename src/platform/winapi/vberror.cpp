// Run-time error numbers and texts.
#include "winapi/vberror.h"

namespace winapi {

// Maps an error number to its text, which RuntimeError passes on as its what() message and
// ErrObject::raise stores as the description.
QString errorText(int32_t number)
{
    switch (number) {
    case 0: return {};
    case vbErrInvalidCall: return QStringLiteral("Invalid procedure call or argument");
    case vbErrOverflow: return QStringLiteral("Overflow");
    case vbErrSubscript: return QStringLiteral("Subscript out of range");
    case vbErrTypeMismatch: return QStringLiteral("Type mismatch");
    case vbErrFileNotFound: return QStringLiteral("File not found");
    case vbErrFileExists: return QStringLiteral("File already exists");
    case vbErrPermission: return QStringLiteral("Permission denied");
    case vbErrPathFileAccess: return QStringLiteral("Path/File access error");
    case vbErrPathNotFound: return QStringLiteral("Path not found");
    case vbErrInvalidNull: return QStringLiteral("Invalid use of Null");
    case vbErrParamNotOptional: return QStringLiteral("Named argument not found");
    }
    // Reached by numbers without a case, such as 7; 0 has its own case and gives an empty text.
    return QStringLiteral("Application-defined or object-defined error");
}

RuntimeError::RuntimeError(int32_t number)
    : std::runtime_error(errorText(number).toStdString()), number_(number)
{
}

ErrObject& Err()
{
    // Made on the first call with number 0; later calls return the same object, so a recorded
    // error stays until a caller changes it.
    static ErrObject err;
    return err;
}

} // namespace winapi
