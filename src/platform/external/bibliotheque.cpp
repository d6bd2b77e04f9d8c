// Shared libraries by absolute path, and the call of ImprimerRapport.
#include "external/bibliotheque.h"

#include "winapi/codepage.h"

#include <QDir>
#include <dlfcn.h>
#include <utility>

namespace ext {

namespace {

// Opens shared libraries with dlopen and passes a report record through a C entry point. Both ways
// of opening go through ouvrir(), which gives a handle or a reason; the object then holds one
// reference, which moves with it and is closed once. A function taken from symbole() can be called
// only while the library stays loaded, so before liberer() or the destructor.
void* ouvrir(const QString& chemin, int mode, QString& erreur)
{
    // A bare name would go through the system's search path: only absolute paths load.
    if (!QDir::isAbsolutePath(chemin)) {
        erreur = QStringLiteral("chemin relatif : ") + chemin;
        return nullptr;
    }
    void* h = dlopen(QFile::encodeName(chemin).constData(), mode);
    if (!h) {
        const char* e = dlerror();
        erreur = e ? QString::fromLocal8Bit(e) : chemin;
    }
    return h;
}

} // namespace

Bibliotheque::Bibliotheque(const QString& cheminAbsolu)
{
    handle_ = ouvrir(cheminAbsolu, RTLD_NOW | RTLD_LOCAL, erreur_);
}

Bibliotheque Bibliotheque::dejaChargee(const QString& cheminAbsolu)
{
    Bibliotheque b;
    // RTLD_NOLOAD loads nothing, but a hit still adds a reference, which this object's dlclose
    // gives back.
    b.handle_ = ouvrir(cheminAbsolu, RTLD_NOW | RTLD_LOCAL | RTLD_NOLOAD, b.erreur_);
    return b;
}

Bibliotheque::~Bibliotheque()
{
    liberer();
}

Bibliotheque::Bibliotheque(Bibliotheque&& autre) noexcept
    : handle_(std::exchange(autre.handle_, nullptr)), erreur_(std::move(autre.erreur_))
{
}

Bibliotheque& Bibliotheque::operator=(Bibliotheque&& autre) noexcept
{
    if (this != &autre) {
        liberer();
        handle_ = std::exchange(autre.handle_, nullptr);
        erreur_ = std::move(autre.erreur_);
    }
    return *this;
}

void* Bibliotheque::symbole(const char* nom) const
{
    return handle_ ? dlsym(handle_, nom) : nullptr;
}

void Bibliotheque::liberer()
{
    if (handle_)
        dlclose(std::exchange(handle_, nullptr));
}

int32_t imprimerRapport(ImprimerRapportFn fonction, EnrRapport& enr, int32_t indicateur, QString& texte)
{
    QByteArray image = versImage(enr);
    // The buffer is sized by the incoming text: for "abc" the answer has 3 bytes before the NUL,
    // and no more are read back.
    QByteArray tampon = winapi::toWindows1252(texte);
    const int32_t resultat = fonction(image.data(), indicateur, tampon.data());
    enr = depuisImage(image);
    texte = winapi::fromWindows1252(tampon.constData(), qstrnlen(tampon.constData(), tampon.size()));
    return resultat;
}

} // namespace ext
