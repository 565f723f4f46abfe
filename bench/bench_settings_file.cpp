// The settings file of the close over a conf.ini of many sections (a file that another program or a
// user's script filled): SaveSettings reads it, writes every key of the record, erases and rewrites
// "Status" and saves it; the same keys read by LoadSettings at start. Beside each, the parse alone
// (ProfileFile over the same bytes), which every lookup must stay small against.

#include "settings/profile_file.h"
#include "settings/settings.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The program's own sections first, then `sections` foreign ones of one key each, then the saved
// description: every lookup of a missing key or of "Status" passes the foreign ones in a scan.
QByteArray ManySections(int sections)
{
    QByteArray file = "[Settings]\r\nCopyToClipboard=1\r\nAddToBase=1\r\nCloseAfterOK=0\r\nCharsLimit=0\r\n"
                      "Limit=1\r\nClear=0\r\n[Char]\r\nLastString=\r\nLastIndex=-1\r\n[Position]\r\nLeft=200\r\n"
                      "Top=200\r\n";
    file.reserve(file.size() + qsizetype(sections) * 30);
    for (int i = 0; i < sections; ++i)
        file += "[Sekcja" + QByteArray::number(i) + "]\r\nKlucz=" + QByteArray::number(i) + "\r\n";
    file += "[Status]\r\nRowsCount=4\r\n";
    for (int i = 0; i < 5; ++i)
        file += QByteArray::number(i) + "=wiersz opisu numer " + QByteArray::number(i) + "\r\n";
    return file;
}

Settings Record()
{
    Settings s;
    s.Left = 321;
    s.Top = 123;
    s.Rows = {"pierwszy wiersz", "drugi", "trzeci", "czwarty", "pi\xB9ty"};
    return s;
}

void BM_Parse(benchmark::State &state)
{
    const QByteArray bytes = ManySections(int(state.range(0)));
    for (auto _ : state) {
        const ProfileFile file(bytes);
        benchmark::DoNotOptimize(&file);
    }
}

void BM_SaveSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(SettingsFileName());
    const QByteArray bytes = ManySections(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            state.SkipWithError("cannot write conf.ini");
        file.close();
        state.ResumeTiming();
        if (!SaveSettings(Record(), path).isEmpty())
            state.SkipWithError("save failed");
    }
}

void BM_LoadSettings(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(SettingsFileName());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        state.SkipWithError("cannot write conf.ini");
    file.write(ManySections(int(state.range(0))));
    file.close();
    for (auto _ : state) {
        const Settings s = LoadSettings(path);
        if (s.Rows.size() != 5)
            state.SkipWithError("rows not read");
    }
}

} // namespace

BENCHMARK(BM_Parse)->Unit(benchmark::kMillisecond)->Arg(480000)->Arg(4800000)->Iterations(2);
BENCHMARK(BM_SaveSettings)->Unit(benchmark::kMillisecond)->Arg(480000)->Arg(4800000)->Iterations(2);
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMillisecond)->Arg(480000)->Arg(4800000)->Iterations(2);

BENCHMARK_MAIN();
