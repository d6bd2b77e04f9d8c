// VORGRI32.DLL, the report library of the product line, as a shared library of our own. Its
// ImprimerRapport makes the report inside the program that loaded it, as the product line's
// library does through the engine session and the print engine it shares with the program:
// it calls the program's vora_rapport_imprimer (found by name among the program's exported
// symbols), which reads the report through the session the record names and prints it in the
// preview or into a PDF file. It returns the duration in seconds, or -1 when the report could
// not be made (or no program offers to make it). It writes nothing beside itself and leaves
// the caller's text as it is.
//
// For the tests only, VORA_TRACE_RAPPORTS names a folder where it keeps what it received
// (VORGRI32.REC: the record's 204-byte image, the switch as 4 little-endian bytes, then the
// text up to its NUL); it then answers the text in capitals, so that the text's way back to
// the caller shows.
#include <QtEndian>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

namespace {

using ServiceRapport = int32_t (*)(const char* enregistrement, int32_t indicateur, const char* texte);

// The tests' folder, or nullptr.
const char* dossierTrace()
{
    const char* dossier = std::getenv("VORA_TRACE_RAPPORTS");
    return dossier && *dossier ? dossier : nullptr;
}

void noterAppel(const char* dossier, const char* enregistrement, int32_t indicateur, const char* texte)
{
    const std::string chemin = std::string(dossier) + "/VORGRI32.REC";
    std::FILE* f = std::fopen(chemin.c_str(), "wb");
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
    const char* trace = dossierTrace();
    if (trace)
        noterAppel(trace, enregistrement, indicateur, texte);
    const auto service = reinterpret_cast<ServiceRapport>(dlsym(RTLD_DEFAULT, "vora_rapport_imprimer"));
    const int32_t duree = service ? service(enregistrement, indicateur, texte) : -1;
    if (trace)
        for (char* c = texte; *c; ++c)
            if (*c >= 'a' && *c <= 'z')
                *c = static_cast<char>(*c - 'a' + 'A');
    return duree;
}
