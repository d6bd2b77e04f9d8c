// The App object.
#include "runtime/app.h"

#include "runtime/reset.h"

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
    return title_ ? *title_ : exeName();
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

InstanceLock::InstanceLock(const QString& name)
    : lock_(QDir(QDir::tempPath()).filePath(name + QStringLiteral(".instance.lock")))
{
    // A lock left by a process that died is taken over (QLockFile checks the holder's pid).
    lock_.setStaleLockTime(0);
    owned_ = lock_.tryLock(0);
}

} // namespace rt
