// The work of one keystroke in the description box outside the widget: the pasteable text and the
// counters of a 70-character description of four lines.

#include "text/counters.h"
#include "text/pasteable.h"

#include <benchmark/benchmark.h>

namespace {

void BM_JoinLinesAndRefreshCounters(benchmark::State &state)
{
    // 4 x 16 characters and three CR LF: 70 characters in the box.
    const QList<QByteArray> lines{"Ala ma kota i ps", "a, a kot ma Al\xEA.", "zielone jab\xB3ka i",
                                  "\xBF\xF3\xB3te gruszki..."};
    const int length = 70;
    for (auto _ : state) {
        const QByteArray pasteable = JoinLines(lines, false);
        const CounterTexts counters = RefreshCounters(length, int(lines.size()), 70, true);
        benchmark::DoNotOptimize(pasteable.constData());
        benchmark::DoNotOptimize(counters.panel[0]->constData());
    }
}

} // namespace

BENCHMARK(BM_JoinLinesAndRefreshCounters);

BENCHMARK_MAIN();
