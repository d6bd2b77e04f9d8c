// The texts a recordset's fields give, written one after the other into a shared buffer: each
// is a QString over its own part of the buffer and holds a reference to the whole, so that a
// text read costs no allocation of its own (a read gives two texts a row: its characters and
// its decimals). Each text ends with the character 0 as every QString does.
//   A text changed while the buffer is still shared is copied first, as any shared QString is;
//   the last one holding a buffer that no longer takes texts may change in place. A kept text
//   keeps its buffer (Block characters at most) alive; a text longer than a quarter of a buffer
//   gets one of its own, of its size.
//   A buffer is made with a reference for every text it can take, which each text takes over:
//   no atomic count is touched for a text read (those left go back at once when the buffer
//   takes no more texts).
#pragma once

#include <QString>

namespace ado {

class TextArena {
public:
    // Characters a buffer holds; 0: every text has a buffer of its own.
    explicit TextArena(qsizetype block = 4096) : block_(block), longest_(block / 4) {}
    ~TextArena() { releaseReserve(); }
    TextArena(const TextArena&) = delete;
    TextArena& operator=(const TextArena&) = delete;

    // Room for `length` characters, to be written before take.
    char16_t* room(qsizetype length)
    {
        // Inline: this runs for every text read.
        if (length < longest_ && used_ + length < capacity_) {
            if (own_.d_ptr())
                own_ = {}; // a room never taken
            return shared_.data() + used_;
        }
        return newRoom(length);
    }
    // The text of the first `written` characters (at most the length asked) of the last room.
    QString take(qsizetype written)
    {
        if (own_.d_ptr())
            return takeOwn(written);
        // A reference to the buffer (one of those it was made with), over the part just
        // written: the buffer is never written where a text stands, so sharing it is safe
        // however many texts hold it.
        char16_t* const at = shared_.data() + used_;
        at[written] = u'\0';
        used_ += written + 1;
        --reserve_;
        return QString(QString::DataPointer(shared_.d_ptr(), at, written));
    }

private:
    char16_t* newRoom(qsizetype length);
    QString takeOwn(qsizetype written);
    // Gives back the references of the texts the buffer did not take.
    void releaseReserve();

    qsizetype block_;
    qsizetype longest_;           // the longest text with room in the buffer, terminator included
    QString::DataPointer shared_; // the buffer texts are written into
    qsizetype capacity_ = 0;      // its characters
    qsizetype used_ = 0;          // its characters taken, terminators included
    int reserve_ = 0;             // its references made for texts not taken yet
    QString::DataPointer own_;    // the buffer of a long text, until it is taken
};

} // namespace ado
