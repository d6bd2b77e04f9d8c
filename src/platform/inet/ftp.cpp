// The FTP calls over the handle table and curl connections.
#include "inet/ftp.h"

#include "inet/connection.h"
#include "inet/handles.h"
#include "inet/wildcard.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <algorithm>
#include <cstring>

namespace inet {

using detail::Connection;
using detail::Kind;

namespace {

thread_local QString lastResponse;

// Bytes of block writes gathered before they are handed to the network.
constexpr qsizetype writeBatch = 64 * 1024;

struct SessionObject : detail::Object {
    SessionObject() : Object(Kind::Session) {}
    detail::Site::Proxy proxyMode = detail::Site::Proxy::System;
    QString proxy;
    StatusCallback callback;
};

struct ConnectionObject : detail::Object {
    ConnectionObject(std::shared_ptr<SessionObject> owner, detail::Site site)
        : Object(Kind::Connection), session(std::move(owner)), link(std::move(site)) {}
    std::shared_ptr<SessionObject> session;
    Connection link;
    QString folder = QStringLiteral("/");
    bool busy = false; // a call or an open file uses the link
};

struct SearchObject : detail::Object {
    SearchObject() : Object(Kind::Search) {}
    QList<FindData> entries;
    qsizetype next = 0;
};

struct FileObject : detail::Object {
    FileObject() : Object(Kind::File) {}
    ~FileObject() override { release(); }

    // Gives the connection back, stopping the transfer if it still runs. Once the transfer
    // has ended the link may already serve another request, which must be left alone.
    void release()
    {
        if (!connection || released)
            return;
        if (!ended)
            connection->link.finish();
        connection->busy = false;
        released = true;
    }

