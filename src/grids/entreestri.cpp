/*
 * Keeps sort entries ordered by key in chunks described by four parallel arrays: the entries,
 * their heads, each chunk's start position and the head of its last entry. A search by key
 * (bornes, through premiere) gives a position, and inserer, at, changerCle and retirer work on
 * positions, which situer turns into a chunk and a place. None of them checks that the order by
 * key holds, so the caller must insert at a position the search gave. Each change to an entry's
 * key or to a chunk's size has to reach all the arrays, or later searches go wrong. Even const
 * reads write the remembered chunk blocLu_.
 */
#include "grids/entreestri.h"

#include "grids/cles.h"

#include <algorithm>
#include <iterator>

namespace vora {

// Eight shifts run whatever the key's length, so a short key sits in the high bytes: "AB" gives
// 0x4142000000000000 and the empty key gives 0. The cast to uint8_t keeps bytes above 0x7F from
// being sign-extended over the bytes already placed.
uint64_t xTeteCle(const QByteArray& cle)
{
    uint64_t tete = 0;
    const qsizetype n = std::min<qsizetype>(cle.size(), 8);
    for (qsizetype i = 0; i < 8; ++i)
        tete = (tete << 8) | (i < n ? static_cast<uint8_t>(cle[i]) : 0u);
    return tete;
}

int xComparerEntree(const EntreeTri& entree, uint64_t tete, const QByteArray& cle)
{
    // Heads that differ decide as the bytes would: a zero past the shorter key's end is at
    // most the longer key's byte there, and equal heads fall back to the whole keys.
    if (entree.tete != tete)
        return entree.tete < tete ? -1 : 1;
    // "AB" and "AB" followed by a zero byte have the same head, as have long keys that share their
    // first eight bytes, so here only the whole keys can decide.
    return xComparerCles(entree.cle, cle);
}

std::pair<size_t, int32_t> EntreesTri::situer(int32_t position) const
{
    // blocLu_ may be out of date after a removal, so its index is checked before its start and
    // size are used.
    if (blocLu_ < blocs_.size() && position >= debuts_[blocLu_]
        && position - debuts_[blocLu_] < static_cast<int32_t>(blocs_[blocLu_].size()))
        return {blocLu_, position - debuts_[blocLu_]};
    // The chunk wanted is the one before the first that starts past the position: with starts 0,
    // 128 and 300, position 130 finds index 2, hence chunk 1, place 2. The store must hold a
    // chunk, otherwise the subtraction of 1 would wrap.
    const auto it = std::upper_bound(debuts_.begin(), debuts_.end(), position);
    const auto bloc = static_cast<size_t>(std::distance(debuts_.begin(), it)) - 1;
    blocLu_ = bloc;
    return {bloc, position - debuts_[bloc]};
}

int32_t EntreesTri::premiere(uint64_t tete, const QByteArray& cle, bool egauxAvant) const
{
    // Equal entries count as before the key only with egauxAvant, which moves the result from the
    // first equal entry to just past the last one.
    const auto avant = [&](int c) { return c < 0 || (egauxAvant && c == 0); };
    // The first chunk whose last entry is not before the key holds the position; the last
    // entries' heads are read from one small array, a whole key only when a head is equal.
    size_t lo = 0;
    size_t hi = blocs_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        // An empty chunk counts as after the key, so back() is not called on it. Only a lone chunk
        // can be empty, and the search then ends on it and returns position 0.
        const int c = blocs_[mid].empty() ? 1
                      : fins_[mid] != tete ? (fins_[mid] < tete ? -1 : 1)
                                           : xComparerEntree(blocs_[mid].back(), tete, cle);
        if (avant(c))
            lo = mid + 1;
        else
            hi = mid;
    }
    // Each chunk ends before the key, so its place is the end of the store.
    if (lo == blocs_.size())
        return taille_;
    // In the chunk, its heads decide but among entries of the key's own head.
    const std::vector<uint64_t>& tetes = tetes_[lo];
    const auto debut = std::lower_bound(tetes.begin(), tetes.end(), tete);
    const auto fin = std::upper_bound(debut, tetes.end(), tete);
    const std::vector<EntreeTri>& bloc = blocs_[lo];
    // Entries before debut have a smaller head and those from fin on a larger one, so whole keys
    // are compared only between the two. When no head is equal the range is empty and the result
    // is debut itself.
    const auto it = std::partition_point(bloc.begin() + std::distance(tetes.begin(), debut),
                                         bloc.begin() + std::distance(tetes.begin(), fin),
                                         [&](const EntreeTri& e) { return avant(xComparerEntree(e, tete, cle)); });
    return debuts_[lo] + static_cast<int32_t>(std::distance(bloc.begin(), it));
}

std::pair<int32_t, int32_t> EntreesTri::bornes(uint64_t tete, const QByteArray& cle) const
{
    const int32_t debut = premiere(tete, cle, false);
    if (debut == taille_ || xComparerEntree(at(debut), tete, cle) != 0)
        return {debut, debut};
    // Equal keys are mostly few: the next entries are read before a second search.
    int32_t fin = debut + 1;
    // Up to eight further entries are compared: with equal keys at 10 to 12, the entry at 13
    // differs and the result is {10, 13}. Only a longer run costs the second search.
    for (int n = 0; n < 8 && fin < taille_; ++n, ++fin) {
        if (xComparerEntree(at(fin), tete, cle) != 0)
            return {debut, fin};
    }
    return {debut, fin == taille_ ? fin : premiere(tete, cle, true)};
}

