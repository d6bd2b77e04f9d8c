// The choice between the French and the English text of the layer.
#include "ado/language.h"

#include <QLocale>

namespace ado {

QString inLanguage(const char* french, const char* english)
{
    return QString::fromUtf8(QLocale().language() == QLocale::French ? french : english);
}

} // namespace ado
