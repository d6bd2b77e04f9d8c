// Picture files read through QImageReader, so the format comes from the content.
#include "imaging/picture.h"

#include <QImageReader>

namespace imaging {

QImage LoadPicture(const QString& path)
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read();
}

} // namespace imaging
