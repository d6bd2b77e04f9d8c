// The application object, filled from QCoreApplication; the previous-instance flag comes from
// a lock file per executable name in the temporary folder, held for the whole process.
#include "core/application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <limits>
#include <memory>

namespace vora {
namespace {

bool autreInstance(const QString& nomExe)
{
    static std::unique_ptr<QLockFile> verrou;
    verrou = std::make_unique<QLockFile>(QDir::temp().filePath(nomExe + QStringLiteral(".instance.lock")));
    // A lock left by a program that died is taken over; a live one never goes stale.
    verrou->setStaleLockTime(std::numeric_limits<int>::max());
    return !verrou->tryLock(0);
}

ProprietesApplication lireApplication()
{
    ProprietesApplication a;
    const QFileInfo exe(QCoreApplication::applicationFilePath());
    a.EXEName = exe.completeBaseName();
    a.Path = exe.absolutePath();
    a.Title = a.EXEName;
    a.PrevInstance = !a.EXEName.isEmpty() && autreInstance(a.EXEName);
    return a;
}

} // namespace

ProprietesApplication& app()
{
    static ProprietesApplication a = lireApplication();
    return a;
}

} // namespace vora
