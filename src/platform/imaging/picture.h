// Loading picture files for the picture controls: BMP, PNG, JPEG, GIF and the other formats
// Qt reads. A file that is missing or cannot be read gives a null picture.
#pragma once

#include <QImage>
#include <QString>

namespace imaging {

QImage LoadPicture(const QString& path);

} // namespace imaging
