// The library's small cipher: RC4 over the Windows-1252 codes of a text, then Base64.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vora {

// The enciphered text in Base64; the text unchanged when it is empty or `enClair` is set.
// An empty key gives an empty text (there is no cipher without a key).
QString LIB_Chiffrer(const QString& texte, const QString& cle, bool enClair);

// RC4 of the bytes under the key's bytes (the key holds at least one byte).
QByteArray xLIB_RC4(const QByteArray& donnees, const QByteArray& cle);

// Standard Base64 (RFC 4648) with "=" padding.
QString xLIB_Base64(const QByteArray& donnees);

// The Base64 character of a 6-bit value; an empty text for -1 (or any value outside 0-63).
QString xLIB_Base64Car(int16_t valeur);

} // namespace vora
