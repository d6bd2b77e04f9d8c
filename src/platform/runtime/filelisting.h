// The file dialog's listing in the program's language. Qt's file model names a folder's type
// "Folder" whatever the translations loaded, and writes sizes and dates ("15 Dec 2026") in the
// system's locale rather than the program's: this model, set between the dialog and its file
// model, gives the types from Qt's file dialog texts (translated) and the sizes and dates in
// the program's locale (QLocale's default, set from the program's language).
#pragma once

#include <QIdentityProxyModel>

class QFileInfo;

namespace rt {

class FileListingModel : public QIdentityProxyModel {
    Q_OBJECT

public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};

// The type column's text: "Folder", "txt File", "File", "Drive"... through Qt's translations.
QString fileTypeText(const QFileInfo& info);

} // namespace rt
