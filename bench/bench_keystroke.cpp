// One typed character in the real description box (the limit off) with its refresh: the key press,
// the change of the box, Memo1Change (counters, JoinLines, Edit1), and then the repaint it leads to.
// A 70-character description is the floor, a 10,000-character one of 160 lines the long case. The
// character is typed at the end; Backspace takes it away again outside the measurement. The data
// folder is a temporary one.

#include "ui/controls/memo.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

#include "bench_description.h"

namespace {

void PressKey(QWidget *widget, int key, const QString &text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(widget, &release);
}

void BM_Keystroke(benchmark::State &state)
{
    const int length = int(state.range(0));
    const bool repaint = state.range(1) != 0;
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    auto form = std::make_unique<TForm1>();
    form->show();
    form->cbLimit->setChecked(false);
    TMemo *memo = form->Memo1;
    memo->SetText(Description(length));
    memo->setFocus(Qt::OtherFocusReason);
    memo->SetSelStart(memo->Length());
    QApplication::processEvents();
    for (auto _ : state) {
        PressKey(memo, Qt::Key_A, QStringLiteral("a"));
        if (repaint)
            QApplication::processEvents();
        state.PauseTiming();
        PressKey(memo, Qt::Key_Backspace, QString());
        QApplication::processEvents();
        state.ResumeTiming();
    }
    if (memo->Length() != length)
        state.SkipWithError("the text did not come back");
    state.SetLabel(repaint ? "with repaint" : "refresh only");
}

} // namespace

BENCHMARK(BM_Keystroke)->ArgsProduct({{70, 10000}, {0, 1}})->Unit(benchmark::kMicrosecond);
