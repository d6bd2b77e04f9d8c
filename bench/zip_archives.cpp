// Zipping and unzipping a folder of mixed files (compressible text and random bytes, a few
// large files and many small ones) through the zip controls, against the zip and unzip
// command-line tools on the same files at the same level (deflate 5), in the same run.
//   bench_zip_archives [--benchmark_filter=Zip]
// VORA_BENCH_ZIP_MB sets the larger size (200 by default); the smaller one is a quarter of it.
// Compare each Control/Tool pair's time; rss_MB is the process's peak resident size after the
// benchmark (the controls run in the process, the tools in a child: child_rss_MB).
#include "zipctl/unzip.h"
#include "zipctl/zip.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

int64_t largerSize()
{
    const char* mb = std::getenv("VORA_BENCH_ZIP_MB");
    const int64_t n = mb ? std::atoll(mb) : 200;
    return std::max<int64_t>(4, n) * 1024 * 1024;
}

void writeBytes(const fs::path& path, int64_t size, bool text, std::mt19937_64& random)
{
    static const std::string words[] = {"facture ", "client ", "montant ", "date ", "1234.56 ", "Québec ",
                                        "livraison ", "\n", "numéro ", "total "};
    std::ofstream out(path, std::ios::binary);
    std::string block;
    block.reserve(1 << 20);
    while (size > 0) {
        block.clear();
        while (block.size() < (1u << 20)) {
            if (text) {
                block += words[random() % 10];
            } else {
                const uint64_t r = random();
                block.append(reinterpret_cast<const char*>(&r), sizeof r);
            }
        }
        const int64_t n = std::min<int64_t>(size, int64_t(block.size()));
        out.write(block.data(), n);
        size -= n;
    }
}

// A folder of files totalling about `total` bytes: half in four large files (two text, two
// random), half in small files of 4 to 60 KB (two thirds text) spread over ten folders.
fs::path makeData(const fs::path& root, int64_t total)
{
    std::mt19937_64 random(42);
    const fs::path data = root / ("data-" + std::to_string(total >> 20));
    fs::create_directories(data);
    for (int i = 0; i < 4; ++i)
        writeBytes(data / ("grand" + std::to_string(i) + (i % 2 ? ".bin" : ".txt")), total / 8, i % 2 == 0, random);
    int64_t rest = total / 2;
    for (int i = 0; rest > 0; ++i) {
        const fs::path dir = data / ("dossier" + std::to_string(i % 10));
        fs::create_directories(dir);
        const int64_t size = std::min<int64_t>(rest, 4096 + int64_t(random() % (56 * 1024)));
        const bool text = i % 3 != 2;
        writeBytes(dir / ("petit" + std::to_string(i) + (text ? ".txt" : ".bin")), size, text, random);
        rest -= size;
    }
    return data;
}

class Bench {
public:
    static Bench& get()
    {
        static Bench bench;
        return bench;
    }
    // The data folder of one size, and an archive of it made by the tool.
    const fs::path& data(int64_t size)
    {
        auto it = data_.find(size);
        if (it == data_.end()) {
            it = data_.emplace(size, makeData(root_, size)).first;
            const fs::path archive = root_ / ("ref-" + std::to_string(size >> 20) + ".zip");
            run("cd '" + it->second.string() + "' && zip -q -r -5 '" + archive.string() + "' .");
        }
        return it->second;
    }
    fs::path reference(int64_t size) { data(size); return root_ / ("ref-" + std::to_string(size >> 20) + ".zip"); }
    fs::path scratch(const std::string& name) const { return root_ / name; }
    static bool run(const std::string& command) { return std::system(command.c_str()) == 0; }
    ~Bench() { fs::remove_all(root_); }

private:
    Bench()
    {
        char pattern[] = "/tmp/vora-bench-zip-XXXXXX";
        root_ = mkdtemp(pattern) ? fs::path(pattern) : fs::temp_directory_path();
    }
    fs::path root_;
    std::map<int64_t, fs::path> data_;
};

int64_t sizeOf(const benchmark::State& state)
{
    return state.range(0) == 0 ? largerSize() / 4 : largerSize();
}

void memory(benchmark::State& state)
{
    rusage self {}, children {};
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    state.counters["rss_MB"] = double(self.ru_maxrss) / 1024.0;
    state.counters["child_rss_MB"] = double(children.ru_maxrss) / 1024.0;
}

void ZipControl(benchmark::State& state)
{
    const int64_t size = sizeOf(state);
    const fs::path data = Bench::get().data(size);
    const fs::path archive = Bench::get().scratch("control.zip");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        zipctl::ZipControl zip;
        zip.setQuietFlag(true);
        zip.setCompressionFactor(5);
        zip.setRecurseFlag(true);
        zip.setNoDirectoryNamesFlag(false);
        zip.setZIPFile(QString::fromStdString(archive.string()));
        zip.setItemList(QString::fromStdString(data.string()));
        zip.setActionDZ(zipctl::ZipControl::ActionAdd);
        if (zip.ErrorCode() != 0)
            state.SkipWithError("zip failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["archive_MB"] = double(fs::file_size(archive)) / 1048576.0;
    memory(state);
}

void ZipTool(benchmark::State& state)
{
    const int64_t size = sizeOf(state);
    const fs::path data = Bench::get().data(size);
    const fs::path archive = Bench::get().scratch("tool.zip");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(archive);
        state.ResumeTiming();
        if (!Bench::run("cd '" + data.string() + "' && zip -q -r -5 '" + archive.string() + "' ."))
            state.SkipWithError("zip failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    state.counters["archive_MB"] = double(fs::file_size(archive)) / 1048576.0;
    memory(state);
}

void UnzipControl(benchmark::State& state)
{
    const int64_t size = sizeOf(state);
    const fs::path archive = Bench::get().reference(size);
    const fs::path out = Bench::get().scratch("out-control");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        zipctl::UnzipControl unzip;
        unzip.setQuietFlag(true);
        unzip.setOverwriteFlag(true);
        unzip.setRecurseFlag(true);
        unzip.setZIPFile(QString::fromStdString(archive.string()));
        unzip.setDestination(QString::fromStdString(out.string()));
        unzip.setActionDZ(zipctl::UnzipControl::ActionExtract);
        if (unzip.ErrorCode() != 0)
            state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    memory(state);
}

void UnzipTool(benchmark::State& state)
{
    const int64_t size = sizeOf(state);
    const fs::path archive = Bench::get().reference(size);
    const fs::path out = Bench::get().scratch("out-tool");
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (!Bench::run("unzip -q -o '" + archive.string() + "' -d '" + out.string() + "'"))
            state.SkipWithError("unzip failed");
    }
    state.SetBytesProcessed(state.iterations() * size);
    memory(state);
}

// Arg 0: a quarter of the size, 1: the whole size. Each pair runs side by side.
BENCHMARK(ZipControl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(ZipTool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(UnzipControl)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(UnzipTool)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
