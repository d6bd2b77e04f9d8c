// Writing many entries of one section, as the main test form's "EcireProfile" does (10,000
// keys "test<i>" = "0"): the library's settings writer against a plain loop that appends the
// same lines to a file; and one entry rewritten at the end of a section of that many by the
// library's own writer (the key in other capitals) against Qt alone finding the key's bytes
// and writing the file again. Two sizes, so that growth shows.
//   bench_settings_write [--benchmark_filter=Profile]
#include "core/profils.h"

#include <QFile>
#include <QSaveFile>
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

// A section of `n` entries "test<i>=0", and a second section after it.
QString fichierSection(const QTemporaryDir& dir, int n)
{
    const QString fichier = dir.filePath(QStringLiteral("Propre.ini"));
    QByteArray octets = "[test]\r\n";
    for (int i = 1; i <= n; ++i)
        octets += "test" + QByteArray::number(i) + "=0\r\n";
    octets += "[autre]\r\ncle=1\r\n";
    QFile f(fichier);
    f.open(QIODevice::WriteOnly);
    f.write(octets);
    return fichier;
}

// The library's own writer: the section's last entry, named in other capitals, gets a value
// of the same length (the file keeps its size).
void EcrireIniPropre(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichier = fichierSection(dir, n);
    const QString cle = QStringLiteral("TEST") + QString::number(n);
    int64_t k = 0;
    for (auto _ : state)
        vora::xLIB_EcrireIni(QStringLiteral("Test"), cle, (k++ & 1) ? QStringLiteral("0") : QStringLiteral("1"), fichier);
    state.SetItemsProcessed(state.iterations());
}

// Baseline: the file read, the entry's bytes found as written, its value changed and the file
// written again through a temporary file renamed over it.
void RemplacerOctets(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichier = fichierSection(dir, n);
    const QByteArray entree = "\r\ntest" + QByteArray::number(n) + "=";
    int64_t k = 0;
    for (auto _ : state) {
        QFile f(fichier);
        f.open(QIODevice::ReadOnly);
        QByteArray octets = f.readAll();
        f.close();
        const qsizetype pos = octets.indexOf(entree);
        octets[pos + entree.size()] = (k++ & 1) ? '0' : '1';
        QSaveFile out(fichier);
        out.open(QIODevice::WriteOnly);
        out.write(octets);
        out.commit();
    }
    state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(EcrireIniPropre)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemplacerOctets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EcrireProfile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AjoutFichier)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
