// The export's writers and the dialogs' file steps.
#include "gridprint/fichierexport.h"

#include "core/catalogue.h"
#include "core/fichiers.h"
#include "core/message.h"
#include "runtime/msgbox.h"
#include "winapi/codepage.h"

#include <algorithm>

namespace vora {

namespace {

// Lines are written to the file in blocks of about this size.
constexpr qsizetype kTailleBloc = 64 * 1024;

// The Windows-1252 code of a character, or -1.
int codeFichier(QChar c)
{
    const char16_t u = c.unicode();
    // Latin-1 below 0x80 and from 0xA0 is Windows-1252 as it is; look the rest up.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    return winapi::windows1252Code(c);
}

} // namespace

// An empty path is not tried at all: the file stays closed, Ouvert() answers False and EcrireLigne
// fails from the first line.
FichierExport::FichierExport(const QString& chemin) : fichier_(chemin)
{
    // The extra 1024 bytes leave room for the line that carries the buffer past the block size, so
    // an ordinary line forces no reallocation.
    tampon_.reserve(kTailleBloc + 1024);
    if (!chemin.isEmpty())
        fichier_.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

// The result of Fermer is lost here, so a caller that must know whether the last block was written
// calls Terminer or Fermer itself first.
FichierExport::~FichierExport()
{
    Fermer();
}

bool FichierExport::Ecrivable(QStringView texte) const
{
    return std::all_of(texte.begin(), texte.end(), [](QChar c) { return codeFichier(c) >= 0; });
}

bool FichierExport::EcrireLigne(QStringView ligne)
{
    if (erreur_ || !fichier_.isOpen())
        return false;
    const qsizetype debut = tampon_.size();
    tampon_.resize(debut + ligne.size() + 2);
    // Taken after the resize, which may move the buffer; the two extra bytes are for CR LF.
    char* d = tampon_.data() + debut;
    for (const QChar c : ligne) {
        const int code = codeFichier(c);
        *d++ = code < 0 ? '?' : static_cast<char>(code);
    }
    *d++ = '\r';
    *d = '\n';
    // True may only mean that the line is in the buffer: a disk error shows at the next full block
    // or in Terminer.
    return tampon_.size() < kTailleBloc || xVider();
}

bool FichierExport::xVider()
{
    if (erreur_)
        return false;
    if (!tampon_.isEmpty()) {
        // The flush pushes out QFile's own buffer too, so that a failure shows here and not at the
        // close.
        if (fichier_.write(tampon_) != tampon_.size() || !fichier_.flush())
            erreur_ = true;
        tampon_.resize(0);
    }
    return !erreur_;
}

bool FichierExport::Terminer()
{
    return fichier_.isOpen() && xVider();
}

bool FichierExport::Fermer()
{
    if (!fichier_.isOpen())
        return !erreur_;
    const bool ok = xVider();
    fichier_.close();
    return ok;
}

bool PressePapiersExport::EcrireLigne(QStringView ligne)
{
    tampon_ += ligne;
    tampon_ += QLatin1String("\r\n");
    return true;
}

std::unique_ptr<FichierExport> xOuvrirFichierExport(const QString& nomFichier)
{
    if (LIB_FichierExiste(nomFichier.trimmed()) && LIB_Message(EntLib(716), 7) != rt::vbYes)
        return nullptr;
    auto fichier = std::make_unique<FichierExport>(nomFichier);
    if (!fichier->Ouvert()) {
        LIB_Message(EntLib(2701), 6);
        return nullptr;
    }
    return fichier;
}

bool ExporterVersFichier(SourceExport& source, const OptionsExport& options, FichierExport& fichier,
                         bool& FinTraitement)
{
    if (ExporterGrille(source, options, fichier, FinTraitement)) {
        if (fichier.ValeursRemplacees() > 0)
            LIB_Message(EntLib(kTexteValeursRemplacees) + u' ' + QString::number(fichier.ValeursRemplacees()), 6);
        return true;
    }
    // After a write error xVider returns at once, so this closes without trying the remaining
    // block again, and the file is released before the message waits for the user.
    fichier.Fermer();
    LIB_Message(EntLib(2078) + u' ' + fichier.Chemin(), 6);
    return false;
}

} // namespace vora
