// The entries of a sort order by position, in chunks: reading a position costs a binary
// search over the chunks (none when it lies in the chunk read last, as in a pass over the
// rows), inserting or removing one shifts at most one chunk and the chunk offsets, never the
// whole store, so filling a grid of n rows stays near O(n log n). A key is placed by a search
// over the heads of the chunks' last entries, then over the heads of one chunk (whole keys
// only among equal heads): a search reads two small arrays rather than one entry in a
// different chunk at each step, so its cost stays near that of a small grid.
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
    // The positions of the entries whose key equals `cle` (head `tete`), entries kept in
    // ascending order: from the first to just past the last (both the first entry above
    // the key when none is equal).
    std::pair<int32_t, int32_t> bornes(uint64_t tete, const QByteArray& cle) const;

private:
    // The chunk holding `position` and the position's place in it.
    std::pair<size_t, int32_t> situer(int32_t position) const;
    // The first position whose entry is above the key, or from it on with `egauxAvant` false.
    int32_t premiere(uint64_t tete, const QByteArray& cle, bool egauxAvant) const;
    void noterFin(size_t bloc);
    void recalculerDebuts(size_t depuis);

    static constexpr size_t kTailleMax = 256;
    std::vector<std::vector<EntreeTri>> blocs_;
    std::vector<int32_t> debuts_;   // position of each chunk's first entry
    std::vector<std::vector<uint64_t>> tetes_;   // each chunk's heads, searched before its entries
    std::vector<uint64_t> fins_;    // head of each chunk's last entry (0 for an empty chunk)
    int32_t taille_ = 0;
    mutable size_t blocLu_ = 0;     // the chunk read last
};

} // namespace vora
