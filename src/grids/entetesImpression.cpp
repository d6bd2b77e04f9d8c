// The extra header lines of a grid's print description.
#include "grids/entetesImpression.h"

#include "core/conversions.h"

#include <cmath>

namespace vora {

// A number below zero keeps its sign: -1 becomes "00-1" and then "-1". The text comes last in the
// line, so a "~" inside it does not move the three fields before it.
void xAjouterEnteteImpression(QStringList& lignes, int32_t PosY, float PosX, const QString& TexteAImprimer,
                              bool TypeEntete)
{
    const QString ligne = (QStringLiteral("00") + QString::number(PosY)).right(2);
    lignes.append(ligne + u'~' + LIB_CStr(QVariant(PosX)) + u'~'
                  + (TypeEntete ? QStringLiteral("True") : QStringLiteral("False")) + u'~' + TexteAImprimer);
}

QString xEnteteImpression(const QStringList& lignes, const QVariant& NoLigne)
{
    const auto i = static_cast<qsizetype>(std::lround(LIB_CDbl(NoLigne)));
    return i >= 0 && i < lignes.size() ? lignes[i] : QString();
}

} // namespace vora
