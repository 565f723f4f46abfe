// The real window over a base of 100,000 entries: start (loading opisy.txt), the base tab's
// commands as the keys run them (select all, delete all, a search keystroke), and close (saving);
// and over a base of 1,000,000 entries (a 64 MiB file, BM_Million*) the gestures that change many
// entries at once, a move and the close, each beside its floor in bench_plain_list and bench_base_file.
// Every measured step includes the repaint that follows it. The data folder is a temporary one.

#include "../tests/ui/list_editor.h"
#include "bench_million.h"
#include "ui/controls/edit.h"
#include "ui/controls/list_view.h"
#include "ui/main_window.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

namespace {

constexpr int kEntries = 100000;

// Even entries hold an "o", odd ones none, so a search for "o" matches half of the base.
QByteArray BaseFile()
{
    QByteArray file;
    for (int i = 0; i < kEntries; ++i) {
        if (i % 2 == 0)
            file += "opis numer " + QByteArray::number(i) + "\xA0z drug\xB9 lini\xB9\r\n";
        else
            file += "tekst numer " + QByteArray::number(i) + "\xA0i drugi wiersz\r\n";
    }
    return file;
}

// One entry of this size (a file pasted whole), between two short ones.
constexpr qsizetype kLargeEntry = 50 * 1024 * 1024;

// Lines of text joined by the base file's line breaks, as a pasted file stands in opisy.txt.
QByteArray LargeEntryBaseFile()
{
    QByteArray entry;
    entry.reserve(kLargeEntry + 100);
    for (int i = 0; entry.size() < kLargeEntry; ++i)
        entry += "Wklejony plik, wiersz numer " + QByteArray::number(i) +
                 ": za\xBF\xF3\xB3\xE6 g\xEA\x9Cl\xB9 ja\x9F\xF1\xA0";
    entry.truncate(kLargeEntry);
    return "kr\xF3tki opis\r\n" + entry + "\r\ndrugi opis\r\n";
}

// A data folder of its own holding the base file; Use() makes it the program's.
class DataFolder
{
public:
    explicit DataFolder(const QByteArray &baseFile)
    {
        QDir(m_dir.path()).mkpath(QStringLiteral("Tolvan"));
        QFile file(m_dir.filePath(QStringLiteral("Tolvan/opisy.txt")));
        if (file.open(QIODevice::WriteOnly))
            file.write(baseFile);
    }
    void Use() const { qputenv("XDG_CONFIG_HOME", m_dir.path().toLocal8Bit()); }

private:
    QTemporaryDir m_dir;
};

void Folder()
{
    static const DataFolder folder(BaseFile());
    folder.Use();
}

void LargeEntryFolder()
{
    static const DataFolder folder(LargeEntryBaseFile());
    folder.Use();
}

std::unique_ptr<TForm1> StartWindow()
{
    auto form = std::make_unique<TForm1>();
    form->show();
    QApplication::processEvents();
    return form;
}

// The window on the base tab with the list's keyboard focus and one entry picked.
std::unique_ptr<TForm1> OnBaseTab()
{
    auto form = StartWindow();
    form->PageControl1->setCurrentWidget(form->TabSheet2);
    form->ListView1->setFocus(Qt::OtherFocusReason);
    form->ListView1->SetItemFocused(0);
    form->ListView1->SetSelected(0, true);
    QApplication::processEvents();
    return form;
}

void PressKey(QWidget *widget, int key, Qt::KeyboardModifiers modifiers, const QString &text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(widget, &release);
}

// The window is destroyed outside the measured time.
void Discard(benchmark::State &state, std::unique_ptr<TForm1> &form)
{
    state.PauseTiming();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
}

void BM_Start(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        auto form = StartWindow();
        if (form->ListView1->Count() != kEntries)
            state.SkipWithError("base not loaded");
        Discard(state, form);
    }
}

void BM_SelectAll(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = OnBaseTab();
        state.ResumeTiming();
        PressKey(form->ListView1, Qt::Key_A, Qt::ControlModifier);
        QApplication::processEvents();
        if (form->ListView1->SelCount() != kEntries)
            state.SkipWithError("not all selected");
        Discard(state, form);
    }
}

void BM_DeleteAll(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = OnBaseTab();
        state.ResumeTiming();
        PressKey(form->ListView1, Qt::Key_Delete, Qt::ControlModifier);
        QApplication::processEvents();
        if (form->ListView1->Count() != 0)
            state.SkipWithError("not all deleted");
        Discard(state, form);
    }
}

