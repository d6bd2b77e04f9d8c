/*
 * Splits texts into lists and strips the spaces that end a text.
 */
#include "grids/listes.h"

#include "core/textes.h"

namespace vora {

QStringList xExtraireListe(const QString& texte, QChar separateur, bool trim)
{
    // Two separators give room for three items; the resize then drops unused room.
    QStringList items(texte.count(separateur) + 1);
    const int16_t n = LIB_ExtraireValeur(texte, items, QString(separateur), false, trim, true);
    items.resize(n);
    return items;
}

QString xSansBlancsFinaux(const QString& texte)
{
    qsizetype n = texte.size();
    while (n > 0 && texte[n - 1] == u' ')
        --n;
    return texte.left(n);
}

} // namespace vora
