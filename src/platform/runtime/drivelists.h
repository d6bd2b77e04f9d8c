// DriveListBox and DirListBox: the drive and folder lists of a path chooser.
//
// Linux has no drive letters: the "drives" are the root "/" and the mounted volumes, each
// named by its mount point. A path belongs to the drive whose mount point is the longest
// start of it. The list of drives comes from a replaceable provider (tests give their own).
//
// DirListBox shows the open folders from the root down to Path, then Path's sub-folders
// (hidden ones left out), sorted without regard to case. As in VB, List(-1) is Path,
// List(-2) its parent and so on up to the root, and List(0) to List(ListCount - 1) are the
// sub-folders; ListIndex -1 is Path itself. A double click opens the entry.
// Change comes when Drive or Path changes, by the user or by code.
// Left out: the drive's volume label, the folder icons, FileListBox.
#pragma once

#include "runtime/control.h"

#include <QStringList>
#include <functional>

class QComboBox;
class QListWidget;

namespace rt {

using DriveProvider = std::function<QStringList()>;
// Installs the provider of drive mount points (an empty one restores the system's); returns
// the previous one.
DriveProvider setDriveProvider(DriveProvider provider);
// The mount points of the drives, "/" first, then in alphabetical order.
QStringList drives();

class DriveListBox : public Control {
    Q_OBJECT

public:
    DriveListBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("DriveListBox"); }

    // The chosen drive's mount point.
    QString drive() const;
    // Chooses the drive of a path (its own mount point or any path on it); false when no
    // drive of the list holds it.
    bool setDrive(const QString& path);
    int16_t listCount() const;
    QString list(int16_t index) const;
    int16_t listIndex() const;
    bool setListIndex(int16_t index);
    // Reads the drives again, keeping the chosen one when it is still there. A new list
    // starts at the drive of the current folder.
    void refreshDrives();

private:
    QComboBox* combo() const;
    // The row of the drive holding `path`, -1 for none.
    int indexOf(const QString& path) const;
    int quiet_ = 0;
};

class DirListBox : public Control {
    Q_OBJECT

public:
    DirListBox(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("DirListBox"); }

    // The open folder, without a trailing "/" (except the root).
    QString path() const { return path_; }
    // Opens a folder; false (nothing changed) when it does not exist or cannot be read.
    bool setPath(const QString& path);
    int16_t listCount() const { return int16_t(subfolders_.size()); }
    QString list(int16_t index) const;
    int16_t listIndex() const;
    bool setListIndex(int16_t index);
    // Reads the sub-folders again.
    void reload();

private:
    QListWidget* view() const;
    void fill();
    void opened(int row);
    int16_t indexOfRow(int row) const;

    QString path_;
    QStringList ancestors_; // root first, Path last
    QStringList subfolders_;
    int quiet_ = 0;
};

} // namespace rt
