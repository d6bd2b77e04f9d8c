// The FTP calls of sessions, connections, listings, folders and names.
#include "inet/ftp.h"

#include "inet/objects.h"
#include "inet/wildcard.h"

#include <QRegularExpression>
#include <algorithm>
#include <functional>

namespace inet {

using namespace detail;

namespace {

// The longest listing read: some hundred thousand entries.
constexpr qsizetype maxListing = 32 * 1024 * 1024;

// The closing slash makes libcurl list the folder instead of fetching a file of that name: "/pub"
// becomes "/pub/". The root already ends with one and is left alone.
QString folderPath(const QString& path)
{
    return path == u"/" ? path : path + u'/';
}

// Sends control commands that carry no data, in the order given. The shared pointer keeps the
// connection object alive even if an event closes its handle during the wait.
bool runCommands(Handle handle, QList<QByteArray> commands)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    // Events run while the request waits, and one of them may call back into this connection; the
    // guard makes that inner call fail with 12110 until this function returns.
    const Busy busy(*connection);
    if (!busy)
        return fail(err::FtpTransferInProgress);
    Request request;
    request.path = QStringLiteral("/");
    request.noBody = true;
    request.commands = std::move(commands);
    // The condition is what lets a close during the wait end the request: once the connection is
    // marked closed, the run gives up with 12017.
    const uint32_t error = connection->link.run(std::move(request), [&] { return !connection->closed; },
                                                err::InternetOperationCancelled);
    // Comes before the error test, so that the reply to a refused command is kept as well.
    remember(*connection);
    return error ? fail(error) : true;
}

// Builds one command from a verb and a remote name: with the current folder "/pub", "DELE" and
// "a.txt" send "DELE /pub/a.txt".
bool pathCommand(Handle handle, const char* verb, const QString& name)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    // A line break in the name would end the command early and send the rest as another one, so
    // such a name must stop here.
    if (!resolve(*connection, name, path))
        return fail(err::InvalidName);
    return runCommands(handle, {QByteArray(verb) + ' ' + path.toUtf8()});
}

QString proxyAddress(QString proxy)
{
    // "ftp=host:port http=..." lists a proxy per scheme: the FTP one is ours.
    const QStringList entries = proxy.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& entry : entries) {
        if (entry.startsWith(QStringLiteral("ftp="), Qt::CaseInsensitive)) {
            proxy = entry.mid(4);
            break;
        }
        // An entry without "=" serves any scheme, but the search goes on because a later "ftp="
        // entry takes precedence. Among several plain entries the last one stays.
        if (!entry.contains(u'='))
            proxy = entry;
    }
    const qsizetype scheme = proxy.indexOf(QStringLiteral("://"));
    if (scheme >= 0)
        proxy = proxy.mid(scheme + 3);
    while (proxy.endsWith(u'/'))
        proxy.chop(1);
    return proxy.trimmed();
}

// Refuses characters that would end or split the host part of a URL, so "host/pub" and "user@host"
// both fail. The test for an empty name is needed because none_of is true for an empty range.
bool isHostName(const QString& server)
{
    static const QString forbidden = QStringLiteral("/\\?#@ \t\r\n%");
    return !server.isEmpty()
        && std::none_of(server.cbegin(), server.cend(), [](QChar c) { return forbidden.contains(c); });
}

} // namespace

bool InternetQueryVersion(uint32_t& major, uint32_t& minor)
{
    major = 1;
    minor = 2;
    return true;
}

bool InternetAutodial(uint32_t)
{
    return true;
}

bool InternetAutodialHangup(uint32_t)
{
    return true;
}

bool InternetGetConnectedState(uint32_t& flags)
{
    flags = ConnectionLan;
    // Only the presence of the variables counts, so one that is set but empty raises the flag too.
    // No network is contacted.
    if (qEnvironmentVariableIsSet("ftp_proxy") || qEnvironmentVariableIsSet("all_proxy"))
        flags |= ConnectionProxy;
    return true;
}

// Only records how connections are to be made; nothing is sent before InternetConnect. The agent,
// the bypass list and the flags are not used.
Handle InternetOpen(const QString&, uint32_t accessType, const QString& proxy, const QString&, uint32_t)
{
    auto session = std::make_shared<SessionObject>();
    switch (accessType) {
    case OpenTypePreconfig:
        session->proxyMode = Site::Proxy::System;
        break;
    case OpenTypeDirect:
        session->proxyMode = Site::Proxy::None;
        break;
    case OpenTypeProxy:
        session->proxyMode = Site::Proxy::Given;
        session->proxy = proxyAddress(proxy);
        if (session->proxy.isEmpty() || hasControlCharacters(session->proxy))
            return failHandle(err::InvalidParameter);
        break;
    default:
        return failHandle(err::InvalidParameter);
    }
    return handles().add(std::move(session), Handle::None);
}