// The first keystroke in an empty search box: nothing to deselect, half the base to select. With a
// screen reader listening, the list also keeps Qt's selection model: 50,000 ranges.
void SearchKeystroke(benchmark::State &state, bool reader)
{
    Folder();
    if (reader)
        QAccessible::setActive(true);
    auto form = OnBaseTab();
    for (auto _ : state) {
        state.PauseTiming();
        form->Edit2->SetText({});
        form->Edit2->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        state.ResumeTiming();
        PressKey(form->Edit2, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
        QApplication::processEvents();
        if (form->ListView1->SelCount() != kEntries / 2)
            state.SkipWithError("not half selected");
    }
    form.reset(); // after the measured loop
    if (reader)
        QAccessible::setActive(false);
}

void BM_SearchKeystroke(benchmark::State &state)
{
    SearchKeystroke(state, false);
}

void BM_SearchKeystrokeWithReader(benchmark::State &state)
{
    SearchKeystroke(state, true);
}

// The next keystroke: half the base deselected, then the same half selected again.
void BM_SearchNextKeystroke(benchmark::State &state)
{
    Folder();
    auto form = OnBaseTab();
    for (auto _ : state) {
        state.PauseTiming();
        form->Edit2->SetText("o");
        form->Edit2->setFocus(Qt::OtherFocusReason);
        form->Edit2->setCursorPosition(1);
        QApplication::processEvents();
        state.ResumeTiming();
        PressKey(form->Edit2, Qt::Key_P, Qt::NoModifier, QStringLiteral("p"));
        QApplication::processEvents();
        if (form->ListView1->SelCount() != kEntries / 2)
            state.SkipWithError("not half selected");
    }
}

// Deleting the half that a search selected: removals from all over the list.
void BM_DeleteSearchedHalf(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = OnBaseTab();
        form->Edit2->SetText("o");
        form->ListView1->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        state.ResumeTiming();
        PressKey(form->ListView1, Qt::Key_Delete, Qt::NoModifier);
        QApplication::processEvents();
        if (form->ListView1->Count() != kEntries / 2)
            state.SkipWithError("not half deleted");
        Discard(state, form);
    }
}

// The base tab shown over a base holding one entry of 50 MB: the list draws its rows, the large one among
// them; the window is started on the first tab outside the measured time.
void BM_ShowTabWithLargeEntry(benchmark::State &state)
{
    LargeEntryFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = StartWindow();
        if (form->ListView1->Count() != 3 || form->ListView1->Caption(1).size() != kLargeEntry)
            state.SkipWithError("base not loaded");
        state.ResumeTiming();
        form->PageControl1->setCurrentWidget(form->TabSheet2);
        QApplication::processEvents();
        Discard(state, form);
    }
}

// F2 on the 50 MB entry: the in-place editor opens holding the whole entry.
void BM_EditLargeEntry(benchmark::State &state)
{
    LargeEntryFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = OnBaseTab();
        form->ListView1->SetItemFocused(1);
        QApplication::processEvents();
        state.ResumeTiming();
        PressKey(form->ListView1, Qt::Key_F2, Qt::NoModifier);
        QApplication::processEvents();
        if (!Editor(form->ListView1) || Editor(form->ListView1)->text().size() != kLargeEntry)
            state.SkipWithError("editor does not hold the entry");
        Discard(state, form);
    }
}

// Picking the 50 MB entry: it goes whole into the editor box and the pasteable-text box.
void BM_PickLargeEntry(benchmark::State &state)
{
    LargeEntryFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = OnBaseTab();
        form->ListView1->SetSelected(0, false);
        QApplication::processEvents();
        state.ResumeTiming();
        form->ListView1->SetSelected(1, true);
        QApplication::processEvents();
        Discard(state, form);
    }
}

void BM_Close(benchmark::State &state)
{
    Folder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = StartWindow();
        state.ResumeTiming();
        form->close();
        QApplication::processEvents();
        Discard(state, form);
    }
}

void MillionFolder()
{
    static const DataFolder folder(MillionFile());
    folder.Use();
}

// One window over the million entries for all iterations of a benchmark: starting one takes longer than
// the gesture.
std::unique_ptr<TForm1> MillionOnBaseTab()
{
    MillionFolder();
    auto form = OnBaseTab();
    if (form->ListView1->Count() != kMillion)
        return nullptr;
    return form;
}

QPoint RowCentre(TForm1 *form, int row)
{
    return form->ListView1->visualRect(form->ListView1->model()->index(row, 0)).center();
}

