// The App object.
#include "runtime/app.h"

#include "runtime/reset.h"
#include "winapi/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QVersionNumber>

namespace rt {

AppObject& App()
{
    static AppObject app;
    return app;
}

namespace {
[[maybe_unused]] const bool remis = registerReset([] { App().reset(); });
} // namespace

void AppObject::reset()
{
    std::unique_ptr<InstanceLock> garde = std::move(instance_);
    *this = AppObject();
    instance_ = std::move(garde);
}

QString AppObject::title() const
{
    return titleSet_ ? title_ : exeName();
}

QString AppObject::path() const
{
    return path_.isEmpty() ? QDir::cleanPath(QCoreApplication::applicationDirPath()) : path_;
}

QString AppObject::exeName() const
{
    return exeName_.isEmpty() ? QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName() : exeName_;
}

bool AppObject::prevInstance()
{
    if (prevInstance_)
        return *prevInstance_;
    if (!instance_)
        instance_ = std::make_unique<InstanceLock>(exeName());
    return instance_->previousInstance();
}

int16_t AppObject::major() const
{
    return versionSet_ ? major_ : int16_t(QVersionNumber::fromString(QCoreApplication::applicationVersion()).majorVersion());
}

int16_t AppObject::minor() const
{
    return versionSet_ ? minor_ : int16_t(QVersionNumber::fromString(QCoreApplication::applicationVersion()).minorVersion());
}

int16_t AppObject::revision() const
{
    return versionSet_ ? revision_ : int16_t(QVersionNumber::fromString(QCoreApplication::applicationVersion()).microVersion());
}

void AppObject::setVersion(int16_t major, int16_t minor, int16_t revision)
{
    versionSet_ = true;
    major_ = major;
    minor_ = minor;
    revision_ = revision;
}

namespace {

// Each user's copies count apart, and all of one user's meet, however each was started: the
// lock is in the user's one runtime folder.
QString instanceLockPath(const QString& name)
{
    const QString folder = winapi::userRuntimeDirectory();
    return folder.isEmpty() ? QString() : QDir(folder).filePath(name + QStringLiteral(".instance.lock"));
}

} // namespace

InstanceLock::InstanceLock(const QString& name) : lock_(instanceLockPath(name))
{
    // A lock left by a process that died is taken over (QLockFile checks the holder's pid).
    lock_.setStaleLockTime(0);
    // Without a folder of the user's own, no copy can see another: each counts as the first.
    owned_ = lock_.fileName().isEmpty() || lock_.tryLock(0);
}

} // namespace rt