// An empty result means either that no call-back was set before or that the handle is not a
// session.
StatusCallback InternetSetStatusCallback(Handle session, StatusCallback callback)
{
    const auto object = findAs<SessionObject>(session, Kind::Session);
    if (!object)
        return StatusCallback();
    return std::exchange(object->callback, std::move(callback));
}

// Checks its arguments before any network use, then copies the session's proxy and time-outs into
// the new connection and logs in.
Handle InternetConnect(Handle session, const QString& server, uint16_t port, const QString& user,
                       const QString& password, uint32_t service, uint32_t flags, quintptr)
{
    const auto owner = findAs<SessionObject>(session, Kind::Session);
    if (!owner)
        return Handle::None;
    if (service != ServiceFtp)
        return failHandle(err::InvalidParameter);
    if (!isHostName(server) || hasControlCharacters(user) || hasControlCharacters(password))
        return failHandle(err::InternetInvalidUrl);
    Site site;
    site.host = server;
    site.port = port == InvalidPortNumber ? DefaultFtpPort : port;
    site.user = user;
    site.password = password;
    site.passive = (flags & FlagPassive) != 0;
    site.proxyMode = owner->proxyMode;
    site.proxy = owner->proxy;
    auto connection = std::make_shared<ConnectionObject>(owner, std::move(site));
    // Set before the login, so that the session's time-outs bound that wait too.
    connection->link.setLimits(owner->limits);

    // Logging in now: a wrong password fails here, not at the first transfer.
    Request login;
    login.path = QStringLiteral("/");
    login.noBody = true;
    // The connection has no handle yet, so closing the session is the way to cancel a login, and
    // the session's mark is the one watched.
    const uint32_t error = connection->link.run(std::move(login), [&] { return !owner->closed; },
                                                err::InternetOperationCancelled);
    remember(*connection);
    if (error)
        return failHandle(error);
    // Relative names are joined to this folder, so only an absolute path from the server is taken.
    const QString entry = connection->link.entryPath();
    if (entry.startsWith(u'/'))
        connection->folder = entry;
    // Entered in the table only after a successful login: a failed one leaves no handle behind,
    // and its connection object goes on return.
    return handles().add(std::move(connection), session);
}

namespace {

// The limits of a session or a connection handle, to read and perhaps change.
bool withLimits(Handle handle, const std::function<void(Limits&)>& use)
{
    const auto object = handles().find(handle);
    if (!object)
        return false;
    if (object->kind == Kind::Session) {
        use(static_cast<SessionObject&>(*object).limits);
        return true;
    }
    if (object->kind == Kind::Connection) {
        Connection& link = static_cast<ConnectionObject&>(*object).link;
        // A connection is changed through a copy that is then set back, unlike a session, whose
        // own limits are passed directly. A query thus sets the same values again.
        Limits limits = link.limits();
        use(limits);
        link.setLimits(limits);
        return true;
    }
    return fail(err::InternetIncorrectHandleType);
}

// The one place that maps option numbers to fields, so setting and querying accept the same
// options. The pointer leads into the given object and is valid only as long as that object.
uint32_t* limitOf(Limits& limits, uint32_t option)
{
    if (option == OptionConnectTimeout)
        return &limits.connect;
    if (option == OptionReceiveTimeout)
        return &limits.receive;
    return nullptr;
}

} // namespace

bool InternetSetOption(Handle handle, uint32_t option, uint32_t milliseconds)
{
    // Trying the option on a throwaway object first means the lambda below never dereferences
    // null, and an unknown option gives 12009 before the handle is even looked up.
    Limits probe;
    if (!limitOf(probe, option))
        return fail(err::InternetInvalidOption);
    return withLimits(handle, [&](Limits& limits) { *limitOf(limits, option) = milliseconds; });
}

bool InternetQueryOption(Handle handle, uint32_t option, uint32_t& milliseconds)
{
    Limits probe;
    if (!limitOf(probe, option))
        return fail(err::InternetInvalidOption);
    return withLimits(handle, [&](Limits& limits) { milliseconds = *limitOf(limits, option); });
}

// An unfinished upload must be completed while its handle is still in the table; other handles are
// simply closed with their children.
bool InternetCloseHandle(Handle handle)
{
    const auto object = handles().find(handle);
    if (!object)
        return false;
    bool ok = true;
    if (object->kind == Kind::File) {
        auto& file = static_cast<FileObject&>(*object);
        if (file.writing && !file.ended) {
            // Closing ends the upload: the rest goes out and the server's verdict is awaited.
            file.eof = true;
            // The end mark is set before the transfer resumes, so that the transfer finds the end
            // of the data and not just an empty buffer. The pump's condition is never true, so it
            // does not cut the wait short.
            file.connection->link.resume();
            pump(file, [] { return false; });
        }
        // Only an upload's error makes the call return false; the handle is closed below in either
        // case.
        if (file.writing && file.error)
            ok = fail(file.error);
        file.release();
    }
    // Events during the pump may already have closed this handle; the table ignores a handle it no
    // longer holds.
    handles().close(handle);
    return ok;
}