// Times one gesture over the million entries: prepare (untimed) puts the window where the gesture
// starts, gesture is timed with the events it causes, and check says what went wrong (nullptr: nothing).
void MeasureMillionGesture(benchmark::State &state, const std::function<void(TForm1 *)> &prepare,
                           const std::function<void(TForm1 *)> &gesture,
                           const std::function<const char *(TForm1 *)> &check)
{
    auto form = MillionOnBaseTab();
    if (!form)
        return state.SkipWithError("base not loaded");
    for (auto _ : state) {
        state.PauseTiming();
        prepare(form.get());
        QApplication::processEvents();
        state.ResumeTiming();
        gesture(form.get());
        QApplication::processEvents();
        if (const char *error = check(form.get()))
            state.SkipWithError(error);
    }
    form.reset(); // after the measured loop
}

// The search box holding text, with the caret at its end and the keyboard focus.
void SetSearch(TForm1 *form, const QByteArray &text)
{
    form->Edit2->SetText(text);
    form->Edit2->setFocus(Qt::OtherFocusReason);
    form->Edit2->setCursorPosition(int(text.size()));
}

// A keystroke typed into the search box: from an empty box (arg 0: "o", every entry matches; 1: "x",
// none), or from "o" with every entry selected (2: "ox", none).
void BM_MillionSearch(benchmark::State &state)
{
    const int way = int(state.range(0));
    static const char *const labels[] = {"every entry matches", "none matches", "all selected, then none"};
    state.SetLabel(labels[way]);
    MeasureMillionGesture(
        state, [way](TForm1 *f) { SetSearch(f, way == 2 ? "o" : ""); },
        [way](TForm1 *f) {
            if (way == 0)
                PressKey(f->Edit2, Qt::Key_O, Qt::NoModifier, QStringLiteral("o"));
            else
                PressKey(f->Edit2, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        },
        [way](TForm1 *f) {
            return f->ListView1->SelCount() != (way == 0 ? kMillion : 0) ? "wrong selection" : nullptr;
        });
}

// Emptying the search box (Backspace) while its search has selected every entry.
void BM_MillionClearSearch(benchmark::State &state)
{
    MeasureMillionGesture(
        state, [](TForm1 *f) { SetSearch(f, "o"); },
        [](TForm1 *f) { PressKey(f->Edit2, Qt::Key_Backspace, Qt::NoModifier); },
        [](TForm1 *f) { return f->ListView1->SelCount() != 0 ? "not all deselected" : nullptr; });
}

// Ctrl+A with one entry picked.
void BM_MillionSelectAll(benchmark::State &state)
{
    MeasureMillionGesture(
        state, [](TForm1 *f) { Click(f->ListView1->viewport(), RowCentre(f, 1)); },
        [](TForm1 *f) { PressKey(f->ListView1, Qt::Key_A, Qt::ControlModifier); },
        [](TForm1 *f) { return f->ListView1->SelCount() != kMillion ? "not all selected" : nullptr; });
}

// A click on an entry after Ctrl+A: every other entry is deselected.
void BM_MillionPickAfterSelectAll(benchmark::State &state)
{
    MeasureMillionGesture(
        state, [](TForm1 *f) { PressKey(f->ListView1, Qt::Key_A, Qt::ControlModifier); },
        [](TForm1 *f) { Click(f->ListView1->viewport(), RowCentre(f, 2)); },
        [](TForm1 *f) { return f->ListView1->SelCount() != 1 || !f->ListView1->Selected(2) ? "not picked" : nullptr; });
}

// Ctrl+Down on the picked entry 2 (it changes places with entry 3).
void BM_MillionMoveDown(benchmark::State &state)
{
    QByteArray moved;
    MeasureMillionGesture(
        state,
        [&moved](TForm1 *f) {
            Click(f->ListView1->viewport(), RowCentre(f, 2));
            moved = f->ListView1->Caption(2);
        },
        [](TForm1 *f) { PressKey(f->ListView1, Qt::Key_Down, Qt::ControlModifier); },
        [&moved](TForm1 *f) {
            return f->ListView1->Caption(3) != moved || f->ListView1->Count() != kMillion ? "not moved" : nullptr;
        });
}

// The close of a run over the million entries: the base is saved.
void BM_MillionClose(benchmark::State &state)
{
    MillionFolder();
    for (auto _ : state) {
        state.PauseTiming();
        auto form = StartWindow();
        state.ResumeTiming();
        form->close();
        QApplication::processEvents();
        Discard(state, form);
    }
}

} // namespace

BENCHMARK(BM_Start)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SelectAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DeleteAll)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchKeystrokeWithReader)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_SearchNextKeystroke)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteSearchedHalf)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ShowTabWithLargeEntry)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_EditLargeEntry)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PickLargeEntry)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Close)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MillionSearch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionClearSearch)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionPickAfterSelectAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionMoveDown)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionClose)->Unit(benchmark::kMillisecond)->Iterations(3);
