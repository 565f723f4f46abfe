// The floor of the base tab's benchmarks: the same 100,000 entries in Qt's own QListView over a
// QStringListModel, shown, and what Qt takes for the same gestures: Ctrl+A, removing every row, and
// selecting the half of the rows that hold an "o" (as a search keystroke does). Each step includes the
// repaint that follows it. For the 1,000,000-entry base (BM_PlainMillion*): Ctrl+A, a plain click after it
// and a move of one row (QStringListModel::moveRows) in the same view, and memmem over the base file's
// bytes: finding an "o" in every line (each search starting at the next line), and finding no "x".
#include "bench_million.h"

#include <QApplication>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <cstring>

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

QStringList MillionEntries()
{
    QStringList entries;
    entries.reserve(kMillion);
    for (int i = 0; i < kMillion; ++i)
        entries.append(QString::fromLatin1(MillionEntry(i)).replace(QChar(0xA0), QChar(u'\n')));
    return entries;
}

struct Plain
{
    explicit Plain(QStringList entries = Entries()) : model(std::move(entries)) { Show(); }
    QStringListModel model;
    QListView view;
    void Show()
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

Plain &Million()
{
    static Plain *const plain = new Plain(MillionEntries()); // kept to the end: widgets go before the application
    return *plain;
}

void PressCtrlA(QListView &view)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(&view, &press);
}

QPoint RowCentre(Plain &plain, int row)
{
    return plain.view.visualRect(plain.model.index(row)).center();
}

void BM_PlainMillionSelectAll(benchmark::State &state)
{
    Plain &plain = Million();
    for (auto _ : state) {
        state.PauseTiming();
        Click(plain.view.viewport(), RowCentre(plain, 1));
        QApplication::processEvents();
        state.ResumeTiming();
        PressCtrlA(plain.view);
        QApplication::processEvents();
        if (!plain.view.selectionModel()->isRowSelected(kMillion - 1))
            state.SkipWithError("not all selected");
    }
}

void BM_PlainMillionPickAfterSelectAll(benchmark::State &state)
{
    Plain &plain = Million();
    for (auto _ : state) {
        state.PauseTiming();
        PressCtrlA(plain.view);
        QApplication::processEvents();
        state.ResumeTiming();
        Click(plain.view.viewport(), RowCentre(plain, 2));
        QApplication::processEvents();
        if (plain.view.selectionModel()->isRowSelected(kMillion - 1))
            state.SkipWithError("not picked");
    }
}

// Row 2 goes below row 3, as Ctrl+Down moves an entry: arg 0, the two rows' texts change places
// (setData); arg 1, Qt's own row move (moveRows), after which the view lays out every row again.
void BM_PlainMillionMove(benchmark::State &state)
{
    Plain &plain = Million();
    for (auto _ : state) {
        state.PauseTiming();
        Click(plain.view.viewport(), RowCentre(plain, 2));
        QApplication::processEvents();
        state.ResumeTiming();
        if (state.range(0) == 0) {
            const QVariant two = plain.model.index(2).data();
            plain.model.setData(plain.model.index(2), plain.model.index(3).data());
            plain.model.setData(plain.model.index(3), two);
        } else if (!plain.model.moveRows(QModelIndex(), 2, 1, QModelIndex(), 4)) {
            state.SkipWithError("not moved");
        }
        QApplication::processEvents();
    }
    state.SetLabel(state.range(0) == 0 ? "two rows' texts" : "moveRows");
}

// memmem over the base file's bytes: arg 0 finds "o" in every line (each search from the next line on),
// arg 1 finds no "x" in the whole file.
void BM_PlainMillionMemmem(benchmark::State &state)
{
    const QByteArray &file = MillionFile();
    const bool every = state.range(0) == 0;
    for (auto _ : state) {
        const char *p = file.constData();
        const char *const end = p + file.size();
        int found = 0;
        while (p < end) {
#ifdef Q_OS_WIN
            // No memmem there; a one-byte needle is what memchr finds.
            const void *hit = std::memchr(p, every ? 'o' : 'x', size_t(end - p));
#else
            const void *hit = memmem(p, size_t(end - p), every ? "o" : "x", 1);
#endif
            if (!hit)
                break;
            ++found;
            const void *eol = std::memchr(hit, '\n', size_t(end - static_cast<const char *>(hit)));
            p = eol ? static_cast<const char *>(eol) + 1 : end;
        }
        if (found != (every ? kMillion : 0))
            state.SkipWithError("wrong count");
        benchmark::DoNotOptimize(found);
    }
    state.SetLabel(every ? "every line" : "none");
}

} // namespace

BENCHMARK(BM_PlainSelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainRemoveAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_PlainSelectMatching)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainMillionSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainMillionPickAfterSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainMillionMove)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PlainMillionMemmem)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);
