// Error numbers from Qt's socket errors, and the Windows-1252 text of the wire.
#include "winsock/ansi.h"
#include "winsock/errors.h"

#include <gtest/gtest.h>

using namespace winsock;
using E = QAbstractSocket::SocketError;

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
    EXPECT_EQ(static_cast<uint32_t>(scodeOf(40006)), 0x800A9C46u);
    EXPECT_EQ(static_cast<uint32_t>(scodeOf(11001)), 0x800A2AF9u);
}

TEST(WinsockAnsi, TextConvertsByteForByteThroughWindows1252)
{
    struct Case {
        QString text;
        QByteArray bytes;
    };
    const Case cases[] = {
        {QStringLiteral("HELO mail\r\n"), QByteArray("HELO mail\r\n")},
        {QStringLiteral("éàçÉÿ"), QByteArray("\xE9\xE0\xE7\xC9\xFF")},
        {QStringLiteral("€‚ƒ„…†‡ˆ‰Š‹Œ"), QByteArray("\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C")},
        {QStringLiteral("Ž‘’“”•–—˜™š›œžŸ"), QByteArray("\x8E\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9E\x9F")},
        {QString(QChar(0xA0)) + QChar(0xA9), QByteArray("\xA0\xA9")},
        {QString(QChar(0)) + "a", QByteArray("\0a", 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(toAnsi(c.text), c.bytes);
        EXPECT_EQ(fromAnsi(c.bytes), c.text);
    }
}

TEST(WinsockAnsi, CharactersOutsideTheCodePageGoAsQuestionMarks)
{
    EXPECT_EQ(toAnsi(QStringLiteral("a\u0100b\u4E2Dc")), QByteArray("a?b?c"));
    EXPECT_EQ(toAnsi(QString(QChar(0x80))), QByteArray("?"));
    // The five bytes Windows leaves undefined come back as the same code points.
    EXPECT_EQ(fromAnsi(QByteArray("\x81\x8D\x8F\x90\x9D")),
              QString() + QChar(0x81) + QChar(0x8D) + QChar(0x8F) + QChar(0x90) + QChar(0x9D));
}
