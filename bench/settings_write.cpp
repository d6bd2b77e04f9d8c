// Writing many entries of one section, as the main test form's "EcireProfile" does (10,000
// keys "test<i>" = "0"): the library's settings writer, on a new file and on the file its
// first press left, against a plain loop that appends the same lines to a file; and one entry rewritten at the end of a section of that many by the
// library's own writer (the key in other capitals), and by the system's writer on a file it
// wrote itself or that another program has just rewritten, against Qt alone finding the
// key's bytes and writing the file again. Two sizes, so that growth shows. And a changed value
// written while other programs keep every processor busy: the wall time of a write (Time) beside
// its processor time (CPU, and their ratio "mur/cpu"), for the system's writer and for Qt alone;
// a write that waits on the kernel (a watcher closed per write did) shows a wall time far above
// its processor time.
//   bench_settings_write [--benchmark_filter=Profile]
#include "core/profils.h"
#include "winapi/profile.h"

#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QSaveFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <ctime>
#include <functional>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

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

// The button pressed again: the `n` keys are there already with the values written.
void EcrireProfileDeNouveau(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichier = dir.filePath(QStringLiteral("TestLib.ini"));
    const auto ecrire = [&] {
        for (int i = 1; i <= n; ++i)
            vora::LIB_EcrireProfile(kSection, QStringLiteral("test") + QString::number(i), QStringLiteral("0"), fichier,
                                    false);
    };
    ecrire();
    for (auto _ : state)
        ecrire();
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

// The system's writer: the section's last entry changed, the file being the one it wrote (once
// before the timed writes, so that they all find the file as it left it).
void EcrirePrivateProfile(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichier = fichierSection(dir, n);
    const QString cle = QStringLiteral("TEST") + QString::number(n);
    winapi::writePrivateProfileString(QStringLiteral("Test"), cle, QStringLiteral("0"), fichier);
    winapi::writePrivateProfileString(QStringLiteral("Test"), cle, QStringLiteral("0"), fichier);
    int64_t k = 0;
    for (auto _ : state)
        winapi::writePrivateProfileString(QStringLiteral("Test"), cle, (k++ & 1) ? QStringLiteral("0") : QStringLiteral("1"),
                                          fichier);
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFileInfo(fichier).size());
}

// The same on a file that another program rewrote (in place, same size) just before.
void EcrirePrivateProfileApresAutre(benchmark::State& state)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichier = fichierSection(dir, n);
    const QString cle = QStringLiteral("TEST") + QString::number(n);
    int64_t k = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            QFile f(fichier);
            f.open(QIODevice::ReadWrite);
            f.seek(4);   // "[tes" -> "[Tes"
            f.write(k & 1 ? "t" : "T");
        }
        state.ResumeTiming();
        winapi::writePrivateProfileString(QStringLiteral("Test"), cle, (k++ & 1) ? QStringLiteral("0") : QStringLiteral("1"),
                                          fichier);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * QFileInfo(fichier).size());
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
    state.SetBytesProcessed(state.iterations() * QFileInfo(fichier).size());
}

// Other programs keeping every processor busy while it lives.
class Charge {
public:
    Charge()
    {
        for (int i = 0; i < QThread::idealThreadCount(); ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);   // never outlives the bench
                for (unsigned long x = 0;; ++x)
                    benchmark::DoNotOptimize(x);
            }
            if (pid > 0)
                programmes_.push_back(pid);
        }
    }
    ~Charge()
    {
        for (const pid_t pid : programmes_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Charge(const Charge&) = delete;
    Charge& operator=(const Charge&) = delete;

private:
    std::vector<pid_t> programmes_;
};

double secondesCpu()
{
    timespec t{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// A changed value of a file of `n` entries (the section's first entry: a rewrite of the file)
// written by `ecrire` under load, with the ratio of its wall time to its processor time.
void SousCharge(benchmark::State& state, const std::function<void(const QString&, const QString&, bool)>& ecrire)
{
    const int n = int(state.range(0));
    QTemporaryDir dir;
    const QString fichier = fichierSection(dir, n);
    const Charge charge;
    int64_t k = 0;
    ecrire(fichier, QStringLiteral("test1"), true);
    const auto debut = std::chrono::steady_clock::now();
    const double cpu = secondesCpu();
    for (auto _ : state)
        ecrire(fichier, QStringLiteral("test1"), (k++ & 1) != 0);
    const double mur = std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    state.counters["mur/cpu"] = mur / std::max(1e-9, secondesCpu() - cpu);
    state.SetItemsProcessed(state.iterations());
}

void EcrirePrivateProfileSousCharge(benchmark::State& state)
{
    SousCharge(state, [](const QString& fichier, const QString& cle, bool un) {
        winapi::writePrivateProfileString(kSection, cle, un ? QStringLiteral("1") : QStringLiteral("0"), fichier);
    });
}

// Baseline: the entry's byte changed in the file read, the file written again through a
// temporary file renamed over it (QSaveFile).
void RemplacerOctetsSousCharge(benchmark::State& state)
{
    SousCharge(state, [](const QString& fichier, const QString& cle, bool un) {
        QFile f(fichier);
        f.open(QIODevice::ReadOnly);
        QByteArray octets = f.readAll();
        f.close();
        const QByteArray entree = "\r\n" + cle.toLatin1() + "=";
        octets[octets.indexOf(entree) + entree.size()] = un ? '1' : '0';
        QSaveFile out(fichier);
        out.open(QIODevice::WriteOnly);
        out.write(octets);
        out.commit();
    });
}

} // namespace

BENCHMARK(EcrirePrivateProfileSousCharge)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemplacerOctetsSousCharge)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EcrireIniPropre)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(RemplacerOctets)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(EcrirePrivateProfile)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(EcrirePrivateProfileApresAutre)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(RemplacerOctets)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(EcrireProfile)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(EcrireProfileDeNouveau)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(AjoutFichier)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
