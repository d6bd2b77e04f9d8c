// The first login after a change cut short: settling an XQL.CHG of 200 k and 2 M lines that
// repeat one entry (a list read in time linear in its size shows here as the same rate per
// line at both sizes), against a login that finds no list.
#include "xql/xql.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

namespace {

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
    // A list of `lines` lines, each naming a file the change made and no table uses.
    void writeList(int64_t lines) const
    {
        const QString made = QDir(folder).filePath("N.MKD");
        QFile n(made);
        n.open(QIODevice::WriteOnly);
        n.close();
        struct stat st {};
        ::stat(QFile::encodeName(made).constData(), &st);
        const QByteArray line = "made " + QByteArray::number(quint64(st.st_dev)) + ':' + QByteArray::number(quint64(st.st_ino))
                                + " N.MKD\n";
        QByteArray text;
        text.reserve(line.size() * lines);
        for (int64_t i = 0; i < lines; ++i)
            text += line;
        QFile list(QDir(folder).filePath("XQL.CHG"));
        list.open(QIODevice::WriteOnly | QIODevice::Truncate);
        list.write(text);
    }
};

void BM_LoginSettlingAChangeList(benchmark::State& state)
{
    const Folder f;
    const int64_t lines = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        if (lines > 0)
            f.writeList(lines);
        state.ResumeTiming();
        xql::XQLLogin("", "", f.folder, f.folder, "", 0);
        state.PauseTiming();
        xql::XQLStop();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * lines);
}
BENCHMARK(BM_LoginSettlingAChangeList)->Arg(0)->Arg(200000)->Arg(2000000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
