// Fuzzes the settings-file reader and both writers' edits: any bytes must parse, and an entry
// written into them must read back.
#include "core/editionini.h"
#include "winapi/codepage.h"
#include "winapi/profile.h"

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Runs arbitrary bytes through two separate ways of editing a settings text, the IniText object
// and xLIB_EditerIni, and aborts when a rule on the result breaks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray octets(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    winapi::IniText ini = winapi::IniText::fromBytes(octets);
    (void)ini.value(QStringLiteral("VORAMENU"), QStringLiteral("Langue"));

    const QString section = QStringLiteral("Fz");
    const QString cle = QStringLiteral("cle");
    const QString valeur = QStringLiteral("valeur");
    ini.setValue(section, cle, valeur);
    // Parsed again from the written text, so the value must survive the output form and not just
    // sit in memory.
    const winapi::IniText relu(ini.toText());
    if (relu.value(section, cle) != valeur)
        std::abort();
    ini.setValue(section, cle, std::nullopt);
    ini.removeSection(section);

    QString contenu = winapi::decodeText(octets);
    vora::xLIB_EditerIni(contenu, section, cle, valeur);
    // The input may already hold blank lines, so the edit must also remove those it finds.
    if (contenu.contains(QStringLiteral("\r\n\r\n")))
        std::abort();
    return 0;
}
