// The Image control: a picture on a form, drawn at its own size (the control takes the
// picture's size) or, with Stretch, scaled to fill the control. Geometry in twips, 15 a pixel.
// Left out: the border, the mouse events and drag and drop (the form run time's business).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <cstdint>

namespace imaging {

class Image : public QWidget {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);

    // The control's type name, as a program asks for it.
    static QString typeName() { return QStringLiteral("Image"); }

    const QImage& Picture() const { return picture_; }
    // A null picture clears the control.
    void setPicture(const QImage& picture);
    bool Stretch() const { return stretch_; }
    void setStretch(bool on);

    int32_t Width() const { return width() * 15; }
    int32_t Height() const { return height() * 15; }
    void setWidth(int32_t twips) { resize(twips / 15, height()); }
    void setHeight(int32_t twips) { resize(width(), twips / 15); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitToPicture();

    QImage picture_;
    bool stretch_ = false;
};

} // namespace imaging
