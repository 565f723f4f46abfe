// The floor of the base tab's benchmarks: the same 100,000 entries in Qt's own QListView over a
// QStringListModel, shown, and what Qt takes for the same gestures: Ctrl+A, removing every row, and
// selecting the half of the rows that hold an "o" (as a search keystroke does). Each step includes the
// repaint that follows it.
#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kEntries = 100000;

// The entries of bench_base_tab's base: even ones hold an "o", odd ones none.
QStringList Entries()
{
    QStringList entries;
    entries.reserve(kEntries);
    for (int i = 0; i < kEntries; ++i) {
        if (i % 2 == 0)
            entries.append(QStringLiteral("opis numer %1\nz drugą linią").arg(i));
        else
            entries.append(QStringLiteral("tekst numer %1\ni drugi wiersz").arg(i));
    }
    return entries;
}

struct Plain
{
    QStringListModel model{Entries()};
    QListView view;
    Plain()
    {
        view.setModel(&model);
        view.setUniformItemSizes(true);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.resize(424, 300);
        view.show();
        view.setFocus(Qt::OtherFocusReason);
        view.setCurrentIndex(model.index(0));
        QApplication::processEvents();
    }
};

void BM_PlainSelectAll(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto plain = std::make_unique<Plain>();
        state.ResumeTiming();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(&plain->view, &press);
        QApplication::processEvents();
        const QItemSelectionModel *selection = plain->view.selectionModel();
        if (!selection->isRowSelected(0) || !selection->isRowSelected(kEntries - 1))
            state.SkipWithError("not all selected");
        state.PauseTiming();
        plain.reset();
        state.ResumeTiming();
    }
}

void BM_PlainRemoveAll(benchmark::State &state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto plain = std::make_unique<Plain>();
        state.ResumeTiming();
        plain->model.removeRows(0, plain->model.rowCount());
        QApplication::processEvents();
        if (plain->model.rowCount() != 0)
            state.SkipWithError("not all removed");
        state.PauseTiming();
        plain.reset();
        state.ResumeTiming();
    }
}

void BM_PlainSelectMatching(benchmark::State &state)
{
    Plain plain;
    for (auto _ : state) {
        state.PauseTiming();
        plain.view.clearSelection();
        QApplication::processEvents();
        state.ResumeTiming();
        QItemSelection matching;
        for (int row = 0; row < plain.model.rowCount(); ++row) {
            const QModelIndex index = plain.model.index(row);
            if (index.data().toString().contains(u'o', Qt::CaseInsensitive))
                matching.select(index, index);
        }
        plain.view.selectionModel()->select(matching, QItemSelectionModel::Select);
        QApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_PlainSelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRemoveAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSelectMatching)->Unit(benchmark::kMillisecond)->Iterations(5);
