// The program killed (SIGKILL) at any moment of its close leaves each data file either as it was or as
// the save meant it, byte for byte, and no file of its own beside them once it has saved again.
#include "test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QtTest>

#include <chrono>
#include <csignal>
#include <sys/stat.h>
#include <thread>

class TestKilledSave : public QObject
{
    Q_OBJECT

private slots:
    void killedDuringClose_leavesOldOrNewFiles();
};

namespace {

constexpr int Entries = 100000;
constexpr int Kills = 20;

// A large base with LF line ends: the program writes CR LF, so the saved file differs from the old
// one in every line and a half-written file cannot pass for either.
QByteArray OldBase()
{
    QByteArray bytes;
    bytes.reserve(Entries * 40);
    for (int i = 0; i < Entries; ++i) {
        bytes += "opis " + QByteArray::number(i) + ' ' + QByteArray(i % 23, char('a' + i % 26));
        if (i % 3 == 0)
            bytes += "\xA0"
                     "drugi wiersz";
        bytes += '\n';
    }
    return bytes;
}

const QByteArray OldSettings("[Settings]\nCopyToClipboard=0\n[Position]\nLeft=30\nTop=40\n"
                             "[Status]\nRowsCount=1\n0=pierwszy\n1=drugi\n");

using Clock = std::chrono::steady_clock;

struct Run
{
    QProcess process;

    explicit Run(const TempDataFolder &data)
    {
        process.setProcessEnvironment(data.programEnvironment());
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QStringLiteral(TOLVAN_EXE), {});
    }
    // Started, with the base loaded and the stop handler in place.
    bool ready()
    {
        if (!process.waitForStarted(20000))
            return false;
        QElapsedTimer waited;
        waited.start();
        while (!CatchesSignal(process.processId(), SIGTERM)) {
            if (waited.elapsed() > 60000 || process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(5);
        }
        return true;
    }
    pid_t pid() const { return pid_t(process.processId()); }
};

// Names of the files in the folder other than the two data files, and the lock and the channel's socket
// that the killed copy held there (the next start takes them over).
QStringList OtherFiles(const TempDataFolder &data)
{
    QStringList names =
        QDir(data.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    names.removeOne(QStringLiteral("opisy.txt"));
    names.removeOne(QStringLiteral("conf.ini"));
    names.removeOne(QStringLiteral("tolvan.lock"));
    names.removeOne(QStringLiteral("tolvan.socket"));
    return names;
}

// What a save killed after it named its finished file, just before the rename, leaves: ".<file>.tolvan-"
// and six letters (and, where files cannot be made unnamed, that name's own temporary: "." and six more
// letters). Anything else in the folder came from elsewhere.
bool IsSaveLeftover(const QString &name)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\.(opisy\\.txt|conf\\.ini)\\.tolvan-[A-Za-z]{6}(\\.[A-Za-z]{6})?$"));
    return pattern.match(name).hasMatch();
}

// The process whose parent is pid (Linux: /proc lists a task's children).
qint64 ChildOf(qint64 pid)
{
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(pid));
    if (!children.open(QIODevice::ReadOnly))
        return 0;
    return children.readAll().trimmed().split(' ').value(0).toLongLong();
}

