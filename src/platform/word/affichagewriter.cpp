// Whether Writer has a screen and windows to show a letter with.
#include "word/affichagewriter.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace word {

bool ecranDisponible()
{
    const QString plateforme = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (plateforme.startsWith(u"offscreen") || plateforme.startsWith(u"minimal"))
        return false;
    return qEnvironmentVariableIsSet("DISPLAY") || qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

QString dossierWriter()
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // /usr/bin/soffice is a link into the program folder.
    if (!soffice.isEmpty())
        return QFileInfo(QFileInfo(soffice).canonicalFilePath()).absolutePath();
    return QStringLiteral("/usr/lib/libreoffice/program");
}

bool writerAvecFenetres(const QString& dossier)
{
    return !QDir(dossier).entryList({QStringLiteral("libvclplug_*")}, QDir::Files).isEmpty();
}

} // namespace word
