// Texts written into shared buffers, each a QString over its own part: the buffers' making.
#include "ado/textarena.h"

namespace ado {

char16_t* TextArena::newRoom(qsizetype length)
{
    const qsizetype need = length + 1; // its terminator
    if (need > block_ / 4) {
        own_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(need));
        Q_CHECK_PTR(own_.data());
        return own_.data();
    }
    // Texts still held keep the full buffer alive; it takes no more.
    own_ = {};
    shared_ = QString::DataPointer(QTypedArrayData<char16_t>::allocate(block_));
    Q_CHECK_PTR(shared_.data());
    used_ = 0;
    return shared_.data();
}

QString TextArena::takeOwn(qsizetype written)
{
    own_.size = written;
    own_.data()[written] = u'\0';
    return QString(std::move(own_));
}

} // namespace ado
