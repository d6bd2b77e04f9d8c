// The fixture's PostgreSQL database opened twice for a benchmark: directly (for the raw loops
// and to prepare tables) and through the data layer under `nom`. Made once per program.
#pragma once

#include "database/bases.h"
#include "database/donnees.h"
#include "runtime/msgbox.h"

#include "serveurpg.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <functional>

namespace bench {

struct BaseServeur {
    QTemporaryDir dir;
    rt::ScriptedMsgBox boites;
    ado::Connection directe;
    QString erreur;   // why the database is not there; empty when it is

    // `preparer` runs on the direct connection before the data layer opens the database.
    BaseServeur(const QString& nom, const std::function<void(ado::Connection&)>& preparer)
    {
        auto f = faitsPostgres();
        if (f.empty()) {
            erreur = QStringLiteral("set VORA_POSTGRES_ENV to the facts file of a running fixture server");
            return;
        }
        const QString serveur = f[QStringLiteral("PGHOST")] + u':' + f[QStringLiteral("PGPORT")];
        if (directe.Open(QStringLiteral("Initial Catalog=%1;user id=%2;password=%3;Data Source=%4;")
                             .arg(f[QStringLiteral("PGDATABASE")], f[QStringLiteral("PGUSER")],
                                  f[QStringLiteral("PGPASSWORD")], serveur))
            != 0) {
            erreur = directe.lastError().Description;
            return;
        }
        preparer(directe);
        qputenv("VORA_WINDOWS_DIR", dir.path().toUtf8());
        QString base = nom, usager = f[QStringLiteral("PGUSER")], motDePasse = f[QStringLiteral("PGPASSWORD")],
                emplacement = dir.path() + u';' + f[QStringLiteral("PGDATABASE")] + u';' + serveur,
                chemin = dir.path(), code, cheminLogiciel;
        if (vora::LIB_OuvrirBD(base, usager, motDePasse, emplacement, chemin, false, false, false, false, code,
                               cheminLogiciel)
            != 0)
            erreur = vora::donnees().DerniereErreurADO;
    }

    // False, with the reason given to the benchmark, when the database is not there.
    bool prete(benchmark::State& state) const
    {
        if (erreur.isEmpty())
            return true;
        state.SkipWithError(erreur.toUtf8().constData());
        return false;
    }
};

} // namespace bench
