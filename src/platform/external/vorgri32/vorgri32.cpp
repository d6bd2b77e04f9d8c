// VORGRI32.DLL, the report library of the product line, as a shared library of our own. Its
// ImprimerRapport makes the report inside the program that loaded it, as the product line's
// library does through the engine session and the print engine it shares with the program:
// it calls the program's vora_rapport_imprimer (found by name among the program's exported
// symbols), which reads the report through the session the record names and prints it in the
// preview or into a PDF file. It returns the duration in seconds, or -1 when the report could
// not be made (or no program offers to make it).
//
// For the tests of the record's image it also keeps what it received in VORGRI32.REC beside
// itself (the record's 204-byte image, the switch as 4 little-endian bytes, then the text up
// to its NUL), and answers the text in capitals in the caller's buffer.
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

using ServiceRapport = int32_t (*)(const char* enregistrement, int32_t indicateur, const char* texte);

std::string cheminRecord()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&cheminRecord), &info) == 0 || !info.dli_fname)
        return {};
    std::string chemin = info.dli_fname;
    const auto barre = chemin.rfind('/');
    return (barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1)) + "VORGRI32.REC";
}

void noterAppel(const char* enregistrement, int32_t indicateur, const char* texte)
{
    const std::string chemin = cheminRecord();
    std::FILE* f = chemin.empty() ? nullptr : std::fopen(chemin.c_str(), "wb");
    if (!f)
        return;
    unsigned char indic[4];
    qToLittleEndian<int32_t>(indicateur, indic);
    std::fwrite(enregistrement, 1, 204, f);
    std::fwrite(indic, 1, sizeof indic, f);
    std::fwrite(texte, 1, std::strlen(texte), f);
    std::fclose(f);
}

} // namespace

extern "C" __attribute__((visibility("default"))) int32_t ImprimerRapport(char* enregistrement, int32_t indicateur,
                                                                          char* texte)
{
    noterAppel(enregistrement, indicateur, texte);
    const auto service = reinterpret_cast<ServiceRapport>(dlsym(RTLD_DEFAULT, "vora_rapport_imprimer"));
    const int32_t duree = service ? service(enregistrement, indicateur, texte) : -1;
    for (char* c = texte; *c; ++c)
        if (*c >= 'a' && *c <= 'z')
            *c = static_cast<char>(*c - 'a' + 'A');
    return duree;
}
