// Reading one setting from a large settings file: the first read of a version of the file
// (read and parsed once), later reads (from the parse), a read after a write of this program,
// and as baseline Qt alone reading the whole file and finding the key's bytes, at two sizes so
// that growth shows.
//   bench_settings_read [--benchmark_filter=Cached]
#include "winapi/profile.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace {

// A file of about `megabytes` MB: sections of fifty entries, the wanted key in the last one.
QString makeFile(const QTemporaryDir& dir, int megabytes)
{
    const QString path = dir.filePath(QStringLiteral("big.ini"));
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    QByteArray section;
    qint64 written = 0;
    int s = 0;
    while (written < qint64(megabytes) * 1024 * 1024) {
        section = "[Section" + QByteArray::number(s++) + "]\r\n";
        for (int k = 0; k < 50; ++k)
            section += "Cle" + QByteArray::number(k) + "=valeur de la cle " + QByteArray::number(k) + "\r\n";
        written += f.write(section);
    }
    f.write("[Derniere]\r\nCherchee=trouvee\r\n");
    return path;
}

// A new modification time: the next read sees a new version of the file.
void touch(const QString& path, int64_t n)
{
    const struct timespec times[2] = {{0, UTIME_OMIT}, {1'600'000'000 + n, 0}};
    utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0);
}

void FirstRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, int(state.range(0)));
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        touch(path, ++n);
        state.ResumeTiming();
        benchmark::DoNotOptimize(winapi::getPrivateProfileString(QStringLiteral("Derniere"), QStringLiteral("Cherchee"),
                                                                 QString(), path));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

void CachedRead(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, int(state.range(0)));
    (void)winapi::getPrivateProfileString(QStringLiteral("Derniere"), QStringLiteral("Cherchee"), QString(), path);
    for (auto _ : state)
        benchmark::DoNotOptimize(winapi::getPrivateProfileString(QStringLiteral("Derniere"), QStringLiteral("Cherchee"),
                                                                 QString(), path));
}

// A read right after a write of this program: the write keeps the file's index, which the
// read uses as it is (against the baseline below, which reads the file again each time).
void ReadAfterWrite(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, int(state.range(0)));
    winapi::writePrivateProfileString(QStringLiteral("Derniere"), QStringLiteral("Ecrite"), QStringLiteral("0"), path);
    int64_t n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        winapi::writePrivateProfileString(QStringLiteral("Derniere"), QStringLiteral("Ecrite"),
                                          QString::number(++n & 1), path);
        state.ResumeTiming();
        benchmark::DoNotOptimize(winapi::getPrivateProfileString(QStringLiteral("Derniere"), QStringLiteral("Cherchee"),
                                                                 QString(), path));
    }
}

// Baseline: Qt reads the whole file and finds the entry's bytes, without any parsing.
void QtReadAndFind(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = makeFile(dir, int(state.range(0)));
    for (auto _ : state) {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        const QByteArray bytes = f.readAll();
        benchmark::DoNotOptimize(bytes.indexOf("\r\nCherchee="));
    }
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}

} // namespace

BENCHMARK(FirstRead)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond);
BENCHMARK(CachedRead)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(ReadAfterWrite)->Arg(2)->Arg(16)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(QtReadAndFind)->Arg(2)->Arg(16)->Unit(benchmark::kMillisecond);
