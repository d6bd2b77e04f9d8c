// Code-table constants of a query: recognised and turned into the code's text.
#include "grids/constantesCodes.h"

#include "database/tablescodes.h"
#include "database/valeurs.h"

#include <QStringList>

namespace vora {

bool xEstConstanteCodeTable(const QString& texte)
{
    // The opening quote is at index 0 and exactly three characters stand before TAB01, as in
    // 'XYZTAB01,PAYS,S'.
    return texte.startsWith(u'\'') && texte.size() > 8 && texte.mid(4, 6) == QStringLiteral("TAB01,");
}

QString xTexteConstanteCodeTable(int16_t noRequete, const QString& contenu)
{
    QStringList items = contenu.trimmed().split(u',');
    for (QString& item : items)
        item = item.trimmed();
    if (items.size() < 2)
        return {};
    while (items.size() < 4)
        items.append(QString());
    if (items[2].isEmpty())
        items[2] = QStringLiteral("S");
    // For XYZTAB01,PAYS the missing items become S and PAYS: the field that supplies the code also
    // names the entry to look up.
    if (items[3].isEmpty())
        items[3] = items[1];
    const QString sorte = items[2].toUpper();
    const bool abreviation = sorte == QStringLiteral("S") || sorte == QStringLiteral("CS");
    const QString colonne = abreviation ? QStringLiteral("ABREVIATION") : QStringLiteral("DESCRIPTION");
    const QString code = LIB_Champ(noRequete, items[1]);
    // CS and CD put the code in front, so code 12 with the text Nord gives "12 Nord". S gives the
    // abbreviation alone, and other kinds give the description alone.
    const QString prefixe = sorte == QStringLiteral("CS") || sorte == QStringLiteral("CD") ? code + u' ' : QString();
    return prefixe + LIB_ChampTAB01(items[0], items[3], code, colonne);
}

} // namespace vora
