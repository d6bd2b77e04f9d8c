// The product line's report libraries (stand-ins for LoadLibrary, FreeLibrary and a call
// bound by name): a shared library loaded by its absolute path with dlopen, never through
// the system's search path, and freed when its owner goes. The entry point ImprimerRapport
// and the call that hands it the record's image and the text buffer.
#pragma once

#include "external/enrrapport.h"

#include <QString>
#include <cstdint>

namespace ext {

class Bibliotheque {
public:
    Bibliotheque() = default;
    // Loads the file; a relative path, a missing file or a refused load leaves it unloaded
    // with the reason in erreur().
    explicit Bibliotheque(const QString& cheminAbsolu);
    ~Bibliotheque();
    Bibliotheque(Bibliotheque&& autre) noexcept;
    Bibliotheque& operator=(Bibliotheque&& autre) noexcept;
    Bibliotheque(const Bibliotheque&) = delete;
    Bibliotheque& operator=(const Bibliotheque&) = delete;

    // The library that the process already holds under that absolute path, without loading
    // it (unloaded when the process does not hold it).
    static Bibliotheque dejaChargee(const QString& cheminAbsolu);

    bool chargee() const { return handle_ != nullptr; }
    QString erreur() const { return erreur_; }
    // The exported symbol, or nullptr.
    void* symbole(const char* nom) const;
    // Frees the library now (nothing when unloaded).
    void liberer();

private:
    void* handle_ = nullptr;
    QString erreur_;
};

// ImprimerRapport: the record's 204-byte image, the switch, a NUL-terminated Windows-1252
// text the library may overwrite in place; the report's duration in seconds.
using ImprimerRapportFn = int32_t (*)(char* enregistrement, int32_t indicateur, char* texte);
inline constexpr const char* kImprimerRapport = "ImprimerRapport";

// Calls the entry point with the record turned into its image and the text into its buffer,
// then reads both back into `enr` and `texte`; the entry point's result.
int32_t imprimerRapport(ImprimerRapportFn fonction, EnrRapport& enr, int32_t indicateur, QString& texte);

} // namespace ext
