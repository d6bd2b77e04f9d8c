// ImageList: a keyed list of same-sized pictures that a Toolbar draws its buttons from. It
// has no window. The first picture fixes ImageWidth and ImageHeight; a picture of another
// size is refused, as is a key already in use. Clearing the list frees the size again.
// Left out: MaskColor, UseMaskColor, Overlay, ExtractIcon, BackColor.
#pragma once

#include "runtime/control.h"
#include "runtime/keyedlist.h"

#include <QPixmap>

namespace rt {

class ListImage {
public:
    ListImage(const QString& key, const QPixmap& picture) : key_(key), picture_(picture) {}
    const QString& key() const { return key_; }
    const QPixmap& picture() const { return picture_; }
    const QString& tag() const { return tag_; }
    void setTag(const QString& tag) { tag_ = tag; }

private:
    QString key_;
    QPixmap picture_;
    QString tag_;
};

class ListImages : public KeyedList<ListImage> {
public:
    // index 0 adds at the end; nullptr when refused (see the header).
    ListImage* add(const QPixmap& picture, const QString& key = {}, int index = 0);
    bool remove(int index) { return take(index) != nullptr; }
    void clear() { clearAll(); }
};

class ImageList : public Control {
    Q_OBJECT

public:
    ImageList(Form& form, Control* container);
    QString typeName() const override { return QStringLiteral("ImageList"); }
    bool hasTabIndex() const override { return false; }

    ListImages& listImages() { return images_; }
    const ListImages& listImages() const { return images_; }
    // Pixels; 0 while the list is empty.
    int imageWidth() const;
    int imageHeight() const;
    // The picture of member `index` (1-based) or of the member with that key; null when none.
    QPixmap picture(const QVariant& indexOrKey) const;

protected:
    bool takesFocus() const override { return false; }

private:
    ListImages images_;
};

} // namespace rt
