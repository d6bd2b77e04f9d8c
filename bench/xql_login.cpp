// The first login after a change cut short: settling an XQL.CHG of 200 k and 2 M lines, either
// repeating one entry or each naming a file of its own (none of them there any more), against a
// login that finds no list. A list read in time linear in its size shows here as the same rate
// per line at both sizes. The baseline is the least any settling does, in the raw calls: read
// the list, split its lines and ask the folder for each line's file (fstatat).
#include "xql/xql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Shape { Repeated, Distinct };

struct Folder {
    QTemporaryDir dir;
    QString folder = dir.path() + "/db/";
    Folder()
    {
        xql::CreateDatabase(folder);
        xql::XQLLogin("", "", folder, folder, "", 0);
        int16_t c = -1;
        xql::XQLCursor(c);
        int32_t len = 0;
        xql::XQLCompile(c, len, "CREATE TABLE T USING 'T.MKD' (A INTEGER(2)) WITH INDEX (A UNIQUE)");
        xql::XQLFree(c);
        xql::XQLStop();
    }
    QString listPath() const { return QDir(folder).filePath("XQL.CHG"); }
    // A list of `lines` lines. Repeated: each names the one file the change made, which no
    // table uses. Distinct: each names a file of its own with its own identity, long gone.
    void writeList(int64_t lines, Shape shape) const
    {
        const QString made = QDir(folder).filePath("N.MKD");
        QFile n(made);
        n.open(QIODevice::WriteOnly);
        n.close();
        struct stat st {};
        ::stat(QFile::encodeName(made).constData(), &st);
        const QByteArray device = QByteArray::number(quint64(st.st_dev));
        const QByteArray line = "made " + device + ':' + QByteArray::number(quint64(st.st_ino)) + " N.MKD\n";
        QByteArray text;
        text.reserve((line.size() + 16) * lines);
        for (int64_t i = 0; i < lines; ++i) {
            if (shape == Shape::Repeated)
                text += line;
            else
                text += "made " + device + ':' + QByteArray::number(1000000000 + i) + " F" + QByteArray::number(i)
                        + ".MKD\n";
        }
        QFile list(listPath());
        list.open(QIODevice::WriteOnly | QIODevice::Truncate);
        list.write(text);
    }
};

void login(benchmark::State& state, Shape shape)
{
    const Folder f;
    const int64_t lines = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        if (lines > 0)
            f.writeList(lines, shape);
        state.ResumeTiming();
        xql::XQLLogin("", "", f.folder, f.folder, "", 0);
        state.PauseTiming();
        xql::XQLStop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}

void BM_LoginSettlingARepeatedLine(benchmark::State& state)
{
    login(state, Shape::Repeated);
}
BENCHMARK(BM_LoginSettlingARepeatedLine)->Arg(0)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LoginSettlingDistinctLines(benchmark::State& state)
{
    login(state, Shape::Distinct);
}
BENCHMARK(BM_LoginSettlingDistinctLines)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);

// The baseline: the distinct list read, split at its line ends, and each line's file looked
// for in the folder, with nothing of the engine.
void BM_RawReadAndLookUpDistinctLines(benchmark::State& state)
{
    const Folder f;
    const int64_t lines = state.range(0);
    f.writeList(lines, Shape::Distinct);
    const QByteArray list = QFile::encodeName(f.listPath());
    const int folder = ::open(QFile::encodeName(f.folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (auto _ : state) {
        QByteArray text;
        const int fd = ::open(list.constData(), O_RDONLY | O_CLOEXEC);
        struct stat st {};
        ::fstat(fd, &st);
        text.resize(st.st_size);
        for (off_t at = 0; at < st.st_size;) {
            const ssize_t n = ::pread(fd, text.data() + at, size_t(st.st_size - at), at);
            if (n <= 0)
                break;
            at += n;
        }
        ::close(fd);
        int64_t found = 0;
        for (qsizetype from = 0; from < text.size();) {
            qsizetype end = text.indexOf('\n', from);
            if (end < 0)
                end = text.size();
            const qsizetype blank = text.lastIndexOf(' ', end);
            if (end < text.size())
                text[end] = '\0';
            struct stat file {};
            found += ::fstatat(folder, text.constData() + blank + 1, &file, 0) == 0;
            from = end + 1;
        }
        benchmark::DoNotOptimize(found);
    }
    ::close(folder);
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_RawReadAndLookUpDistinctLines)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
