// FTP transfers of a 20 MB and a 200 MB file on 127.0.0.1: the internet layer against libcurl
// alone, in the same run and against the same local server (started here, stopped at the end).
//   bench_inet_transfer [--benchmark_filter=Download]
// Each pair (Inet… / Curl…) moves the same bytes; compare their bytes_per_second. The download
// with progress reports each block to a status call-back, as the FTP dialog does.
#include "inet/ftp.h"
#include "support/chemins.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

namespace {

namespace fs = std::filesystem;

// The sizes, in megabytes (the benchmarks' argument).
constexpr int64_t sizes[] = {20, 200};

// The argument is 64-bit, as is the product: 20 gives 20,971,520 bytes and 200 gives 209,715,200.
int64_t bytesOf(const benchmark::State& state)
{
    return state.range(0) * 1024 * 1024;
}

// A file of each size, on the server and on this side.
std::string fileName(const benchmark::State& state)
{
    // Must build the same name as the Bench constructor does, or the transfers look for a file
    // that was never made.
    return "big-" + std::to_string(state.range(0)) + ".bin";
}

// The local server and the files of each size, made once for the whole run.
class Bench {
public:
    // The server starts at the first call and is stopped by the destructor when the program exits
    // normally. A failed start is kept too: later calls return the same object with its error and
    // do not try again.
    static Bench& get()
    {
        static Bench bench;
        return bench;
    }

    // The port doubles as the ready flag. It is set last in the constructor, so an early return
    // leaves it at 0.
    bool ok() const { return port_ != 0; }
    const std::string& error() const { return error_; }
    std::string url(const std::string& name) const
    {
        return "ftp://127.0.0.1:" + std::to_string(port_) + "/" + name;
    }
    uint16_t port() const { return uint16_t(port_); }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    // The server's root and the local folder both lie under state_, so removing that one folder at
    // the end clears both sides.
    fs::path root() const { return state_ / "root"; }
    fs::path local(const std::string& name) const { return state_ / "local" / name; }

private:
    Bench()
    {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/vora-bench-ftp-XXXXXX";
        if (!mkdtemp(pattern)) {
            error_ = "no temporary folder";
            return;
        }
        state_ = pattern;
        fs::create_directories(root());
        fs::create_directories(local(""));
        // Downloads read the copy under root and uploads the one under local. Both sizes on both
        // sides take 440 MB of the temporary folder's disk.
        for (const int64_t mb : sizes) {
            const std::string name = "big-" + std::to_string(mb) + ".bin";
            fill(root() / name, mb * 1024 * 1024);
            fill(local(name), mb * 1024 * 1024);
        }
        // std::system waits for the command, so the script must leave the server running, return,
        // and have written ftp.env by then: the file is read straight afterwards.
        const std::string command = "/usr/bin/python3 '" + script().string() + "' start --state '"
            + state_.string() + "' --root '" + root().string() + "' > /dev/null";
        if (std::system(command.c_str()) != 0) {
            error_ = "the FTP server did not start";
            return;
        }
        std::ifstream env(state_ / "ftp.env");
        std::map<std::string, std::string> facts;
        for (std::string line; std::getline(env, line);) {
            // Cuts at the first '=' only, so a value may hold one itself: "KEY=a=b" gives "a=b".
            // Lines without '=' are passed over.
            const auto eq = line.find('=');
            if (eq != std::string::npos)
                facts[line.substr(0, eq)] = line.substr(eq + 1);
        }
        user_ = facts["FTP_USER"];
        password_ = facts["FTP_PASSWORD"];
        port_ = std::atoi(facts["FTP_PORT"].c_str());
    }

    ~Bench()
    {
        // state_ is empty only when no temporary folder was made; there is then nothing to stop or
        // delete. Otherwise the server is stopped first, since the stop command is given the
        // folder that is removed next.
        if (state_.empty())
            return;
        const std::string command = "/usr/bin/python3 '" + script().string() + "' stop --state '"
            + state_.string() + "'";
        [[maybe_unused]] const int status = std::system(command.c_str());
        // The error_code overload reports a failed removal here instead of throwing out of a
        // destructor.
        std::error_code ignored;
        fs::remove_all(state_, ignored);
    }

    // Given by the build: __FILE__ may be relative under the shared compiler cache.
    static fs::path script() { return test::cheminStd("VORA_FTP_SERVER_SCRIPT"); }

