// The handle objects' shared helpers: errors, names, replies, the call-back, open-file steps.
#include "inet/objects.h"

#include "runtime/reset.h"

#include <algorithm>

namespace inet::detail {

namespace {
// Keeps the state and steps that the handle calls share. Calls look up their connection, resolve
// the remote name, and leave errors and the last server reply with the thread. For an open file,
// pump() steps the link, reports received bytes and notes how the transfer ended; release() then
// frees the connection for the next call.
thread_local QString lastResponse;
[[maybe_unused]] const bool remis = rt::registerReset([] { lastResponse.clear(); });
} // namespace

void FileObject::release()
{
    // The connection is set only once a transfer has started, so an object dropped earlier has
    // nothing to give back.
    if (!connection || released)
        return;
    if (!ended)
        connection->link.finish();
    connection->busy = false;
    released = true;
}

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

std::shared_ptr<ConnectionObject> connectionOf(Handle handle)
{
    return findAs<ConnectionObject>(handle, Kind::Connection);
}

bool hasControlCharacters(const QString& name)
{
    return std::any_of(name.cbegin(), name.cend(),
                       [](QChar c) { return c == u'\r' || c == u'\n' || c == u'\0'; });
}

// From folder "/pub", "../a//b/." gives "/a/b"; a ".." at the root stays there. On failure `path`
// is left untouched.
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

bool isAscii(uint32_t flags)
{
    return (flags & 3u) == TransferTypeAscii;
}

void remember(const ConnectionObject& connection)
{
    lastResponse = connection.link.lastReply();
}

QString lastResponseText()
{
    return lastResponse;
}

void report(const ConnectionObject& connection, Handle handle, quintptr context, uint64_t& bytes)
{
    if (bytes == 0 || context == 0)
        return;
    // A copy: the call-back may replace or remove itself while it runs.
    const StatusCallback callback = connection.session->callback;
    while (callback && bytes > 0) {
        const uint32_t part = uint32_t(std::min<uint64_t>(bytes, 0xFFFF'FFFFu));
        // Taken off before the call-back runs, so a nested report does not count it again. 5 GiB
        // goes out as 4294967295 and then 1073741825 bytes.
        bytes -= part;
        callback(handle, context, StatusResponseReceived, part);
    }
    bytes = 0;
}

bool pump(FileObject& file, const std::function<bool()>& enough)
{
    Connection& link = file.connection->link;
    while (!file.ended) {
        const bool ended = link.step();
        report(*file.connection, file.handle, file.context, file.unreported);
        // Tested right after the step and the report, since either may have let the handle be
        // closed.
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
    // True also covers a transfer that failed: callers must look at `ended` and `error`
    // themselves.
    return true;
}

} // namespace inet::detail