// Reads and filters the whole listing at once, so the search then works from memory and the
// connection is free for other requests between two entries.
Handle FtpFindFirstFile(Handle handle, const QString& pattern, FindData& data, uint32_t, quintptr)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return Handle::None;
    const qsizetype slash = pattern.lastIndexOf(u'/');
    const QString mask = pattern.mid(slash + 1);
    QString folder;
    if (!resolve(*connection, slash < 0 ? QStringLiteral(".") : pattern.left(slash + 1), folder)
        || hasControlCharacters(mask))
        return failHandle(err::InvalidName);
    QByteArray listing;
    {
        // The guard lasts only for this block, that is, for the network part.
        const Busy busy(*connection);
        if (!busy)
            return failHandle(err::FtpTransferInProgress);
        Request request;
        request.path = folderPath(folder);
        bool tooLong = false;
        request.sink = [&](const char* bytes, size_t size) {
            // Measured before appending, so the listing never grows past 32 MiB. Returning false
            // stops the transfer.
            if (listing.size() + qsizetype(size) > maxListing) {
                tooLong = true; // a server that never stops sending
                return false;
            }
            listing.append(bytes, qsizetype(size));
            return true;
        };
        const uint32_t error = connection->link.run(std::move(request), [&] { return !connection->closed; },
                                                    err::InternetOperationCancelled);
        remember(*connection);
        // Tested before the general error, because stopping the sink also makes the run fail and
        // its number would hide the real cause.
        if (tooLong)
            return failHandle(err::NotEnoughMemory);
        if (error)
            return failHandle(error);
    }
    auto search = std::make_shared<SearchObject>();
    // UNIX listings leave out the year of recent files, so the parser is given the present moment
    // to date them by.
    for (FindData& entry : parseListing(listing, QDateTime::currentDateTimeUtc())) {
        if (matchesDosPattern(mask, entry.fileName))
            search->entries.append(std::move(entry));
    }
    if (search->entries.isEmpty())
        return failHandle(err::NoMoreFiles);
    data = search->entries.first();
    // Entry 0 has just been handed out, so the next call starts at 1.
    search->next = 1;
    return handles().add(std::move(search), handle);
}

bool InternetFindNextFile(Handle handle, FindData& data)
{
    const auto search = findAs<SearchObject>(handle, Kind::Search);
    if (!search)
        return false;
    // The index stops at the size, so calls after the last entry keep giving 18. With three
    // entries, two calls succeed and the third fails.
    if (search->next >= search->entries.size())
        return fail(err::NoMoreFiles);
    data = search->entries.at(search->next++);
    return true;
}

bool FtpDeleteFile(Handle connection, const QString& remoteFile)
{
    return pathCommand(connection, "DELE", remoteFile);
}

// Both names are resolved before anything is sent, so a bad new name does not leave a rename half
// begun. The two commands go in one request because RNTO must directly follow RNFR.
bool FtpRenameFile(Handle handle, const QString& existing, const QString& newName)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString from, to;
    if (!resolve(*connection, existing, from) || !resolve(*connection, newName, to))
        return fail(err::InvalidName);
    return runCommands(handle, {"RNFR " + from.toUtf8(), "RNTO " + to.toUtf8()});
}

bool FtpCreateDirectory(Handle connection, const QString& folder)
{
    return pathCommand(connection, "MKD", folder);
}

bool FtpRemoveDirectory(Handle connection, const QString& folder)
{
    return pathCommand(connection, "RMD", folder);
}

bool FtpSetCurrentDirectory(Handle handle, const QString& folder)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    if (!resolve(*connection, folder, path))
        return fail(err::InvalidName);
    // CWD serves as the test that the folder exists and may be entered; on a refusal the kept
    // folder stays as it was.
    if (!runCommands(handle, {"CWD " + path.toUtf8()}))
        return false;
    connection->folder = path;
    return true;
}

bool FtpGetCurrentDirectory(Handle handle, QString& folder)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    folder = connection->folder;
    return true;
}

// The number is read at the time of this call, so ask right after the failure, before another
// failing call replaces it.
bool InternetGetLastResponseInfo(uint32_t& error, QString& text)
{
    error = GetLastError();
    text = lastResponseText();
    return true;
}

int connectionsOpened(Handle handle)
{
    const auto connection = connectionOf(handle);
    return connection ? connection->link.connectionsOpened() : -1;
}

} // namespace inet