    // Writes whole blocks of 1 MB, so a size that is not a multiple of that would be rounded up;
    // 20 MB takes 20 writes. The block's bytes vary with their position (0 at index 0, 187 at
    // index 1) and are the same in every file.
    static void fill(const fs::path& path, int64_t fileSize)
    {
        std::ofstream out(path, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 2654435761u >> 13);
        for (int64_t done = 0; done < fileSize; done += int64_t(block.size()))
            out.write(block.data(), std::streamsize(block.size()));
    }

    fs::path state_;
    std::string user_, password_, error_;
    int port_ = 0;
};

struct CurlDeleter {
    void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
// The file is closed at the end of each iteration's body, so the flush of the last buffered bytes
// counts in the measured time.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};

// One session and logged-in connection of the internet layer for a whole benchmark.
class InetConnection {
public:
    // Needs Bench to be ready, as port and login come from it. The benchmarks build this object
    // before their timed loop, which keeps the connection's set-up out of the figures; libcurl
    // logs in during its first transfer, inside the loop.
    InetConnection()
    {
        const Bench& b = Bench::get();
        session_ = inet::InternetOpen(QStringLiteral("FTP Client"), inet::OpenTypePreconfig);
        connection_ = inet::InternetConnect(session_, QStringLiteral("127.0.0.1"), b.port(),
                                            QString::fromStdString(b.user()), QString::fromStdString(b.password()),
                                            inet::ServiceFtp, inet::FlagPassive, 0);
    }
    ~InetConnection() { inet::InternetCloseHandle(session_); }
    inet::Handle handle() const { return connection_; }
    inet::Handle session() const { return session_; }

private:
    inet::Handle session_ = inet::Handle::None;
    inet::Handle connection_ = inet::Handle::None;
};

// Called first in each transfer benchmark: it starts the server outside the timed loop. On false
// the caller must return at once, the error being already set on the state.
bool ready(benchmark::State& state)
{
    if (!Bench::get().ok()) {
        state.SkipWithError(Bench::get().error().c_str());
        return false;
    }
    return true;
}

// With a context, every block is reported to the session's status call-back.
void inetDownload(benchmark::State& state, quintptr context)
{
    if (!ready(state))
        return;
    InetConnection c;
    // The call-back adds to this count across all iterations, so each report must carry its own
    // block's size and not a running total.
    uint64_t reported = 0;
    if (context)
        inet::InternetSetStatusCallback(c.session(), [&](inet::Handle, quintptr, uint32_t, uint32_t bytes) {
            reported += bytes;
        });
    // A name apart from the "big-" files, so that a download never overwrites the source of an
    // upload. Each iteration writes to this same path.
    const QString target = QString::fromStdString(Bench::get().local("got-inet.bin").string());
    const QString source = QStringLiteral("/") + QString::fromStdString(fileName(state));
    for (auto _ : state) {
        if (!inet::FtpGetFile(c.handle(), source, target, false, 0x80, 0, context))
            state.SkipWithError("FtpGetFile failed");
    }
    // An exact check, which also catches a block reported twice: three downloads of 20 MB must add
    // up to 62,914,560 bytes.
    if (context && reported != uint64_t(state.iterations() * bytesOf(state)))
        state.SkipWithError("the call-back missed bytes");
    state.SetBytesProcessed(state.iterations() * bytesOf(state));
}

void InetDownload(benchmark::State& state)
{
    inetDownload(state, 0);
}

void InetDownloadWithProgress(benchmark::State& state)
{
    // Any non-zero context would do, as the call-back ignores its value. The gap to InetDownload
    // is the cost of the reports.
    inetDownload(state, 1);
}

// libcurl passes a size of 1, so the item count returned by fwrite is also the byte count it
// expects. A short write returns less, and libcurl then ends the transfer with an error.
size_t writeToFile(char* data, size_t size, size_t count, void* file)
{
    return std::fwrite(data, size, count, static_cast<FILE*>(file));
}

void CurlDownload(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Bench& b = Bench::get();
    // One handle serves all iterations, which lets libcurl keep its connection open between
    // transfers, as InetConnection does on the other side.
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    const std::string target = b.local("got-curl.bin").string();
    for (auto _ : state) {
        std::unique_ptr<FILE, FileCloser> out(std::fopen(target.c_str(), "wb"));
        // libcurl copies string options, so the temporary URL may die right after the call. The
        // file pointer given further down is not copied and must stay open until the transfer
        // ends.
        curl_easy_setopt(easy.get(), CURLOPT_URL, b.url(fileName(state)).c_str());
        curl_easy_setopt(easy.get(), CURLOPT_USERNAME, b.user().c_str());
        curl_easy_setopt(easy.get(), CURLOPT_PASSWORD, b.password().c_str());
        curl_easy_setopt(easy.get(), CURLOPT_WRITEFUNCTION, &writeToFile);
        curl_easy_setopt(easy.get(), CURLOPT_WRITEDATA, out.get());
        if (curl_easy_perform(easy.get()) != CURLE_OK)
            state.SkipWithError("curl download failed");
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(state));
}

void InetUpload(benchmark::State& state)
{
    if (!ready(state))
        return;
    InetConnection c;
    const QString source = QString::fromStdString(Bench::get().local(fileName(state)).string());
    for (auto _ : state) {
        if (!inet::FtpPutFile(c.handle(), source, QStringLiteral("/put-inet.bin"), inet::TransferTypeBinary, 0))
            state.SkipWithError("FtpPutFile failed");
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(state));
}

// Block writes as an upload loop does them (block size from the argument).
void InetBlockUpload(benchmark::State& state)
{
    if (!ready(state))
        return;
    InetConnection c;
    const size_t block = size_t(state.range(1));
    std::ifstream in(Bench::get().local(fileName(state)), std::ios::binary);
    // The whole file is held in memory before the loop, so disk reads stay out of the timing.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    for (auto _ : state) {
        const inet::Handle file = inet::FtpOpenFile(c.handle(), QStringLiteral("/blocks.bin"), inet::GenericWrite,
                                                    inet::TransferTypeBinary, 0);
        // The block size must be above 0, or the loop would not advance. With 255 bytes, 200 MB
        // takes 822,413 writes, the last of 140 bytes; with 65536 it takes exactly 3200.
        for (size_t at = 0; at < bytes.size(); at += block) {
            uint32_t written = 0;
            if (!inet::InternetWriteFile(file, bytes.data() + at, uint32_t(std::min(block, bytes.size() - at)), written)) {
                state.SkipWithError("InternetWriteFile failed");
                // Leaves the block loop only, so the file handle is still closed below.
                break;
            }
        }
        if (!inet::InternetCloseHandle(file))
            state.SkipWithError("closing the upload failed");
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(state));
}

// Returns 0 once the file is read to its end, which tells libcurl that there is no more to send.
size_t readFromFile(char* data, size_t size, size_t count, void* file)
{
    return std::fread(data, size, count, static_cast<FILE*>(file));
}

void CurlUpload(benchmark::State& state)
{
    if (!ready(state))
        return;
    const Bench& b = Bench::get();
    std::unique_ptr<CURL, CurlDeleter> easy(curl_easy_init());
    const std::string source = b.local(fileName(state)).string();
    for (auto _ : state) {
        std::unique_ptr<FILE, FileCloser> in(std::fopen(source.c_str(), "rb"));
        curl_easy_setopt(easy.get(), CURLOPT_URL, b.url("put-curl.bin").c_str());
        curl_easy_setopt(easy.get(), CURLOPT_USERNAME, b.user().c_str());
        curl_easy_setopt(easy.get(), CURLOPT_PASSWORD, b.password().c_str());
        curl_easy_setopt(easy.get(), CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(easy.get(), CURLOPT_READFUNCTION, &readFromFile);
        curl_easy_setopt(easy.get(), CURLOPT_READDATA, in.get());
        // The option is read as a variadic argument, so the cast must give exactly the type
        // libcurl takes out; the same goes for the 1L above.
        curl_easy_setopt(easy.get(), CURLOPT_INFILESIZE_LARGE, curl_off_t(bytesOf(state)));
        if (curl_easy_perform(easy.get()) != CURLE_OK)
            state.SkipWithError("curl upload failed");
    }
    state.SetBytesProcessed(state.iterations() * bytesOf(state));
}

// The argument is the file's size in megabytes.
BENCHMARK(CurlDownload)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// Wall time is used because the work is shared with a server in another process, whose share this
// process's CPU time would leave out.
BENCHMARK(InetDownload)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(InetDownloadWithProgress)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(CurlUpload)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(InetUpload)->Arg(20)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
// The arguments are the file's size in megabytes and the block size.
BENCHMARK(InetBlockUpload)->Args({200, 65536})->Args({200, 255})->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

} // namespace
