// The FTP calls of the platform's internet library, over libcurl, used synchronously from
// the user-interface thread.
//
// Replaces: InternetQueryOption (the version only), InternetAutodial, InternetAutodialHangup,
// InternetGetConnectedState, InternetOpen, InternetSetStatusCallback, InternetConnect (FTP),
// InternetCloseHandle, FtpFindFirstFile, InternetFindNextFile, FtpGetFile, FtpPutFile,
// FtpOpenFile, InternetReadFile, InternetWriteFile, FtpDeleteFile, FtpRenameFile,
// FtpCreateDirectory, FtpRemoveDirectory, FtpSetCurrentDirectory, FtpGetCurrentDirectory,
// InternetGetLastResponseInfo; GetLastError and FormatMessage are in errors.h.
// Leaves out: HTTP and the other services, asynchronous mode, the cache, FtpCommand, options
// other than the version and the time-outs, dial-up (the machine counts as always online on
// its LAN).
//
// Handles: a session (InternetOpen) holds connections (InternetConnect), which hold searches
// and open files. Closing a handle closes what it holds. A handle may be closed at any time,
// even from the status call-back or from events run during a transfer: the running call then
// stops with 12017 (cancelled) and the handle's memory is released once that call returns.
//
// Each connection keeps one FTP control connection (logged in by InternetConnect, so that a
// wrong password fails there) and reuses it for every request; its current folder is kept
// here and every remote name is sent as an absolute path. A listing is a plain LIST of the
// folder, read in the UNIX or the MS-DOS layout and filtered here with DOS wildcards.
// While an open file is in use its connection refuses other requests (12110).
//
// Waits are bounded (InternetSetOption's time-outs): a server that has not greeted within the
// connect time-out (60 s), or a request that hears nothing for the receive time-out (30 s)
// while a call waits, fails with 12002. While a call waits, the program's events other than
// user input run, so windows repaint and timers fire; they may close any handle.
//
// Failures return None or false and leave the error number in GetLastError(); 12003 means
// that the server refused, and InternetGetLastResponseInfo then gives its reply.
#pragma once

#include "inet/errors.h"
#include "inet/filetime.h"
#include "inet/listing.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace inet {

enum class Handle : quintptr { None = 0 };

// Access types of InternetOpen.
constexpr uint32_t OpenTypePreconfig = 0; // the system's own settings (the environment's proxy)
constexpr uint32_t OpenTypeDirect = 1;
constexpr uint32_t OpenTypeProxy = 3;
// InternetConnect.
constexpr uint16_t InvalidPortNumber = 0; // the service's default port, 21
constexpr uint16_t DefaultFtpPort = 21;
constexpr uint32_t ServiceFtp = 1;
constexpr uint32_t FlagPassive = 0x0800'0000;
// Transfer types (the low bits of a transfer's flags) and other transfer flags.
constexpr uint32_t TransferTypeAscii = 1;
constexpr uint32_t TransferTypeBinary = 2;
constexpr uint32_t FlagNeedFile = 0x0000'0010;
constexpr uint32_t FlagReload = 0x8000'0000;
// Access of FtpOpenFile.
constexpr uint32_t GenericRead = 0x8000'0000;
constexpr uint32_t GenericWrite = 0x4000'0000;
// Statuses of the call-back.
constexpr uint32_t StatusResponseReceived = 41;
// Connection state flags of InternetGetConnectedState.
constexpr uint32_t ConnectionModem = 0x01;
constexpr uint32_t ConnectionLan = 0x02;
constexpr uint32_t ConnectionProxy = 0x04;
constexpr uint32_t RasInstalled = 0x10;
constexpr uint32_t ConnectionOffline = 0x20;
constexpr uint32_t ConnectionConfigured = 0x40;

// The status call-back. It is called only for calls given a non-zero context, with that
// context: during FtpGetFile and InternetReadFile, StatusResponseReceived with the number of
// bytes received since the previous call as `information`. It runs between network steps,
// never inside curl, and may close any handle.
using StatusCallback =
    std::function<void(Handle handle, quintptr context, uint32_t status, uint32_t information)>;

// Options of InternetSetOption and InternetQueryOption: the time-outs, in milliseconds
// (0: without end).
constexpr uint32_t OptionConnectTimeout = 2;
constexpr uint32_t OptionReceiveTimeout = 6;

// The library's version: 1.2.
bool InternetQueryVersion(uint32_t& major, uint32_t& minor);
// Always online: true. The hang-up does nothing.
bool InternetAutodial(uint32_t flags);
bool InternetAutodialHangup(uint32_t reserved);
// True, with ConnectionLan (and ConnectionProxy when the environment names a proxy).
bool InternetGetConnectedState(uint32_t& flags);