    std::shared_ptr<ConnectionObject> connection;
    bool writing = false;
    quintptr context = 0;
    QByteArray pending; // written and not yet sent, or received and not yet read
    qsizetype offset = 0;
    uint64_t unreported = 0;
    bool started = false; // the server has accepted the transfer
    bool eof = false;     // writing: nothing more will be written
    bool ended = false;
    bool released = false;
    uint32_t error = 0;
};

bool fail(uint32_t error)
{
    SetLastError(error);
    return false;
}

Handle failHandle(uint32_t error)
{
    SetLastError(error);
    return Handle::None;
}

// Marks a connection used for the length of one call.
class Busy {
public:
    explicit Busy(ConnectionObject& connection) : connection_(connection), held_(!connection.busy)
    {
        if (held_)
            connection_.busy = true;
    }
    ~Busy()
    {
        if (held_)
            connection_.busy = false;
    }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;
    explicit operator bool() const { return held_; }

private:
    ConnectionObject& connection_;
    bool held_;
};

std::shared_ptr<ConnectionObject> connectionOf(Handle handle)
{
    return detail::findAs<ConnectionObject>(handle, Kind::Connection);
}

bool hasControlCharacters(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
}

// The absolute remote path of a name, from the kept folder. False for a name that would
// smuggle a command onto the control connection (a line break or NUL).
bool resolve(const ConnectionObject& connection, const QString& name, QString& path)
{
    if (hasControlCharacters(name))
        return false;
    const QString full = name.startsWith(u'/') ? name : connection.folder + u'/' + name;
    QStringList parts;
    for (const QString& part : full.split(u'/', Qt::SkipEmptyParts)) {
        if (part == u".")
            continue;
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(part);
    }
    path = u'/' + parts.join(u'/');
    return true;
}

QString folderPath(const QString& path)
{
    return path == u"/" ? path : path + u'/';
}

bool isAscii(uint32_t flags)
{
    return (flags & 3u) == TransferTypeAscii;
}

void remember(const ConnectionObject& connection)
{
    lastResponse = connection.link.lastReply();
}

// Hands the bytes received so far to the session's call-back.
void report(const ConnectionObject& connection, Handle handle, quintptr context, uint64_t& bytes)
{
    if (bytes == 0 || context == 0)
        return;
    // A copy: the call-back may replace or remove itself while it runs.
    const StatusCallback callback = connection.session->callback;
    while (callback && bytes > 0) {
        const uint32_t part = uint32_t(std::min<uint64_t>(bytes, 0xFFFF'FFFFu));
        bytes -= part;
        callback(handle, context, StatusResponseReceived, part);
    }
    bytes = 0;
}

// The error number for a local file that cannot be opened.
uint32_t localError(const QString& path, bool forWriting)
{
    const QFileInfo info(path);
    if (forWriting)
        return QFileInfo(info.absolutePath()).isDir() ? err::AccessDenied : err::PathNotFound;
    if (!info.exists())
        return QFileInfo(info.absolutePath()).isDir() ? err::FileNotFound : err::PathNotFound;
    return err::AccessDenied;
}

bool runCommands(Handle handle, QList<QByteArray> commands)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    const Busy busy(*connection);
    if (!busy)
        return fail(err::FtpTransferInProgress);
    detail::Request request;
    request.path = QStringLiteral("/");
    request.noBody = true;
    request.commands = std::move(commands);
    const uint32_t error = connection->link.run(std::move(request));
    remember(*connection);
    return error ? fail(error) : true;
}

bool pathCommand(Handle handle, const char* verb, const QString& name)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    if (!resolve(*connection, name, path))
        return fail(err::InvalidName);
    return runCommands(handle, {QByteArray(verb) + ' ' + path.toUtf8()});
}

// Drives an open file's transfer until `enough` holds or it ends; false when the file was
// closed meanwhile (by the call-back, or by events it let run).
template <class Enough>
bool pump(FileObject& file, Enough enough)
{
    Connection& link = file.connection->link;
    while (!file.ended) {
        const bool ended = link.step();
        report(*file.connection, file.handle, file.context, file.unreported);
        if (file.closed)
            return false;
        if (ended) {
            file.ended = true;
            file.error = link.finish();
            remember(*file.connection);
            break;
        }
        if (enough())
            return true;
        link.wait(1000);
    }
    return true;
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
    if (qEnvironmentVariableIsSet("ftp_proxy") || qEnvironmentVariableIsSet("all_proxy"))
        flags |= ConnectionProxy;
    return true;
}

Handle InternetOpen(const QString&, uint32_t accessType, const QString& proxy, const QString&, uint32_t)
{
    auto session = std::make_shared<SessionObject>();
    switch (accessType) {
    case OpenTypePreconfig:
        session->proxyMode = detail::Site::Proxy::System;
        break;
    case OpenTypeDirect:
        session->proxyMode = detail::Site::Proxy::None;
        break;
    case OpenTypeProxy:
        session->proxyMode = detail::Site::Proxy::Given;
        session->proxy = proxyAddress(proxy);
        if (session->proxy.isEmpty() || hasControlCharacters(session->proxy))
            return failHandle(err::InvalidParameter);
        break;
    default:
        return failHandle(err::InvalidParameter);
    }
    return detail::handles().add(std::move(session), Handle::None);
}

StatusCallback InternetSetStatusCallback(Handle session, StatusCallback callback)
{
    const auto object = detail::findAs<SessionObject>(session, Kind::Session);
    if (!object)
        return StatusCallback();
    return std::exchange(object->callback, std::move(callback));
}

Handle InternetConnect(Handle session, const QString& server, uint16_t port, const QString& user,
                       const QString& password, uint32_t service, uint32_t flags, quintptr)
{
    const auto owner = detail::findAs<SessionObject>(session, Kind::Session);
    if (!owner)
        return Handle::None;
    if (service != ServiceFtp)
        return failHandle(err::InvalidParameter);
    if (!isHostName(server) || hasControlCharacters(user) || hasControlCharacters(password))
        return failHandle(err::InternetInvalidUrl);
    detail::Site site;
    site.host = server;
    site.port = port == InvalidPortNumber ? DefaultFtpPort : port;
    site.user = user;
    site.password = password;
    site.passive = (flags & FlagPassive) != 0;
    site.proxyMode = owner->proxyMode;
    site.proxy = owner->proxy;
    auto connection = std::make_shared<ConnectionObject>(owner, std::move(site));

    // Logging in now: a wrong password fails here, not at the first transfer.
    detail::Request login;
    login.path = QStringLiteral("/");
    login.noBody = true;
    const uint32_t error = connection->link.run(std::move(login));
    remember(*connection);
    if (error)
        return failHandle(error);
    const QString entry = connection->link.entryPath();
    if (entry.startsWith(u'/'))
        connection->folder = entry;
    return detail::handles().add(std::move(connection), session);
}

bool InternetCloseHandle(Handle handle)
{
    const auto object = detail::handles().find(handle);
    if (!object)
        return false;
    bool ok = true;
    if (object->kind == Kind::File) {
        auto& file = static_cast<FileObject&>(*object);
        if (file.writing && !file.ended) {
            // Closing ends the upload: the rest goes out and the server's verdict is awaited.
            file.eof = true;
            file.connection->link.resume();
            pump(file, [] { return false; });
        }
        if (file.writing && file.error)
            ok = fail(file.error);
        file.release();
    }
    detail::handles().close(handle);
    return ok;
}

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
        const Busy busy(*connection);
        if (!busy)
            return failHandle(err::FtpTransferInProgress);
        detail::Request request;
        request.path = folderPath(folder);
        request.sink = [&listing](const char* bytes, size_t size) {
            listing.append(bytes, qsizetype(size));
            return true;
        };
        const uint32_t error = connection->link.run(std::move(request));
        remember(*connection);
        if (error)
            return failHandle(error);
    }
    auto search = std::make_shared<SearchObject>();
    for (FindData& entry : parseListing(listing, QDateTime::currentDateTimeUtc())) {
        if (matchesDosPattern(mask, entry.fileName))
            search->entries.append(std::move(entry));
    }
    if (search->entries.isEmpty())
        return failHandle(err::NoMoreFiles);
    data = search->entries.first();
    search->next = 1;
    return detail::handles().add(std::move(search), handle);
}

