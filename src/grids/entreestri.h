// The entries of a sort order by position, in chunks: reading a position costs a binary
// search over the chunks, inserting or removing one shifts at most one chunk and the chunk
// offsets, never the whole store, so filling a grid of n rows stays near O(n log n).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace vora {

struct EntreeTri {
    QByteArray cle;
    int32_t ligne = 0;
    bool affiche = true;
    // The key's first 8 bytes as a big-endian number (zeros past its end): most comparisons
    // end on it without reading the key itself. Set by EntreesTri::inserer.
    uint64_t tete = 0;
};

uint64_t xTeteCle(const QByteArray& cle);

// The byte order of xComparerCles between an entry and a key whose head is `tete`.
int xComparerEntree(const EntreeTri& entree, uint64_t tete, const QByteArray& cle);

class EntreesTri {
public:
    int32_t taille() const { return taille_; }
    // Positions 0 to taille() - 1; the caller checks them.
    const EntreeTri& at(int32_t position) const;
    EntreeTri& at(int32_t position);
    void changerCle(int32_t position, const QByteArray& cle);
    void inserer(int32_t position, EntreeTri entree);   // 0 to taille()
    EntreeTri retirer(int32_t position);
    void vider();

private:
    // The chunk holding `position` and the position's place in it.
    std::pair<size_t, int32_t> situer(int32_t position) const;
    void recalculerDebuts(size_t depuis);

    static constexpr size_t kTailleMax = 1024;
    std::vector<std::vector<EntreeTri>> blocs_;
    std::vector<int32_t> debuts_;   // position of each chunk's first entry
    int32_t taille_ = 0;
};

} // namespace vora