// Must run after each change that can touch a chunk's last entry, since premiere chooses the chunk
// by these heads.
void EntreesTri::noterFin(size_t bloc)
{
    fins_[bloc] = blocs_[bloc].empty() ? 0 : blocs_[bloc].back().tete;
}

const EntreeTri& EntreesTri::at(int32_t position) const
{
    const auto [bloc, place] = situer(position);
    return blocs_[bloc][static_cast<size_t>(place)];
}

// The entry's key must not be changed through this reference: the copies of its head in tetes_ and
// fins_ would stay old. changerCle updates them.
EntreeTri& EntreesTri::at(int32_t position)
{
    const auto [bloc, place] = situer(position);
    return blocs_[bloc][static_cast<size_t>(place)];
}

// The entry stays where it is, so the new key must still fit between its neighbours for searches
// to work; otherwise the entry has to be removed and inserted again.
void EntreesTri::changerCle(int32_t position, const QByteArray& cle)
{
    const auto [bloc, place] = situer(position);
    EntreeTri& e = blocs_[bloc][static_cast<size_t>(place)];
    e.cle = cle;
    e.tete = xTeteCle(cle);
    tetes_[bloc][static_cast<size_t>(place)] = e.tete;
    noterFin(bloc);
}

// Each start is derived from the chunk before it, so the starts below `depuis` must already be
// right. The resize follows chunks added or removed.
void EntreesTri::recalculerDebuts(size_t depuis)
{
    debuts_.resize(blocs_.size());
    for (size_t b = depuis; b < blocs_.size(); ++b)
        debuts_[b] = b == 0 ? 0 : debuts_[b - 1] + static_cast<int32_t>(blocs_[b - 1].size());
}

void EntreesTri::inserer(int32_t position, EntreeTri entree)
{
    entree.tete = xTeteCle(entree.cle);
    // The first entry creates the chunk and its row in each parallel array, because the choice of
    // chunk below reads debuts_.back().
    if (blocs_.empty()) {
        blocs_.emplace_back();
        tetes_.emplace_back();
        debuts_.push_back(0);
        fins_.push_back(0);
    }
    // The end goes into the last chunk.
    auto [bloc, place] = position == taille_ ? std::pair<size_t, int32_t>{blocs_.size() - 1, position - debuts_.back()}
                                             : situer(position);
    auto& cible = blocs_[bloc];
    auto& tetes = tetes_[bloc];
    tetes.insert(tetes.begin() + place, entree.tete);
    cible.insert(cible.begin() + place, std::move(entree));
    ++taille_;
    // At 257 entries the chunk keeps the first 128 and a new chunk after it takes the other 129.
    // Both references are cut down before the outer vectors grow, since that insertion may
    // reallocate and leave `cible` or `tetes` dangling.
    if (cible.size() > kTailleMax) {
        std::vector<EntreeTri> moitie(std::make_move_iterator(cible.begin() + kTailleMax / 2),
                                      std::make_move_iterator(cible.end()));
        cible.resize(kTailleMax / 2);
        blocs_.insert(blocs_.begin() + static_cast<std::ptrdiff_t>(bloc) + 1, std::move(moitie));
        std::vector<uint64_t> tetesMoitie(tetes.begin() + kTailleMax / 2, tetes.end());
        tetes.resize(kTailleMax / 2);
        tetes_.insert(tetes_.begin() + static_cast<std::ptrdiff_t>(bloc) + 1, std::move(tetesMoitie));
        fins_.insert(fins_.begin() + static_cast<std::ptrdiff_t>(bloc) + 1, 0);
        noterFin(bloc);
        noterFin(bloc + 1);
        recalculerDebuts(bloc + 1);
        return;
    }
    noterFin(bloc);
    // The later chunks start one further (a loop the compiler runs several at a time).
    for (size_t b = bloc + 1; b < debuts_.size(); ++b)
        ++debuts_[b];
}

EntreeTri EntreesTri::retirer(int32_t position)
{
    const auto [bloc, place] = situer(position);
    auto& cible = blocs_[bloc];
    EntreeTri entree = std::move(cible[static_cast<size_t>(place)]);
    cible.erase(cible.begin() + place);
    tetes_[bloc].erase(tetes_[bloc].begin() + place);
    --taille_;
    // A last remaining chunk is kept even when empty; any other empty chunk is dropped, as two
    // chunks with the same start would confuse situer.
    if (cible.empty() && blocs_.size() > 1) {
        blocs_.erase(blocs_.begin() + static_cast<std::ptrdiff_t>(bloc));
        tetes_.erase(tetes_.begin() + static_cast<std::ptrdiff_t>(bloc));
        fins_.erase(fins_.begin() + static_cast<std::ptrdiff_t>(bloc));
    } else {
        noterFin(bloc);
    }
    // After a dropped chunk, `bloc` is the index of the one that followed it, whose start is
    // derived again from the chunk before.
    recalculerDebuts(bloc == 0 ? 0 : bloc);
    return entree;
}

void EntreesTri::vider()
{
    blocs_.clear();
    tetes_.clear();
    debuts_.clear();
    fins_.clear();
    taille_ = 0;
    blocLu_ = 0;
}

} // namespace vora
