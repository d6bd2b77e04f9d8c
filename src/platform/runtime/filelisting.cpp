// The file dialog's type, size and date columns in the program's language.
#include "runtime/filelisting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QLocale>

namespace rt {

namespace {

// The columns of Qt's file model.
enum Column { Name = 0, Size = 1, Type = 2, Modified = 3 };

// Texts are looked up in the context of Qt's own file dialog, so its translations serve; without
// one the English text comes back.
QString tr(const char* text)
{
    return QCoreApplication::translate("QFileDialog", text);
}

} // namespace

QString fileTypeText(const QFileInfo& info)
{
    // Tested before isDir, since a root is a directory too.
    if (info.isRoot())
        return tr("Drive");
    // The suffix is what follows the last dot: "a.tar.gz" gives "gz File".
    if (info.isFile())
        return info.suffix().isEmpty() ? tr("File") : tr("%1 File").arg(info.suffix());
    if (info.isDir())
        return tr("Folder");
    // isFile and isDir follow links, so a link to an existing file or folder was answered above.
    if (info.isSymLink())
        return tr("Shortcut");
    return tr("Unknown");
}

QVariant FileListingModel::data(const QModelIndex& index, int role) const
{
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    if (role != Qt::DisplayRole || files == nullptr || index.column() == Name)
        return QIdentityProxyModel::data(index, role);
    // The index is this model's own; the file model must be asked with the matching source index.
    const QFileInfo info = files->fileInfo(mapToSource(index));
    switch (index.column()) {
    case Size:
        return info.isFile() ? QVariant(QLocale().formattedDataSize(info.size())) : QIdentityProxyModel::data(index, role);
    case Type:
        return fileTypeText(info);
    case Modified:
        return QLocale().toString(info.lastModified(), QLocale::ShortFormat);
    default:
        return QIdentityProxyModel::data(index, role);
    }
}

} // namespace rt
