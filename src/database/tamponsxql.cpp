// The record buffers of the embedded engine.
#include "database/tamponsxql.h"

#include "winapi/codepage.h"

#include <QtEndian>

namespace vora {

// Converts records to and from the engine's bytes: a little-endian 16-bit length, so 300 becomes
// 2C 01, then Windows-1252 text.
template <int N>
QByteArray EnregistrementXQL<N>::versAnsi() const
{
    QByteArray octets(2, '\0');
    qToLittleEndian<qint16>(Longueur, octets.data());
    octets += winapi::toWindows1252(Donnees.texte());
    return octets;
}

template <int N>
void EnregistrementXQL<N>::depuisAnsi(const QByteArray& octets)
{
    Longueur = octets.size() >= 2 ? qFromLittleEndian<qint16>(octets.constData()) : 0;
    Donnees = winapi::fromWindows1252(octets.mid(2, N));
}

// The template bodies are visible in this unit alone, so each size used elsewhere needs its line
// here to link.
template struct EnregistrementXQL<1024>;
template struct EnregistrementXQL<4096>;
template struct EnregistrementXQL<25000>;

TamponsXQL& tamponsXQL()
{
    static TamponsXQL t;
    return t;
}

} // namespace vora
