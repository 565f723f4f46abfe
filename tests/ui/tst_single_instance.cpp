// Two starts over one data folder: the second brings the first window to the front and ends
// without touching the files; a start while the first copy closes waits for it and starts over the files
// it saved; a copy that answers nothing does not keep a start from its window; a lock left by a killed
// copy blocks nothing. The lock and the channel hold whatever the runtime folder is (read only, full, a
// path too long for a socket, another session's); where no lock can be made at all, each window writes
// beside the files, never over them.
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
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>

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
    void anyRuntimeFolder_laterStartsHandOver_data();
    void anyRuntimeFolder_laterStartsHandOver();
    void noLockAnywhere_eachWindowWritesBeside();
    void dataFolderTakesNoLock_oneWindowWritesBeside();
    void channel_reachedOnlyBySameUser();
};

namespace {

// The test runs in a mount namespace of its own (made before any thread starts), where it mounts read-only
// and full file systems that bind root too; false where it may not (not root, no CAP_SYS_ADMIN).
const bool g_ownMounts = [] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}();

// A tmpfs over folder for the object's lifetime: read only, or full (every byte taken by a file "filler").
class Tmpfs
{
public:
    enum Kind
    {
        ReadOnly,
        Full
    };
    Tmpfs(const QString &folder, Kind kind) : m_folder(QFile::encodeName(folder))
    {
        m_mounted = g_ownMounts && ::mount("tmpfs", m_folder.constData(), "tmpfs", kind == ReadOnly ? MS_RDONLY : 0,
                                           "size=64k,mode=0700") == 0;
        if (m_mounted && kind == Full)
            Fill();
    }
    ~Tmpfs()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool Mounted() const { return m_mounted; }
    void Fill() const
    {
        QFile filler(QFile::decodeName(m_folder) + QStringLiteral("/filler"));
        if (filler.open(QIODevice::Append)) {
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size() && filler.flush()) {
            }
        }
    }
    void Free() const { QFile::remove(QFile::decodeName(m_folder) + QStringLiteral("/filler")); }

private:
    QByteArray m_folder;
    bool m_mounted = false;
};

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
    QVERIFY(QFile::exists(data.dataFolder() + QStringLiteral("tolvan.lock")));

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

    const QDir runtimeDir(data.dataFolder());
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
    QVERIFY2(second.Waiting(), qPrintable(QStringLiteral("the start did not wait (running %1, exit code %2, status %3)")
                                              .arg(second.process.state() == QProcess::Running)
                                              .arg(second.process.exitCode())
                                              .arg(int(second.process.exitStatus()))));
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

// The user's situations where no lock could be made in the runtime folder, or another session's runtime
// folder has none of the running copy's: later starts hand over to the one window all the same, and its
// close saves the folder whole.
void TestSingleInstance::anyRuntimeFolder_laterStartsHandOver_data()
{
    QTest::addColumn<QString>("runtime");
    QTest::addColumn<bool>("longDataFolder");
    QTest::newRow("read only") << QStringLiteral("read only") << false;
    QTest::newRow("full") << QStringLiteral("full") << false;
    QTest::newRow("path too long for a socket") << QStringLiteral("long") << false;
    QTest::newRow("two sessions over one home") << QStringLiteral("two sessions") << false;
    // The channel then goes to the runtime folder, which the later starts there find.
    QTest::newRow("data folder's path too long for a socket") << QStringLiteral("plain") << true;
}

