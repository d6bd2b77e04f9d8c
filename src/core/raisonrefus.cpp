// The reason of a refused write, from the system's error and the state of the file and folder.
#include "core/raisonrefus.h"

#include "winapi/workfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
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

// Whether the file carries an ACL or extended attributes, but for the label a system that keeps
// them gives every file (which its copy gets as well).
bool porteAttributs(const QByteArray& nom)
{
    QByteArray noms(4096, Qt::Uninitialized);
    const ssize_t n = ::listxattr(nom.constData(), noms.data(), size_t(noms.size()));
    if (n < 0)
        return errno == ERANGE;
    for (const QByteArray& attribut : noms.left(n).split('\0'))
        if (!attribut.isEmpty() && attribut != "security.selinux")
            return true;
    return false;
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
    const QString parent = QFileInfo(chemin).absolutePath();
    const std::optional<mode_t> dossier = mode(parent);
    if (dossier && (*dossier & 0222) == 0)
        return texte("dossier en lecture seule", "read-only folder");
    // The file carries an ACL or attributes, and it and its folder may be written, its copy
    // taking its place (in a folder with the sticky bit, only the file's owner replaces it):
    // what it carries could not be given to its copy.
    struct stat st {}, dir {};
    const bool remplacable = ::stat(nom.constData(), &st) == 0 && ::stat(QFile::encodeName(parent).constData(), &dir) == 0
                             && ::access(QFile::encodeName(parent).constData(), W_OK) == 0
                             && (!(dir.st_mode & S_ISVTX) || st.st_uid == ::geteuid() || dir.st_uid == ::geteuid()
                                 || ::geteuid() == 0);
    if (remplacable && porteAttributs(nom))
        return texte("un attribut ou un droit du fichier ne peut être gardé", "the file carries an attribute or a right this write cannot keep");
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
    case ELOOP:
        if (winapi::leadsThroughAnotherUsersLink(chemin))
            return texte("lien symbolique d'un autre usager", "another user's symbolic link");
        return QString::fromLocal8Bit(std::strerror(erreur));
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
