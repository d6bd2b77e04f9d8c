#include "grids/entreestri.h"

#include "grids/cles.h"

#include <algorithm>
#include <iterator>

namespace vora {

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
    return xComparerCles(entree.cle, cle);
}

std::pair<size_t, int32_t> EntreesTri::situer(int32_t position) const
{
    if (blocLu_ < blocs_.size() && position >= debuts_[blocLu_]
        && position - debuts_[blocLu_] < static_cast<int32_t>(blocs_[blocLu_].size()))
        return {blocLu_, position - debuts_[blocLu_]};
    const auto it = std::upper_bound(debuts_.begin(), debuts_.end(), position);
    const auto bloc = static_cast<size_t>(std::distance(debuts_.begin(), it)) - 1;
    blocLu_ = bloc;
    return {bloc, position - debuts_[bloc]};
}

template <typename Avant>
int32_t EntreesTri::premiere(const Avant& avant) const
{
    // The first chunk whose last entry is not before the key holds the position.
    size_t lo = 0;
    size_t hi = blocs_.size();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (!blocs_[mid].empty() && avant(blocs_[mid].back()))
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo == blocs_.size())
        return taille_;
    const std::vector<EntreeTri>& bloc = blocs_[lo];
    const auto it = std::partition_point(bloc.begin(), bloc.end(), avant);
    return debuts_[lo] + static_cast<int32_t>(std::distance(bloc.begin(), it));
}

std::pair<int32_t, int32_t> EntreesTri::bornes(uint64_t tete, const QByteArray& cle) const
{
    const int32_t debut = premiere([&](const EntreeTri& e) { return xComparerEntree(e, tete, cle) < 0; });
    if (debut == taille_ || xComparerEntree(at(debut), tete, cle) != 0)
        return {debut, debut};
    return {debut, premiere([&](const EntreeTri& e) { return xComparerEntree(e, tete, cle) <= 0; })};
}

const EntreeTri& EntreesTri::at(int32_t position) const
{
    const auto [bloc, place] = situer(position);
    return blocs_[bloc][static_cast<size_t>(place)];
}

EntreeTri& EntreesTri::at(int32_t position)
{
    const auto [bloc, place] = situer(position);
    return blocs_[bloc][static_cast<size_t>(place)];
}

void EntreesTri::changerCle(int32_t position, const QByteArray& cle)
{
    EntreeTri& e = at(position);
    e.cle = cle;
    e.tete = xTeteCle(cle);
}

void EntreesTri::recalculerDebuts(size_t depuis)
{
    debuts_.resize(blocs_.size());
    for (size_t b = depuis; b < blocs_.size(); ++b)
        debuts_[b] = b == 0 ? 0 : debuts_[b - 1] + static_cast<int32_t>(blocs_[b - 1].size());
}

void EntreesTri::inserer(int32_t position, EntreeTri entree)
{
    entree.tete = xTeteCle(entree.cle);
    if (blocs_.empty()) {
        blocs_.emplace_back();
        debuts_.push_back(0);
    }
    // The end goes into the last chunk.
    auto [bloc, place] = position == taille_ ? std::pair<size_t, int32_t>{blocs_.size() - 1, position - debuts_.back()}
                                             : situer(position);
    auto& cible = blocs_[bloc];
    cible.insert(cible.begin() + place, std::move(entree));
    ++taille_;
    if (cible.size() > kTailleMax) {
        std::vector<EntreeTri> moitie(std::make_move_iterator(cible.begin() + kTailleMax / 2),
                                      std::make_move_iterator(cible.end()));
        cible.resize(kTailleMax / 2);
        blocs_.insert(blocs_.begin() + static_cast<std::ptrdiff_t>(bloc) + 1, std::move(moitie));
    }
    recalculerDebuts(bloc + 1);
}

EntreeTri EntreesTri::retirer(int32_t position)
{
    const auto [bloc, place] = situer(position);
    auto& cible = blocs_[bloc];
    EntreeTri entree = std::move(cible[static_cast<size_t>(place)]);
    cible.erase(cible.begin() + place);
    --taille_;
    if (cible.empty() && blocs_.size() > 1)
        blocs_.erase(blocs_.begin() + static_cast<std::ptrdiff_t>(bloc));
    recalculerDebuts(bloc == 0 ? 0 : bloc);
    return entree;
}

void EntreesTri::vider()
{
    blocs_.clear();
    debuts_.clear();
    taille_ = 0;
    blocLu_ = 0;
}

} // namespace vora
