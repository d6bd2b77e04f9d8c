// The reason of a refused write, from the system's error and the state of the file and folder.
#include "core/raisonrefus.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace vora {
namespace {

QString texte(const char* francais, const char* anglais)
{
    return QString::fromUtf8(francais) + QStringLiteral(" / ") + QString::fromUtf8(anglais);
}

// The mode of what `chemin` names, if anything.
std::optional<mode_t> mode(const QString& chemin)
{
    struct stat st {};
    if (::stat(QFile::encodeName(chemin).constData(), &st) != 0)
        return std::nullopt;
    return st.st_mode;
}

// A right refused: the file's own, when it is there and cannot be written, else its folder's.
// Read-only is said of what nobody may write; else the user is not among its writers.
QString droitRefuse(const QString& chemin)
{
    const QByteArray nom = QFile::encodeName(chemin);
    const std::optional<mode_t> fichier = mode(chemin);
    if (fichier && (*fichier & 0222) == 0)
        return texte("fichier en lecture seule", "read-only file");
    if (fichier && ::access(nom.constData(), W_OK) != 0)
        return texte("pas le droit d'écrire ce fichier", "no right to write this file");
    const std::optional<mode_t> dossier = mode(QFileInfo(chemin).absolutePath());
    if (dossier && (*dossier & 0222) == 0)
        return texte("dossier en lecture seule", "read-only folder");
    return texte("pas le droit d'écrire dans ce dossier", "no right to write in this folder");
}

} // namespace

QString xLIB_RaisonRefusEcriture(const QString& chemin, int erreur)
{
    switch (erreur) {
    case EBUSY:
        return texte("fichier utilisé par un autre programme", "file in use by another program");
    case EACCES:
    case EPERM:
        return droitRefuse(chemin);
    case EROFS:
        return texte("disque en lecture seule", "read-only file system");
    case ENOLCK:
    case EOPNOTSUPP:
    case ENOSYS:
        return texte("pas de verrous sur ce système de fichiers", "no locks on this file system");
    case ENOSPC:
    case EDQUOT:
        return texte("disque plein", "disk full");
    case ENOENT:
    case ENOTDIR:
        return texte("dossier introuvable", "folder not found");
    default:
        return QString::fromLocal8Bit(std::strerror(erreur));
    }
}

} // namespace vora
