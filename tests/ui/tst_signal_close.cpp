// The program saves the run when it is asked to stop, as when its window is closed.
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>

class TestSignalClose : public QObject
{
    Q_OBJECT

private slots:
    void stopSignal_savesBaseAndSettings_data();
    void stopSignal_savesBaseAndSettings();
    void dataFilesNoRegularFiles_startDoesNotWait_data();
    void dataFilesNoRegularFiles_startDoesNotWait();
};

void TestSignalClose::stopSignal_savesBaseAndSettings_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<int>("times"); // a second signal while the first one's close runs changes nothing
    QTest::newRow("SIGTERM") << int(SIGTERM) << 1;
    QTest::newRow("SIGINT") << int(SIGINT) << 1;
    QTest::newRow("SIGHUP") << int(SIGHUP) << 1;
    QTest::newRow("SIGTERM twice") << int(SIGTERM) << 2;
    QTest::newRow("SIGTERM, then SIGINT") << int(SIGTERM) << -1;
}

void TestSignalClose::stopSignal_savesBaseAndSettings()
{
    QFETCH(int, sig);
    QFETCH(int, times);
    TempDataFolder data;
    data.writeFile(QStringLiteral("opisy.txt"), "jeden\xA0"
                                                "dwa\r\ntrzy\r\n");
    data.writeFile(QStringLiteral("conf.ini"),
                   "[Position]\r\nLeft=50\r\nTop=60\r\n[Status]\r\nRowsCount=0\r\n0=opis\r\n");

    QProcess process;
    process.setProcessEnvironment(data.programEnvironment());
    // What the program prints (a sanitizer's report among it) shows in this test's output.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TOLVAN_EXE), {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(process.processId(), sig), 20000);
    // Remove the files the run started from, so that only a save can bring them back.
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("opisy.txt")));
    QVERIFY(QFile::remove(data.dataFolder() + QStringLiteral("conf.ini")));

    const auto pid = pid_t(process.processId());
    ::kill(pid, sig);
    if (times == 2)
        ::kill(pid, sig);
    else if (times < 0)
        ::kill(pid, SIGINT);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), QByteArray("jeden\xA0"
                                                                    "dwa\r\ntrzy\r\n"));
    const QByteArray ini = data.readFile(QStringLiteral("conf.ini"));
    QVERIFY(ini.contains("[Position]\r\nLeft=50\r\nTop=60\r\n"));
    QVERIFY(ini.endsWith("[Status]\r\nRowsCount=0\r\n0=opis\r\n"));
}

void TestSignalClose::dataFilesNoRegularFiles_startDoesNotWait_data()
{
    QTest::addColumn<bool>("baseFifo");
    QTest::newRow("both FIFOs") << true;
    QTest::newRow("conf.ini a FIFO") << false;
}

// A FIFO at a data file would hold the start in open() until some program wrote to it: no window, and
// every later start waiting behind the lock. The run must come up, end on SIGTERM and leave the FIFOs.
void TestSignalClose::dataFilesNoRegularFiles_startDoesNotWait()
{
    QFETCH(bool, baseFifo);
    TempDataFolder data;
    const QString base = data.dataFolder() + QStringLiteral("opisy.txt");
    const QString settings = data.dataFolder() + QStringLiteral("conf.ini");
    if (baseFifo)
        QVERIFY(makeUnreadable(base, QStringLiteral("FIFO")));
    else
        data.writeFile(QStringLiteral("opisy.txt"), "jeden\r\n");
    QVERIFY(makeUnreadable(settings, QStringLiteral("FIFO")));

    QProcess process;
    process.setProcessEnvironment(data.programEnvironment());
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(TOLVAN_EXE), {});
    QVERIFY2(process.waitForStarted(), qPrintable(process.errorString()));
    // The handler is installed once the window is made; a start held in open() never gets there (the
    // process is killed when this test ends).
    QTRY_VERIFY_WITH_TIMEOUT(CatchesSignal(process.processId(), SIGTERM), 20000);
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(20000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);

    QVERIFY(!QFileInfo(settings).isFile() && QFileInfo::exists(settings));
    QStringList expected{QStringLiteral("conf.ini"), QStringLiteral("opisy.txt")};
    if (baseFifo)
        QVERIFY(!QFileInfo(base).isFile() && QFileInfo::exists(base));
    else
        QCOMPARE(data.readFile(QStringLiteral("opisy.txt")), QByteArray("jeden\r\n"));
    // Nothing was added and nothing changed: nothing goes beside.
    QCOMPARE(QDir(data.dataFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
             expected);
}

QTEST_GUILESS_MAIN(TestSignalClose)
#include "tst_signal_close.moc"