// A completed save puts a new file in place.
ino_t Inode(const QString &path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

void TestKilledSave::killedDuringClose_leavesOldOrNewFiles()
{
    TempDataFolder data;
    const QByteArray oldBase = OldBase();
    const QString basePath = data.dataFolder() + QStringLiteral("opisy.txt");
    const QString settingsPath = data.dataFolder() + QStringLiteral("conf.ini");
    data.writeFile(QStringLiteral("opisy.txt"), oldBase);
    data.writeFile(QStringLiteral("conf.ini"), OldSettings);

    // A close that runs to its end gives the new files and the moments, after the stop signal, by
    // which the base and then the settings are in place and the program has ended. The second of two
    // such runs is timed, as the first one also fills the caches.
    QByteArray newBase;
    QByteArray newSettings;
    Clock::duration baseSaved{};
    Clock::duration settingsSaved{};
    Clock::duration ended{};
    for (int pass = 0; pass < 2; ++pass) {
        data.writeFile(QStringLiteral("opisy.txt"), oldBase);
        data.writeFile(QStringLiteral("conf.ini"), OldSettings);
        Run run(data);
        QVERIFY2(run.ready(), "the program did not start");
        const ino_t baseInode = Inode(basePath);
        const ino_t settingsInode = Inode(settingsPath);
        baseSaved = settingsSaved = Clock::duration{};
        const Clock::time_point stop = Clock::now();
        ::kill(run.pid(), SIGTERM);
        while (!run.process.waitForFinished(1)) {
            QVERIFY2(Clock::now() - stop < std::chrono::seconds(60), "the program did not end");
            if (baseSaved == Clock::duration{} && Inode(basePath) != baseInode)
                baseSaved = Clock::now() - stop;
            if (settingsSaved == Clock::duration{} && Inode(settingsPath) != settingsInode)
                settingsSaved = Clock::now() - stop;
        }
        ended = Clock::now() - stop;
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
        newBase = data.readFile(QStringLiteral("opisy.txt"));
        newSettings = data.readFile(QStringLiteral("conf.ini"));
        QCOMPARE(newBase, QByteArray(oldBase).replace('\n', "\r\n"));
        QVERIFY(newSettings.startsWith("[Settings]\r\nCopyToClipboard=0\r\n"));
        QVERIFY(newSettings.endsWith("[Status]\r\nRowsCount=1\r\n0=pierwszy\r\n1=drugi\r\n"));
        // Saves seen only once the program had ended count as ending then.
        if (baseSaved == Clock::duration{})
            baseSaved = ended;
        if (settingsSaved == Clock::duration{})
            settingsSaved = ended;
        settingsSaved = qMax(settingsSaved, baseSaved);
    }

    // The kills: twelve while the base is made and written, six between the base and the settings
    // being in place, two while the program ends.
    QList<Clock::duration> moments;
    for (int k = 0; k < 12; ++k)
        moments.append(baseSaved * k / 12);
    for (int k = 0; k < 6; ++k)
        moments.append(baseSaved + (settingsSaved - baseSaved) * k / 6);
    for (int k = 0; k < 2; ++k)
        moments.append(settingsSaved + (ended - settingsSaved) * (k + 1) / 3);
    QCOMPARE(moments.size(), Kills);

    const auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    int newBases = 0;
    int newSettingsFiles = 0;
    int leftovers = 0;
    for (const Clock::duration moment : std::as_const(moments)) {
        data.writeFile(QStringLiteral("opisy.txt"), oldBase);
        data.writeFile(QStringLiteral("conf.ini"), OldSettings);
        Run run(data);
        QVERIFY2(run.ready(), "the program did not start");
        const Clock::time_point stop = Clock::now();
        ::kill(run.pid(), SIGTERM);
        std::this_thread::sleep_until(stop + moment);
        ::kill(run.pid(), SIGKILL);
        QVERIFY(run.process.waitForFinished(60000));
        // Either killed, or it had ended on its own, and then cleanly.
        if (run.process.exitStatus() == QProcess::NormalExit)
            QCOMPARE(run.process.exitCode(), 0);

        const QByteArray base = data.readFile(QStringLiteral("opisy.txt"));
        const QByteArray settings = data.readFile(QStringLiteral("conf.ini"));
        const QByteArray when = " killed " + QByteArray::number(ms(moment)) + " ms after SIGTERM";
        QVERIFY2(base == oldBase || base == newBase, ("opisy.txt is neither old nor new," + when).constData());
        QVERIFY2(settings == OldSettings || settings == newSettings,
                 ("conf.ini is neither old nor new," + when).constData());
        newBases += base == newBase;
        newSettingsFiles += settings == newSettings;
        for (const QString &name : OtherFiles(data)) {
            QVERIFY2(IsSaveLeftover(name), qPrintable(name + QStringLiteral(" in the data folder")));
            ++leftovers;
        }
    }
    qInfo("base in place %.1f ms after the stop signal, settings %.1f ms, end %.1f ms; %d kills from 0 to %.1f ms "
          "left the new base %d times, the new settings %d times, a temporary file %d times",
          ms(baseSaved), ms(settingsSaved), ms(ended), Kills, ms(moments.last()), newBases, newSettingsFiles,
          leftovers);

    // The user's own files beside the data files, whatever their names, are never taken for leftovers.
    const QMap<QString, QByteArray> users{{QStringLiteral("opisy.txt.backup"), "moja kopia\r\n"},
                                          {QStringLiteral("conf.ini.backup"), "[Settings]\r\nClear=1\r\n"},
                                          {QStringLiteral("opisy.txt.QwErTy"), "half"}};
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        data.writeFile(it.key(), it.value());
    const auto userFilesKept = [&] {
        for (auto it = users.cbegin(); it != users.cend(); ++it)
            if (data.readFile(it.key()) != it.value())
                return false;
        return true;
    };

    // A completed close removes what the kills left, and nothing of the user's.
    const auto closeOnce = [&] {
        Run run(data);
        QVERIFY2(run.ready(), "the program did not start");
        ::kill(run.pid(), SIGTERM);
        QVERIFY(run.process.waitForFinished(60000));
        QCOMPARE(run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process.exitCode(), 0);
    };
    QStringList userNames = users.keys();
    userNames.sort();
    const auto others = [&] {
        QStringList names = OtherFiles(data);
        names.sort();
        return names;
    };
    closeOnce();
    QCOMPARE(others(), userNames);
    QVERIFY(userFilesKept());

    // A save killed at the very rename that would put its file in place leaves its temporary, whole.
    // strace kills the program at its second rename: the start's one renames the channel's socket into
    // place, the close's first puts the base in place (the checks below fail if that order changes).
    const QByteArray baseBefore = data.readFile(QStringLiteral("opisy.txt"));
    const QByteArray settingsBefore = data.readFile(QStringLiteral("conf.ini"));
    const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
    QVERIFY2(!strace.isEmpty(), "strace (scripts/deps.sh installs it)");
    {
        QProcess traced;
        traced.setProcessEnvironment(data.programEnvironment());
        traced.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        traced.start(strace,
                     {QStringLiteral("-f"), QStringLiteral("-qq"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                      QStringLiteral("-e"), QStringLiteral("trace=rename,renameat,renameat2"), QStringLiteral("-e"),
                      QStringLiteral("inject=rename,renameat,renameat2:signal=KILL:when=2"),
                      QStringLiteral(TOLVAN_EXE)});
        QVERIFY(traced.waitForStarted(20000));
        qint64 program = 0;
        QTRY_VERIFY_WITH_TIMEOUT((program = ChildOf(traced.processId())) != 0 && CatchesSignal(program, SIGTERM),
                                 60000);
        ::kill(pid_t(program), SIGTERM);
        QVERIFY(traced.waitForFinished(60000));
    }
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), baseBefore);
    QCOMPARE(data.readFile(QStringLiteral("conf.ini")), settingsBefore);
    QStringList left = OtherFiles(data);
    for (auto it = users.cbegin(); it != users.cend(); ++it)
        QVERIFY(left.removeOne(it.key()));
    QCOMPARE(left.size(), 1);
    QVERIFY2(IsSaveLeftover(left[0]) && left[0].startsWith(QStringLiteral(".opisy.txt.")), qPrintable(left[0]));
    QCOMPARE(data.readFile(left[0]), newBase);
    QVERIFY(userFilesKept());

    // The next save removes it, and nothing of the user's.
    closeOnce();
    QCOMPARE(others(), userNames);
    QVERIFY(userFilesKept());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), newBase);
    QCOMPARE(data.readFile(QStringLiteral("conf.ini")), newSettings);
}

QTEST_GUILESS_MAIN(TestKilledSave)
#include "tst_killed_save.moc"
