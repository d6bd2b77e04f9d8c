// Error numbers: curl results mapped to the platform's numbers, the message table, the
// thread's last error.
#include "inet/connection.h"
#include "inet/errors.h"
#include "runtime/reset.h"

#include <curl/curl.h>
#include <gtest/gtest.h>
#include <thread>

namespace {

namespace err = inet::err;

// Checks the library's error numbers in three ways. A table pairs curl results with the numbers
// expected from errorForCurlCode() and runs as one test for each pair. FormatMessage() is asked
// for numbers inside and outside its message table. SetLastError() and GetLastError() are tried
// across two threads and across rt::resetAll(), because the last error is state that outlives the
// call that set it.
struct Mapping {
    CURLcode code;
    uint32_t number;
};

class CurlResult : public testing::TestWithParam<Mapping> {};

TEST_P(CurlResult, MapsToThePlatformNumber)
{
    // The curl text is added to a failure because the parameter alone would not tell which result
    // was wrong.
    EXPECT_EQ(inet::detail::errorForCurlCode(GetParam().code), GetParam().number)
        << curl_easy_strerror(GetParam().code);
}

// Several results share one number, so the mapping cannot be reversed: an unknown host and an
// unknown proxy both give InternetNameNotResolved.
INSTANTIATE_TEST_SUITE_P(Table, CurlResult, testing::Values(
    Mapping{CURLE_OK, 0},
    Mapping{CURLE_COULDNT_CONNECT, err::InternetCannotConnect},
    Mapping{CURLE_COULDNT_RESOLVE_HOST, err::InternetNameNotResolved},
    Mapping{CURLE_COULDNT_RESOLVE_PROXY, err::InternetNameNotResolved},
    Mapping{CURLE_URL_MALFORMAT, err::InternetInvalidUrl},
    Mapping{CURLE_OPERATION_TIMEDOUT, err::InternetTimeout},
    Mapping{CURLE_LOGIN_DENIED, err::InternetIncorrectPassword},
    Mapping{CURLE_FTP_WEIRD_PASV_REPLY, err::FtpNoPassiveMode},
    Mapping{CURLE_FTP_WEIRD_227_FORMAT, err::FtpNoPassiveMode},
    Mapping{CURLE_ABORTED_BY_CALLBACK, err::InternetOperationCancelled},
    Mapping{CURLE_RECV_ERROR, err::InternetConnectionAborted},
    Mapping{CURLE_SEND_ERROR, err::InternetConnectionAborted},
    Mapping{CURLE_PARTIAL_FILE, err::InternetConnectionAborted},
    Mapping{CURLE_WRITE_ERROR, err::WriteFault},
    Mapping{CURLE_READ_ERROR, err::ReadFault},
    Mapping{CURLE_OUT_OF_MEMORY, err::NotEnoughMemory},
    // the server refused: its own reply explains
    Mapping{CURLE_REMOTE_ACCESS_DENIED, err::InternetExtendedError},
    Mapping{CURLE_REMOTE_FILE_NOT_FOUND, err::InternetExtendedError},
    Mapping{CURLE_FTP_COULDNT_RETR_FILE, err::InternetExtendedError},
    Mapping{CURLE_UPLOAD_FAILED, err::InternetExtendedError},
    Mapping{CURLE_QUOTE_ERROR, err::InternetExtendedError},
    Mapping{CURLE_REMOTE_DISK_FULL, err::InternetExtendedError},
    Mapping{CURLE_FTP_PORT_FAILED, err::InternetExtendedError},
    Mapping{CURLE_SSL_CONNECT_ERROR, err::InternetInternalError}));

TEST(FormatMessage, HasTheInternetNumbersOnly)
{
    for (const uint32_t number : {err::InternetTimeout, err::InternetExtendedError, err::InternetInvalidUrl,
                                  err::InternetNameNotResolved, err::InternetIncorrectPassword,
                                  err::InternetLoginFailure, err::InternetOperationCancelled,
                                  err::InternetIncorrectHandleType, err::InternetCannotConnect,
                                  err::InternetConnectionAborted, err::FtpTransferInProgress,
                                  err::FtpNoPassiveMode}) {
        const QString text = inet::FormatMessage(number);
        // The text is trimmed first, since the line end checked next would make even a blank
        // message look filled.
        EXPECT_FALSE(text.trimmed().isEmpty()) << number;
        EXPECT_TRUE(text.endsWith(QStringLiteral("\r\n"))) << number;
    }
    // NoMoreFiles is one of the library's numbers but has no message here. A number without a
    // message gives an empty string, so callers must be ready for one.
    EXPECT_EQ(inet::FormatMessage(inet::err::NoMoreFiles), QString());
    EXPECT_EQ(inet::FormatMessage(0), QString());
    EXPECT_EQ(inet::FormatMessage(12999), QString());
}

TEST(LastError, BelongsToTheCallingThread)
{
    inet::SetLastError(err::NoMoreFiles);
    // It starts at 1 so that the 0 expected below can only come from the other thread's own
    // reading.
    uint32_t seenThere = 1;
    std::thread other([&] { seenThere = inet::GetLastError(); inet::SetLastError(err::InvalidHandle); });
    // Waiting for the thread makes sure that both its reading and its SetLastError() are over
    // before the checks.
    other.join();
    EXPECT_EQ(seenThere, 0u);
    // The InvalidHandle set by the other thread did not replace this thread's number.
    EXPECT_EQ(inet::GetLastError(), err::NoMoreFiles);
}

// A caller that reports the last error of a step that set none (an FTP session with a proxy
// but no port) must not show what an earlier test's server answered.
TEST(LastError, EndsAtTheReset)
{
    inet::SetLastError(err::InternetExtendedError);
    // The reset runs on the thread that set the error, and it is that thread's number which is
    // read back as 0.
    rt::resetAll();
    EXPECT_EQ(inet::GetLastError(), 0u);
}

} // namespace
