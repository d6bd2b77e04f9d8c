// Reading the catalogue files without trusting them: the binary catalogue (count, index of
// positions and lengths, text block) and the development record file (fixed records of two
// 80-byte fields). A count, position or length that points outside the file is reported as
// missing, never read past the end. Texts are Windows-1252.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace vora {

// One index entry of a binary catalogue: position counted from 1, length in bytes.
struct EntreeIndexCatalogue {
    int32_t position = 0;
    int32_t longueur = 0;
};

// A binary catalogue read piece by piece from an open device.
class LecteurCatalogue {
public:
    explicit LecteurCatalogue(QIODevice& fichier) : fichier_(fichier) {}

    // The text count; nothing when the file cannot hold it, when it is below 1 or when its
    // index does not fit in the file.
    std::optional<int32_t> nombre() const;

    // The index entry of text k (1 to N); nothing when it lies outside the file.
    std::optional<EntreeIndexCatalogue> entree(int32_t k) const;

    // `longueur` bytes from position `position` (counted from 1); nothing when the range
    // is not wholly inside the file.
    std::optional<QByteArray> octets(int64_t position, int64_t longueur) const;

    // Text k as stored (not trimmed); empty when it has no text or lies outside the file.
    QString texte(int32_t k) const;

private:
    QIODevice& fichier_;
};

// A catalogue held in memory: the text block and, per number, its position within the
// block (counted from 1, -1 for none) and its length (0 for none). Both tables have N + 10
// places from index 0.
struct CatalogueMemoire {
    QString prefixe;
    QString langue;
    int32_t nombre = 0;
    QString bloc;
    QList<int32_t> positions;
    QList<int32_t> longueurs;

    // Text k as stored; empty for a number without text or outside 1 to N.
    QString texte(int32_t k) const;
};

// Loads a whole catalogue: the count, the entries of texts 1 and N for the block, the block
// in one read, then every entry. Nothing when the count cannot be read. A block that leaves
// the file is cut at its end; a text outside the block counts as having none.
std::optional<CatalogueMemoire> chargerCatalogue(QIODevice& fichier);

// Development record files: 160-byte records, the French text then the English one.
constexpr int32_t kTailleEnregistrementDev = 160;

// The number of records: the file length divided by 160, rounded half to even.
int32_t nombreEnregistrementsDev(int64_t taille);

// Field of record k for the language ("FRA" the French field, any other the English one),
// padding kept; bytes missing at the end of the file count as blanks. Nothing when the
// record cannot be read at all.
std::optional<QString> lireEnregistrementDev(QIODevice& fichier, int32_t k, const QString& langue);

} // namespace vora
