// Where the installed library's programs and data lie, from the loaded library's own file.
#include "core/installation.h"

#include "winapi/paths.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace vora {

namespace {

// The folder of the shared library this unit is part of ("" in a program linked statically
// with it, whose folder is no installation's).
QString dossierBibliotheque()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&xLIB_RepertoireInstalle), &info) == 0 || info.dli_fname == nullptr)
        return {};
    const QFileInfo fichier(QString::fromLocal8Bit(info.dli_fname));
    return fichier.fileName().startsWith(QLatin1String("libvora")) ? fichier.canonicalPath() : QString();
}

} // namespace

QString xLIB_RepertoireInstalle()
{
    // The install rules put the programs and data in "vora" beside the library; the build
    // folder has no such folder.
    const QString bibliotheque = dossierBibliotheque();
    if (bibliotheque.isEmpty())
        return {};
    const QFileInfo installe(bibliotheque + QStringLiteral("/vora"));
    return installe.isDir() ? installe.canonicalFilePath() + u'/' : QString();
}

QString xLIB_CheminInstalle(const QString& nom)
{
    const QString dossier = xLIB_RepertoireInstalle();
    if (dossier.isEmpty() || nom.isEmpty())
        return {};
    const QFileInfo fichier(winapi::resolveCase(dossier + nom));
    return fichier.exists() && !fichier.isDir() ? fichier.filePath() : QString();
}

QString xLIB_CheminProgramme(const QString& dossier, const QString& nom)
{
    const QFileInfo aCote(winapi::resolveCase(winapi::toUnixSeparators(dossier + nom)));
    return aCote.exists() && !aCote.isDir() ? aCote.filePath() : xLIB_CheminInstalle(nom);
}

} // namespace vora
