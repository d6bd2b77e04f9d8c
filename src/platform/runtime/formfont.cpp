// The forms' font: the one their twips geometry was made for.
#include "runtime/formfont.h"

#include "printer/fonts.h"

#include <QtMath>

namespace rt {

QFont formFont(QFont font)
{
    if (const auto family = prn::resolveFontFamily(font.family()))
        font.setFamily(*family);
    if (font.pointSizeF() > 0)
        font.setPixelSize(std::max(1, qRound(font.pointSizeF() * 96.0 / 72.0)));
    return font;
}

QFont defaultFormFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    return formFont(font);
}

} // namespace rt
