// The display server goes away under the running program: an X server of the test's own (Xvfb) or a
// Wayland compositor of its own (weston, headless) is killed while the window is up. Qt then ends the
// program at once; what the run did must be in the data folder, byte for byte as a close writes it.
#include "test_support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

class TestDisplayLoss : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void x11ServerGone_savesTheRun_data();
    void x11ServerGone_savesTheRun();
    void compositorGone_savesTheRun_data();
    void compositorGone_savesTheRun();
};

namespace {

const QByteArray kStartBase = "stary\xA0opis\r\n";
const QByteArray kStartSettings = "[Settings]\r\nCopyToClipboard=1\r\nAddToBase=1\r\nCloseAfterOK=0\r\nCharsLimit=1\r\n"
                                  "Limit=1\r\nClear=0\r\n[Char]\r\nLastString=\r\nLastIndex=-1\r\n[Position]\r\n"
                                  "Left=50\r\nTop=60\r\n[Status]\r\nRowsCount=1\r\n0=\r\n1=\r\n";

// A display server of the test's own, which only the program under test uses.
class DisplayServer
{
public:
    enum Kind
    {
        X11,
        Wayland
    };
    explicit DisplayServer(Kind kind) : m_kind(kind)
    {
        m_dir.setAutoRemove(true);
        QFile::setPermissions(m_dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Xvfb says on standard error which displays it found taken; the number it took comes on its own.
        m_process.setStandardErrorFile(QProcess::nullDevice());
        if (kind == X11) {
            // -displayfd 1: Xvfb picks a free display and writes its number to standard output.
            m_process.start(QStringLiteral("Xvfb"),
                            {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                             QStringLiteral("tcp"), QStringLiteral("-noreset")});
        } else {
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
            m_process.setProcessEnvironment(env);
            m_process.start(QStringLiteral("weston"),
                            {QStringLiteral("--backend=headless-backend.so"), QStringLiteral("--socket=wayland-0"),
                             QStringLiteral("--idle-time=0"), QStringLiteral("--no-config"),
                             QStringLiteral("--log=") + m_dir.filePath(QStringLiteral("weston.log"))});
        }
    }
    ~DisplayServer()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }
    // Waits until clients can connect; the name to give them (DISPLAY or WAYLAND_DISPLAY).
    QString WaitReady()
    {
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired() && m_process.state() != QProcess::NotRunning) {
            if (m_kind == X11) {
                m_output += m_process.readAllStandardOutput();
                if (m_output.endsWith('\n'))
                    return QLatin1Char(':') + QString::fromLatin1(m_output.trimmed().split('\n').last());
            } else if (QFileInfo(m_dir.filePath(QStringLiteral("wayland-0"))).exists()) {
                return m_dir.filePath(QStringLiteral("wayland-0"));
            }
            m_process.waitForReadyRead(50);
        }
        return {};
    }
    // SIGHUP only resets an X server: it drops every client and goes on.
    void Kill(int sig) { ::kill(pid_t(m_process.processId()), sig); }

private:
    Kind m_kind;
    QTemporaryDir m_dir;
    QProcess m_process;
    QByteArray m_output;
};

