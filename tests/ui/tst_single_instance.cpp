// Two starts over one data folder: the second brings the first window to the front and ends
// without touching the files; a lock left by a killed copy blocks nothing.
#include "test_support.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <csignal>
#include <memory>

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void secondStart_endsAndTouchesNoFile_data();
    void secondStart_endsAndTouchesNoFile();
    void killedCopy_lockBlocksNoStart();
    void otherDataFolder_startsItsOwnCopy();
    void secondStart_raisesFirstWindow();
};

namespace {

// The program over a data folder, with a runtime folder of the test's own.
class Copy
{
public:
    Copy(const QString &configHome, const QString &runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        process.setProcessEnvironment(env);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QStringLiteral(TOLVAN_EXE), {});
    }
    ~Copy()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // Waits until the window is about to show.
    bool WaitRunning()
    {
        if (!process.waitForStarted())
            return false;
        QDeadlineTimer deadline(20000);
        while (!CatchesSignal(process.processId(), SIGTERM)) {
            if (deadline.hasExpired() || process.state() != QProcess::Running)
                return false;
            QTest::qWait(20);
        }
        return true;
    }
    bool Stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit;
    }
    bool EndsAtOnce()
    {
        return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QProcess process;
};

// Every file under the folder with its contents.
QMap<QString, QByteArray> FilesUnder(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        files.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
    }
    return files;
}

QString Xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000))
        return {};
    return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed();
}

} // namespace

void TestSingleInstance::secondStart_endsAndTouchesNoFile_data()
{
    QTest::addColumn<bool>("firstRun");
    QTest::newRow("files there") << false;
    QTest::newRow("no data folder yet") << true;
}

void TestSingleInstance::secondStart_endsAndTouchesNoFile()
{
    QFETCH(bool, firstRun);
    TempDataFolder data;
    QTemporaryDir runtime;
    if (!firstRun) {
        data.writeFile(QStringLiteral("opisy.txt"), "jeden\r\ndwa\r\n");
        data.writeFile(QStringLiteral("conf.ini"), "[Position]\r\nLeft=50\r\nTop=60\r\n");
    }
    Copy first(data.configHome(), runtime.path());
    QVERIFY(first.WaitRunning());
    if (!firstRun) {
        // What the first copy read is gone: only a save could bring it back.
        QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("opisy.txt")));
        QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("conf.ini")));
    }
    const QMap<QString, QByteArray> before = FilesUnder(data.configHome());

    Copy second(data.configHome(), runtime.path());
    QVERIFY(second.EndsAtOnce());
    QCOMPARE(FilesUnder(data.configHome()), before);
    QCOMPARE(first.process.state(), QProcess::Running);

    QVERIFY(first.Stop());
    QCOMPARE(QDir(data.dataFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("conf.ini"), QStringLiteral("opisy.txt")}));
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), firstRun ? QByteArray() : QByteArray("jeden\r\ndwa\r\n"));
    QVERIFY(data.readFile(QStringLiteral("conf.ini")).contains(firstRun ? "Left=200\r\n" : "Left=50\r\n"));

    // With the first copy gone, the next start is a first start again.
    Copy third(data.configHome(), runtime.path());
    QVERIFY(third.WaitRunning());
    QVERIFY(third.Stop());
}

void TestSingleInstance::killedCopy_lockBlocksNoStart()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("opisy.txt"), "jeden\r\n");
    {
        Copy killed(data.configHome(), runtime.path());
        QVERIFY(killed.WaitRunning());
        ::kill(pid_t(killed.process.processId()), SIGKILL);
        QVERIFY(killed.process.waitForFinished(20000));
    }
    QVERIFY(!QDir(runtime.path()).entryList({QStringLiteral("*.lock")}, QDir::Files | QDir::Hidden).isEmpty());

    Copy next(data.configHome(), runtime.path());
    QVERIFY(next.WaitRunning());
    // It holds the lock now: a start after it ends.
    Copy later(data.configHome(), runtime.path());
    QVERIFY(later.EndsAtOnce());
    QCOMPARE(next.process.state(), QProcess::Running);
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("opisy.txt")));
    QVERIFY(next.Stop());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), QByteArray("jeden\r\n"));
}

void TestSingleInstance::otherDataFolder_startsItsOwnCopy()
{
    TempDataFolder one;
    TempDataFolder other;
    QTemporaryDir runtime;
    Copy first(one.configHome(), runtime.path());
    QVERIFY(first.WaitRunning());
    Copy second(other.configHome(), runtime.path());
    QVERIFY(second.WaitRunning());
    QVERIFY(second.Stop());
    QVERIFY(first.Stop());
}

// Needs a real X server: the offscreen platform has no window activation.
void TestSingleInstance::secondStart_raisesFirstWindow()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run by the x11 test under xvfb-run)");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool is not installed");
    TempDataFolder data;
    QTemporaryDir runtime;

    Copy first(data.configHome(), runtime.path());
    QVERIFY(first.WaitRunning());
    const QStringList search{QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                             QString::number(first.process.processId())};
    QString tolvanWindow;
    QTRY_VERIFY_WITH_TIMEOUT(!(tolvanWindow = Xdotool(search)).isEmpty(), 20000);

    // Another window takes the activation, over the first one's place.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(150, 150, 500, 500);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    const QString otherWindow = QString::number(other.winId());
    QTRY_COMPARE(Xdotool({QStringLiteral("getwindowfocus")}), otherWindow);

    Copy second(data.configHome(), runtime.path());
    QVERIFY(second.EndsAtOnce());
    QTRY_COMPARE_WITH_TIMEOUT(Xdotool({QStringLiteral("getwindowfocus")}), tolvanWindow, 10000);
    QTRY_VERIFY(!other.isActiveWindow());
    QVERIFY(first.Stop());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