// Opens a session. `proxy` (with OpenTypeProxy) reads "host:port", "ftp://host:port" or
// "ftp=host:port"; the FTP session is then tunnelled through that proxy. An empty proxy with
// OpenTypeProxy fails with 87; an unknown access type too.
Handle InternetOpen(const QString& agent, uint32_t accessType, const QString& proxy = QString(),
                    const QString& proxyBypass = QString(), uint32_t flags = 0);

// Sets the session's call-back and returns the previous one (an empty one removes it).
StatusCallback InternetSetStatusCallback(Handle session, StatusCallback callback);

// Connects to an FTP server and logs in (port 0: 21; FlagPassive for passive mode).
// Fails with 12029 when nothing answers, 12007 when the name is unknown, 12014 when the
// server refuses the login (its reply in InternetGetLastResponseInfo), 12005 for a server
// name that is not one.
Handle InternetConnect(Handle session, const QString& server, uint16_t port, const QString& user,
                       const QString& password, uint32_t service, uint32_t flags, quintptr context);

// Sets a time-out of a session (for the connections made after) or of a connection. False
// with 12018 for another kind of handle, 12009 for another option.
bool InternetSetOption(Handle handle, uint32_t option, uint32_t milliseconds);
// Reads it back.
bool InternetQueryOption(Handle handle, uint32_t option, uint32_t& milliseconds);

// Closes a handle and every handle it holds. Closing an open file after writing ends the
// upload: false (with the error) when the server did not take the file whole.
bool InternetCloseHandle(Handle handle);

// Lists the folder of `pattern` ("*.*", "docs/*.txt", "/pub/a?c.zip"; empty: every entry of
// the current folder) and gives the first entry that fits. None with 18 when nothing fits,
// 12003 when the server refuses the listing.
Handle FtpFindFirstFile(Handle connection, const QString& pattern, FindData& data, uint32_t flags,
                        quintptr context);
// The next entry; false with 18 after the last one.
bool InternetFindNextFile(Handle search, FindData& data);

// Fetches a remote file into a local one. The data goes to a temporary file beside the local
// one, which takes the local name only once the whole file has arrived: a failed or cancelled
// download leaves an existing local file as it was. `failIfExists`: 80 when the local file
// exists. The call-back is called as data arrives when `context` is not 0.
bool FtpGetFile(Handle connection, const QString& remoteFile, const QString& localFile,
                bool failIfExists, uint32_t attributes, uint32_t flags, quintptr context);
// Sends a local file (2 when it cannot be read).
bool FtpPutFile(Handle connection, const QString& localFile, const QString& remoteFile,
                uint32_t flags, quintptr context);

// Opens a remote file for block reads (GenericRead) or writes (GenericWrite; 87 for any
// other access). On return the server has accepted the transfer, or refused it (12003).
// Until the file handle is closed its connection serves nothing else (12110).
Handle FtpOpenFile(Handle connection, const QString& remoteFile, uint32_t access, uint32_t flags,
                   quintptr context);
// Reads up to `size` bytes; `read` is 0 at the end of the file (the call still succeeds).
bool InternetReadFile(Handle file, char* buffer, uint32_t size, uint32_t& read);
// Writes `size` bytes. Small writes are gathered and sent 64 KiB at a time; the rest goes
// when the file is closed, which reports whether the server took the whole file.
bool InternetWriteFile(Handle file, const char* buffer, uint32_t size, uint32_t& written);

// Remote names are taken from the kept current folder unless they start with "/"; a name
// holding a line break or NUL is refused with 123 before anything is sent.
bool FtpDeleteFile(Handle connection, const QString& remoteFile);
bool FtpRenameFile(Handle connection, const QString& existing, const QString& newName);
bool FtpCreateDirectory(Handle connection, const QString& folder);
bool FtpRemoveDirectory(Handle connection, const QString& folder);
// Changes the kept current folder once the server confirms that the folder exists.
bool FtpSetCurrentDirectory(Handle connection, const QString& folder);
// The kept current folder (at first, the one the server gave at login).
bool FtpGetCurrentDirectory(Handle connection, QString& folder);

// The server's last reply on this thread, with the error that went with it.
bool InternetGetLastResponseInfo(uint32_t& error, QString& text);

// For tests and diagnostics: the control connections a connection handle has opened so far
// (1 while its first one is still reused); -1 for an unknown handle.
int connectionsOpened(Handle connection);

} // namespace inet
