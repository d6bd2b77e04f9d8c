// Error numbers and descriptions of the Winsock stand-in.
#include "winsock/errors.h"

namespace winsock {

// Number 0 gives the same value as a default Status: ok() is true and the description is empty.
Status Status::of(int32_t number)
{
    return Status{number, describe(number)};
}

QString describe(int32_t number)
{
    switch (number) {
    case 0: return {};
    case sckInvalidPropertyValue: return QStringLiteral("Invalid property value");
    case sckAddressInUse: return QStringLiteral("Address in use");
    case sckAddressNotAvailable: return QStringLiteral("Address not available");
    case sckNetworkSubsystemFailed: return QStringLiteral("Network subsystem failed");
    case sckNetworkUnreachable: return QStringLiteral("Network unreachable");
    case sckConnectAborted: return QStringLiteral("Connection aborted");
    case sckConnectionReset: return QStringLiteral("Connection reset by the remote side");
    case sckNoBufferSpace: return QStringLiteral("No buffer space available");
    case sckTimedout: return QStringLiteral("Connection timed out");
    case sckConnectionRefused: return QStringLiteral("Connection refused");
    case sckAccessDenied: return QStringLiteral("Access denied");
    case sckHostNotFound: return QStringLiteral("Host not found");
    case sckUnsupported: return QStringLiteral("Operation not supported");
    case sckWrongProtocol: return QStringLiteral("Wrong protocol or connection state for the request");
    case sckInvalidOp: return QStringLiteral("Invalid operation in the current state");
    // A number outside the list still gets a text, such as "Socket error 10099" for 10099.
    default: return QStringLiteral("Socket error %1").arg(number);
    }
}

int32_t fromSocketError(QAbstractSocket::SocketError error, bool connecting)
{
    using E = QAbstractSocket::SocketError;
    switch (error) {
    case E::ConnectionRefusedError: return sckConnectionRefused;
    // onSocketError drops this error on an established connection, where it is the Close event;
    // from there it reaches this line only while connecting.
    case E::RemoteHostClosedError: return sckConnectionReset;
    case E::HostNotFoundError: return sckHostNotFound;
    case E::SocketAccessError: return sckAccessDenied;
    case E::SocketResourceError: return sckNoBufferSpace;
    case E::SocketTimeoutError: return sckTimedout;
    case E::AddressInUseError: return sckAddressInUse;
    case E::UnsupportedSocketOperationError: return sckUnsupported;
    // The one case that depends on `connecting`, so the caller must work that out before it
    // changes its state.
    case E::NetworkError:
        // Qt reports both an unreachable network and an unreachable host this way.
        return connecting ? sckNetworkUnreachable : sckConnectAborted;
    case E::SocketAddressNotAvailableError: return sckAddressNotAvailable;
    // Qt errors without a case of their own, such as the proxy and TLS ones, all become 10050.
    default: return sckNetworkSubsystemFailed;
    }
}

// Keeps the low 16 bits of the number, so that it cannot alter the facility bits above them. 10061
// is 0x274D and gives 0x800A274D, which reads as -2146818227 in the signed result: every code made
// here is negative.
int32_t scodeOf(int32_t number)
{
    return static_cast<int32_t>(0x800A0000u | (static_cast<uint32_t>(number) & 0xFFFFu));
}

} // namespace winsock
