/*
 * Turns numbers and texts into byte strings whose plain byte order is the wanted sort order, and
 * compares them. The builders pad or cut their part to the caller's width, so that parts line up
 * from one key to another. Inversion is applied to a finished key or part to get descending order,
 * and relies on that fixed width. The functions share no state.
 */
#include "grids/cles.h"

#include "core/conversions.h"
#include "core/dates.h"
#include "core/textes.h"
#include "winapi/codepage.h"

#include <cmath>
#include <cstring>

namespace vora {

int xComparerCles(const QByteArray& a, const QByteArray& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    // memcmp reads bytes as unsigned, so accented codes above 127 sort after the ASCII ones even
    // where char is signed.
    const int c = n > 0 ? std::memcmp(a.constData(), b.constData(), static_cast<size_t>(n)) : 0;
    if (c != 0)
        return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

namespace {

// The last `n` characters of `texte` (all of it when shorter; nothing for n <= 0).
QByteArray derniers(const QByteArray& texte, int n)
{
    return n <= 0 ? QByteArray() : texte.right(n);
}

} // namespace

// With 2 decimals and length 6, 3.5 gives "003.50". With no decimals and length 5, -12 becomes
// 100000 - 12 = 99988, then "-9988"; -13 gives "-9987" and so sorts before it.
QByteArray xCleNombre(const QString& valeur, int16_t nbDec, int16_t longueur)
{
    const int l = std::max<int>(longueur, 0);
    if (valeur.trimmed().isEmpty())
        return QByteArray(l, '\0');

    const double n = LIB_CDbl(valeur);
    const bool negatif = n < 0;
    double m = std::fabs(n);
    const int largeur = nbDec > 0 ? l - nbDec - 1 : l;
    if (negatif)
        m = std::pow(10.0, largeur) - m;

    const QByteArray zeros(std::max(l - nbDec, 0), '0');
    QByteArray partie;
    if (nbDec <= 0) {
        partie = derniers(zeros + QByteArray::number(static_cast<qint64>(LIB_Arrondir(m, 0)), 10), l);
    } else {
        const double echelle = std::pow(10.0, nbDec);
        // Rounding is done on the whole value in units of the last decimal, so a carry reaches the
        // integer part: 1.999 with 2 decimals is 200 units, hence 2 and "00", never "1.100".
        const auto unites = static_cast<qint64>(std::llround(LIB_Arrondir(m, nbDec) * echelle));
        const auto diviseur = static_cast<qint64>(echelle);
        const QByteArray fraction = QByteArray::number(unites % diviseur).rightJustified(nbDec, '0');
        partie = derniers(zeros + QByteArray::number(unites / diviseur), largeur) + '.' + fraction;
    }
    // The sign replaces the first digit and adds no character, which keeps the width; "-" has a
    // lower code than the digits, so negatives come before positives.
    if (negatif && !partie.isEmpty())
        partie[0] = '-';
    return partie;
}

QByteArray xCleTexte(const QString& valeur, int16_t longueur)
{
    const int l = std::max<int>(longueur, 0);
    // The cut is made on characters before the conversion, and a Windows-1252 character takes one
    // byte, so `longueur` is also the key's length in bytes.
    return winapi::toWindows1252(LIB_MajSansAccent(valeur).leftJustified(l, QLatin1Char(' '), true));
}

QByteArray xInverserTexte(const QByteArray& cle)
{
    QByteArray inverse(cle.size(), '\0');
    // A key that begins another still begins it once inverted, and would still sort first; this is
    // why only keys of equal length are truly reversed.
    for (qsizetype i = 0; i < cle.size(); ++i)
        inverse[i] = static_cast<char>(255 - static_cast<unsigned char>(cle[i]));
    return inverse;
}

} // namespace vora
