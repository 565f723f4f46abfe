// Loading and saving a base of 100,000 entries, each beside a plain read or write of the same bytes,
// so that the cost of the base file's own work shows as a ratio that does not depend on the disk.
// Run one benchmark per process (--benchmark_filter): glibc's malloc tunes itself to the large
// buffers of one benchmark and slows the next one down.

#include "base/base_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace {

constexpr int EntryCount = 100000;

// Entries of 40 to 90 bytes, about one in four with line breaks, Polish letters among the ASCII.
std::unique_ptr<BaseModel> MakeBase(int count = EntryCount)
{
    static const QByteArray letters("abcdefghijklmnoprstuwyzABCDEFGHIJKLMNOPRSTUWYZ      .,!?0123456789"
                                    "\xB9\xE6\xEA\xB3\xF1\xF3\x9C\x9F\xBF\xA5\xC6\xCA\xA3\xD1\xD3\x8C\x8F\xAF");
    std::mt19937 random(12345);
    std::uniform_int_distribution<int> length(40, 90);
    std::uniform_int_distribution<int> letter(0, int(letters.size()) - 1);
    std::uniform_int_distribution<int> quarter(0, 3);
    QList<QByteArray> entries;
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        QByteArray entry(length(random), Qt::Uninitialized);
        for (char &c : entry)
            c = letters[letter(random)];
        if (quarter(random) == 0) {
            entry[entry.size() / 3] = '\n';
            entry[2 * entry.size() / 3] = '\n';
        }
        entries.append(entry);
    }
    auto base = std::make_unique<BaseModel>();
    base->Append(std::move(entries));
    return base;
}

struct Fixture
{
    QTemporaryDir dir;
    std::unique_ptr<BaseModel> base = MakeBase();
    QByteArray bytes = FormatBaseFile(*base);
    QString loadPath = dir.filePath(QStringLiteral("load/") + BaseFileName());
    QString savePath = dir.filePath(QStringLiteral("save/") + BaseFileName());

    Fixture()
    {
        SaveBase(*base, loadPath);
        SaveBase(*base, savePath);
    }
};

Fixture &Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_PlainRead(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        QFile file(f.loadPath);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        const QByteArray bytes = file.readAll();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_LoadBase(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        BaseModel base;
        LoadBase(base, f.loadPath);
        if (base.Count() != EntryCount)
            state.SkipWithError("wrong entry count");
        benchmark::DoNotOptimize(base.Entry(EntryCount - 1).constData());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_PlainWrite(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        QFile file(f.savePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f.bytes) != f.bytes.size())
            state.SkipWithError("cannot write");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// The same, then forced to the disk as the atomic save does before it replaces the old file.
void BM_PlainWriteSynced(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        QFile file(f.savePath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(f.bytes) != f.bytes.size() ||
            !file.flush())
            state.SkipWithError("cannot write");
#ifdef Q_OS_UNIX
        ::fdatasync(file.handle());
#endif
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// The file's bytes made in memory, without the write.
void BM_FormatBaseFile(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        const QByteArray bytes = FormatBaseFile(*f.base);
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

void BM_SaveBase(benchmark::State &state)
{
    Fixture &f = Shared();
    for (auto _ : state) {
        if (!SaveBase(*f.base, f.savePath).isEmpty())
            state.SkipWithError("cannot save");
    }
    state.SetBytesProcessed(state.iterations() * f.bytes.size());
}

// 1,000,000 entries (about 70 MB): the close's save beside a plain write of the same bytes, forced to
// the disk and renamed over the file, as the save does. BM_MillionSaveBase's counter peak_rise_mb is how
// far the process's peak memory rose above what it held with the base made (run it in a process of its
// own).
struct MillionFixture
{
    QTemporaryDir dir;
    std::unique_ptr<BaseModel> base = MakeBase(1000000);
    QString savePath = dir.filePath(QStringLiteral("save/") + BaseFileName());
    QString plainPath = dir.filePath(QStringLiteral("plain/") + BaseFileName());
    MillionFixture() { QDir(dir.path()).mkpath(QStringLiteral("plain")); }
};

MillionFixture &Million()
{
    static MillionFixture fixture;
    return fixture;
}

double PeakMb()
{
#ifdef Q_OS_UNIX
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
#else
    return 0;
#endif
}

void BM_MillionPlainWriteSyncedRenamed(benchmark::State &state)
{
    MillionFixture &f = Million();
    const QByteArray bytes = FormatBaseFile(*f.base); // outside the measured time
    const QString temporary = f.plainPath + QStringLiteral(".tmp");
    for (auto _ : state) {
        QFile file(temporary);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() ||
            !file.flush())
            state.SkipWithError("cannot write");
#ifdef Q_OS_UNIX
        ::fdatasync(file.handle());
#endif
        file.close();
        std::error_code error;
        std::filesystem::rename(QFile::encodeName(temporary).toStdString(),
                                QFile::encodeName(f.plainPath).toStdString(), error);
        if (error)
            state.SkipWithError("cannot rename");
    }
}

void BM_MillionSaveBase(benchmark::State &state)
{
    MillionFixture &f = Million();
    const double before = PeakMb();
    for (auto _ : state) {
        if (!SaveBase(*f.base, f.savePath).isEmpty())
            state.SkipWithError("cannot save");
    }
    state.counters["peak_rise_mb"] = PeakMb() - before;
}

// The start's model over the 1,000,000 entries' file, read into memory already (the copy each reading
// writes into is made outside the measured time), beside the floor of a plain list of the lines as
// parts of the same bytes (found by memchr, no reference taken).
void BM_MillionLoadBaseText(benchmark::State &state)
{
    MillionFixture &f = Million();
    const QByteArray bytes = FormatBaseFile(*f.base);
    for (auto _ : state) {
        state.PauseTiming();
        QByteArray copy(bytes.constData(), bytes.size());
        auto base = std::make_unique<BaseModel>();
        state.ResumeTiming();
        LoadBaseText(*base, std::move(copy));
        if (base->Count() != 1000000)
            state.SkipWithError("wrong entry count");
        state.PauseTiming();
        base.reset();
        state.ResumeTiming();
    }
}

void BM_MillionPlainParts(benchmark::State &state)
{
    MillionFixture &f = Million();
    const QByteArray bytes = FormatBaseFile(*f.base);
    for (auto _ : state) {
        QList<QByteArray> parts;
        parts.reserve(1000000);
        const char *p = bytes.constData();
        const char *const end = p + bytes.size();
        while (p < end) {
            const char *q = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
            q = q ? q : end;
            parts.append(QByteArray::fromRawData(p, q - p));
            p = q + 2;
        }
        if (parts.size() != 1000000)
            state.SkipWithError("wrong line count");
        state.PauseTiming();
        parts = {};
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadBase)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWriteSynced)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatBaseFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBase)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_MillionPlainWriteSyncedRenamed)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionSaveBase)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionLoadBaseText)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MillionPlainParts)->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
