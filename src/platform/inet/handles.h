// The handle space of the internet layer (internal): numbered handles over shared objects,
// so that closing a handle during a call that uses it only marks the object; the call sees
// the mark at its next step and the object goes once the last user lets it go.
#pragma once

#include "inet/ftp.h"

#include <QHash>
#include <QList>
#include <memory>

namespace inet::detail {

enum class Kind { Session, Connection, Search, File };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const Kind kind;
    Handle handle = Handle::None;
    Handle parent = Handle::None;
    QList<Handle> children;
    bool closed = false; // set by InternetCloseHandle, on the object and all it holds
};

// One table for the process, as the platform's handles are; used from one thread.
class HandleTable {
public:
    // Gives the object a new handle, held by `parent` (None for a session).
    Handle add(std::shared_ptr<Object> object, Handle parent);
    // The live object of a handle and kind; null with 6 (unknown) or 12018 (other kind).
    std::shared_ptr<Object> find(Handle handle, Kind kind) const;
    std::shared_ptr<Object> find(Handle handle) const;
    // Marks the object and all it holds closed and forgets their handles.
    void close(Handle handle);

private:
    QHash<quintptr, std::shared_ptr<Object>> objects_;
    quintptr next_ = 1;
};

HandleTable& handles();

template <class T>
std::shared_ptr<T> findAs(Handle handle, Kind kind)
{
    return std::static_pointer_cast<T>(handles().find(handle, kind));
}

} // namespace inet::detail
