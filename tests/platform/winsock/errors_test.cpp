// Error numbers from Qt's socket errors.
#include "winsock/errors.h"

#include <gtest/gtest.h>

using namespace winsock;
using E = QAbstractSocket::SocketError;

// Each row pairs a Qt error with the phase it struck in, because the phase can change the number:
// NetworkError gives 10051 while connecting and 10053 otherwise.
TEST(WinsockErrors, QtSocketErrorsMapToTheControlsNumbers)
{
    struct Case {
        E error;
        bool connecting;
        int32_t number;
    };
    const Case cases[] = {
        {E::HostNotFoundError, true, 11001},
        {E::ConnectionRefusedError, true, 10061},
        {E::NetworkError, true, 10051},
        {E::NetworkError, false, 10053},
        {E::SocketTimeoutError, true, 10060},
        {E::AddressInUseError, false, 10048},
        {E::SocketAddressNotAvailableError, false, 10049},
        {E::SocketAccessError, false, 10013},
        {E::SocketResourceError, false, 10055},
        {E::UnsupportedSocketOperationError, false, 10045},
        {E::RemoteHostClosedError, false, 10054},
        {E::UnknownSocketError, false, 10050},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "Qt error " << int(c.error) << " connecting " << c.connecting);
        EXPECT_EQ(fromSocketError(c.error, c.connecting), c.number);
        EXPECT_FALSE(describe(c.number).isEmpty());
        // Every number in the table needs wording of its own, one that does not open with "Socket
        // error".
        EXPECT_FALSE(describe(c.number).startsWith("Socket error"));
    }
}

TEST(WinsockErrors, StatusCarriesNumberAndDescription)
{
    EXPECT_TRUE(Status{}.ok());
    const Status s = Status::of(sckWrongProtocol);
    EXPECT_FALSE(s.ok());
    EXPECT_EQ(s.number, 40006);
    EXPECT_EQ(s.description, describe(40006));
    // The scode is the number placed under 0x800A0000: 40006 is 0x9C46, giving 0x800A9C46. The
    // cast to unsigned lets a value with its top bit set compare equal to the literal.
    EXPECT_EQ(static_cast<uint32_t>(scodeOf(40006)), 0x800A9C46u);
    EXPECT_EQ(static_cast<uint32_t>(scodeOf(11001)), 0x800A2AF9u);
}
