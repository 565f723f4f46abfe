// The base list with 100,000 entries in a shown window: loading them, selecting all one by one,
// deleting every selected entry from the last to the first, and clearing. The handlers do what the
// window's do on every event: read the entry count, the selected count and the first selected entry.

#include "ui/controls/list_view.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEntries = 100000;

struct Shown
{
    Shown()
    {
        list = std::make_unique<TListView>();
        list->resize(312, 106);
        list->show();
        QObject::connect(list.get(), &TListView::change, list.get(),
                         [this](int) { benchmark::DoNotOptimize(list->Count()); });
        QObject::connect(list.get(), &TListView::selectItem, list.get(), [this](int, bool selected) {
            if (selected && list->SelCount() <= 1)
                benchmark::DoNotOptimize(list->Caption(list->FirstSelected()));
        });
        QApplication::processEvents();
    }
    void Fill(bool top)
    {
        for (int i = 0; i < kEntries; ++i)
            list->Insert(top ? 0 : list->Count(), "opis numer " + QByteArray::number(i) + "\nz drug\xB9 lini\xB9");
    }
    void SelectAll()
    {
        for (int i = 0; i < list->Count(); ++i)
            list->SetSelected(i, true);
    }
    std::unique_ptr<TListView> list;
};

void BM_InsertAll(benchmark::State &state)
{
    const bool top = state.range(0) != 0;
    for (auto _ : state) {
        Shown shown;
        shown.Fill(top);
        QApplication::processEvents(); // the layout of all rows, once
        state.PauseTiming();
        shown.list.reset();
        state.ResumeTiming();
    }
    state.SetLabel(top ? "each at the top" : "each at the end");
}

void BM_SelectAll(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        Shown shown;
        shown.Fill(false);
        QApplication::processEvents();
        state.ResumeTiming();
        shown.SelectAll();
        QApplication::processEvents(); // the repaint
        state.PauseTiming();
        shown.list.reset();
        state.ResumeTiming();
    }
}

void BM_DeleteAllSelected(benchmark::State &state)
{
    // 0: one by one from the last; 1: the same with the redrawing suspended; 2: DeleteSelected, as the
    // window's delete command does it.
    const int way = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        Shown shown;
        shown.Fill(false);
        shown.SelectAll();
        QApplication::processEvents();
        state.ResumeTiming();
        if (way >= 1)
            shown.list->setUpdatesEnabled(false);
        if (way == 2) {
            shown.list->DeleteSelected();
        } else {
            for (int i = shown.list->Count() - 1; i >= 0; --i) {
                if (shown.list->Selected(i))
                    shown.list->Delete(i);
            }
        }
        if (way >= 1)
            shown.list->setUpdatesEnabled(true);
        QApplication::processEvents();
        state.PauseTiming();
        shown.list.reset();
        state.ResumeTiming();
    }
    static const char *const labels[] = {"one by one", "redrawing suspended", "DeleteSelected"};
    state.SetLabel(labels[way]);
}

void BM_DeleteEverySecond(benchmark::State &state)
{
    // Removals from the middle move the rest of the entries each time.
    for (auto _ : state) {
        state.PauseTiming();
        Shown shown;
        shown.Fill(false);
        for (int i = 0; i < kEntries; i += 2)
            shown.list->SetSelected(i, true);
        QApplication::processEvents();
        state.ResumeTiming();
        shown.list->setUpdatesEnabled(false);
        for (int i = shown.list->Count() - 1; i >= 0; --i) {
            if (shown.list->Selected(i))
                shown.list->Delete(i);
        }
        shown.list->setUpdatesEnabled(true);
        QApplication::processEvents();
        state.PauseTiming();
        shown.list.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_InsertAll)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAllSelected)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteEverySecond)->Unit(benchmark::kMillisecond)->Iterations(3);
