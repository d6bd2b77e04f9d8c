// Writing many entries of one section, as the main test form's "EcireProfile" does (10,000
// keys "test<i>" = "0"): the library's settings writer against a plain loop that appends the
// same lines to a file, at two sizes so that growth shows.
//   bench_settings_write [--benchmark_filter=Profile]
#include "core/profils.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QString kSection = QStringLiteral("test");

// The library's writer, through the system's writer (the own-writer flag off).
void EcrireProfile(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("TestLib.ini"));
        state.ResumeTiming();
        for (int i = 1; i <= n; ++i)
            vora::LIB_EcrireProfile(kSection, QStringLiteral("test") + QString::number(i), QStringLiteral("0"), fichier,
                                    false);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// Baseline: the same lines appended one write at a time to a file opened for each.
void AjoutFichier(benchmark::State& state)
{
    const int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        const QString fichier = dir.filePath(QStringLiteral("TestLib.ini"));
        state.ResumeTiming();
        {
            QFile f(fichier);
            f.open(QIODevice::WriteOnly);
            f.write("[test]\r\n");
        }
        for (int i = 1; i <= n; ++i) {
            QFile f(fichier);
            f.open(QIODevice::Append);
            f.write("test" + QByteArray::number(i) + "=0\r\n");
        }
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(EcrireProfile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AjoutFichier)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
