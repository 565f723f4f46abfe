// The style list on long descriptions (the limit off), every style beside "DUŻE LITERY": each takes the
// selection out and puts its result back in one piece, the reversed one at the end of the text. The data
// folder is a temporary one.

#include "text/styles.h"
#include "ui/controls/memo.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_description.h"

namespace {

void BM_Style(benchmark::State &state)
{
    const int style = int(state.range(0));
    const int length = int(state.range(1));
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    auto form = std::make_unique<TForm1>();
    form->show();
    form->cbLimit->setChecked(false);
    for (auto _ : state) {
        state.PauseTiming();
        form->Memo1->SetText(Description(length));
        state.ResumeTiming();
        form->ComboBox2->setCurrentIndex(style);
        form->ComboBox2Change();
    }
    state.SetLabel(StyleCaptions().at(style).toStdString());
}

} // namespace

BENCHMARK(BM_Style)
    ->ArgsProduct({{0, 1, 2, 3, 4, 5, 6, 7}, {70, 2000, 10000}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.5);
