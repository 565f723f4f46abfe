// Two starts of tolvan.exe on Windows: the second asks the first to come to the front through the named
// semaphores and ends without touching a file. Both copies are real starts of the built program, beside this
// test, over the application-data folder of the Wine prefix that scripts/windows.sh made
// (TOLVAN_TEST_APPDATA): a started program reads the registry, not this process's test override.
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QWidget>
#include <QtTest>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

class TestSingleInstanceWin : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void secondStart_endsTouchesNoFileAndRaisesFirst();

private:
    QString m_dataFolder;
};

namespace {

// The visible top-level window of a process, or null.
HWND WindowOf(qint64 pid)
{
    struct Search
    {
        DWORD pid;
        HWND found;
    } search{DWORD(pid), nullptr};
    EnumWindows(
        [](HWND hwnd, LPARAM data) {
            auto *s = reinterpret_cast<Search *>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(hwnd, &owner);
            if (owner != s->pid || !IsWindowVisible(hwnd) || GetWindow(hwnd, GW_OWNER))
                return TRUE;
            s->found = hwnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

QString TitleOf(HWND hwnd)
{
    wchar_t title[256] = {};
    if (hwnd)
        GetWindowTextW(hwnd, title, 256);
    return QString::fromWCharArray(title);
}

QString TolvanExe()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/tolvan.exe");
}

} // namespace

void TestSingleInstanceWin::init()
{
    const QString appData = qEnvironmentVariable("TOLVAN_TEST_APPDATA");
    if (appData.isEmpty())
        QSKIP("needs the Wine prefix of scripts/windows.sh, whose AppData is a temporary folder");
    m_dataFolder = QDir::fromNativeSeparators(appData) + QStringLiteral("/Tolvan/");
    QDir(m_dataFolder).removeRecursively();
    QVERIFY(QDir().mkpath(m_dataFolder));
}

void TestSingleInstanceWin::cleanup()
{
    if (!m_dataFolder.isEmpty())
        QDir(m_dataFolder).removeRecursively();
}

void TestSingleInstanceWin::secondStart_endsTouchesNoFileAndRaisesFirst()
{
    const auto write = [this](const char *name, const QByteArray &bytes) {
        QFile file(m_dataFolder + QLatin1String(name));
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(write("opisy.txt", "jeden\r\ndwa\r\n"));
    QVERIFY(write("conf.ini", "[Position]\r\nLeft=50\r\nTop=60\r\n"));

    QProcess first;
    first.start(TolvanExe(), {});
    QVERIFY2(first.waitForStarted(), qPrintable(first.errorString()));
    HWND tolvan = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT((tolvan = WindowOf(first.processId())) != nullptr, 30000);
    QCOMPARE(TitleOf(tolvan), QStringLiteral("Tolvan"));
    // What the first copy read is gone: only a save could bring it back.
    QVERIFY(QFile::remove(m_dataFolder + QStringLiteral("opisy.txt")));
    QVERIFY(QFile::remove(m_dataFolder + QStringLiteral("conf.ini")));
    QVERIFY(write("marker.txt", "x"));
    const QMap<QString, QByteArray> before = FilesUnder(m_dataFolder);

    // Another window is in front, over the first one's place.
    QWidget other;
    other.setWindowTitle(QStringLiteral("another program"));
    other.setGeometry(20, 20, 500, 500);
    other.show();
    QVERIFY(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    QTRY_COMPARE(GetForegroundWindow(), HWND(other.winId()));

    QProcess second;
    second.start(TolvanExe(), {});
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(FilesUnder(m_dataFolder), before);
    QCOMPARE(first.state(), QProcess::Running);
    // The first copy took the foreground that the second one let it have.
    QTRY_COMPARE_WITH_TIMEOUT(TitleOf(GetForegroundWindow()), QStringLiteral("Tolvan"), 10000);
    QCOMPARE(GetForegroundWindow(), tolvan);

    // Closed as its close button does, the first copy saves what it read at its start.
    PostMessageW(tolvan, WM_CLOSE, 0, 0);
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
    QFile base(m_dataFolder + QStringLiteral("opisy.txt"));
    QVERIFY(base.open(QIODevice::ReadOnly));
    QCOMPARE(base.readAll(), QByteArray("jeden\r\ndwa\r\n"));
    QFile conf(m_dataFolder + QStringLiteral("conf.ini"));
    QVERIFY(conf.open(QIODevice::ReadOnly));
    QVERIFY(conf.readAll().contains("Left=50\r\n"));
}

QTEST_MAIN(TestSingleInstanceWin)
#include "tst_single_instance_win.moc"