bool InternetFindNextFile(Handle handle, FindData& data)
{
    const auto search = detail::findAs<SearchObject>(handle, Kind::Search);
    if (!search)
        return false;
    if (search->next >= search->entries.size())
        return fail(err::NoMoreFiles);
    data = search->entries.at(search->next++);
    return true;
}

bool FtpGetFile(Handle handle, const QString& remoteFile, const QString& localFile, bool failIfExists,
                uint32_t, uint32_t flags, quintptr context)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    if (!resolve(*connection, remoteFile, path))
        return fail(err::InvalidName);
    if (localFile.isEmpty())
        return fail(err::InvalidParameter);
    if (failIfExists && QFileInfo::exists(localFile))
        return fail(err::FileExists);
    const Busy busy(*connection);
    if (!busy)
        return fail(err::FtpTransferInProgress);

    // The local name is only taken by a complete file (the temporary one is beside it).
    QSaveFile local(localFile);
    if (!local.open(QIODevice::WriteOnly))
        return fail(localError(localFile, true));
    uint64_t unreported = 0;
    bool writeFailed = false;
    detail::Request request;
    request.path = path;
    request.ascii = isAscii(flags);
    request.sink = [&](const char* bytes, size_t size) {
        if (local.write(bytes, qint64(size)) != qint64(size)) {
            writeFailed = true;
            return false;
        }
        unreported += size;
        return true;
    };
    const auto between = [&] {
        report(*connection, handle, context, unreported);
        return !connection->closed;
    };
    uint32_t error = connection->link.run(std::move(request), between, err::InternetOperationCancelled);
    remember(*connection);
    if (writeFailed)
        error = err::WriteFault;
    if (error) {
        local.cancelWriting();
        return fail(error);
    }
    if (!local.commit())
        return fail(err::WriteFault);
    return true;
}

bool FtpPutFile(Handle handle, const QString& localFile, const QString& remoteFile, uint32_t flags, quintptr)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return false;
    QString path;
    if (!resolve(*connection, remoteFile, path))
        return fail(err::InvalidName);
    QFile local(localFile);
    if (localFile.isEmpty() || !local.open(QIODevice::ReadOnly))
        return fail(localError(localFile, false));
    const Busy busy(*connection);
    if (!busy)
        return fail(err::FtpTransferInProgress);
    bool readFailed = false;
    detail::Request request;
    request.path = path;
    request.upload = true;
    request.ascii = isAscii(flags);
    request.source = [&](char* bytes, size_t size) -> size_t {
        const qint64 got = local.read(bytes, qint64(size));
        if (got < 0) {
            readFailed = true;
            return Connection::abortTransfer();
        }
        return size_t(got);
    };
    uint32_t error = connection->link.run(std::move(request), [&] { return !connection->closed; },
                                          err::InternetOperationCancelled);
    remember(*connection);
    if (readFailed)
        error = err::ReadFault;
    return error ? fail(error) : true;
}

