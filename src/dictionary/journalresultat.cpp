// The result journal's file, held by the job that writes it.
#include "dictionary/journalresultat.h"

#include "winapi/codepage.h"
#include "winapi/paths.h"
#include "winapi/rewriteturn.h"
#include "winapi/workfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <unistd.h>

namespace vora {
namespace {

// The n-th name of the journal `chemin`: itself, then "<name> (n).<ext>".
QString nomNumero(const QString& chemin, int n)
{
    if (n == 1)
        return chemin;
    const QFileInfo f(chemin);
    const QString numero = QStringLiteral(" (") + QString::number(n) + u')';
    const QString dossier = chemin.left(chemin.size() - f.fileName().size());
    return f.suffix().isEmpty() ? chemin + numero
                                : dossier + f.completeBaseName() + numero + u'.' + f.suffix();
}

// How many names are tried before the journal is refused: more jobs than run at once.
constexpr int kNomsEssayes = 100;

} // namespace

JournalResultat::JournalResultat() = default;

JournalResultat::~JournalResultat()
{
    fermer();
}

bool JournalResultat::ouvrir(const QString& chemin)
{
    fermer();
    const QString voulu = winapi::finalPath(winapi::resolveCase(winapi::toUnixSeparators(chemin)));
    for (int n = 1; n <= kNomsEssayes; ++n) {
        const QString nom = nomNumero(voulu, n);
        const QByteArray octets = QFile::encodeName(nom);
        // Held by this job, tried once: a journal another running job holds is left to it.
        winapi::Fd fd = winapi::lockInTurn(octets, std::chrono::milliseconds(0), [&octets] {
            return winapi::Fd(::open(octets.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0666));
        });
        if (!fd.ok() && errno == EBUSY)
            continue;
        auto f = std::make_unique<QFile>(nom);
        if (!fd.ok() || ::ftruncate(fd.get(), 0) != 0 || !f->open(fd.get(), QIODevice::WriteOnly, QFileDevice::DontCloseHandle))
            return false;
        verrou_ = std::move(fd);
        fichier_ = std::move(f);
        chemin_ = nom;
        return true;
    }
    return false;
}

bool JournalResultat::ecrire(const QString& ligne)
{
    if (!fichier_)
        return false;
    const QByteArray octets = winapi::toWindows1252(ligne) + "\r\n";
    return fichier_->write(octets) == octets.size() && fichier_->flush();
}

void JournalResultat::fermer()
{
    if (fichier_)
        fichier_->close();
    fichier_.reset();
    verrou_.close();
}

} // namespace vora
