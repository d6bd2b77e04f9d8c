// Fuzzes the SMTP reply reader with any text a server may send, cut anywhere: no crash; once
// a prefix holds a whole reply, every longer text holds it too, with the same code; a code is at
// most three characters.
#include "network/textesmtp.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString recu = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString premier;
    bool vu = false;
    // The text as it arrives, piece by piece.
    for (qsizetype n = 0; n <= recu.size(); n += 1 + n / 8) {
        QString code;
        const bool complet = vora::reponseSmtpComplete(recu.left(n), code);
        if (complet && code.size() > 3)
            std::abort();
        if (vu && (!complet || code != premier))
            std::abort();
        if (complet && !vu) {
            vu = true;
            premier = code;
        }
    }
    return 0;
}
