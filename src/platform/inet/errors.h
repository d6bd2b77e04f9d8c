// Error numbers of the internet layer and their texts: the thread's last error (GetLastError)
// and the message table that FormatMessage reads for the internet library's numbers.
// The numbers are the platform's, since callers compare them (18 ends a listing, 12003
// sends them to the server's own response text).
#pragma once

#include <QString>
#include <cstdint>

namespace inet {

namespace err {
// General system numbers that the FTP calls give.
constexpr uint32_t FileNotFound = 2;
constexpr uint32_t PathNotFound = 3;
constexpr uint32_t AccessDenied = 5;
constexpr uint32_t InvalidHandle = 6;
constexpr uint32_t NotEnoughMemory = 8;
constexpr uint32_t NoMoreFiles = 18;
constexpr uint32_t WriteFault = 29;
constexpr uint32_t ReadFault = 30;
constexpr uint32_t FileExists = 80;
constexpr uint32_t InvalidParameter = 87;
constexpr uint32_t InvalidName = 123;
// The internet library's own numbers.
constexpr uint32_t InternetTimeout = 12002;
constexpr uint32_t InternetExtendedError = 12003;
constexpr uint32_t InternetInternalError = 12004;
constexpr uint32_t InternetInvalidUrl = 12005;
constexpr uint32_t InternetNameNotResolved = 12007;
constexpr uint32_t InternetInvalidOption = 12009;
constexpr uint32_t InternetIncorrectPassword = 12014;
constexpr uint32_t InternetLoginFailure = 12015;
constexpr uint32_t InternetInvalidOperation = 12016;
constexpr uint32_t InternetOperationCancelled = 12017;
constexpr uint32_t InternetIncorrectHandleType = 12018;
constexpr uint32_t InternetCannotConnect = 12029;
constexpr uint32_t InternetConnectionAborted = 12030;
constexpr uint32_t InternetConnectionReset = 12031;
constexpr uint32_t FtpTransferInProgress = 12110;
constexpr uint32_t FtpDropped = 12111;
constexpr uint32_t FtpNoPassiveMode = 12112;
} // namespace err

// The calling thread's last error, as the platform's GetLastError gives it.
uint32_t GetLastError();
void SetLastError(uint32_t number);

// The text of a number from the internet library's message table, as FormatMessage with
// that table gives it (ending with a line break); empty when the table has no such number.
QString FormatMessage(uint32_t number);

} // namespace inet
