// Sort keys of the hand-filled grid. A key is a byte string in Windows-1252, compared byte by
// byte as unsigned codes (a key that begins another sorts first): the comparison the original
// engine made on its single-byte texts, whatever the locale.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace vora {

// <0, 0, >0 as `a` sorts before, with or after `b`.
int xComparerCles(const QByteArray& a, const QByteArray& b);

// Key part of a number: blank gives `longueur` NUL bytes (first of all); otherwise fixed-width
// digits with `nbDec` decimals, negatives as "-" and the complement to 10^width so that they
// sort by value. A number wider than the width keeps its last digits.
QByteArray xCleNombre(const QString& valeur, int16_t nbDec, int16_t longueur);

// Key part of a text: capitals without accents, blank-filled and cut to `longueur` characters.
QByteArray xCleTexte(const QString& valeur, int16_t longueur);

// Each byte b becomes 255 - b: inverted keys of equal length sort in reverse.
QByteArray xInverserTexte(const QByteArray& cle);

} // namespace vora
