#!/usr/bin/env python3
"""Runs the benchmarks that matter briefly and holds each figure against its floor from the same run.

Each row is a ratio, figure / floor, so that a slower or busier machine moves both; a row fails when
its ratio passes its bound. The bounds are about twice the typical ratios measured when they were set, and
at least 1.4 times the highest seen on a busy machine (see docs/benchmarks.md, "Speed guard"), so that a noisy
shared machine does not fail them and a per-entry or per-character regression (a size hint per entry was
tenfold) does.

    speed_guard.py <build dir>      (the benchmarks built there; the process starts need DISPLAY)
"""
import json
import re
import subprocess
import sys
import time
from pathlib import Path

# (what, program, figure, floor, bound): figure and floor are regular expressions over the benchmark
# names of that program's JSON output, or (expression, counter) for a counter of that benchmark in ms.
ROWS = [
    ("start, 100,000 entries / 1 entry (to the window mapped)", "bench_process_start",
     r"BM_Start/tolvan/100000/", r"BM_Start/tolvan/1/", 3.0),
    ("start, 1,000,000 entries / plain Qt window, same file", "bench_process_start",
     r"BM_Start/tolvan/1000000/", r"BM_Start/plain/1000000/", 0.8),
    # Started in turn, 15 times each: the floor is a few milliseconds shorter than Tolvan's start, and
    # a busy spell between the two of separate runs moved the ratio by half.
    ("start, no data folder / plain Qt window, none (in turn)", "bench_process_start",
     (r"BM_StartBeside/", "tolvan_ms"), (r"BM_StartBeside/", "plain_ms"), 2.5),
    ("select all, 100,000 / Qt's list view", ("bench_base_tab", "bench_plain_list"),
     r"BM_SelectAll/", r"BM_PlainSelectAll/", 60.0),
    ("delete all, 100,000 / Qt's list view, remove all", ("bench_base_tab", "bench_plain_list"),
     r"BM_DeleteAll/", r"BM_PlainRemoveAll/", 60.0),
    ("search keystroke, 100,000 / Qt's list view, select the half", ("bench_base_tab", "bench_plain_list"),
     r"BM_SearchKeystroke/", r"BM_PlainSelectMatching/", 1.2),
    ("style FaLoWAne, 10,000 characters / DUZE LITERY", "bench_styles",
     r"BM_Style/2/10000", r"BM_Style/0/10000", 5.5),
    # The keystroke's goal is absolute: 8 ms with the repaint, half a frame at 60 Hz. The bound is that
    # goal over the floor's 0.21 ms on this 2-core machine when it is quiet, about twice the ratios seen
    # (15x to 19x, also at a load of 12): QLineEdit lays out and shapes the whole pasteable text on every
    # change and again on every repaint, so the figure grows with the text and the floor does not.
    ("keystroke with repaint, 10,000 characters / 70", "bench_keystroke",
     r"BM_Keystroke/10000/1", r"BM_Keystroke/70/1", 38.0),
    ("start with 5,000 rows / 1 row", "bench_start",
     r"BM_Start/5000", r"BM_Start/1/", 60.0),
    # The floor, a plain read of bytes in the page cache, is a fifth of a millisecond and moves the most:
    # the ratio was 12x to 16x on a quiet machine and 19.9x twice (once beside mmdebstrap's writes, once
    # right after the normal suite), so the bound is twice the typical 14x.
    ("LoadBase, 100,000 entries / plain read", "bench_base_file",
     r"BM_LoadBase", r"BM_PlainRead", 28.0),
    ("SaveBase, 100,000 entries / synced plain write", "bench_base_file",
     r"BM_SaveBase", r"BM_PlainWriteSynced", 5.0),
    # 1,000,000 entries: the gestures that change many entries at once, each beside its floor, the
    # bounds about twice the ratios seen and at least 1.4 times the highest (all match 0.58x to 1.13x,
    # none 1.61x to 2.27x, all then none 1.78x to 2.45x, Ctrl+A 0.04x, emptying 0.05x, the pick 1.03x
    # to 1.25x, the move 0.52x to 1.12x). A move changes two rows and draws them, as a pick does; the
    # floor of both is a plain click in Qt's list view. The memmem floor of a search that finds nothing
    # moves the most (1.5 to 2.7 ms).
    ("search keystroke, 1,000,000, all match / memmem, every line", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionSearch/0/", r"BM_PlainMillionMemmem/0/", 1.6),
    ("search keystroke, 1,000,000, none match / memmem, none", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionSearch/1/", r"BM_PlainMillionMemmem/1/", 3.5),
    ("search keystroke, 1,000,000, all then none / memmem, none", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionSearch/2/", r"BM_PlainMillionMemmem/1/", 3.5),
    ("Ctrl+A, 1,000,000 / Qt's list view, Ctrl+A", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionSelectAll/", r"BM_PlainMillionSelectAll/", 0.1),
    ("emptying the search, 1,000,000 selected / Qt's Ctrl+A", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionClearSearch/", r"BM_PlainMillionSelectAll/", 0.12),
    ("a pick after Ctrl+A, 1,000,000 / Qt's list view, a click", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionPickAfterSelectAll/", r"BM_PlainMillionPickAfterSelectAll/", 2.0),
    ("Ctrl+Down, 1,000,000 / Qt's list view, a click", ("bench_base_tab", "bench_plain_list"),
     r"BM_MillionMoveDown/", r"BM_PlainMillionPickAfterSelectAll/", 1.5),
    # The floor writes to the disk and moves the most (50 to 130 ms beside the save's 72 to 77 ms).
    ("SaveBase, 1,000,000 entries / write, fsync, rename", "bench_base_file",
     r"BM_MillionSaveBase/", r"BM_MillionPlainWriteSyncedRenamed/", 3.0),
]

# Each program's run: its arguments and the benchmarks it needs (the others are filtered out).
FILTERS = {
    "bench_process_start": r"BM_Start(/|Beside/)",
    "bench_base_tab": r"BM_(SelectAll|DeleteAll|SearchKeystroke|MillionSearch|MillionClearSearch|MillionSelectAll|"
                      r"MillionPickAfterSelectAll|MillionMoveDown)/",
    "bench_plain_list": r"BM_Plain(SelectAll|RemoveAll|SelectMatching|MillionSelectAll|MillionPickAfterSelectAll|"
                        r"MillionMemmem)/",
    "bench_styles": r"BM_Style/(0|2)/10000",
    "bench_keystroke": r"BM_Keystroke/(70|10000)/1",
    "bench_start": r"BM_Start/(1|5000)/",
    "bench_base_file": r"BM_(PlainRead|LoadBase|PlainWriteSynced|SaveBase)$|BM_Million",
}
# Short runs: the ratios need a few repetitions, not statistics.
MIN_TIME = {"bench_styles": "0.2", "bench_keystroke": "0.2", "bench_start": "0.3", "bench_base_file": "0.2"}


def run(build: Path, program: str) -> dict:
    exe = build / "bench" / program
    # The median of three repetitions: one stall of a shared machine moves a mean, not a median.
    args = [str(exe), "--benchmark_format=json", f"--benchmark_filter={FILTERS[program]}",
            "--benchmark_repetitions=3", "--benchmark_report_aggregates_only=true"]
    if program in MIN_TIME:
        args.append(f"--benchmark_min_time={MIN_TIME[program]}")
    started = time.monotonic()
    result = subprocess.run(args, capture_output=True, text=True)
    took = time.monotonic() - started
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        raise SystemExit(f"{program} failed with exit status {result.returncode}")
    print(f"  {program}: {took:.0f} s", flush=True)
    data = json.loads(result.stdout)
    times = {}
    for b in data["benchmarks"]:
        if b.get("aggregate_name", "median") != "median":
            continue
        if b.get("error_occurred"):
            raise SystemExit(f"{program}: {b['name']}: {b.get('error_message')}")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        times[b["name"]] = (b["real_time"] * scale, b)
    return times


def pick(times: dict, wanted):
    pattern, counter = wanted if isinstance(wanted, tuple) else (wanted, None)
    found = [(name, value) for name, value in times.items() if re.search(pattern, name)]
    if len(found) != 1:
        raise SystemExit(f"{pattern!r} matches {[n for n, _ in found]}")
    ms, b = found[0][1]
    return (b[counter], b) if counter else (ms, b)


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build-test")
    programs = []
    for row in ROWS:
        for p in row[1] if isinstance(row[1], tuple) else (row[1],):
            if p not in programs:
                programs.append(p)
    print("running:", flush=True)
    times = {p: run(build, p) for p in programs}

    print()
    print(f"{'what':<62} {'figure':>11} {'floor':>11} {'ratio':>7} {'bound':>7}  result")
    failed = 0
    for what, program, figure, floor, bound in ROWS:
        fprog, lprog = program if isinstance(program, tuple) else (program, program)
        f, fb = pick(times[fprog], figure)
        l, _ = pick(times[lprog], floor)
        ratio = f / l
        ok = ratio <= bound
        failed += not ok
        print(f"{what:<62} {f:>8.2f} ms {l:>8.2f} ms {ratio:>6.2f}x {bound:>6.2f}x  {'ok' if ok else 'FAILED'}")
    for name, (_, b) in times["bench_process_start"].items():
        if "peak_mb" in b and "Beside" not in name:
            print(f"peak memory until the window is mapped, {name.split('/iterations')[0]}: {b['peak_mb']:.0f} MB")
    if failed:
        print(f"\n{failed} figure(s) past their bound")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
