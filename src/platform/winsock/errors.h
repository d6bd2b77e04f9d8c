// Error numbers of the Winsock control, as its Error event and its raised errors carry them,
// and the mapping from Qt's socket errors to them.
#pragma once

#include <QAbstractSocket>
#include <QString>
#include <cstdint>

namespace winsock {

enum ErrorNumber : int32_t {
    sckInvalidPropertyValue = 380, // a property or argument out of range
    sckAccessDenied = 10013,
    sckUnsupported = 10045, // an operation the socket cannot do
    sckAddressInUse = 10048,
    sckAddressNotAvailable = 10049,
    sckNetworkSubsystemFailed = 10050,
    sckNetworkUnreachable = 10051,
    sckConnectAborted = 10053,
    sckConnectionReset = 10054,
    sckNoBufferSpace = 10055,
    sckTimedout = 10060,
    sckConnectionRefused = 10061,
    sckHostNotFound = 11001,
    sckWrongProtocol = 40006, // wrong protocol or connection state for the request
    sckInvalidOp = 40020, // invalid operation in the current state
};

// What a method refuses with, or what the Error event reports; number 0 is success.
struct Status {
    int32_t number = 0;
    QString description;

    bool ok() const { return number == 0; }
    static Status of(int32_t number);
};

// A short English description of an error number of the list above.
QString describe(int32_t number);

// The error number for a failure of Qt's socket layer. `connecting` tells a failure while a
// connection is being made from one on an established connection (a network error is then
// "unreachable", else "aborted").
int32_t fromSocketError(QAbstractSocket::SocketError error, bool connecting);

// The status code the Error event carries with a number: the number in the control's facility.
int32_t scodeOf(int32_t number);

} // namespace winsock