void TestSingleInstance::anyRuntimeFolder_laterStartsHandOver()
{
    QFETCH(QString, runtime);
    QFETCH(bool, longDataFolder);
    TempDataFolder data;
    QString configHome = data.configHome();
    if (longDataFolder) {
        // Reached through a short link, which the start resolves: fontconfig, which reads the same variable,
        // leaks 768 bytes at the FcFini of a handed-over start when it is this long (LeakSanitizer's report).
        const QString real = configHome + u'/' + QString(100, u'c');
        QVERIFY(QDir().mkpath(real));
        configHome += QStringLiteral("/home");
        QVERIFY(QFile::link(real, configHome));
    }
    const QString dataFolder = configHome + QStringLiteral("/Tolvan/");
    QTemporaryDir place;
    QStringList runtimes{place.filePath(QStringLiteral("run"))};
    if (runtime == QLatin1String("long"))
        runtimes = {place.filePath(QString(120, u'r'))};
    if (runtime == QLatin1String("two sessions"))
        runtimes.append(place.filePath(QStringLiteral("run-2")));
    for (const QString &folder : runtimes) {
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }
    std::unique_ptr<Tmpfs> mount;
    if (runtime == QLatin1String("read only") || runtime == QLatin1String("full")) {
        mount =
            std::make_unique<Tmpfs>(runtimes.first(), runtime == QLatin1String("full") ? Tmpfs::Full : Tmpfs::ReadOnly);
        if (!mount->Mounted())
            QSKIP("needs mounts of its own (root, CAP_SYS_ADMIN): permissions do not stop root");
    }
    const auto write = [&](const QString &name, const QByteArray &bytes) {
        QFile file(dataFolder + name);
        return QDir().mkpath(dataFolder) && file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    const auto read = [&](const QString &name) {
        QFile file(dataFolder + name);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray base("jeden\r\ndwa\r\n");
    QVERIFY(write(QStringLiteral("opisy.txt"), base));
    QVERIFY(write(QStringLiteral("conf.ini"), "[Position]\r\nLeft=50\r\nTop=60\r\n"));

    Copy first(configHome, runtimes.first());
    QVERIFY(first.WaitRunning());
    // What the first copy read is gone: only its save could bring it back.
    QVERIFY(QFile::remove(dataFolder + QStringLiteral("opisy.txt")));
    QVERIFY(QFile::remove(dataFolder + QStringLiteral("conf.ini")));
    const QMap<QString, QByteArray> before = FilesUnder(configHome);
    for (int i = 1; i <= 4; ++i) {
        Copy later(configHome, runtimes.at(i % runtimes.size()));
        QVERIFY2(later.EndsAtOnce(), qPrintable(QStringLiteral("start %1 opened a window of its own").arg(i + 1)));
    }
    QCOMPARE(FilesUnder(configHome), before);
    QCOMPARE(first.process.state(), QProcess::Running);

    QVERIFY(first.Stop());
    QCOMPARE(QDir(dataFolder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             (QStringList{QStringLiteral("conf.ini"), QStringLiteral("opisy.txt")}));
    QCOMPARE(read(QStringLiteral("opisy.txt")), base);
    QVERIFY(read(QStringLiteral("conf.ini")).contains("Left=50\r\n"));
}

// Neither the data folder (its disk full) nor the runtime folder (read only) takes a lock: every start
// comes to a window of its own, and each one, with the disk free again at its close, puts its base beside
// the files and writes none of them.
void TestSingleInstance::noLockAnywhere_eachWindowWritesBeside()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    const Tmpfs readOnlyRuntime(runtime.path(), Tmpfs::ReadOnly);
    const Tmpfs home(data.configHome(), Tmpfs::Full);
    if (!readOnlyRuntime.Mounted() || !home.Mounted())
        QSKIP("needs mounts of its own (root, CAP_SYS_ADMIN): permissions do not stop root");
    home.Free();
    const QByteArray base("jeden\r\ndwa\r\n");
    const QByteArray settings("[Position]\r\nLeft=50\r\nTop=60\r\n");
    data.writeFile(QStringLiteral("opisy.txt"), base);
    data.writeFile(QStringLiteral("conf.ini"), settings);
    home.Fill();
    const QMap<QString, QByteArray> files = FilesUnder(data.dataFolder());

    std::vector<std::unique_ptr<Copy>> copies;
    for (int i = 0; i < 3; ++i) {
        copies.push_back(std::make_unique<Copy>(data.configHome(), runtime.path()));
        QVERIFY2(copies.back()->WaitRunning(), qPrintable(QStringLiteral("start %1 has no window").arg(i + 1)));
    }
    QCOMPARE(FilesUnder(data.dataFolder()), files);
    home.Free();
    for (const auto &copy : copies)
        QVERIFY(copy->Stop());

    const QMap<QString, QByteArray> after = FilesUnder(data.dataFolder());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    const QStringList beside = QDir(data.dataFolder()).entryList({QStringLiteral("opisy-dodane-*.txt")}, QDir::Files);
    QCOMPARE(beside.size(), int(copies.size()));
    for (const QString &name : beside)
        QCOMPARE(data.readFile(name), base);
    QCOMPARE(after.size(), files.size() + beside.size());
}

// The data folder's disk is full at the start, so no lock can be made beside the data: the runtime
// folder's lock still takes the later starts there to one window, which cannot be sure it is the only one
// over the folder and, with the disk free again at its close, puts its base beside the files.
void TestSingleInstance::dataFolderTakesNoLock_oneWindowWritesBeside()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    const Tmpfs home(data.configHome(), Tmpfs::Full);
    if (!home.Mounted())
        QSKIP("needs mounts of its own (root, CAP_SYS_ADMIN): permissions do not stop root");
    home.Free();
    const QByteArray base("jeden\r\ndwa\r\n");
    data.writeFile(QStringLiteral("opisy.txt"), base);
    data.writeFile(QStringLiteral("conf.ini"), "[Position]\r\nLeft=50\r\nTop=60\r\n");
    home.Fill();
    const QMap<QString, QByteArray> files = FilesUnder(data.dataFolder());

    Copy first(data.configHome(), runtime.path());
    QVERIFY(first.WaitRunning());
    for (int i = 1; i <= 3; ++i) {
        Copy later(data.configHome(), runtime.path());
        QVERIFY2(later.EndsAtOnce(), qPrintable(QStringLiteral("start %1 opened a window of its own").arg(i + 1)));
    }
    QCOMPARE(FilesUnder(data.dataFolder()), files);
    home.Free();
    QVERIFY(first.Stop());

    const QMap<QString, QByteArray> after = FilesUnder(data.dataFolder());
    for (auto it = files.cbegin(); it != files.cend(); ++it)
        QCOMPARE(after.value(it.key()), it.value());
    const QStringList beside = QDir(data.dataFolder()).entryList({QStringLiteral("opisy-dodane-*.txt")}, QDir::Files);
    QCOMPARE(beside.size(), 1);
    QCOMPARE(data.readFile(beside.first()), base);
    QCOMPARE(after.size(), files.size() + 1);
}

// The channel is a socket file of mode 0700 beside the data: another user reaches it not even through
// folders anyone may enter, and the same user does.
void TestSingleInstance::channel_reachedOnlyBySameUser()
{
    TempDataFolder data;
    QTemporaryDir runtime;
    Copy first(data.configHome(), runtime.path());
    QVERIFY(first.WaitRunning());
    const QString socket = data.dataFolder() + QStringLiteral("tolvan.socket");
    struct stat status = {};
    QCOMPARE(::stat(QFile::encodeName(socket).constData(), &status), 0);
    QVERIFY(S_ISSOCK(status.st_mode));
    QCOMPARE(status.st_mode & 0777, mode_t(0700));

    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (::geteuid() != 0 || python.isEmpty() || setpriv.isEmpty())
        QSKIP("connecting as another user needs root, setpriv and python3");
    const QFile::Permissions open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                    QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup;
    QVERIFY(QFile::setPermissions(data.configHome(), open));
    QVERIFY(QFile::setPermissions(data.dataFolder(), open));
    const auto connectAs = [&](const QStringList &user) {
        QProcess connect;
        connect.start(
            user.isEmpty() ? python : setpriv,
            user + QStringList{python, QStringLiteral("-c"),
                               QStringLiteral("import socket,sys; socket.socket(socket.AF_UNIX).connect(sys.argv[1])"),
                               socket}
                       .mid(user.isEmpty() ? 1 : 0));
        return connect.waitForFinished(10000) && connect.exitStatus() == QProcess::NormalExit &&
               connect.exitCode() == 0;
    };
    QVERIFY(!connectAs(
        {QStringLiteral("--reuid=65534"), QStringLiteral("--regid=65534"), QStringLiteral("--clear-groups")}));
    QVERIFY(connectAs({}));
    QCOMPARE(first.process.state(), QProcess::Running);
    QVERIFY(first.Stop());
}

QTEST_MAIN(TestSingleInstance)
#include "tst_single_instance.moc"
