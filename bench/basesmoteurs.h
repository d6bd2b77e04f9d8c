// The big table on either engine, at a given size, for benches that run a scenario on both:
// made once per engine and size (the three latest kept open), then made the current database.
#pragma once

#include "database/bases.h"
#include "database/donnees.h"

#include "basexql.h"
#include "baseserveur.h"

#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace bench {

enum Moteur { Pervasive = 0, Serveur = 1 };

struct BaseMoteur {
    std::unique_ptr<GrandeBase> xql;
    std::unique_ptr<BaseServeur> serveur;
    QString nom;
    QString table;

    bool ouverte() const { return xql || (serveur && serveur->erreur.isEmpty()); }
};

// state.range(0) is the engine, state.range(1) the rows. On the server the database is named
// `prefixe` and the rows, the table BIGSRV01 at 1 M rows (shared with the data-layer benches),
// else `tablePetite`. Null, the benchmark skipped, when the server is not there.
inline BaseMoteur* baseMoteur(benchmark::State& state, const QString& prefixe, const QString& tablePetite)
{
    static std::map<std::pair<int, int>, std::unique_ptr<BaseMoteur>> toutes;
    static std::vector<std::pair<int, int>> parAge;   // oldest first
    const int moteur = int(state.range(0));
    const int rows = int(state.range(1));
    const std::pair<int, int> cle{moteur, rows};
    if (!toutes.count(cle)) {
        // The data layer holds three open databases: the oldest one made gives its place.
        while (parAge.size() >= std::size_t(vora::kNbPositionsBD)) {
            std::unique_ptr<BaseMoteur>& vieille = toutes[parAge.front()];
            if (vieille->ouverte())
                vora::LIB_FermerBD(vieille->nom);
            toutes.erase(parAge.front());
            parAge.erase(parAge.begin());
        }
        parAge.push_back(cle);
    }
    auto& b = toutes[cle];
    if (!b) {
        b = std::make_unique<BaseMoteur>();
        if (moteur == Pervasive) {
            b->xql = std::make_unique<GrandeBase>(rows);
            b->nom = b->xql->nom;
            b->table = QStringLiteral("BIG");
        } else {
            b->table = rows == 1000000 ? QStringLiteral("BIGSRV01") : tablePetite;
            b->nom = prefixe + QString::number(rows);
            b->serveur = std::make_unique<BaseServeur>(
                b->nom, [&](ado::Connection& c) { grandeTableServeur(c, b->table, rows); });
        }
    }
    if (b->serveur && !b->serveur->prete(state))
        return nullptr;
    vora::LIB_SelectBD(b->nom);
    return b.get();
}

} // namespace bench
