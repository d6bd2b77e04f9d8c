// VORGRI32.DLL, the report library of the product line, as a shared library of our own. Its
// ImprimerRapport records what it received in VORGRI32.REC beside itself (the record's
// 204-byte image, the switch as 4 little-endian bytes, then the text up to its NUL), answers
// the text in capitals in the caller's buffer, and returns the time it took in seconds.
#include <QtEndian>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

std::string cheminRecord()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&cheminRecord), &info) == 0 || !info.dli_fname)
        return {};
    std::string chemin = info.dli_fname;
    const auto barre = chemin.rfind('/');
    return (barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1)) + "VORGRI32.REC";
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ImprimerRapport(char* enregistrement, int32_t indicateur,
                                                                          char* texte)
{
    const auto debut = std::chrono::steady_clock::now();
    const std::string chemin = cheminRecord();
    if (std::FILE* f = chemin.empty() ? nullptr : std::fopen(chemin.c_str(), "wb")) {
        unsigned char indic[4];
        qToLittleEndian<int32_t>(indicateur, indic);
        std::fwrite(enregistrement, 1, 204, f);
        std::fwrite(indic, 1, sizeof indic, f);
        std::fwrite(texte, 1, std::strlen(texte), f);
        std::fclose(f);
    }
    for (char* c = texte; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');
    return static_cast<int32_t>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - debut).count());
}
