// RC4 and Base64.
#include "core/chiffrer.h"

#include "winapi/codepage.h"

#include <array>
#include <numeric>
#include <utility>

namespace vora {
namespace {

// Turns a text into printable cipher text: LIB_Chiffrer converts text and key to Windows-1252
// bytes, XORs the text with the RC4 keystream and encodes the result in Base64. No state outlives
// a call, so equal text and key give equal output.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

} // namespace

QByteArray xLIB_RC4(const QByteArray& donnees, const QByteArray& cle)
{
    // The key schedule takes an index modulo the key's length, so an empty key must leave first.
    if (cle.isEmpty())
        return {};
    std::array<uint8_t, 256> s{};
    std::iota(s.begin(), s.end(), 0);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<uint8_t>(cle[i % cle.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(donnees.size(), '\0');
    int i = 0, j = 0;
    for (qsizetype k = 0; k < donnees.size(); ++k) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        // XOR undoes itself: a second pass with the same key restores the input.
        out[k] = static_cast<char>(static_cast<uint8_t>(donnees[k]) ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

QString xLIB_Base64Car(int16_t valeur)
{
    if (valeur < 0 || valeur > 63)
        return {};
    return QString(QLatin1Char(kAlphabet[valeur]));
}

QString xLIB_Base64(const QByteArray& donnees)
{
    QString out;
    for (qsizetype k = 0; k < donnees.size(); k += 3) {
        const int n = static_cast<int>(std::min<qsizetype>(3, donnees.size() - k));
        uint32_t groupe = 0;
        for (int b = 0; b < 3; ++b)
            groupe = (groupe << 8) | (b < n ? static_cast<uint8_t>(donnees[k + b]) : 0u);
        // A group of n bytes gives n + 1 characters, then padding: the single byte 0x41 gives
        // indexes 16 and 16, so "QQ==".
        for (int c = 0; c < 4; ++c)
            out += c <= n ? xLIB_Base64Car(static_cast<int16_t>((groupe >> (18 - 6 * c)) & 0x3F)) : QStringLiteral("=");
    }
    return out;
}

QString LIB_Chiffrer(const QString& texte, const QString& cle, bool enClair)
{
    if (texte.isEmpty() || enClair)
        return texte;
    if (cle.isEmpty())
        return {};
    return xLIB_Base64(xLIB_RC4(winapi::toWindows1252(texte), winapi::toWindows1252(cle)));
}

} // namespace vora
