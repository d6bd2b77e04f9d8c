// Bounds-checked reads of catalogue files.
#include "core/lecteurcatalogue.h"

#include "winapi/codepage.h"

#include <QtEndian>
#include <cmath>

namespace vora {
namespace {

// Reads a binary catalogue either text by text from the open device or whole into memory, and
// reads fixed-size development records. Each access to the binary file goes through octets, which
// checks the range before seeking; nombre, entree and texte build on it. chargerCatalogue uses the
// same reader to fill a CatalogueMemoire, turning file positions into positions within its block.
// The device must stay open as long as the reader is used.
constexpr int64_t kTailleEntree = 8;

std::optional<int32_t> entier(const QByteArray& octets, qsizetype decalage)
{
    if (decalage < 0 || decalage + 4 > octets.size())
        return std::nullopt;
    return qFromLittleEndian<int32_t>(octets.constData() + decalage);
}

} // namespace

std::optional<QByteArray> LecteurCatalogue::octets(int64_t position, int64_t longueur) const
{
    const int64_t taille = fichier_.size();
    // Compared by subtraction, so that a huge position or length cannot overflow a sum. In a
    // 100-byte file, position 91 admits at most 10 bytes.
    if (position < 1 || longueur < 0 || position - 1 > taille || longueur > taille - (position - 1))
        return std::nullopt;
    if (!fichier_.seek(position - 1))
        return std::nullopt;
    QByteArray lu = fichier_.read(longueur);
    // A short read counts as a failure, so callers may decode the bytes without checking their
    // number.
    if (lu.size() != longueur)
        return std::nullopt;
    return lu;
}

std::optional<int32_t> LecteurCatalogue::nombre() const
{
    const std::optional<QByteArray> tete = octets(1, 4);
    if (!tete)
        return std::nullopt;
    const int32_t n = *entier(*tete, 0);
    // The product is computed in 64 bits because kTailleEntree is int64_t. A count of 3 needs 4 +
    // 24 = 28 bytes.
    if (n < 1 || 4 + kTailleEntree * n > fichier_.size())
        return std::nullopt;
    return n;
}

std::optional<EntreeIndexCatalogue> LecteurCatalogue::entree(int32_t k) const
{
    if (k < 1)
        return std::nullopt;
    // The index follows the 4-byte count: entry 1 starts at position 5, entry 2 at 13.
    const std::optional<QByteArray> e = octets(5 + kTailleEntree * (int64_t(k) - 1), kTailleEntree);
    if (!e)
        return std::nullopt;
    return EntreeIndexCatalogue{*entier(*e, 0), *entier(*e, 4)};
}

QString LecteurCatalogue::texte(int32_t k) const
{
    const std::optional<EntreeIndexCatalogue> e = entree(k);
    if (!e || e->longueur <= 0)
        return {};
    const std::optional<QByteArray> t = octets(e->position, e->longueur);
    return t ? winapi::fromWindows1252(*t) : QString();
}

QString CatalogueMemoire::texte(int32_t k) const
{
    if (k < 1 || k > nombre || k >= positions.size())
        return {};
    const int32_t p = positions[k];
    const int32_t l = longueurs[k];
    if (p < 1 || l <= 0)
        return {};
    return bloc.mid(p - 1, l);
}

std::optional<CatalogueMemoire> chargerCatalogue(QIODevice& fichier)
{
    const LecteurCatalogue lecteur(fichier);
    const std::optional<int32_t> n = lecteur.nombre();
    if (!n)
        return std::nullopt;
    CatalogueMemoire c;
    c.nombre = *n;
    // The count's index fits in the file, so the tables stay within its size.
    c.positions = QList<int32_t>(*n + 10, -1);
    c.longueurs = QList<int32_t>(*n + 10, 0);

    const EntreeIndexCatalogue premier = lecteur.entree(1).value_or(EntreeIndexCatalogue{});
    const EntreeIndexCatalogue dernier = lecteur.entree(*n).value_or(EntreeIndexCatalogue{});
    const int64_t taille = fichier.size();
    const int64_t debut = premier.position;
    // Position of the block's last byte: a last text at 101 with length 20 ends at 120.
    const int64_t fin = std::min<int64_t>(int64_t(dernier.position) + std::max(dernier.longueur, 0) - 1, taille);
    if (debut >= 1 && debut <= taille && fin >= debut)
        c.bloc = winapi::fromWindows1252(lecteur.octets(debut, fin - debut + 1).value_or(QByteArray()));

    for (int32_t k = 1; k <= *n; ++k) {
        const std::optional<EntreeIndexCatalogue> e = lecteur.entree(k);
        if (!e || e->longueur <= 0)
            continue;
        // Rebased on the block: with debut 85, a text at 101 gets position 17. Windows-1252 has
        // one byte per character, so byte positions serve as character positions.
        const int64_t dans = int64_t(e->position) - debut + 1;
        if (dans < 1 || dans - 1 + e->longueur > c.bloc.size())
            continue;
        c.positions[k] = static_cast<int32_t>(dans);
        c.longueurs[k] = e->longueur;
    }
    return c;
}

int32_t nombreEnregistrementsDev(int64_t taille)
{
    // In the default rounding mode, 400 bytes (2.5 records) give 2 and 560 bytes (3.5) give 4.
    return static_cast<int32_t>(std::nearbyint(double(taille) / kTailleEnregistrementDev));
}

std::optional<QString> lireEnregistrementDev(QIODevice& fichier, int32_t k, const QString& langue)
{
    if (k < 1)
        return std::nullopt;
    const int64_t debut = int64_t(k - 1) * kTailleEnregistrementDev;
    if (debut >= fichier.size() || !fichier.seek(debut))
        return std::nullopt;
    QByteArray enregistrement = fichier.read(kTailleEnregistrementDev);
    if (enregistrement.isEmpty())
        return std::nullopt;
    // A truncated last record is padded to 160 bytes, so both fields keep their full width.
    enregistrement = enregistrement.leftJustified(kTailleEnregistrementDev, ' ');
    const qsizetype champ = kTailleEnregistrementDev / 2;
    return winapi::fromWindows1252(langue == u"FRA" ? enregistrement.left(champ) : enregistrement.mid(champ));
}

} // namespace vora
