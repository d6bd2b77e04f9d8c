// What a picture shows: the box round the pixels that pass a test, for tests that look at what
// a preview or a thumbnail drew.
#pragma once

#include <QImage>
#include <QRect>

namespace test {

template <typename Test>
QRect boiteDes(const QImage& image, Test test)
{
    QRect boite;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                boite |= QRect(x, y, 1, 1);
    return boite;
}

} // namespace test
