// ImageList: pictures kept in a keyed list.
#include "runtime/imagelist.h"

#include <QVariant>

namespace rt {

// Holds pictures of one size under 1-based numbers and optional keys; member 1 serves as the
// measure, both for accepting further pictures and for the reported width and height.
ListImage* ListImages::add(const QPixmap& picture, const QString& key, int index)
{
    if (picture.isNull())
        return nullptr;
    if (count() > 0 && item(1)->picture().size() != picture.size())
        return nullptr;
    return insert(index, std::make_unique<ListImage>(key, picture));
}

ImageList::ImageList(Form& form, Control* container) : Control(form, container) {}

int ImageList::imageWidth() const
{
    return images_.count() ? images_.item(1)->picture().width() : 0;
}

int ImageList::imageHeight() const
{
    return images_.count() ? images_.item(1)->picture().height() : 0;
}

QPixmap ImageList::picture(const QVariant& indexOrKey) const
{
    // Only a QString is taken as a key: "2" looks for that key, 2 for the second member. Text
    // never falls back to a number.
    const ListImage* image = indexOrKey.typeId() == QMetaType::QString ? images_.item(indexOrKey.toString())
                                                                        : images_.item(indexOrKey.toInt());
    return image ? image->picture() : QPixmap();
}

} // namespace rt
