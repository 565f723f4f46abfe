// The start of the real window with a description saved as rows: 1 row (the floor), then 1,000 and
// 5,000 rows of a long text pasted once with the limit off. Measured from creating the window until it
// is shown and the events of showing it have run. The data folder is a temporary one.

#include "ui/main_window.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// The rows as the close sequence writes them: displayed lines of about 45 characters.
QByteArray SettingsFile(int rows)
{
    QByteArray file = "[Settings]\r\nCharsLimit=0\r\nLimit=1\r\n[Status]\r\nRowsCount=";
    file += QByteArray::number(rows - 1) + "\r\n";
    for (int k = 0; k < rows; ++k) {
        file += QByteArray::number(k) + "=Wiersz " + QByteArray::number(k);
        file += " opisu, kt\xF3ry kiedy\x9C by\xB3 wklejony \r\n";
    }
    return file;
}

void BM_Start(benchmark::State &state)
{
    const int rows = int(state.range(0));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    QDir(home.path()).mkpath(QStringLiteral("Tolvan"));
    QFile file(home.filePath(QStringLiteral("Tolvan/conf.ini")));
    if (!file.open(QIODevice::WriteOnly) || file.write(SettingsFile(rows)) < 0) {
        state.SkipWithError("cannot write conf.ini");
        return;
    }
    file.close();
    for (auto _ : state) {
        auto form = std::make_unique<TForm1>();
        form->show();
        QApplication::processEvents();
        state.PauseTiming();
        form.reset(); // no close sequence: the settings file stays as written
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_Start)->Arg(1)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
