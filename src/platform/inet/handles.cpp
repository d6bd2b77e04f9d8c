// The handle table: lookup with the platform's error numbers, closing down the tree.
#include "inet/handles.h"

namespace inet::detail {

HandleTable& handles()
{
    static HandleTable table;
    return table;
}

Handle HandleTable::add(std::shared_ptr<Object> object, Handle parent)
{
    const Handle handle{next_++};
    object->handle = handle;
    object->parent = parent;
    if (const auto holder = objects_.value(quintptr(parent)))
        holder->children.append(handle);
    objects_.insert(quintptr(handle), std::move(object));
    return handle;
}

std::shared_ptr<Object> HandleTable::find(Handle handle) const
{
    auto object = objects_.value(quintptr(handle));
    if (!object)
        SetLastError(err::InvalidHandle);
    return object;
}

std::shared_ptr<Object> HandleTable::find(Handle handle, Kind kind) const
{
    auto object = find(handle);
    if (object && object->kind != kind) {
        SetLastError(err::InternetIncorrectHandleType);
        return nullptr;
    }
    return object;
}

void HandleTable::close(Handle handle)
{
    const auto object = objects_.take(quintptr(handle));
    if (!object)
        return;
    object->closed = true;
    if (const auto holder = objects_.value(quintptr(object->parent)))
        holder->children.removeOne(handle);
    // The object itself goes when `object` does, unless a running call still holds it.
    const QList<Handle> children = object->children;
    for (const Handle child : children)
        close(child);
}

} // namespace inet::detail
