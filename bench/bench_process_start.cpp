// The start as the user meets it: from starting the process until its window is mapped on a real X
// server, for the built tolvan with no data folder and with a base of 1, 100,000 and 1,000,000 entries,
// beside the plain Qt window (bench_plain_window) with the same files; and BM_StartBeside, the start
// with no data folder and the plain window's started in turn. Each started process is killed once its
// window is mapped; the peak memory it had by then is the counter "peak_mb". Needs DISPLAY
// (scripts/with-xvfb.sh).
#include <QByteArray>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

// A base of n entries as the program writes it: some of two lines, some Polish letters.
QByteArray BaseFile(int n)
{
    QByteArray file;
    file.reserve(qsizetype(n) * 32);
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0)
            file += "opis numer " + QByteArray::number(i) + "\xA0z drug\xB9 lini\xB9\r\n";
        else
            file += "tekst numer " + QByteArray::number(i) + "\xA0i drugi wiersz\r\n";
    }
    return file;
}

class X
{
public:
    X() : m_connection(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(m_connection))
            return;
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(m_connection);
    }
    ~X() { xcb_disconnect(m_connection); }
    bool ok() const { return !xcb_connection_has_error(m_connection); }
    // Waits for a top-level window to be mapped; false after the timeout.
    bool WaitForMap(int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
                const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
                free(event);
                if (mapped)
                    return true;
            }
            struct timespec pause = {0, 200000};
            nanosleep(&pause, nullptr);
        }
        return false;
    }
    // Drops the events of the window that was just killed.
    void Drain()
    {
        free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
        while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection))
            free(event);
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = 0;
};

double PeakMegabytes(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

// A data folder with a base of the given entries (none: no data folder at all), and the environment
// that points a started program at it.
class Folder
{
public:
    explicit Folder(int entries)
    {
        if (entries > 0) {
            QDir(m_home.path()).mkpath(QStringLiteral("Tolvan"));
            QFile file(m_home.filePath(QStringLiteral("Tolvan/opisy.txt")));
            m_ok = file.open(QIODevice::WriteOnly) && file.write(BaseFile(entries)) >= 0;
        }
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    }
    bool ok() const { return m_ok; }

    // Starts the program and returns the milliseconds until its window is mapped (negative when none
    // was). It is killed then, not closed: nothing is saved, and the next start finds the files as they
    // were. Its peak memory by then goes into peak.
    double Start(X &x, const char *program, double &peak)
    {
        QProcess process;
        process.setProcessEnvironment(m_environment);
        process.setProgram(QString::fromLocal8Bit(program));
        QElapsedTimer timer;
        timer.start();
        process.start();
        const bool mapped = x.WaitForMap(60000);
        const double took = double(timer.nsecsElapsed()) / 1e6;
        peak = std::max(peak, PeakMegabytes(process.processId()));
        ::kill(pid_t(process.processId()), SIGKILL);
        process.waitForFinished(10000);
        for (const QString &name : QDir(m_runtime.path()).entryList(QDir::Files | QDir::System))
            QFile::remove(m_runtime.filePath(name));
        x.Drain();
        return mapped ? took : -1;
    }

private:
    QTemporaryDir m_home;
    // In memory, as a desktop session's runtime folder (/run/user/<uid>) is: the one-copy lock made
    // there is synced, which on a disk would time the disk.
    QTemporaryDir m_runtime{
        (QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath()) +
        QStringLiteral("/tolvan-XXXXXX")};
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    bool m_ok = true;
};

// One connection for the whole run: Xvfb resets itself when its last client goes.
X &Server()
{
    static X x;
    return x;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void BM_Start(benchmark::State &state, const char *program)
{
    if (!Server().ok()) {
        state.SkipWithError("no X server (DISPLAY)");
        return;
    }
    Folder folder(int(state.range(0)));
    if (!folder.ok()) {
        state.SkipWithError("cannot write opisy.txt");
        return;
    }
    double peak = 0;
    for (auto _ : state) {
        const double took = folder.Start(Server(), program, peak);
        if (took < 0) {
            state.SkipWithError("no window was mapped");
            break;
        }
        state.SetIterationTime(took / 1000);
    }
    state.counters["peak_mb"] = peak;
}

// The start with no data folder beside the plain window's, the two started in turn, so that a spell
// of a busy machine slows both alike. The time is Tolvan's; the counters are the medians of both and
// their ratio.
void BM_StartBeside(benchmark::State &state)
{
    if (!Server().ok()) {
        state.SkipWithError("no X server (DISPLAY)");
        return;
    }
    Folder folder(0);
    std::vector<double> tolvan, plain;
    double peak = 0, plainPeak = 0;
    for (auto _ : state) {
        const double ours = folder.Start(Server(), TOLVAN_EXE, peak);
        const double floor = folder.Start(Server(), PLAIN_WINDOW_EXE, plainPeak);
        if (ours < 0 || floor < 0) {
            state.SkipWithError("no window was mapped");
            break;
        }
        tolvan.push_back(ours);
        plain.push_back(floor);
        state.SetIterationTime(ours / 1000);
    }
    if (tolvan.empty())
        return;
    state.counters["tolvan_ms"] = Median(tolvan);
    state.counters["plain_ms"] = Median(plain);
    state.counters["ratio"] = Median(tolvan) / Median(plain);
    state.counters["peak_mb"] = peak;
}

} // namespace

BENCHMARK_CAPTURE(BM_Start, tolvan, TOLVAN_EXE)
    ->Arg(0)
    ->Arg(1)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Start, plain, PLAIN_WINDOW_EXE)
    ->Arg(0)
    ->Arg(1)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseManualTime();

BENCHMARK(BM_StartBeside)->Unit(benchmark::kMillisecond)->Iterations(15)->UseManualTime();

BENCHMARK_MAIN();
