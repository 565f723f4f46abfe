// Two starts over one data folder: the second brings the first window to the front and ends
// without touching the files; a start while the first copy closes waits for it and starts over the files
// it saved; a copy that answers nothing does not keep a start from its window; a lock left by a killed
// copy blocks nothing.
#include "test_support.h"

#include <QApplication>
#include <QDeadlineTimer>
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
    void startWhileClosing_waitsAndStartsOverSavedFiles();
    void hungCopy_startShowsWindowAndWritesBeside();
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
    // Waits until the window is about to show (a large base takes a while, longer in a sanitizer build).
    bool WaitRunning()
    {
        if (!process.waitForStarted())
            return false;
        QDeadlineTimer deadline(60000);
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
    // True while the start has not come to its window (it has not set up its close on signals yet).
    bool Waiting() { return process.state() == QProcess::Running && !CatchesSignal(process.processId(), SIGTERM); }
    void Signal(int sig) { ::kill(pid_t(process.processId()), sig); }
    bool EndsAtOnce()
    {
        return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QProcess process;
};

QString Xdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    if (!xdotool.waitForFinished(10000))
        return {};
    return QString::fromLatin1(xdotool.readAllStandardOutput()).trimmed();
}

// The window of a running copy, given the focus, or "" when it has none on the screen.
QString FocusWindowOf(const Copy &copy)
{
    const QString window = Xdotool({QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                    QStringLiteral("--pid"), QString::number(copy.process.processId())})
                               .section(QLatin1Char('\n'), 0, 0);
    if (!window.isEmpty())
        Xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    return window;
}

// Replaces the description with text and presses OK, which adds it to the base and copies it. Reading
// the clipboard back waits until the window has handled the keys.
bool TypeAndPressOk(const QString &text)
{
    Xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    Xdotool({QStringLiteral("type"), text});
    Xdotool({QStringLiteral("key"), QStringLiteral("alt+o")});
    QDeadlineTimer deadline(10000);
    for (;;) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        if (xclip.waitForFinished(5000) && xclip.readAllStandardOutput() == text.toUtf8())
            return true;
        if (deadline.hasExpired())
            return false;
        QTest::qWait(50);
    }
}

// A base large enough that the start and the close's save take a while.
QByteArray LargeBase(int entries)
{
    QByteArray base;
    base.reserve(entries * 20);
    for (int i = 0; i < entries; ++i)
        base += "opis numer " + QByteArray::number(i) + "\r\n";
    return base;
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
        QSKIP("needs an X server (run by the x11 test under scripts/with-xvfb.sh)");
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

// Needs a real X server: the keys are typed into the windows.
void TestSingleInstance::startWhileClosing_waitsAndStartsOverSavedFiles()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run by the x11 test under scripts/with-xvfb.sh)");
    TempDataFolder data;
    QTemporaryDir runtime;
    const QByteArray base = LargeBase(300000);
    data.writeFile(QStringLiteral("opisy.txt"), base);

    Copy first(data.configHome(), runtime.path());
    QVERIFY(first.WaitRunning());
    QVERIFY(!FocusWindowOf(first).isEmpty());
    QVERIFY(TypeAndPressOk(QStringLiteral("pierwszy")));

    const QDir runtimeDir(runtime.path());
    const QStringList socket{QStringLiteral("*.socket")};
    QCOMPARE(runtimeDir.entryList(socket, QDir::System).size(), 1);
    // The channel goes as the close begins, before the save: the copy is stopped (SIGSTOP) in its close,
    // so that the second start surely comes while it runs.
    first.Signal(SIGTERM);
    QDeadlineTimer deadline(20000);
    while (!runtimeDir.entryList(socket, QDir::System).isEmpty() && !deadline.hasExpired()) {
    }
    first.Signal(SIGSTOP);
    QVERIFY(runtimeDir.entryList(socket, QDir::System).isEmpty());
    QCOMPARE(first.process.state(), QProcess::Running);

    Copy second(data.configHome(), runtime.path());
    QVERIFY(second.process.waitForStarted());
    QTest::qWait(1000);
    QVERIFY2(second.Waiting(), "the start did not wait for the closing copy");
    first.Signal(SIGCONT);
    QVERIFY(first.process.waitForFinished(20000));
    QCOMPARE(first.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), "pierwszy\r\n" + base);

    // The second start comes up over the files the first one saved.
    QVERIFY2(second.WaitRunning(), qPrintable(QStringLiteral("the second start ended with %1 (status %2)")
                                                  .arg(second.process.exitCode())
                                                  .arg(int(second.process.exitStatus()))));
    QVERIFY(!FocusWindowOf(second).isEmpty());
    QVERIFY(TypeAndPressOk(QStringLiteral("drugi")));
    QVERIFY(second.Stop());
    QCOMPARE(QDir(data.dataFolder()).entryList(QDir::Files | QDir::Hidden),
             (QStringList{QStringLiteral("conf.ini"), QStringLiteral("opisy.txt")}));
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), "drugi\r\npierwszy\r\n" + base);
    QVERIFY(data.readFile(QStringLiteral("conf.ini")).contains("\r\n0=drugi\r\n"));
}

// A copy that holds the lock and answers nothing (here stopped) keeps a start from its window only for a
// while; that window then writes none of the files the other copy owns.
void TestSingleInstance::hungCopy_startShowsWindowAndWritesBeside()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    const QByteArray base("jeden\r\ndwa\r\n");
    const QByteArray settings("[Position]\r\nLeft=50\r\nTop=60\r\n");
    data.writeFile(QStringLiteral("opisy.txt"), base);
    data.writeFile(QStringLiteral("conf.ini"), settings);
    Copy hung(data.configHome(), runtime.path());
    QVERIFY(hung.WaitRunning());
    hung.Signal(SIGSTOP);

    Copy second(data.configHome(), runtime.path());
    QVERIFY(second.process.waitForStarted());
    QTest::qWait(2000);
    QVERIFY(second.Waiting());
    QTRY_VERIFY_WITH_TIMEOUT(!second.Waiting(), 60000);
    QVERIFY(second.WaitRunning());
    QVERIFY(second.Stop());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), base);
    QCOMPARE(data.readFile(QStringLiteral("conf.ini")), settings);
    const QStringList beside = QDir(data.dataFolder()).entryList({QStringLiteral("opisy-dodane-*.txt")}, QDir::Files);
    QCOMPARE(beside.size(), 1);
    QCOMPARE(data.readFile(beside.first()), base);

    // The copy that held the folder goes on and saves it as its own.
    hung.Signal(SIGCONT);
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("opisy.txt")));
    QVERIFY(hung.Stop());
    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), base);
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
