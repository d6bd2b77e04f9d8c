// The record buffers exchanged with the embedded XQL engine (src/platform/xql): reads of
// variable-length records use the largest; inserts and updates hand the engine their record's
// own bytes, refused past the largest.
#pragma once

#include "core/textefixe.h"

#include <QByteArray>
#include <cstdint>

namespace vora {

// A record exchanged with the engine: its length in bytes, then N characters.
template <int N>
struct EnregistrementXQL {
    int16_t Longueur = 0;
    TexteFixe<N> Donnees;

    // The engine's form: the length as two binary bytes, then one Windows-1252 byte per
    // character (2 + N bytes).
    QByteArray versAnsi() const;
    // Takes the engine's form back; bytes missing at the end read as blanks.
    void depuisAnsi(const QByteArray& octets);
};

// The three module-level buffers.
struct TamponsXQL {
    EnregistrementXQL<1024> EnrXQL1024;
    EnregistrementXQL<4096> EnrXQL4096;
    EnregistrementXQL<25000> EnrXQL25000;
};
TamponsXQL& tamponsXQL();

} // namespace vora
