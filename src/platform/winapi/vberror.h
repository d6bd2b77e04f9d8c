// The run time's error numbers, its Err object and the error that a failed conversion raises.
// Only the errors that the library's routines meet are named.
#pragma once

#include <QString>
#include <cstdint>
#include <stdexcept>

namespace winapi {

enum VbErrorNumber : int32_t {
    vbErrInvalidCall = 5,
    vbErrOverflow = 6,
    vbErrSubscript = 9,
    vbErrTypeMismatch = 13,
    vbErrFileNotFound = 53,
    vbErrFileExists = 58,
    vbErrPermission = 70,
    vbErrPathFileAccess = 75,
    vbErrPathNotFound = 76,
    vbErrInvalidNull = 94,
    vbErrParamNotOptional = 448,
};

// The run time's text for an error number ("Overflow", "File not found" ...).
QString errorText(int32_t number);

// A run-time error raised to the caller (the run time's Err.Raise).
class RuntimeError : public std::runtime_error {
public:
    explicit RuntimeError(int32_t number);
    int32_t number() const { return number_; }

private:
    int32_t number_;
};

// The run time's Err object: the last error a run-time call recorded (0 when none).
struct ErrObject {
    int32_t number = 0;
    QString description;
    void raise(int32_t n) { number = n; description = errorText(n); }
    void clear() { number = 0; description.clear(); }
};

// The process-wide Err object.
ErrObject& Err();

} // namespace winapi
