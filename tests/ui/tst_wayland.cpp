// The built program as a native Wayland client of a real compositor (weston's headless backend, started
// by scripts/with-weston.sh): its window comes up with its title and app id, a later start hands over to
// it, and a close keeps the saved position, which a Wayland client can neither learn nor set.
#include "test_support.h"
#include "ui/platform/clipboard.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QtTest>

#include <csignal>

class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void start_showsWindowWithTitleAndAppId();
    void close_keepsPositionReadAtStart_data();
    void close_keepsPositionReadAtStart();
    void secondStart_handsOverAndEnds();
    void refusedClipboard_isReported();
};

namespace {

// The program on the compositor, with Wayland's client log (WAYLAND_DEBUG) on its standard error.
class Client
{
public:
    Client(const QString &configHome, const QString &runtimeDir)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(TOLVAN_EXE), {});
    }
    ~Client()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    // The client log so far.
    const QByteArray &Log()
    {
        log += process.readAllStandardError();
        return log;
    }
    // Waits until the window has been given a drawn buffer.
    bool WaitShown()
    {
        if (!process.waitForStarted())
            return false;
        const auto drawn = [this] {
            // "wl_buffer@17" in Debian 12's libwayland, "wl_buffer#17" in later ones.
            const qsizetype attach = Log().indexOf(".attach(wl_buffer");
            return attach >= 0 && log.indexOf(".commit()", attach) > 0;
        };
        QDeadlineTimer deadline(20000);
        while (!drawn() || !CatchesSignal(process.processId(), SIGTERM)) {
            if (deadline.hasExpired() || process.state() != QProcess::Running)
                return false;
            process.waitForReadyRead(50);
        }
        return true;
    }
    bool Stop()
    {
        ::kill(pid_t(process.processId()), SIGTERM);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit &&
               process.exitCode() == 0;
    }

    QProcess process;
    QByteArray log;
};

// The section's header and keys as the file holds them.
QByteArray Section(const QByteArray &ini, const QByteArray &name)
{
    const qsizetype start = ini.indexOf("[" + name + "]\r\n");
    if (start < 0)
        return {};
    const qsizetype end = ini.indexOf("\r\n[", start);
    return ini.mid(start, end < 0 ? -1 : end + 2 - start);
}

} // namespace

void TestWayland::initTestCase()
{
    QVERIFY2(!qgetenv("WAYLAND_DISPLAY").isEmpty(), "needs a Wayland compositor: run through CTest (with-weston.sh)");
}

void TestWayland::start_showsWindowWithTitleAndAppId()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    Client tolvan(data.configHome(), runtime.path());
    QVERIFY(tolvan.WaitShown());
    const QByteArray log = tolvan.Log();
    QVERIFY2(log.contains(".set_title(\"Tolvan\")"), log.constData());
    QVERIFY2(log.contains(".set_app_id(\"" TOLVAN_APP_ID "\")"), log.constData());
    QVERIFY(tolvan.Stop());
}

void TestWayland::close_keepsPositionReadAtStart_data()
{
    QTest::addColumn<QByteArray>("saved");    // the [Position] section at start, if any
    QTest::addColumn<QByteArray>("expected"); // the same section after the close
    const QByteArray defaults = "[Position]\r\nLeft=200\r\nTop=200\r\n";
    QTest::newRow("saved by an X11 run") << QByteArray("[Position]\r\nLeft=300\r\nTop=150\r\n")
                                         << QByteArray("[Position]\r\nLeft=300\r\nTop=150\r\n");
    // Another session's screens: an X11 start would move the window, this one cannot and keeps the place.
    QTest::newRow("off every screen here") << QByteArray("[Position]\r\nLeft=-5000\r\nTop=9000\r\n")
                                           << QByteArray("[Position]\r\nLeft=-5000\r\nTop=9000\r\n");
    QTest::newRow("none saved") << QByteArray() << defaults;
}

void TestWayland::close_keepsPositionReadAtStart()
{
    QFETCH(QByteArray, saved);
    QFETCH(QByteArray, expected);
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("conf.ini"), "[Settings]\r\nCopyToClipboard=0\r\n" + saved);
    Client tolvan(data.configHome(), runtime.path());
    QVERIFY(tolvan.WaitShown());
    // What the start read is gone: only the close can write the section again.
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("conf.ini")));
    QVERIFY(tolvan.Stop());
    const QByteArray ini = data.readFile(QStringLiteral("conf.ini"));
    QCOMPARE(Section(ini, "Position"), expected);
}

// Whether the first window comes to the front is the compositor's call: weston offers no activation
// protocol, so the window only stays shown.
void TestWayland::secondStart_handsOverAndEnds()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    Client first(data.configHome(), runtime.path());
    QVERIFY(first.WaitShown());
    Client second(data.configHome(), runtime.path());
    QVERIFY(second.process.waitForFinished(20000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 0);
    QVERIFY2(!second.Log().contains("xdg_toplevel"), "the second start made a window");
    QCOMPARE(first.process.state(), QProcess::Running);
    QVERIFY(first.Stop());
}

// A Wayland compositor gives the clipboard only to the window that has the keyboard, and tells a
// client nothing when it refuses. weston's headless backend has no seat, so nothing ever has the
// keyboard: a copy made there must be reported as not made, since the window acts on the result
// (picking an entry with the copy option stops when the copy fails).
void TestWayland::refusedClipboard_isReported()
{
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!SetClipboardText("opis"));
}

QTEST_MAIN(TestWayland)
#include "tst_wayland.moc"
