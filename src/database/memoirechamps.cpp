// The fields of a request found by a text.
#include "database/memoirechamps.h"

namespace vora {

// Remembers fields by their text, betting that lookups come back in the same order: trouver tries
// the entry at prochain_ first and searches places_ only on a miss. places_ holds positions in
// trouves_, so entries must keep their place until clear empties both.
const ChampTrouve* MemoireChamps::trouver(const QString& texte)
{
    const auto n = static_cast<qsizetype>(trouves_.size());
    qsizetype place = -1;
    if (prochain_ < n && memeTexte(trouves_[static_cast<size_t>(prochain_)].texte, texte)) {
        place = prochain_;
    } else {
        const auto connue = places_.constFind(texte);
        if (connue == places_.cend())
            return nullptr;
        place = *connue;
    }
    // With three entries, a hit at position 2 makes 0 the next guess.
    prochain_ = place + 1 < n ? place + 1 : 0;
    return &trouves_[static_cast<size_t>(place)];
}

void MemoireChamps::retenir(const QString& texte, int16_t no, const QString& nom)
{
    const auto connue = places_.constFind(texte);
    if (connue != places_.cend()) {
        trouves_[static_cast<size_t>(*connue)] = {texte, no, nom};
        return;
    }
    places_.insert(texte, static_cast<qsizetype>(trouves_.size()));
    trouves_.push_back({texte, no, nom});
}

void MemoireChamps::clear()
{
    trouves_.clear();
    places_.clear();
    prochain_ = 0;
}

} // namespace vora