// The program, and the programs that drive it, on that display.
class Session
{
public:
    Session(const QString &configHome, const QString &runtimeDir, DisplayServer::Kind kind, const QString &display)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        m_env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeDir);
        m_env.remove(QStringLiteral("SESSION_MANAGER"));
        if (kind == DisplayServer::X11) {
            m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
            m_env.insert(QStringLiteral("DISPLAY"), display);
            m_env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        } else {
            m_env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
            m_env.insert(QStringLiteral("WAYLAND_DISPLAY"), display);
            m_env.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("client"));
            m_env.remove(QStringLiteral("DISPLAY"));
        }
        tolvan.setProcessEnvironment(m_env);
        tolvan.setProcessChannelMode(QProcess::MergedChannels);
        tolvan.start(QStringLiteral(TOLVAN_EXE), {});
    }
    ~Session()
    {
        if (tolvan.state() != QProcess::NotRunning) {
            tolvan.kill();
            tolvan.waitForFinished();
        }
    }
    const QByteArray &Output()
    {
        m_output += tolvan.readAll();
        return m_output;
    }
    // Waits until the window is up: it has set up its close on signals, and it is drawn (Wayland) or
    // mapped (X11, the window's id then).
    QString WaitShown(DisplayServer::Kind kind)
    {
        if (!tolvan.waitForStarted())
            return {};
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired() && tolvan.state() == QProcess::Running) {
            if (CatchesSignal(tolvan.processId(), SIGTERM)) {
                if (kind == DisplayServer::X11) {
                    const QString window =
                        Run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                        QStringLiteral("--pid"), QString::number(tolvan.processId())})
                            .section(QLatin1Char('\n'), 0, 0);
                    if (!window.isEmpty())
                        return window;
                } else {
                    const qsizetype attach = Output().indexOf(".attach(wl_buffer");
                    if (attach >= 0 && m_output.indexOf(".commit()", attach) > 0)
                        return QStringLiteral("shown");
                }
            }
            tolvan.waitForReadyRead(50);
        }
        return {};
    }
    QString Run(const QString &program, const QStringList &arguments, const QByteArray &input = {})
    {
        QProcess p;
        p.setProcessEnvironment(m_env);
        p.start(program, arguments);
        if (!input.isNull()) {
            p.write(input);
            p.closeWriteChannel();
        }
        if (!p.waitForFinished(10000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    }
    void Keys(const QStringList &keys)
    {
        for (const QString &key : keys)
            Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
    }
    // Waits until the X clipboard holds the text: every key sent before the one that copied has been handled.
    bool ClipboardBecomes(const QString &text)
    {
        QDeadlineTimer deadline(10000);
        while (Run(QStringLiteral("xclip"),
                   {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")}) != text) {
            if (deadline.hasExpired())
                return false;
            QTest::qWait(50);
        }
        return true;
    }
    // Another program takes the clipboard with the text and serves it (xclip stays in the background).
    void OtherProgramCopies(const QString &text)
    {
        QProcess::startDetached(QStringLiteral("sh"),
                                {QStringLiteral("-c"),
                                 QStringLiteral("printf %s \"$0\" | DISPLAY=%1 xclip -selection clipboard")
                                     .arg(m_env.value(QStringLiteral("DISPLAY"))),
                                 text});
    }

    QProcess tolvan;

private:
    QProcessEnvironment m_env;
    QByteArray m_output;
};

} // namespace

void TestDisplayLoss::initTestCase()
{
    for (const char *program : {"Xvfb", "xdotool", "xclip", "weston"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty(),
                 qPrintable(QStringLiteral("%1 is not installed (scripts/deps.sh)").arg(QLatin1String(program))));
}

void TestDisplayLoss::x11ServerGone_savesTheRun_data()
{
    QTest::addColumn<int>("sig");            // what ends the X server; 0: the program is asked to stop instead
    QTest::addColumn<bool>("stopAfterward"); // the program gets SIGTERM too, while the server goes
    QTest::newRow("X server crashes (SIGKILL)") << int(SIGKILL) << false;
    QTest::newRow("X server is ended (SIGTERM)") << int(SIGTERM) << false;
    QTest::newRow("X server is hung up on (SIGHUP)") << int(SIGHUP) << false;
    // A logout that takes the server down and asks the programs to stop at the same moment: the program
    // finds both when it runs again, in either order.
    QTest::newRow("X server killed, then the program asked to stop") << int(SIGKILL) << true;
    // The same run closed the ordinary way writes the same bytes.
    QTest::newRow("program closed, X server stays") << 0 << false;
}

// The user adds an entry (OK), turns an option on and leaves a description in the box, each through the
// keys of the window; then the X server goes away.
void TestDisplayLoss::x11ServerGone_savesTheRun()
{
    QFETCH(int, sig);
    QFETCH(bool, stopAfterward);
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("opisy.txt"), kStartBase);
    data.writeFile(QStringLiteral("conf.ini"), kStartSettings);
    DisplayServer x(DisplayServer::X11);
    const QString display = x.WaitReady();
    QVERIFY2(!display.isEmpty(), "Xvfb did not start");
    Session session(data.configHome(), runtime.path(), DisplayServer::X11, display);
    const QString window = session.WaitShown(DisplayServer::X11);
    QVERIFY2(!window.isEmpty(), session.Output().constData());
    session.Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

    session.Keys({QStringLiteral("ctrl+a")});
    session.Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("nowy opis")});
    session.Keys({QStringLiteral("alt+o")}); // OK: copied and added to the base
    QVERIFY(session.ClipboardBecomes(QStringLiteral("nowy opis")));
    session.OtherProgramCopies(QStringLiteral("cudzy tekst"));
    QVERIFY(session.ClipboardBecomes(QStringLiteral("cudzy tekst")));
    // The settings tab, "Czyść pole opisu" on, back to the first tab and Kopiuj: once the clipboard holds
    // the text again, the option's key has been handled too.
    session.Keys({QStringLiteral("alt+s"), QStringLiteral("alt+c"), QStringLiteral("alt+p"), QStringLiteral("alt+k")});
    QVERIFY(session.ClipboardBecomes(QStringLiteral("nowy opis")));
    QCOMPARE(data.files().value(QStringLiteral("opisy.txt")), kStartBase); // nothing saved so far

    const auto pid = pid_t(session.tolvan.processId());
    if (stopAfterward) {
        ::kill(pid, SIGSTOP);
        x.Kill(sig);
        QTest::qWait(500);
        ::kill(pid, SIGTERM);
        ::kill(pid, SIGCONT);
        QVERIFY(session.tolvan.waitForFinished(20000));
        QCOMPARE(session.tolvan.exitStatus(), QProcess::NormalExit);
    } else if (sig) {
        x.Kill(sig);
        QVERIFY(session.tolvan.waitForFinished(20000));
        QVERIFY2(session.Output().contains("The X11 connection broke"), session.Output().constData());
        QCOMPARE(session.tolvan.exitStatus(), QProcess::NormalExit);
        QVERIFY2(session.tolvan.exitCode() != 0, "a display loss is reported as a failure");
    } else {
        ::kill(pid, SIGTERM);
        QVERIFY(session.tolvan.waitForFinished(20000));
        QCOMPARE(session.tolvan.exitStatus(), QProcess::NormalExit);
        QVERIFY2(session.tolvan.exitCode() == 0, session.Output().constData());
    }

    QByteArray settings = kStartSettings;
    settings.replace("Clear=0", "Clear=1").replace("RowsCount=1\r\n0=\r\n1=\r\n", "RowsCount=0\r\n0=nowy opis\r\n");
    const QMap<QString, QByteArray> expected{{QStringLiteral("opisy.txt"), "nowy opis\r\n" + kStartBase},
                                             {QStringLiteral("conf.ini"), settings}};
    QCOMPARE(data.files(), expected);
}

