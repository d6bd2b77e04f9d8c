// VB's App object: what the program knows of itself. Title, version and the other texts
// start from the QCoreApplication's name and version and may be set by the program.
// PrevInstance is True when another process of the same program (by EXEName) ran first on
// this machine for this user; it is decided once, by an instance lock in a folder of the user's.
// Path, EXEName and PrevInstance may be set too (tests, a program started from elsewhere).
// Left out: LogMode and event logging, OLE request settings, hInstance.
#pragma once

#include <QLockFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

namespace rt {

class AppObject {
public:
    QString title() const;
    // Until the program sets one (an empty title included), the title is EXEName.
    void setTitle(const QString& title)
    {
        title_ = title;
        titleSet_ = true;
    }
    // The program's folder, without a trailing separator.
    QString path() const;
    void setPath(const QString& path) { path_ = path; }
    // The program's file name without folder or extension.
    QString exeName() const;
    void setExeName(const QString& name) { exeName_ = name; }
    bool prevInstance();
    void setPrevInstance(bool previous) { prevInstance_ = previous; }

    int16_t major() const;
    int16_t minor() const;
    int16_t revision() const;
    void setVersion(int16_t major, int16_t minor, int16_t revision);

    QString companyName, productName, fileDescription, legalCopyright, comments;
    // The help file that F1 opens.
    QString helpFile;

    // Back to the object as the program starts (an instance lock once taken stays taken).
    void reset();

private:
    // A flag beside the text rather than an optional: the sanitizer build's compiler takes the
    // optional's move in reset() for a read of an uninitialised text.
    QString title_;
    bool titleSet_ = false;
    QString path_, exeName_;
    std::optional<bool> prevInstance_;
    bool versionSet_ = false;
    int16_t major_ = 0, minor_ = 0, revision_ = 0;
    std::unique_ptr<class InstanceLock> instance_;
};

AppObject& App();

// One instance of a program for a user: the user's first holder of the lock named `name`
// (winapi::userRuntimeDirectory) owns it until it goes (or its process dies); the user's later
// ones see a previous instance, however each was started, another user's do not.
class InstanceLock {
public:
    explicit InstanceLock(const QString& name);
    bool previousInstance() const { return !owned_; }

private:
    QLockFile lock_;
    bool owned_;
};

} // namespace rt
