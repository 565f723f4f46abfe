// The text the program put on the X clipboard stays there after the program has ended, until another
// program takes the clipboard; the program never touches a clipboard it does not own. Runs the built
// program on a real X server (CTest starts this test under xvfb-run) and reads and takes the clipboard
// with xclip, as another program would.
#include "test_support.h"
#include "text/codec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <memory>

class TestClipboardKeeper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void endWhileOwning_textStaysUntilAnotherProgramTakesIt_data();
    void endWhileOwning_textStaysUntilAnotherProgramTakesIt();
    void endWithoutOwning_startsNothingAndLeavesTheClipboard_data();
    void endWithoutOwning_startsNothingAndLeavesTheClipboard();

private:
    void startTolvan(const TempDataFolder &data);
    void pressKeys(const QString &keys);
    void endTolvan(int sig);
    void takeClipboard(const QByteArray &text);

    std::unique_ptr<QProcess> m_tolvan;
    std::unique_ptr<QProcess> m_other; // xclip serving another program's text
};

namespace {

// The description the tests copy: Polish letters and a line break.
const QString kDescription = QStringLiteral("Zażółć gęślą\njaźń");

QByteArray SettingsFile(bool copy, bool closeAfterOk)
{
    const QStringList lines = kDescription.split(QLatin1Char('\n'));
    QByteArray ini = "[Settings]\r\nCopyToClipboard=" + QByteArray(copy ? "1" : "0") +
                     "\r\nAddToBase=1\r\nCloseAfterOK=" + QByteArray(closeAfterOk ? "1" : "0") +
                     "\r\n[Status]\r\nRowsCount=" + QByteArray::number(lines.size() - 1) + "\r\n";
    for (qsizetype i = 0; i < lines.size(); ++i)
        ini += QByteArray::number(i) + "=" + EncodeText(lines[i]) + "\r\n";
    return ini;
}

// Runs a short command; its standard output, or a null array when it failed.
QByteArray Run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return {};
    const QByteArray out = process.readAllStandardOutput();
    return out.isNull() ? QByteArray("") : out;
}

// What another program reads from the clipboard in the given target (xclip's default when empty).
QByteArray ReadClipboard(const QString &target = {})
{
    QStringList arguments{QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")};
    if (!target.isEmpty())
        arguments << QStringLiteral("-t") << target;
    return Run(QStringLiteral("xclip"), arguments);
}

QList<QByteArray> Targets()
{
    QList<QByteArray> targets = ReadClipboard(QStringLiteral("TARGETS")).split('\n');
    targets.removeAll(QByteArray());
    std::sort(targets.begin(), targets.end());
    return targets;
}

// Our keeper processes on this test's display that still run (an ended one that nobody reaped is
// not running).
QList<qint64> RunningKeepers()
{
    const QString keeper = QFileInfo(QStringLiteral(TOLVAN_KEEPER_EXE)).canonicalFilePath();
    const QByteArray display = "DISPLAY=" + qgetenv("DISPLAY");
    QList<qint64> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool numeric = false;
        const qint64 pid = entry.toLongLong(&numeric);
        if (!numeric || QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget() != keeper)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!stat.open(QIODevice::ReadOnly) || !environ.open(QIODevice::ReadOnly))
            continue;
        const QByteArray status = stat.readAll();
        const qsizetype state = status.lastIndexOf(')') + 2;
        if (state < 2 || state >= status.size() || status[state] == 'Z')
            continue;
        if (environ.readAll().split('\0').contains(display))
            found << pid;
    }
    return found;
}

} // namespace

void TestClipboardKeeper::init()
{
    QVERIFY2(!qgetenv("DISPLAY").isEmpty(), "needs an X server: run through CTest (xvfb-run)");
    QTRY_VERIFY_WITH_TIMEOUT(RunningKeepers().isEmpty(), 5000);
}

void TestClipboardKeeper::cleanup()
{
    for (std::unique_ptr<QProcess> *process : {&m_tolvan, &m_other}) {
        if (*process && (*process)->state() != QProcess::NotRunning) {
            (*process)->kill();
            (*process)->waitForFinished(5000);
        }
        process->reset();
    }
    // Leave no owner behind for the next case: a keeper ends when another program takes the clipboard
    // and that one ends with it.
    if (!RunningKeepers().isEmpty()) {
        takeClipboard("koniec");
        QTRY_VERIFY_WITH_TIMEOUT(RunningKeepers().isEmpty(), 5000);
        m_other->kill();
        m_other->waitForFinished(5000);
        m_other.reset();
    }
}

void TestClipboardKeeper::startTolvan(const TempDataFolder &data)
{
    m_tolvan = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), data.configHome());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_tolvan->setProcessEnvironment(env);
    m_tolvan->start(QStringLiteral(TOLVAN_EXE), {});
    QVERIFY2(m_tolvan->waitForStarted(), qPrintable(m_tolvan->errorString()));
    const QByteArray window = Run(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(m_tolvan->processId())})
                                  .split('\n')
                                  .value(0);
    QVERIFY2(!window.isEmpty(), "the window did not show");
    QVERIFY(!Run(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                                             QString::fromLatin1(window)})
                 .isNull());
}

// Keys as the user presses them, to the window that has the focus.
void TestClipboardKeeper::pressKeys(const QString &keys)
{
    QVERIFY(!Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}).isNull());
}