void TestDisplayLoss::compositorGone_savesTheRun_data()
{
    QTest::addColumn<int>("sig");
    QTest::newRow("compositor crashes (SIGKILL)") << int(SIGKILL);
    QTest::newRow("compositor is ended (SIGTERM)") << int(SIGTERM);
}

// weston's headless backend has no input devices, so no key reaches the window: the files the run
// started from are removed once it is up, and only its save can bring them back, with what it holds.
void TestDisplayLoss::compositorGone_savesTheRun()
{
    QFETCH(int, sig);
    TempDataFolder data;
    QTemporaryDir runtime;
    data.writeFile(QStringLiteral("opisy.txt"), kStartBase);
    QByteArray settings = kStartSettings;
    settings.replace("RowsCount=1\r\n0=\r\n1=\r\n", "RowsCount=1\r\n0=do jutra\r\n1=wracam\r\n");
    data.writeFile(QStringLiteral("conf.ini"), settings);
    DisplayServer weston(DisplayServer::Wayland);
    const QString display = weston.WaitReady();
    QVERIFY2(!display.isEmpty(), "weston did not start");
    Session session(data.configHome(), runtime.path(), DisplayServer::Wayland, display);
    QVERIFY2(!session.WaitShown(DisplayServer::Wayland).isEmpty(), session.Output().constData());
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("opisy.txt")));
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("conf.ini")));

    weston.Kill(sig);
    QVERIFY(session.tolvan.waitForFinished(20000));
    QVERIFY2(session.Output().contains("The Wayland connection"), session.Output().right(2000).constData());
    QCOMPARE(session.tolvan.exitStatus(), QProcess::NormalExit);
    QVERIFY(session.tolvan.exitCode() != 0);
    const QMap<QString, QByteArray> expected{{QStringLiteral("opisy.txt"), kStartBase},
                                             {QStringLiteral("conf.ini"), settings}};
    QCOMPARE(data.files(), expected);
}

QTEST_GUILESS_MAIN(TestDisplayLoss)
#include "tst_display_loss.moc"
