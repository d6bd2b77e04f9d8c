// Splitting of the lists that callers pass to the hand-filled grid ("," or NUL or "@"
// separated), with the library's splitter; the room is sized to the text, so no list ever
// overflows its array.
#pragma once

#include <QString>
#include <QStringList>

namespace vora {

// The items of `texte` split at `separateur`; a text ending in the separator gives no empty
// last item. Items are trimmed when `trim` is set.
QStringList xExtraireListe(const QString& texte, QChar separateur, bool trim = true);

// The text without its trailing blanks (VB's RTrim).
QString xSansBlancsFinaux(const QString& texte);

} // namespace vora
