// A bench whose iteration fails stops there with the failure as its error: a time measured over
// failed iterations would read as the work's speed.
#pragma once

#include <QString>
#include <benchmark/benchmark.h>
#include <string>

namespace bench {

// True when the iteration failed: the bench is then stopped with `raison`, and the caller leaves
// its loop.
inline bool arreteSurEchec(benchmark::State& state, bool echec, const QString& raison)
{
    if (echec) {
        const std::string texte = raison.toStdString(); // copied by the bench's state
        state.SkipWithError(texte.c_str());
    }
    return echec;
}

} // namespace bench
