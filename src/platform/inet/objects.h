// The objects behind the internet layer's handles, and the helpers that every call shares
// (internal to the layer).
#pragma once

#include "inet/connection.h"
#include "inet/ftp.h"
#include "inet/handles.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace inet::detail {

struct SessionObject : Object {
    SessionObject() : Object(Kind::Session) {}
    Site::Proxy proxyMode = Site::Proxy::System;
    QString proxy;
    StatusCallback callback;
    Limits limits;
};

struct ConnectionObject : Object {
    ConnectionObject(std::shared_ptr<SessionObject> owner, Site site)
        : Object(Kind::Connection), session(std::move(owner)), link(std::move(site)) {}
    std::shared_ptr<SessionObject> session;
    Connection link;
    QString folder = QStringLiteral("/");
    bool busy = false; // a call or an open file uses the link
};

struct SearchObject : Object {
    SearchObject() : Object(Kind::Search) {}
    QList<FindData> entries;
    qsizetype next = 0;
};

struct FileObject : Object {
    FileObject() : Object(Kind::File) {}
    ~FileObject() override { release(); }

    // Gives the connection back, stopping the transfer if it still runs. Once the transfer
    // has ended the link may already serve another request, which must be left alone.
    void release();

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

// Sets the thread's last error and answers the failure.
bool fail(uint32_t error);
Handle failHandle(uint32_t error);

// The live connection of a handle (null with the error set).
std::shared_ptr<ConnectionObject> connectionOf(Handle handle);

// A line break or NUL: what would smuggle a command onto the control connection.
bool hasControlCharacters(const QString& name);

// The absolute remote path of a name, from the kept folder; false for a name with a
// line break or NUL.
bool resolve(const ConnectionObject& connection, const QString& name, QString& path);

bool isAscii(uint32_t flags);

// Keeps the connection's last server reply as the thread's last response.
void remember(const ConnectionObject& connection);
QString lastResponseText();

// Hands the bytes received so far to the session's call-back (with a context only).
void report(const ConnectionObject& connection, Handle handle, quintptr context, uint64_t& bytes);

// Drives an open file's transfer until `enough` holds or it ends; false when the file was
// closed meanwhile (by the call-back, or by events it let run).
bool pump(FileObject& file, const std::function<bool()>& enough);

} // namespace inet::detail
