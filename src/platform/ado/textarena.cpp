// Texts written into shared buffers, each a QString over its own part: the buffers' making.
#include "ado/textarena.h"

namespace ado {

char16_t* TextArena::newRoom(qsizetype length)
{
    const qsizetype need = length + 1; // its terminator
    if (need > longest_) {
        own_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(need));
        Q_CHECK_PTR(own_.data());
        return own_.data();
    }
    // Texts still held keep the full buffer alive; it takes no more.
    own_ = {};
    releaseReserve();
    shared_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(block_));
    Q_CHECK_PTR(shared_.data());
    used_ = 0;
    capacity_ = shared_.constAllocatedCapacity();
    // Every text takes one character at least (its terminator): a reference for each, counted
    // while no one else holds the buffer.
    reserve_ = int(capacity_);
    shared_.d_ptr()->ref_.storeRelaxed(1 + reserve_);
    return shared_.data();
}

void TextArena::releaseReserve()
{
    // The buffer itself still holds its own reference: the count cannot reach 0 here.
    if (reserve_ > 0)
        shared_.d_ptr()->ref_.fetchAndAddRelease(-reserve_);
    reserve_ = 0;
}

QString TextArena::takeOwn(qsizetype written)
{
    own_.size = written;
    own_.data()[written] = u'\0';
    return QString(std::move(own_));
}

} // namespace ado