Handle FtpOpenFile(Handle handle, const QString& remoteFile, uint32_t access, uint32_t flags, quintptr context)
{
    const auto connection = connectionOf(handle);
    if (!connection)
        return Handle::None;
    if (access != GenericRead && access != GenericWrite)
        return failHandle(err::InvalidParameter);
    QString path;
    if (!resolve(*connection, remoteFile, path))
        return failHandle(err::InvalidName);
    if (connection->busy)
        return failHandle(err::FtpTransferInProgress);

    auto file = std::make_shared<FileObject>();
    FileObject* const raw = file.get();
    raw->writing = access == GenericWrite;
    raw->context = context;
    detail::Request request;
    request.path = path;
    request.ascii = isAscii(flags);
    if (raw->writing) {
        request.upload = true;
        request.source = [raw](char* bytes, size_t size) -> size_t {
            raw->started = true;
            const qsizetype left = raw->pending.size() - raw->offset;
            if (left == 0)
                return raw->eof ? 0 : Connection::pause();
            const qsizetype n = std::min<qsizetype>(left, qsizetype(size));
            std::memcpy(bytes, raw->pending.constData() + raw->offset, size_t(n));
            raw->offset += n;
            if (raw->offset == raw->pending.size()) {
                raw->pending.clear();
                raw->offset = 0;
            }
            return size_t(n);
        };
    } else {
        request.sink = [raw](const char* bytes, size_t size) {
            raw->started = true;
            raw->pending.append(bytes, qsizetype(size));
            raw->unreported += size;
            return true;
        };
    }
    if (const uint32_t error = connection->link.start(std::move(request)))
        return failHandle(error);
    connection->busy = true;
    raw->connection = connection;
    const Handle opened = detail::handles().add(file, handle);
    // As on the platform, the server has accepted (or refused) the transfer on return.
    if (!pump(*raw, [raw] { return raw->started; }))
        return failHandle(err::InternetOperationCancelled);
    if (raw->ended && raw->error) {
        const uint32_t error = raw->error;
        detail::handles().close(opened);
        return failHandle(error);
    }
    return opened;
}

bool InternetReadFile(Handle handle, char* buffer, uint32_t size, uint32_t& read)
{
    read = 0;
    const auto file = detail::findAs<FileObject>(handle, Kind::File);
    if (!file)
        return false;
    if (file->writing)
        return fail(err::InternetInvalidOperation);
    if (!pump(*file, [&] { return file->pending.size() - file->offset >= qsizetype(size); }))
        return fail(err::InternetOperationCancelled);
    const qsizetype n = std::min<qsizetype>(file->pending.size() - file->offset, qsizetype(size));
    if (n > 0) {
        std::memcpy(buffer, file->pending.constData() + file->offset, size_t(n));
        file->offset += n;
        if (file->offset == file->pending.size()) {
            file->pending.clear();
            file->offset = 0;
        }
    } else if (file->error) {
        return fail(file->error);
    }
    read = uint32_t(n);
    return true;
}

bool InternetWriteFile(Handle handle, const char* buffer, uint32_t size, uint32_t& written)
{
    written = 0;
    const auto file = detail::findAs<FileObject>(handle, Kind::File);
    if (!file)
        return false;
    if (!file->writing || file->eof)
        return fail(err::InternetInvalidOperation);
    if (file->ended)
        return fail(file->error ? file->error : err::InternetConnectionAborted);
    file->pending.append(buffer, qsizetype(size));
    // Small blocks gather here and go out together: one network step per 255 bytes would
    // make uploads ten times slower than the link.
    if (file->pending.size() - file->offset >= writeBatch) {
        file->connection->link.resume();
        if (!pump(*file, [&] { return file->pending.isEmpty(); }))
            return fail(err::InternetOperationCancelled);
    }
    if (file->ended)
        return fail(file->error ? file->error : err::InternetConnectionAborted);
    written = size;
    return true;
}

bool FtpDeleteFile(Handle connection, const QString& remoteFile)
{
    return pathCommand(connection, "DELE", remoteFile);
}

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

bool InternetGetLastResponseInfo(uint32_t& error, QString& text)
{
    error = GetLastError();
    text = lastResponse;
    return true;
}

int connectionsOpened(Handle handle)
{
    const auto connection = connectionOf(handle);
    return connection ? connection->link.connectionsOpened() : -1;
}

} // namespace inet