// Ends the program with a signal, or waits for it to end by itself when sig is 0.
void TestClipboardKeeper::endTolvan(int sig)
{
    if (sig != 0)
        ::kill(pid_t(m_tolvan->processId()), sig);
    QVERIFY(m_tolvan->waitForFinished(20000));
    QCOMPARE(m_tolvan->exitStatus(), QProcess::NormalExit);
}

// Another program puts its text on the clipboard.
void TestClipboardKeeper::takeClipboard(const QByteArray &text)
{
    if (m_other) {
        m_other->kill();
        m_other->waitForFinished(5000);
    }
    m_other = std::make_unique<QProcess>();
    m_other->start(QStringLiteral("xclip"), {QStringLiteral("-quiet"), QStringLiteral("-i"),
                                             QStringLiteral("-selection"), QStringLiteral("clipboard")});
    QVERIFY(m_other->waitForStarted());
    m_other->write(text);
    m_other->closeWriteChannel();
    QTRY_COMPARE_WITH_TIMEOUT(ReadClipboard(), text, 5000);
}

void TestClipboardKeeper::endWhileOwning_textStaysUntilAnotherProgramTakesIt_data()
{
    QTest::addColumn<bool>("closeAfterOk");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("sig");
    QTest::newRow("OK with the close option") << true << QStringLiteral("alt+o") << 0;
    QTest::newRow("Kopiuj, then SIGTERM") << false << QStringLiteral("alt+k") << int(SIGTERM);
    QTest::newRow("Kopiuj, then SIGINT") << false << QStringLiteral("alt+k") << int(SIGINT);
    QTest::newRow("Kopiuj, then SIGHUP") << false << QStringLiteral("alt+k") << int(SIGHUP);
}

void TestClipboardKeeper::endWhileOwning_textStaysUntilAnotherProgramTakesIt()
{
    QFETCH(bool, closeAfterOk);
    QFETCH(QString, keys);
    QFETCH(int, sig);
    const QByteArray utf8 = kDescription.toUtf8();
    TempDataFolder data;
    data.writeFile(QStringLiteral("conf.ini"), SettingsFile(true, closeAfterOk));
    takeClipboard("tekst innego programu");

    startTolvan(data);
    QList<QByteArray> targets;
    if (!closeAfterOk) {
        pressKeys(keys);
        QTRY_COMPARE_WITH_TIMEOUT(ReadClipboard(), utf8, 5000);
        targets = Targets();
    }
    if (closeAfterOk)
        pressKeys(keys);
    endTolvan(sig);

    // The program has ended; its text is still there, single LF and all, in every target it offered.
    QCOMPARE(ReadClipboard(), utf8);
    QCOMPARE(ReadClipboard(QStringLiteral("UTF8_STRING")), utf8);
    QCOMPARE(ReadClipboard(QStringLiteral("text/plain")), utf8);
    if (!targets.isEmpty())
        QCOMPARE(Targets(), targets);
    QCOMPARE(RunningKeepers().size(), 1);

    // Another program copies: its text is what the clipboard holds, and nothing of ours runs any more.
    takeClipboard("nowszy tekst");
    QTRY_VERIFY_WITH_TIMEOUT(RunningKeepers().isEmpty(), 5000);
    QCOMPARE(ReadClipboard(), QByteArray("nowszy tekst"));
}

void TestClipboardKeeper::endWithoutOwning_startsNothingAndLeavesTheClipboard_data()
{
    QTest::addColumn<bool>("copyOption");
    QTest::addColumn<bool>("closeAfterOk");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<bool>("takenAfterCopy"); // another program copies after ours, before the end
    QTest::addColumn<int>("sig");
    QTest::newRow("nothing copied, SIGTERM") << true << false << QString() << false << int(SIGTERM);
    QTest::newRow("OK that does not copy, close option") << false << true << QStringLiteral("alt+o") << false << 0;
    QTest::newRow("Kopiuj, another program copies, SIGTERM")
        << true << false << QStringLiteral("alt+k") << true << int(SIGTERM);
    QTest::newRow("OK, another program copies, SIGHUP")
        << true << false << QStringLiteral("alt+o") << true << int(SIGHUP);
}

void TestClipboardKeeper::endWithoutOwning_startsNothingAndLeavesTheClipboard()
{
    QFETCH(bool, copyOption);
    QFETCH(bool, closeAfterOk);
    QFETCH(QString, keys);
    QFETCH(bool, takenAfterCopy);
    QFETCH(int, sig);
    TempDataFolder data;
    data.writeFile(QStringLiteral("conf.ini"), SettingsFile(copyOption, closeAfterOk));
    const QByteArray others = "tekst innego programu\nZażółć";
    takeClipboard(others);
    const QList<QByteArray> targets = Targets();

    startTolvan(data);
    QCOMPARE(ReadClipboard(), others); // our start leaves it alone
    if (!keys.isEmpty())
        pressKeys(keys);
    if (takenAfterCopy) {
        QTRY_COMPARE_WITH_TIMEOUT(ReadClipboard(), kDescription.toUtf8(), 5000);
        takeClipboard(others);
    }
    endTolvan(sig);

    // Give a wrongly started keeper the time it would need to take the clipboard.
    QTest::qWait(500);
    QVERIFY(RunningKeepers().isEmpty());
    QCOMPARE(ReadClipboard(), others);
    QCOMPARE(Targets(), targets);
    QCOMPARE(m_other->state(), QProcess::Running);
}

QTEST_GUILESS_MAIN(TestClipboardKeeper)
#include "tst_clipboard_keeper.moc"
